/*
 * Builds the comments pane for the reader and ties it to the model through signal connections. The
 * page shown flows from model to pane, while close, post and report requests flow back from pane
 * to model. A report's success returns later through a callback that marks the comment by its id.
 */
#include "reader/views/ReaderCommentsDock.h"

#include "comments/ReaderCommentsPane.h"
#include "comments/ReportCommentSheet.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/chrome/ReaderChromeButton.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace ludora {

ReaderCommentsPane* readerCommentsPane(ReaderComments& comments, const CommentsShell* shell,
                                       QWidget* parent) {
    auto* close = new ReaderChromeButton;
    close->setStyle({26, false});
    close->setSymbol(u"xmark"_s);
    close->setHelp(u"Hide comments (C)"_s);
    return new ReaderCommentsPane(comments, close, shell, parent);
}

ReaderCommentsPane* dockReaderComments(ReaderModel& model, QWidget* parent, const CommentsShell* shellIn) {
    CommentsShell shell = shellIn ? *shellIn : CommentsShell::shared();
    // Only the local copy is filled in, so neither the caller's shell nor the shared one changes.
    if (!shell.api)
        shell.api = &model.api();
    ReaderCommentsPane* pane = readerCommentsPane(model.comments(), &shell, parent);
    ReaderModel* reader = &model;
    // Each connection ends with the model or the pane, whichever goes first.
    const auto follow = [pane, reader] { pane->setCurrentPage(reader->current() + 1); };
    // The signal tells only of later changes, so the first page is set by hand; a current() of 0
    // gives page 1.
    follow();
    QObject::connect(reader, &ReaderModel::changed, pane, follow);
    QObject::connect(pane, &ReaderCommentsPane::closeRequested, reader,
                     [reader] { reader->toggleComments(false); });
    QObject::connect(pane, &ReaderCommentsPane::posted, reader, [reader] { reader->loadExtras(); });
    QObject::connect(pane, &ReaderCommentsPane::reportRequested, reader,
                     [pane, reader, shell](const CommentItem& item) {
                         ReaderComments* comments = &reader->comments();
                         // The id is copied out because the success callback can outlive the item
                         // reference.
                         const qint64 id = item.id;
                         ReportCommentSheet::present(
                             CommentReport::Kind::reader, item,
                             [guard = QPointer<ReaderComments>(comments), id] {
                                 // The comments may be gone by the time the report succeeds; then
                                 // nothing is marked.
                                 if (guard)
                                     guard->markReported(id);
                             },
                             {}, shell, pane);
                     });
    return pane;
}

} // namespace ludora
