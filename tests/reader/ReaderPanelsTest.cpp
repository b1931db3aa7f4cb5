// Panel-by-panel reading against the demo service: entering and leaving,
// the tour across pages, the panel picture, sound effects, fix mode and
// bubble mode.
#include "reader/model/ReaderPanels.h"
#include "ReaderFixture.h"
#include "demo/DemoCatalogCases.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>

using namespace ludora;
using namespace Qt::StringLiterals;
using Kind = ReaderPanelState::Mode::Kind;
namespace cases = ludora::demo::cases;

namespace {

// The service sends left, top, width and height in thousandths of the page, unlike Box, which
// holds edges as fractions. box(520, 320, 480, 380) is therefore Box{0.52, 0.32, 1, 0.7}.
QJsonArray box(int x, int y, int w, int h) {
    return QJsonArray{x, y, w, h};
}

// Page 4: three panels; page 5: two, with a tall sound effect in the second;
// page 6: none listed; every other page: one panel.
QJsonObject scriptedText(int pageCount) {
    // Both objects are keyed by the page number as a string, counting from 1.
    QJsonObject pages;
    QJsonObject panels;
    for (int n = 1; n <= pageCount; ++n) {
        QJsonArray boxes;
        QJsonArray bubbles;
        if (n == 4) {
            boxes = {box(0, 0, 1000, 300), box(0, 320, 500, 380), box(520, 320, 480, 380)};
            bubbles.append(
                QJsonObject{{u"t"_s, u"Hold the lantern higher."_s}, {u"b"_s, box(100, 50, 300, 100)}});
        } else if (n == 5) {
            // The two panels split the page at the middle. BOOM runs from 0.6 to 0.7, so its
            // centre is in the second panel and its height of 0.1 is over the 0.06 that makes the
            // strong shake. The spoken bubble lies there too but lacks the "sfx" mark and adds
            // nothing.
            boxes = {box(0, 0, 1000, 500), box(0, 500, 1000, 500)};
            bubbles.append(QJsonObject{{u"t"_s, u"Who's there?"_s}, {u"b"_s, box(10, 500, 290, 480)}});
            bubbles.append(
                QJsonObject{{u"t"_s, u"BOOM"_s}, {u"b"_s, box(200, 600, 200, 100)}, {u"k"_s, u"sfx"_s}});
        } else if (n != 6) {
            boxes = {box(0, 0, 1000, 1000)};
        }
        // Page 6 still gets its entry of bubbles, an empty one, and is left out of the panels
        // alone.
        pages.insert(QString::number(n), bubbles);
        if (n != 6)
            panels.insert(QString::number(n), boxes);
    }
    return {{u"status"_s, u"ready"_s}, {u"pages"_s, pages}, {u"panels"_s, panels}};
}

// Collects what the tests share: an issue with enough pages, a model opened on scripted panels,
// and ways to make a page's picture come from the service again.
class PanelMode : public test::ReaderFixture {
protected:
    // The tests jump to page 9 and expect more pages after it, so ten is the least that will do.
    // Strips and the demo's special comics are passed over, and without a match the test stops
    // with an exception instead of running on a short issue.
    const demo::DemoIssue& longIssue() const {
        for (const demo::DemoComic& c : service->catalog().comics()) {
            if (c.strip || c.id == cases::kBrokenComic || c.id == cases::kNoTextComic)
                continue;
            for (qint64 id : c.issueIds) {
                const demo::DemoIssue* is = service->catalog().issue(id);
                if (is->pageCount >= 10 && is->textStatus == u"ready"_s)
                    return *is;
            }
        }
        throw std::runtime_error("no long issue");
    }

    // The script is set before the model opens, so that the issue's text is the scripted one.
    // Waiting for that text matters: until it is there a page counts as one panel, and steps would
    // lead elsewhere. Toasts are collected from before the opening on.
    ReaderModel& openScripted(const demo::DemoIssue& is, qint64 page = 1) {
        service->script(u"page_text"_s, demo::HttpReply::json(scriptedText(is.pageCount)));
        ReaderModel& model = makeModel();
        QObject::connect(&model, &ReaderModel::toast, [this](const QString& text, bool) { toasts << text; });
        model.setStageSize(1400, 900);
        EXPECT_TRUE(open(model, is.id, page));
        EXPECT_TRUE(waitFor([&] { return model.text().has_value(); }));
        return model;
    }

