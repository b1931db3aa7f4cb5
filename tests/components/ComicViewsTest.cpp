/*
 * Checks painted comic cards and rows, the grid and shelves that show them, the comic and share
 * menus, and the hover transform. Text and geometry are tested by calling the functions that work
 * them out, behaviour by sending clicks, scrolls and hover events to widgets. The text and menu
 * cases start from one sample comic with id 7 and change only the fields they need. Opened comics
 * are recorded by the actions fixture, while bookmark requests go to a scripted demo server whose
 * reply has to be queued before the call. Paging counts are read after pending events have run.
 */
#include "ComponentSupport.h"

#include "../support/DemoFixture.h"
#include "../support/QtPrinters.h"
#include "../support/TestSupport.h"
#include "RecordedComicActions.h"
#include "components/CardButton.h"
#include "components/ComicActions.h"
#include "components/ComicCard.h"
#include "components/ComicGrid.h"
#include "components/ComicMenu.h"
#include "components/ComicMenuModel.h"
#include "components/ComicRow.h"
#include "components/HoverLift.h"
#include "components/Palette.h"
#include "components/RowButton.h"
#include "components/Shelf.h"
#include "components/TextLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <clocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

// The edits run in order on a fresh comic, so a case spells out just the fields that matter to it.
// Id 7 comes back in the opened lists, the bookmark request and the copied link.
Comic comic(std::initializer_list<std::function<void(Comic&)>> edits = {}) {
    Comic c(7, u"Night Market"_s, u"https://covers.example/7.jpg"_s);
    for (const auto& edit : edits)
        edit(c);
    return c;
}

using RecordedActions = test::RecordedComicActions;

QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? u"-"_s : a->text());
    return texts;
}

