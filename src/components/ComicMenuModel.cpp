/*
 * Sends the bookmark change to the service and reports the outcome in a toast. Both arguments are
 * taken by value because the coroutine is suspended during the request and may outlast its
 * caller's objects.
 */
#include "components/ComicMenuModel.h"

#include "service/Api.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

using namespace Qt::StringLiterals;

namespace ludora::ComicMenuModel {

QCoro::Task<> setBookmark(ComicActions actions, Comic comic, bool saved) {
    // When the callback returns true, the coroutine ends before any request is sent.
    if (actions.needsSignIn && actions.needsSignIn(u"Sign in to bookmark comics."_s))
        co_return;
    Api* const api = &actions.client();
    Params params;
    params.insert(u"id"_s, QString::number(comic.id));
    params.insert(u"saved"_s, saved ? u"1"_s : u"0"_s);
    const OwnedReply answer = co_await ownedCall(api, api, Action::bookmark, params);
    // A dropped answer is discarded silently, whether it succeeded or not.
    if (answer.dropped() || !actions.showToast)
        co_return;
    if (answer.error)
        actions.showToast(answer.error->localizedDescription(), true);
    else
        actions.showToast(saved ? u"Bookmarked "_s + bidiIsolated(comic.title) : u"Bookmark removed"_s,
                          false);
}

} // namespace ludora::ComicMenuModel
