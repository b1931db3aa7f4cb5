/*
 * Builds the widgets of the band once, in the constructor, and fills them from the model in
 * refresh(), which can run any number of times. The children sit in m_content, a centred column
 * that place() positions by hand, while the band behind them is painted across the full width. A
 * new cover image goes from the loader through backdropChanged() into m_blurred, and paintEvent()
 * composes background, blur and fade into m_backdropScaled. Clearing that pixmap is how the other
 * methods ask for a new composition.
 */
#include "detail/DetailHero.h"

#include "components/Chip.h"
#include "components/ComicMenu.h"
#include "components/CoverImage.h"
#include "components/FlowLayout.h"
#include "components/Palette.h"
#include "components/RemoteImage.h"
#include "components/Shadow.h"
#include "components/TextLabel.h"
#include "detail/DetailActionBar.h"
#include "detail/DetailPage.h"
#include "detail/DetailShell.h"
#include "detail/DetailTexts.h"
#include "detail/DetailWidgets.h"
#include "service/JsonReaders.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Cover widths for the two forms; setNarrow() derives the height as 1.5 times the width, which
// gives 150 by 225 and 220 by 330.
constexpr int kNarrowCover = 150;
constexpr int kWideCover = 220;
constexpr int kCoverRadius = 14;
constexpr int kDescriptionWidth = 760;
constexpr int kMaxChips = 8;

// A small, soft copy of the cover: shrunk, then box-blurred a few times, so
// that drawing it large looks like a heavy blur at the cost of a thumbnail.
QImage blurredThumbnail(const QImage& source) {
    // A null image gives a null result, which paintBand() takes as having no backdrop to draw.
    if (source.isNull())
        return {};
    // The loops below read and write whole QRgb values, so the pixels must be in a 32-bit format.
    // A cover of 600 by 900 becomes 36 by 54 here.
    QImage small = source.scaledToWidth(36, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    const int w = small.width();
    const int h = small.height();
    // The width is 36 by now, so this catches very flat images: one of 720 by 40 shrinks to 36 by
    // 2 and is used without the blur.
    if (w < 3 || h < 3)
        return small;
    QImage work = small;
    for (int pass = 0; pass < 3; ++pass) {
        // Blurs along the columns first (0), then along the rows (1). Two passes of 5 samples
        // replace one pass over a square of 25.
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            // The input of this pass, left unchanged: writing through scanLine() detaches work
            // from it. Without the copy, later pixels would average neighbours that are already
            // blurred.
            const QImage from = work;
            for (int y = 0; y < h; ++y) {
                auto* out = reinterpret_cast<QRgb*>(work.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    int r = 0, g = 0, b = 0, a = 0, n = 0;
                    for (int d = -2; d <= 2; ++d) {
                        // Positions past an edge repeat the edge pixel, so n ends at 5 everywhere.
                        // In the horizontal pass, x = 0 reads the columns 0, 0, 0, 1 and 2.
                        const int sx = horizontal ? std::clamp(x + d, 0, w - 1) : x;
                        const int sy = horizontal ? y : std::clamp(y + d, 0, h - 1);
                        const QRgb c = reinterpret_cast<const QRgb*>(from.constScanLine(sy))[sx];
                        r += qRed(c);
                        g += qGreen(c);
                        b += qBlue(c);
                        a += qAlpha(c);
                        ++n;
                    }
                    out[x] = qRgba(r / n, g / n, b / n, a / n);
                }
            }
        }
    }
    return work;
}

// Text that a reader may want to copy: a "Copy" entry in its context menu
// copies it whole, also when the label shows it cut.
void offerCopy(TextLabel* label) {
    label->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(u"Copy"_s, label);
    // The text is read when the entry is chosen, so it is the one set by the latest refresh(). The
    // label owns the action and is the context of the connection, so both end with it.
    QObject::connect(copy, &QAction::triggered, label,
                     [label] { QGuiApplication::clipboard()->setText(label->text()); });
    label->addAction(copy);
}

