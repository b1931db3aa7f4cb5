// The discussion screen holding 2,000 comments against 50, from one reply of
// the in-process demo service each (the comments made by the demo's own
// generator, every seventh a long one, some covered):
// - a scroll frame: the page moved by 40 pixels about its middle and painted,
//   the two screens alternating round by round;
// - the list laid out anew at another width (heights of every row).
// Every frame is checked to draw rows. Nothing is asserted.
#include "../BenchRounds.h"
#include "comments/CommentList.h"
#include "comments/CommentsView.h"
#include "components/Palette.h"
#include "demo/DemoComments.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"
#include "platform/SecretStore.h"
#include "service/Api.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Row heights are measured over 41 rounds and scroll frames over twice as many, 82.
constexpr int kRounds = 41;
constexpr QSize kPage(1280, 860);

// Stands in for the platform's secret store: reads report Missing and writes fail, so the Api
// starts without stored secrets and leaves none behind.
class NoSecrets final : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{ReadStatus::Missing, {}}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return false; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

// Runs a nested event loop, so timers, sockets and the in-process service, which share this
// thread, make progress while the caller waits.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename T> void wait(QCoro::Task<T> task) {
    bool done = false;
    // The task and the flag go in as parameters because a coroutine keeps those in its own frame.
    // Captures would live in the lambda object, which is gone after this statement while the
    // coroutine may still be suspended.
    auto runner = [](QCoro::Task<T> t, bool* flag) -> QCoro::Task<> {
        co_await std::move(t);
        *flag = true;
    }(std::move(task), &done);
    // Gives up after 4,000 turns of 5 ms, about 20 seconds.
    for (int i = 0; i < 4000 && !done; ++i)
        spin(5);
    bench::check(done, "a load did not finish");
}

// One page of `count` comments of the demo's biggest discussion.
QJsonObject commentsReply(const demo::DemoCatalog& catalog, int count) {
    const demo::DemoComic* comic = &catalog.comics().first();
    // The strict comparison keeps the earlier comic on a tie.
    for (const demo::DemoComic& c : catalog.comics())
        comic = c.discussion > comic->discussion ? &c : comic;
    QJsonArray items;
    for (int k = 0; k < count; ++k) {
        // Indexes wrap when count exceeds the discussion: with 30 comments, k = 30 gives comment 0
        // again, though its id is 31. qMax avoids a modulo by zero.
        demo::DemoComment c =
            demo::DemoComments::seriesComment(catalog, *comic, k % qMax(1, comic->discussion));
        // Lengthens k = 3, 10, 17 and so on to six copies of the body; trimmed() drops the last
        // joining space.
        if (k % 7 == 3)
            c.body = QString(c.body + u' ').repeated(6).trimmed();
        items.append(QJsonObject{{u"id"_s, k + 1},
                                 {u"name"_s, c.name},
                                 {u"body"_s, c.body},
                                 {u"spoiler"_s, c.spoiler},
                                 {u"ahead"_s, k % 13 == 5},
                                 {u"issue"_s, QJsonObject{{u"label"_s, QString::number(k % 40 + 1)}}},
                                 {u"created_at"_s, demo::replies::timeText(c.created)}});
    }
    return {{u"items"_s, items}, {u"has_more"_s, true}, {u"enabled"_s, true}};
}

struct Screen {
    std::unique_ptr<CommentsView> view;
    QImage frame{kPage, QImage::Format_ARGB32_Premultiplied};
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // These must be set before Qt or the service looks up its folders, so that the run reads and
    // writes only under the temporary home.
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppearance(u"dark"_s);

    demo::DemoService service;
    bench::check(service.listenLoopback() != 0, "the demo service did not start");
    Api api(Api::Options{service.endpoint(), std::make_shared<NoSecrets>(), home.path() + u"/api"_s});
    wait(api.bootstrap(false));
    CommentsShell shell;
    shell.api = &api;

    const auto makeScreen = [&](int count) {
        Screen s;
        // The reply is scripted before the view exists, so its load finds it. Each screen finishes
        // loading before the next call scripts another reply.
        service.script(u"comments"_s, demo::HttpReply::json(commentsReply(service.catalog(), count)));
        s.view = std::make_unique<CommentsView>(1, u"Bench"_s, shell);
        s.view->resize(kPage);
        s.view->show();
        // Testing both flags also covers the moment before loading starts, when neither is set.
        // The limit is about 10 seconds.
        for (int i = 0; i < 2000 && (s.view->model().loading() || !s.view->model().loaded()); ++i)
            spin(5);
        spin(100);
        bench::check(s.view->model().items().size() == count, "the comments were not applied");
        return s;
    };
    Screen small = makeScreen(50);
    Screen large = makeScreen(2000);

    const auto frame = [](Screen& s) {
        QScrollBar* bar = s.view->scrollArea()->verticalScrollBar();
        const int middle = bar->maximum() / 2;
        // Successive calls swap between two positions, so each one really scrolls: with a maximum
        // of 1,000 the bar goes 500, 540, 500.
        bar->setValue(bar->value() == middle ? middle + 40 : middle);
        s.frame.fill(Qt::transparent);
        QPainter painter(&s.frame);
        s.view->render(&painter);
    };
    // The order of the lambdas sets the indexes used below: 0 is the small screen, 1 the large.
    const bench::Rounds scroll =
        bench::alternate(kRounds * 2, {[&] { frame(small); }, [&] { frame(large); }});
    bench::check(small.view->list()->lastPaintedRows() > 0 && large.view->list()->lastPaintedRows() > 0,
                 "a frame drew no rows");
    const int smallRows = small.view->list()->lastPaintedRows();
    const int largeRows = large.view->list()->lastPaintedRows();

    // Heights of every row at a new width, as a window resize needs them.
    int width = 700;
    const auto relayout = [&](Screen& s) {
        bench::check(s.view->list()->heightForWidth(width) > 0, "no height");
    };
    // relayout reads width by reference, so adding 3 here moves it on from 700 to 703, 706 and so
    // on, and a height remembered for an earlier width cannot answer.
    const bench::Rounds layout = bench::alternate(
        kRounds, {[&] { relayout(small); }, [&] { relayout(large); }}, [&](size_t) { width += 3; });

    std::printf("discussion: a scroll frame with 50 comments     %8.3f ms (%d rows drawn)\n",
                scroll.medianMs(0), smallRows);
    std::printf("discussion: a scroll frame with 2,000 comments  %8.3f ms (%d rows drawn)   ratio %.2fx "
                "(goal <= 1.5x)\n",
                scroll.medianMs(1), largeRows, scroll.ratio(1, 0));
    std::printf("discussion: row heights at a new width, 50      %8.3f ms\n", layout.medianMs(0));
    // Linear cost would give 2,000 / 50 = 40.
    std::printf("discussion: row heights at a new width, 2,000   %8.3f ms   ratio %.2fx (linear: 40x)\n",
                layout.medianMs(1), layout.ratio(1, 0));
    return 0;
}
