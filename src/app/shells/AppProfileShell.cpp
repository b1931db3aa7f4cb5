/*
 * Carries out the requests of the Profile and the settings window through the app state, the
 * update checks and the desktop. Whatever has to wait for the desktop runs as a coroutine, which
 * takes its arguments by value or guarded pointer because the caller may be gone when it resumes.
 * The privacy shell is the base class's, with the save dialog and the file manager filled in.
 */
#include "app/shells/AppProfileShell.h"

#include "app/desktop/UpdateChecks.h"
#include "app/desktop/WindowActions.h"
#include "app/desktop/WindowActivation.h"
#include "components/SheetFrame.h"
#include "platform/FileManager.h"
#include "platform/NotificationSettings.h"
#include "platform/Notifier.h"
#include "service/SignalOrGone.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The file manager with the folder selected, else the folder itself.
QCoro::Task<> revealFolder(QString path) {
    // The folder may not exist yet and could not be shown then; mkpath does nothing when it is
    // already there.
    QDir().mkpath(path);
    if (!co_await showItemInFileManager(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The file selected in the file manager, else its folder opened.
QCoro::Task<> revealFile(QString path) {
    if (!co_await showItemInFileManager(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

AppProfileShell::AppProfileShell(AppState& state, QObject* parent) : AppNavigation(state, parent) {
    connect(&state, &AppState::tabChanged, this, &ProfileShell::tabChanged);
    connect(&state, &AppState::scrollTopTickChanged, this, &ProfileShell::scrollTopRequested);
}

void AppProfileShell::showSignIn() {
    m_state.setShowAuth(true);
}

void AppProfileShell::raiseMainWindow() {
    // Nothing happens when no main window is registered.
    if (QWidget* window = registeredMainWindow())
        presentWindow(window);
}

void AppProfileShell::openLibrary(const QString& section) {
    m_state.openLibrary(section);
}

void AppProfileShell::openSettings() {
    openSettingsWindow();
}

void AppProfileShell::showFolder(const QString& path) {
    // The task is not awaited: it starts at once and goes on after this call returns, which is why
    // revealFolder takes its own copy of the path.
    revealFolder(path);
}

void AppProfileShell::rescheduleChecks() {
    UpdateChecks::shared().reschedule();
}

QCoro::Task<bool> AppProfileShell::askNotificationPermission() {
    QPointer<Notifier> notifier = UpdateChecks::shared().notifier();
    // Without a notifier there is nobody to ask, and the answer is no.
    if (!notifier)
        co_return false;
    co_return co_await notifier->allowed();
}

bool AppProfileShell::canOpenNotificationSettings() const {
    return notificationSettingsCommand().has_value();
}

void AppProfileShell::openNotificationSettings() {
    // The qualifier matters: the bare name would call this method again without end.
    ludora::openNotificationSettings();
}

void AppProfileShell::bumpRefreshTick() {
    m_state.bumpRefreshTick();
}

bool AppProfileShell::profileSelected() const {
    return m_state.tab() == Tab::profile;
}

PrivacyShell AppProfileShell::privacyShell(Api& api, QWidget* window) {
    PrivacyShell shell = ProfileShell::privacyShell(api, window);
    // The callback may run after the window has closed, so it holds a guarded pointer; the dialog
    // then gets no parent.
    shell.chooseSavePath = [target = QPointer<QWidget>(window)](const QString& name) {
        return chooseSavePath(target, name);
    };
    shell.revealFile = [](const QString& path) { revealFile(path); };
    return shell;
}

QCoro::Task<std::optional<QString>> AppProfileShell::chooseSavePath(QPointer<QWidget> window,
                                                                    QString suggestedName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Some systems name no documents folder; the home folder stands in for it.
    if (folder.isEmpty())
        folder = QDir::homePath();
    // Guarded because a parent window deletes its dialog with itself, which can happen during the
    // wait below.
    QPointer<QFileDialog> dialog =
        new QFileDialog(window ? window->window() : nullptr, u"Save your Ludora data"_s, folder);
    dialog->setObjectName(u"exportSaveDialog"_s);
    // The file chooser keeps its own background; it gets the edge and the
    // dimmed page.
    SheetFrame::decorate(dialog, SheetFrame::Look{std::nullopt});
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(u"JSON (*.json)"_s);
    // A name typed without an extension gets this one: "backup" becomes "backup.json".
    dialog->setDefaultSuffix(u"json"_s);
    dialog->selectFile(suggestedName);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Returns at once, unlike exec(), so the waiting is left to the coroutine.
    dialog->open();
    // A dialog deleted before it answers (its window closed) ends the wait as well.
    const bool answered = co_await signalOrGone(dialog.data(), &QDialog::finished);
    // Tested before the dialog is touched again, since it may have been deleted.
    if (!answered || !dialog)
        co_return std::nullopt;
    const int result = dialog->result();
    const QStringList files = dialog->selectedFiles();
    // The coroutine may be resumed from inside the dialog's own finished signal, so the dialog
    // must not be deleted on the spot.
    dialog->deleteLater();
    // Cancelling and accepting without a usable name give the same answer, none.
    if (result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

} // namespace ludora