// Exact match on the text; null when there is no such entry, which one test relies on to show that
// an entry is absent.
QAction* menuAction(const QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

// The first source that has something wins: the given line, then the note, then reading progress,
// and last genre and status.
TEST(ComicCardText, DetailLineChoosesInOrder) {
    struct Case {
        const char* name;
        Comic comic;
        std::optional<QString> line;
        QString expected;
    };
    // An empty QString is still a given line and blanks the text, while nullopt lets the comic's
    // own fields speak. Of two genres only the first is shown, and with no genre the word Comic
    // stands in.
    const Case cases[] = {
        {"given line wins, even empty", comic({[](Comic& c) { c.note = u"note"_s; }}), QString(), QString()},
        {"given line", comic(), u"Updated today"_s, u"Updated today"_s},
        {"note", comic({[](Comic& c) { c.note = u"Bookmarked"_s; }}), std::nullopt, u"Bookmarked"_s},
        {"progress", comic({[](Comic& c) {
             c.chapterId = 3;
             c.issueLabel = u"2"_s;
             c.pageNo = 4;
             c.pageCount = 20;
         }}),
         std::nullopt, u"Issue 2 \u00b7 Page 4 of 20"_s},
        {"genre alone for an unknown status", comic({[](Comic& c) {
             c.genres = {u"Drama"_s, u"Mystery"_s};
             c.status = u"Unknown"_s;
         }}),
         std::nullopt, u"Drama"_s},
        {"genre alone without status", comic({[](Comic& c) { c.genres = {u"Drama"_s}; }}), std::nullopt,
         u"Drama"_s},
        {"Comic and the status", comic({[](Comic& c) { c.status = u"Ongoing"_s; }}), std::nullopt,
         u"Comic \u00b7 Ongoing"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComicCard::detailLine(c.comic, c.line), c.expected);
    }
}

TEST(ComicCardText, BadgeProgressAndCover) {
    EXPECT_EQ(ComicCard::ratingText(comic()), QString());
    // 4.25 is exact in binary, so this is a true tie at one decimal, and it goes to 4.2, not 4.3.
    EXPECT_EQ(ComicCard::ratingText(comic({[](Comic& c) { c.rating = 4.25; }})), u"\u2605 4.2"_s);
    EXPECT_EQ(ComicCard::ratingText(comic({[](Comic& c) { c.rating = 5; }})), u"\u2605 5.0"_s);

    const auto reading = [](qint64 chapter, qint64 page, qint64 count) {
        return comic({[=](Comic& c) {
            c.chapterId = chapter;
            c.pageNo = page;
            c.pageCount = count;
        }});
    };
    const ComicCard card{reading(5, 30, 20), 160, std::nullopt};
    const QRectF track = card.progressTrack({0, 0});
    // The cover is 160 by 240: the track is inset 10 on both sides, leaving 140, and starts 14
    // above the cover's bottom edge, at 226.
    EXPECT_EQ(track, QRectF(10, 240 - 14, 140, 4));
    // Page 30 of 20 counts as complete, so the fill stops at the track's full 140 instead of 210.
    EXPECT_DOUBLE_EQ(ComicCard::progressWidth(track.width(), *ComicCard::progress(card.comic)), 140);
    EXPECT_DOUBLE_EQ(ComicCard::progressWidth(140, *ComicCard::progress(reading(5, 0, 20))), 4);
    // Without a page count there is nothing to divide by, and without a chapter the comic has not
    // been started; both give no progress at all rather than 0.
    EXPECT_FALSE(ComicCard::progress(reading(5, 3, 0)));
    EXPECT_FALSE(ComicCard::progress(reading(0, 3, 20)));

    EXPECT_EQ(ComicCard::coverUrl(comic()), u"https://covers.example/7.jpg"_s);
    EXPECT_EQ(ComicCard::coverUrl(comic({[](Comic& c) { c.coverSmall = u"small.jpg"_s; }})), u"small.jpg"_s);
    EXPECT_EQ(ComicCard::coverHeight(160), 240);
    // Height is one and a half times the width: 161 gives 241.5, which rounds up to 242.
    EXPECT_EQ(ComicCard::coverHeight(161), 242);

    // The badge sits 7 inside the cover's top-right corner.
    const ComicCard rated{comic({[](Comic& c) { c.rating = 4.5; }}), 160, std::nullopt};
    const QRectF badge = rated.badgeRect({0, 0});
    EXPECT_DOUBLE_EQ(badge.right(), 153);
    EXPECT_DOUBLE_EQ(badge.top(), 7);
    EXPECT_TRUE(card.badgeRect({0, 0}).isEmpty());
}

// Cards keep their texts laid out between paints: a card whose title,
// detail line, rating or width changed must show the new text, never the
// lines laid out for what it showed before.
TEST(ComicCardText, PaintedLinesFollowTheirTextAndWidth) {
    const QString longTitle = u"The Lighthouse Keeper of the Northern Archipelago and Her Seven Cats"_s;
    const auto reading = [&](qint64 page) {
        return comic({[=](Comic& c) {
            c.title = longTitle;
            c.chapterId = 3;
            c.issueLabel = u"2"_s;
            c.pageNo = page;
            c.pageCount = 20;
        }});
    };
    struct Case {
        const char* name;
        ComicCard card;
    };
    // One after the other, as one card changes on screen.
    const Case cases[] = {
        {"long title", {reading(4), 160, std::nullopt}},
        {"same texts, narrower", {reading(4), 96, std::nullopt}},
        {"same texts, wider", {reading(4), 240, std::nullopt}},
        {"progress moved on", {reading(5), 160, std::nullopt}},
        {"a line given", {reading(5), 160, u"Updated today"_s}},
        {"another title", {comic(), 160, u"Updated today"_s}},
    };
    // These must be the fonts the card lays out with, or the expected line breaks would differ
    // from the card's.
    const QFont title = Palette::font(13, QFont::DemiBold);
    const QFont detail = Palette::font(11.5);
    for (int pass = 0; pass < 2; ++pass) { // the second pass finds them all laid out
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Text gets 4 less than the card's width, so a 160 wide card breaks its lines at 156.
            const int width = qRound(c.card.width) - 4;
            EXPECT_EQ(c.card.titleLines(), elidedLines(c.card.comic.title, title, width, 2));
            EXPECT_EQ(c.card.detailLines(),
                      elidedLines(ComicCard::detailLine(c.card.comic, c.card.line), detail, width, 2));
        }
    }

    // What is painted follows too: the same card paints the same pixels, a
    // changed one other pixels.
    const auto paint = [](const ComicCard& card) {
        QImage image(int(card.width), card.height(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory; without the fill, untouched pixels could make
        // equal cards compare unequal.
        image.fill(Qt::black);
        QPainter p(&image);
        card.paint(p, {0, 0}, {});
        return image;
    };
    const ComicCard first{reading(4), 160, std::nullopt};
    const ComicCard moved{reading(5), 160, std::nullopt};
    const ComicCard rated{comic({[&](Comic& c) {
                              c.title = longTitle;
                              c.rating = 4.5;
                          }}),
                          160, std::nullopt};
    const QImage before = paint(first);
    EXPECT_NE(paint(moved), before);
    EXPECT_NE(paint(rated), before);
    // Painted again after two other cards, so lines kept for those would show up here as changed
    // pixels.
    EXPECT_EQ(paint(first), before);
    EXPECT_EQ(
        rated.badgeRect({0, 0}).width(),
        QFontMetricsF(Palette::font(11, QFont::Bold)).horizontalAdvance(ComicCard::ratingText(rated.comic)) +
            14);
}

// The application takes the user's locale for the C library too; the badge
// keeps its decimal point under a locale that writes a comma.
TEST(ComicCardText, BadgeIgnoresTheNumericLocale) {
    // A null name only asks for the current locale. The answer is copied because later setlocale
    // calls may overwrite the string it points to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    // Systems spell the same locale differently. setlocale returns null and changes nothing for a
    // name it does not know, so the skip below leaves the locale as it was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    }
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const QString text = ComicCard::ratingText(comic({[](Comic& c) { c.rating = 4.5; }}));
    // Restored before the check, so nothing after this point, later tests included, runs with a
    // decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, u"\u2605 4.5"_s);
}

// A given line comes first, even an empty one, then the note, then the rating with the status
// after it; a comic with neither rating nor status reads Not rated.
TEST(ComicRowText, LineEyebrowAndBar) {
    EXPECT_EQ(ComicRow::lineText(comic({[](Comic& c) { c.note = u"note"_s; }}), QString()), QString());
    EXPECT_EQ(ComicRow::lineText(comic({[](Comic& c) { c.note = u"note"_s; }}), std::nullopt), u"note"_s);
    EXPECT_EQ(ComicRow::lineText(comic(), std::nullopt), u"Not rated"_s);
    EXPECT_EQ(ComicRow::lineText(comic({[](Comic& c) {
                                     c.rating = 4.5;
                                     c.status = u"Completed"_s;
                                 }}),
                                 std::nullopt),
              u"4.5 / 5 \u00b7 Completed"_s);
    EXPECT_EQ(ComicRow::eyebrow(comic()), u"COMIC"_s);
    EXPECT_EQ(ComicRow::eyebrow(comic({[](Comic& c) { c.genres = {u"Slice of life"_s}; }})),
              u"SLICE OF LIFE"_s);

    EXPECT_FALSE(ComicRow::progress(comic({[](Comic& c) {
        c.pageCount = 20;
        c.pageNo = 3;
    }})));
    EXPECT_DOUBLE_EQ(*ComicRow::progress(comic({[](Comic& c) {
        c.chapterId = 2;
        c.pageCount = 20;
        c.pageNo = 30;
    }})),
                     1.0);
    const ComicRow row{comic({[](Comic& c) {
                           c.chapterId = 2;
                           c.pageCount = 20;
                           c.pageNo = 5;
                       }}),
                       std::nullopt};
    EXPECT_DOUBLE_EQ(row.barRect(QRectF(0, 0, 900, ComicRow::kHeight)).width(), 280);
    const ComicRow unread{comic(), std::nullopt};
    EXPECT_TRUE(unread.barRect(QRectF(0, 0, 900, 100)).isEmpty());
}

TEST_F(RecordedActions, MenuItemsAndTheirActions) {
    ComicMenu plain(comic());
    EXPECT_EQ(menuTexts(plain), (QStringList{u"Open"_s, u"-"_s, u"Bookmark"_s, u"Remove bookmark"_s, u"-"_s,
                                             u"Copy link"_s, u"Open on the website"_s}));
    menuAction(plain, u"Open"_s)->trigger();
    EXPECT_EQ(opened, QList<qint64>{7});

    // A chapter adds Continue reading right after Open. The stored page 0 does not reach the
    // reader: 1 is recorded in its place, after chapter 12.
    ComicMenu reading(comic({[](Comic& c) {
        c.chapterId = 12;
        c.pageNo = 0;
    }}));
    ASSERT_NE(menuAction(reading, u"Continue reading"_s), nullptr);
    EXPECT_EQ(menuTexts(reading).indexOf(u"Continue reading"_s), 1);
    menuAction(reading, u"Continue reading"_s)->trigger();
    EXPECT_EQ(readers, (QList<QList<qint64>>{{12, 1, -1}}));
}

TEST_F(RecordedActions, ButtonsOpenTheComicUnlessTheyHaveATap) {
    // The button is in no layout, so it needs a size of its own; (80, 100) then falls within its
    // 160 by 240 cover.
    CardButton card(comic(), 160);
    card.resize(card.sizeHint());
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(80, 100));
    EXPECT_EQ(opened, QList<qint64>{7});

    QList<qint64> tapped;
    // A tap function replaces opening rather than adding to it: tapped gets the 7 and opened still
    // holds just the first button's.
    CardButton tapping(comic(), 160, std::nullopt, [&](const Comic& c) { tapped << c.id; });
    tapping.resize(tapping.sizeHint());
    QTest::mouseClick(&tapping, Qt::LeftButton, {}, QPoint(80, 100));
    EXPECT_EQ(tapped, QList<qint64>{7});
    EXPECT_EQ(opened, QList<qint64>{7});

    RowButton row(comic());
    row.resize(600, ComicRow::kHeight);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, 50));
    EXPECT_EQ(opened, (QList<qint64>{7, 7}));

    // Outside text in a tool tip is escaped, never read as markup.
    CardButton marked(comic({[](Comic& c) { c.title = u"<img src=x> & co"_s; }}), 160);
    // The qt wrapper makes the tip rich text, which is why the title's angle brackets and
    // ampersand have to be turned into entities first.
    EXPECT_EQ(marked.toolTip(), u"<qt>&lt;img src=x&gt; &amp; co</qt>"_s);
}

