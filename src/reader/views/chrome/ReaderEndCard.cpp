/*
 * Shows where the reader stands at the end of an issue and offers the ways on. The constructor
 * builds the text column and the peek at the next issue, connects them to the model, then runs
 * sync(), which repeats on each change the model reports. sync() alone decides which lines and
 * buttons appear, mainly by whether there is a next issue. The next issue can be opened by its
 * button, by Return or Enter, or by a click on the peek, and all of these end in the model's
 * openNext().
 */
#include "reader/views/chrome/ReaderEndCard.h"

#include "components/ButtonStyles.h"
#include "components/CoverImage.h"
#include "components/Shadow.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderChromeColors.h"
#include "reader/views/chrome/ReaderHoverRegions.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/Prefs.h"

#include <QHBoxLayout>
#include <QMargins>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Room for the shadow, larger below because paintEvent() draws it 10 points down.
constexpr int kShadowSide = 20;
constexpr int kShadowTop = 10;
constexpr int kShadowBottom = 30;
constexpr qreal kRadius = 20;

TextLabel* label(const QFont& font, const QColor& color, QWidget* parent) {
    auto* l = new TextLabel(parent);
    l->setTextFont(font);
    l->setColor(color);
    return l;
}

// Tab reaches the button, but a click does not move the keyboard focus to it.
PillButton* pill(bool prominent, QWidget* parent) {
    auto* b = new PillButton({}, PillButtonStyle{prominent, false, true}, parent);
    b->setFocusPolicy(Qt::TabFocus);
    b->setProperty("ludoraReaderControl", true);
    return b;
}

} // namespace

// The first match wins: a signed-in reader with the flag on sees "Marked as read" even after the
// last issue. Without both, a next issue gives "End of issue", and none gives the line about being
// caught up. This only picks the words; it marks nothing.
QString ReaderEndCard::statusText(bool signedIn, bool featuresFlag, bool hasNext) {
    if (signedIn && featuresFlag)
        return u"Marked as read"_s;
    if (hasNext)
        return u"End of issue"_s;
    return u"You’re all caught up on this comic"_s;
}

// The order matters: connectButtons() needs the widgets that buildText() and buildPeek() create,
// and sync() fills in texts the builders leave empty.
ReaderEndCard::ReaderEndCard(ReaderModel& model, QWidget* parent) : QWidget(parent), m_model(&model) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(u"End of issue"_s);
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(kShadowSide + 22, kShadowTop + 18, kShadowSide + 22, kShadowBottom + 18);
    stack->setSpacing(18);
    stack->setAlignment(Qt::AlignTop);

    stack->addLayout(buildText(), 1);
    stack->addWidget(buildPeek(), 0, Qt::AlignTop);

    connectButtons();

    setProperty("readerShadow",
                QVariant::fromValue(QMargins(kShadowSide, kShadowTop, kShadowSide, kShadowBottom)));
    ReaderHoverRegions::of(model).watch(this);
    connect(&model, &ReaderModel::changed, this, &ReaderEndCard::sync);
    sync();
}

// The title with Close, the status, time and countdown lines, the buttons.
QLayout* ReaderEndCard::buildText() {
    // The layout has no parent until the constructor adds it to the stack; the widgets are given
    // the card as their parent from the start.
    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_title = label(ReaderChromeColors::font(18, QFont::DemiBold), ReaderChromeColors::foreground(), this);
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_close = new ReaderChromeButton(this);
    m_close->setStyle({26, false});
    m_close->setSymbol(u"xmark"_s);
    m_close->setHelp(u"Close (Esc)"_s);
    titleRow->addWidget(m_title, 1, Qt::AlignTop);
    titleRow->addWidget(m_close, 0, Qt::AlignTop);
    text->addLayout(titleRow);
    m_status = label(ReaderChromeColors::font(13), ReaderChromeColors::muted(), this);
    m_time = label(ReaderChromeColors::font(12), ReaderChromeColors::muted(), this);
    m_countdown = label(ReaderChromeColors::font(13, QFont::DemiBold), ReaderChromeColors::accent(), this);
    text->addWidget(m_status);
    text->addWidget(m_time);
    text->addWidget(m_countdown);

    text->addWidget(buildButtonRow());
    text->addStretch(1);
    return text;
}

