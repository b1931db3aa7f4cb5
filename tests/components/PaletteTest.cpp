/*
 * Checks the palette's colours and fonts, the switching of the light and dark appearance, and the
 * table of symbol icons. Expected colours stand here as literals, so a deliberate change of shade
 * has to be made in both places. The appearance is state of the whole process, so the tests that
 * switch it share a fixture that ends on dark. Icon shapes are judged by counting inked pixels of
 * rendered symbols, not against stored pictures, so the results depend on the icon theme installed
 * where the tests run.
 */
#include "components/Palette.h"
#include "components/ButtonStyles.h"
#include "components/Icons.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using ludora::Appearance;
using ludora::Palette;
using Role = ludora::Palette::Role;

namespace {

// Keeps the alpha, so translucent roles such as accentSoft are compared with their opacity too.
QRgb rgb(Role role, bool dark) {
    return Palette::color(role, dark).rgba();
}

// Applying a theme changes the application's palette for every later test in the process. Going
// back to dark after each test keeps the others from depending on the order they run in.
class AppearanceTest : public ::testing::Test {
protected:
    void TearDown() override { ludora::applyAppearance(u"dark"_s); }
};

} // namespace

TEST(PaletteColors, LightAndDarkVariants) {
    struct Case {
        Role role;
        QRgb light, dark;
    };
    // qRgb gives an alpha of 255, so the opaque rows also check that those roles have no
    // transparency. The last three rows expect the same colour in both variants.
    const Case cases[] = {
        {Role::background, qRgb(247, 244, 239), qRgb(11, 16, 32)},
        {Role::surface, qRgb(255, 255, 255), qRgb(21, 29, 50)},
        {Role::ink2, qRgb(79, 87, 109), qRgb(169, 179, 206)},
        {Role::accent, qRgb(194, 65, 42), qRgb(255, 112, 89)},
        {Role::accentSoft, qRgba(194, 65, 42, 31), qRgba(255, 112, 89, 31)},
        {Role::onAccent, qRgb(255, 255, 255), qRgb(27, 13, 9)},
        {Role::onNotice, qRgb(90, 26, 14), qRgb(255, 217, 209)},
        {Role::darkGlass, qRgba(21, 29, 50, 230), qRgba(21, 29, 50, 230)},
        {Role::scrim, qRgba(16, 21, 39, 224), qRgba(16, 21, 39, 224)},
        {Role::heroWhite, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        // A failure names the role by its enum number.
        SCOPED_TRACE(static_cast<int>(c.role));
        EXPECT_EQ(rgb(c.role, false), c.light);
        EXPECT_EQ(rgb(c.role, true), c.dark);
    }
    // The fixed colours repeat the dark variants.
    for (auto [fixed, dynamic] : {std::pair{Role::darkInk, Role::ink},
                                  {Role::darkAccent, Role::accent},
                                  {Role::darkLine, Role::line},
                                  {Role::darkGold, Role::gold}})
        EXPECT_EQ(rgb(fixed, false), rgb(dynamic, true));
}

TEST(PaletteColors, AccentSoftOverSurfaceBlendsTwelvePercent) {
    // RGB32 has no alpha of its own, so the blend lands on an opaque surface and the pixel reads
    // back as the final colour.
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Palette::color(Role::surface, false));
    {
        // The painter lives in its own scope so that painting has ended before the pixel is read.
        QPainter p(&image);
        p.fillRect(image.rect(), Palette::color(Role::accentSoft, false));
    }
    const QColor blended = image.pixelColor(0, 0);
    // Red should be 255 - 61 * 0.12 = 247.7, green 232.2 and blue 229.4. The stored alpha is 31 of
    // 255, nearer 12.16 percent, which moves a channel by about 0.3; rounding to whole values adds
    // up to 0.5, so 1.5 leaves room for both.
    EXPECT_NEAR(blended.red(), 255 + (194 - 255) * 0.12, 1.5);
    EXPECT_NEAR(blended.green(), 255 + (65 - 255) * 0.12, 1.5);
    EXPECT_NEAR(blended.blue(), 255 + (42 - 255) * 0.12, 1.5);
}

