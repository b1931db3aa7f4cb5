/*
 * Drives the home screen and two of its parts, the hero and the panel card, as real widgets, and
 * reads back what a user would see or open. Screen tests set flags and replies first, then call
 * makeScreen and showAndLoad, because showing the screen starts the load. Navigation ends in the
 * fixture's shell, which records readers, comic pages and toasts instead of opening them. The hero
 * and the card are also built alone, with a clock or data handed in, so that no service reply is
 * needed to reach their edge cases.
 */
#include "catalog/HomeScreen.h"
#include "HomeFixture.h"
#include "catalog/HomeHero.h"
#include "components/Shelf.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "service/JsonReaders.h"

#include <QApplication>
#include <QEnterEvent>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

class HomeScreenTest : public HomeFixture {
protected:
    // The screen uses the fixture's api, shell and images, so it has to go before the base class
    // tears those down. Left to the member's own destructor, it would outlive that call.
    void TearDown() override {
        screen.reset();
        HomeFixture::TearDown();
    }
    void makeScreen(int width = 1400) {
        screen = std::make_unique<HomeScreen>(*api, &shell, nullptr, images.get());
        screen->resize(width, 900);
        screen->model()->setClock([this] { return clock; });
    }
    // Nothing here calls load(): showing the screen starts it. Since loadedOnce() is also set by a
    // failed load, the wait ends for error replies as well as for good ones.
    void showAndLoad() {
        screen->show();
        EXPECT_TRUE(test::waitUntil(
            [&] { return screen->model()->loadedOnce() && !screen->model()->loading(); }, "the home page"));
        EXPECT_TRUE(settlePictures());
    }
    // The title holds markup on purpose: a label that interpreted it would show bold text instead
    // of the tags. Without comics both lists are sent empty, not left out.
    QJsonObject homeReply(bool offline, bool withComics) {
        QJsonArray comics;
        if (withComics)
            comics.append(QJsonObject{{u"id"_s, 1}, {u"title"_s, u"<b>Bold</b> & <i>more</i>"_s}});
        return QJsonObject{{u"featured"_s, comics}, {u"latest"_s, comics}, {u"offline"_s, offline}};
    }

    std::unique_ptr<HomeScreen> screen;
};

TEST_F(HomeScreenTest, TheStateBlockStandsInOnlyWhileThePageIsEmpty) {
    struct Case {
        const char* name;
        std::optional<demo::HttpReply> reply; // none: the demo's own front page
        QString title;                        // "" for no block
    };
    const QList<Case> cases{
        {"the demo's front page", std::nullopt, QString()},
        {"a failed front page", demo::HttpReply::error(500, u"The shelves fell over"_s),
         u"Couldn’t load your shelves"_s},
        {"an empty catalog", demo::HttpReply::json(homeReply(false, false)),
         u"The catalog is being prepared"_s},
    };
    for (const Case& c : cases) {
        // The screen isn't shown yet, so the checks below ask for visibility relative to it;
        // isVisible() is false for a child of a hidden window.
        makeScreen();
        // Before the first load has answered the page shows it is loading.
        EXPECT_TRUE(screen->stateBlock()->isVisibleTo(screen.get())) << c.name;
        EXPECT_EQ(screen->stateBlock()->content().title, u"Getting your shelves ready"_s) << c.name;
        // Has to be scripted before showAndLoad, because showing the screen is what sends the
        // request.
        if (c.reply)
            service->script(u"home"_s, *c.reply);
        showAndLoad();
        EXPECT_EQ(screen->stateBlock()->isVisibleTo(screen.get()), !c.title.isEmpty()) << c.name;
        if (!c.title.isEmpty()) {
            EXPECT_EQ(screen->stateBlock()->content().title, c.title) << c.name;
            EXPECT_TRUE(screen->stateBlock()->showsButton()) << c.name;
        }
        screen.reset();
    }

    // A page with content keeps it, and shows no block, when a reload fails.
    makeScreen();
    showAndLoad();
    service->script(u"home"_s, demo::HttpReply::error(500, u"Down"_s));
    run(screen->model()->load());
    EXPECT_FALSE(screen->stateBlock()->isVisibleTo(screen.get()));
    EXPECT_EQ(shell.toasts, QStringList{u"Down"_s});
}

