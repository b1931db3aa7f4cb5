/*
 * Fills the reader's place with the numbers of the request and a Close button on a dark page. The
 * button and Esc both go through the state's closeReader(), so the widget never removes itself.
 */
#include "app/ReaderStandIn.h"

#include "app/AppState.h"
#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

ReaderStandIn::ReaderStandIn(AppState& state, const ReaderRequest& request, QWidget* parent)
    : QWidget(parent), m_state(state), m_request(request) {
    // Without a focus policy the widget could not take the keyboard focus, and Esc would not
    // arrive here.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"Reader"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(10);
    auto* title = new TextLabel(u"Reader"_s, Palette::titleFont(), Palette::Role::darkInk);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QString line =
        u"Issue "_s + QString::number(request.chapter) + u" · page "_s + QString::number(request.page);
    // A negative bubble means none was asked for: chapter 12, page 3, bubble -1 reads "Issue 12 ·
    // page 3", while bubble 0 is still shown.
    if (request.bubble >= 0)
        line += u" · bubble "_s + QString::number(request.bubble);
    auto* detail = new TextLabel(line, Palette::font(13), Palette::Role::darkInk2);
    detail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* close = new PillButton(u"Close"_s, PillButtonStyle{true, true});
    connect(close, &QAbstractButton::clicked, &m_state, &AppState::closeReader);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(detail, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(close, 0, Qt::AlignHCenter);
}

void ReaderStandIn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::darkBackground());
}

void ReaderStandIn::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_state.closeReader();
        return;
    }
    // The base class ignores other keys, so they travel on to the parent.
    QWidget::keyPressEvent(event);
}

} // namespace ludora
