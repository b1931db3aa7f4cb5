/*
 * Builds two modal sheets and carries out what is chosen in them. The goal sheet reads the stored
 * goals when it opens and again when it saves or removes, changes the one entry under the comic's
 * id, writes them back, then tells the shell and the caller before closing. The character sheet
 * lists a character's appearances as buttons and closes before handing the chosen one to its
 * callback.
 */
#include "detail/DetailSheets.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/SheetFrame.h"
#include "components/TextLabel.h"
#include "detail/DetailShell.h"
#include "detail/DetailTexts.h"
#include "detail/DetailWidgets.h"
#include "service/TextFunctions.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Shared by save, which writes the day, and initialDate, which parses it; a stored day in another
// form counts as no day.
constexpr auto kDayFormat = "yyyy-MM-dd";

// The side column looks goals up by the same decimal id, so the two must change together.
QString goalKey(const Comic& comic) {
    return QString::number(comic.id);
}

} // namespace

// ---- DetailGoalSheet ----

QDate DetailGoalSheet::initialDate(const std::optional<Prefs::Goal>& goal, const QDate& today) {
    // Starts out invalid, so a missing goal and an unreadable day take the same fallback of a week
    // ahead. A goal that ended three days ago opens on today.
    QDate candidate;
    if (goal)
        candidate = QDate::fromString(goal->date, QLatin1StringView(kDayFormat));
    if (!candidate.isValid())
        candidate = today.addDays(7);
    return candidate < today ? today : candidate;
}

DetailGoalSheet::DetailGoalSheet(Comic comic, DetailShell* shell, std::function<void()> changed,
                                 QWidget* parent)
    : QDialog(parent), m_comic(std::move(comic)), m_shell(shell), m_changed(std::move(changed)),
      m_today(QDate::currentDate()), m_calendar(new QCalendarWidget(this)),
      m_save(new PillButton(u"Save goal"_s, PillButtonStyle{true, false}, this)) {
    setWindowTitle(u"Reading goal"_s);
    setModal(true);
    SheetFrame::decorate(this);
    const QMap<QString, Prefs::Goal> goals = Prefs::goals();
    std::optional<Prefs::Goal> goal;
    if (goals.contains(goalKey(m_comic)))
        goal = goals.value(goalKey(m_comic));
    // Settled at opening: it decides whether there is a Remove button at all.
    m_hasGoal = goal.has_value();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(14);
    // Ties the dialog to its layout's size hint, so it grows with a wrapped title and cannot be
    // resized by hand.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    // The sheet's width of 340 less the two side margins of 22, which leaves 296.
    constexpr int kInner = 340 - 44;
    auto* title = new TextLabel(u"Reading goal"_s, Palette::font(17, QFont::Bold), Palette::Role::ink, this);
    title->setFixedWidth(kInner);
    stack->addWidget(title);
    // The title is isolated so that a right-to-left one does not pull the English words around it
    // out of order.
    auto* line = new TextLabel(u"Finish "_s + bidiIsolated(m_comic.title) + u" by"_s, Palette::font(13),
                               Palette::Role::ink2, this);
    line->setMaxLines(0);
    line->setFixedWidth(kInner);
    stack->addWidget(line);

    // Days gone by cannot be picked. The minimum and the selection use the same stored m_today, so
    // they agree even if midnight passes in between.
    m_calendar->setMinimumDate(m_today);
    m_calendar->setSelectedDate(initialDate(goal, m_today));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setAccessibleName(u"Finish this series by"_s);
    m_calendar->setFixedWidth(kInner);
    // The month arrows are bare symbols.
    const std::pair<QString, QString> arrows[] = {{u"qt_calendar_prevmonth"_s, u"Previous month"_s},
                                                  {u"qt_calendar_nextmonth"_s, u"Next month"_s}};
    for (const auto& [objectName, text] : arrows) {
        // The arrows are found by the names Qt gives them inside the calendar; where one is not
        // found, it simply goes unnamed.
        if (auto* arrow = m_calendar->findChild<QToolButton*>(objectName)) {
            arrow->setAccessibleName(text);
            arrow->setToolTip(text);
        }
    }
    // The day grid takes Return for itself; here it saves, as everywhere.
    if (auto* days = m_calendar->findChild<QAbstractItemView*>())
        days->installEventFilter(this);
    stack->addWidget(m_calendar);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (m_hasGoal) {
        m_remove = new PillButton(u"Remove goal"_s, {}, this);
        connect(m_remove, &QAbstractButton::clicked, this, &DetailGoalSheet::remove);
        buttons->addWidget(m_remove);
    }
    buttons->addStretch(1);
    auto* cancel = new PillButton(u"Cancel"_s, {}, this);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    connect(m_save, &QAbstractButton::clicked, this, &DetailGoalSheet::save);
    buttons->addWidget(m_save);
    stack->addLayout(buttons);
    m_calendar->setFocus();
}

QDate DetailGoalSheet::date() const {
    return m_calendar->selectedDate();
}

void DetailGoalSheet::setDate(const QDate& date) {
    m_calendar->setSelectedDate(date);
}

