// The demo service's browsing actions: the catalog search over the comics
// and the back catalog, categories with their counts, one category's
// shelves, collections and the search over dialogue lines.
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "service/Comic.h"
#include "service/JsonReaders.h"
#include "service/TextFunctions.h"

#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSet>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Sends actions through the real client and collects paged results. A call that is refused throws
// ApiError out of call(), which fails a test unless it went through callError().
class DemoBrowsingTest : public DemoFixture {
protected:
    QJsonObject call(const QString& action, const Params& params = {}) {
        return run(api->call(action, params));
    }
    ApiError callError(const QString& action, const Params& params) {
        try {
            call(action, params);
        } catch (const ApiError& e) {
            return e;
        }
        // Reached only when the call succeeded. The failure is recorded without stopping the test,
        // and status 0 makes a caller's comparison with a real HTTP status fail too.
        ADD_FAILURE() << "no error for " << action.toStdString();
        return ApiError(QString(), 0);
    }
    const demo::DemoCatalog& catalog() const { return service->catalog(); }
    // A GET of an address: its status and body.
    std::pair<int, QByteArray> fetch(const QString& url) {
        QNetworkAccessManager nam;
        // Keeps a proxy set for the application or the system out of the way, so the status is the
        // service's own answer.
        nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The request needs a running event loop to progress. The connection is made before the
        // loop starts, so the end of the reply cannot be missed.
        loop.exec();
        // A reply that never got an HTTP answer has no such attribute, which reads as 0 and so
        // matches neither 200 nor 404.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return {status, body};
    }
    // Every id of a catalog search, page by page to its end.
    QList<qint64> allIds(Params params) {
        // The parameters come in by value, so setting the page number leaves the caller's filters
        // alone. The bound of 399 pages ends the walk even if has_more never turns false.
        QList<qint64> out;
        for (int page = 1; page < 400; ++page) {
            params.insert(u"page"_s, QString::number(page));
            const QJsonObject reply = call(u"catalog"_s, params);
            for (const Comic& c : parseComics(reply.value("items"_L1)))
                out.append(c.id);
            if (!jsonBool(reply, "has_more"))
                break;
        }
        return out;
    }
};

