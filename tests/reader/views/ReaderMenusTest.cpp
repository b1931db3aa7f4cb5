// The page menu, the More menu in its two forms, and the save dialogs: what
// each shows for an issue, what the items change, and that a dialog leaves
// the reader running while it is up. Over a whole reader screen: the
// chrome's menus stay up while they are used, and Esc typed in a field
// stays with the field.
#include "ReaderViewFixture.h"
#include "comments/CommentEditor.h"
#include "components/TextPromptSheet.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/ReaderParts.h"
#include "reader/views/ReaderScreen.h"
#include "reader/views/ReaderSlidingChrome.h"
#include "reader/views/ReaderStage.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderControlBar.h"
#include "reader/views/chrome/ReaderPromptPresenter.h"
#include "reader/views/menus/ReaderActionsPresenter.h"
#include "reader/views/menus/ReaderMoreMenu.h"
#include "reader/views/menus/ReaderPageMenu.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Item texts in order, "-" for a separator, submenus as "title>".
QStringList texts(const QMenu& menu) {
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? u"-"_s : a->text() + (a->menu() ? u">"_s : QString()));
    return out;
}

// Matches the whole text as the action holds it, so a submenu is looked up without the ">" that
// texts adds. Returns the first match, or null when there is none; callers that go straight on to
// menu() or trigger() count on the item being there.
QAction* find(const QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

class Menus : public test::ReaderViewFixture {
protected:
    // Makes a new menu at each call, from the model as it stands then. Tests call it again to see
    // what a menu opened later would show.
    QMenu* more(ReaderModel& model, bool compact) {
        return keep(ReaderMoreMenu::make(model, compact, nullptr));
    }
};

// Carries the ">" that texts writes for a submenu, so it is for comparing lists. The two names
// below have no mark and serve find as well.
const QString kPageLook = u"Page Look>"_s;
const QString kComic = u"Comic Details"_s;
const QString kSettings = u"Reading Settings\u2026"_s;

} // namespace

// Compares whole lists, so an item too many, a missing one or a changed order fails. Separators
// are part of the list: an issue of one page loses "Go to Page…" but still begins with the
// separator after it.
TEST_F(Menus, MoreMenuItemsFollowTheIssueAndTheRow) {
    ReaderModel& model = modelWithPages(12);
    // Indexes count from 0, so 6 gives the submenu titled "Page 7".
    model.setCurrent(6);
    // The end shared by the lists of the issues that are not downloaded.
    const QStringList online = {u"Download This Issue"_s, u"Refresh Page Addresses"_s, kComic, kSettings};
    // No text, no community: none of the server's items.
    EXPECT_EQ(texts(*more(model, false)),
              QStringList({u"Go to Page\u2026"_s, u"-"_s, u"Page 7>"_s, kPageLook, u"-"_s}) + online);
    // Compact in the column: the speed, no spreads switch.
    EXPECT_EQ(texts(*more(model, true)), QStringList({u"Go to Page\u2026"_s, u"-"_s, u"Auto-scroll Speed>"_s,
                                                      u"-"_s, u"Page 7>"_s, kPageLook, u"-"_s}) +
                                             online);
    ReaderModel& paged = modelWithPages(1, true, 902);
    // One page: no "Go to Page…"; paged and compact: the spreads switch.
    EXPECT_EQ(texts(*more(paged, true)), QStringList({u"-"_s, u"Auto-scroll Speed>"_s, u"Two-Page Spreads"_s,
                                                      u"-"_s, u"Page 1>"_s, kPageLook, u"-"_s}) +
                                             online);
    // The same model in the wide form: the switch depends on the compact form as well as on
    // paging.
    EXPECT_FALSE(texts(*more(paged, false)).contains(u"Two-Page Spreads"_s));

    // A downloaded copy: nothing to download or refresh.
    ReaderModel& local = makeModel();
    ChapterPages copy;
    copy.id = 903;
    copy.comicId = 4243;
    copy.previous = 902;
    // The first two items of the online list go for a downloaded issue, while the comic's details
    // and the settings stay.
    copy.downloaded = true;
    copy.pages = {u"/nowhere/1.jpg"_s, u"/nowhere/2.jpg"_s};
    local.applyChapter(copy, 1);
    EXPECT_EQ(texts(*more(local, false)), (QStringList{u"Go to Page\u2026"_s, u"-"_s, u"Page 1>"_s, kPageLook,
                                                       u"-"_s, kComic, kSettings}));
}