    // The state may come later than the call, so this waits for it. A false result means that the
    // mode was not entered in time.
    bool enter(ReaderModel& model) {
        model.startPanels();
        return waitFor([&] { return model.panel().has_value(); }, 3000);
    }
    // The page's file gone from the picture cache, and its pictures from memory.
    void forget(ReaderModel& model, int page) {
        // Pages of the model count from 0, hence page - 1. Both the file and the memory copy have
        // to go: if either stayed, the picture could be had without a request, and a fault set on
        // the service would not come into play.
        QFile::remove(images->cacheFile(model.page(page - 1)->url()));
        PageImages::clearMemory();
    }
    QString pagePath(const demo::DemoIssue& is, int page) const {
        // Ends at the dot before the file extension, so the path fits whatever type the page has,
        // and page 1 is not mixed up with page 10.
        return u"/media/page/"_s + QString::number(is.id) + u'/' + QString::number(page) + u'.';
    }
    bool pictureIn(ReaderModel& model) {
        return waitFor([&] { return model.panelPage() != nullptr; });
    }

    // Shared by the models of a test, so the list is cleared before a step whose messages are
    // compared.
    QStringList toasts;
};

} // namespace

TEST_F(PanelMode, EnteringNeedsPanelsOnline) {
    const demo::DemoIssue& ready = longIssue();
    ReaderModel& model = openScripted(ready, 3);
    // Opened on purpose, so that the check further down shows that entering the mode closes the
    // settings.
    model.setSettingsOpen(true);
    ASSERT_TRUE(enter(model));
    EXPECT_EQ(model.panel()->page, 3);
    EXPECT_EQ(model.panel()->panel, 0);
    EXPECT_TRUE(model.panel()->is(Kind::panels));
    EXPECT_FALSE(model.chrome());
    EXPECT_FALSE(model.settingsOpen());
    // The mode begins before its picture has come, so the caption shows the loading text first.
    EXPECT_EQ(model.panelCaption(), u"Loading…"_s);
    ASSERT_TRUE(pictureIn(model));
    // The picture's index counts from 0 and the panel state's page from 1, so index 2 is page 3.
    EXPECT_EQ(model.panelPage()->index(), 2);
    EXPECT_NE(model.panelPage(), model.page(2)) << "a picture of its own, not the reading view's";
    EXPECT_EQ(model.panelCaption(),
              u"Page 3 of "_s + QString::number(ready.pageCount) + u" · panel 1 of 1"_s);

    struct Case {
        const char* name;
        qint64 issue;
        QString toast;
    };
    const demo::DemoComic& queued = *service->catalog().comic(cases::kQueuedTextComic);
    const std::vector<Case> table{
        {"no text", service->catalog().issueOf(cases::kNoTextComic, 1)->id,
         u"Panels aren’t available for this issue yet."_s},
        {"text still being prepared", queued.issueIds.last(),
         u"Panels for this issue are being prepared. Try again in a few minutes."_s},
    };
    for (const Case& c : table) {
        // Each case gets a new model, so a state left by the one before can't hide a refusal.
        ReaderModel& m = makeModel();
        QObject::connect(&m, &ReaderModel::toast, [this](const QString& text, bool) { toasts << text; });
        ASSERT_TRUE(open(m, c.issue));
        toasts.clear();
        m.startPanels();
        // These refusals may need an answer from the service first, so the toast is waited for.
        ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); })) << c.name;
        EXPECT_EQ(toasts.last(), c.toast) << c.name;
        EXPECT_FALSE(m.panel()) << c.name;
    }

    // A downloaded copy says why; without the flag nothing happens.
    ASSERT_FALSE(test::run(downloads->download(ready.id), 60000));
    ReaderModel& copy = makeModel();
    QObject::connect(&copy, &ReaderModel::toast, [this](const QString& text, bool) { toasts << text; });
    ASSERT_TRUE(open(copy, ready.id));
    toasts.clear();
    copy.startPanels();
    // Compared without waiting: a downloaded copy is turned away within the call itself.
    EXPECT_EQ(toasts,
              QStringList{u"Panel by panel needs an internet connection (it isn’t saved with downloads)."_s});
    // The copy is removed so that the missing flag is the one reason left. The bootstrap has to
    // follow the change of flags and come before the opening, or the model would start under the
    // old set.
    downloads->removeAll();
    service->setFlags(QJsonObject{{u"community"_s, true}});
    test::run(api->bootstrap(true));
    ReaderModel& off = makeModel();
    ASSERT_TRUE(open(off, ready.id));
    toasts.clear();
    off.startPanels();
    // Nothing is expected to happen, so the network is left to settle first; otherwise a late
    // answer could bring up a toast or a panel after the checks had passed.
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(off.panel());
    EXPECT_TRUE(toasts.isEmpty());
}