// "Up next": the next issue's cover and label, one target for the pointer.
QWidget* ReaderEndCard::buildPeek() {
    m_peek = new QWidget(this);
    m_peek->setCursor(Qt::PointingHandCursor);
    m_peek->setAccessibleName(u"Up next"_s);
    // Mouse events on the peek are handled in this card's eventFilter(), so the peek can be a
    // plain QWidget.
    m_peek->installEventFilter(this);
    auto* peek = new QVBoxLayout(m_peek);
    peek->setContentsMargins(0, 0, 0, 0);
    peek->setSpacing(4);
    QFont eyebrow = ReaderChromeColors::font(10, QFont::Bold);
    eyebrow.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    auto* upNext = label(eyebrow, ReaderChromeColors::accent(), m_peek);
    upNext->setText(u"UP NEXT"_s);
    // Starts without an address; sync() sets the cover once the next issue is known.
    m_cover = new CoverImage({}, 96, m_peek);
    m_cover->setFixedSize(96, 138);
    m_cover->setCornerRadius(6);
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_peekLabel = label(ReaderChromeColors::font(12), ReaderChromeColors::foreground(), m_peek);
    m_peekLabel->setFixedWidth(96);
    peek->addWidget(upNext);
    peek->addWidget(m_cover);
    peek->addWidget(m_peekLabel);
    // Lets the pointer pass through the children to m_peek, so one filter sees every click. It has
    // to come after they are all created, since a child added later would not be found here.
    for (QWidget* w : m_peek->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return m_peek;
}

void ReaderEndCard::connectButtons() {
    // Wraps a model call for a click; once the model is destroyed the QPointer is null and the
    // click does nothing.
    const auto act = [this](QAbstractButton* b, std::function<void(ReaderModel&)> run) {
        connect(b, &QAbstractButton::clicked, this, [this, run = std::move(run)] {
            if (m_model)
                run(*m_model);
        });
    };
    // Close and Stay make the same call: they stop the countdown, and neither hides the card here.
    act(m_close, [](ReaderModel& m) { m.cancelCountdown(); });
    act(m_back, [](ReaderModel& m) { m.backToComic(); });
    act(m_next, [](ReaderModel& m) { m.openNext(); });
    act(m_previous, [](ReaderModel& m) { m.openPrevious(); });
    act(m_discuss, [](ReaderModel& m) {
        // The countdown stops first, so the next issue does not open while the reader is in the
        // comments.
        m.cancelCountdown();
        m.toggleComments(true);
        m.comments().reset(); // the whole issue's comments
    });
    act(m_stay, [](ReaderModel& m) { m.cancelCountdown(); });
    act(m_comic, [](ReaderModel& m) { m.backToComic(); });

    // Return opens the next issue, as the default button of the card.
    const auto openNext = [this] {
        // sync() hides Next when no issue follows, so the keys do nothing at the end of the comic.
        if (m_model && !m_next->isHidden())
            m_model->openNext();
    };
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut. The window context makes them work wherever the focus is in the window.
    m_return = new QShortcut(QKeySequence(Qt::Key_Return), this, openNext);
    m_enter = new QShortcut(QKeySequence(Qt::Key_Enter), this, openNext);
    for (QShortcut* s : {m_return, m_enter})
        s->setContext(Qt::WindowShortcut);
}

QWidget* ReaderEndCard::buildButtonRow() {
    m_buttonRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(8);
    // Back and Next are both prominent, but sync() shows one of them at a time: Back at the last
    // issue, Next otherwise.
    m_back = pill(true, m_buttonRow);
    m_back->setText(u"Back to the comic"_s);
    m_next = pill(true, m_buttonRow);
    m_previous = pill(false, m_buttonRow);
    m_previous->setText(u"Previous issue"_s);
    // Discuss, Stay and Next get their texts in sync(), as these change with the issue or the
    // countdown.
    m_discuss = pill(false, m_buttonRow);
    m_stay = pill(false, m_buttonRow);
    m_comic = pill(false, m_buttonRow);
    m_comic->setText(u"Comic page"_s);
    for (QWidget* b : std::initializer_list<QWidget*>{m_back, m_next, m_previous, m_discuss, m_stay, m_comic})
        row->addWidget(b);
    row->addStretch(1);
    return m_buttonRow;
}

// Reads each pill's own hidden flag, so the answer is the same while the card itself is off
// screen.
QList<PillButton*> ReaderEndCard::buttons() const {
    QList<PillButton*> shown;
    for (PillButton* b : {m_back, m_next, m_previous, m_discuss, m_stay, m_comic})
        if (!b->isHidden())
            shown.append(b);
    return shown;
}

void ReaderEndCard::sync() {
    if (!m_model)
        return;
    ReaderModel& m = *m_model;
    const std::optional<ChapterPages>& chapter = m.chapter();
    // Nothing to say before an issue is in.
    const auto show = [](QWidget* w, bool visible) {
        // Compares with the widget's own flag and not isVisible(), which is false for every child
        // of a hidden card and would make each sync() set it again.
        if (w->isHidden() == visible)
            w->setVisible(visible);
    };
    for (QWidget* w : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_close),
                       static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_time), m_buttonRow})
        show(w, chapter.has_value());
    // The lines and the button row are already hidden above; the countdown and the peek have
    // conditions of their own further down and must be hidden here before returning.
    if (!chapter) {
        show(m_countdown, false);
        show(m_peek, false);
        return;
    }
    const ChapterPages& c = *chapter;
    const bool hasNext = c.next >= 1;
    // A next label of "12" gives "Issue 12", and an empty one "Next issue". Both the button and
    // the peek use it.
    const QString nextTitle = c.nextLabel.isEmpty() ? u"Next issue"_s : u"Issue "_s + c.nextLabel;

    m_title->setText(c.label.isEmpty() ? u"End of the issue"_s : u"End of issue "_s + c.label);
    const Api& api = m.api();
    m_status->setText(statusText(bool(api.user()), jsonBool(api.flags(), u"features"_s, false), hasNext));
    m_time->setText(Prefs::readingTimeText());
    const int countdown = m.countdown();
    // Zero or less means no countdown is running; the text is still set, but stays hidden.
    show(m_countdown, countdown >= 1);
    m_countdown->setText(u"Opening in "_s + QString::number(countdown) + u"…"_s);

    show(m_back, !hasNext);
    show(m_next, hasNext);
    m_next->setText(nextTitle);
    show(m_previous, c.previous >= 1);
    show(m_discuss, m.commentsEnabled());
    // The count appears only from 1 on: 3 comments give "Discuss (3)", none gives plain "Discuss".
    m_discuss->setText(c.commentCount < 1 ? u"Discuss"_s
                                          : u"Discuss ("_s + QString::number(c.commentCount) + u")"_s);
    m_stay->setText(countdown < 1 ? u"Stay"_s : u"Stay here"_s);
    show(m_comic, hasNext);

    show(m_peek, hasNext);
    // The model's peek cover is preferred; until there is one, the cover that came with the
    // chapter stands in.
    const QString cover = m.peekCover().isEmpty() ? c.cover : m.peekCover();
    // Remembers the last address so that a sync() for another reason, such as a countdown step,
    // does not set the same cover again.
    if (cover != m_coverUrl) {
        m_coverUrl = cover;
        m_cover->setUrl(cover);
    }
    m_peekLabel->setText(nextTitle);
    // Texts and buttons may have changed the size needed, and the card takes its new size itself.
    if (sizeHint() != size())
        adjustSize();
}

