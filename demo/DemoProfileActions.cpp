// What the Profile asks of the service: how far the reader is through the
// comics they set a reading goal for.
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

// Every issue of the comic with the caller's read marks; a guest gets them
// unread and their own issue (sent as `guest_chapter`) as the current one.
HttpReply progressMap(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoComic* comic = s.catalog().comic(replies::idParam(ctx, u"comic_id"_s));
    if (!comic)
        return replies::notFound(u"This comic doesn’t exist or was removed."_s);
    const Account* user = ctx.user();
    qint64 current = replies::idParam(ctx, u"guest_chapter"_s);
    if (user) {
        if (const auto position = s.reading().latestIn(s.catalog(), user->id, comic->id))
            current = position->chapterId;
    }
    QJsonArray issues;
    for (const DemoIssue* issue : s.catalog().issuesOf(comic->id)) {
        issues.append(QJsonObject{{u"chapter_id"_s, issue->id},
                                  {u"label"_s, issue->label},
                                  {u"read"_s, user != nullptr && s.reading().isRead(user->id, *issue)},
                                  {u"current"_s, issue->id == current},
                                  {u"saved"_s, 0}});
    }
    return HttpReply::json({{u"issues"_s, issues}, {u"friends"_s, QJsonArray()}});
}

} // namespace

void registerProfileActions(DemoService& service) {
    service.addAction(u"progress_map"_s, progressMap);
}

} // namespace ludora::demo
