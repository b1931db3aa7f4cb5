/*
 * Builds the reader's top strip once and from then on only refreshes it. Clicks are passed to the
 * model as operations, and the model's change signals lead back to sync(), which rewrites texts,
 * visibility and on states from what the model says. The buttons therefore hold no state that
 * counts: the model does. The model is held weakly, and each handler checks it before use.
 */
#include "reader/views/chrome/ReaderTopBar.h"
#include "service/TextFunctions.h"

#include "components/AccessibleToolTips.h"
#include "components/SegmentedPicker.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderChromeColors.h"
#include "reader/views/chrome/ReaderHoverRegions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The application's logo, 22 points, with rounded corners.
class ReaderLogo final : public QWidget {
public:
    explicit ReaderLogo(QWidget* parent) : QWidget(parent), m_logo(u":/ludora/Logo.svg"_s) {
        setFixedSize(22, 22);
        // Mouse events over the logo go to the bar beneath it, as if the logo were not there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_logo.isValid())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 5, 5);
        p.setClipPath(clip);
        // The picture is fitted whole into the square and centred. A drawing of 100 by 50 becomes
        // 22 by 11 and starts 5.5 down from the top.
        QSizeF size = m_logo.defaultSize();
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        m_logo.render(&p, target);
    }

private:
    QSvgRenderer m_logo;
};

// What the Comments button's count means, for a screen reader.
QString commentsText(qint64 count) {
    return count == 1 ? u"1 comment"_s : QString::number(count) + u" comments"_s;
}

// Makes the button all tools share; the parent owns it, and the caller adds its help text, toggle
// behaviour and place in the row.
ReaderChromeButton* icon(const QString& symbol, QWidget* parent) {
    auto* b = new ReaderChromeButton(parent);
    b->setStyle({34, false});
    b->setSymbol(symbol);
    return b;
}

} // namespace

// The controls are all created before the first sync(), which uses them without null checks. The
// order in which they are added to the row is their order on screen.
ReaderTopBar::ReaderTopBar(ReaderModel& model, bool floating, QWidget* parent)
    : QWidget(parent), m_model(&model), m_floating(floating) {
    setAttribute(Qt::WA_StyledBackground, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setAccessibleName(u"Reader toolbar"_s);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 14, 0);
    row->setSpacing(10);

    m_back = icon(u"chevron.left"_s, this);
    m_back->setHelp(u"Back (Esc)"_s);
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->closeReader(); // also while the issue is still opening
    });
    row->addWidget(m_back);

    m_logo = new ReaderLogo(this);
    row->addWidget(m_logo);

    // The titles are the only stretching item, so they take the spare width and push the mode
    // switch and the tools to the far end.
    row->addWidget(buildTitles(), 1);
    row->addSpacing(2); // at least 12 points before the tools

    row->addWidget(buildModePicker());
    buildTools(row);

    ReaderHoverRegions::of(model).watch(this);
    // The signals need one common signature, since the list deduces a single pointer type. A
    // signal may arrive when nothing shown here has changed, so sync() has to be cheap and
    // repeatable.
    for (auto notice :
         {&ReaderModel::pagesChanged, &ReaderModel::positionChanged, &ReaderModel::chromeChanged,
          &ReaderModel::settingsChanged, &ReaderModel::featuresChanged})
        connect(&model, notice, this, &ReaderTopBar::sync);
    sync();
}

// The comic's title over the issue's, cut to the room they get.
QWidget* ReaderTopBar::buildTitles() {
    m_titles = new QWidget(this);
    auto* lines = new QVBoxLayout(m_titles);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    m_title = new ReaderCachedText(Qt::AlignLeft | Qt::AlignTop, m_titles);
    m_title->setTextFont(ReaderChromeColors::font(14, QFont::DemiBold));
    m_title->setColor(ReaderChromeColors::foreground());
    m_subtitle = new ReaderCachedText(Qt::AlignLeft | Qt::AlignTop, m_titles);
    m_subtitle->setTextFont(ReaderChromeColors::font(12));
    m_subtitle->setColor(ReaderChromeColors::muted());
    lines->addWidget(m_title);
    lines->addWidget(m_subtitle);
    m_titles->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_titles->setMinimumWidth(0);
    // Ignoring the width hint lets a long title shrink with the bar; otherwise its full text width
    // would count towards the width the row asks for.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return m_titles;
}

// The order of the segments matters: index 0 is scrolling and 1 is paging, both in the handler
// below and in sync().
QWidget* ReaderTopBar::buildModePicker() {
    m_mode = new SegmentedPicker({u"Scroll"_s, u"Pages"_s}, this);
    m_mode->setFixedAppearance(true);
    m_mode->setFixedWidth(128);
    m_mode->setToolTip(u"Scroll or page by page (M)"_s);
    m_mode->setAccessibleName(u"Reading mode"_s);
    for (int i = 0; i < m_mode->count(); ++i) {
        m_mode->segment(i)->setFocusPolicy(Qt::TabFocus); // a click leaves the keys with the pages
        m_mode->segment(i)->setProperty("ludoraReaderControl", true);
    }
    connect(m_mode, &SegmentedPicker::picked, this, [this](int index) {
        if (m_model)
            m_model->setPaged(index == 1);
        sync(); // shows what the model became
    });
    return m_mode;
}