// Triggers the actions without showing the menu; trigger runs the same handlers as a click.
TEST_F(Menus, MoreMenuControlsActOnTheModel) {
    ReaderModel& model = modelWithPages(4, true);
    QMenu* menu = more(model, true);

    QMenu* speed = find(*menu, u"Auto-scroll Speed"_s)->menu();
    // The model's speed is the index of its entry, counted from 0, while the texts count from 1:
    // speed 0 is "Speed 1". The size is checked first because entries are then taken by index.
    ASSERT_EQ(speed->actions().size(), 10);
    EXPECT_EQ(speed->actions().first()->text(), u"Speed 1"_s);
    EXPECT_TRUE(speed->actions().at(model.speed())->isChecked());
    speed->actions().at(8)->trigger();
    EXPECT_EQ(model.speed(), 8);

    QAction* spreads = find(*menu, u"Two-Page Spreads"_s);
    // Compared with the model rather than a fixed value, before and after the switch, so the test
    // does not depend on how spreads start out.
    EXPECT_EQ(spreads->isChecked(), model.spreadsOn());
    spreads->trigger();
    EXPECT_EQ(model.spreadsOn(), spreads->isChecked());

    // The looks, "&" shown as itself; choosing one stores it first.
    QMenu* looks = find(*menu, u"Page Look"_s)->menu();
    ASSERT_EQ(looks->actions().size(), 10);
    // A single "&" in an action's text marks the next character as its shortcut and is not shown;
    // doubled, it appears as one.
    EXPECT_EQ(looks->actions().at(3)->text(), u"Black && white"_s);
    looks->actions().at(4)->trigger();
    // Read from the settings themselves, so that a look kept in the model alone would fail. The
    // number stored is the entry's index, 4.
    EXPECT_EQ(QSettings().value(QString::fromLatin1(ReaderSettings::kFilter)).toInt(), 4);
    EXPECT_EQ(model.look(), 4);
    EXPECT_TRUE(more(model, false)->actions().size() > 0);
    // The tick is looked for in a menu built after the choice, which has to take it from the
    // model. Entry 4 is "Sepia".
    EXPECT_TRUE(find(*find(*more(model, false), u"Page Look"_s)->menu(), u"Sepia"_s)->isChecked());

    find(*menu, kSettings)->trigger();
    EXPECT_TRUE(model.settingsOpen());
}

// The same action is followed through the start of a download: an open menu has to change its text
// and go grey in place, so that the issue cannot be asked for twice from it.
TEST_F(Menus, TheDownloadItemFollowsTheStore) {
    ReaderModel& model = modelWithPages(3, false, 904);
    QStringList toasts;
    QObject::connect(&model, &ReaderModel::toast, [&](const QString& text, bool) { toasts << text; });
    QMenu* menu = more(model, false);
    QAction* item = find(*menu, u"Download This Issue"_s);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(downloads->isActive(904));
    EXPECT_EQ(item->text(), u"Downloading\u2026"_s);
    EXPECT_FALSE(item->isEnabled());
    // Compares the whole list, so a second toast for the same start would fail too.
    EXPECT_EQ(toasts, QStringList{u"Download started. Find it in Library \u203a Downloads."_s});
    // A menu opened meanwhile says the same.
    EXPECT_TRUE(find(*more(model, false), u"Downloading\u2026"_s));
}

TEST_F(Menus, ThePageMenuHasItsHeadingThenTheActions) {
    ReaderModel& model = modelWithPages(5);
    QMenu* menu = keep(ReaderPageMenu::make(model, 3, QPointF(0.5, 0.5), nullptr));
    const QList<QAction*> actions = menu->actions();
    // A heading, a separator and five actions make 7. Checked before the entries are taken by
    // index.
    ASSERT_GE(actions.size(), 7);
    EXPECT_EQ(actions[0]->text(), u"Page 3"_s);
    // The heading names the page and cannot be chosen.
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(texts(*menu).mid(2),
              (QStringList{u"Share as a picture\u2026"_s, u"Copy as a picture"_s,
                           u"Save as a picture\u2026"_s, u"Save page image\u2026"_s, u"Share link\u2026"_s}));
    for (QAction* a : actions.mid(2))
        EXPECT_TRUE(a->isEnabled());
    // The More menu's page submenu lists the same.
    QMenu* page = find(*more(model, false), u"Page 1"_s)->menu();
    // Without the first two entries, since the submenu's own title already names the page.
    EXPECT_EQ(texts(*page), texts(*menu).mid(2));
}