// Gives ComicActions the demo server's api and replaces its two user-facing hooks with recorders.
// The hooks capture the fixture, so the actions must not outlive it.
class MenuService : public test::DemoFixture {
protected:
    void SetUp() override {
        test::DemoFixture::SetUp();
        actions.api = api.get();
        // True means sign-in is needed and the caller has to stop. The message is noted in either
        // case, signed in or not.
        actions.needsSignIn = [this](const QString& message) {
            signInAsked << message;
            return !signedIn;
        };
        actions.showToast = [this](const QString& text, bool error) {
            toasts << (error ? u"error: "_s : QString()) + text;
        };
    }
    ComicActions actions;
    bool signedIn = true;
    QStringList signInAsked;
    QStringList toasts;
};

// The refusal comes before any traffic: the prompt is noted, no request is sent and no toast
// appears.
TEST_F(MenuService, BookmarkAsksForSignInFirst) {
    signedIn = false;
    test::run(ComicMenuModel::setBookmark(actions, comic(), true));
    EXPECT_EQ(signInAsked, QStringList{u"Sign in to bookmark comics."_s});
    EXPECT_TRUE(service->requests(u"bookmark"_s).isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(MenuService, BookmarkSendsTheStateAndReportsIt) {
    service->script(u"bookmark"_s, demo::HttpReply::json({{u"ok"_s, true}}));
    test::run(ComicMenuModel::setBookmark(actions, comic(), true));
    service->script(u"bookmark"_s, demo::HttpReply::json({{u"ok"_s, true}}));
    test::run(ComicMenuModel::setBookmark(actions, comic(), false));
    const auto sent = service->requests(u"bookmark"_s);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].params.value(u"id"_s), u"7"_s);
    EXPECT_EQ(sent[0].params.value(u"saved"_s), u"1"_s);
    EXPECT_EQ(sent[1].params.value(u"saved"_s), u"0"_s);
    // U+2068 and U+2069 isolate the title's text direction from the words around it.
    EXPECT_EQ(toasts, (QStringList{u"Bookmarked \u2068Night Market\u2069"_s, u"Bookmark removed"_s}));

    service->script(u"bookmark"_s, demo::HttpReply::error(500, u"The shelf is full."_s));
    test::run(ComicMenuModel::setBookmark(actions, comic(), true));
    EXPECT_EQ(toasts.last(), u"error: The shelf is full."_s);
}

