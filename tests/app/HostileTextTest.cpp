// Every screen over a service whose titles and names are markup: tool tips
// show them as written and never load what they name, and screen readers
// hear plain text, not the markup of a tool tip.
#include "ShellFixture.h"
#include "app/navigation/Route.h"
#include "app/navigation/Tab.h"
#include "app/window/MainWindow.h"
#include "app/window/RootView.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

class HostileTextTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A picture that does not exist: a tool tip read as markup would try
        // to open it (and a device file there would never end).
        hostile = u"<img src=\"file://"_s + probeFolder.path() + u"/missing.png\">&"_s;
        service->setReplyFilter([this](const QString&, QJsonObject& reply) { spoil(reply); });
        signIn();
        window = std::make_unique<MainWindow>(*state);
        root = window->rootView();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return root->startUpFinished(); }, 10000));
    }
    void TearDown() override {
        QToolTip::hideText();
        window.reset();
        ShellFixture::TearDown();
    }

    // Titles, names and labels gain the markup before their own text.
    void spoil(QJsonObject& object) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key();
            if (it->isString() &&
                (key == u"title"_s || key == u"name"_s || key == u"comic_title"_s || key == u"label"_s))
                *it = QString(hostile + it->toString());
            else if (it->isObject())
                *it = spoiled(it->toObject());
            else if (it->isArray())
                *it = spoiled(it->toArray());
        }
    }
    QJsonObject spoiled(QJsonObject object) const {
        spoil(object);
        return object;
    }
    QJsonArray spoiled(const QJsonArray& array) const {
        QJsonArray out;
        for (const QJsonValue v : array)
            out.append(v.isObject() ? QJsonValue(spoiled(v.toObject())) : v);
        return out;
    }

    static QString shownTip(const QString& tip) {
        if (!Qt::mightBeRichText(tip))
            return tip;
        QTextDocument doc;
        doc.setHtml(tip);
        return doc.toPlainText();
    }
    // What a tool tip shows must be the outside text as written: no picture
    // made of it, no entity left standing.
    static bool tipIsSound(const QString& tip) {
        if (tip.isEmpty())
            return true;
        const QString shown = shownTip(tip);
        return !shown.contains(QChar::ObjectReplacementCharacter) && !shown.contains(u"&amp;"_s) &&
               !shown.contains(u"&lt;"_s) && !shown.contains(u"<qt>"_s);
    }
    static bool descriptionIsPlain(const QString& text) {
        return !text.contains(u"<qt>"_s) && !text.contains(u"&lt;"_s) && !text.contains(u"&amp;"_s);
    }
    static QString where(const QWidget* w) {
        return QString::fromLatin1(w->metaObject()->className()) + u" \""_s + w->accessibleName() + u"\""_s;
    }

    // Tool tips of every widget shown, those a widget paints for a spot of
    // its own (asked at its centre), the rows of item views, and what
    // screen readers get as descriptions.
    QStringList faults() const {
        QStringList found;
        // Showing a tool tip can delete the widgets of the one before.
        QList<QPointer<QWidget>> widgets;
        for (QWidget* w : window->findChildren<QWidget*>())
            widgets.append(w);
        for (const QPointer<QWidget>& w : widgets) {
            if (!w || !w->isVisible() || w->inherits("QTipLabel"))
                continue;
            if (!tipIsSound(w->toolTip()))
                found << where(w) + u" tool tip: "_s + w->toolTip();
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w)) {
                const QString description = iface->text(QAccessible::Description);
                if (!descriptionIsPlain(description))
                    found << where(w) + u" description: "_s + description;
            }
            const QPoint centre = w->rect().center();
            QHelpEvent help(QEvent::ToolTip, centre, w->mapToGlobal(centre));
            QApplication::sendEvent(w.data(), &help);
            if (!w)
                continue;
            if (QToolTip::isVisible() && !tipIsSound(QToolTip::text()))
                found << where(w) + u" painted tool tip: "_s + QToolTip::text();
            QToolTip::hideText();
            if (auto* view = qobject_cast<QAbstractItemView*>(w.data()); view && view->model()) {
                const QAbstractItemModel* model = view->model();
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                    const QModelIndex index = model->index(row, 0, view->rootIndex());
                    const QString tip = index.data(Qt::ToolTipRole).toString();
                    if (!tipIsSound(tip))
                        found << where(w) + u" row tool tip: "_s + tip;
                    if (!descriptionIsPlain(index.data(Qt::AccessibleDescriptionRole).toString()))
                        found << where(w) + u" row description";
                }
            }
        }
        found.removeDuplicates();
        return found;
    }

    // Whether the hostile text has reached the page: some node of its
    // accessible tree (painted rows included) is named with it.
    bool pageShowsHostileText() const {
        QWidget* page = root->visiblePage();
        if (!page)
            return false;
        QList<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(page)};
        for (int seen = 0; !todo.isEmpty() && seen < 20000; ++seen) {
            QAccessibleInterface* node = todo.takeLast();
            if (!node || node->state().invisible)
                continue;
            if (node->text(QAccessible::Name).contains(u"missing.png"_s))
                return true;
            for (int i = 0; i < node->childCount(); ++i)
                todo.append(node->child(i));
        }
        return false;
    }

    QTemporaryDir probeFolder;
    QString hostile;
    std::unique_ptr<MainWindow> window;
    RootView* root = nullptr;
};

Comic hostileComic(const demo::DemoService& service) {
    const demo::DemoComic& c = service.catalog().comics().first();
    return {c.id, QString(), QString()};
}

TEST_F(HostileTextTest, ToolTipsAndDescriptionsShowOutsideTextAsWrittenOnEveryScreen) {
    const Comic comic = hostileComic(*service);
    const qint64 firstIssue = service->catalog().comics().first().issueIds.first();
    struct Step {
        const char* screen;
        std::function<void()> open;
    };
    const Step steps[] = {
        {"Home", [&] { state->selectTab(Tab::home); }},
        {"Discover", [&] { state->selectTab(Tab::discover); }},
        {"comic page", [&] { state->push(Route::comic(comic)); }},
        {"discussion", [&] { state->push(Route::comments(comic.id, hostile + u"Title"_s)); }},
        {"category", [&] { state->push(Route::category(service->catalog().genres().first())); }},
        {"club", [&] { state->push(Route::club(1)); }},
        {"Library bookmarks", [&] { state->openLibrary(u"bookmarks"_s); }},
        {"Library history", [&] { state->openLibrary(u"history"_s); }},
        {"Library saved pages", [&] { state->openLibrary(u"saved"_s); }},
        {"Profile", [&] { state->selectTab(Tab::profile); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.screen);
        step.open();
        EXPECT_TRUE(QTest::qWaitFor([this] { return pageShowsHostileText(); }, 10000));
        EXPECT_EQ(faults(), QStringList());
    }
    // The reader, and the sidebar's continue card it leaves behind.
    state->openReader(firstIssue, 1, -1);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return root->readerLayer() && root->readerLayer()->isVisible(); }, 10000));
    EXPECT_EQ(faults(), QStringList());
    state->closeReader();
    state->selectTab(Tab::home);
    EXPECT_EQ(faults(), QStringList());
}

} // namespace
