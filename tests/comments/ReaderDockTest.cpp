// The comments pane tied to a reader model: the page it posts about, closing,
// the counts fetched again after a post, reports from the reader's sheet.
#include "../reader/ReaderFixture.h"
#include "comments/CommentEditor.h"
#include "comments/CommentList.h"
#include "comments/CommentWidgets.h"
#include "comments/ReaderCommentsPane.h"
#include "comments/ReportCommentSheet.h"
#include "components/ButtonStyles.h"
#include "reader/model/ReaderSettings.h"
#include "reader/views/ReaderCommentsDock.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "service/ServiceActions.h"

#include <QApplication>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <memory>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// The pane is given a pointer to `shell`, so the shell has to live in the fixture for as long as
// the pane does.
class ReaderDock : public ReaderFixture {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        shell.api = api.get();
        shell.showToast = [this](const QString& text, bool) { toasts.append(text); };
    }
    // The pane is tied to a reader model, so it goes before the base class clears up what it
    // refers to.
    void TearDown() override {
        pane.reset();
        ReaderFixture::TearDown();
    }
    // The pane is created without a parent and so belongs to `pane`; docking again destroys the
    // one before, and references to it end there.
    ReaderCommentsPane& dock(ReaderModel& model) {
        pane.reset(dockReaderComments(model, nullptr, &shell));
        pane->resize(ReaderCommentsPane::kWidth, 800);
        pane->show();
        return *pane;
    }
    bool idle(ReaderModel& model) {
        return waitFor([&] { return !model.comments().loading(); });
    }

    CommentsShell shell;
    QStringList toasts;
    std::unique_ptr<ReaderCommentsPane> pane;
};

TEST_F(ReaderDock, FollowsTheReaderAndSwitchesItOff) {
    signIn();
    const demo::DemoIssue& issue = issueOf(2);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id, 3));
    model.toggleComments(true);
    ReaderCommentsPane& p = dock(model);
    ASSERT_TRUE(idle(model));
    EXPECT_EQ(p.currentPage(), 3);
    // setCurrent() counts from 0 and currentPage() from 1, so index 4 is page 5, the number the
    // post must carry.
    model.setCurrent(4);
    EXPECT_EQ(p.currentPage(), 5);

    // A post names the page shown and has the counts fetched again.
    const qsizetype extras = requestsOf(Action::readerExtras);
    p.editor()->setText(u"The rain on this page"_s);
    p.postComment();
    // The counts are fetched only after the post, so once this request is seen the comment's own
    // request has been recorded too.
    ASSERT_TRUE(waitFor([&] { return requestsOf(Action::readerExtras) > extras; }));
    const QList<demo::RecordedRequest> posts = service->requests(Action::comment);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].params.value(u"page_no"_s), u"5"_s);

    QTest::mouseClick(p.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(model.showComments());
    // The fallback is true, so the check passes only if closing the pane really stored false.
    EXPECT_FALSE(QSettings().value(QString::fromLatin1(ReaderSettings::kComments), true).toBool());
}

TEST_F(ReaderDock, AReportFromTheReaderMarksTheRowForGood) {
    signIn();
    const demo::DemoIssue& issue = issueOf(2);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    model.toggleComments(true);
    ReaderCommentsPane& p = dock(model);
    ASSERT_TRUE(idle(model));
    ASSERT_GT(p.list()->count(), 0);
    const CommentItem first = p.list()->items().first();
    p.list()->reportRow(0);
    ReportCommentSheet* sheet = nullptr;
    // The sheet is a window of its own, so it is looked for among the application's top-level
    // widgets. Hidden ones are passed over.
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ReportCommentSheet*>(w); s && s->isVisible())
                sheet = s;
        return sheet != nullptr;
    }));
    ASSERT_TRUE(sheet->chooseButton());
    sheet->reasonButtons().at(0)->click();
    sheet->sendButton()->click();
    // The mark is set once the service has answered; the toast and the row are read only after
    // that.
    ASSERT_TRUE(waitFor([&] { return model.comments().reported().contains(first.id); }));
    EXPECT_EQ(toasts.last(), u"Thanks — a moderator will review it."_s);
    EXPECT_TRUE(p.list()->isReported(0));

    // Still reported after the scope changes and comes back.
    model.comments().show(1, 0);
    ASSERT_TRUE(idle(model));
    model.comments().reset();
    ASSERT_TRUE(idle(model));
    // The list has been loaded anew by now, so the mark on row 0 comes from the remembered id and
    // not from the old row.
    EXPECT_TRUE(p.list()->isReported(0));
}

} // namespace
