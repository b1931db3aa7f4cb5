#include "app/SheetHost.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

SheetHost::SheetHost(QWidget* window, const QString& title, QWidget* content, std::function<void()> onClosed)
    : QDialog(window), m_content(content), m_onClosed(std::move(onClosed)) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setProperty("ludoraSheet", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->addWidget(content, 1);
    auto* close = new PillButton(u"Close"_s, PillButtonStyle{false, true});
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    resize(460, 360);
}

void SheetHost::done(int result) {
    QDialog::done(result);
    if (auto closed = std::exchange(m_onClosed, nullptr))
        closed();
}

void SheetHost::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::surface());
}

} // namespace ludora