TEST(PaletteFonts, SizesInDeviceIndependentPixels) {
    struct Case {
        QFont font;
        qreal pixels;
    };
    const Case cases[] = {
        {Palette::pageTitleFont(), 28}, {Palette::titleFont(), 22},  {Palette::headlineFont(), 18},
        {Palette::eyebrowFont(), 11},   {Palette::font(13), 13},     {Palette::font(12.5), 12.5},
        {Palette::font(11.5), 11.5},    {Palette::font(10.5), 10.5}, {Palette::font(9.5), 9.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        // QFont takes whole pixel sizes, so a half size needs stretch and can miss slightly: 13
        // pixels at 96 percent would be 12.48 instead of 12.5, inside the tolerance.
        EXPECT_NEAR(Palette::pixelSize(c.font), c.pixels, 0.06); // whole percents of stretch
        // As laid out: a line of text is as long as the size makes it.
        const QString line = u"Most popular and recently added"_s;
        const qreal perPixel = QFontMetricsF(Palette::font(20, c.font.weight())).horizontalAdvance(line) / 20;
        EXPECT_NEAR(QFontMetricsF(c.font).horizontalAdvance(line) / perPixel, c.pixels, 0.06);
    }
    EXPECT_EQ(Palette::headlineFont().weight(), QFont::Bold);
    // A half size lies between the whole sizes around it.
    const QString text = u"Recently added"_s;
    // The strict comparisons fail if a half size is rounded to either whole neighbour.
    const qreal half = QFontMetricsF(Palette::font(12.5)).horizontalAdvance(text);
    EXPECT_GT(half, QFontMetricsF(Palette::font(12)).horizontalAdvance(text));
    EXPECT_LT(half, QFontMetricsF(Palette::font(13)).horizontalAdvance(text));
}

TEST_F(AppearanceTest, ThemeSettingPicksTheAppearance) {
    struct Case {
        QString theme;
        bool dark;
    };
    // Of these names only light gives the light look; an unknown name and a null string both end
    // on dark.
    for (const Case& c : {Case{u"light"_s, false}, Case{u"dark"_s, true}, Case{u"Dark"_s, true},
                          Case{u"sepia"_s, true}, Case{QString(), true}}) {
        SCOPED_TRACE(c.theme.toStdString());
        ludora::applyAppearance(c.theme);
        EXPECT_EQ(Palette::isDark(), c.dark);
        // Widgets that paint from the application palette need the same colours as those that ask
        // Palette, so the two are held together here.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), Palette::color(Role::background, c.dark));
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), Palette::color(Role::accent, c.dark));
    }
    // Fusion underneath, whatever wraps it.
    const auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    // A proxy style reports on itself, so the style it wraps is taken out before the name is
    // compared. The cast gives null when the application's style is no proxy.
    const QStyle* style = proxy ? proxy->baseStyle() : QApplication::style();
    EXPECT_EQ(style->name().toLower(), u"fusion"_s);
}

// The bars' overflow marks are made late but look as Fusion draws them.
TEST_F(AppearanceTest, OverflowMarksLookAsFusionDrawsThem) {
    ludora::applyAppearance(u"dark"_s);
    // A separate Fusion style serves as the reference. The factory hands ownership to the caller,
    // hence the unique_ptr.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    for (auto mark :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(int(mark));
        const QIcon icon = QApplication::style()->standardIcon(mark);
        // Both sides are checked for being empty, since two null images would compare as equal and
        // prove nothing.
        ASSERT_FALSE(icon.isNull());
        // Both images go to one format first, because the comparison is meant for pixels and not
        // for how each style happens to store them.
        const QImage got = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage want =
            fusion->standardIcon(mark).pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(want.isNull());
        EXPECT_EQ(got, want);
    }
    // A menu bar too narrow for its menus shows the mark on its overflow button.
    QMenuBar bar;
    // Eight menus cannot fit in the 120 pixels given below, which forces the bar to overflow.
    for (int i = 0; i < 8; ++i)
        bar.addMenu(u"Menu %1"_s.arg(i));
    bar.resize(120, 30);
    bar.show();
    // Qt gives the overflow button this internal object name, and QMenuBar has no public accessor
    // for it.
    auto* more = bar.findChild<QToolButton*>(u"qt_menubar_ext_button"_s);
    ASSERT_NE(more, nullptr);
    // The bar lays itself out through the event loop, so the button may appear only after some
    // events have run.
    QTRY_VERIFY(more->isVisible());
    EXPECT_EQ(more->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32),
              fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                  .pixmap(16)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32));
}