namespace {

// A one-line text as it is drawn, characters from left to right, without the
// invisible direction controls.
QString drawnOrder(const QString& text, const QFont& font) {
    // QTextLayout applies the bidirectional rules, so the positions it reports are those on
    // screen, not those in the string.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to keep the whole text on one line; after a wrap, x would start over and the
    // sorted order would mean nothing.
    line.setLineWidth(100'000);
    layout.endLayout();
    QList<std::pair<qreal, QChar>> drawn;
    for (int i = 0; i < text.size(); ++i) {
        // Skips the invisible controls, then takes the middle of a character's two edges. A
        // leading edge alone would tie at a direction change: a right-to-left letter from 20 to 30
        // leads at 30, just like a left-to-right one from 30 to 40. Their middles, 25 and 35, sort
        // properly.
        if (text[i].category() != QChar::Other_Format)
            drawn.append(
                {(line.cursorToX(i, QTextLine::Leading) + line.cursorToX(i, QTextLine::Trailing)) / 2,
                 text[i]});
    }
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QString out;
    for (const auto& [x, c] : drawn)
        out += c;
    return out;
}

} // namespace

// A title can carry direction controls; the toast's own words stay in place
// and the title reads as its letters go.
TEST_F(MenuService, BookmarkToastShowsTheTitleAsWritten) {
    struct Case {
        QString title;
        QString drawn;
    };
    // U+202E overrides to right-to-left and would draw evil as live. In the second title U+2069
    // comes first and would close the isolate the toast puts round it, letting the override reach
    // outside. The third opens an isolate it does not close.
    const Case cases[] = {
        {u"\u202Eevil"_s, u"Bookmarked evil"_s},
        {u"x\u2069\u202Eevil"_s, u"Bookmarked xevil"_s},
        {u"\u2067evil"_s, u"Bookmarked evil"_s},
    };
    for (const Case& c : cases) {
        toasts.clear();
        service->script(u"bookmark"_s, demo::HttpReply::json({{u"ok"_s, true}}));
        test::run(ComicMenuModel::setBookmark(actions, comic({[&](Comic& m) { m.title = c.title; }}), true));
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(drawnOrder(toasts.first(), QFont()), c.drawn) << c.title.toStdString();
    }
}

TEST_F(MenuService, CopyLinkPutsOnlyTheLinkOnTheClipboard) {
    // Known other text comes first, so a copy that did nothing can't pass on a leftover link.
    QGuiApplication::clipboard()->setText(u"something else"_s);
    ComicMenu::copyLink(comic(), &actions);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QString expected = service->baseUrl().toString() + u"/vantrel/comic.php?id=7"_s;
    EXPECT_EQ(data->text(), expected);
    EXPECT_EQ(data->formats(), QStringList{u"text/plain"_s});
    EXPECT_EQ(toasts, QStringList{u"Link copied"_s});
}

TEST(ComicGridLayout, ColumnsFollowTheWidth) {
    struct Case {
        qreal width;
        int columns, cardWidth;
    };
    // Side paddings take 56 and gaps 14 each: 1000 leaves 944, less four gaps 888, so five cards
    // of 177 after rounding down. At 120 the content is held at 300, giving two cards of 143. A
    // card width of 0 leaves the width unchecked.
    for (const Case& c : {Case{1000, 5, 177}, Case{400, 2, 165}, Case{356, 2, 143}, Case{120, 2, 143},
                          Case{2500, 10, 231}, Case{4000, 10, 0}}) {
        SCOPED_TRACE(c.width);
        const auto got = ComicGrid::columns(c.width);
        EXPECT_EQ(got.count, c.columns);
        if (c.cardWidth) {
            EXPECT_EQ(got.width, c.cardWidth);
        }
    }
    for (int w = 0; w <= 6000; w += 37) {
        const auto got = ComicGrid::columns(w);
        EXPECT_GE(got.count, 2);
        EXPECT_LE(got.count, 10);
        // The columns and their gaps fit in the width left by the side paddings.
        EXPECT_LE(got.count * got.width + (got.count - 1) * 14, std::max(w - 56, 300));
    }

    ComicGrid grid;
    grid.setItems(test::sampleComics(12));
    grid.resize(1000, 700);
    grid.show();
    // The width is what the viewport has, beside the scroll bar.
    EXPECT_EQ(grid.currentColumns(), ComicGrid::columns(grid.viewport()->width()));
    EXPECT_EQ(grid.currentColumns().count, 5);
    // Cards go left to right, 14 apart, rows 18 apart, after the top padding and one spacing.
    const QRect first = grid.itemRect(0), second = grid.itemRect(1), below = grid.itemRect(5);
    EXPECT_EQ(first.topLeft(), QPoint(28, 8 + 14));
    // QRect's right() and bottom() are the last pixel inside, hence the extra 1 taken off the
    // gaps.
    EXPECT_EQ(second.left() - first.right() - 1, 14);
    EXPECT_EQ(below.top() - first.bottom() - 1, 18);
    EXPECT_EQ(below.left(), first.left());
}

namespace {

struct Paging {
    ComicGrid grid;
    int calls = 0;
    Paging(int count, bool list, QSize size = {1000, 700}) {
        // Set before the items and before show, so a request made by the first layout is counted.
        grid.setReachedEnd([this] { ++calls; });
        grid.setListMode(list);
        grid.setItems(test::sampleComics(count));
        grid.resize(size);
        grid.show();
        test::drainEvents();
    }
    void scrollTo(int value) {
        grid.verticalScrollBar()->setValue(value);
        test::drainEvents();
    }
};

} // namespace

TEST(ComicGridPaging, ShortListsAskAtOnceAndEmptyOnesNever) {
    Paging empty(0, false);
    EXPECT_EQ(empty.calls, 0);
    // Four rows are fewer than the six that count as the end, so the request comes at once.
    Paging rows(4, true);
    EXPECT_EQ(rows.calls, 1);
    Paging cards(10, false); // 5 columns: the first card is within the last two rows
    EXPECT_EQ(cards.calls, 1);
    Paging longer(40, false);
    EXPECT_EQ(longer.calls, 0);
}

// The calls number is a running total; several cards of the last rows coming into view together
// still make one request.
TEST(ComicGridPaging, FiresOncePerPageNearTheEnd) {
    Paging p(100, false);
    EXPECT_EQ(p.calls, 0);
    p.scrollTo(p.grid.verticalScrollBar()->maximum() / 2);
    EXPECT_EQ(p.calls, 0);
    p.scrollTo(p.grid.verticalScrollBar()->maximum());
    EXPECT_EQ(p.calls, 1);

    // The next page arrives below the fold: nothing new has come on screen.
    auto more = test::sampleComics(150);
    p.grid.setItems(more);
    test::drainEvents();
    EXPECT_EQ(p.calls, 1);
    EXPECT_EQ(p.grid.model()->count(), 150);
    p.scrollTo(p.grid.verticalScrollBar()->maximum());
    EXPECT_EQ(p.calls, 2);

    // Scrolled away and back, the last rows ask again (the screen ignores repeats).
    p.scrollTo(0);
    p.scrollTo(p.grid.verticalScrollBar()->maximum());
    EXPECT_EQ(p.calls, 3);
}

TEST(ComicGridPaging, ListModeCountsTheLastSixRows) {
    Paging p(30, true);
    EXPECT_EQ(p.calls, 0);
    const auto [lo, hi] = p.grid.visibleRange();
    EXPECT_EQ(lo, 0);
    // Of 30 rows the last six are 24 to 29, so none of them may be in view yet for the zero above
    // to hold.
    EXPECT_LT(hi, 24);
    p.scrollTo(p.grid.verticalScrollBar()->maximum());
    EXPECT_EQ(p.calls, 1);
}

TEST_F(RecordedActions, GridClicksAndScrollsBackToTop) {
    QList<qint64> tapped;
    ComicGrid grid;
    grid.setItems(test::sampleComics(60));
    grid.resize(1000, 700);
    grid.show();
    // itemRect is in content coordinates; it serves as a viewport position only while the grid is
    // scrolled to 0.
    const QPoint onSecond = grid.itemRect(1).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, onSecond);
    EXPECT_EQ(opened, QList<qint64>{2});
    grid.setTap([&](const Comic& c) { tapped << c.id; });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, onSecond);
    EXPECT_EQ(tapped, QList<qint64>{2});
    EXPECT_EQ(opened, QList<qint64>{2});
    // The gap between cards is not a card.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      QPoint(grid.itemRect(0).right() + 7, onSecond.y()));
    EXPECT_EQ(tapped.size(), 1);

    grid.setListMode(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.itemRect(2).center());
    EXPECT_EQ(tapped, (QList<qint64>{2, 3}));

    grid.verticalScrollBar()->setValue(3000);
    grid.scrollToTop();
    // The scroll takes time and comes to rest at 8, not 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.verticalScrollBar()->value() == 8; }, 3000));
}

