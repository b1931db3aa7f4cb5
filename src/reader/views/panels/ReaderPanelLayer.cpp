/*
 * Shows one page zoomed onto the current panel, with a card of controls below, and keeps both
 * equal to the model's panel state. The model's signals lead to sync, which starts a shake if the
 * counter moved, then updates the page view, the card and at last the geometry. The buttons change
 * the model and not the widgets, so what is shown is read back from the model. In fix mode the
 * card also has a row of numbered buttons, whose clicks and focus go to the model as panel numbers
 * counted from 1.
 */
#include "reader/views/panels/ReaderPanelLayer.h"

#include "components/ButtonStyles.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPanelGeometry.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderViewBridges.h"
#include "reader/views/ReaderZoomScrollView.h"
#include "reader/views/chrome/ReaderChromeButton.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

using Kind = ReaderPanelState::Mode::Kind;

constexpr int kCardRadius = 14;
constexpr int kBubbleMaxWidth = 640;
// Longer bubble text scrolls inside this height, so the card cannot grow over the whole page.
constexpr int kBubbleMaxHeight = 160;

// The card under the panel: the reader's card colour with a faint outline.
class PanelCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel, so the 1-pixel pen falls on whole pixels and is not smeared
        // over two.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, kCardRadius, kCardRadius);
        p.fillPath(shape, ReaderColors::panelTint());
        p.setPen(QPen(QColor(255, 255, 255, 33), 1));
        p.drawPath(shape);
    }
};

