#include "components/Palette.h"

#include "components/Icons.h"
#include "platform/ColorSchemePortal.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QtMath>
#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// An icon made when it is first drawn or measured.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return u"deferred"_s; }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    QIcon& icon() {
        if (m_make) {
            m_icon = m_make();
            m_make = nullptr;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

// Fusion, except that the toolbar and menu bar overflow marks, picture files
// shown only when a bar runs out of room, are read when first drawn: the
// first read loads every image format plugin.
class AppStyle final : public QProxyStyle {
public:
    AppStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // Made from whichever style is current once this one is gone.
        QPointer<QStyle> base = baseStyle();
        return QIcon(new DeferredIconEngine([base, icon] {
            return base ? base->standardIcon(icon) : QApplication::style()->standardIcon(icon);
        }));
    }
};

struct Variant {
    int r, g, b;
    int alpha = 255;
};

struct Entry {
    Variant light;
    Variant dark;
};

// Light and dark variants; the fixed colours repeat one value.
constexpr std::array<Entry, Palette::kRoleCount> kTable{{
    {{247, 244, 239}, {11, 16, 32}},         // background
    {{255, 255, 255}, {21, 29, 50}},         // surface
    {{245, 241, 234}, {28, 38, 65}},         // surface2
    {{234, 228, 218}, {36, 48, 79}},         // surface3
    {{225, 218, 206}, {42, 53, 83}},         // line
    {{23, 27, 41}, {243, 245, 251}},         // ink
    {{79, 87, 109}, {169, 179, 206}},        // ink2
    {{102, 110, 132}, {138, 149, 180}},      // ink3
    {{194, 65, 42}, {255, 112, 89}},         // accent
    {{194, 65, 42, 31}, {255, 112, 89, 31}}, // accentSoft: 12 % in both
    {{255, 255, 255}, {27, 13, 9}},          // onAccent
    {{23, 121, 90}, {95, 211, 168}},         // success
    {{179, 38, 30}, {255, 138, 128}},        // danger
    {{138, 90, 0}, {245, 199, 106}},         // gold
    {{251, 227, 220}, {58, 32, 39}},         // notice
    {{90, 26, 14}, {255, 217, 209}},         // onNotice
    {{7, 10, 20}, {7, 10, 20}},              // darkBackground
    {{15, 22, 42}, {15, 22, 42}},            // darkSurface
    {{42, 53, 83}, {42, 53, 83}},            // darkLine
    {{21, 29, 50, 230}, {21, 29, 50, 230}},  // darkGlass: 0.9
    {{243, 245, 251}, {243, 245, 251}},      // darkInk
    {{169, 179, 206}, {169, 179, 206}},      // darkInk2
    {{217, 222, 234}, {217, 222, 234}},      // paleInk
    {{255, 112, 89}, {255, 112, 89}},        // darkAccent
    {{245, 199, 106}, {245, 199, 106}},      // darkGold
    {{16, 21, 39, 224}, {16, 21, 39, 224}},  // scrim: 0.88
    {{255, 255, 255}, {255, 255, 255}},      // heroWhite
}};

QString& textFamily() {
    static QString family;
    return family;
}

QString chooseFamily() {
    if (QFontDatabase::families().contains(u"Inter"_s))
        return QStringLiteral("Inter");
    return QGuiApplication::font().family();
}

} // namespace

QColor Palette::color(Role role, bool dark) {
    const auto index = static_cast<size_t>(role);
    if (index >= kTable.size())
        return {};
    const Variant& v = dark ? kTable[index].dark : kTable[index].light;
    return {v.r, v.g, v.b, v.alpha};
}

bool Palette::isDark() {
    return Appearance::instance().isDark();
}

QFont Palette::font(qreal pixelSize, QFont::Weight weight, bool italic) {
    if (textFamily().isEmpty())
        textFamily() = chooseFamily();
    // Painters ask for the same few fonts on every frame: keep them made.
    static QHash<quint64, QFont> made;
    static QString madeFor;
    if (madeFor != textFamily()) {
        made.clear();
        madeFor = textFamily();
    }
    // Qt lays fonts out at whole pixel sizes only (a fractional point size
    // is rounded too), so a half size (12.5, 11.5) takes the whole size
    // below it, widened by the rest: its lines are as long as the size's.
    const int whole = qMax(1, qFloor(pixelSize));
    const int stretch = qBound(100, qRound(qMax(1.0, pixelSize) / whole * 100), 150);
    const quint64 key =
        (quint64(whole) << 40) | (quint64(stretch) << 24) | (quint64(weight) << 1) | quint64(italic);
    auto it = made.constFind(key);
    if (it != made.constEnd())
        return *it;
    QFont f(textFamily());
    f.setPixelSize(whole);
    if (stretch != 100)
        f.setStretch(stretch);
    f.setWeight(weight);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    made.insert(key, f);
    return f;
}

