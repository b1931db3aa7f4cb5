/*
 * Turns one portal setting into a dark-or-light signal. PortalSetting does the bus traffic; each
 * value it reports passes through schemeFromVariant(), which lets a number out as schemeChanged()
 * and drops anything else.
 */
#include "platform/ColorSchemePortal.h"

#include "platform/PortalSetting.h"

using namespace Qt::StringLiterals;

namespace ludora {

ColorSchemePortal::ColorSchemePortal(QDBusConnection bus, QObject* parent)
    : QObject(parent),
      m_setting(new PortalSetting(u"org.freedesktop.appearance"_s, u"color-scheme"_s, std::move(bus), this)) {
    connect(m_setting, &PortalSetting::valueChanged, this, [this](const QVariant& value) {
        if (const std::optional<bool> dark = schemeFromVariant(value))
            Q_EMIT schemeChanged(*dark);
    });
    connect(m_setting, &PortalSetting::readFinished, this, &ColorSchemePortal::readFinished);
}

std::optional<bool> ColorSchemePortal::schemeFromVariant(QVariant value) {
    value = PortalSetting::unwrapped(std::move(value));
    if (value.userType() != QMetaType::UInt && value.userType() != QMetaType::Int)
        return std::nullopt;
    // Only 1 counts as dark. 0, 2 and other numbers give false, a light scheme, which differs from
    // the empty result.
    return value.toUInt() == 1;
}

void ColorSchemePortal::read() {
    m_setting->read();
}

bool ColorSchemePortal::isReading() const {
    return m_setting->isReading();
}

} // namespace ludora
