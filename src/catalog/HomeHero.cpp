/*
 * Draws a rotating banner of featured comics and steps through them by timer, arrows, dots or
 * keys. `setItems` fills the list, starts the cover loads and restarts the timer when the ids
 * change; a tick, a dot, an arrow button or a key then ends in `step`, which starts a cross-fade
 * and calls `syncControls`. Painting blits one cached pixmap per slide, which `slidePixmap`
 * renders through `paintSlide` when its key no longer matches. Blurred backdrops come from worker
 * threads through a shared store, so a slide is first drawn without one and again once it is
 * ready. The buttons are real child widgets over the painted card, so `relayout` and `paintSlide`
 * have to agree on the same measures.
 */
#include "catalog/HomeHero.h"

#include "catalog/HomeShell.h"
#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/ComicMenu.h"
#include "components/CoverImage.h"
#include "components/Motion.h"
#include "components/Palette.h"
#include "components/RemoteImage.h"
#include "components/Shelf.h"
#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// A screen reader hears the hero as one button: the comic shown now, which
// pressing opens (the arrows move between the comics).
class HeroAccessible final : public QAccessibleWidget {
public:
    explicit HeroAccessible(HomeHero* hero) : QAccessibleWidget(hero, QAccessible::Button) {}
    // The press action is put first because the base class knows nothing of opening a comic;
    // `doAction` handles that one name itself and passes the others on.
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction())
            static_cast<HomeHero*>(widget())->openCurrent();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Qt asks an installed factory about objects of other classes too, so it answers only for the
// exact class name and returns null otherwise, which lets Qt go on to its other factories. The
// `isWidgetType` test comes before the cast.
QAccessibleInterface* heroAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String(HomeHero::staticMetaObject.className()) && object && object->isWidgetType())
        return new HeroAccessible(static_cast<HomeHero*>(object));
    return nullptr;
}

} // namespace

namespace {

constexpr int kDotsHeight = 17; // a 7-high capsule padded 5 above and below
constexpr int kDotsGap = 10;
constexpr int kCoverDecodeWidth = 900;
constexpr int kBackdropWidth = 240; // blurred small, drawn large

const QColor kSlideFill(21, 29, 50);
const QColor kShade(11, 16, 32);
const QColor kEyebrow(255, 112, 89);
const QColor kMeta(245, 199, 106);
const QColor kSoftText(217, 222, 234);

// The translucent capsule of "Details".
class GlassButton final : public QAbstractButton {
public:
    GlassButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setAccessibleName(title);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        trackKeyboardFocus(this);
    }
    // 18 pixels of padding on each side of the text. The font must be the one `paintEvent` draws
    // with, or the label would no longer fit the measured width.
    QSize sizeHint() const override {
        const QFontMetrics fm(Palette::font(13, QFont::DemiBold));
        return {fm.horizontalAdvance(text()) + 36, 36};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-wide outline falls on whole pixels and isn't cut off at
        // the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = r.height() / 2;
        p.setBrush(QColor(255, 255, 255, isDown() ? 77 : 51));
        p.setPen(QPen(QColor(255, 255, 255, 64), 1));
        p.drawRoundedRect(r, radius, radius);
        if (showsFocusRing(this)) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Palette::accent(), 2));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
        }
        p.setPen(Qt::white);
        p.setFont(Palette::font(13, QFont::DemiBold));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    // Clicks in the corners outside the capsule don't count as hits on the button.
    bool hitButton(const QPoint& pos) const override {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        return path.contains(pos);
    }
};

// One dot of the row: the current one a wide accent capsule.
class DotButton final : public QAbstractButton {
public:
    explicit DotButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        trackKeyboardFocus(this);
    }
    // The width hint changes with the state (20 against 7), but no layout manages the dots: the
    // new width takes effect when `HomeHero::relayout` next places the row, which `syncControls`
    // does after setting every dot.
    void setCurrent(bool current) {
        if (m_current == current)
            return;
        m_current = current;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override { return {m_current ? 20 : 7, kDotsHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF dot(0, 5, width(), 7);
        p.setPen(Qt::NoPen);
        p.setBrush(m_current ? Palette::accent() : Palette::line());
        p.drawRoundedRect(dot, 3.5, 3.5);
        if (showsFocusRing(this)) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Palette::accent(), 1.5));
            p.drawRoundedRect(dot.adjusted(-2, -2, 2, 2), 5, 5);
        }
    }

