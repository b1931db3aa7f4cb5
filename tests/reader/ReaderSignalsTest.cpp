// The model's notices by concern: each change tells only the views that show
// it (a page view must not redraw because the bars hid).
#include "NavigationFixture.h"

#include <QSignalSpy>
#include <map>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

class ReaderSignals : public test::NavigationFixture {};

// Which of the concern signals one call sent.
struct Heard {
    // The spies connect here, so a Heard made after the setup hears only what is sent from then
    // on. `any` listens to the general changed() signal, which names() leaves out, so a test has
    // to check it on its own.
    explicit Heard(ReaderModel& model)
        : pages(&model, &ReaderModel::pagesChanged), position(&model, &ReaderModel::positionChanged),
          chrome(&model, &ReaderModel::chromeChanged), settings(&model, &ReaderModel::settingsChanged),
          features(&model, &ReaderModel::featuresChanged), any(&model, &ReaderModel::changed) {}
    // Walks a std::map, so the names come out in sorted key order and the expected lists must be
    // sorted too: a switch to paged mode gives {pages, position}. Only whether a signal came is
    // told, not how many times.
    QStringList names() const {
        QStringList out;
        for (const auto& [name, spy] : std::map<QString, const QSignalSpy*>{{u"chrome"_s, &chrome},
                                                                            {u"features"_s, &features},
                                                                            {u"pages"_s, &pages},
                                                                            {u"position"_s, &position},
                                                                            {u"settings"_s, &settings}})
            if (!spy->isEmpty())
                out << name;
        return out;
    }
    QSignalSpy pages, position, chrome, settings, features, any;
};

struct SignalCase {
    const char* what;
    bool paged;
    // Gets the model after the spies are attached, so whatever this call sends is what the case is
    // judged by.
    std::function<void(ReaderModel&)> act;
    QStringList heard; // by name, sorted
};

TEST_F(ReaderSignals, EachChangeIsHeardOnlyByItsConcern) {
    const demo::DemoIssue& issue = issueOf(1);
    // The cases open page 3, turn on from there and jump to index 3, so the issue needs pages
    // beyond those.
    ASSERT_GE(issue.pageCount, 9);
    const std::vector<SignalCase> cases{
        {"the bars hide", false, [](ReaderModel& m) { m.setChrome(false); }, {u"chrome"_s}},
        {"a turn in the column", false, [](ReaderModel& m) { m.turn(1); }, {u"position"_s}},
        {"a turn of a spread", true, [](ReaderModel& m) { m.turn(1); }, {u"position"_s}},
        {"a jump to a page", false, [](ReaderModel& m) { m.goToIndex(3, false); }, {u"position"_s}},
        {"the background",
         false,
         [](ReaderModel& m) { m.setBackground(ReaderBackground::white); },
         {u"settings"_s}},
        {"the column width", false, [](ReaderModel& m) { m.setColumn(900, std::nullopt); }, {u"settings"_s}},
        {"the find sheet", false, [](ReaderModel& m) { m.setFindOpen(true); }, {u"chrome"_s}},
        {"the rail", false, [](ReaderModel& m) { m.toggleRail(); }, {u"chrome"_s}},
        {"a recap shown", false, [](ReaderModel& m) { m.setRecap(ReaderRecap{}); }, {u"features"_s}},
        {"the presentation", false, [](ReaderModel& m) { m.setPaged(true); }, {u"pages"_s, u"position"_s}},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A background or width stored by an earlier case would otherwise be read by the next
        // model, and setting the same value again would be no change.
        QSettings().clear();
        ReaderModel& model = c.paged ? openPaged(issue, 3) : openColumn(issue, 3);
        // Lets what opening the issue has queued arrive before the spies attach, or it would count
        // as part of the case.
        test::drainEvents();
        Heard heard(model);
        c.act(model);
        EXPECT_EQ(heard.names(), c.heard);
        EXPECT_FALSE(heard.any.isEmpty()) << "the change is also heard as a change";
        models.clear();
    }
}

TEST_F(ReaderSignals, ANoChangeIsNotHeard) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = openColumn(issue, 3);
    test::drainEvents();
    // Brings the model to the very values repeated below before any spy listens, so that only the
    // repeats are judged.
    model.setChrome(true);
    model.setBackground(model.background());
    Heard heard(model);
    model.setChrome(true);
    model.setBackground(model.background());
    // A jump to the page already current counts as no change either.
    model.goToIndex(model.current(), false);
    EXPECT_EQ(heard.names(), QStringList{});
    EXPECT_TRUE(heard.any.isEmpty());
}

} // namespace
