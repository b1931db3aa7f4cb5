#include "profile/privacy/model/PrivacyModel.h"

#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

PrivacyModel::PrivacyModel(PrivacyShell shell, QObject* parent) : QObject(parent), m_shell(std::move(shell)) {
    connect(&m_shell.client(), &Api::flagsChanged, this, &PrivacyModel::changed);
}

bool PrivacyModel::analyticsShown() const {
    return jsonBool(m_shell.client().flags(), "analytics", true);
}

bool PrivacyModel::consentIsOn() const {
    return jsonBool(m_shell.client().flags(), "consent", false);
}

void PrivacyModel::setConsent(bool on) {
    if (m_consentBusy)
        return;
    m_consentBusy = true;
    Q_EMIT changed();
    consentTask(QPointer<PrivacyModel>(this), on);
}

QCoro::Task<> PrivacyModel::sendConsent(bool on) {
    return consentTask(QPointer<PrivacyModel>(this), on);
}

QCoro::Task<> PrivacyModel::consentTask(QPointer<PrivacyModel> self, bool on) {
    const QString action = Action::consent;
    const Params params{{u"value"_s, on ? u"yes"_s : u"no"_s}};
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), action, params);
    if (out.dropped() || !self)
        co_return;
    if (out.reply) {
        // The switch follows the service, the toast what was asked.
        self->m_shell.client().setFlag(u"consent"_s, jsonBool(*out.reply, "consent", on));
        self->m_shell.toast(on ? u"Analytics allowed"_s : u"Analytics turned off"_s, false);
    } else {
        self->m_shell.toast(u"Preference not saved: "_s + out.error->message, true);
    }
    self->m_consentBusy = false;
    Q_EMIT self->changed();
}

void PrivacyModel::clearRecentSearches() {
    Prefs::setValue(u"recent_searches"_s, QStringList());
    m_shell.toast(u"Recent searches cleared"_s, false);
}

QString PrivacyModel::suggestedFileName(const QDateTime& now) {
    return u"vantrel-data-"_s + QLocale::c().toString(now.toLocalTime().date(), u"yyyy-MM-dd"_s) + u".json"_s;
}

QJsonObject PrivacyModel::exportPayload(const QJsonObject& reply) {
    return reply.value(u"export"_s).toObject();
}

QByteArray PrivacyModel::exportBytes(const QJsonObject& payload) {
    // An object keeps its keys sorted, and the indented form puts every
    // member on a line of its own.
    return QJsonDocument(payload).toJson(QJsonDocument::Indented);
}

std::optional<QString> PrivacyModel::writeExport(const QByteArray& bytes, const QString& path) {
    // The file holds the account's e-mail, history and comments: the
    // temporary copy is the owner's alone before a byte goes in, and the
    // chosen path is replaced in one step or left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.setPermissions(kOwnerOnly);
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    QFile::setPermissions(path, kOwnerOnly);
    return std::nullopt;
}

void PrivacyModel::startExport() {
    if (m_exporting)
        return;
    m_exporting = true;
    Q_EMIT changed();
    exportTask(QPointer<PrivacyModel>(this));
}

QCoro::Task<> PrivacyModel::exportData() {
    return exportTask(QPointer<PrivacyModel>(this));
}

QCoro::Task<> PrivacyModel::exportTask(QPointer<PrivacyModel> self) {
    const QString action = Action::exportData;
    const Params params;
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), action, params);
    if (out.dropped() || !self)
        co_return;
    if (out.error) {
        self->m_shell.toast(u"Could not prepare your data. "_s + out.error->message, true);
    } else {
        const QByteArray bytes = exportBytes(exportPayload(*out.reply));
        std::optional<QString> path;
        if (self->m_shell.chooseSavePath) {
            const auto choose = self->m_shell.chooseSavePath;
            path = co_await choose(suggestedFileName(QDateTime::currentDateTime()));
        }
        if (self && path && !path->isEmpty()) {
            if (const std::optional<QString> error = writeExport(bytes, *path)) {
                self->m_shell.toast(u"The file could not be saved. "_s + *error, true);
            } else if (self->m_shell.showActionToast) {
                const PrivacyShell shell = self->m_shell;
                const QString& chosen = *path;
                self->m_shell.showActionToast(u"Your data was saved"_s, u"Show in File Manager"_s,
                                              [shell, chosen] {
                                                  if (shell.revealFile)
                                                      shell.revealFile(chosen);
                                              });
            } else {
                self->m_shell.toast(u"Your data was saved"_s, false);
            }
        }
    }
    if (!self)
        co_return;
    self->m_exporting = false;
    Q_EMIT self->changed();
}

QString PrivacyModel::siteAddress() const {
    QString base = m_shell.client().endpointURL().toString();
    base.remove(u"mobile_api.php"_s);
    return QUrl(base, QUrl::StrictMode).isValid() && !base.isEmpty() ? base : QString();
}

QString PrivacyModel::pageAddress(const QString& page) const {
    const QString site = siteAddress();
    if (site.isEmpty())
        return {};
    const QString address = site + page;
    return QUrl(address, QUrl::StrictMode).isValid() ? address : QString();
}

QString PrivacyModel::appVersion() {
    return QCoreApplication::applicationVersion();
}

QString PrivacyModel::versionLine() const {
    return u"Ludora for Linux · version "_s + appVersion() + u" · connected to "_s +
           m_shell.client().endpointURL().host();
}

} // namespace ludora