private:
    bool m_current = false;
};

// A fast blur: three box passes each way approximate a Gaussian.
void boxBlurLine(const QRgb* in, QRgb* out, int count, int stride, int radius) {
    const int window = radius * 2 + 1;
    int sums[4] = {0, 0, 0, 0};
    // Positions past either end repeat the edge pixel, so the window keeps its full count and the
    // borders don't darken. With a count of 240, index -3 reads pixel 0 and index 245 reads pixel
    // 239.
    const auto at = [&](int i) { return in[qsizetype(std::clamp(i, 0, count - 1)) * stride]; };
    for (int i = -radius; i <= radius; ++i) {
        const QRgb c = at(i);
        sums[0] += qRed(c), sums[1] += qGreen(c), sums[2] += qBlue(c), sums[3] += qAlpha(c);
    }
    for (int i = 0; i < count; ++i) {
        out[qsizetype(i) * stride] =
            qRgba(sums[0] / window, sums[1] / window, sums[2] / window, sums[3] / window);
        // Moves the window on by one: before pixel i is written the sums cover i - radius to i +
        // radius. With radius 6 and i = 10 that is 4 to 16; then 17 is added and 4 dropped, ready
        // for pixel 11.
        const QRgb add = at(i + radius + 1);
        const QRgb drop = at(i - radius);
        sums[0] += qRed(add) - qRed(drop);
        sums[1] += qGreen(add) - qGreen(drop);
        sums[2] += qBlue(add) - qBlue(drop);
        sums[3] += qAlpha(add) - qAlpha(drop);
    }
}

} // namespace

HeroBackdrops& HeroBackdrops::shared() {
    // Held by pointer and not deleted, so no static destructor runs for this QObject while the
    // program shuts down.
    static auto* instance = new HeroBackdrops;
    return *instance;
}

// Each pass blurs the rows from `image` into `scratch`, then the columns from `scratch` back into
// `image`, so the result is in `image` after every pass. The caller's cover stays as it was,
// because writing through `bits()` detaches any shared data. A null image or a radius below 1
// returns unblurred.
QImage HeroBackdrops::blur(const QImage& cover, int radius) {
    QImage image = cover.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || radius < 1)
        return image;
    QImage scratch(image.size(), QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxBlurLine(reinterpret_cast<const QRgb*>(image.constScanLine(y)),
                        reinterpret_cast<QRgb*>(scratch.scanLine(y)), w, 1, radius);
        const auto* src = reinterpret_cast<const QRgb*>(scratch.constBits());
        auto* dst = reinterpret_cast<QRgb*>(image.bits());
        // Counted in 32-bit pixels, not bytes. One value serves both images, which have the same
        // size and format.
        const int stride = int(image.bytesPerLine() / 4);
        for (int x = 0; x < w; ++x)
            boxBlurLine(src + x, dst + x, h, stride, radius);
    }
    return image;
}

QImage HeroBackdrops::make(const QImage& cover) {
    // Small first: a radius of 24 over a 900-wide slide is a radius of a few
    // pixels over this copy, and it is drawn scaled up with smoothing.
    const QImage small = cover.scaledToWidth(kBackdropWidth, Qt::SmoothTransformation);
    // 24 * 240 / 900 is 6.4, which rounds to a radius of 6 and a window of 13 pixels. The floor of
    // 1 keeps the blur from being skipped if the constants change.
    return blur(small, std::max(1, int(std::lround(24.0 * kBackdropWidth / kCoverDecodeWidth))));
}