TEST_F(HomeScreenTest, TheNoticeIsTheOfflineLineElseTheAnnouncementAsPlainText) {
    struct Case {
        const char* name;
        bool offline;
        QString announcement;
        QString shown;
    };
    const QString offline = u"You’re offline. Showing saved shelves — press Ctrl+R to refresh."_s;
    const QList<Case> cases{
        {"offline wins", true, u"Maintenance tonight"_s, offline},
        {"the announcement", false, u"<b>Maintenance</b> <img src=\"file:///etc/passwd\">"_s,
         u"<b>Maintenance</b> <img src=\"file:///etc/passwd\">"_s},
        {"spaces only are shown", false, u"   "_s, u"   "_s},
        {"nothing", false, QString(), QString()},
    };
    for (const Case& c : cases) {
        QJsonObject flags = service->flags();
        flags.insert(u"announcement"_s, c.announcement);
        service->setFlags(flags);
        // A new api begins a new session and so picks up the flags just set; the one already
        // running may have read the earlier values.
        api = makeApi();
        model.reset();
        service->script(u"home"_s, demo::HttpReply::json(homeReply(c.offline, true)));
        makeScreen();
        showAndLoad();
        EXPECT_EQ(screen->bannerText(), c.shown) << c.name;
        // Looks at all labels, not just the banner, because comic titles also come from outside.
        // QLabel's default format guesses whether a text is markup, so each label that shows
        // something must be set to plain text explicitly.
        const auto labels = screen->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (!label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << c.name;
            }
        }
        screen.reset();
    }
}

// The panel and the mood shelves depend on the community flag alone, while the quotes button needs
// text_search as well. The first case shows that dialogue search by itself brings up nothing.
TEST_F(HomeScreenTest, TheCommunityBlockFollowsItsFlags) {
    struct Case {
        const char* name;
        bool community;
        bool textSearch;
    };
    for (const Case& c :
         {Case{"community off, dialogue search on", false, true},
          Case{"community on, no dialogue search", true, false}, Case{"both on", true, true}}) {
        QJsonObject flags = service->flags();
        flags.insert(u"community"_s, c.community);
        flags.insert(u"text_search"_s, c.textSearch);
        service->setFlags(flags);
        api = makeApi();
        model.reset();
        makeScreen();
        showAndLoad();
        // The panel's picture comes after the front page.
        if (c.community) {
            EXPECT_TRUE(
                test::waitUntil([&] { return screen->panelCard() && !screen->moodShelves().isEmpty(); },
                                "the panel's picture"))
                << c.name;
        }
        EXPECT_EQ(screen->quotesButton() != nullptr, c.community && c.textSearch) << c.name;
        EXPECT_EQ(screen->panelCard() != nullptr, c.community) << c.name;
        EXPECT_EQ(screen->moodShelves().isEmpty(), !c.community) << c.name;
        screen.reset();
    }
}

