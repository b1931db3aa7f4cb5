#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

namespace ludora {

// Keeps the display from dimming or locking while something wants it on.
// hold() and release() may be called any number of times: the screen is kept
// on from the first hold until the release after it. Tests use a fake.
class ScreenAwake : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void hold(const QString& reason) = 0;
    virtual void release() = 0;
    virtual bool held() const = 0;
};

// org.freedesktop.ScreenSaver's Inhibit and UnInhibit, or the desktop portal's
// Inhibit (idle) where no screen saver answers. Never blocks on the bus, and
// says nothing when there is no bus or neither service.
class DesktopScreenAwake final : public ScreenAwake {
    Q_OBJECT
public:
    explicit DesktopScreenAwake(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);
    ~DesktopScreenAwake() override;

    void hold(const QString& reason) override;
    void release() override;
    bool held() const override { return m_wanted; }

    // True while one of the services has granted the hold.
    bool granted() const { return m_cookie != 0 || !m_portalRequest.isEmpty(); }
    // True while a request to the services has not been answered yet.
    bool asking() const { return m_asking; }

    static constexpr auto kAppName = "com.pelloran.vantrel";
    static constexpr uint kPortalIdleFlag = 8;

private:
    static QCoro::Task<> acquire(QPointer<DesktopScreenAwake> self, QDBusConnection bus, QString reason);
    void giveBack();

    QDBusConnection m_bus;
    bool m_wanted = false;
    bool m_asking = false; // an Inhibit call is on its way
    uint m_cookie = 0;
    QString m_portalRequest; // object path of the portal's request
};

} // namespace ludora