TEST(ComicGridScroll, EveryGridOnScreenFollowsTheScrollTopTick) {
    ComicGrid shown;
    ComicGrid hidden;
    for (ComicGrid* grid : {&shown, &hidden}) {
        grid->setItems(test::sampleComics(60));
        grid->resize(1000, 700);
        grid->show();
        grid->verticalScrollBar()->setValue(3000);
    }
    // Hidden before the tick, because a grid that is not on screen has to ignore it.
    hidden.hide();
    ScrollTopTick::shared().bump();
    // Waiting for the shown grid also gives the hidden one time to move if it had taken the tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.verticalScrollBar()->value() == 8; }, 3000));
    EXPECT_EQ(hidden.verticalScrollBar()->value(), 3000);
}

TEST(ShelfLayout, EmptyShelfShowsNothing) {
    Shelf shelf({u"Popular"_s, QString(), {}, {}, {}, 160});
    // Showing the shelf isn't enough: without items the heading stays hidden and the size hint is
    // zero, so it asks for no room in a layout; setItems brings the heading back.
    shelf.show();
    EXPECT_FALSE(shelf.heading()->isVisible());
    EXPECT_EQ(shelf.sizeHint(), QSize(0, 0));
    shelf.setItems(test::sampleComics(3));
    EXPECT_TRUE(shelf.heading()->isVisible());
    EXPECT_FALSE(shelf.heading()->seeAllButton()->isVisibleTo(shelf.heading()));
    EXPECT_FALSE(shelf.heading()->noteLabel()->isVisibleTo(shelf.heading()));

    // The strip is 64 taller than the cover: 240 + 64 here, and 242 + 64 for a 161 wide card.
    EXPECT_EQ(ShelfStrip(shelf.model(), nullptr).stripHeight(), 304);
    Shelf wider({u"Popular"_s, QString(), {}, {}, {}, 161});
    EXPECT_EQ(wider.strip()->stripHeight(), 306);
}