QRectF ReaderEndCard::cardRect() const {
    return QRectF(rect()).adjusted(kShadowSide, kShadowTop, -kShadowSide, -kShadowBottom);
}

QSize ReaderEndCard::sizeHint() const {
    // At most 600 points, unless its buttons need more: they are never cut.
    QSize size = QWidget::sizeHint();
    // The width the buttons need: their row, 42 points of shadow and margin on each side, and the
    // peek with the 18 point gap when shown. A row of 500 beside a peek of 96 needs 500 + 84 + 114
    // = 698, which lifts the limit of 640; a row of 400 needs 598, so 640 holds.
    const int buttons = m_buttonRow->sizeHint().width() + 2 * (kShadowSide + 22) +
                        (m_peek->isHidden() ? 0 : m_peek->sizeHint().width() + 18);
    size.setWidth(std::min(size.width(), std::max(kMaxWidth + 2 * kShadowSide, buttons)));
    return size;
}

// Makes the peek act like a button: it opens the next issue when the left button is released
// inside it, so dragging off before letting go cancels. Releases of other buttons are consumed
// without effect.
bool ReaderEndCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_peek && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_peek->rect().contains(mouse->position().toPoint()) &&
            m_model)
            m_model->openNext();
        return true;
    }
    // Consumed as well, because a plain QWidget ignores a press and Qt would pass it on to the
    // card and its parents.
    if (watched == m_peek && event->type() == QEvent::MouseButtonPress)
        return true;
    return QWidget::eventFilter(watched, event);
}

void ReaderEndCard::paintEvent(QPaintEvent*) {
    // Matches sync(), which hides the contents without a chapter: no empty card or shadow is left
    // on the stage.
    if (!m_model || !m_model->chapter())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // Drawn before the card, which then covers the part of the shadow beneath it.
    drawDropShadow(p, card, kRadius, QColor(0, 0, 0, 102), 24, QPointF(0, 10), devicePixelRatioF());
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    // There is no blur of the pages behind: a nearly opaque card keeps the
    // text readable over any page.
    p.fillPath(shape, QColor(21, 29, 50, 240));
    p.setPen(QPen(ReaderChromeColors::white(0.14), 1));
    p.drawPath(shape);
}

} // namespace ludora