// Opening at page 7 makes index 6 current, which shares its spread with index 5. The tour starts
// at the spread's first page, index 5, which is page 6 and not the page asked for.
TEST_F(PanelMode, ASpreadStartsAtItsFirstPage) {
    const demo::DemoIssue& is = longIssue();
    // Written before the model is made, so that it opens paged.
    QSettings().setValue(u"paged"_s, true);
    ReaderModel& model = openScripted(is, 7);
    ASSERT_TRUE(model.paged());
    ASSERT_EQ(model.spreads().value(model.spreadContaining(model.current())), (QList<int>{5, 6}));
    ASSERT_TRUE(enter(model));
    EXPECT_EQ(model.panel()->page, 6);
}

TEST_F(PanelMode, TheTourAcrossPages) {
    const demo::DemoIssue& is = longIssue();
    ReaderModel& model = openScripted(is, 4);
    ASSERT_TRUE(enter(model));
    ASSERT_TRUE(pictureIn(model));
    // Counts pictures made so far. Comparing it after two steps shows that moving between panels
    // of one page only moves the zoom and makes no new picture.
    const int made = model.panels().picturesMade();
    const auto at = [&] { return std::make_pair(model.panel()->page, model.panel()->panel); };

    model.panelStep(1);
    EXPECT_EQ(at(), std::make_pair(4, 1));
    model.panelStep(1);
    EXPECT_EQ(at(), std::make_pair(4, 2));
    EXPECT_EQ(model.panels().picturesMade(), made) << "steps inside a page keep its picture";
    // The last part is the index of the picture on show, 3 for page 4. Once the tour moves to page
    // 5 it is -1 until that page's picture arrives, so the key changes again at that moment.
    EXPECT_EQ(model.panelFocusKey(), u"4|2|0|3"_s);
    EXPECT_EQ(model.panelZoomTarget(), (Box{0.52, 0.32, 1, 0.7}));

    model.panelStep(1);
    EXPECT_EQ(at(), std::make_pair(5, 0));
    EXPECT_FALSE(model.panelPage()) << "the next page's picture is on its way";
    EXPECT_EQ(model.panelFocusKey(), u"5|0|0|-1"_s);
    ASSERT_TRUE(pictureIn(model));
    // Back from panel 0 of page 5 to index 2, the last of page 4's three. The position moves at
    // once; only the picture may lag behind.
    model.panelStep(-1);
    EXPECT_EQ(at(), std::make_pair(4, 2)) << "back onto the last panel of the page before";

    // A page without panels is one panel.
    model.showPanelState(ReaderPanelState::Mode::panels(), 6, 0);
    ASSERT_TRUE(pictureIn(model));
    EXPECT_EQ(model.panelCaption(), u"Page 6 of "_s + QString::number(is.pageCount) + u" · panel 1 of 1"_s);
    model.panelStep(1);
    EXPECT_EQ(at(), std::make_pair(7, 0));

    // Clicks: the left third goes back, the rest forward.
    model.panelClick(std::nullopt, 0.32);
    EXPECT_EQ(at(), std::make_pair(6, 0));
    model.panelClick(std::nullopt, 0.33);
    EXPECT_EQ(at(), std::make_pair(7, 0));

    // Leaving from page 9 brings the reader to page 9.
    model.showPanelState(ReaderPanelState::Mode::panels(), 9, 0);
    // Still the index of page 4, where the issue was opened: the tour doesn't move the reading
    // view while it runs. The move happens on leaving, to index 8 for page 9.
    ASSERT_EQ(model.current(), 3);
    // Kept to show that the token grows when the mode ends, so that work begun before can be told
    // from work begun after.
    const quint64 token = model.panelToken();
    model.leavePanels(false, true);
    EXPECT_FALSE(model.panel());
    EXPECT_FALSE(model.panelPage());
    EXPECT_EQ(model.current(), 8);
    EXPECT_GT(model.panelToken(), token);

    // Past the last panel of the issue the mode ends on the last page.
    model.showPanelState(ReaderPanelState::Mode::panels(), is.pageCount, 0);
    // The step finds no page after the last one and ends the mode, which also takes the reading
    // view to that page.
    model.panelStep(1);
    EXPECT_FALSE(model.panel());
    EXPECT_EQ(model.current(), is.pageCount - 1);
    // Back from the first panel of page 1 stays.
    model.showPanelState(ReaderPanelState::Mode::panels(), 1, 0);
    // With no page before it the step changes nothing, and in particular it doesn't end the mode
    // as a step past the last page does.
    model.panelStep(-1);
    EXPECT_EQ(at(), std::make_pair(1, 0));
}

