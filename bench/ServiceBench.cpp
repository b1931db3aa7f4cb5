// Costs of the request frame's own work: the form body and the JSON readers
// over a catalog-sized reply.
#include "service/Api.h"
#include "service/JsonReaders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

static void FormBody(benchmark::State& state) {
    // The q value mixes non-ASCII letters, spaces and the reserved &, = and +, which a form body
    // has to escape.
    ludora::Params params{{u"action"_s, u"catalog"_s},
                          {u"q"_s, u"Ünïcode & = + spaces"_s},
                          {u"page"_s, u"3"_s},
                          {u"csrf"_s, u"0123456789abcdef"_s}};
    for (auto _ : state)
        benchmark::DoNotOptimize(ludora::Api::formBody(params));
}
BENCHMARK(FormBody);

// The reply is built and serialised once, untimed; each iteration then parses the bytes afresh and
// reads every item, so the figure covers parsing and readers together.
static void ReadCatalogReply(benchmark::State& state) {
    QJsonArray items;
    // Ids and ratings are strings but votes are numbers, so jsonInt meets both forms: the first
    // item holds "1" and 1200.
    for (int i = 0; i < 200; ++i)
        items.append(QJsonObject{{u"id"_s, QString::number(i + 1)},
                                 {u"title"_s, u"Comic"_s},
                                 {u"rating"_s, u"4.5"_s},
                                 {u"votes"_s, 1200 + i},
                                 {u"genres"_s, QJsonArray{u"a"_s, u"b"_s}}});
    // toJson() indents by default, so the parser also steps over whitespace.
    const QByteArray bytes = QJsonDocument(QJsonObject{{u"items"_s, items}}).toJson();
    for (auto _ : state) {
        const QJsonObject reply = QJsonDocument::fromJson(bytes).object();
        qint64 sum = 0;
        for (const QJsonObject& item : ludora::jsonDictArray(reply, "items")) {
            sum += ludora::jsonInt(item, "id") + ludora::jsonInt(item, "votes");
            benchmark::DoNotOptimize(ludora::jsonDouble(item, "rating"));
            benchmark::DoNotOptimize(ludora::jsonStringArray(item, "genres"));
        }
        benchmark::DoNotOptimize(sum);
    }
    // This 200 must match the item count built above, or the items-per-second rate is wrong.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(ReadCatalogReply);

BENCHMARK_MAIN();
