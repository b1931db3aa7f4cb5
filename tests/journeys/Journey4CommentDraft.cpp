// A draft typed in the reader's comments pane survives Esc.
#include "JourneyFixture.h"

#include <QPlainTextEdit>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

using Journey4CommentDraft = test::SignedInJourney;

// The text is checked before Esc and again after it, so a mismatch at the end can only come from
// what happened in between.
TEST_F(Journey4CommentDraft, EscInTheCommentFieldKeepsTheReaderAndTheDraft) {
    ASSERT_TRUE(openReaderByLink(pagedIssue().id));
    ASSERT_TRUE(press(Qt::Key_C));
    auto* field = qobject_cast<QPlainTextEdit*>(waitForShown(u"Say something about this issue…"_s, reader()));
    ASSERT_TRUE(field) << "the comments pane shows no comment field";
    ASSERT_TRUE(click(field));
    // type() is given no target widget, so the field has to hold the focus first or the draft
    // could land elsewhere.
    ASSERT_TRUE(waitUntil([field] { return QApplication::focusWidget() == field; },
                          u"the comment field to take the focus on a click"_s));
    const QString draft = u"The lamplighter knew all along"_s;
    ASSERT_TRUE(type(draft));
    ASSERT_EQ(field->toPlainText(), draft);

    ASSERT_TRUE(press(Qt::Key_Escape));
    // Whatever Esc does here, it has done it once the events are through.
    test::drainEvents();
    ASSERT_TRUE(reader() && isShown(reader())) << "Esc in the comment field closed the reader";
    // Looked up again instead of reusing `field`: had Esc closed or rebuilt the pane, the old
    // pointer might dangle or name a hidden widget.
    auto* after = qobject_cast<QPlainTextEdit*>(findShown(u"Say something about this issue…"_s, reader()));
    ASSERT_TRUE(after) << "Esc in the comment field closed the comments pane";
    EXPECT_EQ(after->toPlainText(), draft) << "the draft was lost";
}

} // namespace
