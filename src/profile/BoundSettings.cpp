/*
 * Maps typed setting descriptions onto the stored preferences. Reads hand the fallback, and for a
 * Choice the bounds, to Prefs along with the key; writes pass the value on without checking it
 * here. The theme is read straight from QSettings and checked against the known names.
 */
#include "profile/BoundSettings.h"

#include "service/PageLooks.h"
#include "service/Prefs.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace ludora::BoundSettings {

QString key(const Switch& setting) {
    return QString::fromLatin1(setting.key);
}

QString key(const Choice& setting) {
    return QString::fromLatin1(setting.key);
}

bool value(const Switch& setting) {
    return Prefs::boolSetting(key(setting), setting.fallback);
}

void set(const Switch& setting, bool on) {
    Prefs::setValue(key(setting), on);
}

int value(const Choice& setting) {
    return Prefs::intInRange(key(setting), setting.fallback, setting.low, setting.high);
}

void set(const Choice& setting, int value) {
    Prefs::setValue(key(setting), value);
}

QString theme() {
    const QVariant stored = QSettings().value(QLatin1StringView(kThemeKey));
    // A stored value that isn't a string counts as unknown, even if it could be converted to one.
    const QString text = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    return themeValues().contains(text) ? text : u"dark"_s;
}

void setTheme(const QString& theme) {
    Prefs::setValue(QString::fromLatin1(kThemeKey), theme);
}

const QStringList& themeValues() {
    static const QStringList values{u"dark"_s, u"light"_s, u"system"_s};
    return values;
}

// Same order as themeValues(): index 2 pairs "system" with "Match the system".
const QStringList& themeTitles() {
    static const QStringList titles{u"Dark"_s, u"Light"_s, u"Match the system"_s};
    return titles;
}

const QStringList& fitTitles() {
    static const QStringList titles{u"Whole page"_s, u"Width"_s, u"Height"_s};
    return titles;
}

const QStringList& lookTitles() {
    return PageLooks::names();
}

// Levels count from 0, so 0 to 9 show as 1 to 10.
QString speedLabel(int level) {
    return u"Auto-scroll speed: "_s + QString::number(level + 1) + u" of 10"_s;
}

} // namespace ludora::BoundSettings
