/*
 * Reads and changes the analytics consent, saves the account's data to a file the user picks, and
 * forms the page links and the about line. Consent and export work alike: a public method sets a
 * busy flag and emits changed(), then a static coroutine waits for the service, tests its QPointer
 * and clears the flag once the answer is handled. An export passes from the reply through
 * exportPayload() and exportBytes() to the save dialog and then writeExport().
 */
#include "profile/privacy/model/PrivacyModel.h"

#include "service/Api.h"
#include "service/DiskWrites.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Where an export's staged copy is, from just before it exists until it is
// renamed or removed, so a kill at any point leaves a name to clean up.
const QString kStagingKey = u"export_staging"_s;
// isStagePath() spells the same length as {8}. If the two differ, leftovers are no longer
// recognised and stay on the disk.
constexpr int kStageNameLetters = 8;

// The random tail goes after the full target name, so the copy lies in the target's own directory,
// where rename() can replace the file in one step. "data.json" may become
// "data.json.export-k3Zp09Qa".
QString stagePathFor(const QString& target) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString path = target + u".export-"_s;
    // sizeof also counts the closing null of the 62 letters, so the bound is 63 - 1 = 62 and the
    // index runs from 0 to 61.
    for (int i = 0; i < kStageNameLetters; ++i)
        path += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof(kLetters)) - 1)]);
    return path;
}

// Only a name this model gives, so a hand-edited setting removes nothing else.
bool isStagePath(const QString& path) {
    static const QRegularExpression pattern(u"\\.export-[A-Za-z0-9]{8}$"_s);
    return pattern.match(path).hasMatch();
}

// Gives a full sentence, because exportTask() appends it to one of its own. A used-up quota reads
// the same as a full disk.
QString diskReason(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return u"The disk is full."_s;
    return qt_error_string(error) + u'.';
}

} // namespace

// The flags are read from the client on each call and not copied here, so passing its signal on is
// enough to make views read them again.
PrivacyModel::PrivacyModel(PrivacyShell shell, QObject* parent) : QObject(parent), m_shell(std::move(shell)) {
    connect(&m_shell.client(), &Api::flagsChanged, this, &PrivacyModel::changed);
}

// A missing flag counts as shown, while a missing consent flag below counts as not given.
bool PrivacyModel::analyticsShown() const {
    return jsonBool(m_shell.client().flags(), "analytics", true);
}

bool PrivacyModel::consentIsOn() const {
    return jsonBool(m_shell.client().flags(), "consent", false);
}

// The busy flag goes up before the request starts, so a second flip is ignored until the first has
// been answered.
void PrivacyModel::setConsent(bool on) {
    if (m_consentBusy)
        return;
    m_consentBusy = true;
    Q_EMIT changed();
    consentTask(QPointer<PrivacyModel>(this), on);
}

QCoro::Task<> PrivacyModel::consentTask(QPointer<PrivacyModel> self, bool on) {
    const Params params{{u"value"_s, on ? u"yes"_s : u"no"_s}};
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::consent, params);
    if (out.dropped() || !self)
        co_return;
    if (out.reply) {
        // The switch follows the service, the toast what was asked.
        self->m_shell.client().setFlag(u"consent"_s, jsonBool(*out.reply, "consent", on));
        self->m_shell.toast(on ? u"Analytics allowed"_s : u"Analytics turned off"_s, false);
    } else {
        self->m_shell.toast(u"Preference not saved: "_s + out.error->message, true);
    }
    // Cleared after a failure too. The consent flag was not touched then, so the switch goes back
    // to its old state, enabled.
    self->m_consentBusy = false;
    Q_EMIT self->changed();
}

void PrivacyModel::clearRecentSearches() {
    Prefs::setValue(u"recent_searches"_s, QStringList());
    m_shell.toast(u"Recent searches cleared"_s, false);
}

// The C locale keeps the digits plain whatever the user's language. At 23:30 UTC on 9 March, a
// user one hour ahead gets 2026-03-10 in the name.
QString PrivacyModel::suggestedFileName(const QDateTime& now) {
    return u"vantrel-data-"_s + QLocale::c().toString(now.toLocalTime().date(), u"yyyy-MM-dd"_s) + u".json"_s;
}

// A missing or non-object member becomes an empty object, so the export still goes on and saves a
// file without members.
QJsonObject PrivacyModel::exportPayload(const QJsonObject& reply) {
    return reply.value(u"export"_s).toObject();
}

QByteArray PrivacyModel::exportBytes(const QJsonObject& payload) {
    // An object keeps its keys sorted, and the indented form puts every
    // member on a line of its own.
    return QJsonDocument(payload).toJson(QJsonDocument::Indented);
}

