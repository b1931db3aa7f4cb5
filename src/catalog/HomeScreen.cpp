/*
 * Builds the Home page as one column of sections, then shows, hides and refills them as data
 * arrives. The constructor creates the widgets; after that, signals from HomeModel, the Api and
 * Appearance run sync(), which reads the model's state and hands it to each section. Width rules
 * run through syncWidth(), from resizes and at the end of sync(). Loading starts with the first
 * show event, not in the constructor. Taps go out through the HomeShell, which may be null or go
 * away, so the handlers test it first. Gaps sit inside the sections they precede, so a hidden
 * section takes its gap along.
 */
#include "catalog/HomeScreen.h"

#include "catalog/HomeHero.h"
#include "catalog/HomeShell.h"
#include "components/ButtonStyles.h"
#include "components/Chip.h"
#include "components/HoverLift.h"
#include "components/Icons.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/RowButton.h"
#include "components/Shelf.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/TextFunctions.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kShelfGap = 26;
constexpr int kPanelMaxHeight = 420;

// "&" would turn into a mnemonic in a menu title.
QString menuText(QString text) {
    return text.replace(u'&', u"&&"_s);
}

// The notice strip: a rounded fill with a symbol and a line of text.
class Banner final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // contentsRect leaves out the top margin that withTop sets, so the gap above the strip
        // stays unpainted. Filling rect() would stretch the colour up into it.
        const QRectF r = QRectF(contentsRect());
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::notice());
        p.drawRoundedRect(r, 12, 12);
    }
};

