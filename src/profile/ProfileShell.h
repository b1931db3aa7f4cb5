#pragma once

#include "profile/privacy/model/PrivacyShell.h"
#include "service/Comic.h"

#include <QObject>
#include <QString>

class QWidget;
#include <functional>
#include <qcoro/qcorotask.h>

namespace ludora {

// What the Profile and the settings window ask of the application around
// them: toasts, navigation, the sign-in sheet, the background checks and the
// notification permission, and what they follow (the refresh counter, the
// selected tab, back to the top). The app fills it from its state; tests
// give one of their own.
class ProfileShell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void showToast(const QString& text, bool isError) = 0;
    // A toast whose button runs `action`.
    virtual void showActionToast(const QString& text, const QString& actionTitle,
                                 std::function<void()> action, bool isError) = 0;
    // The sign-in sheet over the main window.
    virtual void showSignIn() = 0;
    // The main window to the front, as the key window.
    virtual void raiseMainWindow() = 0;
    virtual void openComic(const Comic& comic) = 0;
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
    // The app's refresh counter moved.
    void refreshRequested();
    // Another tab was selected, or the Profile.
    void tabChanged();
    // The selected Profile tab was chosen again.
    void scrollTopRequested();
};

} // namespace ludora
