#include "app/window/SheetHost.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/SheetFrame.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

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
    // One surface under the screen and the button strip: the screen's own
    // page colour.
    SheetFrame::decorate(this, SheetFrame::Look{Palette::Role::background});
}

void SheetHost::done(int result) {
    QDialog::done(result);
    if (auto closed = std::exchange(m_onClosed, nullptr))
        closed();
}

} // namespace ludora