// The panel picture as a button: fitted, rounded, outlined, lifted under
// the pointer.
class PanelPicture final : public QAbstractButton {
public:
    explicit PanelPicture(QWidget* parent) : QAbstractButton(parent), m_lift(new HoverLift(this)) {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(u"Read from this page"_s);
        setAccessibleName(u"Read from this page"_s);
        // A button's own policy never shrinks below its size hint, which
        // would hold the whole page at the picture's width in a narrow window.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        trackKeyboardFocus(this);
        connect(m_lift, &HoverLift::progressChanged, this, [this] { update(); });
    }
    void setImage(const QImage& image) {
        m_image = image;
        // Dropping the scaled copy is needed even for a picture of the same size: paintEvent
        // compares sizes only and would go on drawing the old one.
        m_scaled = QPixmap();
        updateGeometry();
        update();
    }
    // Fitted into the room it has, never taller than 420.
    QSize fitted(int room) const {
        if (m_image.isNull())
            return {0, 0};
        // Width is limited first, by the room and by the picture's own width, so a small picture
        // isn't enlarged; height comes second. With a 1600 by 1200 picture and 900 of room the
        // aspect is 0.75, w is 900 and h is 675. That is over the limit, so h becomes 420 and w
        // becomes 420 / 0.75 = 560.
        const qreal aspect = qreal(m_image.height()) / std::max(1, m_image.width());
        int w = std::min(room, m_image.width());
        int h = int(w * aspect);
        if (h > kPanelMaxHeight) {
            h = kPanelMaxHeight;
            w = int(h / aspect);
        }
        return {std::max(w, 1), std::max(h, 1)};
    }
    QSize sizeHint() const override { return fitted(900); }
    QSize minimumSizeHint() const override { return {120, std::min(kPanelMaxHeight, sizeHint().height())}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return fitted(width).height(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize size = fitted(width());
        QRectF r(0, (height() - size.height()) / 2.0, size.width(), size.height());
        // The lift's transform is applied to the rectangle drawn in by 6 on each side, and the
        // mapped result is grown by 6 again. From here on r is the lifted place, and shadow, clip,
        // picture and outline all use it.
        r = HoverLift::transform(r, m_lift->progress())
                .mapRect(r.adjusted(6, 6, -6, -6))
                .adjusted(-6, -6, 6, 6);
        // Drawn before the clip is set, since a shadow reaches past the rounded picture and the
        // clip would cut it off.
        HoverLift::paintShadow(p, r, 12, m_lift->progress(), devicePixelRatioF());
        const qreal dpr = devicePixelRatioF();
        const QSize px = (r.size() * dpr).toSize();
        // Sizes are compared in device pixels, so the copy is remade when the layout, the lift or
        // the screen's scale changes them. It is scaled from m_image and not from the previous
        // copy, so repeated resizing doesn't add blur. At 560 by 420 and a ratio of 2 the copy is
        // 1120 by 840.
        if (m_scaled.size() != px) {
            m_scaled =
                QPixmap::fromImage(m_image.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(dpr);
        }
        QPainterPath clip;
        clip.addRoundedRect(r, 12, 12);
        p.save();
        p.setClipPath(clip);
        p.drawPixmap(r.topLeft(), m_scaled);
        p.restore();
        p.setPen(
            QPen(showsFocusRing(this) ? Palette::accent() : Palette::line(), showsFocusRing(this) ? 2 : 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // popup() returns at once, so the menu has to outlive this call and deletes itself on
        // closing. Its action goes through click(), which emits clicked and so takes the same way
        // as a press on the picture.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(u"Read from this page"_s, this, [this] { click(); });
        menu->popup(event->globalPos());
    }

private:
    HoverLift* m_lift;
    QImage m_image;
    QPixmap m_scaled;
};

// A shelf in a frame that holds the space above it, shown only while the
// shelf has comics (a shelf's own size leaves its margins out).
Shelf* framed(Shelf* shelf, QLayout* into) {
    // The layout takes the shelf into the frame as its child, and the page's layout then takes the
    // frame. setShelfItems and syncShelfList rely on this: they find the frame as the shelf's
    // parentWidget().
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, kShelfGap, 0, 0);
    layout->addWidget(shelf);
    // Hidden explicitly, since a new shelf is empty; showing the page later doesn't reveal a child
    // that was hidden this way.
    frame->setVisible(false);
    into->addWidget(frame);
    return shelf;
}

void setShelfItems(Shelf* shelf, const QList<Comic>& items) {
    if (shelf->items() != items || shelf->items().size() != items.size())
        shelf->setItems(items);
    // The shelf must come from framed(); with another parent this would show or hide that parent
    // instead.
    shelf->parentWidget()->setVisible(!items.isEmpty());
}

// A new shelf in its own frame, added to the page's column.
Shelf* framedShelf(Shelf::Options options, ImageCache* cache, QLayout* into) {
    return framed(new Shelf(std::move(options), nullptr, cache), into);
}

// Space above a section, kept with the section: hidden together.
QWidget* withTop(QWidget* widget, int top) {
    // A widget's contents margins and its layout's margins add up, so callers can give the layout
    // margins of 0 without losing this gap.
    widget->setContentsMargins(0, top, 0, 0);
    return widget;
}

} // namespace

// --- the panel of the day ---------------------------------------------------

HomePanelOfTheDay::HomePanelOfTheDay(HomeShell* shell, QWidget* parent) : QWidget(parent), m_shell(shell) {
    setObjectName(u"homePanel"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_heading = new ShelfHeading(u"Panel of the day"_s);
    column->addWidget(m_heading);
    auto* row = new QHBoxLayout;
    row->setSpacing(22);
    row->setAlignment(Qt::AlignTop);
    auto* picture = new PanelPicture(this);
    m_picture = picture;
    connect(m_picture, &QAbstractButton::clicked, this, &HomePanelOfTheDay::openReader);
    row->addWidget(m_picture, 0, Qt::AlignTop);

    // setWide can hide this whole column without losing a function: the picture opens the reader
    // too, and the heading's note repeats title, issue and page.
    m_details = new QWidget;
    m_details->setMaximumWidth(320);
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 8, 0, 0);
    details->setSpacing(8);
    QFont eyebrow = Palette::eyebrowFont();
    eyebrow.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    auto* pick = new TextLabel(u"TODAY’S PICK"_s, eyebrow, Palette::Role::accent);
    details->addWidget(pick);
    m_title = new TextLabel(QString(), Palette::titleFont(), Palette::Role::ink);
    m_title->setMaxLines(3);
    details->addWidget(m_title);
    m_line = new TextLabel(QString(), Palette::font(13), Palette::Role::ink2);
    details->addWidget(m_line);
    details->addSpacing(6);
    m_read = new PillButton(u"Read from here"_s, PillButtonStyle{true, false});
    m_read->setAccessibleName(u"Read from here"_s);
    connect(m_read, &QAbstractButton::clicked, this, &HomePanelOfTheDay::openReader);
    details->addWidget(m_read, 0, Qt::AlignLeft);
    details->addStretch(1);
    row->addWidget(m_details, 0, Qt::AlignTop);
    row->addStretch(1);
    column->addLayout(row);
}

QAbstractButton* HomePanelOfTheDay::readButton() const {
    return m_read;
}

QString HomePanelOfTheDay::caption(const QJsonObject& panel) {
    return jsonString(panel, "title") + u" · Issue "_s + jsonString(panel, "issue") + u" · page "_s +
           QString::number(jsonInt(panel, "page_no", 0));
}

QString HomePanelOfTheDay::detailsLine(const QJsonObject& panel) {
    return u"Issue "_s + jsonString(panel, "issue") + u" · page "_s +
           QString::number(jsonInt(panel, "page_no", 0));
}

void HomePanelOfTheDay::setPanel(const QJsonObject& panel, const QImage& image) {
    // sync() calls this again and again, so an unchanged panel returns early and the picture keeps
    // its scaled copy. Copies of a QImage share the cacheKey while their pixels are untouched, so
    // no pixels need comparing.
    if (panel == m_panel && image.cacheKey() == m_imageKey)
        return;
    m_panel = panel;
    m_imageKey = image.cacheKey();
    m_heading->setNote(caption(panel) + u" · click to read from here"_s);
    m_title->setText(jsonString(panel, "title"));
    m_line->setText(detailsLine(panel));
    static_cast<PanelPicture*>(m_picture)->setImage(image);
}

void HomePanelOfTheDay::setWide(bool wide) {
    m_details->setVisible(wide);
}

void HomePanelOfTheDay::openReader() {
    // Without a valid issue there is nothing to open, so ids below 1 end here. The page is raised
    // to at least 1: a page_no of 0 or -3 opens page 1.
    const qint64 chapter = jsonInt(m_panel, "chapter_id", 0);
    if (chapter < 1 || !m_shell)
        return;
    m_shell->openReader(chapter, std::max<qint64>(jsonInt(m_panel, "page_no", 1), 1));
}

// --- the screen ---------------------------------------------------------------

HomeScreen::HomeScreen(Api& api, HomeShell* shell, QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_api(&api), m_shell(shell), m_cache(cache),
      m_model(new HomeModel(api, shell, this, cache)) {
    // The order of the builders is the order on the page, and buildPage comes first because the
    // others add to m_page. The signals are connected after all builders, since sync() touches the
    // widgets of every section without checking for them.
    setObjectName(u"homeScreen"_s);
    buildPage();
    m_page->addWidget(buildHeader());
    m_page->addWidget(buildNotice());
    m_state = new StateView(StateView::Content{});
    m_state->setMinimumHeight(320);
    m_page->addWidget(m_state);
    m_page->addWidget(buildHero());
    m_page->addWidget(buildQuickLinks());
    buildLibraryShelves();
    buildCommunity();
    buildCatalogShelves();
    m_page->addWidget(buildLatest());
    m_page->addStretch(1);

    connect(m_model, &HomeModel::changed, this, &HomeScreen::sync);
    connect(&api, &Api::userChanged, this, &HomeScreen::onUserChanged);
    connect(&api, &Api::flagsChanged, this, &HomeScreen::sync);
    connect(&Appearance::instance(), &Appearance::changed, this, &HomeScreen::sync);
    // Remembered before anything loads, so that onUserChanged can tell another account from a
    // repeat of the same one. 0 stands for nobody signed in.
    m_user = api.user() ? jsonInt(*api.user(), "id", 0) : 0;
    if (shell)
        followShell();
    sync();
}

// One vertical scroll over the page's column.
void HomeScreen::buildPage() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page scrolls; its controls take the focus, not the page itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The column takes the viewport's width, so sections shrink and wrap with the window. With the
    // horizontal bar off, anything wider would have no bar to reach it by.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_scroll->setWidget(content);
    m_page = new QVBoxLayout(content);
    m_page->setContentsMargins(28, 8, 28, 36);
    m_page->setSpacing(0);
}

QWidget* HomeScreen::buildHeader() {
    m_title = new PageTitle(QString());
    m_surprise = new PillButton(u"Surprise me"_s);
    m_surprise->setToolTip(u"Open a random comic (Ctrl+Shift+S)"_s);
    m_surprise->setAccessibleName(u"Surprise me"_s);
    connect(m_surprise, &QAbstractButton::clicked, this, [this] { m_model->surprise(); });
    m_refresh = new GhostButton(u"arrow.clockwise"_s, GhostButtonStyle{32, Palette::Role::ink});
    m_refresh->setToolTip(u"Refresh (Ctrl+R)"_s);
    m_refresh->setAccessibleName(u"Refresh"_s);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_model->load(); });
    m_title->trailingLayout()->setSpacing(8);
    m_title->addTrailing(m_surprise);
    m_title->addTrailing(m_refresh);
    return m_title;
}