// After a panel picture failed, a step inside the page used to clear the
// message and start nothing, so "Loading…" stayed for good.
TEST_F(PanelMode, AStepAfterAFailedPictureTriesAgain) {
    const demo::DemoIssue& is = longIssue();
    ReaderModel& model = openScripted(is, 4);
    // The reading view must have its own picture first. If it were still fetching, its requests
    // could use up some of the faults meant for the panel picture.
    ASSERT_TRUE(waitFor([&] { return model.page(3)->hasImage(); }));
    forget(model, 4);
    // Every attempt of the picture cache fails.
    service->fault(pagePath(is, 4), demo::HttpReply::error(404, u"gone"_s), ImageCache::kAttempts);
    // The fault lasts for exactly one round of the picture cache's attempts. The picture asked for
    // on entering fails for good, and the next request after that gets through.
    ASSERT_TRUE(enter(model));
    ASSERT_TRUE(waitFor([&] { return !model.panel()->note.isEmpty(); }));
    EXPECT_EQ(model.panelCaption(), u"This page didn’t load."_s);
    EXPECT_FALSE(model.panelPage());

    // The step stays on page 4, where a step normally needs no new picture. Because there is none
    // on show, it has to clear the note and ask again.
    model.panelStep(1);
    EXPECT_EQ(model.panel()->panel, 1);
    EXPECT_EQ(model.panelCaption(), u"Loading…"_s);
    ASSERT_TRUE(pictureIn(model)) << "the step asked for the picture again";
    EXPECT_EQ(model.panelCaption(), u"Page 4 of "_s + QString::number(is.pageCount) + u" · panel 2 of 3"_s);
}

TEST_F(PanelMode, ALatePictureIsDropped) {
    const demo::DemoIssue& is = longIssue();
    ReaderModel& model = openScripted(is, 2);
    // Page 3, at index 2, is waited for so that it is at hand later. Only the file of page 2 is
    // then removed, so page 3 can be shown while page 2 is still on its way.
    ASSERT_TRUE(waitFor([&] { return model.page(2)->hasImage(); }));
    forget(model, 2);
    service->fault(pagePath(is, 2), demo::Fault::delayed(600), 1);
    ASSERT_TRUE(enter(model));
    model.panelStep(1); // on to page 3 before page 2 arrives
    ASSERT_TRUE(pictureIn(model));
    EXPECT_EQ(model.panelPage()->index(), 2);
    // Gives the delayed page 2 time to arrive. The check is then made a second time, to show that
    // the late picture doesn't take the place of page 3.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(model.panelPage()->index(), 2);

    // The same with the mode ended in the meantime: the picture of page 8 arrives when nobody
    // wants it and must bring back neither a picture nor a state.
    forget(model, 8);
    service->fault(pagePath(is, 8), demo::Fault::delayed(400), 1);
    model.showPanelState(ReaderPanelState::Mode::panels(), 8, 0);
    model.leavePanels(false, false);
    ASSERT_TRUE(settleNetwork());
    EXPECT_FALSE(model.panelPage());
    EXPECT_FALSE(model.panel());
}

