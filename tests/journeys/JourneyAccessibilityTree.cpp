// What a screen reader finds on every screen the journeys reach: each node
// of the accessible tree that takes the focus has a name and a role that
// says what it is, each toggle reports whether it is on, and no name or
// description carries markup or the invisible isolation marks of our
// sentences.
#include "JourneyFixture.h"
#include "app/window/SettingsWindow.h"
#include "components/StateView.h"
#include "reader/model/ReaderModel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QRegularExpression>
#include <QSet>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

// Roles that say nothing of what a control is: a filler, a line. (A pane
// or a group may hold the focus, named.)
bool saysNothing(QAccessible::Role role) {
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Separator:
    case QAccessible::Whitespace:
        return true;
    default:
        return false;
    }
}

// Rich text of ours (tags and entities) in a name; outside text such as a
// comic's title is checked by what it shows elsewhere.
bool holdsMarkup(const QString& text) {
    static const QRegularExpression tag(
        u"<\\s*/?\\s*(html|qt|p|br|b|i|u|a|span|div|img|font|table|tr|td)\\b[^<>]*>"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entity(u"&(amp|lt|gt|quot|nbsp|#\\d+);"_s);
    return tag.match(text).hasMatch() || entity.match(text).hasMatch();
}

bool holdsIsolationMarks(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x2066 && c.unicode() <= 0x2069)
            return true;
    }
    return false;
}

QString describe(QAccessibleInterface* node) {
    QString out = u"role %1 \"%2\""_s.arg(int(node->role())).arg(node->text(QAccessible::Name));
    if (node->object())
        out += u" (%1)"_s.arg(journey::describe(node->object()));
    // Where it is: the classes of the widgets around it.
    if (const auto* widget = qobject_cast<const QWidget*>(node->object())) {
        for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
            out += u" < "_s + QString::fromLatin1(p->metaObject()->className());
    }
    return out;
}

class TreeWalk {
public:
    QStringList problems;
    int focusable = 0;

    void walkWindows() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                walk(QAccessible::queryAccessibleInterface(top), 0);
        }
    }

private:
    void walk(QAccessibleInterface* node, int depth) {
        if (!node || !node->isValid() || depth > 60 || m_seen.contains(node))
            return;
        m_seen.insert(node);
        const QAccessible::State state = node->state();
        if (state.invisible)
            return;
        check(node, state);
        // Long painted lists: the first few hundred items show the rule.
        const int children = std::min(node->childCount(), 300);
        for (int i = 0; i < children; ++i)
            walk(node->child(i), depth + 1);
    }

    void check(QAccessibleInterface* node, const QAccessible::State& state) {
        const QString name = node->text(QAccessible::Name);
        const QString description = node->text(QAccessible::Description);
        for (const QString& text : {name, description}) {
            if (holdsMarkup(text))
                problems << u"markup in "_s + describe(node) + u": "_s + text;
            if (holdsIsolationMarks(text))
                problems << u"isolation marks in "_s + describe(node);
        }
        if (!state.focusable || state.disabled)
            return;
        // A widget the mouse alone gives the focus to is no stop, unless it
        // holds the focus now.
        if (const auto* widget = qobject_cast<const QWidget*>(node->object());
            widget && !(widget->focusPolicy() & Qt::TabFocus) && !widget->hasFocus())
            return;
        ++focusable;
        if (name.trimmed().isEmpty())
            problems << u"no name: "_s + describe(node);
        if (saysNothing(node->role()))
            problems << u"no fitting role: "_s + describe(node);
        // A toggle says whether it is on.
        if (const auto* button = qobject_cast<const QAbstractButton*>(node->object())) {
            if (button->isCheckable() && (!state.checkable || bool(state.checked) != button->isChecked()))
                problems << u"toggle without its state: "_s + describe(node);
        }
        if (node->role() == QAccessible::CheckBox || node->role() == QAccessible::RadioButton) {
            if (!state.checkable)
                problems << u"toggle without its state: "_s + describe(node);
        }
    }

    QSet<QAccessibleInterface*> m_seen;
};

// Whether a spinner shows anywhere: the screen is still loading.
bool spinning() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (const Spinner* spinner : top->findChildren<Spinner*>()) {
            if (isShown(spinner))
                return true;
        }
    }
    return false;
}

class JourneyAccessibilityTree : public test::SignedInJourney {
protected:
    // Walks the tree of every window on screen and fails with what it found.
    void expectReadable(const QString& screen) {
        // Replies that fill the screen come in a moment after it shows.
        EXPECT_TRUE(waitUntil([] { return !spinning(); }, screen + u" to finish loading"_s));
        TreeWalk walk;
        walk.walkWindows();
        EXPECT_GT(walk.focusable, 0) << screen.toStdString();
        EXPECT_TRUE(walk.problems.isEmpty())
            << screen.toStdString() << ":\n  " << walk.problems.join(u"\n  "_s).toStdString();
    }
};

} // namespace

TEST_F(JourneyAccessibilityTree, EveryScreenReadsWell) {
    expectReadable(u"Home"_s);

    state->selectTab(Tab::discover);
    ASSERT_TRUE(waitUntil([this] { return window->windowTitle() == u"Discover"_s; }, u"Discover"_s));
    expectReadable(u"Discover"_s);

    for (const QString& section : {u"bookmarks"_s, u"history"_s, u"reading"_s, u"downloads"_s, u"saved"_s}) {
        state->openLibrary(section);
        expectReadable(u"Library › "_s + section);
    }

    state->selectTab(Tab::profile);
    expectReadable(u"Profile"_s);

    state->selectTab(Tab::home);
    const demo::DemoIssue& issue = pagedIssue();
    Comic comic;
    comic.id = issue.comicId;
    state->push(Route::comic(comic));
    ASSERT_TRUE(waitForShown(u"Start reading"_s) || waitForShown(u"Continue"_s));
    expectReadable(u"The comic's page"_s);

    state->push(Route::comments(issue.comicId, u"Discussion"_s));
    expectReadable(u"The series discussion"_s);

    state->push(Route::club(1));
    expectReadable(u"A reading club"_s);

    ASSERT_TRUE(openReaderByLink(issue.id, 1));
    expectReadable(u"The reader"_s);
    reader()->model().setSettingsOpen(true);
    expectReadable(u"The reader's settings"_s);
    reader()->model().setSettingsOpen(false);
    reader()->model().toggleComments(true);
    expectReadable(u"The reader's comments"_s);
    state->closeReader();

    app->openSettings();
    ASSERT_TRUE(waitUntil([this] { return app->settingsWindow() && app->settingsWindow()->isVisible(); },
                          u"the settings window"_s));
    expectReadable(u"Settings"_s);
    app->settingsWindow()->close();
}

// Signed out: the sign-in sheet over Home.
class JourneyAccessibilitySignedOut : public test::JourneyFixture {};

TEST_F(JourneyAccessibilitySignedOut, TheSignInSheetReadsWell) {
    state->setShowAuth(true);
    ASSERT_TRUE(waitUntil([this] { return root()->authSheet() && root()->authSheet()->isVisible(); },
                          u"the sign-in sheet"_s));
    TreeWalk walk;
    walk.walkWindows();
    EXPECT_GT(walk.focusable, 0);
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.problems.join(u"\n  "_s).toStdString();
}
