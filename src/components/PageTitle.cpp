/*
 * Stacks two text labels on the left and keeps an empty row on the right that addTrailing fills,
 * in a widget of fixed height.
 */
#include "components/PageTitle.h"

#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ludora {

PageTitle::PageTitle(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent), m_title(new TextLabel(title, Palette::pageTitleFont(), Palette::Role::ink, this)),
      m_note(new TextLabel(note, Palette::font(12.5), Palette::Role::ink2, this)),
      m_trailing(new QHBoxLayout) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_note);
    // Ignored keeps the text's width out of the layout's size demands, so a long title cannot
    // widen the page; the stretch of 1 below gives the texts the width the trailing controls
    // leave.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addLayout(texts, 1);
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(8);
    row->addLayout(m_trailing);
    m_note->setVisible(!note.isEmpty());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PageTitle::setTitle(const QString& title) {
    m_title->setText(title);
}

void PageTitle::setNote(const QString& note) {
    m_note->setText(note);
    // A hidden note takes up neither its line nor the spacing above it, as in the constructor.
    m_note->setVisible(!note.isEmpty());
}

QString PageTitle::title() const {
    return m_title->text();
}
QString PageTitle::note() const {
    return m_note->text();
}

void PageTitle::addTrailing(QWidget* widget) {
    m_trailing->addWidget(widget, 0, Qt::AlignVCenter);
}

} // namespace ludora
