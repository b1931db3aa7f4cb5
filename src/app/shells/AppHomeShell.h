#pragma once

#include "catalog/HomeShell.h"

namespace ludora {

class AppState;

// Home's view of the application: the app state's navigation, toast and
// unread count, and the signals Home follows.
class AppHomeShell final : public HomeShell {
    Q_OBJECT
public:
    explicit AppHomeShell(AppState& state, QObject* parent = nullptr);

    void setUnreadUpdates(qint64 count) override;
    void showRetryToast(const QString& text, std::function<void()> retry) override;
    QCoro::Task<> openRandomComic() override;
    void openComic(const Comic& comic) override;
    void openReader(qint64 chapter, qint64 page) override;
    void openDiscover(const QString& sort, double minimum, const QString& genre,
                      const QString& status) override;
    void openCategory(const QString& name) override;
    void openCollection(qint64 id, const QString& title) override;
    void openQuotes() override;
    void openLibrary(const QString& section) override;
    void showCategories() override;
    bool homeSelected() const override;
    bool homeUncovered() const override;

private:
    AppState& m_state;
};

} // namespace ludora