// The dialog is not run in a loop of its own: savePicture returns with it open, and the answer
// comes later through the callback. The test can therefore play the user by emitting the dialog's
// signal.
TEST_F(Menus, SaveDialogsOpenWithoutBlockingAndWriteWhereChosen) {
    ReaderModel& model = modelWithPages(2);
    QWidget* host = keep(new QWidget);
    host->resize(600, 400);
    host->show();
    ReaderActionsPresenter presenter(model, host);
    QTemporaryDir dir;

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QStringList done;
    // A name that would pick a folder is cut to its last part.
    presenter.savePicture(picture, u"x/../Tide 1 p2"_s, [&](const QString& message, bool ok) {
        // A failure is marked with a leading "!", so one list holds both the text and the outcome.
        done << (ok ? QString() : u"!"_s) + message;
    });
    QFileDialog* dialog = presenter.dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // Blocks the window it belongs to and leaves the event loop of the application running.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->windowTitle(), u"Save picture"_s);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    // The suggestion drops everything up to the last slash and gains the suffix: "x/../Tide 1 p2"
    // becomes "Tide 1 p2.png".
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), u"Tide 1 p2.png"_s);
    const QString target = QDir(dir.path()).filePath(u"Tide 1 p2.png"_s);
    // Stands for the user choosing a file. The write and the callback are done when this returns,
    // as the next line reads the result.
    Q_EMIT dialog->fileSelected(target);
    EXPECT_EQ(done, QStringList{u"Saved Tide 1 p2.png"_s});
    // Reads the file back, which proves that a whole picture was written and not merely reported.
    EXPECT_EQ(QImage(target).size(), QSize(40, 30));
    // Emitting the signal by hand does not close the dialog. Turning it down after the save must
    // add no message; the count of 2 further on would show one.
    dialog->reject();

    // The source has no suffix, while the name offered for it below ends in ".jpg".
    const QString source = QDir(dir.path()).filePath(u"cache-file"_s);
    ASSERT_TRUE(picture.save(source, "JPEG"));
    presenter.savePageImage(source, u"Tide 1 p2"_s, [&](const QString& message, bool ok) {
        done << (ok ? QString() : u"!"_s) + message;
    });
    ASSERT_TRUE(presenter.dialog());
    EXPECT_EQ(presenter.dialog()->windowTitle(), u"Save page image"_s);
    EXPECT_EQ(QFileInfo(presenter.dialog()->selectedFiles().first()).fileName(), u"Tide 1 p2.jpg"_s);
    // The folder does not exist, so the write fails and the reason has to arrive through the
    // callback.
    Q_EMIT presenter.dialog()->fileSelected(QDir(dir.path()).filePath(u"no/such/folder/p.jpg"_s));
    // Makes sure that the failure was reported before the last entry is looked at.
    ASSERT_EQ(done.size(), 2);
    EXPECT_TRUE(done.last().startsWith(u"!The image couldn\u2019t be saved: "_s))
        << done.last().toStdString();
    presenter.dialog()->reject();
}

TEST_F(Menus, TheMoreButtonOpensTheMenu) {
    ReaderModel& model = modelWithPages(3);
    QWidget* host = keep(new QWidget);
    host->resize(1000, 700);
    const ReaderParts parts = ReaderParts::standard();
    auto* bar = qobject_cast<ReaderControlBar*>(parts.controlBar(model, host));
    ASSERT_TRUE(bar);
    host->show();
    bar->moreButton()->click();
    // The click returns with the menu up, so the menu can be found as the application's active
    // popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->accessibleName(), u"More"_s);
    EXPECT_TRUE(find(*menu, kSettings));
    // An open popup would keep its grab on the mouse and keyboard after the test.
    menu->close();
}

namespace {

// A whole reader screen with its real chrome over an issue of the demo.
class WholeScreen : public test::ReaderViewFixture {
protected:
    // The order matters. The popup goes first, while the screen is still there; then the screen,
    // which was handed plain pointers to the fixture's services; and the fixture last, which holds
    // them.
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        screen.reset();
        ReaderViewFixture::TearDown();
    }