void PrivacyModel::removeExportLeftovers() {
    const QString staged = QSettings().value(kStagingKey).toString();
    if (staged.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(staged);
    struct stat info {};
    // lstat() looks at the entry itself and does not follow a symbolic link, so only a regular
    // file with a staging name is removed.
    if (isStagePath(staged) && ::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode))
        ::unlink(native.constData());
    // Forgotten even when nothing was removed, so a path that fails the test is not tried again.
    Prefs::setValue(kStagingKey, QVariant());
}

// Claims a new name, writes, flushes, closes and renames. The first error is kept and skips the
// later steps except the close. Returns nothing on success.
std::optional<QString> PrivacyModel::writeExport(const QByteArray& bytes, const QString& path,
                                                 const DiskWrite& write) {
    // The setting holds a single path, so an old leftover must go before the loop below overwrites
    // its name.
    removeExportLeftovers();
    // The file holds the account's e-mail, history and comments: the staged
    // copy is the owner's alone before a byte goes in, and the chosen path is
    // replaced in one step or left as it was.
    QString staged;
    int fd = -1;
    // Starting with EEXIST lets the loop run once. Only a name already taken repeats it, with new
    // letters and at most eight tries; success or another error ends it.
    int error = EEXIST;
    for (int attempt = 0; attempt < 8 && error == EEXIST; ++attempt) {
        staged = stagePathFor(path);
        Prefs::setValue(kStagingKey, staged);
        // O_EXCL fails on an existing entry, a symbolic link included, so the bytes go only into a
        // file created here.
        fd = ::open(QFile::encodeName(staged).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        error = fd < 0 ? errno : 0;
    }
    if (fd >= 0) {
        // The umask can take bits away from the mode given to open(); this sets it exactly.
        if (::fchmod(fd, 0600) != 0)
            error = errno;
        if (!error)
            error = write ? write(fd, bytes.constData(), bytes.size())
                          : writeAllTo(fd, bytes.constData(), bytes.size());
        // A full disk may show only when the data reaches it.
        if (!error && ::fsync(fd) != 0)
            error = errno;
        // Closed after an earlier error as well, since the descriptor belongs to this function.
        // Its own error counts only when none came before, so the user sees the first reason.
        if (::close(fd) != 0 && !error)
            error = errno;
        if (!error &&
            ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0)
            error = errno;
        if (error)
            ::unlink(QFile::encodeName(staged).constData());
    }
    // Cleared last: if it went before the rename, a kill in between would leave a copy that no
    // setting names.
    Prefs::setValue(kStagingKey, QVariant());
    if (error)
        return diskReason(error);
    return std::nullopt;
}

void PrivacyModel::startExport() {
    if (m_exporting)
        return;
    m_exporting = true;
    Q_EMIT changed();
    exportTask(QPointer<PrivacyModel>(this));
}

QCoro::Task<> PrivacyModel::exportTask(QPointer<PrivacyModel> self) {
    const Params params;
    const OwnedReply out = co_await ownedCall(self, &self->m_shell.client(), Action::exportData, params);
    if (out.dropped() || !self)
        co_return;
    if (out.error) {
        self->m_shell.toast(u"Could not prepare your data. "_s + out.error->message, true);
    } else {
        const QByteArray bytes = exportBytes(exportPayload(*out.reply));
        std::optional<QString> path;
        if (self->m_shell.chooseSavePath) {
            // Held in a local because the dialog may outlast the model and its shell, and a
            // coroutine made from a lambda reads its captures from that function object while it
            // waits.
            const auto choose = self->m_shell.chooseSavePath;
            path = co_await choose(suggestedFileName(QDateTime::currentDateTime()));
        }
        // The model is tested again after the dialog. A cancelled dialog or an empty path shows no
        // toast and goes straight on to clearing the busy flag.
        if (self && path && !path->isEmpty()) {
            if (const std::optional<QString> error = writeExport(bytes, *path)) {
                self->m_shell.toast(u"The file could not be saved. "_s + *error, true);
            } else if (self->m_shell.showActionToast) {
                // The action may be pressed after the model has gone, so it carries its own shell.
                // Capturing the reference `chosen` by value copies the string too.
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

// Takes the script name out of the endpoint and keeps what is before it: "app/mobile_api.php"
// leaves "app/". An endpoint without that name is kept whole.
QString PrivacyModel::siteAddress() const {
    QString base = m_shell.client().endpointURL().toString();
    base.remove(u"mobile_api.php"_s);
    return QUrl(base, QUrl::StrictMode).isValid() && !base.isEmpty() ? base : QString();
}

// The page is appended with no separator, so the slash must come from the site address or the
// page. The joined text is checked again, as the page may make it invalid.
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