TEST_F(PanelMode, SoundEffectsShakeThePanelAndThump) {
    const demo::DemoIssue& is = longIssue();
    ReaderModel& model = openScripted(is, 5);
    struct Case {
        int level;
        int shake;
        int thumps;
    };
    // The levels build on each other: 0 does nothing, 1 shakes, and 2 shakes and thumps as well.
    // The strength of the shake is 2 in both cases, since BOOM is a tall one.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 0}, Case{2, 2, 1}}) {
        QSettings().setValue(u"reader_sfx"_s, c.level);
        thumps = 0;
        // Starts in the first panel, which has no sound effect, so that the step into the second
        // is what sets off the shake.
        model.showPanelState(ReaderPanelState::Mode::panels(), 5, 0);
        // The shake is a running total that is not reset, so only the difference between two
        // readings says what a step added.
        const int before = model.panelShake();
        model.panelStep(1); // into the panel with the tall BOOM
        EXPECT_EQ(model.panelShake() - before, c.shake) << c.level;
        EXPECT_EQ(thumps, c.thumps) << c.level;
        model.leavePanels(false, false);
    }

    // Picking a level previews it, panel mode or not.
    thumps = 0;
    const int before = model.panelShake();
    // Called outside panel mode. Each level above 0 adds a shake of 2, so the total is 2 and then
    // 4 over the start, and only level 2 thumps. Level 0 has nothing to play and leaves both as
    // they are.
    model.setSoundEffects(1);
    EXPECT_EQ(model.panelShake(), before + 2);
    EXPECT_EQ(thumps, 0);
    model.setSoundEffects(2);
    EXPECT_EQ(model.panelShake(), before + 4);
    EXPECT_EQ(thumps, 1);
    model.setSoundEffects(0);
    EXPECT_EQ(model.panelShake(), before + 4);
    // The setter also stores the level, so the choice is there the next time it is read.
    EXPECT_EQ(QSettings().value(u"reader_sfx"_s).toInt(), 0);
}

TEST_F(PanelMode, FixingThePanelOrder) {
    const demo::DemoIssue& is = longIssue();
    ReaderModel& model = openScripted(is, 4);
    ASSERT_TRUE(enter(model));
    ASSERT_TRUE(pictureIn(model));
    // Moves off panel 0 first; otherwise keeping the panel and resetting it would look the same.
    model.panelStep(1);
    model.fixPanelOrderStart();
    ASSERT_TRUE(model.panel()->is(Kind::fix));
    EXPECT_EQ(model.panel()->panel, 1) << "fix mode keeps the panel it came from";
    EXPECT_EQ(model.panelZoomTarget(), Box::wholePage());
    // An outline and a label for each of the three panels. There is no keyboard focus yet, so
    // there is no ring.
    EXPECT_EQ(model.panelPage()->overlays().size(), 6);
    EXPECT_EQ(model.panelCaption(),
              u"Click the panels in the order they should be read. Click the first panel."_s);

    // Points on the page, one within each panel and one below them all. The names are the panels'
    // own numbers, not the order in which they are picked.
    const QPointF one(0.5, 0.1), two(0.2, 0.5), three(0.8, 0.5), outside(0.51, 0.9);
    model.panelStep(1);
    EXPECT_EQ(model.panel()->panel, 1) << "steps do nothing in fix mode";
    // In fix mode the point on the page decides, not the place across the stage. That shows in the
    // later click on panel 2 at 0.2, which would be a step back in the tour but is a pick here.
    model.panelClick(three, 0.8);
    model.panelClick(one, 0.5);
    EXPECT_EQ(model.panel()->fixOrder, (QList<int>{3, 1}));
    EXPECT_EQ(model.panelCaption(), u"2 of 3 panels"_s);
    model.panelClick(outside, 0.5);
    EXPECT_EQ(model.panel()->fixOrder, (QList<int>{3, 1})) << "halfway: an outside click does nothing";
    model.panelClick(two, 0.2);
    QStringList labels;
    for (const ReaderOverlayItem& item : model.panelPage()->overlays())
        if (item.kind == ReaderOverlayKind::label)
            labels << item.text;
    // The labels come in panel order and tell when each is read. The picks were 3, 1, 2, so panel
    // 1 is read second, panel 2 third and panel 3 first.
    EXPECT_EQ(labels, (QStringList{u"2"_s, u"3"_s, u"1"_s}));

    // A failed send keeps the picks.
    service->fault(u"panel_fix"_s, demo::HttpReply::error(500, u"Editors are out."_s), 1);
    // Runs the send to its end. The fault holds for one request, so the service's message reaches
    // the toast, and the reader can send again without picking anew.
    test::run(model.submitPanelOrder(*model.panel()));
    EXPECT_TRUE(model.panel()->is(Kind::fix));
    EXPECT_EQ(model.panel()->fixOrder, (QList<int>{3, 1, 2}));
    EXPECT_EQ(toasts.last(), u"Editors are out."_s);

    service->script(u"panel_fix"_s, demo::HttpReply::json({}));
    test::run(model.submitPanelOrder(*model.panel()));
    const auto sent = service->requests(u"panel_fix"_s);
    // The order goes out as panel numbers counting from 1, joined by commas in the order picked,
    // and the page number counts from 1 as well. The last request is looked at because the failed
    // one came before it.
    EXPECT_EQ(sent.last().params.value(u"order"_s), u"3,1,2"_s);
    EXPECT_EQ(sent.last().params.value(u"page_no"_s), u"4"_s);
    ASSERT_TRUE(model.panel()->is(Kind::panels));
    // Back to the first panel and not to index 1, where fix mode was entered. The picks and their
    // marks are gone too, so the page can be read again from its start.
    EXPECT_EQ(model.panel()->panel, 0);
    EXPECT_TRUE(model.panel()->fixOrder.isEmpty());
    EXPECT_TRUE(model.panelPage()->overlays().isEmpty());
    EXPECT_EQ(model.panelCaption(), u"Page 4 of "_s + QString::number(is.pageCount) + u" · panel 1 of 3"_s);

    // A page of one panel has no order to fix.
    model.showPanelState(ReaderPanelState::Mode::panels(), 7, 0);
    toasts.clear();
    // Page 7 has one box, so the mode stays as it was and only a toast says why.
    model.fixPanelOrderStart();
    EXPECT_EQ(toasts, QStringList{u"This page has only one panel."_s});
    EXPECT_TRUE(model.panel()->is(Kind::panels));
}

