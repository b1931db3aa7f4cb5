/*
 * Serves the comic page: categories, comments and clubs become routes pushed on the app state,
 * while sign-in, library and update check requests are handed on. Unlike openClub, clubOpener
 * returns a function that can be kept after this shell is gone.
 */
#include "app/shells/AppDetailShell.h"

#include "app/desktop/UpdateChecks.h"
#include "app/shells/CommentsBinding.h"

#include "comments/ReportCommentSheet.h"

#include <QPointer>

namespace ludora {

AppDetailShell::AppDetailShell(AppState& state, QObject* parent) : AppNavigation(state, parent) {}

bool AppDetailShell::needsSignIn(const QString& message) {
    return m_state.needsSignIn(message);
}

void AppDetailShell::openCategory(const QString& name) {
    m_state.push(Route::category(name));
}

void AppDetailShell::openComments(qint64 comicId, const QString& title) {
    m_state.push(Route::comments(comicId, title));
}

void AppDetailShell::openClub(qint64 clubId) {
    m_state.push(Route::club(clubId));
}

std::function<void(qint64)> AppDetailShell::clubOpener() {
    // The state outlives every page: a club started from a page that has
    // gone meanwhile still opens on the current tab.
    QPointer<AppState> state(&m_state);
    // Captures the guarded pointer and not this, since the shell may be deleted before the call.
    return [state](qint64 id) {
        if (state)
            state->push(Route::club(id));
    };
}

void AppDetailShell::openLibrary(const QString& section) {
    m_state.openLibrary(section);
}

void AppDetailShell::rescheduleChecks() {
    UpdateChecks::shared().reschedule();
}

void AppDetailShell::reportComment(const CommentItem& comment, QWidget* over,
                                   const std::function<void()>& done) {
    // The sheet gets a comments shell built from the state, whose callbacks hold no reference to
    // this shell.
    ReportCommentSheet::present(ReportCommentSheet::Kind::discussion, comment, done, {},
                                commentsShell(m_state), over);
}

} // namespace ludora
