#pragma once

#include "app/shells/AppNavigation.h"
#include "catalog/HomeShell.h"

namespace ludora {

// Home's view of the application: the app state's navigation and unread
// count, and the signals Home follows.
class AppHomeShell final : public AppNavigation<HomeShell> {
    Q_OBJECT
public:
    explicit AppHomeShell(AppState& state, QObject* parent = nullptr);

    void setUnreadUpdates(qint64 count) override;
    QCoro::Task<> openRandomComic() override;
    void openDiscover(const QString& sort, double minimum, const QString& genre,
                      const QString& status) override;
    void openCategory(const QString& name) override;
    void openCollection(qint64 id, const QString& title) override;
    void openQuotes() override;
    void openLibrary(const QString& section) override;
    void showCategories() override;
    bool homeSelected() const override;
    bool homeUncovered() const override;
};

} // namespace ludora
