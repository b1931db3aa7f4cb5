#include "app/SheetHost.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Dims the page behind a sheet; without a window manager nothing else sets
// the sheet apart from it.
class SheetDimmer final : public QWidget {
public:
    explicit SheetDimmer(QWidget* window) : QWidget(window) {
        setObjectName(u"sheetDimmer"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
        hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, Palette::isDark() ? 120 : 80));
    }
};

} // namespace

SheetHost::SheetHost(QWidget* window, const QString& title, QWidget* content, std::function<void()> onClosed,
                     Chrome chrome)
    : QDialog(window), m_content(content), m_onClosed(std::move(onClosed)) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setProperty("ludoraSheet", true);
    auto* layout = new QVBoxLayout(this);
    if (chrome == Chrome::none) {
        // Follows the screen's own size (it may change with its content).
        layout->setContentsMargins(1, 1, 1, 1); // inside the edge
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(content);
    } else {
        layout->setContentsMargins(1, 1, 1, 16);
        layout->addWidget(content, 1);
        auto* close = new PillButton(u"Close"_s, PillButtonStyle{false, true});
        connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
        layout->addWidget(close, 0, Qt::AlignHCenter);
        resize(460, 360);
    }
    if (window)
        m_dimmer = new SheetDimmer(window);
}

void SheetHost::showEvent(QShowEvent* event) {
    if (m_dimmer) {
        m_dimmer->setGeometry(m_dimmer->parentWidget()->rect());
        m_dimmer->show();
        m_dimmer->raise();
    }
    QDialog::showEvent(event);
}

void SheetHost::done(int result) {
    QDialog::done(result);
    if (m_dimmer) {
        m_dimmer->hide();
        m_dimmer->deleteLater();
    }
    if (auto closed = std::exchange(m_onClosed, nullptr))
        closed();
}

void SheetHost::paintEvent(QPaintEvent*) {
    // One surface under the screen and the button strip: the screen's own
    // page colour, with a hairline edge and rounded corners.
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
    QPen pen(Palette::line(), 1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace ludora