// Text that stops growing at a width: its height is the one its lines need
// at that width, however wide the column around it is.
class CappedText final : public TextLabel {
public:
    CappedText(const QFont& font, Palette::Role role, int cap, QWidget* parent)
        : TextLabel(QString(), font, role, parent), m_cap(cap) {
        setMaximumWidth(cap);
    }
    // In a column 1000 wide with a cap of 760 the label gets 760, so its lines must be counted at
    // 760. Measured at 1000, the text could wrap into more lines than the height allows for.
    int heightForWidth(int width) const override { return TextLabel::heightForWidth(std::min(width, m_cap)); }

private:
    int m_cap;
};

// The cover's frame: a rounded clip with a faint white outline.
class CoverOutline final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Drawn once per size: stroking the curve on every frame costs more
    // than the rest of the cover.
    void paintEvent(QPaintEvent*) override {
        const qreal dpr = devicePixelRatioF();
        // Sizes are compared in device pixels: a widget of 220 by 330 at a ratio of 2 needs a
        // pixmap of 440 by 660. The line colour is fixed, so a change of appearance does not
        // matter here.
        if (m_outline.isNull() || m_outline.size() != size() * dpr || m_outline.devicePixelRatio() != dpr) {
            QPixmap pix(size() * dpr);
            pix.setDevicePixelRatio(dpr);
            pix.fill(Qt::transparent);
            QPainter q(&pix);
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(QPen(QColor(255, 255, 255, 20), 1));
            q.setBrush(Qt::NoBrush);
            // A pen one unit wide is centred on its path. The inset of half a unit keeps the whole
            // line inside the widget, where its outer half would otherwise be cut off.
            q.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCoverRadius, kCoverRadius);
            q.end();
            m_outline = pix;
        }
        QPainter p(this);
        p.drawPixmap(0, 0, m_outline);
    }

private:
    QPixmap m_outline;
};

// The cover with its own context menu: copy the link, open the website.
class CoverBox final : public QWidget {
public:
    CoverBox(DetailPage& view, QWidget* parent) : QWidget(parent), m_view(view) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        // The menu entries capture this copy, so they act on the comic that was shown when the
        // menu opened, even if the model has moved on by then.
        const Comic comic = m_view.model().comic();
        QList<DetailMenuItem> items{
            {u"Copy link"_s, u"link"_s, false, true, [comic] { ComicMenu::copyLink(comic); }},
            {u"Open on the website"_s, u"safari"_s, false, true,
             [comic] { ComicMenu::openOnWebsite(comic); }},
        };
        popUpDetailMenu(items, this, event->globalPos());
    }

private:
    DetailPage& m_view;
};

} // namespace

DetailHero::DetailHero(DetailPage& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_content(new QWidget(this)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_row = new QHBoxLayout(m_content);
    m_row->setAlignment(Qt::AlignTop);

    buildCover();
    buildInfo();

    // The cached band still has the old colours. refresh() is needed as well, because it computes
    // the description's colour from the palette and hands it over as a fixed value.
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        m_backdropScaled = {};
        refresh();
        update();
    });
    // Both calls need the widgets built above: setNarrow() sizes the cover and the title,
    // refresh() fills in the contents. The wide form is the starting point.
    setNarrow(false);
    refresh();
}

// The cover with its outline, at the start of the row.
void DetailHero::buildCover() {
    m_coverBox = new CoverBox(m_view, m_content);
    m_cover = new CoverImage(DetailTexts::backdropUrl(m_view.model().comic()), kWideCover, m_coverBox,
                             m_view.images());
    m_cover->setCornerRadius(kCoverRadius);
    m_coverOutline = new CoverOutline(m_coverBox);
    // The outline lies over the whole cover; without this it would take the mouse events meant for
    // what is below it.
    m_coverOutline->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(m_coverBox, 0, Qt::AlignTop);
    connect(m_cover->loader(), &RemoteImage::imageChanged, this, &DetailHero::backdropChanged);
}