TEST_F(DemoBrowsingTest, TheCatalogHoldsThousandsInOneOrderAcrossPages) {
    const QList<qint64> all = allIds({});
    EXPECT_GT(all.size(), 2000);
    // A set drops duplicates, so equal sizes mean that no comic was repeated on a later page.
    // Together with the total below, none was left out either.
    EXPECT_EQ(QSet<qint64>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(call(u"catalog"_s).value("total"_L1).toInteger(), all.size());

    // A reprint has covers of its own, in both sizes.
    const qint64 reprint = all.last();
    // In the default order the last entry is one the generated comics do not know, so it comes
    // from the back catalog.
    ASSERT_FALSE(catalog().comic(reprint));
    const QJsonObject page = call(u"catalog"_s, {{u"q"_s, u"Vol."_s}});
    const QJsonObject first = page.value("items"_L1).toArray().first().toObject();
    for (const auto& [key, size] : {std::pair{"cover", QSize(600, 900)}, {"cover_small", QSize(240, 360)}}) {
        const auto [status, body] = fetch(jsonString(first, key));
        EXPECT_EQ(status, 200) << key;
        EXPECT_EQ(QImage::fromData(body).size(), size) << key;
    }
    EXPECT_EQ(fetch(service->mediaUrl(u"/media/reprint/99.jpg"_s)).first, 404);

    // Each sort is one order over the comics and the reprints together.
    struct Case {
        QString sort;
        std::function<bool(const QJsonObject&, const QJsonObject&)> inOrder;
    };
    // Both orders allow equal neighbours, since titles may differ only in case and ratings may
    // tie. A missing rating reads as -1, so unrated comics have to come after every rated one.
    const Case table[] = {
        {u"title"_s,
         [](const QJsonObject& a, const QJsonObject& b) {
             return a.value("title"_L1)
                        .toString()
                        .compare(b.value("title"_L1).toString(), Qt::CaseInsensitive) <= 0;
         }},
        {u"rating"_s,
         [](const QJsonObject& a, const QJsonObject& b) {
             return jsonDouble(a, "rating").value_or(-1) >= jsonDouble(b, "rating").value_or(-1);
         }},
    };
    for (const Case& t : table) {
        QJsonArray seen;
        // The pages are joined into one array, so the comparison below also covers the step from
        // the last item of a page to the first of the next.
        for (int page = 1; page <= 6; ++page) {
            const QJsonObject reply =
                call(u"catalog"_s, {{u"sort"_s, t.sort}, {u"page"_s, QString::number(page)}});
            for (const QJsonValue& v : reply.value("items"_L1).toArray())
                seen.append(v);
        }
        // Makes sure there are enough items to compare: with an empty list the loop would check
        // nothing and the test would pass.
        ASSERT_GT(seen.size(), 100) << t.sort.toStdString();
        for (qsizetype i = 1; i < seen.size(); ++i)
            EXPECT_TRUE(t.inOrder(seen[i - 1].toObject(), seen[i].toObject()))
                << t.sort.toStdString() << " at " << i;
    }
}

TEST_F(DemoBrowsingTest, CategoriesCountWhatTheirSearchFinds) {
    const QJsonObject reply = call(u"categories"_s);
    const QList<QJsonObject> categories = jsonDictArray(reply, "categories");
    ASSERT_EQ(categories.size(), catalog().genres().size());
    // Three categories are enough here, because each one walks its whole search page by page. The
    // names must also come in the order of the catalog's own genre list.
    for (qsizetype i = 0; i < categories.size() && i < 3; ++i) {
        const QString name = jsonString(categories[i], "name");
        EXPECT_EQ(name, catalog().genres()[i]);
        EXPECT_EQ(jsonInt(categories[i], "count"), allIds({{u"genre"_s, name}}).size()) << name.toStdString();
    }
}

TEST_F(DemoBrowsingTest, ACategoryHasItsFourShelvesAndItsTotal) {
    const QString genre = catalog().genres().first();
    const QJsonObject reply = call(u"category"_s, {{u"name"_s, genre}});
    EXPECT_EQ(jsonString(reply, "name"), genre);
    // The total is checked against a full walk of the catalog search with the same genre, so the
    // two actions have to agree on what belongs to it.
    EXPECT_EQ(jsonInt(reply, "total"), allIds({{u"genre"_s, genre}}).size());
    for (const char* key : {"rated", "popular", "latest", "completed"}) {
        const QList<Comic> shelf = parseComics(reply.value(QLatin1StringView(key)));
        EXPECT_FALSE(shelf.isEmpty()) << key;
        EXPECT_LE(shelf.size(), 12) << key;
        for (const Comic& c : shelf) {
            EXPECT_TRUE(c.genres.contains(genre, Qt::CaseInsensitive)) << key << c.id;
            // This shelf has a condition beyond the genre: its comics must be finished. The other
            // three may hold comics of any status.
            if (QLatin1StringView(key) == "completed"_L1) {
                EXPECT_EQ(c.status, u"Completed"_s) << c.id;
            }
        }
    }
    EXPECT_EQ(callError(u"category"_s, {{u"name"_s, u"No such shelf"_s}}).status, 404);
}

TEST_F(DemoBrowsingTest, ACollectionPagesToItsEndAndHoldsWhatHomeCounts) {
    const QList<QJsonObject> shelves = jsonDictArray(call(u"collections"_s), "collections");
    ASSERT_FALSE(shelves.isEmpty());
    const QString id = QString::number(jsonInt(shelves.first(), "id"));
    QList<qint64> ids;
    // Declared outside the loop because its value is used afterwards. The break skips the
    // increment, so it ends as the number of the last page fetched, and a value above 1 proves
    // that paging took place.
    int page = 1;
    QString title;
    for (; page < 200; ++page) {
        const QJsonObject reply = call(u"collection"_s, {{u"id"_s, id}, {u"page"_s, QString::number(page)}});
        title = jsonString(jsonDict(reply, "collection").value_or(QJsonObject()), "title");
        for (const Comic& c : parseComics(reply.value("items"_L1)))
            ids.append(c.id);
        if (!jsonBool(reply, "has_more"))
            break;
    }
    EXPECT_GT(page, 1);
    EXPECT_EQ(title, jsonString(shelves.first(), "title"));
    // The count announced in the list of collections has to match what the pages really held, and
    // the set comparison below rules out reaching it with repeats.
    EXPECT_EQ(ids.size(), jsonInt(shelves.first(), "count"));
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(callError(u"collection"_s, {{u"id"_s, u"0"_s}}).status, 404);
}

TEST_F(DemoBrowsingTest, DialogueSearchFindsLinesWhereThePageDrawsThem) {
    // A word from a drawn page, so the search has something to find.
    QString word;
    for (const demo::DemoComic& c : catalog().comics()) {
        for (const demo::DemoIssue* issue : catalog().issuesOf(c.id)) {
            // The breaks below leave only the loops over words and bubbles. The two outer loops
            // run on, and this test makes them skip the remaining issues once a word is found.
            if (issue->textStatus != u"ready"_s || !word.isEmpty())
                continue;
            for (const demo::DemoBubble& b : catalog().page(*issue, 1).bubbles) {
                if (b.sfx)
                    continue;
                for (const QString& w : b.text.split(u' ', Qt::SkipEmptyParts)) {
                    // A letter at both ends keeps punctuation such as a comma or a quotation mark
                    // from becoming part of the query, and four characters keep it clear of the
                    // minimum length tested at the end.
                    if (w.size() >= 4 && w.front().isLetter() && w.back().isLetter()) {
                        word = w;
                        break;
                    }
                }
                if (!word.isEmpty())
                    break;
            }
        }
    }
    ASSERT_FALSE(word.isEmpty());

    // Sent in lower case, while the matches are compared without regard to case, so the search
    // must ignore case as well.
    const QJsonObject reply = call(u"text_search"_s, {{u"q"_s, word.toLower()}, {u"page"_s, u"1"_s}});
    const QList<QJsonObject> lines = jsonDictArray(reply, "items");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), 20);
    for (const QJsonObject& line : lines) {
        EXPECT_TRUE(jsonString(line, "line").contains(word, Qt::CaseInsensitive));
        const qint64 chapter = jsonInt(line, "chapter_id");
        const QJsonObject text = call(u"page_text"_s, {{u"chapter_id"_s, QString::number(chapter)}});
        const QJsonArray bubbles = jsonDict(text, "pages")
                                       .value_or(QJsonObject())
                                       .value(QString::number(jsonInt(line, "page_no")))
                                       .toArray();
        // A missing index reads as -1 and fails the next check, where a default of 0 would quietly
        // point at the first bubble. Both bounds are asserted because the array is indexed right
        // after.
        const qint64 bubble = jsonInt(line, "bubble", -1);
        ASSERT_GE(bubble, 0);
        ASSERT_LT(bubble, bubbles.size());
        // The page text carries the bubble's raw form and the search result its plain one, so the
        // raw text goes through plainText before they are compared.
        EXPECT_EQ(plainText(bubbles[bubble].toObject().value("t"_L1).toString()), jsonString(line, "line"));
    }
    // The blanks do not help a short query over the minimum: the string has four characters but
    // only two letters, and it is refused with 400.
    EXPECT_EQ(callError(u"text_search"_s, {{u"q"_s, u" ab "_s}, {u"page"_s, u"1"_s}}).status, 400);
}

} // namespace