// The help text is also what button() looks for, by way of the accessible name.
ReaderChromeButton* symbolButton(const QString& symbol, const QString& help, QWidget* parent) {
    auto* b = new ReaderIcon(symbol, help, false, 32, nullptr, parent);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

PillButton* pill(const QString& title, bool prominent, bool compact, QWidget* parent) {
    auto* b = new PillButton(title, PillButtonStyle{prominent, compact, true}, parent);
    b->setAccessibleName(title);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// Members are initialised in the order the header declares them, so m_card has to stay declared
// before the widgets that take it as their parent.
ReaderPanelLayer::ReaderPanelLayer(ReaderModel& model, QWidget* parent)
    : QWidget(parent), m_model(&model), m_spinner(new Spinner(48, this)), m_card(new PanelCard(this)),
      m_bubbleScroll(new QScrollArea(m_card)), m_bubbleText(new QLabel(m_bubbleScroll)),
      m_caption(new TextLabel(QString(), ReaderColors::font(13), Palette::Role::darkInk, m_card)),
      m_previous(symbolButton(u"chevron.left"_s, u"Previous panel (←)"_s, m_card)),
      m_next(symbolButton(u"chevron.right"_s, u"Next panel (→ or Space)"_s, m_card)),
      m_comment(symbolButton(u"bubble.left"_s, u"Comment on this panel"_s, m_card)),
      m_shareButton(symbolButton(u"square.and.arrow.up"_s, u"Share this panel as a picture"_s, m_card)),
      m_fix(symbolButton(u"arrow.up.arrow.down"_s, u"Fix the panel order"_s, m_card)),
      m_send(pill(u"Send order"_s, true, false, m_card)),
      m_restart(pill(u"Start again"_s, false, true, m_card)),
      m_cancel(pill(u"Cancel"_s, false, true, m_card)),
      m_close(symbolButton(u"xmark"_s, u"Close (Esc)"_s, m_card)), m_panelRow(new QHBoxLayout) {
    // Promises Qt that paintEvent covers the whole widget; it does so by filling it with black.
    // Any part left unpainted would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(u"Panel by panel"_s);
    m_spinner->setAlwaysDark(ReaderColors::foreground());

    // The text is shown letter for letter, so anything in it that looks like markup is not
    // interpreted.
    m_bubbleText->setTextFormat(Qt::PlainText);
    m_bubbleText->setWordWrap(true);
    m_bubbleText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_bubbleText->setFont(ReaderColors::font(15));
    m_bubbleText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette text = m_bubbleText->palette();
    text.setColor(QPalette::WindowText, ReaderColors::foreground());
    m_bubbleText->setPalette(text);
    m_bubbleText->setAccessibleName(u"Bubble text"_s);
    m_bubbleScroll->setWidget(m_bubbleText);
    m_bubbleScroll->setWidgetResizable(true);
    m_bubbleScroll->setFrameShape(QFrame::NoFrame);
    m_bubbleScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_bubbleScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bubbleScroll->viewport()->setAutoFillBackground(false);
    m_bubbleScroll->setStyleSheet(u"background: transparent;"_s);

    m_caption->setMaxLines(2);
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_caption->setMinimumWidth(200);
    // Its name is what it says (the position, fix mode's instruction, the
    // count picked), read out as it changes.

    auto* stack = new QVBoxLayout(m_card);
    stack->setContentsMargins(12, 8, 12, 8);
    stack->setSpacing(8);
    stack->addWidget(m_bubbleScroll);
    // Fix mode's panels, for the keyboard: Tab or the arrows go from one to
    // the next, Space picks it, and the page rings the one with the focus.
    m_panelRow->setSpacing(4);
    // Two stretches keep the row centred: the panel buttons are inserted between them, just before
    // the last one.
    m_panelRow->addStretch(1);
    m_panelRow->addStretch(1);
    stack->addLayout(m_panelRow);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (QWidget* w : std::initializer_list<QWidget*>{m_previous, m_caption, m_next, m_comment, m_shareButton,
                                                      m_fix, m_send, m_restart, m_cancel, m_close})
        row->addWidget(w, 0, Qt::AlignVCenter);
    stack->addLayout(row);

    ReaderModel* m = &model;
    connect(m_previous, &QAbstractButton::clicked, this, [m] { m->panelStep(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [m] { m->panelStep(1); });
    connect(m_comment, &QAbstractButton::clicked, this, [m] { m->commentOnPanel(); });
    connect(m_shareButton, &QAbstractButton::clicked, this, [this] {
        if (m_model && m_model->panel() && m_share)
            m_share(m_model->panel()->page, m_model->panelZoomTarget());
    });
    connect(m_fix, &QAbstractButton::clicked, this, [m] { m->fixPanelOrderStart(); });
    connect(m_send, &QAbstractButton::clicked, this, &ReaderPanelLayer::sendOrder);
    connect(m_restart, &QAbstractButton::clicked, this, &ReaderPanelLayer::restartPicking);
    connect(m_cancel, &QAbstractButton::clicked, this, &ReaderPanelLayer::cancelFix);
    connect(m_close, &QAbstractButton::clicked, this, [m] { m->leavePanels(false, true); });
    // One slot serves all three signals, because sync reads the whole state afresh and does not
    // need to know what changed.
    for (auto notice :
         {&ReaderModel::pagesChanged, &ReaderModel::positionChanged, &ReaderModel::featuresChanged})
        connect(&model, notice, this, &ReaderPanelLayer::sync);

    // Only later changes of the counter shake the page.
    m_seenShake = model.panelShake();
    // Has to come after the counter is noted: sync compares the two, and a model that had already
    // shaken would otherwise shake the page as the layer opens.
    sync();
}

// The animations are child objects, which the base class deletes only after this class's members
// are gone. Stopping them first means none is still running then. An animation stopped before its
// end does not emit finished, so the list keeps still during the loop.
ReaderPanelLayer::~ReaderPanelLayer() {
    for (QVariantAnimation* a : std::as_const(m_shakes))
        a->stop();
}

ReaderZoomScrollView* ReaderPanelLayer::pageView() const {
    return m_view;
}

bool ReaderPanelLayer::canSend(const ReaderModel& model) {
    const auto& state = model.panel();
    if (!state || !state->is(Kind::fix))
        return false;
    // Without the page's text the count is -1, which no number of picks can equal. With 5 boxes on
    // the page, 4 picks are refused and 5 are accepted.
    const int count = model.text() ? int(model.text()->panels.value(state->page).size()) : -1;
    return count == state->fixOrder.size();
}

QString ReaderPanelLayer::caption() const {
    return m_caption->text();
}

// Searches the symbol buttons; the pills have getters of their own. isVisibleTo asks whether the
// button would show if the layer did, so the answer is right even before the layer is on screen.
QAbstractButton* ReaderPanelLayer::button(const QString& help) const {
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(m_previous), static_cast<QAbstractButton*>(m_next),
          static_cast<QAbstractButton*>(m_comment), static_cast<QAbstractButton*>(m_shareButton),
          static_cast<QAbstractButton*>(m_fix), static_cast<QAbstractButton*>(m_close)}) {
        if (b->accessibleName() == help)
            return b->isVisibleTo(this) ? b : nullptr;
    }
    return nullptr;
}

void ReaderPanelLayer::sync() {
    if (!m_model)
        return;
    // Any difference counts, not only a rise. The new value is noted before shaking, so the next
    // sync with the same counter stays still.
    if (m_model->panelShake() != m_seenShake) {
        m_seenShake = m_model->panelShake();
        shake();
    }
    syncPage();
    syncCard();
    // Comes last: it sizes the card by the rows syncCard has just shown or hidden, and gives a
    // newly made page view its geometry.
    place();
}

void ReaderPanelLayer::syncPage() {
    ReaderModel& model = *m_model;
    const std::shared_ptr<ReaderPage>& page = model.panelPage();
    // The page's index names the view, so index 3 gives "panel-3"; no page gives an empty
    // identity.
    const QString identity = page ? u"panel-"_s + QString::number(page->index()) : QString();
    // Deleting the view also clears the guarded pointer. When the page goes away the pointer
    // therefore stays null, and the test further down ends the method before anything is sent to a
    // view.
    if (identity != m_viewIdentity) {
        // Every page gets a view of its own; panels within a page move its focus.
        delete m_view;
        m_viewIdentity = identity;
        if (page) {
            m_view = ReaderZoomRep::make(model, ReaderZoomRole::panel, this);
            m_view->show();
        }
    }
    m_spinner->setVisible(!page);
    if (!m_view || !page)
        return;
    // Describes what the view should show and lets update apply it. The key comes from the page
    // and the focus from the panel, so a step within one page changes the target but not the key.
    ReaderZoomRep rep;
    rep.role = ReaderZoomRole::panel;
    rep.pages = {page};
    rep.key = identity;
    rep.fit = ReaderFit::page;
    rep.rtl = false;
    rep.focus = model.panelZoomTarget();
    rep.focusKey = model.panelFocusKey();
    rep.update(model, *m_view);
}

void ReaderPanelLayer::syncCard() {
    ReaderModel& model = *m_model;
    const auto& state = model.panel();
    // The fallback kind is harmless: without a state the three flags below are all false, and
    // everything that depends on them is hidden. The close button and the caption are not touched,
    // so there is still a way out.
    const Kind kind = state ? state->mode.kind : Kind::panels;
    const bool panels = state && kind == Kind::panels;
    const bool fix = state && kind == Kind::fix;
    const bool bubble = state && kind == Kind::bubble;
    // Commenting, sharing and fixing the order need the community features; stepping through the
    // panels does not.
    const bool actions = panels && model.hasCommunity();
    m_previous->setVisible(panels);
    m_next->setVisible(panels);
    m_comment->setVisible(actions);
    m_shareButton->setVisible(actions);
    m_fix->setVisible(actions);
    m_send->setVisible(fix);
    m_restart->setVisible(fix);
    m_cancel->setVisible(fix);
    m_send->setEnabled(canSend(model));
    m_bubbleScroll->setVisible(bubble);
    if (bubble && m_bubbleText->text() != state->mode.bubble.text)
        m_bubbleText->setText(state->mode.bubble.text);
    syncPanelButtons();
    const QString caption = model.panelCaption();
    // sync runs often with the caption unchanged, so the alert is raised only for new text, and
    // only while the layer can be seen. Otherwise a screen reader would repeat itself.
    if (caption != m_caption->text()) {
        m_caption->setText(caption);
        if (isVisible()) {
            QAccessibleEvent alert(m_caption, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
    }
}

// Buttons are made anew only when the page or the number of panels changes. A pick only refreshes
// their marks, so the keyboard focus stays where the user left it.
void ReaderPanelLayer::syncPanelButtons() {
    const ReaderModel& model = *m_model;
    const auto& state = model.panel();
    const bool fix = state && state->is(Kind::fix);
    const PageText* text = model.text() ? &*model.text() : nullptr;
    // Outside fix mode both the count and the page are 0, so leaving it removes the row; state is
    // read only when fix is true.
    const int count = fix ? int(ReaderPanelGeometry::listedBoxes(text, state->page).size()) : 0;
    const int page = fix ? state->page : 0;
    if (count != m_panelButtons.size() || page != m_panelButtonsPage) {
        // The list is emptied and the filter removed before deleting. A button that loses the
        // focus as it dies therefore no longer reaches eventFilter and cannot change the model's
        // focused panel halfway through.
        const QList<ReaderChromeButton*> old = std::exchange(m_panelButtons, {});
        for (ReaderChromeButton* b : old) {
            b->removeEventFilter(this);
            delete b;
        }
        m_panelButtonsPage = page;
        // Tab order is chained from here: with three panels it runs from the fix button through 1,
        // 2 and 3, and then to "Send order".
        QWidget* before = m_fix;
        for (int n = 1; n <= count; ++n) {
            auto* b = new ReaderChromeButton(m_card);
            b->setStyle({32, false});
            b->setLabel(QString::number(n));
            b->setHelp(u"Panel "_s + QString::number(n));
            b->setToggle(true);
            b->setFocusPolicy(Qt::StrongFocus);
            b->installEventFilter(this);
            connect(b, &QAbstractButton::clicked, this, [this, n] {
                if (m_model)
                    m_model->fixPanelPick(n);
            });
            // The last item is the closing stretch, so count() - 1 puts the button right in front
            // of it: index 1 for the first button, 2 for the second.
            m_panelRow->insertWidget(m_panelRow->count() - 1, b);
            // Shown at once, so the place() below already counts it in the card's size.
            b->show();
            QWidget::setTabOrder(before, b);
            before = b;
            m_panelButtons.append(b);
        }
        if (before != m_fix)
            QWidget::setTabOrder(before, m_send);
        place(); // the card grows or shrinks by the row
    }
    // The list is empty outside fix mode, so state is set whenever this loop runs.
    for (int i = 0; i < m_panelButtons.size(); ++i) {
        ReaderChromeButton* b = m_panelButtons.at(i);
        // fixOrder holds panel numbers from 1 in the order they were picked. With {3, 1} on a page
        // of four panels, button 3 says "Picked as 1 of 4", button 1 "Picked as 2 of 4", and
        // buttons 2 and 4 "Not picked".
        const qsizetype place = state->fixOrder.indexOf(i + 1);
        b->setOn(place >= 0);
        b->setAccessibleDescription(place >= 0 ? u"Picked as "_s + QString::number(place + 1) + u" of "_s +
                                                     QString::number(count)
                                               : u"Not picked"_s);
    }
}

// Handles the panel buttons alone. Their place in the list plus one is the panel number, because
// they were appended in counting order.
bool ReaderPanelLayer::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<ReaderChromeButton*>(watched);
    const qsizetype at = button ? m_panelButtons.indexOf(button) : -1;
    if (at < 0 || !m_model)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_model->fixPanelFocus(int(at) + 1);
        break;
    case QEvent::FocusOut: {
        // Moving on to another panel rings that one instead.
        const auto* next = qobject_cast<ReaderChromeButton*>(QApplication::focusWidget());
        // 0 stands for no panel. It is sent when the focus goes to any other widget or leaves the
        // application, where focusWidget() is null.
        if (!next || !m_panelButtons.contains(next))
            m_model->fixPanelFocus(0);
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        int step = 0;
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
            step = -1;
        else if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
            step = 1;
        // A plain arrow is swallowed even at either end of the row, so Left on the first button
        // does not carry the focus off to something else. Arrows with a modifier pass through.
        if (step != 0 && key->modifiers() == Qt::NoModifier) {
            const qsizetype to = at + step;
            if (to >= 0 && to < m_panelButtons.size())
                m_panelButtons.at(to)->setFocus(Qt::TabFocusReason);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ReaderPanelLayer::place() {
    const int W = width();
    const int H = height();
    // The running shake's offset is kept, so a resize or sync in the middle of it does not make
    // the page jump back.
    if (m_view)
        m_view->setGeometry(int(std::lround(m_shakeX)), 0, W, H);
    const QSize spin = m_spinner->sizeHint();
    m_spinner->setGeometry((W - spin.width()) / 2, (H - spin.height()) / 2, spin.width(), spin.height());

    // Leaves at least 16 pixels free on either side of the card; a very narrow layer gives 0 and
    // never a negative width.
    const int available = std::max(0, W - 32);
    if (m_bubbleScroll->isVisibleTo(this)) {
        // The 24 are the card's left and right margins of 12. A layer 800 wide has 768 available,
        // which leaves 744 and is capped at 640; one 500 wide gives 444.
        const int w = std::min(kBubbleMaxWidth, std::max(0, available - 24));
        // Measured as if the scroll bar were there, so the text still fits its width when the bar
        // appears. The height is then held between 1 and the maximum.
        const int needed =
            m_bubbleText->heightForWidth(w - m_bubbleScroll->verticalScrollBar()->sizeHint().width());
        m_bubbleScroll->setFixedSize(w, std::clamp(needed, 1, kBubbleMaxHeight));
    }
    // Rows may just have been shown or hidden. Without settling the layout first, the size hint
    // could still be the old one.
    m_card->layout()->activate();
    QSize card = m_card->sizeHint();
    card.setWidth(std::min(card.width(), available));
    // Centred, with its lower edge 18 pixels above the bottom: a card 60 tall in a layer 600 tall
    // starts at 522.
    m_card->setGeometry((W - card.width()) / 2, H - 18 - card.height(), card.width(), card.height());
    // A page view made later is stacked above its older siblings and would cover the card.
    m_card->raise();
}

void ReaderPanelLayer::resizeEvent(QResizeEvent*) {
    place();
}

void ReaderPanelLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void ReaderPanelLayer::shake() {
    // A new shake while one runs runs alongside it; each ends at rest.
    auto* animation = new QVariantAnimation(this);
    const int steps = int(std::size(kShake));
    animation->setDuration(kShakeStepMs * steps);
    // Starts from the current offset and not from 0, so a shake begun during another one does not
    // jump.
    animation->setStartValue(m_shakeX);
    // The steps are spread evenly over the duration: six of 40 ms make 240 ms, with 9 reached at
    // 40 ms, -9 at 80 ms and 0 at the very end.
    for (int i = 0; i < steps; ++i)
        animation->setKeyValueAt(double(i + 1) / steps, kShake[i]);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shakeX = v.toDouble();
        if (m_view)
            m_view->move(int(std::lround(m_shakeX)), 0);
    });
    // Taken off the list first, so the destructor does not meet it again. The deletion is put off
    // because the animation is still emitting this signal.
    connect(animation, &QVariantAnimation::finished, this, [this, animation] {
        m_shakes.removeOne(animation);
        animation->deleteLater();
    });
    m_shakes.append(animation);
    animation->start();
}

void ReaderPanelLayer::sendOrder() {
    // Tested again here, so the order is not sent on the strength of the button's enabled state
    // alone.
    if (!m_model || !canSend(*m_model))
        return;
    m_model->submitPanelOrder(*m_model->panel());
}

void ReaderPanelLayer::restartPicking() {
    if (!m_model || !m_model->panel() || !m_model->panel()->is(Kind::fix))
        return;
    // The state is copied, changed and handed back whole. Only the picks are dropped; the mode
    // stays, so picking can go on at once.
    ReaderPanelState state = *m_model->panel();
    state.fixOrder.clear();
    m_model->setPanel(state);
    m_model->panelOverlays();
}

void ReaderPanelLayer::cancelFix() {
    if (!m_model || !m_model->panel() || !m_model->panel()->is(Kind::fix))
        return;
    // Goes back to stepping through the panels of the same page and throws the picks and the
    // ringed panel away. panelOverlays comes after setPanel, so it works from the new state.
    ReaderPanelState state = *m_model->panel();
    state.mode = ReaderPanelState::Mode::panels();
    state.fixOrder.clear();
    state.fixFocus = 0;
    m_model->setPanel(state);
    m_model->panelOverlays();
}

} // namespace ludora