qreal Palette::pixelSize(const QFont& font) {
    const int stretch = font.stretch();
    const qreal widened = stretch > 0 && stretch != QFont::AnyStretch ? stretch / 100.0 : 1.0;
    return font.pixelSize() * widened;
}

// Inter has no rounded design; its bold stands in for it.
QFont Palette::pageTitleFont() {
    return font(28, QFont::Bold);
}
QFont Palette::titleFont() {
    return font(22, QFont::Bold);
}
QFont Palette::headlineFont() {
    return font(18, QFont::Bold);
}
QFont Palette::eyebrowFont() {
    return font(11, QFont::Bold);
}

QPalette Palette::qtPalette(bool dark) {
    auto c = [dark](Role r) { return color(r, dark); };
    QPalette p;
    p.setColor(QPalette::Window, c(Role::background));
    p.setColor(QPalette::WindowText, c(Role::ink));
    p.setColor(QPalette::Base, c(Role::surface));
    p.setColor(QPalette::AlternateBase, c(Role::surface2));
    p.setColor(QPalette::Text, c(Role::ink));
    p.setColor(QPalette::PlaceholderText, c(Role::ink3));
    p.setColor(QPalette::Button, c(Role::surface2));
    p.setColor(QPalette::ButtonText, c(Role::ink));
    p.setColor(QPalette::BrightText, c(Role::onAccent));
    p.setColor(QPalette::ToolTipBase, c(Role::surface));
    p.setColor(QPalette::ToolTipText, c(Role::ink));
    p.setColor(QPalette::Highlight, c(Role::accent));
    p.setColor(QPalette::HighlightedText, c(Role::onAccent));
    p.setColor(QPalette::Link, c(Role::accent));
    p.setColor(QPalette::LinkVisited, c(Role::accent));
    // Fusion draws bevels and frames from these.
    const QColor line = c(Role::line);
    p.setColor(QPalette::Light, dark ? c(Role::surface3) : QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, c(Role::surface3));
    p.setColor(QPalette::Mid, line);
    p.setColor(QPalette::Dark, line.darker(dark ? 80 : 130));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, dark ? 160 : 90));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(Role::ink3));
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(Role::surface3));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, c(Role::ink3));
    return p;
}

void cardBackground(QPainter& painter, const QRectF& rect, const QColor& fill, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    painter.fillPath(path, fill);
    QPen pen(Palette::line(), 1);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

Appearance& Appearance::instance() {
    static auto* appearance = new Appearance; // lives for the process
    return *appearance;
}

Appearance::Appearance() = default;

void Appearance::setSystemDark(std::optional<bool> dark) {
    m_portalRead = true;
    if (m_systemDark == dark)
        return;
    m_systemDark = dark;
    if (m_theme == u"system")
        apply(m_theme);
}

void Appearance::followPortal() {
    if (!m_portal) {
        m_portal = new ColorSchemePortal(QDBusConnection::sessionBus(), this);
        connect(m_portal, &ColorSchemePortal::schemeChanged, this,
                [this](bool dark) { setSystemDark(dark); });
    }
    // Never waits: until the desktop answers, "system" is light and the answer
    // repaints. Without an answer, picking "system" again asks again.
    if (!m_portalRead)
        m_portal->read();
}

void Appearance::apply(const QString& theme) {
    m_theme = theme;
    bool dark = true;
    if (theme == u"light") {
        dark = false;
    } else if (theme == u"system") {
        followPortal();
        dark = m_systemDark.value_or(false);
    }
    m_dark = dark;

    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Platform styles and desktop themes may override a custom palette.
        if (!dynamic_cast<AppStyle*>(app->style()))
            QApplication::setStyle(new AppStyle);
        Icons::installFallbackTheme();
        QApplication::setPalette(Palette::qtPalette(dark));
        textFamily() = chooseFamily();
        QApplication::setFont(Palette::font(13));
        const auto widgets = QApplication::allWidgets();
        for (QWidget* w : widgets)
            w->update();
    }
    Q_EMIT changed();
}

void applyAppearance(const QString& theme) {
    Appearance::instance().apply(theme);
}

} // namespace ludora
