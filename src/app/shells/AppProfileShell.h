#pragma once

#include "app/shells/AppNavigation.h"
#include "profile/ProfileShell.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace ludora {

// The Profile's and the settings window's view of the application: the app
// state's navigation, the background checks, the desktop's notification
// permission and file manager.
class AppProfileShell final : public AppNavigation<ProfileShell> {
    Q_OBJECT
public:
    explicit AppProfileShell(AppState& state, QObject* parent = nullptr);

    void showSignIn() override;
    void raiseMainWindow() override;
    void openLibrary(const QString& section) override;
    void openSettings() override;
    void showFolder(const QString& path) override;
    void rescheduleChecks() override;
    QCoro::Task<bool> askNotificationPermission() override;
    bool canOpenNotificationSettings() const override;
    void openNotificationSettings() override;
    void bumpRefreshTick() override;
    bool profileSelected() const override;
    PrivacyShell privacyShell(Api& api, QWidget* window) override;

    // The save dialog of the data export, over `window`; it does not block.
    static QCoro::Task<std::optional<QString>> chooseSavePath(QPointer<QWidget> window,
                                                              QString suggestedName);
};

} // namespace ludora