QWidget* HomeScreen::buildNotice() {
    m_banner = withTop(new Banner, 12);
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(14, 11, 14, 11);
    bannerRow->setSpacing(10);
    m_bannerIcon = new QLabel;
    m_bannerIcon->setFixedSize(16, 16);
    bannerRow->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    m_bannerText = new QLabel;
    // The announcement arrives as data in the Api's flags; as plain text, any markup in it is
    // shown literally instead of being rendered.
    m_bannerText->setTextFormat(Qt::PlainText);
    m_bannerText->setWordWrap(true);
    m_bannerText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bannerText->setFont(Palette::font(13));
    bannerRow->addWidget(m_bannerText, 1);
    return m_banner;
}

QWidget* HomeScreen::buildHero() {
    auto* heroHost = withTop(new QWidget, 14);
    auto* heroLayout = new QVBoxLayout(heroHost);
    heroLayout->setContentsMargins(0, 0, 0, 0);
    m_hero = new HomeHero(m_shell, heroHost, m_cache);
    heroLayout->addWidget(m_hero);
    return heroHost;
}

QWidget* HomeScreen::buildQuickLinks() {
    m_chips = new ChipScroller;
    m_chips->setFocusPolicy(Qt::NoFocus); // the chips are the stops
    auto* chipsHost = withTop(new QWidget, 18);
    auto* chipsLayout = new QVBoxLayout(chipsHost);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    chipsLayout->addWidget(m_chips);
    return chipsHost;
}

