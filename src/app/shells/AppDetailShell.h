#pragma once

#include "detail/DetailShell.h"

namespace ludora {

class AppState;

// The comic page's shell on the application's state.
class AppDetailShell final : public DetailShell {
    Q_OBJECT
public:
    explicit AppDetailShell(AppState& state, QObject* parent = nullptr);

    bool needsSignIn(const QString& message) override;
    void showToast(const QString& text, bool isError) override;
    void showActionToast(const QString& text, const QString& actionTitle, bool isError,
                         std::function<void()> action) override;
    void openReader(qint64 chapter, qint64 page, qint64 bubble) override;
    void openCategory(const QString& name) override;
    void openComments(qint64 comicId, const QString& title) override;
    void openClub(qint64 clubId) override;
    std::function<void(qint64)> clubOpener() override;
    void openLibrary(const QString& section) override;
    void rescheduleChecks() override;
    bool canReportComments() const override { return true; }
    void reportComment(const CommentItem& comment, QWidget* over, const std::function<void()>& done) override;

private:
    AppState& m_state;
};

} // namespace ludora