// The column beside the cover: kicker, titles, rating, chips, the offline note,
// the description and the action bar.
void DetailHero::buildInfo() {
    auto* info = new QWidget(m_content);
    QSizePolicy infoPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    infoPolicy.setHeightForWidth(true);
    info->setSizePolicy(infoPolicy);
    m_info = new QVBoxLayout(info);
    m_info->setContentsMargins(0, 0, 0, 0);
    m_info->setSpacing(7);
    // No alignment here: an aligned item in a box layout keeps a height it
    // measured before its lines wrapped; the stretch below keeps it at the top.
    m_row->addWidget(info, 1);

    QFont eyebrow = Palette::eyebrowFont();
    eyebrow.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    m_kicker = new TextLabel(QString(), eyebrow, Palette::Role::accent, info);
    m_info->addWidget(m_kicker);

    m_title = new TextLabel(QString(), Palette::font(34, QFont::Bold), Palette::Role::ink, info);
    m_title->setMaxLines(3);
    offerCopy(m_title);
    m_info->addWidget(m_title);

    m_alternative = new TextLabel(QString(), Palette::font(13), Palette::Role::ink2, info);
    m_alternative->setMaxLines(2);
    offerCopy(m_alternative);
    m_info->addWidget(m_alternative);

    m_info->addWidget(buildRatingRow(info));

    m_chips = new QWidget(info);
    auto* chips = new FlowLayout(m_chips, 8);
    chips->setContentsMargins(0, 2, 0, 2);
    m_info->addWidget(m_chips);

    m_info->addWidget(buildOfflineNote(info));
    m_info->addWidget(buildDescription(info));

    m_actions = new DetailActionBar(m_view, info);
    m_info->addSpacing(6);
    m_info->addWidget(m_actions);
    m_info->addStretch(1);
}

// The star rating beside the facts line.
QWidget* DetailHero::buildRatingRow(QWidget* info) {
    m_ratingRow = new QWidget(info);
    auto* ratingRow = new QHBoxLayout(m_ratingRow);
    ratingRow->setContentsMargins(0, 0, 0, 0);
    ratingRow->setSpacing(14);
    m_ratingBox = new QWidget(m_ratingRow);
    auto* ratingBox = new QHBoxLayout(m_ratingBox);
    ratingBox->setContentsMargins(0, 0, 0, 0);
    ratingBox->setSpacing(5);
    ratingBox->addWidget(new DetailSymbol(u"star.fill"_s, 14, Palette::Role::gold, 0, m_ratingBox));
    m_rating = new TextLabel(QString(), Palette::font(14, QFont::DemiBold), Palette::Role::gold, m_ratingBox);
    ratingBox->addWidget(m_rating);
    ratingRow->addWidget(m_ratingBox);
    m_facts = new TextLabel(QString(), Palette::font(13), Palette::Role::ink2, m_ratingRow);
    // The facts take all the spare width, and move to the start of the row when the rating box is
    // hidden.
    ratingRow->addWidget(m_facts, 1);
    return m_ratingRow;
}

QWidget* DetailHero::buildOfflineNote(QWidget* info) {
    m_offline = new QWidget(info);
    auto* offline = new QHBoxLayout(m_offline);
    offline->setContentsMargins(0, 0, 0, 0);
    offline->setSpacing(6);
    offline->addWidget(new DetailSymbol(u"wifi.slash"_s, 12, Palette::Role::accent, 0, m_offline));
    offline->addWidget(new TextLabel(u"Offline — showing saved details."_s, Palette::font(12),
                                     Palette::Role::accent, m_offline),
                       1);
    return m_offline;
}

// The description, cut at four lines until More is pressed.
QWidget* DetailHero::buildDescription(QWidget* info) {
    m_descriptionBlock = new QWidget(info);
    auto* description = new QVBoxLayout(m_descriptionBlock);
    description->setContentsMargins(0, 4, 0, 0);
    description->setSpacing(4);
    m_description =
        new CappedText(Palette::font(14), Palette::Role::ink, kDescriptionWidth, m_descriptionBlock);
    m_description->setMaxLines(4);
    offerCopy(m_description);
    description->addWidget(m_description);
    m_more = new DetailTextButton(u"More"_s, Palette::font(13, QFont::DemiBold), m_descriptionBlock);
    // Whether the text is expanded is kept by the page, not here. refresh() reads it back and sets
    // the line limit and this button's label from it.
    connect(m_more, &QAbstractButton::clicked, this, [this] { m_view.setExpanded(!m_view.expanded()); });
    description->addWidget(m_more, 0, Qt::AlignLeft);
    return m_descriptionBlock;
}

int DetailHero::coverWidth() const {
    return m_narrow ? kNarrowCover : kWideCover;
}

