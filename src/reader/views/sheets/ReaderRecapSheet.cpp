/*
 * Shows a recap's panel pictures side by side above its quoted lines, in one scrolling column with
 * a button to go on. The constructor builds a waiting tile for each panel, and the first show
 * starts a coroutine that fetches, crops and hands over the pictures one by one. Tiles and panels
 * are matched by index alone, so both must come from the same recap in the same order. A tile
 * whose picture fails keeps its spinner and does not hold up the rest.
 */
#include "reader/views/sheets/ReaderRecapSheet.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/ReaderColors.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/PageImages.h"
#include "service/TextFunctions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
constexpr int kTileRadius = 8;
const QColor kPlaceholder(36, 48, 79);
} // namespace

ReaderRecapTile::ReaderRecapTile(QWidget* parent) : QWidget(parent) {
    // The spinner is in no layout; resizeEvent centres it by hand.
    auto* spinner = new Spinner(24, this);
    spinner->setAlwaysDark(ReaderColors::muted());
    m_spinner = spinner;
    setFixedHeight(ReaderRecapSheet::kTileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"Panel picture"_s);
}

void ReaderRecapTile::setPicture(const QImage& picture) {
    m_picture = picture;
    // A null picture brings the spinner back, so a tile can return to waiting.
    m_spinner->setVisible(m_picture.isNull());
    update();
}

void ReaderRecapTile::resizeEvent(QResizeEvent*) {
    const QSize s = m_spinner->sizeHint();
    m_spinner->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void ReaderRecapTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    // Set before any drawing, so placeholder and picture both get the rounded corners.
    p.setClipPath(shape);
    p.fillRect(rect(), kPlaceholder);
    // Leaving here also keeps the scale below from dividing by a size of zero.
    if (m_picture.isNull())
        return;
    const double dpr = m_picture.devicePixelRatio();
    const QSizeF size = QSizeF(m_picture.size()) / dpr;
    // The smaller ratio fits the whole picture in without distortion. A 1400 × 700 picture in a
    // 200 × 240 tile gets min(1/7, 0.34), is drawn at 200 × 100 and starts 70 down, with the
    // placeholder showing above and below.
    const double scale = std::min(width() / size.width(), height() / size.height());
    const QSizeF shown = size * scale;
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                        shown.height());
    p.drawImage(target, m_picture);
}

QString ReaderRecapSheet::heading(const QJsonObject& recap) {
    return u"Previously, in issue "_s + jsonString(recap, "issue") + u"…"_s;
}

QList<ReaderRecapSheet::Panel> ReaderRecapSheet::panels(const QJsonObject& recap) {
    QList<Panel> out;
    // A panel whose box is missing or can't be read is kept and shows the whole page. Dropping
    // entries in only one caller would shift the indexes that tie tiles to pictures.
    for (const QJsonObject& o : jsonDictArray(recap, "panels"))
        out.append(
            Panel{jsonString(o, "image"), Box::fromJson(o.value("box"_L1)).value_or(Box::wholePage())});
    return out;
}

QString ReaderRecapSheet::tileName(const QString& issue, int index, int count) {
    // The index counts from zero: index 1 of 3 reads "2 of 3".
    const QString place = QString::number(index + 1) + u" of "_s + QString::number(count);
    if (issue.isEmpty())
        return u"Panel "_s + place;
    return u"Issue "_s + issue + u", panel "_s + place;
}

QStringList ReaderRecapSheet::quotedLines(const QJsonObject& recap) {
    QStringList out;
    for (const QString& line : jsonStringArray(recap, "lines"))
        out.append(u"“"_s + plainText(line) + u"”"_s);
    return out;
}

// The heading is taken from the parameter before it is moved into m_recap, as the base class is
// initialised first. The body must read m_recap, since the parameter has been moved from.
ReaderRecapSheet::ReaderRecapSheet(QJsonObject recap, ImageCache* images, QWidget* parent)
    : ReaderSheet(heading(recap), kWidth, 16, parent), m_recap(std::move(recap)), m_images(images),
      m_continue(makeButton(u"Continue reading"_s, true, this)) {
    setFixedWidth(kWidth);
    setMinimumHeight(kMinHeight);
    setMaximumHeight(kMaxHeight);
    titleLabel()->setTextFont(ReaderColors::font(19, QFont::Bold));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The sheet's own colour behind the tiles and lines.
    QPalette sheetColours = ReaderColors::palette();
    sheetColours.setColor(QPalette::Base, ReaderColors::bar());
    sheetColours.setColor(QPalette::Window, ReaderColors::bar());
    scroll->setPalette(sheetColours);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const QList<Panel> list = panels(m_recap);
    // Without panels no row is added, so the column starts with the lines.
    if (!list.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        const QString issue = jsonString(m_recap, "issue");
        for (qsizetype i = 0; i < list.size(); ++i) {
            auto* tile = new ReaderRecapTile(content);
            tile->setAccessibleName(tileName(issue, int(i), int(list.size())));
            m_tiles.append(tile);
            // Equal stretch shares the width evenly among the tiles, whatever their number.
            row->addWidget(tile, 1);
        }
        column->addLayout(row);
    }
    for (const QString& line : quotedLines(m_recap)) {
        auto* label =
            new TextLabel(line, Palette::font(14, QFont::Normal, true), Palette::Role::darkInk, content);
        label->setMaxLines(0);
        m_lines.append(label);
        column->addWidget(label);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    stack()->addWidget(scroll, 1);

    addButtonRow({m_continue});
    setDefaultButton(m_continue);
    connect(m_continue, &QAbstractButton::clicked, this, &QDialog::accept);
    m_continue->setFocus();
}

void ReaderRecapSheet::showEvent(QShowEvent* event) {
    ReaderSheet::showEvent(event);
    // A sheet can be hidden and shown again; the flag keeps the pictures from being loaded twice.
    if (m_started)
        return;
    m_started = true;
    // Panels and look are passed as they are now, so a setting changed during loading does not mix
    // two looks in one recap.
    load(QPointer<ReaderRecapSheet>(this), m_images, panels(m_recap), ReaderSettings::look());
}

// Static, holding guarded pointers, since the sheet may close at any wait. That is why self is
// tested again after each co_await, before a member is used.
QCoro::Task<> ReaderRecapSheet::load(QPointer<ReaderRecapSheet> self, QPointer<ImageCache> images,
                                     QList<Panel> panels, int look) {
    for (qsizetype i = 0; i < panels.size(); ++i) {
        if (!self || !images)
            co_return;
        QString file;
        try {
            // The picture cache takes web addresses and our own downloads only.
            file = co_await images->file(panels[i].image);
        } catch (...) {
            continue; // its tile keeps waiting; the next one is tried
        }
        if (!self)
            co_return;
        const QImage picture = co_await PageImages::cropBox(file, panels[i].box, kPictureWidth, look);
        if (!self)
            co_return;
        // A null crop leaves the spinner turning, as a failed fetch does.
        if (!picture.isNull() && i < self->m_tiles.size())
            self->m_tiles[i]->setPicture(picture);
    }
    // Set even if some pictures failed, and at once when there are no panels. Leaving early
    // because the sheet or cache is gone skips it.
    if (self)
        self->m_loaded = true;
}

} // namespace ludora
