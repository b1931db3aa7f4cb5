/*
 * Builds the reader's More menu from the state the model reports at that moment, leaving out
 * entries that do not apply to the open issue instead of greying them. Choices go back to the
 * model through guarded pointers, so a menu that outlives the model does nothing. The check marks
 * are set once while building, whereas the download entry listens to the store and relabels itself
 * for as long as its action exists.
 */
#include "reader/views/menus/ReaderMoreMenu.h"

#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/menus/ReaderPageMenu.h"
#include "service/Downloads.h"
#include "service/PageImages.h"

#include <QActionGroup>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace ludora::ReaderMoreMenu {

namespace {

// The menu is the connection's context, so the connection ends with it. act gets the model as an
// argument after the guard has been tested, so callers need no reference of their own that could
// dangle.
template <class F> QAction* item(QMenu& menu, const QString& title, ReaderModel& model, F act) {
    QPointer<ReaderModel> m(&model);
    return menu.addAction(title, &menu, [m, act] {
        if (m)
            act(*m);
    });
}

} // namespace

QAction* addDownloadItem(QMenu& menu, ReaderModel& model, Downloads& downloads, qint64 issue) {
    QAction* action = menu.addAction(QString());
    QPointer<Downloads> store(&downloads);
    // The order of the tests matters: a finished download wins over an active one. The text is
    // chosen here alone, which is why the action starts out without any.
    const auto follow = [action, store, issue] {
        if (!store)
            return;
        if (store->isDownloaded(issue)) {
            action->setText(u"Downloaded for Offline"_s);
            action->setEnabled(false);
        } else if (store->isActive(issue)) {
            action->setText(u"Downloading\u2026"_s);
            action->setEnabled(false);
        } else {
            action->setText(u"Download This Issue"_s);
            action->setEnabled(true);
        }
    };
    // The signals report later changes only, so the first text has to be set by hand.
    follow();
    // With the action as context these connections end when it is deleted, which keeps the plain
    // action pointer inside follow valid whenever it runs.
    QObject::connect(&downloads, &Downloads::changed, action, follow);
    QObject::connect(&downloads, &Downloads::activeChanged, action, follow);
    QObject::connect(&downloads, &Downloads::versionChanged, action, follow);
    QPointer<ReaderModel> m(&model);
    QObject::connect(action, &QAction::triggered, action, [store, m, issue, follow] {
        if (!store)
            return;
        store->enqueue({issue});
        // Relabels and disables the entry at once, without depending on a signal from the store.
        follow();
        if (m)
            Q_EMIT m->toast(u"Download started. Find it in Library \u203a Downloads."_s, false);
    });
    return action;
}

QMenu* make(ReaderModel& model, bool compact, QWidget* parent) {
    auto* menu = new QMenu(parent);
    ReaderPageMenu::styleMenu(*menu);
    menu->setAccessibleName(u"More"_s);
    const auto& chapter = model.chapter();
    // current() counts from 0, while the submenu's title and pageActions take the page from 1: a
    // current() of 4 gives "Page 5".
    const int n = model.current() + 1;

    if (model.pages().size() >= 2)
        item(*menu, u"Go to Page\u2026"_s, model, [](ReaderModel& m) { m.askGoToPage(); });
    if (model.hasPageText()) {
        item(*menu, u"Find in This Issue\u2026"_s, model, [](ReaderModel& m) { m.setFindOpen(true); });
        item(*menu, u"Panel by Panel"_s, model, [](ReaderModel& m) { m.startPanels(); });
    }
    // chapter may be empty, so it is tested before previous is read.
    if (model.hasCommunity() && chapter && chapter->previous >= 1)
        item(*menu, u"Previously On\u2026"_s, model, [](ReaderModel& m) { m.loadRecapTask(false); });

    if (compact) {
        menu->addSeparator();
        QMenu* speed = menu->addMenu(u"Auto-scroll Speed"_s);
        ReaderPageMenu::styleMenu(*speed);
        // An action group is exclusive by default, so checking one speed clears the others.
        auto* levels = new QActionGroup(speed);
        for (int level = 0; level < 10; ++level) {
            // Titles run from 1 to 10 while the model's levels run from 0 to 9: "Speed 3" sets
            // level 2.
            QAction* a = item(*speed, u"Speed "_s + QString::number(level + 1), model,
                              [level](ReaderModel& m) { m.setSpeed(level); });
            a->setCheckable(true);
            a->setChecked(model.speed() == level);
            levels->addAction(a);
        }
        if (model.paged()) {
            QPointer<ReaderModel> m(&model);
            QAction* spreads = menu->addAction(u"Two-Page Spreads"_s);
            spreads->setCheckable(true);
            spreads->setChecked(model.spreadsOn());
            // Connected after setChecked, so the starting state is not sent back to the model as
            // if the user had switched it.
            QObject::connect(spreads, &QAction::toggled, spreads, [m](bool on) {
                if (m)
                    m->toggleSpreads(on);
            });
        }
    }

    menu->addSeparator();
    QMenu* page = menu->addMenu(u"Page "_s + QString::number(n));
    ReaderPageMenu::styleMenu(*page);
    // No point is given, since this menu does not come from a click at a place on the page.
    ReaderPageMenu::addActions(*page, model.pageActions(n, std::nullopt));

    QMenu* looks = menu->addMenu(u"Page Look"_s);
    ReaderPageMenu::styleMenu(*looks);
    auto* lookGroup = new QActionGroup(looks);
    const QStringList& names = PageImages::lookNames();
    // The position in the list is what gets stored as the look, so the order of the names gives
    // the saved number its meaning.
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = item(*looks, ReaderPageActions::menuText(names.at(i)), model, [i](ReaderModel& m) {
            // Stored first: the pictures asked for next are made in this look.
            ReaderSettings::store(ReaderSettings::kFilter, i);
            m.rerenderPages();
        });
        a->setCheckable(true);
        a->setChecked(model.look() == i);
        lookGroup->addAction(a);
    }

    menu->addSeparator();
    // A downloaded copy needs neither a download nor fresh addresses, and without a chapter there
    // is no id to ask for.
    if (chapter && !chapter->downloaded) {
        addDownloadItem(*menu, model, model.downloads(), chapter->id);
        item(*menu, u"Refresh Page Addresses"_s, model, [](ReaderModel& m) { m.refreshPages(); });
    }
    item(*menu, u"Comic Details"_s, model, [](ReaderModel& m) { m.backToComic(); });
    item(*menu, u"Reading Settings\u2026"_s, model, [](ReaderModel& m) { m.toggleSettings(); });
    return menu;
}

} // namespace ludora::ReaderMoreMenu
