#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

class QDBusVariant;

namespace ludora {

// One setting of the XDG desktop portal's Settings interface. Nothing here
// waits for the portal: the answer to read(), and every later change the
// desktop announces, arrive as valueChanged().
class PortalSetting final : public QObject {
    Q_OBJECT
public:
    PortalSetting(QString ns, QString key, QDBusConnection bus, QObject* parent = nullptr);

    // Asks the portal for the value, unless a question is already out.
    void read();
    bool isReading() const { return m_reading; }

    // The value inside any number of variants.
    static QVariant unwrapped(QVariant value);

Q_SIGNALS:
    // The value as the portal gave it, unwrapped.
    void valueChanged(const QVariant& value);
    // A read ended; `answered` is false without a portal or an answer in time.
    void readFinished(bool answered);

private Q_SLOTS:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    QString m_namespace;
    QString m_key;
    QDBusConnection m_bus;
    bool m_reading = false;
    // A change announced while a read is out makes that read's answer stale.
    quint64 m_changes = 0;
};

} // namespace ludora