    // A failed ASSERT in here leaves this function only, and the calling test goes on.
    void openScreen() {
        ReaderServices services;
        services.api = api.get();
        services.downloads = downloads.get();
        services.images = images.get();
        // The fixture's clock moves when a test advances it, so the bars' time to hide passes
        // without waiting.
        services.clock = &clock;
        services.awake = &awake;
        screen = std::make_unique<ReaderScreen>(ReaderRequest{1, issueOf(1).id, 1, -1}, services,
                                                ReaderParts::standard(), [this] { ++closes; });
        screen->resize(1200, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_TRUE(waitFor([&] { return !screen->model().loading(); }));
        // The end of loading does not by itself say that an issue came, so that is checked too.
        ASSERT_TRUE(screen->model().chapter());
        // The bar may come later than the issue, and openMore uses it without checking.
        ASSERT_TRUE(waitFor([&] { return bar() != nullptr; }));
    }

    // Looked up again at each call, because the bar is deleted when the chrome goes away and a
    // kept pointer would dangle. Null while there is no bar or no screen.
    ReaderControlBar* bar() const {
        return screen ? qobject_cast<ReaderControlBar*>(screen->stage().controlBar()->widget()) : nullptr;
    }

    // Null when the click opened no menu, which callers check before going on.
    QMenu* openMore() {
        bar()->moreButton()->click();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // In the menu's own coordinates, as the mouse events sent to its window need. A missing item
    // gives the point 0, 0.
    static QPoint centreOf(QMenu& menu, const QString& text) {
        QAction* action = find(menu, text);
        return action ? menu.actionGeometry(action).center() : QPoint();
    }

    std::unique_ptr<ReaderScreen> screen;
    // How many times the screen has asked to be closed. It stays 0 as long as a key or click was
    // kept by the menu, sheet or field it was meant for.
    int closes = 0;
};

} // namespace

// Eight seconds pass over each menu in steps of one, twice the four after which the next test
// finds the bars hidden. They stay only if the moves keep starting that time anew. The pointer
// shifts by a pixel at each step so that every event is a real move.
TEST_F(WholeScreen, TheMoreMenuStaysUpWhileThePointerMovesThroughIt) {
    openScreen();
    ReaderModel& model = screen->model();
    // Becomes null if the menu is deleted, so the later checks can tell a menu that is gone from
    // one that is merely hidden.
    QPointer<QMenu> menu = openMore();
    ASSERT_TRUE(menu);
    // The popup's grab takes the pointer off the bar; moving through the
    // items is input all the same.
    const QPoint settings = centreOf(*menu, kSettings);
    for (int i = 0; i < 8; ++i) {
        // To its own window, as the window system does while it holds the grab.
        QTest::mouseMove(menu->windowHandle(), settings + QPoint(i % 2, 0));
        clock.advance(1000);
    }
    EXPECT_TRUE(model.chrome()) << "bars hidden while the pointer moved through the menu";
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    // Keys inside it count too.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
        clock.advance(1000);
    }
    EXPECT_TRUE(model.chrome()) << "bars hidden while the keys moved through the menu";
    // And so does the pointer in a submenu.
    menu->setActiveAction(find(*menu, u"Page Look"_s));
    // Right opens the submenu of the item made active just before.
    QTest::keyClick(menu, Qt::Key_Right);
    auto* looks = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Makes sure the submenu is the active popup; otherwise the moves below would go to the first
    // menu again and prove nothing new.
    ASSERT_TRUE(looks && looks != menu);
    for (int i = 0; i < 8; ++i) {
        QTest::mouseMove(looks->windowHandle(), QPoint(20, 10 + i % 2));
        clock.advance(1000);
    }
    EXPECT_TRUE(model.chrome()) << "bars hidden while the pointer moved through a submenu";
}

TEST_F(WholeScreen, TheMoreMenuOutlivesTheBarsAndItsClickNeverReachesThePage) {
    openScreen();
    ReaderModel& model = screen->model();
    // Remembered to show at the end that the click on the menu did not turn the page underneath.
    const int page = model.current();
    QPointer<QMenu> menu = openMore();
    ASSERT_TRUE(menu);
    // Watched separately, since a submenu could be deleted with the bar even if the menu itself
    // survived.
    QPointer<QMenu> looks = find(*menu, u"Page Look"_s)->menu();
    ASSERT_TRUE(looks);
    // Left alone, the bars go away under the open menu.
    clock.advance(4000);
    EXPECT_FALSE(model.chrome());
    QPointer<ReaderControlBar> gone = bar();
    // The bars count as hidden in the model before the bar itself is deleted. A menu owned by the
    // bar would go at that deletion, so the checks wait for it.
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); })) << "the bar was never put away";
    ASSERT_TRUE(menu) << "the More menu went with the bar";
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(looks);
    // Its item still works, and the click goes nowhere else.
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, centreOf(*menu, kSettings));
    EXPECT_TRUE(model.settingsOpen());
    EXPECT_EQ(model.current(), page);
    // With the page unchanged and no request to close, the click was taken by the item alone.
    EXPECT_TRUE(model.started());
    EXPECT_EQ(closes, 0);
}

