/*
 * Builds a card from a header, holding title and note, above a content layout, and paints the
 * frame beneath them. A theme change only needs a repaint, because the surface colour is read anew
 * in each paint.
 */
#include "components/SectionCard.h"

#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ludora {

SectionCard::SectionCard(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent), m_title(new TextLabel(title, Palette::font(16, QFont::Bold), Palette::Role::ink)),
      m_note(new TextLabel(note, Palette::font(12), Palette::Role::ink2)), m_header(new QWidget(this)),
      m_content(new QVBoxLayout) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(10);
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(2);
    m_title->setParent(m_header);
    m_note->setParent(m_header);
    m_title->setMaxLines(0);
    m_note->setMaxLines(0);
    header->addWidget(m_title);
    header->addWidget(m_note);
    m_note->setVisible(!note.isEmpty());
    // The note sits inside the header, so an empty title hides the note too, whatever its text.
    m_header->setVisible(!title.isEmpty());
    stack->addWidget(m_header);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(10);
    stack->addLayout(m_content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SectionCard::addContent(QWidget* widget) {
    m_content->addWidget(widget);
}

bool SectionCard::showsHeader() const {
    // isHidden() reads the explicit hide flag, so the answer holds before the card itself is on
    // screen, when isVisible() would still be false.
    return !m_header->isHidden();
}

void SectionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    cardBackground(p, QRectF(rect()), Palette::surface(), 16);
}

} // namespace ludora