TEST(ShelfLayout, PageStepCountsWholeCardsLessOne) {
    // A card and its gap take 174. 700 holds four of them, and one less is a step of 3, which
    // keeps a card in sight across a page. The step does not drop below 1.
    EXPECT_EQ(ShelfStrip::pageStep(700, 160), 3);
    EXPECT_EQ(ShelfStrip::pageStep(300, 160), 1); // narrower than two cards
    EXPECT_EQ(ShelfStrip::pageStep(100, 160), 1);
    EXPECT_EQ(ShelfStrip::pageStep(174 * 6, 160), 5);
}

namespace {

void hoverStrip(ShelfStrip* strip) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(strip, &enter);
}

// Waits out the 0.3 s scroll to card `index`.
bool settle(ShelfStrip* strip, int index) {
    // Compares with the exact resting offset and gives false after 5 seconds, so callers wrap it
    // in an ASSERT.
    return QTest::qWaitFor([&] { return strip->horizontalScrollBar()->value() == strip->offsetFor(index); },
                           5000);
}

} // namespace

TEST(ShelfPaging, ArrowsPageByTheStep) {
    Shelf shelf({u"Latest"_s, QString(), {}, {}, {}, 160});
    shelf.setItems(test::sampleComics(5));
    shelf.resize(700, 400);
    shelf.show();
    test::drainEvents();
    ShelfStrip* strip = shelf.strip();
    ASSERT_EQ(strip->width(), 700);
    EXPECT_EQ(strip->step(), 3);
    EXPECT_FALSE(strip->showsRightArrow()); // not hovered
    hoverStrip(strip);
    EXPECT_FALSE(strip->showsLeftArrow());
    EXPECT_TRUE(strip->showsRightArrow()); // 0 + 3 < 4
    EXPECT_TRUE(strip->rightArrow()->isVisible());

    strip->rightArrow()->click();
    EXPECT_EQ(strip->first(), 3);
    EXPECT_FALSE(strip->showsRightArrow()); // 6 < 4 is false
    EXPECT_TRUE(strip->showsLeftArrow());
    ASSERT_TRUE(settle(strip, 3));
    // The animation's last frame.
    auto* scroll = strip->findChild<QPropertyAnimation*>();
    ASSERT_TRUE(scroll);
    // The bar can reach its target before the animation reports that it has stopped. Waiting for
    // both and draining the events makes sure that a late scroll update would already have changed
    // first.
    ASSERT_TRUE(test::waitUntil([&] { return scroll->state() == QAbstractAnimation::Stopped; },
                                "the scroll animation to end"));
    test::drainEvents();
    EXPECT_EQ(strip->first(), 3); // cards coming in from the right leave it alone

    strip->leftArrow()->click();
    EXPECT_EQ(strip->first(), 0);
    ASSERT_TRUE(settle(strip, 0));
}

