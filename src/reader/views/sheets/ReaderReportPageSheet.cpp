/*
 * Asks what is wrong with one page and sends the chosen reason through the reader model. The radio
 * buttons are built from a fixed table, and each carries its key as a property, which is how the
 * chosen button is turned back into a key on submitting.
 */
#include "reader/views/sheets/ReaderReportPageSheet.h"

#include "components/ButtonStyles.h"
#include "components/PaintedRadio.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"

#include <QButtonGroup>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The reader's choices: a muted ring on the dark card, the accent with a dot
// when chosen.
PaintedRadio::Colors readerRadioColors() {
    return {ReaderColors::muted(),      ReaderColors::hairline(),   ReaderColors::accent(),
            ReaderColors::foreground(), ReaderColors::foreground(), ReaderColors::accent()};
}

} // namespace

const QList<ReaderReportPageSheet::Reason>& ReaderReportPageSheet::reasons() {
    // Built once on first use, so the returned reference stays valid. The key is what gets
    // reported, the text is only shown.
    static const QList<Reason> list{
        {u"broken"_s, u"It doesn't load"_s},
        {u"wrong"_s, u"Wrong page or order"_s},
        {u"missing"_s, u"A page is missing"_s},
        {u"quality"_s, u"Low quality or cut off"_s},
    };
    return list;
}

ReaderReportPageSheet::ReaderReportPageSheet(ReaderModel& model, int page, QWidget* parent)
    : ReaderSheet(u"Report a problem"_s, kWidth, 14, parent), m_model(&model), m_page(page),
      m_question(makeText(u"What’s wrong with page "_s + QString::number(page) + u"?"_s, 13, false, this)),
      m_group(new QButtonGroup(this)), m_cancel(makeButton(u"Cancel"_s, false, this)),
      m_report(makeButton(u"Report"_s, true, this)) {
    m_question->setFixedWidth(contentWidth());
    auto* picker = new QWidget(this);
    picker->setAccessibleName(m_question->text());
    auto* options = new QVBoxLayout(picker);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(6);
    options->addWidget(m_question);
    for (const Reason& r : reasons()) {
        auto* option = new PaintedRadio(r.text, readerRadioColors, picker);
        option->setFont(ReaderColors::font(13));
        option->setPalette(ReaderColors::palette());
        // The reason and option methods read the key back under this property name, so all three
        // places must agree on it.
        option->setProperty("reason", r.key);
        // A button group is exclusive by default, so checking one option clears the one before.
        m_group->addButton(option);
        m_options.append(option);
        options->addWidget(option);
    }
    stack()->addWidget(picker);
    addButtonRow({m_cancel, m_report});
    setDefaultButton(m_report);
    // Has to follow the loop: setReason looks through m_options and would find nothing earlier.
    setReason(u"broken"_s);

    connect(m_report, &QAbstractButton::clicked, this, &ReaderReportPageSheet::submit);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    m_options.first()->setFocus();
}

QString ReaderReportPageSheet::reason() const {
    const QAbstractButton* checked = m_group->checkedButton();
    // With no button checked, the reason falls back to the one preselected at the start.
    return checked ? checked->property("reason").toString() : u"broken"_s;
}

void ReaderReportPageSheet::setReason(const QString& key) {
    // An unknown key finds no option and leaves the current choice as it is.
    if (QRadioButton* o = option(key))
        o->setChecked(true);
}

QRadioButton* ReaderReportPageSheet::option(const QString& key) const {
    for (QRadioButton* o : m_options)
        if (o->property("reason").toString() == key)
            return o;
    return nullptr;
}

void ReaderReportPageSheet::submit() {
    // A second click before the sheet has gone must not send the report twice.
    if (m_sent)
        return;
    m_sent = true;
    // Sent without waiting: the service's answer comes as a toast.
    if (m_model)
        m_model->reportPageTask(m_page, reason());
    // The sheet closes even if the model is gone; then nothing is sent.
    accept();
}

} // namespace ludora
