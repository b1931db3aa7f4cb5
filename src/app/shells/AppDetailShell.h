/*
 * Gives the comic page its way into the application; AppNavigation already covers comics, the
 * reader and toasts, and the overrides add what this page needs besides.
 */
#pragma once

#include "app/shells/AppNavigation.h"
#include "detail/DetailShell.h"

namespace ludora {

// The comic page's shell on the application's state.
class AppDetailShell final : public AppNavigation<DetailShell> {
    Q_OBJECT
public:
    explicit AppDetailShell(AppState& state, QObject* parent = nullptr);

    bool needsSignIn(const QString& message) override;
    void openCategory(const QString& name) override;
    void openComments(qint64 comicId, const QString& title) override;
    void openClub(qint64 clubId) override;
    // The function returned may be called after this shell has been deleted.
    std::function<void(qint64)> clubOpener() override;
    void openLibrary(const QString& section) override;
    void rescheduleChecks() override;
    // True for every comment, as reportComment opens its sheet without a condition of its own.
    bool canReportComments() const override { return true; }
    void reportComment(const CommentItem& comment, QWidget* over, const std::function<void()>& done) override;
};

} // namespace ludora