TEST_F(PanelMode, ABubbleOpenedByADoubleClick) {
    const demo::DemoIssue& is = longIssue();
    ReaderModel& model = openScripted(is, 4);
    // The handlers are called directly, as the paged view would call them, so no view is needed.
    ReaderEvents& events = model.pagedEvents();
    ASSERT_TRUE(events.doubleClick);
    // The result tells whether the double click was used. Here no bubble is near, so the answer is
    // false and no state is made, which leaves the click to whoever handles it otherwise.
    EXPECT_FALSE(events.doubleClick(*model.page(3), QPointF(0.9, 0.9)));
    EXPECT_FALSE(model.panel());
    ASSERT_TRUE(events.doubleClick(*model.page(3), QPointF(0.2, 0.1)));
    ASSERT_TRUE(model.panel()->is(Kind::bubble));
    EXPECT_EQ(model.panel()->mode.bubble.text, u"Hold the lantern higher."_s);
    EXPECT_EQ(model.panel()->page, 4);
    // The scripted box is 0.1 to 0.4 across and 0.05 to 0.15 down. Widened by 0.025 on each side
    // it gives 0.075, 0.025, 0.425 and 0.175; no edge reaches the page's, so nothing is cut.
    const Box target = model.panelZoomTarget();
    EXPECT_NEAR(target.l, 0.075, 1e-9);
    EXPECT_NEAR(target.t, 0.025, 1e-9);
    EXPECT_NEAR(target.r, 0.425, 1e-9);
    EXPECT_NEAR(target.b, 0.175, 1e-9);
    // A step back does nothing with a bubble open, while a step forward would close it.
    model.panelStep(-1);
    EXPECT_TRUE(model.panel());
    // A click anywhere closes it, where the reader was.
    model.panelEvents().click(0.5, 0.5, nullptr, std::nullopt);
    EXPECT_FALSE(model.panel());
    EXPECT_EQ(model.current(), 3);
}

TEST_F(PanelMode, CommentingOnThePanelShown) {
    const demo::DemoIssue& is = longIssue();
    ReaderModel& model = openScripted(is, 4);
    ASSERT_TRUE(enter(model));
    model.panelStep(1);
    model.commentOnPanel();
    EXPECT_TRUE(model.showComments());
    EXPECT_EQ(model.comments().page(), 4);
    // Comments count panels from 1, so panel index 1 of the tour becomes 2.
    EXPECT_EQ(model.comments().panel(), 2);
    // A page without listed panels: the comments of the whole page.
    model.showPanelState(ReaderPanelState::Mode::panels(), 6, 0);
    model.commentOnPanel();
    EXPECT_EQ(model.comments().page(), 6);
    // Zero stands for the whole page. The caption calls such a page "panel 1 of 1", but no panel
    // is listed that a comment could belong to.
    EXPECT_EQ(model.comments().panel(), 0);
}
