/*
 * Shows a title and an optional note of at most two lines at the top of a plain page, with a
 * stretch taking up the rest.
 */
#include "app/window/PlaceholderScreen.h"

#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ludora {

PlaceholderScreen::PlaceholderScreen(const QString& screen, const QString& detail, QWidget* parent)
    : QWidget(parent), m_screen(screen), m_detail(detail) {
    setAccessibleName(screen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(6);
    layout->addWidget(new TextLabel(screen, Palette::pageTitleFont(), Palette::Role::ink));
    m_note = new TextLabel(detail, Palette::font(13), Palette::Role::ink2);
    m_note->setMaxLines(2);
    // An empty note is hidden so that the layout drops it along with its spacing; setDetail()
    // applies the same rule when the text changes.
    m_note->setVisible(!detail.isEmpty());
    layout->addWidget(m_note);
    layout->addStretch(1);
}

void PlaceholderScreen::setDetail(const QString& detail) {
    m_detail = detail;
    m_note->setText(detail);
    m_note->setVisible(!detail.isEmpty());
}

void PlaceholderScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
}

} // namespace ludora