// Switches margins, cover and title together. Call it only once the children exist, since it sizes
// them directly.
void DetailHero::setNarrow(bool narrow) {
    m_narrow = narrow;
    const int pad = narrow ? 20 : 32;
    m_row->setContentsMargins(pad, narrow ? 36 : 64, pad, 26);
    m_row->setSpacing(narrow ? 20 : 32);
    const int w = coverWidth();
    const QSize size(w, int(std::lround(1.5 * w)));
    // The cover and its outline are in no layout, so all three sizes must be set together here or
    // the parts would no longer line up.
    m_coverBox->setFixedSize(size);
    m_cover->setGeometry(QRect(QPoint(0, 0), size));
    m_coverOutline->setGeometry(QRect(QPoint(0, 0), size));
    m_cover->setDrawWidth(w);
    m_title->setTextFont(Palette::font(narrow ? 26 : 34, QFont::Bold));
    updateGeometry();
    update();
}

void DetailHero::refresh() {
    const DetailModel& m = m_view.model();
    const Comic& comic = m.comic();
    const bool hasDetail = m.detail().has_value();
    const QString url = DetailTexts::backdropUrl(comic);
    // Only a different address touches the cover. The old blur is dropped at once, so the band
    // shows the plain background until backdropChanged() brings the next image, rather than the
    // previous comic's colours.
    if (url != m_cover->url()) {
        m_cover->setUrl(url);
        m_blurred = {};
        m_backdropScaled = {};
        update();
    }
    m_cover->setAccessibleName(u"Cover of "_s + comic.title);
    m_coverBox->setAccessibleName(u"Cover of "_s + comic.title);

    m_kicker->setText(DetailTexts::kicker(comic));
    m_title->setText(comic.title);
    m_alternative->setText(comic.alternative);
    m_alternative->setVisible(!comic.alternative.isEmpty());
    m_ratingBox->setVisible(comic.rating.has_value());
    m_rating->setText(comic.votesText());
    m_facts->setText(DetailTexts::factsLine(comic, m.detail()));
    rebuildChips(comic.genres.mid(0, kMaxChips));
    // The flag is part of the loaded detail. hasDetail must be tested first, because an empty
    // optional may not be dereferenced.
    m_offline->setVisible(hasDetail && jsonBool(*m.detail(), "offline", false));

    const std::optional<QString> text = DetailTexts::description(comic, hasDetail);
    // Without a value the whole block goes, text and button together, and the fields inside keep
    // their last contents unseen.
    m_descriptionBlock->setVisible(text.has_value());
    if (text) {
        QColor ink = Palette::ink();
        ink.setAlphaF(0.92f);
        m_description->setColor(ink);
        m_description->setText(*text);
        // 0 lifts the limit on the number of lines.
        m_description->setMaxLines(m_view.expanded() ? 0 : 4);
        const bool long_ = DetailTexts::isLongDescription(*text);
        m_more->setVisible(long_);
        m_more->setText(m_view.expanded() ? u"Less"_s : u"More"_s);
        m_more->setAccessibleName(m_view.expanded() ? u"Show less of the description"_s
                                                    : u"Show all of the description"_s);
        // "More" and "Less" differ in width, so the layout has to measure the button again.
        m_more->updateGeometry();
    }
    m_actions->refresh();
}

// Replaces all chips when the list of genres differs from the one they were built for; an equal
// list leaves them in place.
void DetailHero::rebuildChips(const QStringList& genres) {
    if (genres == m_chipGenres)
        return;
    m_chipGenres = genres;
    QLayout* layout = m_chips->layout();
    // takeAt() hands over the layout item but leaves its widget alive, so both are deleted, the
    // widget first because it is reached through the item.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    DetailShell* shell = &m_view.shell();
    for (const QString& genre : genres) {
        // Becomes null when the shell is destroyed, so a later click does nothing instead of
        // following a dangling pointer.
        QPointer<DetailShell> guard(shell);
        auto* chip = new Chip(genre, std::nullopt, false, [guard, genre] {
            if (guard)
                guard->openCategory(genre);
        });
        chip->setAccessibleName(genre);
        layout->addWidget(chip);
    }
    m_chips->setVisible(!genres.isEmpty());
}

// Blurs once for each image the loader reports, so that painting only has to enlarge the small
// result. If the image is null, m_blurred becomes null too.
void DetailHero::backdropChanged() {
    m_blurred = blurredThumbnail(m_cover->loader()->image());
    m_backdropScaled = {};
    update();
}

