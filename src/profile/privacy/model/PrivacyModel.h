#pragma once

#include "profile/privacy/model/PrivacyShell.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

// The privacy card, the data export and the about line, headless.
class PrivacyModel final : public QObject {
    Q_OBJECT
public:
    explicit PrivacyModel(PrivacyShell shell, QObject* parent = nullptr);

    const PrivacyShell& shell() const { return m_shell; }
    bool analyticsShown() const;
    bool consentIsOn() const;
    bool consentBusy() const { return m_consentBusy; }
    bool exporting() const { return m_exporting; }

    // Flipping the switch: it shows the old state, disabled, until the
    // service has answered.
    void setConsent(bool on);
    void clearRecentSearches();
    void startExport();

    // "vantrel-data-2026-03-09.json", the day in the user's time zone.
    static QString suggestedFileName(const QDateTime& now);
    // The `export` object of a reply, or an empty one.
    static QJsonObject exportPayload(const QJsonObject& reply);
    // Pretty printed, keys sorted, one member a line.
    static QByteArray exportBytes(const QJsonObject& payload);
    // Every byte to an open file: 0 or the errno of the write that failed.
    using DiskWrite = std::function<int(int fd, const char* data, qint64 size)>;
    // Written whole or not at all, readable by its owner only, through a
    // staged copy beside the file that is renamed over it; the system's
    // reason on failure ("The disk is full."). `write` stands in for the
    // disk in tests.
    static std::optional<QString> writeExport(const QByteArray& bytes, const QString& path,
                                              const DiskWrite& write = {});
    // Removes the staged copy an export killed before its rename left behind
    // (the next export does it too).
    static void removeExportLeftovers();

    // Links and the about line; a link that cannot be formed is empty.
    QString siteAddress() const;
    QString pageAddress(const QString& page) const;
    static QString appVersion();
    QString versionLine() const;

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> consentTask(QPointer<PrivacyModel> self, bool on);
    static QCoro::Task<> exportTask(QPointer<PrivacyModel> self);

    PrivacyShell m_shell;
    bool m_consentBusy = false;
    bool m_exporting = false;
};

} // namespace ludora