// Returns the finished backdrop, or nothing while there is none yet, starting at most one job per
// URL. Callers simply ask again on a later paint; `ready` tells them when that is worthwhile.
// Results are kept by URL alone, so a different image passed later for the same URL doesn't
// replace the first result.
std::optional<QImage> HeroBackdrops::get(const QString& url, const QImage& cover) {
    const auto it = m_done.constFind(url);
    if (it != m_done.constEnd())
        return *it;
    if (cover.isNull() || m_running.contains(url))
        return std::nullopt;
    m_running.insert(url);
    auto* watcher = new QFutureWatcher<QImage>(this);
    // With `this` as the context the handler runs in this object's thread, so `m_done` and
    // `m_running` are not touched by the worker. The result is stored before `ready` goes out, so
    // a slot that calls `get` at once finds it.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url] {
        m_done.insert(url, watcher->result());
        m_running.remove(url);
        ++m_made;
        watcher->deleteLater();
        Q_EMIT ready(url);
    });
    // Set only after the connection above, so that even a job that finishes at once is noticed.
    // The worker gets its own QImage handle, which keeps the pixels alive if the loader drops its
    // image.
    watcher->setFuture(QtConcurrent::run(&HeroBackdrops::make, cover));
    return std::nullopt;
}

HomeHero::HomeHero(HomeShell* shell, QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_shell(shell), m_cache(cache) {
    // The static initializer runs once per process, so a second hero doesn't install the factory
    // again.
    static const bool factory = [] {
        QAccessible::installFactory(&heroAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    setObjectName(u"homeHero"_s);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    trackKeyboardFocus(this);

    m_primary = new PillButton(QString(), PillButtonStyle{true, false}, this);
    connect(m_primary, &QAbstractButton::clicked, this, &HomeHero::activatePrimary);
    m_details = new GlassButton(u"Details"_s, this);
    connect(m_details, &QAbstractButton::clicked, this, [this] {
        if (!m_items.isEmpty() && m_shell)
            m_shell->openComic(m_items.at(current()));
    });
    m_prev = new ShelfArrow(false, this);
    m_prev->setToolTip(u"Previous"_s);
    m_prev->setAccessibleName(u"Previous"_s);
    connect(m_prev, &QAbstractButton::clicked, this, [this] { moveByHand(current() - 1); });
    m_next = new ShelfArrow(true, this);
    m_next->setToolTip(u"Next"_s);
    m_next->setAccessibleName(u"Next"_s);
    connect(m_next, &QAbstractButton::clicked, this, [this] { moveByHand(current() + 1); });

    m_dots = new QWidget(this);
    m_pause = new GhostButton(u"pause.fill"_s, GhostButtonStyle{26, Palette::Role::ink2}, m_dots);
    m_pause->setSymbolSize(11);
    connect(m_pause, &QAbstractButton::clicked, this, [this] { setPaused(!m_paused); });

    m_fade.setDuration(500);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Reached only when a fade runs to its end; stopping one halfway doesn't emit `finished`. That
    // lets `step` set a new `m_previous` and then restart a running fade without this handler
    // clearing it.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        m_previous = -1;
        update();
        drawNextSoon();
    });

    m_timer.setInterval(kRotationMs);
    connect(&m_timer, &QTimer::timeout, this, &HomeHero::rotationTick);
    // The store is shared and reports every URL, so only the current slide's cover causes a
    // repaint. A neighbour's backdrop is picked up through the key in `slidePixmap` when that
    // slide is next asked for.
    connect(&HeroBackdrops::shared(), &HeroBackdrops::ready, this, [this](const QString& url) {
        if (!m_items.isEmpty() && m_items.at(current()).cover == url)
            update();
    });
    syncControls();
}

// `m_clock` replaces the system clock when it is set; both the touch time and the comparison in
// `mayRotate` go through here, so they share one time base.
qint64 HomeHero::nowMs() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

// Compares ids in order, so a refresh that changes only titles or progress keeps the current
// slide, a running fade and the timer's phase. The texts and covers are taken over in either case.
void HomeHero::setItems(const QList<Comic>& items) {
    QList<qint64> oldIds, newIds;
    for (const Comic& c : m_items)
        oldIds.append(c.id);
    for (const Comic& c : items)
        newIds.append(c.id);
    m_items = items;
    if (oldIds != newIds) {
        // A new list restarts the rotation from a first slide in range.
        if (m_index >= m_items.size())
            m_index = 0;
        // The old index may lie outside the new list or name another comic, so the fade is dropped
        // rather than finished.
        m_previous = -1;
        m_fade.stop();
        m_timer.start();
        // Dots are added and removed only at the end, so the index each one captured when it was
        // made stays its position in the row.
        while (m_dotButtons.size() > m_items.size())
            delete m_dotButtons.takeLast();
        while (m_dotButtons.size() < m_items.size()) {
            auto* dot = new DotButton(m_dots);
            const int i = int(m_dotButtons.size());
            connect(dot, &QAbstractButton::clicked, this, [this, i] { moveByHand(i); });
            m_dotButtons.append(dot);
        }
        // Reading order: the dots, then the pause button at their end.
        if (!m_dotButtons.isEmpty())
            setTabOrder(m_dotButtons.last(), m_pause);
    }
    // Asks for all covers now rather than at first paint, so later slides have a head start. A URL
    // already known returns its loader without loading again.
    for (const Comic& c : m_items)
        coverLoader(c.cover);
    syncControls();
    updateGeometry();
    update();
}

void HomeHero::setTall(bool tall) {
    if (m_tall == tall)
        return;
    m_tall = tall;
    updateGeometry();
    relayout();
    update();
}

// Always a valid index when there are items. For an empty list it returns 0, which is not valid,
// so callers check `isEmpty` before using it with `at`.
int HomeHero::current() const {
    if (m_items.isEmpty())
        return 0;
    return std::clamp(m_index, 0, int(m_items.size()) - 1);
}

void HomeHero::step(int target) {
    if (m_items.isEmpty())
        return;
    const int count = int(m_items.size());
    const int from = current();
    // Wraps at both ends; the added count is needed because `%` keeps the sign in C++. With five
    // slides, -1 gives (-1 + 5) % 5 = 4 and 5 gives 0. With one slide every target is 0, so no
    // fade starts.
    m_index = ((target % count) + count) % count;
    if (m_index != from) {
        // The slide being left is kept as the layer under the fade. If a fade is already running,
        // it restarts from the slide that was fading in.
        m_previous = from;
        m_fade.stop();
        m_fade.start();
    }
    syncControls();
    update();
}

void HomeHero::advance() {
    if (!m_items.isEmpty())
        step(current() + 1);
}

// Notes the time before stepping, which `advance` does not do. `mayRotate` uses it to hold the
// timer back after the user has chosen a slide.
void HomeHero::moveByHand(int target) {
    if (m_items.isEmpty())
        return;
    m_touched = nowMs();
    step(target);
}

// The timer keeps running while paused and its ticks are refused, so after resuming the next turn
// can come sooner than a full interval.
void HomeHero::setPaused(bool paused) {
    m_paused = paused;
    syncControls();
}

bool HomeHero::mayRotate() const {
    if (m_items.size() < 2 || m_paused || m_hover)
        return false;
    if (m_reduceMotion ? m_reduceMotion() : desktopReducesMotion())
        return false;
    // The timer isn't restarted by a move, so ticks within one interval of it are skipped instead.
    // A move halfway between ticks skips the next one (0.5 intervals later) and allows the one
    // after (1.5). The test for the minimum value, which means not touched yet, must come first:
    // subtracting it from the time would overflow.
    if (m_touched != std::numeric_limits<qint64>::min() && nowMs() - m_touched <= kRotationMs)
        return false;
    return m_shell && m_shell->homeUncovered();
}

void HomeHero::rotationTick() {
    if (mayRotate())
        advance();
}

QString HomeHero::accessibleLabel() const {
    if (m_items.isEmpty())
        return {};
    // Gives, for the second of five, "Featured 2 of 5: " and the title. The title is appended
    // after the `arg` calls, so a percent sign in it is not taken for a placeholder.
    return u"Featured %1 of %2: "_s.arg(current() + 1).arg(m_items.size()) + m_items.at(current()).title;
}

QString HomeHero::eyebrow(const Comic& comic) {
    const QString text = comic.genres.isEmpty() ? u"Featured"_s : u"Featured · "_s + comic.genres.first();
    return text.toUpper();
}

QString HomeHero::metaLine(const Comic& comic) {
    QString line = comic.rating ? u"★ "_s : QString();
    line += comic.votesText();
    if (!comic.status.isEmpty() && comic.status != u"Unknown"_s)
        line += u"  ·  "_s + comic.status;
    return line;
}

// Uses the same limit as `activatePrimary`: from chapter id 1 up the button says "Continue" and
// opens the reader, below that it says "Start reading" and opens the comic's page. Change both
// together.
QString HomeHero::primaryTitle(const Comic& comic) {
    return comic.chapterId >= 1 ? u"Continue"_s : u"Start reading"_s;
}

void HomeHero::activatePrimary() {
    if (m_items.isEmpty() || !m_shell)
        return;
    const Comic& c = m_items.at(current());
    if (c.chapterId < 1)
        m_shell->openComic(c);
    else
        m_shell->openReader(c.chapterId, std::max<qint64>(c.pageNo, 1));
}

// One loader per URL, created on first request and shared by slides with the same cover. An empty
// URL gives null, which the paint code treats as a cover that hasn't arrived. The loader is a
// child of the hero, so it goes with it.
RemoteImage* HomeHero::coverLoader(const QString& url) {
    if (url.isEmpty())
        return nullptr;
    if (RemoteImage* loader = m_covers.value(url))
        return loader;
    auto* loader = new RemoteImage(this, m_cache);
    connect(loader, &RemoteImage::imageChanged, this, [this] { update(); });
    loader->load(url, kCoverDecodeWidth);
    m_covers.insert(url, loader);
    return loader;
}

// Brings every child widget in line with the state, and must be called after a change to the
// items, the index, the hover or the pause flag. `relayout` comes last because the button text and
// the current dot decide the widths it measures.
void HomeHero::syncControls() {
    const bool many = m_items.size() >= 2;
    const Comic* c = m_items.isEmpty() ? nullptr : &m_items.at(current());
    m_primary->setText(c ? primaryTitle(*c) : QString());
    m_primary->setAccessibleName(m_primary->text());
    m_primary->setVisible(c);
    m_details->setVisible(c);
    // The arrows show only under the pointer, while the dots and pause button stay for the
    // keyboard and for users without hover.
    m_prev->setVisible(many && m_hover);
    m_next->setVisible(many && m_hover);
    m_dots->setVisible(many);
    for (int i = 0; i < m_dotButtons.size(); ++i) {
        auto* dot = static_cast<DotButton*>(m_dotButtons[i]);
        dot->setCurrent(i == current());
        const QString title = m_items.value(i).title;
        setPlainToolTip(dot, title);
        dot->setAccessibleName(title);
    }
    m_pause->setSymbol(m_paused ? u"play.fill"_s : u"pause.fill"_s);
    const QString help = m_paused ? u"Resume featured rotation"_s : u"Pause featured rotation"_s;
    m_pause->setToolTip(help);
    m_pause->setAccessibleName(help);
    setAccessibleName(accessibleLabel());
    relayout();
}

QRect HomeHero::cardRect() const {
    return {0, 0, width(), cardHeight()};
}

// The height doesn't depend on the width. With two or more comics the strip below adds 10 + 17 + 9
// = 36: the gap and the 26-high row that `relayout` gives the dots and the pause button.
int HomeHero::heightForWidth(int) const {
    return cardHeight() + (m_items.size() >= 2 ? kDotsGap + kDotsHeight + 9 : 0);
}

QSize HomeHero::sizeHint() const {
    return {900, heightForWidth(900)};
}

QSize HomeHero::minimumSizeHint() const {
    return {480, heightForWidth(480)};
}

void HomeHero::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void HomeHero::relayout() {
    const QRect card = cardRect();
    const int w = m_tall ? 196 : 172;
    const int coverH = int(std::lround(w * 1.5));
    const int textLeft = 44 + w + 32;
    const int top = card.center().y() - coverH / 2;
    // The buttons sit under the texts; their row is laid out in paintSlide's
    // order, so both use the same measure.
    const int buttonsY = std::min(card.bottom() - 28 - 36, top + coverH - 36);
    const QSize primary = m_primary->sizeHint();
    m_primary->setGeometry(textLeft, buttonsY, primary.width(), primary.height());
    const QSize details = m_details->sizeHint();
    m_details->setGeometry(textLeft + primary.width() + 10, buttonsY, details.width(), details.height());
    const QSize arrow = m_prev->sizeHint();
    const int arrowY = card.center().y() - arrow.height() / 2;
    m_prev->setGeometry(14 - 7, arrowY, arrow.width(), arrow.height());
    m_next->setGeometry(card.right() - 14 + 7 - arrow.width(), arrowY, arrow.width(), arrow.height());

    // `bottom()` is the last row inside the card, hence the extra 1 before the gap.
    const int dotsY = card.bottom() + 1 + kDotsGap;
    m_dots->setGeometry(0, dotsY, width(), 26);
    // Each dot counts with a gap of 6 after it, the last included. Three dots take 26 + 13 + 13 =
    // 52, so in a width of 900 they start at 424, 450 and 463 when the first is current.
    int dotsWidth = 0;
    for (QAbstractButton* dot : std::as_const(m_dotButtons))
        dotsWidth += dot->sizeHint().width() + 6;
    int x = (width() - dotsWidth) / 2;
    for (QAbstractButton* dot : std::as_const(m_dotButtons)) {
        const QSize s = dot->sizeHint();
        dot->setGeometry(x, 4, s.width(), s.height());
        x += s.width() + 6;
    }
    m_pause->setGeometry(width() - 26, 0, 26, 26);
}

void HomeHero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect card = cardRect();
    if (m_items.isEmpty()) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(card), 22, 22);
        p.fillPath(clip, kSlideFill);
    } else {
        // During a fade the old slide is drawn opaque and the new one over it with rising opacity,
        // so the background never shows through. Without a fade the current slide is drawn at full
        // opacity.
        const qreal t = m_previous >= 0 ? m_fade.currentValue().toReal() : 1.0;
        const bool fading = m_previous >= 0 && m_previous < m_items.size();
        if (fading)
            p.drawPixmap(card.topLeft(), slidePixmap(card, m_previous));
        p.setOpacity(t);
        p.drawPixmap(card.topLeft(), slidePixmap(card, current()));
        p.setOpacity(1.0);
        // Only the slides on screen and the next one are kept.
        const int next = (current() + 1) % int(m_items.size());
        // In a list of five, going from 4 to 0 keeps 4, 0 and 1 until the fade ends, then only 0
        // and 1. Pixmaps are card-sized, so keeping all of them would cost a lot of memory.
        for (auto it = m_drawn.begin(); it != m_drawn.end();) {
            if (it.key() != current() && it.key() != next && !(fading && it.key() == m_previous))
                it = m_drawn.erase(it);
            else
                ++it;
        }
        // Not while fading, where rendering a whole slide could make the animation stutter; the
        // fade's `finished` handler asks for it instead.
        if (!fading)
            drawNextSoon();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 15), 1));
    p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
    if (showsFocusRing(this) && hasFocus()) {
        p.setPen(QPen(Palette::accent(), 2));
        p.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 22, 22);
    }
}

