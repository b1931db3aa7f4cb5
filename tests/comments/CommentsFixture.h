#pragma once

#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "../support/TransferWaits.h"
#include "comments/model/CommentsShell.h"
#include "demo/DemoCatalog.h"
#include "service/ChapterPages.h"
#include "service/CommentItem.h"
#include "service/ServiceActions.h"

#include <QJsonArray>
#include <functional>
#include <optional>

namespace ludora::test {

// The demo service with an Api on it, and a comments shell that records
// what the screens ask of the application.
class CommentsFixture : public DemoFixture {
protected:
    struct ToastSeen {
        QString text;
        bool isError = false;
    };

    CommentsShell shell() {
        CommentsShell s;
        s.api = api.get();
        s.needsSignIn = [this](const QString& message) {
            if (api->user())
                return false;
            signInAsked.append(message);
            return true;
        };
        s.showSignIn = [this] { ++signInSheets; };
        s.showToast = [this](const QString& text, bool isError) { toasts.append({text, isError}); };
        return s;
    }

    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }

    static bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        return bool(waitUntil(done, "the discussion", ms));
    }
    // Lets every request under way end and its answer be handled: before a
    // check that nothing more was asked or a late reply changed nothing.
    ::testing::AssertionResult settleNetwork() { return settleTransfers({api.get()}); }

    const demo::DemoCatalog& catalog() const { return service->catalog(); }

    // A comic whose discussion holds at least `comments` and that takes new ones.
    const demo::DemoComic& comicWith(int comments, int issues = 1) const {
        for (const demo::DemoComic& c : catalog().comics()) {
            bool open = true;
            for (qint64 id : c.issueIds)
                open = open && catalog().issue(id)->commentsEnabled;
            if (open && c.discussion >= comments && c.issueIds.size() >= issues)
                return c;
        }
        throw std::runtime_error("no such comic in the demo catalog");
    }

    // An issue as the reader holds it, from the service's own reply.
    ChapterPages chapterOf(qint64 issueId) {
        const QJsonObject reply =
            run(api->call(Action::chapter, {{QStringLiteral("chapter_id"), QString::number(issueId)}}));
        return ChapterPages::fromJson(reply);
    }
    // The first page of an issue with comments on its whole page and on a panel.
    struct Spot {
        qint64 issue = 0;
        int page = 0;
        int panel = 0; // a panel with comments, 0 when only the page has some
    };
    Spot spotWithComments() const {
        for (const demo::DemoComic& c : catalog().comics()) {
            for (qint64 id : c.issueIds) {
                const demo::DemoIssue& issue = *catalog().issue(id);
                if (!issue.commentsEnabled)
                    continue;
                for (int n = 1; n <= issue.pageCount; ++n) {
                    const demo::DemoPage page = catalog().page(issue, n);
                    for (auto it = page.panelComments.cbegin(); it != page.panelComments.cend(); ++it) {
                        if (it.key() > 0 && it.value() >= 2)
                            return {issue.id, n, it.key()};
                    }
                }
            }
        }
        throw std::runtime_error("no panel with comments in the demo catalog");
    }

    // What a request carried besides the frame's own keys.
    QMap<QString, QString> sent(const QString& action, qsizetype index = -1) const {
        const QList<demo::RecordedRequest> all = service->requests(action);
        if (all.isEmpty())
            return {};
        QMap<QString, QString> params = all.at(index < 0 ? all.size() + index : index).params;
        params.remove(QStringLiteral("action"));
        params.remove(QStringLiteral("csrf"));
        return params;
    }
    qsizetype requestsOf(const QString& action) const { return service->requests(action).size(); }

    static QJsonObject itemJson(qint64 id, const QString& body = QStringLiteral("A comment"),
                                bool spoiler = false, bool ahead = false) {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("name"), QStringLiteral("Reader %1").arg(id)},
                {QStringLiteral("body"), body},
                {QStringLiteral("spoiler"), spoiler},
                {QStringLiteral("ahead"), ahead},
                {QStringLiteral("created_at"), QStringLiteral("2024-01-02 10:00:00")}};
    }
    // A reply of `comments` (or `panel_comments`) holding these ids.
    static demo::HttpReply listReply(const QList<qint64>& ids, std::optional<bool> hasMore = std::nullopt,
                                     int delayMs = 0, std::optional<QJsonValue> enabled = std::nullopt) {
        QJsonArray items;
        for (qint64 id : ids)
            items.append(itemJson(id));
        QJsonObject o{{QStringLiteral("items"), items}};
        if (hasMore)
            o.insert(QStringLiteral("has_more"), *hasMore);
        if (enabled)
            o.insert(QStringLiteral("enabled"), *enabled);
        demo::HttpReply reply = demo::HttpReply::json(o);
        reply.delayMs = delayMs;
        return reply;
    }
    static QList<qint64> idsOf(const QList<CommentItem>& items) {
        QList<qint64> ids;
        for (const CommentItem& item : items)
            ids.append(item.id);
        return ids;
    }

    QStringList signInAsked;
    QList<ToastSeen> toasts;
    int signInSheets = 0;
};

} // namespace ludora::test