TEST_F(AppearanceTest, SystemFollowsTheDesktopWithoutRestart) {
    auto& appearance = Appearance::instance();
    // The desktop's answer is set before the system theme is applied, so the first checks do not
    // depend on the real setting of the machine.
    appearance.setSystemDark(true);
    ludora::applyAppearance(u"system"_s);
    EXPECT_TRUE(Palette::isDark());
    EXPECT_EQ(Palette::background().rgb(), qRgb(11, 16, 32));

    int changes = 0;
    QObject listener;
    // The lambda writes to a local while the appearance object outlives this test. Using listener
    // as context drops the connection when the test returns.
    QObject::connect(&appearance, &Appearance::changed, &listener, [&] { ++changes; });
    appearance.setSystemDark(false); // the portal reports light
    EXPECT_FALSE(Palette::isDark());
    EXPECT_EQ(Palette::background().rgb(), qRgb(247, 244, 239));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgb(), qRgb(247, 244, 239));
    // At least one signal is required, but the exact number is left open.
    EXPECT_GE(changes, 1);

    // No portal: light.
    appearance.setSystemDark(std::nullopt);
    EXPECT_FALSE(Palette::isDark());

    // A fixed theme ignores the desktop.
    ludora::applyAppearance(u"dark"_s);
    appearance.setSystemDark(false);
    EXPECT_TRUE(Palette::isDark());
}

TEST(IconsTable, EverySymbolHasAnInstalledIcon) {
    const QStringList used = {u"book.closed"_s,
                              u"chevron.left"_s,
                              u"chevron.right"_s,
                              u"flag"_s,
                              u"flag.fill"_s,
                              u"eye.slash"_s,
                              u"exclamationmark.triangle.fill"_s,
                              u"checkmark.circle.fill"_s,
                              u"xmark"_s};
    // Two directions are checked: the names listed above must be in the table, and then every
    // entry of the table must resolve to an icon in the current theme.
    for (const QString& symbol : used)
        EXPECT_TRUE(ludora::Icons::isKnown(symbol)) << symbol.toStdString();
    for (const QString& symbol : ludora::Icons::symbols()) {
        SCOPED_TRACE(symbol.toStdString());
        EXPECT_TRUE(QIcon::hasThemeIcon(ludora::Icons::themeName(symbol)));
    }
    EXPECT_FALSE(ludora::Icons::isKnown(u"no.such.symbol"_s));
}

TEST(IconsTable, PixmapsTakeTheTintAndTheDeviceRatio) {
    const QColor tint(255, 112, 89);
    // A side of 16 at a ratio of 2 must give 32 by 32 real pixels, with the ratio recorded on the
    // pixmap so that it still draws at 16.
    const QPixmap pixmap = ludora::Icons::pixmap(u"xmark"_s, 16, tint, 2.0);
    ASSERT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only fully opaque pixels are compared. At the soft edges the colour may have been
            // rounded while multiplied by its alpha.
            if (c.alpha() == 255) {
                ++opaque;
                EXPECT_EQ(c.rgb(), tint.rgb());
            }
        }
    }
    // Without a minimum, an empty pixmap would pass because the loop would have compared nothing.
    EXPECT_GT(opaque, 10);
}

namespace {

// One size, ratio and tint for every symbol, so that differences between two glyphs come from
// their shapes and their images can be compared pixel by pixel.
QImage glyph(const QString& symbol) {
    return ludora::Icons::pixmap(symbol, 22, Qt::black, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The share of an icon's square inside solid ink: a pixel whose neighbours
// are all inked too. Strokes of an outline have next to none.
qreal solidShare(const QImage& image) {
    // An alpha of 60 or less counts as empty, which leaves out the faint edge of antialiased
    // strokes.
    const auto inked = [&](int x, int y) { return image.pixelColor(x, y).alpha() > 60; };
    int solid = 0;
    // The outermost pixels are skipped because they lack a full ring of neighbours. The share is
    // still taken of the whole square: at 22 pixels, 400 positions are tested but the count is
    // divided by 484.
    for (int y = 1; y + 1 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx)
                    all = inked(x + dx, y + dy);
            solid += all;
        }
    }
    return qreal(solid) / (image.width() * image.height());
}

// Two glyphs alike to the eye: nearly every pixel the same.
bool sameGlyph(const QImage& a, const QImage& b) {
    // Reads both images at the same positions, so b must be at least as large as a. Only alpha is
    // compared, as the glyphs share one tint.
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += qAbs(a.pixelColor(x, y).alpha() - b.pixelColor(x, y).alpha()) > 96;
    // The limit is a whole number: 22 * 22 / 50 gives 9, so two glyphs are alike with at most 8
    // clearly different pixels.
    return differ < a.width() * a.height() / 50;
}

} // namespace

