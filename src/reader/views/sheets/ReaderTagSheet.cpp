/*
 * Asks for a character's name and hands it to the model together with the request that opened the
 * sheet. Each edit of the field, and each change of the model's features, runs refresh(), which
 * enables the Tag button and rebuilds the suggestion chips. Choosing a chip puts its name in the
 * field, and submit() sends the trimmed name once and closes the sheet.
 */
#include "reader/views/sheets/ReaderTagSheet.h"

#include "components/ButtonStyles.h"
#include "components/Chip.h"
#include "components/FlowLayout.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderFind.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"
#include "service/TextFunctions.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace ludora {

QString ReaderTagSheet::trimmedName(const QString& name) {
    return trimmedEntry(name);
}

bool ReaderTagSheet::nameAccepted(const QString& name) {
    // Trimmed before counting, so blanks do not help: "A" with spaces around it is one character
    // and is refused, while "Al" is accepted.
    return characterCount(trimmedName(name), 2) >= 2;
}

QStringList ReaderTagSheet::suggestions(const QStringList& names, const QString& name) {
    QStringList out;
    const QString needle = ReaderFind::folded(name);
    for (const QString& candidate : names) {
        if (out.size() == kMaxSuggestions)
            break;
        // The exact match is compared with case, the search without: typing "ann" still offers
        // "Ann", so its spelling can be picked, but typing "Ann" no longer does.
        if (name.isEmpty() || (candidate != name && ReaderFind::folded(candidate).contains(needle)))
            out.append(candidate);
    }
    return out;
}

QString ReaderTagSheet::noteLine(const QString& note) {
    return note + u" Other readers see the name in the comic’s cast."_s;
}

// The base class is initialised first, so request.page is read before the request is moved into
// its member.
ReaderTagSheet::ReaderTagSheet(ReaderModel& model, ReaderTagRequest request, QWidget* parent)
    : ReaderSheet(u"Tag a character on page "_s + QString::number(request.page), kWidth, 12, parent),
      m_model(&model), m_request(std::move(request)), m_field(new QLineEdit(this)),
      m_chips(new QWidget(this)), m_flow(new FlowLayout(m_chips, 6)),
      m_cancel(makeButton(u"Cancel"_s, false, this)), m_tag(makeButton(u"Tag"_s, true, this)) {
    TextLabel* note = makeText(noteLine(m_request.note), 12.5, true, this);
    note->setFixedWidth(contentWidth());
    titleLabel()->setFixedWidth(contentWidth());
    stack()->addWidget(note);
    m_field->setPlaceholderText(u"Character name"_s);
    m_field->setAccessibleName(u"Character name"_s);
    m_field->setMinimumHeight(28);
    stack()->addWidget(m_field);
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_chips->setAccessibleName(u"Names in this issue"_s);
    stack()->addWidget(m_chips);
    addButtonRow({m_cancel, m_tag});
    setDefaultButton(m_tag);

    connect(m_field, &QLineEdit::textChanged, this, &ReaderTagSheet::refresh);
    connect(m_tag, &QAbstractButton::clicked, this, &ReaderTagSheet::submit);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // The names may arrive or change while the sheet is open.
    connect(&model, &ReaderModel::featuresChanged, this, &ReaderTagSheet::refresh);
    m_field->setFocus();
    refresh();
}

QStringList ReaderTagSheet::chipTitles() const {
    return m_shown;
}

void ReaderTagSheet::refresh() {
    m_tag->setEnabled(nameAccepted(m_field->text()));
    const QStringList names = m_model && m_model->extras() ? m_model->extras()->castNames() : QStringList();
    const QStringList shown = suggestions(names, m_field->text());
    // Set before the early return: the first refresh with no names matches the empty m_shown and
    // would otherwise leave an empty row visible.
    m_chips->setVisible(!shown.isEmpty());
    // An unchanged list keeps its chips, and with them the keyboard focus one of them may have.
    if (shown == m_shown)
        return;
    m_shown = shown;
    qDeleteAll(m_chipList);
    m_chipList.clear();
    for (const QString& name : shown) {
        auto* chip = new Chip(name, std::nullopt, false, nullptr, m_chips);
        chip->setAlwaysDark(true);
        chip->setFocusPolicy(Qt::StrongFocus);
        chip->setAction([this, name] { m_field->setText(name); });
        m_flow->addWidget(chip);
        m_chipList.append(chip);
    }
    // Reading order: the field, the chips, then the buttons.
    QWidget* previous = m_field;
    for (Chip* chip : std::as_const(m_chipList)) {
        QWidget::setTabOrder(previous, chip);
        previous = chip;
    }
    // With no chips, previous is still the field, so the chain is field, Cancel, Tag.
    QWidget::setTabOrder(previous, m_cancel);
    QWidget::setTabOrder(m_cancel, m_tag);
    adjustSize();
}

void ReaderTagSheet::submit() {
    const QString name = trimmedName(m_field->text());
    // Checked here too, as submit() is public and can be called without the button; m_sent stops a
    // second call from tagging twice.
    if (m_sent || !nameAccepted(name))
        return;
    m_sent = true;
    // Sent without waiting: what the service says comes as a toast.
    if (m_model)
        m_model->tagTask(m_request, name);
    accept();
}

} // namespace ludora