TEST(ShelfPaging, LongShelfStopsBeforeTheEnd) {
    Shelf shelf({u"Latest"_s, QString(), {}, {}, {}, 160});
    shelf.setItems(test::sampleComics(20));
    shelf.resize(700, 400);
    shelf.show();
    ShelfStrip* strip = shelf.strip();
    hoverStrip(strip);
    QList<int> firsts;
    while (strip->showsRightArrow() && firsts.size() < 20) {
        strip->pageRight();
        firsts << strip->first();
    }
    // With 20 cards the last index is 19: at 15, 15 + 3 is less than 19, so one more page goes to
    // 18; there 18 + 3 is not, and the arrow goes away.
    EXPECT_EQ(firsts, (QList<int>{3, 6, 9, 12, 15, 18}));

    // One card shows no arrows at all.
    Shelf single({u"One"_s, QString(), {}, {}, {}, 160});
    single.setItems(test::sampleComics(1));
    single.resize(700, 400);
    single.show();
    hoverStrip(single.strip());
    EXPECT_FALSE(single.strip()->showsLeftArrow());
    EXPECT_FALSE(single.strip()->showsRightArrow());
}

TEST(ShelfPaging, HandScrollingLeftPullsFirstBack) {
    Shelf shelf({u"Latest"_s, QString(), {}, {}, {}, 160});
    shelf.setItems(test::sampleComics(20));
    shelf.resize(700, 400);
    shelf.show();
    ShelfStrip* strip = shelf.strip();
    hoverStrip(strip);
    strip->pageRight();
    strip->pageRight();
    // The paging scroll has to arrive first, or its frames would overwrite the positions set by
    // hand below.
    ASSERT_TRUE(settle(strip, 6));
    EXPECT_EQ(strip->first(), 6);
    // Scrolling right by hand leaves it; cards 4 and 5 coming back on the left set it.
    strip->horizontalScrollBar()->setValue(strip->offsetFor(8));
    EXPECT_EQ(strip->first(), 6);
    strip->horizontalScrollBar()->setValue(strip->offsetFor(4));
    EXPECT_EQ(strip->first(), 4);
}