// The column for the content: as wide as the band up to the page's limit, then centred. The height
// stays 0, since heightForWidth() needs only the width and place() fills in the rest.
QRect DetailHero::contentRect(int width) const {
    const int w = std::min(width, DetailPage::kMaxContentWidth);
    return {(width - w) / 2, 0, w, 0};
}

QSize DetailHero::sizeHint() const {
    return {DetailPage::kMaxContentWidth, heightForWidth(DetailPage::kMaxContentWidth)};
}

// Must measure at the width that place() will use, hence the shared contentRect(). At another
// width the lines would break differently and the height would not fit them.
int DetailHero::heightForWidth(int width) const {
    return m_content->layout()->totalHeightForWidth(contentRect(width).width());
}

void DetailHero::place() {
    QRect r = contentRect(width());
    r.setHeight(height());
    m_content->setGeometry(r);
}

void DetailHero::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_backdropScaled = {};
    place();
}

bool DetailHero::event(QEvent* event) {
    // The hero has no layout of its own, so a change in what m_content needs arrives here as an
    // event. updateGeometry() passes it on to the parent's layout, and place() lays out the
    // content within the present size.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

// Expects a painter on a surface already filled with the background, since the blurred cover is
// laid over it partly transparent.
void DetailHero::paintBand(QPainter& p, const QColor& background) const {
    const QRectF band(rect());
    if (!m_blurred.isNull()) {
        // The cover filling the band, 1.3 times larger about its centre.
        const qreal dpr = p.device()->devicePixelRatioF();
        const QSizeF target = band.size() * 1.3;
        const QSizeF source(m_blurred.size());
        // The larger factor makes the image cover the target both ways; the rest is clipped. For a
        // band of 1000 by 400 and a thumbnail of 36 by 54, the target is 1300 by 520 and the
        // factors are about 36.1 and 9.6, so the image is drawn at about 1300 by 1950.
        const qreal scale = std::max(target.width() / source.width(), target.height() / source.height());
        const QSizeF drawn = source * scale;
        QPixmap pix(size() * dpr);
        pix.setDevicePixelRatio(dpr);
        pix.fill(Qt::transparent);
        QPainter q(&pix);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        q.drawImage(
            QRectF(QPointF(band.center().x() - drawn.width() / 2, band.center().y() - drawn.height() / 2),
                   drawn),
            m_blurred);
        q.end();
        p.setOpacity(0.62);
        p.drawPixmap(0, 0, pix);
        // Back to full strength, or the fade below would be weakened too.
        p.setOpacity(1);
    }
    QLinearGradient fade(band.topLeft(), band.bottomLeft());
    auto at = [&](qreal alpha) {
        QColor c = background;
        c.setAlphaF(float(alpha));
        return c;
    };
    // The background colour covers a quarter of the image's strength at the top and all of it at
    // the bottom edge, so the band ends in exactly the page colour.
    fade.setColorAt(0, at(0.25));
    fade.setColorAt(0.55, at(0.72));
    fade.setColorAt(1, at(1));
    p.fillRect(band, fade);
}

void DetailHero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor background = Palette::background();
    const qreal dpr = devicePixelRatioF();
    // The band (background, backdrop and fade) is composed once per size
    // and look, then copied.
    if (m_backdropScaled.isNull() || m_backdropScaled.size() != (size() * dpr) ||
        m_backdropScaled.devicePixelRatio() != dpr || m_bandBackground != background) {
        QPixmap pix(size() * dpr);
        pix.setDevicePixelRatio(dpr);
        pix.fill(background);
        QPainter q(&pix);
        paintBand(q, background);
        q.end();
        m_backdropScaled = pix;
        // Remembered so that a new background colour alone is enough to compose the band again.
        m_bandBackground = background;
    }
    p.drawPixmap(0, 0, m_backdropScaled);

    // The cover's shadow, under the cover itself.
    const QRect cover(m_coverBox->mapTo(this, QPoint(0, 0)), m_coverBox->size());
    drawDropShadow(p, QRectF(cover), kCoverRadius, QColor(0, 0, 0, 89), 18, QPointF(0, 10),
                   devicePixelRatioF());
}

} // namespace ludora