void HomeScreen::buildLibraryShelves() {
    // The 150 is only a starting width, which syncWidth replaces with the one for the page. The
    // empty note is filled in by sync(), which knows whether someone is signed in. continueLine
    // supplies the text for a comic, and a tap resumes reading through openContinue.
    m_continue = framedShelf({u"Continue reading"_s, QString(),
                              [this] {
                                  if (m_shell)
                                      m_shell->openLibrary(u"history"_s);
                              },
                              &HomeScreen::continueLine, [this](const Comic& c) { openContinue(c); }, 150},
                             m_cache, m_page);
    m_updates = framedShelf({u"New in your library"_s,
                             QString(),
                             [this] {
                                 if (m_shell)
                                     m_shell->openLibrary(u"updates"_s);
                             },
                             {},
                             [this](const Comic& c) { openNewIssue(c); },
                             150},
                            m_cache, m_page);
}

// The way to the quotes, the panel of the day, the mood and collection shelves.
void HomeScreen::buildCommunity() {
    m_quotes = new PillButton(u"Search inside comics — find a line of dialogue"_s);
    m_quotes->setAccessibleName(m_quotes->text());
    connect(m_quotes, &QAbstractButton::clicked, this, [this] {
        if (m_shell)
            m_shell->openQuotes();
    });
    auto* quotesHost = withTop(new QWidget, 22);
    auto* quotesLayout = new QHBoxLayout(quotesHost);
    quotesLayout->setContentsMargins(0, 0, 0, 0);
    quotesLayout->addWidget(m_quotes);
    quotesLayout->addStretch(1);
    m_page->addWidget(quotesHost);
    m_panel = new HomePanelOfTheDay(m_shell);
    m_panel->setContentsMargins(0, 22, 0, 0);
    m_page->addWidget(m_panel);
    // This host and the one for collections start empty and have no margins: syncShelfList fills
    // them, and a shelf brings its gap in its own frame, so a host without shelves takes no
    // height.
    m_moodHost = new QWidget;
    auto* moodLayout = new QVBoxLayout(m_moodHost);
    moodLayout->setContentsMargins(0, 0, 0, 0);
    moodLayout->setSpacing(0);
    m_page->addWidget(m_moodHost);

    m_collectionHost = new QWidget;
    auto* collectionLayout = new QVBoxLayout(m_collectionHost);
    collectionLayout->setContentsMargins(0, 0, 0, 0);
    collectionLayout->setSpacing(0);
    m_page->addWidget(m_collectionHost);
}