TEST(IconsTable, SidebarRowsHaveOneOutlineGlyphEach) {
    // The sections, the library items and the Browse shortcuts.
    const QStringList rows = {u"house"_s,
                              u"safari"_s,
                              u"books.vertical"_s,
                              u"person.crop.circle"_s,
                              u"bookmark"_s,
                              u"bell"_s,
                              u"book"_s,
                              u"text.badge.plus"_s,
                              u"checkmark.circle"_s,
                              u"xmark.circle"_s,
                              u"clock.arrow.circlepath"_s,
                              u"bookmark.square"_s,
                              u"arrow.down.circle"_s,
                              u"square.grid.2x2"_s,
                              u"flame"_s,
                              u"star"_s,
                              u"sparkles"_s,
                              u"dice"_s};
    // Holds the glyphs drawn so far. A symbol is compared with those before it and added
    // afterwards, so it never meets itself and each pair is checked once.
    QList<QPair<QString, QImage>> seen;
    for (const QString& symbol : rows) {
        SCOPED_TRACE(symbol.toStdString());
        const QString name = ludora::Icons::themeName(symbol);
        EXPECT_TRUE(QIcon::hasThemeIcon(name));
        const QImage image = glyph(symbol);
        for (const auto& [other, drawn] : std::as_const(seen))
            EXPECT_FALSE(sameGlyph(image, drawn)) << "same glyph as " << other.toStdString();
        seen.append({symbol, image});
        // Outlines, as the rows around them: no solid shapes.
        EXPECT_LT(solidShare(image), 0.04) << name.toStdString();
    }
}

// A symbol drawn as a filled square reads as a missing glyph: a full-colour
// icon (a picture behind its glyph) flattens into one under the tint. A
// block is solid ink up to the corners of its box, and its box takes most of
// the square; a disk leaves its corners empty.
TEST(IconsTable, NoSymbolIsDrawnAsABlock) {
    for (const QString& symbol : ludora::Icons::symbols()) {
        for (const int size : {12, 22}) {
            const QImage image = ludora::Icons::pixmap(symbol, size, Qt::black, 1.0)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            // Positions outside the image count as empty, so a pixel on the border can be asked
            // about its neighbours but never counts as solid.
            const auto inked = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                       image.pixelColor(x, y).alpha() > 60;
            };
            // Starts as a null rectangle and grows with each inked pixel to the tightest box
            // around the glyph. It stays empty when nothing is inked, which the calculations below
            // allow for.
            QRect box;
            int solid = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (inked(x, y))
                        box |= QRect(x, y, 1, 1);
                    // Only the four direct neighbours matter here, unlike in solidShare above,
                    // which asks for all eight.
                    solid += inked(x, y) && inked(x - 1, y) && inked(x + 1, y) && inked(x, y - 1) &&
                             inked(x, y + 1);
                }
            }
            // A filled square of 16 in a size of 22 has a box share of 256 / 484 = 0.53. Its inner
            // 14 by 14 pixels are solid, 196 / 256 = 0.77, and its corners are inked, so it counts
            // as a block.
            const qreal boxShare = qreal(box.width() * box.height()) / (size * size);
            const qreal solidShare = box.isEmpty() ? 0 : qreal(solid) / (box.width() * box.height());
            const bool squareCorners = !box.isEmpty() && inked(box.left(), box.top()) &&
                                       inked(box.right(), box.top()) && inked(box.left(), box.bottom()) &&
                                       inked(box.right(), box.bottom());
            // All three signs must meet: an outlined square has inked corners and a large box but
            // little solid ink.
            EXPECT_FALSE(squareCorners && boxShare > 0.5 && solidShare > 0.6)
                << symbol.toStdString() << " at " << size << " ("
                << ludora::Icons::themeName(symbol).toStdString() << ")";
        }
    }
}