TEST_F(WholeScreen, EscClosesOnlyTheMenu) {
    openScreen();
    ReaderModel& model = screen->model();
    QPointer<QMenu> menu = openMore();
    ASSERT_TRUE(menu);
    clock.advance(4000); // the bars go; the menu stays
    QPointer<ReaderControlBar> gone = bar();
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    ASSERT_TRUE(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    // Either outcome will do, a deleted menu or a hidden one, so the pointer is tested before it
    // is used.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu || !menu->isVisible(); }));
    EXPECT_TRUE(model.started());
    // The same key typed at the screen itself asks to close it, so a 0 shows that the menu kept
    // it.
    EXPECT_EQ(closes, 0);
    // The page menu and the share menu are the reader window's own, not the bar's.
    screen->actions()->showPageMenu(0, std::nullopt);
    auto* pageMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(pageMenu);
    // With the screen as its parent, this menu does not depend on the bar, which is already gone
    // here.
    EXPECT_EQ(pageMenu->parentWidget(), screen.get());
    QTest::keyClick(pageMenu, Qt::Key_Escape);
    EXPECT_TRUE(model.started());
    EXPECT_EQ(closes, 0);
}

TEST_F(WholeScreen, EscInTheCommentsFieldKeepsTheReaderAndTheDraft) {
    // Done before the screen is made, so that it opens with the reader signed in and able to write
    // a comment.
    signIn();
    openScreen();
    ReaderModel& model = screen->model();
    model.toggleComments(true);
    auto* editor = screen->findChild<CommentEditor*>();
    // The editor may be made after the comments open, so it is looked up again on each try. It
    // must also be visible before it can take the focus.
    ASSERT_TRUE(waitFor([&] {
        editor = screen->findChild<CommentEditor*>();
        return editor && editor->isVisible();
    }));
    editor->field()->setFocus();
    QTest::keyClicks(editor->field(), u"Half a thought"_s);
    QTest::keyClick(editor->field(), Qt::Key_Escape);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(model.started());
    // Esc must not empty the field either: the draft is still there to go on with.
    EXPECT_EQ(editor->text(), u"Half a thought"_s);
    // Out of the field, Esc leaves as before.
    screen->setFocus();
    // The counterpart to the check above: from the screen itself the key does close, and does so
    // once.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(WholeScreen, EscInASheetsFieldClosesOnlyTheSheet) {
    openScreen();
    ReaderModel& model = screen->model();
    model.askGoToPage();
    ASSERT_TRUE(
        waitFor([&] { return screen->prompts()->sheet() && screen->prompts()->sheet()->isVisible(); }));
    QPointer<TextPromptSheet> prompt = screen->prompts()->sheet();
    prompt->field()->setFocus();
    QTest::keyClicks(prompt->field(), u"3"_s);
    QTest::keyClick(prompt->field(), Qt::Key_Escape);
    // The sheet may be deleted or just hidden when it closes, and both count.
    EXPECT_TRUE(waitFor([&] { return !prompt || !prompt->isVisible(); }));
    // The model's own note of the prompt has to be cleared as well, not just the sheet on the
    // screen.
    EXPECT_FALSE(model.goToPrompt());
    EXPECT_TRUE(model.started());
    EXPECT_EQ(closes, 0);
}

TEST_F(WholeScreen, ThePointerStaysOverAnOpenMenuInFullScreen) {
    openScreen();
    ReaderModel& model = screen->model();
    screen->showFullScreen();
    // The window system grants full screen in its own time, so the model learns of it after the
    // call has returned.
    ASSERT_TRUE(waitFor([&] { return model.windowFull(); }));
    QPointer<QMenu> menu = openMore();
    ASSERT_TRUE(menu);
    // Goes on in half seconds until the bars hide, for ten seconds at most, so the test does not
    // rest on the exact delay.
    for (int i = 0; i < 20 && model.chrome(); ++i)
        clock.advance(500);
    // Without this the cursor check could pass merely because the bars were still up.
    ASSERT_FALSE(model.chrome());
    // Null means that no cursor has been set for the whole application, a blank one included.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer hid over the open menu";
    menu->close();
}