void HomeScreen::buildCatalogShelves() {
    const auto open = [this](const Comic& comic) {
        if (m_shell)
            m_shell->openComic(comic);
    };

    m_popular = framedShelf({u"Popular this week"_s,
                             QString(),
                             [this] {
                                 if (m_shell)
                                     m_shell->openDiscover(u"popular"_s, 0, QString(), QString());
                             },
                             {},
                             open,
                             150},
                            m_cache, m_page);
    // Has no fixed title and no way to see all: title, note and items come together from the
    // model's because() in sync(), and the shelf stays hidden without them.
    m_because = framedShelf({QString(), QString(), {}, {}, open, 150}, m_cache, m_page);
    m_rated = framedShelf({u"Top rated"_s,
                           u"Catalog rating 4.0 or higher"_s,
                           [this] {
                               if (m_shell)
                                   m_shell->openDiscover(u"rating"_s, 4, QString(), QString());
                           },
                           {},
                           open,
                           150},
                          m_cache, m_page);
}

QWidget* HomeScreen::buildLatest() {
    m_latest = withTop(new QWidget, 26);
    auto* latestColumn = new QVBoxLayout(m_latest);
    latestColumn->setContentsMargins(0, 0, 0, 0);
    latestColumn->setSpacing(10);
    latestColumn->addWidget(
        new ShelfHeading(u"Latest updates"_s, u"Recently updated in the catalog"_s, [this] {
            if (m_shell)
                m_shell->openDiscover(u"updated"_s, 0, QString(), QString());
        }));
    m_latestGrid = new QGridLayout;
    m_latestGrid->setHorizontalSpacing(12);
    m_latestGrid->setVerticalSpacing(2);
    latestColumn->addLayout(m_latestGrid);
    return m_latest;
}