TEST_F(HomeScreenTest, ContinueAndNewIssueCardsOpenWhereTheyShould) {
    makeScreen();
    struct Case {
        const char* name;
        bool newIssue;
        qint64 chapter;
        qint64 page;
        std::optional<QPair<qint64, qint64>> reader; // else the comic's page
    };
    // Issue 0 means there is no issue to open, so the comic's page opens instead. Pages count from
    // 1, so a stored page 0 becomes 1. A new issue ignores the stored page: chapter 5 with page 7
    // opens at 1, where continuing would open at 7.
    const QList<Case> cases{
        {"continue without an issue", false, 0, 0, std::nullopt},
        {"continue at page 0", false, 5, 0, QPair<qint64, qint64>{5, 1}},
        {"continue at page 7", false, 5, 7, QPair<qint64, qint64>{5, 7}},
        {"a new issue starts at page 1", true, 5, 7, QPair<qint64, qint64>{5, 1}},
        {"a new issue without an issue", true, 0, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        shell.readers.clear();
        shell.comics.clear();
        Comic comic(42, u"T"_s, QString());
        comic.chapterId = c.chapter;
        comic.pageNo = c.page;
        if (c.newIssue)
            screen->openNewIssue(comic);
        else
            screen->openContinue(comic);
        if (c.reader) {
            EXPECT_EQ(shell.readers, (QList<QPair<qint64, qint64>>{*c.reader})) << c.name;
            EXPECT_TRUE(shell.comics.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(shell.readers.isEmpty()) << c.name;
            EXPECT_EQ(shell.comics, QList<qint64>{42}) << c.name;
        }
    }
}

TEST_F(HomeScreenTest, SigningOutEmptiesThePersonalShelvesAtOnce) {
    signIn();
    makeScreen();
    showAndLoad();
    ASSERT_FALSE(screen->updatesShelf()->items().isEmpty());
    ASSERT_FALSE(screen->continueShelf()->items().isEmpty());
    // The new load is held back: the shelves are empty before it answers.
    service->fault(u"home"_s, demo::Fault::delayed(800), 1);
    run(api->logout());
    EXPECT_TRUE(screen->updatesShelf()->items().isEmpty());
    // Entries from this computer may stay after signing out, so the loop accepts an empty shelf or
    // local notes, but nothing synced.
    for (const Comic& c : screen->continueShelf()->items())
        EXPECT_EQ(c.note, u"On this computer"_s);
    EXPECT_EQ(screen->continueShelf()->heading()->noteLabel()->text(), u"Saved on this computer"_s);
}

TEST_F(HomeScreenTest, ThePanelCardOpensTheReaderAtItsPage) {
    HomePanelOfTheDay card(&shell);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    struct Case {
        const char* name;
        QJsonObject panel;
        std::optional<QPair<qint64, qint64>> reader;
        QString caption;
    };
    // Caption and reader treat the page differently: the caption shows the value as sent, or 0 if
    // it is missing, while the reader opens at page 1 at the lowest. An issue id sent as the text
    // "812" works like the number.
    const QList<Case> cases{
        {"issue 812 at page 14",
         {{u"chapter_id"_s, 812}, {u"page_no"_s, 14}, {u"title"_s, u"Sky"_s}, {u"issue"_s, u"3"_s}},
         QPair<qint64, qint64>{812, 14},
         u"Sky · Issue 3 · page 14"_s},
        {"page 0 opens page 1, shows 0",
         {{u"chapter_id"_s, u"812"_s}, {u"page_no"_s, 0}},
         QPair<qint64, qint64>{812, 1},
         u" · Issue  · page 0"_s},
        {"no page opens page 1, shows 0",
         {{u"chapter_id"_s, 812}},
         QPair<qint64, qint64>{812, 1},
         u" · Issue  · page 0"_s},
        {"no issue: the card shows, nothing opens",
         {{u"page_no"_s, 4}},
         std::nullopt,
         u" · Issue  · page 4"_s},
    };
    for (const Case& c : cases) {
        shell.readers.clear();
        card.setPanel(c.panel, picture);
        EXPECT_EQ(HomePanelOfTheDay::caption(c.panel), c.caption) << c.name;
        card.pictureButton()->click();
        card.readButton()->click();
        // Both buttons were clicked, so the same place is expected twice.
        if (c.reader)
            EXPECT_EQ(shell.readers, (QList<QPair<qint64, qint64>>{*c.reader, *c.reader})) << c.name;
        else
            EXPECT_TRUE(shell.readers.isEmpty()) << c.name;
    }
    card.setWide(false);
    EXPECT_FALSE(card.details()->isVisibleTo(&card));
}

QList<Comic> comics(int count) {
    QList<Comic> out;
    for (int i = 1; i <= count; ++i)
        out.append(Comic(i, u"Comic "_s + QString::number(i), QString()));
    return out;
}

TEST_F(HomeScreenTest, TheHerosDotsShowTitlesAsWritten) {
    HomeHero hero(&shell, nullptr, images.get());
    hero.resize(1000, 400);
    // "&" alone is where escaping without markup showed "&amp;".
    const QStringList titles{u"Tom & Jerry"_s, u"<b>Bold</b>"_s};
    hero.setItems({Comic(1, titles[0], QString()), Comic(2, titles[1], QString())});
    for (const QString& title : titles) {
        QAbstractButton* dot = nullptr;
        for (QAbstractButton* b : hero.findChildren<QAbstractButton*>())
            dot = b->accessibleName() == title ? b : dot;
        ASSERT_TRUE(dot) << title.toStdString();
        // A tooltip is drawn as rich text only if it looks like markup. Escaping alone would turn
        // "Tom & Jerry" into text with a visible "&amp;", and no escaping would make "<b>Bold</b>"
        // bold. So the tooltip has to be recognised as rich text and also render back to the exact
        // title.
        QTextDocument shown;
        shown.setHtml(dot->toolTip());
        EXPECT_TRUE(Qt::mightBeRichText(dot->toolTip()));
        EXPECT_EQ(shown.toPlainText(), title);
        // The description is not rendered as markup, so it carries the title unescaped.
        EXPECT_EQ(dot->accessibleDescription(), title);
    }
}

TEST_F(HomeScreenTest, TheHeroTurnsOnlyWhileNothingHoldsIt) {
    qint64 now = 1'000'000'000;
    struct Case {
        const char* name;
        int items;
        bool paused;
        bool hover;
        bool uncovered;
        qint64 sinceTouchMs; // < 0: never touched
        bool turns;
        bool reduceMotion = false;
    };
    // Each row after the first changes one condition that holds the hero. The 7 s pause after a
    // manual move is inclusive: 7000 ms still holds, 7001 ms lets it turn.
    const QList<Case> cases{
        {"three items, nothing holding", 3, false, false, true, -1, true},
        {"one item", 1, false, false, true, -1, false},
        {"paused", 3, true, false, true, -1, false},
        {"pointer over it", 3, false, true, true, -1, false},
        {"Home covered (another tab, a page, the reader)", 3, false, false, false, -1, false},
        {"moved by hand 7 s ago", 3, false, false, true, 7000, false},
        {"moved by hand 7.001 s ago", 3, false, false, true, 7001, true},
        {"the desktop asks for reduced motion", 3, false, false, true, -1, false, true},
    };
    for (const Case& c : cases) {
        // A new hero for each case keeps a pause, a hover or a manual move from reaching the next
        // one.
        HomeHero hero(&shell, nullptr, images.get());
        hero.setClock([&now] { return now; });
        hero.setReduceMotion([&c] { return c.reduceMotion; });
        hero.resize(1000, 400);
        hero.setItems(comics(c.items));
        // This lives in the shell and outlasts the hero, which is why it is set back after the
        // loop.
        shell.uncovered = c.uncovered;
        hero.setPaused(c.paused);
        if (c.hover) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QApplication::sendEvent(&hero, &enter);
        }
        int before = hero.current();
        if (c.sinceTouchMs >= 0) {
            // A click on "Next" by hand, then time passes.
            hero.step(0);
            // Going through the button, not through step(), makes this count as a move by hand,
            // which is what starts the 7 s pause.
            const QList<QAbstractButton*> buttons = hero.findChildren<QAbstractButton*>();
            for (QAbstractButton* b : buttons) {
                if (b->accessibleName() == u"Next"_s)
                    b->click();
            }
            before = hero.current();
            ASSERT_EQ(before, 1) << c.name;
            now += c.sinceTouchMs;
        }
        hero.rotationTick();
        // An untouched hero of three goes from 0 to (0 + 1) % 3 = 1; after the click on Next it
        // goes from 1 to 2. When held, it stays at the slide it was on.
        EXPECT_EQ(hero.current(), c.turns ? (before + 1) % c.items : before) << c.name;
    }
    shell.uncovered = true;

    // Wrapping both ways, and a list that shrinks under the current slide.
    HomeHero hero(&shell, nullptr, images.get());
    hero.setItems(comics(3));
    // The argument is the slide to go to, not a distance: with three slides, -1 wraps to 2 and 3
    // wraps to 0, whereas adding 3 to the current 2 would end at 2 again. Likewise step(4) below
    // picks the fifth of five.
    hero.step(-1);
    EXPECT_EQ(hero.current(), 2);
    hero.step(3);
    EXPECT_EQ(hero.current(), 0);
    hero.setItems(comics(5));
    hero.step(4);
    EXPECT_EQ(hero.accessibleLabel(), u"Featured 5 of 5: Comic 5"_s);
    hero.setItems(comics(2));
    EXPECT_EQ(hero.current(), 0); // a new list restarts from the first slide
    EXPECT_EQ(HomeHero::primaryTitle(comics(1).first()), u"Start reading"_s);
}

} // namespace
} // namespace ludora::test

namespace ludora::test {
namespace {

TEST_F(HomeScreenTest, ThePageNarrowsWithTheWindow) {
    // Loaded wide, then the window is made as narrow as it goes: nothing on
    // the page may keep the room it had, or its right side is cut off.
    makeScreen(1400);
    showAndLoad();
    auto* panel = screen->findChild<QWidget*>(u"homePanel"_s);
    ASSERT_TRUE(test::waitUntil([&] { return panel->isVisible(); }, "the panel"));
    screen->resize(724, 900);
    // Layouts are redone through posted events, so widths read before these are handled could
    // still be the old ones.
    test::drainEvents();
    auto* scroll = screen->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    for (const char* name : {"homeHero", "homePanel"}) {
        // Maps the widget's right edge into the viewport's coordinates, so an offset from margins
        // or parents counts too, not just the widget's own width.
        const QWidget* w = screen->findChild<QWidget*>(QLatin1StringView(name));
        EXPECT_LE(w->mapTo(scroll->viewport(), QPoint(w->width(), 0)).x(), scroll->viewport()->width())
            << name;
    }
}

} // namespace
} // namespace ludora::test