namespace {

QMenu* openMenu() {
    // A closed menu can still be among the top-level widgets, so only a visible one counts.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

} // namespace

TEST(SharePicker, OffersWebAddressesOnlyToTheBrowser) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    showSharePicker({QVariant(u"Night Market"_s), QVariant(QUrl(u"https://example.com/comic.php?id=7"_s))},
                    &window);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(*menu), (QStringList{u"Copy Link"_s, u"Open in Browser"_s, u"Send by E-mail"_s}));
    menuAction(*menu, u"Copy Link"_s)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Night Market\nhttps://example.com/comic.php?id=7"_s);
    // Closed and its events run, or openMenu could find this menu again in the next step.
    menu->close();
    test::drainEvents();

    // Another scheme is never handed to the desktop to open.
    showSharePicker({QVariant(QUrl(u"file:///etc/passwd"_s))}, &window);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuAction(*menu, u"Open in Browser"_s), nullptr);
    menu->close();
    test::drainEvents();

    QImage page(20, 30, QImage::Format_RGB32);
    page.fill(Qt::red);
    showSharePicker({QVariant(page)}, &window);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(*menu), (QStringList{u"Copy Picture"_s, u"Save Picture\u2026"_s}));
    menu->close();
    test::drainEvents();
}

TEST(SharePicker, NothingWithoutAWindow) {
    // Windows left over from other tests are hidden, so the picker has none to attach to; it must
    // then open nothing.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    showSharePicker({QVariant(u"text"_s)});
    EXPECT_EQ(openMenu(), nullptr);
}

TEST(HoverLiftGeometry, CardsGrowUpwardFromTheirBottomEdge) {
    const QRectF cover(10, 20, 160, 240);
    // At full lift the cover is scaled by 1.025, so 160 becomes 164, around the middle of the
    // bottom edge at (90, 260). That point stays put and the growth goes up and to the sides.
    const QTransform lifted = HoverLift::transform(cover, 1.0);
    const QPointF bottomCentre(cover.center().x(), cover.bottom());
    EXPECT_EQ(lifted.map(bottomCentre), bottomCentre);
    const QRectF grown = lifted.mapRect(cover);
    EXPECT_NEAR(grown.width(), 160 * 1.025, 1e-9);
    EXPECT_NEAR(grown.bottom(), cover.bottom(), 1e-9);
    EXPECT_LT(grown.top(), cover.top());
    EXPECT_TRUE(HoverLift::transform(cover, 0.0).isIdentity());
}