// What the app asks of the page: a refresh, the tab shown, back to the top.
void HomeScreen::followShell() {
    connect(m_shell, &HomeShell::refreshRequested, this, [this] { m_model->refreshIfStale(); });
    connect(m_shell, &HomeShell::tabChanged, this, [this] {
        if (m_shell && m_shell->homeSelected())
            m_model->homeSelected();
    });
    connect(m_shell, &HomeShell::scrollTopRequested, this, [this] {
        // Ignored while another tab is selected, so the page keeps its scroll position for the
        // return.
        if (!m_shell || !m_shell->homeSelected())
            return;
        // Without a start value the animation begins wherever the scroll bar stands.
        // DeleteWhenStopped frees it once it has ended.
        auto* animation = new QPropertyAnimation(m_scroll->verticalScrollBar(), "value", this);
        animation->setDuration(250);
        animation->setEndValue(0);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

HomeScreen::~HomeScreen() = default;

QString HomeScreen::greeting(int hour, const std::optional<QJsonObject>& user) {
    // The first match counts, and a limit is the first hour of the next part: 4 is still night, 5
    // is morning, 12 is afternoon and 18 to 23 are evening.
    QString part = hour < 5    ? u"Good night"_s
                   : hour < 12 ? u"Good morning"_s
                   : hour < 18 ? u"Good afternoon"_s
                               : u"Good evening"_s;
    if (!user)
        return part;
    // A name made of spaces or tabs counts as none, so the greeting doesn't end in a bare comma.
    const QString name = trimSpacesAndTabs(jsonString(*user, "name"));
    return name.isEmpty() ? part : part + u", "_s + name;
}

QString HomeScreen::unreadNote(qint64 unread) {
    if (unread < 1)
        return u"From your bookmarks and reading lists"_s;
    return QString::number(unread) + u" unread new issue"_s + (unread == 1 ? QString() : u"s"_s);
}

QString HomeScreen::continueLine(const Comic& comic) {
    const QString progress = comic.progressText();
    return progress.isEmpty() ? comic.note : progress;
}

void HomeScreen::openContinue(const Comic& comic) {
    if (!m_shell)
        return;
    // Without an issue there is no place to resume, so openComic takes over. With one, the saved
    // page is used, raised to 1 if it is below that.
    if (comic.chapterId < 1)
        m_shell->openComic(comic);
    else
        m_shell->openReader(comic.chapterId, std::max<qint64>(comic.pageNo, 1));
}

void HomeScreen::openNewIssue(const Comic& comic) {
    if (!m_shell)
        return;
    // A new issue starts at page 1 whatever pageNo says; openContinue is the one that uses the
    // saved page.
    if (comic.chapterId >= 1)
        m_shell->openReader(comic.chapterId, 1);
    else
        m_shell->openComic(comic);
}

QString HomeScreen::bannerText() const {
    // isVisibleTo asks whether the banner would show if this page were shown, so the answer holds
    // even while the page is off screen; isVisible() would be false then. panelCard, moodShelves
    // and quotesButton use it in the same way.
    return m_banner->isVisibleTo(this) ? m_bannerText->text() : QString();
}

QWidget* HomeScreen::panelCard() const {
    return m_panel->isVisibleTo(this) ? m_panel : nullptr;
}

QList<Shelf*> HomeScreen::moodShelves() const {
    return m_moodHost->isVisibleTo(this) ? m_moods : QList<Shelf*>();
}

QList<Shelf*> HomeScreen::collectionShelves() const {
    return m_collections;
}

QAbstractButton* HomeScreen::quotesButton() const {
    return m_quotes->parentWidget()->isVisibleTo(this) ? m_quotes : nullptr;
}

void HomeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Tab switches show the page again; it loads on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    m_model->load();
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncWidth();
}

void HomeScreen::onUserChanged() {
    const qint64 user = m_api->user() ? jsonInt(*m_api->user(), "id", 0) : 0;
    // The signal may come without a change of account; only another id clears and loads again.
    // Signing out counts as a change to 0.
    if (user == m_user)
        return;
    m_user = user;
    // Comes before the load, so the clearing can't touch what the load brings in for the new
    // account.
    m_model->clearPersonal();
    m_model->load();
}

void HomeScreen::syncWidth() {
    // The result depends on the width and the current shelves alone, so this can be called as
    // often as needed. At 1200 the page is wide, with cards of 150 and 2 columns of latest
    // updates; at 2000 the cards are 172 and there are 3 columns.
    const int w = width();
    const bool wide = isWide(w);
    m_hero->setTall(wide);
    m_panel->setWide(wide);
    const qreal card = cardWidth(w);
    for (Shelf* s : {m_continue, m_updates, m_popular, m_because, m_rated})
        s->strip()->setCardWidth(card);
    for (Shelf* s : std::as_const(m_moods))
        s->strip()->setCardWidth(card);
    for (Shelf* s : std::as_const(m_collections))
        s->strip()->setCardWidth(card);
    // Only a change in the column count rebuilds the rows, so dragging the window's edge doesn't
    // recreate them at each step.
    if (latestColumns(w) != m_latestColumns)
        syncLatest();
}

void HomeScreen::sync() {
    // Writes the whole page anew instead of tracking what changed. The costlier parts, such as the
    // chips, the shelf items and the latest rows, compare with what they already hold and are left
    // alone when equal.
    const HomeModel& m = *m_model;
    const std::optional<QJsonObject>& user = m_api->user();
    const QJsonObject& flags = m_api->flags();

    m_title->setTitle(greeting(QTime::currentTime().hour(), user));
    m_title->setNote(user ? u"Your shelves, new issues and picks from the catalog"_s
                          : u"Featured comics, new issues and picks from the catalog"_s);
    m_surprise->setEnabled(!m.surprising());
    m_refresh->setEnabled(!m.loading());

    // Being offline outranks the announcement, which comes back with the first sync after that
    // ends. With neither, the banner is hidden.
    const QString message = m.offline()
                                ? u"You’re offline. Showing saved shelves — press Ctrl+R to refresh."_s
                                : jsonString(flags, "announcement");
    m_banner->setVisible(!message.isEmpty());
    m_bannerText->setText(message);
    // Taken anew each time, because Appearance::changed also leads here and the colours may be
    // different by then.
    const QColor bannerInk = Palette::onNotice();
    QPalette pal = m_bannerText->palette();
    pal.setColor(QPalette::WindowText, bannerInk);
    m_bannerText->setPalette(pal);
    m_bannerIcon->setPixmap(
        Icons::pixmap(m.offline() ? u"wifi.slash"_s : u"megaphone"_s, 16, bannerInk, devicePixelRatioF()));

    if (!m.isEmpty()) {
        m_state->hide();
    } else {
        StateView::Content content;
        // Loading is tested first, so a retry shows progress instead of the last error; until
        // loadedOnce() holds, the page counts as loading too. An empty result without an error is
        // left for the last branch.
        if (m.loading() || !m.loadedOnce()) {
            content = {QString(),
                       u"Getting your shelves ready"_s,
                       u"Loading featured comics and the latest updates…"_s,
                       std::nullopt,
                       {},
                       true};
        } else if (m.error()) {
            content = {u"exclamationmark.triangle"_s,
                       u"Couldn’t load your shelves"_s,
                       *m.error(),
                       u"Try again"_s,
                       [this] { m_model->load(); },
                       false};
        } else {
            content = {u"books.vertical"_s,
                       u"The catalog is being prepared"_s,
                       u"Comics appear here after the first import finishes."_s,
                       u"Try again"_s,
                       [this] { m_model->load(); },
                       false};
        }
        // Replaced only when title, text or loading state differs, since this runs with each sync.
        // The action needn't be compared: both states that offer a retry call the same load().
        if (content.title != m_state->content().title || content.text != m_state->content().text ||
            content.loading != m_state->content().loading)
            m_state->setContent(std::move(content));
        m_state->show();
    }

    m_hero->parentWidget()->setVisible(!m.featured().isEmpty());
    m_hero->setItems(m.featured());
    m_chips->parentWidget()->setVisible(!m.isEmpty());
    syncChips();

    const auto setItems = setShelfItems;
    m_continue->heading()->setNote(user ? u"Your account and this computer"_s : u"Saved on this computer"_s);
    setItems(m_continue, m.continueItems());
    m_updates->heading()->setNote(unreadNote(m.unread()));
    setItems(m_updates, m.updates());

    const bool community = jsonBool(flags, "community", false);
    m_quotes->parentWidget()->setVisible(community && jsonBool(flags, "text_search", false));
    // All three must hold: setPanel gets the dereferenced panel, and without an image there would
    // be a heading and text but no picture.
    const bool panel = community && m.panel() && !m.panelImage().isNull();
    m_panel->setVisible(panel);
    if (panel)
        m_panel->setPanel(*m.panel(), m.panelImage());
    // Only the host follows the flag. The mood shelves are kept current behind it, so they are
    // right as soon as the flag comes on. Collections don't depend on it.
    m_moodHost->setVisible(community);
    syncShelfList(m_moodHost, m_moods, m.moods(), false);
    syncShelfList(m_collectionHost, m_collections, m.collections(), true);

    m_popular->heading()->setNote(m.popularOrigin() == u"Catalog popularity"_s
                                      ? u"Catalog popularity (recent activity not yet available)"_s
                                      : u"Based on recent reader activity"_s);
    setItems(m_popular, m.popular());
    if (m.because()) {
        m_because->setTitle(m.because()->title);
        m_because->heading()->setNote(m.because()->note);
        setItems(m_because, m.because()->items);
    } else {
        setItems(m_because, {});
    }
    setItems(m_rated, m.rated());
    // syncLatest goes first: afterwards the column count matches the width, so syncWidth doesn't
    // build the rows a second time. syncWidth also reaches the mood and collection shelves that
    // were made just above.
    syncLatest();
    syncWidth();
}

void HomeScreen::syncChips() {
    const QStringList genres = m_model->topGenres();
    const bool surprising = m_model->surprising();
    // The remembered values start out as an empty list and false, which could equal the model's
    // before any chip exists. The count test makes the first call build the row anyway.
    if (m_chips->row()->count() > 1 && genres == m_chipGenres && surprising == m_chipSurprising)
        return;
    m_chipGenres = genres;
    m_chipSurprising = surprising;
    m_chips->clear();
    // Makes a handler for one sort and minimum. Both are captured by value, because the parameters
    // end with this call and the click comes later.
    const auto discover = [this](const QString& sort, double minimum) {
        return [this, sort, minimum] {
            if (m_shell)
                m_shell->openDiscover(sort, minimum, QString(), QString());
        };
    };
    m_chips->addChip(new Chip(u"Latest"_s, u"clock"_s, false, discover(u"updated"_s, 0)));
    m_chips->addChip(new Chip(u"Top rated"_s, u"star"_s, false, discover(u"rating"_s, 4)));
    m_chips->addChip(new Chip(u"Recently added"_s, u"sparkles"_s, false, discover(u"newest"_s, 0)));
    m_chips->addChip(new Chip(u"All categories"_s, u"square.grid.2x2"_s, true, [this] {
        if (m_shell)
            m_shell->showCategories();
    }));
    m_chips->addChip(new Chip(surprising ? u"Finding one…"_s : u"Surprise me"_s, u"dice"_s, false,
                              [this] { m_model->surprise(); }));
    m_chips->addChip(new Chip(u"Completed"_s, u"checkmark.seal"_s, false, [this] {
        if (m_shell)
            m_shell->openDiscover(u"updated"_s, 0, QString(), u"Completed"_s);
    }));
    for (const QString& genre : genres) {
        // genre is copied into the handlers; the loop's reference points into a local list that is
        // gone by the time of a click.
        auto* chip = new Chip(genre, u"tag"_s, false, [this, genre] {
            if (m_shell)
                m_shell->openCategory(genre);
        });
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chip, &QWidget::customContextMenuRequested, chip, [this, chip, genre](const QPoint& pos) {
            auto* menu = new QMenu(chip);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(menuText(u"Open "_s + genre), this, [this, genre] {
                if (m_shell)
                    m_shell->openCategory(genre);
            });
            menu->addAction(menuText(u"Browse "_s + genre + u" in Discover"_s), this, [this, genre] {
                if (m_shell)
                    m_shell->openDiscover(u"updated"_s, 0, genre, QString());
            });
            menu->popup(chip->mapToGlobal(pos));
        });
        m_chips->addChip(chip);
    }
    // Its height follows the chips at once, before the content lays out.
    int height = 0;
    // Items without a widget, such as a spacer, are passed over. If the tallest chip asks for 30,
    // the row becomes 34 high.
    for (int i = 0; i < m_chips->row()->count(); ++i) {
        if (QWidget* w = m_chips->row()->itemAt(i)->widget())
            height = std::max(height, w->sizeHint().height());
    }
    m_chips->setFixedHeight(height + 4);
}

void HomeScreen::syncShelfList(QWidget* host, QList<Shelf*>& shelves, const QList<HomeShelfData>& data,
                               bool collections) {
    // Compares ids in order. The same ids in the same order keep their widgets and only get new
    // titles, notes and items; a shelf added, dropped or moved rebuilds the whole list. With [a,
    // b] shown, [b, a] leads to a rebuild just as [a] does.
    QStringList have;
    for (Shelf* s : std::as_const(shelves))
        have.append(s->property("shelfId").toString());
    QStringList want;
    for (const HomeShelfData& d : data)
        want.append(d.id);
    if (have != want) {
        // Deleting the frame deletes the shelf inside it and its gap. The pointers in shelves
        // dangle until clear(), which has to follow before anything reads them.
        for (Shelf* shelf : std::as_const(shelves))
            delete shelf->parentWidget();
        shelves.clear();
        for (const HomeShelfData& d : data) {
            Shelf::Options options{d.title, d.note, {}, {}, {}, cardWidth(width())};
            if (collections) {
                const qint64 id = d.collection;
                const QString title = d.title;
                options.seeAll = [this, id, title] {
                    if (m_shell)
                        m_shell->openCollection(id, title);
                };
            }
            options.tap = [this](const Comic& comic) {
                if (m_shell)
                    m_shell->openComic(comic);
            };
            Shelf* shelf = framedShelf(std::move(options), m_cache, host->layout());
            shelf->setProperty("shelfId", d.id);
            shelves.append(shelf);
        }
    }
    // By now shelves and data have the same length and order, rebuilt or not, so one index serves
    // both.
    for (qsizetype i = 0; i < data.size(); ++i) {
        Shelf* shelf = shelves[i];
        shelf->setTitle(data[i].title);
        shelf->heading()->setNote(data[i].note);
        setShelfItems(shelf, data[i].items);
    }
}

void HomeScreen::syncLatest() {
    const QList<Comic>& latest = m_model->latest();
    m_latest->setVisible(!latest.isEmpty());
    const int columns = latestColumns(width());
    const QList<Comic> shown = latest.mid(0, latestCount(columns));
    // m_latestColumns starts at 0, which latestColumns never returns, so the first call gets past
    // this test.
    if (columns == m_latestColumns && shown == m_latestShown && shown.size() == m_latestShown.size())
        return;
    m_latestColumns = columns;
    m_latestShown = shown;
    // A deleted widget leaves its layout by itself, so the grid is empty for the new rows.
    qDeleteAll(m_latestRows);
    m_latestRows.clear();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        auto* row = new RowButton(shown[i], std::nullopt, {}, m_latest, m_cache);
        // Fills row by row: with 3 columns, index 5 lands in row 1, column 2, both counted from 0.
        m_latestGrid->addWidget(row, int(i) / columns, int(i) % columns, Qt::AlignTop);
        m_latestRows.append(row);
    }
    // All 3 possible columns are set, as the grid keeps old stretch values: going from 3 columns
    // to 2, the third would otherwise still take its share of the width and stay blank.
    for (int c = 0; c < 3; ++c)
        m_latestGrid->setColumnStretch(c, c < columns ? 1 : 0);
}

} // namespace ludora