// Reads the goals afresh instead of keeping the constructor's copy, so entries stored meanwhile
// survive the rewrite. Inserting under the same key replaces an earlier goal for this comic.
void DetailGoalSheet::save() {
    QMap<QString, Prefs::Goal> goals = Prefs::goals();
    goals.insert(goalKey(m_comic),
                 Prefs::Goal{date().toString(QLatin1StringView(kDayFormat)), m_comic.title});
    // Stored before anyone is told, because the background check and a caller that reads the goals
    // again both go by what is stored.
    Prefs::saveGoals(goals);
    // The shell can be absent, or gone by now, in which case the pointer is null; the goal is
    // saved all the same. It is tested again below, after the callback has run.
    if (m_shell)
        m_shell->rescheduleChecks();
    if (m_changed)
        m_changed();
    if (m_shell)
        m_shell->showToast(u"Reading goal saved on this computer. Ludora reminds you while it’s running."_s,
                           false);
    accept();
}

// Keeps the order of save, without a toast. Removing a goal that is no longer stored changes
// nothing.
void DetailGoalSheet::remove() {
    QMap<QString, Prefs::Goal> goals = Prefs::goals();
    goals.remove(goalKey(m_comic));
    Prefs::saveGoals(goals);
    if (m_shell)
        m_shell->rescheduleChecks();
    if (m_changed)
        m_changed();
    accept();
}

namespace {
bool isPlainReturn(const QKeyEvent* event) {
    // Enter on the number pad carries the keypad modifier, which is masked out here; with Shift or
    // Ctrl held it is not a plain Return.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}
} // namespace

void DetailGoalSheet::keyPressEvent(QKeyEvent* event) {
    // Return saves wherever the focus is (our buttons are not push buttons,
    // so QDialog would find no default one).
    if (isPlainReturn(event)) {
        save();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DetailGoalSheet::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the key from the day grid. Other keys pass through, so the arrows still
    // move between days.
    if (event->type() == QEvent::KeyPress && isPlainReturn(static_cast<QKeyEvent*>(event))) {
        save();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- DetailCharacterSheet ----

DetailCharacterSheet::DetailCharacterSheet(DetailCharacter character,
                                           std::function<void(qint64, qint64)> open, QWidget* parent)
    : QDialog(parent), m_character(std::move(character)), m_open(std::move(open)) {
    setWindowTitle(m_character.name.isEmpty() ? u"Character"_s : m_character.name);
    setModal(true);
    SheetFrame::decorate(this);
    // A width of 380 less the side margins of 44, which leaves 336.
    constexpr int kInner = 380 - 44;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(12);
    stack->setSizeConstraint(QLayout::SetFixedSize);
    m_header = new TextLabel(DetailTexts::characterHeader(m_character.name, m_character.issues.size()),
                             Palette::font(17, QFont::Bold), Palette::Role::ink, this);
    m_header->setMaxLines(0);
    m_header->setFixedWidth(kInner);
    stack->addWidget(m_header);

    // Without issues m_list stays null and m_rows empty, so callers of list() must expect null.
    if (!m_character.issues.isEmpty()) {
        m_list = new QScrollArea(this);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setWidgetResizable(true);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        for (qsizetype i = 0; i < m_character.issues.size(); ++i) {
            const DetailCharacter::Appearance& a = m_character.issues.at(i);
            const QString text = u"Issue "_s + a.label + u" · Page "_s + QString::number(a.page);
            auto* row = new DetailHoverRow(QMargins(10, 8, 10, 8), 8, rows);
            auto* label = new TextLabel(text, Palette::font(13), Palette::Role::ink, row);
            // Lets clicks fall through to the row; otherwise the label, lying on top, would be the
            // widget under the pointer.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->row()->addWidget(label, 1);
            row->row()->addWidget(new DetailSymbol(u"book"_s, 13, Palette::Role::ink3, 0, row));
            // The words sit in a child label, so the button needs them as its own name too.
            row->setAccessibleName(text);
            connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
            column->addWidget(row);
            m_rows.append(row);
        }
        // Takes up the spare height when a few rows do not fill the minimum height, so they stay
        // together at the top.
        column->addStretch(1);
        m_list->setWidget(rows);
        // Has to follow setWidget, which turns the background filling on.
        rows->setAutoFillBackground(false);
        m_list->viewport()->setAutoFillBackground(false);
        m_list->setFixedWidth(kInner);
        const int natural = rows->sizeHint().height();
        // Rows of 60 pixels in all still get 120, and 500 pixels of them get 360 and scroll.
        m_list->setFixedHeight(std::clamp(natural, kMinListHeight, kMaxListHeight));
        // The rows are the stops, not the list's frame; the sheet opens on
        // the first one.
        m_list->setFocusPolicy(Qt::NoFocus);
        stack->addWidget(m_list);
    } else {
        auto* none = new TextLabel(u"No tagged pages yet."_s, Palette::font(13), Palette::Role::ink3, this);
        none->setFixedWidth(kInner);
        stack->addWidget(none);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new PillButton(u"Close"_s, {}, this);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    stack->addLayout(buttons);
    if (!m_rows.isEmpty())
        m_rows.first()->setFocus();
    else
        close->setFocus();
}

void DetailCharacterSheet::choose(qsizetype index) {
    if (index < 0 || index >= m_character.issues.size())
        return;
    // The appearance and the callback are copied before the sheet closes, so nothing after
    // accept() depends on the sheet's members.
    const DetailCharacter::Appearance a = m_character.issues.at(index);
    auto open = m_open;
    accept();
    if (open)
        open(a.chapter, a.page);
}

} // namespace ludora
