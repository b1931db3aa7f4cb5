/*
 * Turns symbol names into tinted icons. pixmap() is the centre: it looks in QPixmapCache, then
 * lets drawComposite() paint the shapes it knows, and otherwise takes the icon the desktop theme
 * offers under the names in the table and floods its outline with the tint. Name lookups go
 * through themeName(), which first sets up the theme search paths and remembers its answers per
 * theme. drawComposite() calls pixmap() again for inner glyphs, which ends because each nested
 * symbol is shorter than the one it came from.
 */
#include "components/Icons.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <utility>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

struct Mapping {
    const char* symbol;
    // Split at the commas without trimming, so a space after a comma would become part of the name
    // and break the lookup.
    const char* names; // comma-separated, best first
};

// Monochrome "actions" icons first: they take a tint cleanly. Rows shown
// together are outlines, one glyph per meaning.
constexpr Mapping kTable[] = {
    // covers, cards, shelves, rows
    {"book.closed", "view-readermode,folder-book,bookmarks"},
    {"book", "view-readermode,folder-book"},
    {"books.vertical", "folder-book,documentation"},
    {"chevron.left", "go-previous,arrow-left"},
    {"chevron.right", "go-next,arrow-right"},
    {"chevron.down", "go-down,arrow-down"},
    {"star.fill", "rating,starred-symbolic,draw-star"},
    {"star", "rating-unrated,non-starred-symbolic"},
    // comments
    {"flag", "flag"},
    {"flag.fill", "flag-black,flag"},
    {"flag.checkered", "flag-green,flag"},
    {"eye.slash", "view-hidden"},
    {"hand.raised", "hand"},
    // toasts, state blocks
    {"exclamationmark.triangle.fill", "data-warning,dialog-warning-symbolic,dialog-warning"},
    {"exclamationmark.triangle", "data-warning,dialog-warning-symbolic,dialog-warning"},
    {"checkmark.circle.fill", "emblem-ok-symbolic,dialog-ok-apply"},
    {"checkmark.circle", "dialog-ok-apply,emblem-ok-symbolic"},
    {"checkmark", "object-select-symbolic,dialog-ok-apply"},
    {"checkmark.seal", "mail-signed-verified,checkmark"},
    {"xmark", "edit-delete-remove,window-close"},
    {"xmark.circle", "dialog-cancel,window-close"},
    {"xmark.circle.fill", "dialog-cancel,edit-clear"},
    {"wifi.slash", "network-disconnect,network-offline-symbolic"},
    {"wifi.exclamationmark", "network-disconnect,network-offline-symbolic"},
    {"tray.full", "mail-folder-inbox,document-open-folder"},
    {"magnifyingglass", "search,system-search,edit-find"},
    {"text.magnifyingglass", "edit-find,search"},
    // navigation, sidebar, toolbar
    {"house", "go-home"},
    {"safari", "compass"},
    {"person.crop.circle", "user-identity,user"},
    {"person.crop.circle.badge.checkmark", "user-online,user-identity"},
    {"person.fill", "user,im-user"},
    {"person", "user,im-user"},
    {"person.2", "group,system-users"},
    {"person.3", "group,system-users"},
    {"bell", "notifications"},
    {"bell.badge", "notifications"},
    {"bookmark", "bookmarks"},
    {"bookmark.fill", "bookmark-new,bookmarks"},
    {"bookmark.slash", "bookmark-remove"},
    {"bookmark.square", "viewimage,image-x-generic"},
    {"text.badge.plus", "list-add"},
    {"clock.arrow.circlepath", "document-open-recent,clock"},
    {"clock", "clock,chronometer"},
    {"square.grid.2x2", "view-grid,view-list-icons"},
    {"tag", "tag,tag-new"},
    {"list.bullet", "view-list-details,format-list-unordered"},
    {"flame", "office-chart-line,love"},
    {"fire", "office-chart-line,love"},
    {"sparkles", "view-calendar-day,appointment-new"},
    {"dice", "roll"},
    {"arrow.down.circle", "download,cloud-download"},
    {"arrow.down.circle.fill", "download,cloud-download"},
    {"arrow.down.circle.dotted", "download-later,download"},
    {"arrow.down", "arrow-down,go-down"},
    {"arrow.up", "arrow-up,go-up"},
    {"arrow.up.arrow.down", "view-sort,view-sort-ascending"},
    {"arrow.clockwise", "view-refresh"},
    {"arrow.counterclockwise", "edit-undo,view-refresh"},
    {"play", "media-playback-start"},
    {"play.fill", "media-playback-start"},
    {"play.circle.fill", "media-playback-start"},
    {"pause.fill", "media-playback-pause"},
    {"plus", "list-add"},
    {"minus", "list-remove"},
    {"minus.circle", "list-remove"},
    {"ellipsis", "overflow-menu,view-more-symbolic"},
    {"gearshape", "configure"},
    {"trash", "edit-delete,delete"},
    {"folder", "document-open-folder,folder"},
    {"square.and.arrow.up", "document-share,document-export"},
    {"square.and.arrow.down", "document-save,download"},
    {"link", "link,insert-link"},
    {"person.crop.rectangle", "tag,user-identity"},
    {"doc.on.doc", "edit-copy"},
    {"text.quote", "format-text-blockquote,edit-copy"},
    {"exclamationmark.bubble", "data-warning,dialog-warning"},
    {"globe", "globe,internet-services"},
    {"hand.raised", "preferences-system-privacy,security-high"},
    {"envelope.open", "mail-read,mail-mark-read"},
    {"paperplane.fill", "mail-send,document-send"},
    {"bubble.left", "edit-comment,dialog-messages"},
    {"bubble.left.and.bubble.right", "dialog-messages,edit-comment"},
    {"bubble.left.and.exclamationmark.bubble.right", "tools-report-bug,dialog-messages"},
    {"text.bubble", "edit-comment,dialog-messages"},
    {"megaphone", "notifications,dialog-messages"},
    {"apps.iphone", "phone-symbolic,smartphone"},
    {"internaldrive", "drive-harddisk-symbolic,drive-harddisk"},
    {"lock.fill", "lock,object-locked"},
    // A key in outline; the password dialog icon is a full-colour picture.
    {"key", "database-change-key,password-copy"},
    {"sun.max", "brightness-high,high-brightness"},
    {"sun.min", "brightness-low,low-brightness"},
    {"textformat", "format-text-bold,font"},
    {"text.panels", "view-split-left-right,view-grid"},
    {"sidebar.left", "sidebar-show-symbolic,sidebar-expand-left"},
    {"rectangle.stack", "edit-copy,window-duplicate"},
    {"rectangle.bottomthird.inset.filled", "view-split-top-bottom,view-preview"},
    {"cast", "view-presentation,video-display"},
    {"speed", "speedometer"},
    {"photo", "photo,image-x-generic"},
    // the reader's chrome
    {"backward.end", "media-skip-backward"},
    {"forward.end", "media-skip-forward"},
    {"rectangle.split.2x2", "view-grid"},
    {"slider.horizontal.3", "adjustlevels,configure"},
    {"arrow.up.left.and.arrow.down.right", "view-fullscreen"},
    {"arrow.down.right.and.arrow.up.left", "view-restore,window-restore"},
};

