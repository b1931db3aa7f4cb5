#include "comments/ReaderCommentsDock.h"

#include "comments/ReaderCommentsPane.h"
#include "comments/ReportCommentSheet.h"
#include "reader/model/ReaderModel.h"

#include <QPointer>

namespace ludora {

ReaderCommentsPane* dockReaderComments(ReaderModel& model, QWidget* parent, const CommentsShell* shellIn) {
    CommentsShell shell = shellIn ? *shellIn : CommentsShell::shared();
    if (!shell.api)
        shell.api = &model.api();
    auto* pane = new ReaderCommentsPane(model.comments(), &shell, parent);
    ReaderModel* reader = &model;
    // Each connection ends with the model or the pane, whichever goes first.
    const auto follow = [pane, reader] { pane->setCurrentPage(reader->current() + 1); };
    follow();
    QObject::connect(reader, &ReaderModel::changed, pane, follow);
    QObject::connect(pane, &ReaderCommentsPane::closeRequested, reader,
                     [reader] { reader->toggleComments(false); });
    QObject::connect(pane, &ReaderCommentsPane::posted, reader, [reader] { reader->loadExtras(); });
    QObject::connect(pane, &ReaderCommentsPane::reportRequested, reader,
                     [pane, reader, shell](const CommentItem& item) {
                         ReaderComments* comments = &reader->comments();
                         const qint64 id = item.id;
                         ReportCommentSheet::present(
                             CommentReport::Kind::reader, item,
                             [guard = QPointer<ReaderComments>(comments), id] {
                                 if (guard)
                                     guard->markReported(id);
                             },
                             {}, shell, pane);
                     });
    return pane;
}

} // namespace ludora
