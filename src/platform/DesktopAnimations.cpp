/*
 * Keeps the last known state of one Bool portal setting and emits changed() only when that state
 * differs.
 */
#include "platform/DesktopAnimations.h"

#include "platform/PortalSetting.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace ludora {

DesktopAnimations::DesktopAnimations(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_setting(new PortalSetting(u"org.gnome.desktop.interface"_s, u"enable-animations"_s,
                                                   std::move(bus), this)) {
    connect(m_setting, &PortalSetting::valueChanged, this, [this](const QVariant& value) {
        const std::optional<bool> enabled = fromVariant(value);
        // Every answered read may report a value again: with true stored, another true stops here.
        if (!enabled || enabled == m_enabled)
            return;
        m_enabled = enabled;
        Q_EMIT changed();
    });
    connect(m_setting, &PortalSetting::readFinished, this, &DesktopAnimations::readFinished);
    // Comes after the connections because a read without a bus reports its end before read()
    // returns.
    read();
}

DesktopAnimations& DesktopAnimations::shared() {
    // Created on first use and owned by the application object, so the reference must not be used
    // after that object is gone.
    static auto* instance =
        new DesktopAnimations(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *instance;
}

void DesktopAnimations::read() {
    m_setting->read();
}

std::optional<bool> DesktopAnimations::fromVariant(QVariant value) {
    value = PortalSetting::unwrapped(std::move(value));
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace ludora
