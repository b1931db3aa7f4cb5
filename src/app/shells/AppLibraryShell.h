#pragma once

#include "library/LibraryShell.h"

namespace ludora {

class AppState;

// The Library's view of the application: the app state's section, counts,
// unread count, refresh counter, navigation and toast.
class AppLibraryShell final : public LibraryShell {
    Q_OBJECT
public:
    explicit AppLibraryShell(AppState& state, QObject* parent = nullptr);

    QString librarySection() const override;
    void setLibrarySection(const QString& key) override;
    qint64 unreadUpdates() const override;
    void setUnreadUpdates(qint64 count) override;
    void setLibraryCounts(const QHash<QString, qint64>& counts) override;
    qint64 refreshTick() const override;
    void showToast(const QString& text, bool isError) override;
    void openComic(const Comic& comic) override;
    void openReader(qint64 chapter, qint64 page) override;
    void continueReading(const Comic& comic) override;
    void openDiscover() override;
    void showSignIn() override;

private:
    AppState& m_state;
};

} // namespace ludora
