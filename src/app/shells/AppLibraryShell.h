#pragma once

#include "app/shells/AppNavigation.h"
#include "library/LibraryShell.h"

namespace ludora {

// The Library's view of the application: the app state's section, counts,
// unread count, refresh counter and navigation.
class AppLibraryShell final : public AppNavigation<LibraryShell> {
    Q_OBJECT
public:
    explicit AppLibraryShell(AppState& state, QObject* parent = nullptr);

    QString librarySection() const override;
    void setLibrarySection(const QString& key) override;
    qint64 unreadUpdates() const override;
    void setUnreadUpdates(qint64 count) override;
    void setLibraryCounts(const QHash<QString, qint64>& counts) override;
    qint64 refreshTick() const override;
    void continueReading(const Comic& comic) override;
    void openDiscover() override;
    void showSignIn() override;
};

} // namespace ludora