// The tools at the end: find, thumbnails, comments, settings, full screen.
void ReaderTopBar::buildTools(QBoxLayout* row) {
    m_separator = new ReaderSeparator(this);
    row->addWidget(m_separator);

    m_find = icon(u"magnifyingglass"_s, this);
    m_find->setHelp(u"Find in this issue (Ctrl+F)"_s);
    // Only opens the search; a second click asks for the same open state and does not close it.
    connect(m_find, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->setFindOpen(true);
    });
    row->addWidget(m_find);

    m_rail = icon(u"sidebar.left"_s, this);
    m_rail->setHelp(u"Thumbnails (T)"_s);
    m_rail->setToggle(true);
    connect(m_rail, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleRail();
    });
    row->addWidget(m_rail);

    m_comments = icon(u"bubble.left.and.bubble.right"_s, this);
    m_comments->setHelp(u"Comments (C)"_s);
    m_comments->setToggle(true);
    // Unlike the rail's toggle, this call takes the wanted state, so the current one is negated:
    // with the comments showing it passes false.
    connect(m_comments, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleComments(!m_model->showComments());
    });
    row->addWidget(m_comments);

    m_settings = icon(u"slider.horizontal.3"_s, this);
    m_settings->setHelp(u"Reading settings (S)"_s);
    m_settings->setToggle(true);
    connect(m_settings, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleSettings();
    });
    row->addWidget(m_settings);

    // No help text is given here because sync() sets it together with the symbol, and both depend
    // on whether the window is full.
    m_fullScreen = icon(u"arrow.up.left.and.arrow.down.right"_s, this);
    connect(m_fullScreen, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->toggleFullScreen();
    });
    row->addWidget(m_fullScreen);
}

ReaderTopBar::~ReaderTopBar() = default;

// Can be called at any time and any number of times; it does nothing once the model is gone.
// Before an issue is loaded there is no chapter, so the title falls back to the application's name
// and the tools stay hidden.
void ReaderTopBar::sync() {
    if (!m_model)
        return;
    const ReaderModel& m = *m_model;
    const std::optional<ChapterPages>& chapter = m.chapter();
    m_title->setText(chapter ? chapter->comicTitle : u"Ludora"_s);
    m_subtitle->setText(m.title());
    QString help;
    // Gives "Foo · Issue 12" for a label of 12, or "Foo · Prologue" when the label is empty and
    // the title is used. Each name is isolated so that right-to-left text in it does not reorder
    // the separator or the word around it.
    if (chapter) {
        help = bidiIsolated(chapter->comicTitle) + u" · "_s +
               (chapter->label.isEmpty() ? bidiIsolated(chapter->title)
                                         : u"Issue "_s + bidiIsolated(chapter->label));
    }
    // Position changes also lead here, so the tooltip is set again only when its text differs.
    if (help != m_titleHelp) {
        m_titleHelp = help;
        setPlainToolTip(m_titles, help);
    }

    const bool loaded = chapter.has_value();
    m_mode->setVisible(loaded);
    m_mode->setCurrent(m.paged() ? 1 : 0);
    m_separator->setVisible(loaded);
    // Find also needs text on the pages; an issue without it shows the other tools but not this
    // one.
    m_find->setVisible(loaded && m.hasPageText());
    m_rail->setVisible(loaded);
    m_rail->setSymbol(m.railBottom() ? u"rectangle.bottomthird.inset.filled"_s : u"sidebar.left"_s);
    m_rail->setOn(m.showRail());
    m_comments->setVisible(loaded);
    m_comments->setOn(m.showComments());
    const qint64 count = chapter ? chapter->commentCount : 0;
    // The button shows a bare number, so the spoken name says what it counts: 3 gives "Comments
    // (C), 3 comments". With none, the name is just the help text.
    const QString commentsName = count >= 1 ? u"Comments (C), "_s + commentsText(count) : m_comments->help();
    if (m_comments->accessibleName() != commentsName)
        m_comments->setAccessibleName(commentsName);
    // Both branches set label and padding, so a count left by an earlier issue is cleared when the
    // next has no comments.
    if (count >= 1) {
        m_comments->setLabel(QString::number(count), ReaderChromeColors::font(11, QFont::DemiBold));
        m_comments->setLabelPadding(6);
    } else {
        m_comments->setLabel({});
        m_comments->setLabelPadding(0);
    }
    m_settings->setVisible(loaded);
    m_settings->setOn(m.settingsOpen());
    m_fullScreen->setVisible(loaded);
    const bool full = m.windowFull();
    m_fullScreen->setSymbol(full ? u"arrow.down.right.and.arrow.up.left"_s
                                 : u"arrow.up.left.and.arrow.down.right"_s);
    m_fullScreen->setHelp(full ? u"Exit full screen (F)"_s : u"Full screen (F)"_s);
}

// The width comes from the layout, while the height is pinned to match the fixed height set in the
// constructor.
QSize ReaderTopBar::sizeHint() const {
    return {QWidget::sizeHint().width(), kHeight};
}

// The floating tint has an alpha of 230 out of 255, about 90 percent opaque. The hairline is drawn
// after the fill, which would otherwise cover it, and takes the bottom row of the bar.
void ReaderTopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Floating over the pages the bar is translucent; there is no blur of
    // what lies behind, so a deeper tint keeps the titles readable.
    p.fillRect(rect(), m_floating ? QColor(15, 22, 42, 230) : ReaderChromeColors::bar());
    p.fillRect(QRectF(0, height() - 1, width(), 1), ReaderChromeColors::hairline());
}

} // namespace ludora