const QHash<QString, QStringList>& table() {
    // Built on the first call and kept for the life of the process, so later lookups do not split
    // the strings again.
    static const QHash<QString, QStringList> map = [] {
        QHash<QString, QStringList> m;
        for (const Mapping& entry : kTable)
            m.insert(QString::fromLatin1(entry.symbol), QString::fromLatin1(entry.names).split(u','));
        return m;
    }();
    return map;
}

// Filled symbols that a tint would flatten into a blot are drawn here: a
// disk or triangle with the inner glyph cut out, and the filled ribbon.
bool drawComposite(QPainter& p, const QString& symbol, qreal side, const QColor& tint, qreal dpr) {
    // Erases a centred glyph from what is already painted. DestinationOut uses only the alpha of
    // the glyph, so black is as good as any opaque colour. At side 32 and scale 0.55 the glyph is
    // 18 wide and starts at 7.
    const auto knockOut = [&](const QString& glyph, qreal scale) {
        const int inner = qMax(4, qRound(side * scale));
        const QPixmap cut = Icons::pixmap(glyph, inner, Qt::black, dpr);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.drawPixmap(QPointF((side - inner) / 2.0, (side - inner) / 2.0), cut);
        // Restored at once, since anything painted afterwards would otherwise erase too.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    if (symbol.endsWith(u".circle.fill")) {
        // sizeof counts the closing zero, hence the 1 taken off: 12 characters go, and
        // "play.circle.fill" leaves "play".
        const QString glyph = symbol.chopped(int(sizeof(".circle.fill")) - 1);
        // Checked before anything is painted: the caller reads false as an untouched image and
        // draws the theme icon into it.
        if (!table().contains(glyph))
            return false;
        // Half a unit of margin keeps the smoothed rim inside the image.
        p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
        knockOut(glyph, glyph == u"checkmark" || glyph == u"xmark" ? 0.55 : 0.6);
        return true;
    }
    if (symbol == u"xmark.circle") {
        p.setPen(QPen(tint, qMax(1.0, side * 0.08)));
        p.setBrush(Qt::NoBrush);
        // The inset must exceed half the pen width or the ring is clipped: at side 16 it is 0.96
        // against 0.64.
        const qreal inset = side * 0.06;
        p.drawEllipse(QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
        const int inner = qRound(side * 0.5);
        // Painted in the tint rather than cut out, because this ring has no filled disk behind it.
        p.drawPixmap(QPointF((side - inner) / 2.0, (side - inner) / 2.0),
                     Icons::pixmap(u"xmark"_s, inner, tint, dpr));
        return true;
    }
    // Matches the filled and the outlined triangle; the suffix is told apart further down.
    if (symbol.startsWith(u"exclamationmark.triangle")) {
        QPainterPath triangle;
        triangle.moveTo(side * 0.5, side * 0.07);
        triangle.lineTo(side * 0.97, side * 0.9);
        triangle.lineTo(side * 0.03, side * 0.9);
        triangle.closeSubpath();
        QPainterPath mark;
        // The bar ends at 0.65 of the side and the dot begins at 0.695, so a gap remains between
        // them.
        mark.addRoundedRect(QRectF(side * 0.445, side * 0.35, side * 0.11, side * 0.3), side * 0.05,
                            side * 0.05);
        mark.addEllipse(QPointF(side * 0.5, side * 0.76), side * 0.065, side * 0.065);
        if (symbol.endsWith(u".fill")) {
            QPen round(tint, side * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(round);
            // Pen and brush both carry the tint here, so the round joins soften the corners of the
            // filled shape.
            p.drawPath(triangle);
            // Without this the wide pen would be used for the cut as well and enlarge the hole.
            p.setPen(Qt::NoPen);
            p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            // Only the opacity of this brush matters: the mark becomes a hole that shows whatever
            // lies behind the icon.
            p.setBrush(Qt::black);
            p.drawPath(mark);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            // The pen never gets thinner than one unit, so the outline survives at small sizes.
            p.setPen(QPen(tint, qMax(1.0, side * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(triangle);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawPath(mark);
        }
        return true;
    }
    if (symbol == u"bookmark.fill") {
        QPainterPath ribbon;
        ribbon.moveTo(side * 0.24, side * 0.1);
        ribbon.lineTo(side * 0.76, side * 0.1);
        ribbon.lineTo(side * 0.76, side * 0.92);
        // The lower edge rises to 0.7 in the middle, which makes the notch between the two tails.
        ribbon.lineTo(side * 0.5, side * 0.7);
        ribbon.lineTo(side * 0.24, side * 0.92);
        ribbon.closeSubpath();
        p.drawPath(ribbon);
        return true;
    }
    // Nothing has been painted at this point, so the caller can go on to the theme icon.
    return false;
}

} // namespace

QStringList Icons::themeNames(const QString& symbol) {
    // An unknown symbol gives an empty list, which ends as an empty name in themeName() and a null
    // icon in icon().
    return table().value(symbol);
}

QStringList Icons::symbols() {
    QStringList all;
    for (const Mapping& entry : kTable)
        all << QString::fromLatin1(entry.symbol);
    return all;
}

void Icons::installFallbackTheme() {
    // The search paths and the environment are read once per process; themeName() calls this on
    // every lookup and relies on the early return.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Platforms without a desktop theme (offscreen, minimal) search only the
    // resources; add the XDG icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList wanted;
    const QString home = QDir::homePath();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty variable counts as unset, here and for the data folders below, and the customary
    // default takes its place.
    if (dataHome.isEmpty())
        dataHome = home + u"/.local/share"_s;
    wanted << dataHome + u"/icons"_s << home + u"/.icons"_s;
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = u"/usr/local/share:/usr/share"_s;
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        wanted << dir + u"/icons"_s;
    for (const QString& dir : std::as_const(wanted)) {
        // Folders are appended after the ones Qt already searches, so those keep their priority.
        // Missing folders and repeats are left out to keep each theme search short.
        if (!paths.contains(dir) && QFileInfo(dir).isDir())
            paths << dir;
    }
    QIcon::setThemeSearchPaths(paths);
    // Consulted when the current theme lacks an icon, so the theme the user chose still comes
    // first.
    QIcon::setFallbackThemeName(u"breeze"_s);
    // Without a desktop theme (bare sessions, offscreen) look in Breeze first.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(u"breeze"_s);
}

QString Icons::themeName(const QString& symbol) {
    installFallbackTheme();
    // Each lookup searches the theme folders; the answer holds until the
    // theme changes.
    static QString theme;
    static QHash<QString, QString> found;
    // Compared on every call, since no signal is listened to. A new theme may offer other names,
    // so all earlier answers are dropped.
    if (QIcon::themeName() != theme) {
        theme = QIcon::themeName();
        found.clear();
    }
    if (const auto it = found.constFind(symbol); it != found.cend())
        return *it;
    const QStringList names = themeNames(symbol);
    // value(0) is the preferred name, or an empty string for an unknown symbol. It stands when no
    // candidate is found in the theme.
    QString chosen = names.value(0);
    for (const QString& name : names) {
        if (QIcon::hasThemeIcon(name)) {
            chosen = name;
            // The names are listed best first, so the first hit wins.
            break;
        }
    }
    // Empty and unmatched answers are remembered too, which spares a repeated search for icons
    // that are not there.
    found.insert(symbol, chosen);
    return chosen;
}

QIcon Icons::icon(const QString& symbol) {
    const QString name = themeName(symbol);
    if (name.isEmpty())
        return {};
    return QIcon::fromTheme(name);
}

QPixmap Icons::pixmap(const QString& symbol, int pixelSize, const QColor& tint, qreal devicePixelRatio) {
    // Turned away before the cache lookup, as no image of that size could be painted.
    if (pixelSize <= 0)
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Every argument that changes the pixels is part of the key. The tint is written with its
    // alpha, so a translucent and an opaque version of one colour stay apart.
    const QString key = u"ludora-icon|"_s % symbol % u'|' % QString::number(pixelSize) % u'|' %
                        QString::number(tint.rgba(), 16) % u'|' % QString::number(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    // pixelSize counts logical pixels: 22 at ratio 1.5 makes an image 33 device pixels wide.
    const int device = qMax(1, qRound(pixelSize * dpr));
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the compositing below depends on an empty
    // background.
    image.fill(Qt::transparent);
    bool drawn = false;
    {
        // The block ends this painter before the second one opens, because an image can have only
        // one active painter at a time.
        QPainter p(&image);
        // Lets drawComposite() work in logical units while the strokes are rendered at device
        // resolution.
        p.scale(dpr, dpr);
        drawn = drawComposite(p, symbol, pixelSize, tint, dpr);
    }
    // If neither source has a picture, the image stays transparent; it is still cached and
    // returned at the requested size, so layouts do not shift.
    const QIcon source = drawn ? QIcon() : icon(symbol);
    if (!drawn && !source.isNull()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Render at the device size directly, so an SVG stays sharp.
        const QPixmap shape = source.pixmap(QSize(device, device), 1.0);
        // Drawn into the full square because a theme may return a smaller pixmap than requested;
        // that one is stretched.
        p.drawPixmap(QRect(0, 0, device, device), shape);
        // SourceIn keeps the alpha of the icon and replaces its colour, so a full-colour picture
        // ends up as a flat silhouette.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), tint);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    // Set last, so that painters show the 33 device pixels of the example above as 22 logical
    // ones.
    result.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon Icons::tinted(const QString& symbol, const QColor& tint, const QColor& disabledTint) {
    QIcon result;
    // Three sizes at two ratios give six pixmaps per mode, twelve with a disabled tint, and QIcon
    // picks the closest match when it paints.
    for (int size : {16, 22, 32}) {
        for (qreal dpr : {1.0, 2.0}) {
            result.addPixmap(pixmap(symbol, size, tint, dpr), QIcon::Normal);
            // Without a disabled tint no pixmap is added for that mode, and Qt derives the greyed
            // look from the normal one.
            if (disabledTint.isValid())
                result.addPixmap(pixmap(symbol, size, disabledTint, dpr), QIcon::Disabled);
        }
    }
    return result;
}

} // namespace ludora
