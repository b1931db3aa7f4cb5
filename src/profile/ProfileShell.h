#pragma once

#include "profile/privacy/model/PrivacyShell.h"
#include "service/NavigationShell.h"

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace ludora {

// What the Profile and the settings window ask of the application around
// them besides the comic, the reader and the toasts: the other ways out, the
// sign-in sheet, the background checks and the notification permission, and
// what they follow (the selected tab, back to the top). The app fills it
// from its state; tests give one of their own.
class ProfileShell : public NavigationShell {
    Q_OBJECT
public:
    using NavigationShell::NavigationShell;

    // The sign-in sheet over the main window.
    virtual void showSignIn() = 0;
    // The main window to the front, as the key window.
    virtual void raiseMainWindow() = 0;
    virtual void openLibrary(const QString& section) = 0;
    virtual void openSettings() = 0;
    // The folder shown in the desktop's file manager.
    virtual void showFolder(const QString& path) = 0;
    // Starts or stops the background checks after their settings or the
    // goals changed.
    virtual void rescheduleChecks() = 0;
    // Whether the desktop lets us show notifications. Never throws.
    virtual QCoro::Task<bool> askNotificationPermission() = 0;
    // The desktop's notification settings, where it has a page we can open.
    virtual bool canOpenNotificationSettings() const = 0;
    virtual void openNotificationSettings() = 0;
    // Makes every screen reload (after the local history was cleared).
    virtual void bumpRefreshTick() = 0;
    virtual bool profileSelected() const = 0;
    // What the privacy cards and the deletion sheet use, talking to `api`:
    // this shell's toasts and checks, and a file revealed in its folder. The
    // app adds the save dialog over `window`; without it an export ends
    // without a file. Safe to call after this shell is gone.
    virtual PrivacyShell privacyShell(Api& api, QWidget* window);

Q_SIGNALS:
    // Another tab was selected, or the Profile.
    void tabChanged();
    // The selected Profile tab was chosen again.
    void scrollTopRequested();
};

} // namespace ludora