// Paints and the end of a fade both call this, so the flag folds repeated requests into one. If
// the next slide is already up to date, `slidePixmap` returns it without drawing.
void HomeHero::drawNextSoon() {
    if (m_drawNextQueued || m_items.size() < 2)
        return;
    m_drawNextQueued = true;
    // After the frame on screen, so a turn later is a blit.
    QTimer::singleShot(0, this, [this] {
        m_drawNextQueued = false;
        // Checked again because the list may have shrunk since the call was queued; an empty one
        // would make the modulo below divide by zero.
        if (m_items.size() < 2 || !isVisible())
            return;
        slidePixmap(cardRect(), (current() + 1) % int(m_items.size()));
    });
}

// Returns the cached drawing of a slide, or renders it first. The reference points into `m_drawn`,
// whose entries `paintEvent` erases, so use it at once and don't store it.
const QPixmap& HomeHero::slidePixmap(const QRect& card, int index) {
    const Comic& c = m_items.at(index);
    RemoteImage* loader = coverLoader(c.cover);
    const QImage cover = loader ? loader->image() : QImage();
    const bool backdrop = HeroBackdrops::shared().get(c.cover, cover).has_value();
    const qreal dpr = devicePixelRatioF();
    // Control characters separate the fields, so that moving a letter from the end of one to the
    // start of the next changes the hash.
    const QString shown = c.title + QChar(1) + c.description + QChar(1) + eyebrow(c) + QChar(1) +
                          metaLine(c) + QChar(1) + c.genres.join(QChar(2));
    // Has to cover everything `paintSlide` draws from: texts, size, pixel ratio, cover, backdrop
    // and the buttons' height. Anything new read there belongs here too, or an old drawing stays
    // on screen. Tall mode and backdrop share one number from 0 to 3, and the cover's cache key
    // changes when the image arrives.
    const QString key = u"%1|%2|%3x%4@%5|%6|%7|%8|%9"_s.arg(c.cover)
                            .arg(qHash(shown))
                            .arg(card.width())
                            .arg(card.height())
                            .arg(dpr)
                            .arg(int(m_tall) + 2 * int(backdrop))
                            .arg(cover.cacheKey())
                            .arg(m_primary->y())
                            .arg(card.x());
    // Held across the call to `paintSlide`, which therefore must not add to or erase from
    // `m_drawn`.
    DrawnSlide& drawn = m_drawn[index];
    if (drawn.key == key && !drawn.pixmap.isNull())
        return drawn.pixmap;
    // Sized in device pixels: a card 900 wide at a ratio of 1.5 gets a pixmap 1350 wide. With the
    // ratio set on it, painting goes on in logical units.
    QPixmap pixmap((QSizeF(card.size()) * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter q(&pixmap);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::SmoothPixmapTransform);
    q.translate(-card.topLeft());
    QPainterPath clip;
    clip.addRoundedRect(QRectF(card), 22, 22);
    q.setClipPath(clip);
    paintSlide(q, card, index, 1.0);
    q.end();
    drawn = DrawnSlide{key, std::move(pixmap)};
    return drawn.pixmap;
}

// Draws from back to front: fill, backdrop, shade, cover, then the texts from top to bottom with
// `y` as the running position. Rounding the card's corners is left to the clip the caller sets.
void HomeHero::paintSlide(QPainter& p, const QRect& card, int index, qreal opacity) {
    const Comic& c = m_items.at(index);
    p.save();
    p.setOpacity(opacity);
    p.fillRect(card, kSlideFill);
    RemoteImage* loader = coverLoader(c.cover);
    const QImage cover = loader ? loader->image() : QImage();
    const qreal dpr = devicePixelRatioF();
    if (const auto backdrop = HeroBackdrops::shared().get(c.cover, cover)) {
        p.setOpacity(opacity * 0.55);
        // Stretched over the whole slide, as the cover fills it.
        p.drawImage(QRectF(card), *backdrop);
        p.setOpacity(opacity);
    }
    // Nearly opaque on the left, where the cover and texts are, and lighter to the right, so white
    // text stays readable over a bright backdrop.
    QLinearGradient shade(card.topLeft(), card.topRight());
    QColor a = kShade;
    a.setAlphaF(0.96f);
    QColor b = kShade;
    b.setAlphaF(0.75f);
    QColor e = kShade;
    e.setAlphaF(0.2f);
    shade.setColorAt(0, a);
    shade.setColorAt(0.55, b);
    shade.setColorAt(1, e);
    p.fillRect(card, shade);

    // These sizes, and the left edge of the text below, repeat those in `relayout`; if only one
    // side changes, the buttons no longer line up with the cover and the texts.
    const int w = m_tall ? 196 : 172;
    const int coverH = int(std::lround(w * 1.5));
    const QRectF coverRect(44, card.center().y() - coverH / 2.0, w, coverH);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(coverRect.translated(0, 8).adjusted(-2, -2, 2, 2), 18, 18);
    if (!cover.isNull()) {
        const QPixmap scaled = CoverImage::fillCropped(cover, coverRect.size().toSize(), 16, dpr);
        p.drawPixmap(coverRect.topLeft(), scaled);
    } else {
        CoverImage::paintPlaceholder(p, coverRect, 16, dpr);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.drawRoundedRect(coverRect.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

    // The text column, at most 760 wide.
    const int left = 44 + w + 32;
    // Leaves a margin of 44 on the right. With the 172-wide cover the column starts at 248, so a
    // card 900 wide gives 608, one 1400 wide is capped at 760, and a very narrow one still gets
    // 80.
    const int columnWidth = std::max(80, std::min(760, card.width() - left - 44));
    int y = int(coverRect.top());
    QFont eyebrowFont = Palette::eyebrowFont();
    eyebrowFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    p.setFont(eyebrowFont);
    p.setPen(kEyebrow);
    p.drawText(QRect(left, y, columnWidth, textLineHeight(eyebrowFont)), Qt::AlignLeft | Qt::AlignVCenter,
               eyebrow(c));
    y += textLineHeight(eyebrowFont) + 9;

    const QFont titleFont = Palette::font(m_tall ? 40 : 34, QFont::Bold);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    const QStringList titleLines = elidedLines(c.title, titleFont, columnWidth, 2);
    for (const QString& line : titleLines) {
        p.drawText(QRect(left, y, columnWidth, textLineHeight(titleFont)), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        y += textLineHeight(titleFont);
    }
    y += 9;
    const QFont metaFont = Palette::font(14, QFont::DemiBold);
    p.setFont(metaFont);
    p.setPen(kMeta);
    p.drawText(QRect(left, y, columnWidth, textLineHeight(metaFont)), Qt::AlignLeft | Qt::AlignVCenter,
               elidedLines(metaLine(c), metaFont, columnWidth, 1).value(0));
    y += textLineHeight(metaFont) + 9;

    const int buttonsY = m_primary->y();
    // A single genre is already named in the eyebrow, so chips appear from two on. At most four
    // are drawn, and the row ends at the first that doesn't fit, even if a later one would.
    if (c.genres.size() >= 2) {
        const QFont chipFont = Palette::font(11.5, QFont::Medium);
        p.setFont(chipFont);
        const QFontMetrics fm(chipFont);
        int x = left;
        const int h = fm.height() + 6;
        for (qsizetype i = 0; i < c.genres.size() && i < 4; ++i) {
            const int cw = fm.horizontalAdvance(c.genres[i]) + 18;
            if (x + cw > left + columnWidth)
                break;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 26));
            p.drawRoundedRect(QRectF(x, y, cw, h), h / 2.0, h / 2.0);
            p.setPen(kSoftText);
            p.drawText(QRect(x, y, cw, h), Qt::AlignCenter, c.genres[i]);
            x += cw + 6;
        }
        y += h + 9;
    }
    const QString description = plainText(c.description);
    if (!description.isEmpty()) {
        const QFont bodyFont = Palette::font(14);
        const int lineHeight = textLineHeight(bodyFont) + 3;
        const int room = std::max(0, (buttonsY - 8 - y) / lineHeight);
        p.setFont(bodyFont);
        p.setPen(kSoftText);
        for (const QString& line : elidedLines(description, bodyFont, columnWidth, std::min(3, room))) {
            if (room == 0)
                break;
            p.drawText(QRect(left, y, columnWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight;
        }
    }
    p.restore();
}

// The flag does two jobs: it shows the arrows and, through `mayRotate`, stops the slides from
// turning under the pointer. Moving onto a child button doesn't send the hero a leave event, so it
// stays set there.
void HomeHero::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hover = true;
    syncControls();
}

void HomeHero::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hover = false;
    syncControls();
}

void HomeHero::mouseReleaseEvent(QMouseEvent* event) {
    // The strip with the dots is part of the widget but not of `cardRect`, so a release beside a
    // dot opens nothing.
    if (event->button() == Qt::LeftButton && cardRect().contains(event->pos()) && !m_items.isEmpty() &&
        m_shell)
        m_shell->openComic(m_items.at(current()));
    QWidget::mouseReleaseEvent(event);
}

void HomeHero::contextMenuEvent(QContextMenuEvent* event) {
    if (m_items.isEmpty() || !cardRect().contains(event->pos()))
        return;
    ComicMenu::popup(m_items.at(current()), event->globalPos(), this);
}

void HomeHero::openCurrent() {
    if (!m_items.isEmpty() && m_shell)
        m_shell->openComic(m_items.at(current()));
}

// The arrow keys count as moves by hand, so they wrap at the ends and hold back the timer. Other
// keys go to the base class, which leaves them for the parent widgets.
void HomeHero::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        moveByHand(current() - 1);
        return;
    case Qt::Key_Right:
        moveByHand(current() + 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        openCurrent();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace ludora
