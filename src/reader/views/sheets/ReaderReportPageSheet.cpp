#include "reader/views/sheets/ReaderReportPageSheet.h"

#include "components/ButtonStyles.h"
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

// A choice drawn in the reader's colours, whatever the style: a muted ring
// on the dark card, the accent with a dot when chosen.
class ReaderRadio final : public QRadioButton {
public:
    ReaderRadio(const QString& title, QWidget* parent) : QRadioButton(title, parent) {
        setFont(ReaderColors::font(13));
        setCursor(Qt::PointingHandCursor);
        trackKeyboardFocus(this);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {kRing + kGap + metrics.horizontalAdvance(text()) + 2,
                std::max(kRing + 4, metrics.height() + 4)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.5);
        const QRectF ring(1, (height() - kRing) / 2.0, kRing, kRing);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(ReaderColors::accent());
            p.drawEllipse(ring);
            p.setBrush(ReaderColors::foreground());
            p.drawEllipse(ring.center(), 3, 3);
        } else {
            p.setPen(QPen(ReaderColors::muted(), 1.2));
            p.setBrush(ReaderColors::hairline());
            p.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (showsFocusRing(this)) {
            p.setPen(QPen(ReaderColors::accent(), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(ring.adjusted(-2, -2, 2, 2));
        }
        p.setPen(ReaderColors::foreground());
        p.setFont(font());
        p.drawText(QRectF(ring.right() + kGap, 0, width() - ring.right() - kGap, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, text());
    }

private:
    static constexpr int kRing = 16;
    static constexpr int kGap = 8;
};

} // namespace

const QList<ReaderReportPageSheet::Reason>& ReaderReportPageSheet::reasons() {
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
        auto* option = new ReaderRadio(r.text, picker);
        option->setPalette(ReaderColors::palette());
        option->setProperty("reason", r.key);
        m_group->addButton(option);
        m_options.append(option);
        options->addWidget(option);
    }
    stack()->addWidget(picker);
    addButtonRow({m_cancel, m_report});
    setDefaultButton(m_report);
    setReason(u"broken"_s);

    connect(m_report, &QAbstractButton::clicked, this, &ReaderReportPageSheet::submit);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    m_options.first()->setFocus();
}

QString ReaderReportPageSheet::reason() const {
    const QAbstractButton* checked = m_group->checkedButton();
    return checked ? checked->property("reason").toString() : u"broken"_s;
}

void ReaderReportPageSheet::setReason(const QString& key) {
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
    if (m_sent)
        return;
    m_sent = true;
    // Sent without waiting: the service's answer comes as a toast.
    if (m_model)
        m_model->reportPageTask(m_page, reason());
    accept();
}

} // namespace ludora
