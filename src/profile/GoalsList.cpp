/*
 * Shows the stored reading goals as rows and keeps them current. On goalsChanged, GoalsList
 * compares the sorted goal keys with its rows and either refreshes the rows in place or replaces
 * them all. A row is tied to its goal by key alone and looks up title, date and status again at
 * each sync. Clicks go to the model, and a removal comes back as goalsChanged and ends in
 * rebuild().
 */
#include "profile/GoalsList.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/TextLabel.h"
#include "profile/ProfileModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

GoalRow::GoalRow(ProfileModel& model, QString key, QWidget* parent)
    : QWidget(parent), m_model(model), m_key(std::move(key)), m_icon(new QLabel(this)),
      m_title(new TextLabel(QString(), Palette::font(13.5, QFont::DemiBold), Palette::Role::ink, this)),
      m_status(new TextLabel(QString(), Palette::font(12), Palette::Role::ink2, this)),
      m_open(new PillButton(u"Open"_s, PillButtonStyle{false, true}, this)),
      m_remove(new GhostButton(u"xmark"_s, GhostButtonStyle{26, Palette::Role::ink2}, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    m_icon->setFixedWidth(22);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title->setMaxLines(1);
    m_status->setMaxLines(2);
    // Ignored takes the text's own width out of the layout, so a long title can't push the buttons
    // out of the row.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    texts->addWidget(m_status);
    row->addLayout(texts, 1);
    row->addSpacing(6);
    row->addWidget(m_open, 0, Qt::AlignVCenter);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    m_remove->setToolTip(u"Remove this goal"_s);
    connect(m_open, &QAbstractButton::clicked, this, [this] { m_model.openGoal(m_key); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        // The row goes with the goal: run after this click has returned.
        ProfileModel* model = &m_model;
        // Copied because the row may be gone when the queued call runs. With the model as context,
        // the call is dropped if the model goes first.
        const QString goal = m_key;
        QMetaObject::invokeMethod(
            model, [model, goal] { model->removeGoal(goal); }, Qt::QueuedConnection);
    });
    // The tint is baked into the icon's pixmap, so a change of appearance has to draw it again.
    connect(&Appearance::instance(), &Appearance::changed, this, &GoalRow::sync);
    sync();
}

void GoalRow::sync() {
    // A key that is no longer stored yields a default goal here instead of failing.
    const Prefs::Goal goal = Prefs::goals().value(m_key);
    const QString title = goal.title.isEmpty() ? u"Comic"_s : goal.title;
    m_title->setText(title);
    const ReadingGoals::Status status = m_model.goalStatus(m_key, goal);
    m_status->setText(status.text);
    const bool reached = status.kind == ReadingGoals::Status::Kind::reached;
    m_status->setColorRole(status.kind == ReadingGoals::Status::Kind::late ? Palette::Role::danger
                                                                           : Palette::Role::ink2);
    m_symbol = reached ? u"checkmark.seal.fill"_s : u"flag.checkered"_s;
    const QColor tint = reached ? Palette::success() : Palette::accent();
    m_icon->setPixmap(Icons::pixmap(m_symbol, 16, tint, devicePixelRatioF()));
    // Names the comic, because the same two buttons repeat in each row for a screen reader.
    m_open->setAccessibleName(u"Open "_s + title);
    m_remove->setAccessibleName(u"Remove the goal for "_s + title);
}

GoalsList::GoalsList(ProfileModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_stack(new QVBoxLayout(this)),
      m_empty(new TextLabel(u"No reading goals yet."_s, Palette::font(13), Palette::Role::ink2, this)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(2);
    m_stack->addWidget(m_empty);
    connect(&model, &ProfileModel::goalsChanged, this, &GoalsList::rebuild);
    rebuild();
}

QList<GoalRow*> GoalsList::rows() const {
    QList<GoalRow*> out;
    for (const auto& row : m_rows) {
        if (row)
            out.append(row);
    }
    return out;
}

void GoalsList::rebuild() {
    const auto goals = ReadingGoals::sortedGoals(Prefs::goals());
    QStringList keys;
    for (const auto& [key, goal] : goals)
        keys.append(key);
    QStringList current;
    for (const auto& row : m_rows)
        current.append(row ? row->key() : QString());
    // Same goals in the same order: the widgets stay, with any focus in them. A goal that moves in
    // the order takes the full path below. With no goals at the first build, both lists are empty
    // and the label stays visible as made.
    if (keys == current) {
        for (const auto& row : m_rows)
            row->sync();
        return;
    }
    for (const auto& row : m_rows) {
        if (!row)
            continue;
        // deleteLater() waits for the event loop, so the row is hidden now; deleting it here could
        // destroy a row whose signal is still being handled.
        row->hide();
        m_stack->removeWidget(row);
        row->deleteLater();
    }
    m_rows.clear();
    for (const QString& key : keys) {
        auto* row = new GoalRow(m_model, key, this);
        m_stack->addWidget(row);
        m_rows.append(row);
    }
    m_empty->setVisible(keys.isEmpty());
}

} // namespace ludora
