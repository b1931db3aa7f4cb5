/*
 * Creates the reader's comments pane and ties it to a ReaderModel in both directions: the pane
 * follows the model's page, and its signals for closing, posting and reporting act on the model.
 * The handlers hold the model by QPointer and do nothing once it is gone.
 */
#include "comments/ReaderCommentsDock.h"

#include "comments/ReaderCommentsPane.h"
#include "comments/ReportCommentSheet.h"
#include "reader/model/ReaderModel.h"

#include <QPointer>

namespace ludora {

ReaderCommentsPane* dockReaderComments(ReaderModel& model, QWidget* parent, const CommentsShell* shellIn) {
    CommentsShell shell = shellIn ? *shellIn : CommentsShell::shared();
    // Fills in the model's api on the local copy, so the caller's shell stays unchanged.
    if (!shell.api)
        shell.api = &model.api();
    auto* pane = new ReaderCommentsPane(model.comments(), &shell, parent);
    const QPointer<ReaderModel> reader(&model);
    const auto follow = [pane, reader] {
        if (reader)
            pane->setCurrentPage(reader->current() + 1);
    };
    follow();
    QObject::connect(&model, &ReaderModel::changed, pane, follow);
    QObject::connect(pane, &ReaderCommentsPane::closeRequested, pane, [reader] {
        if (reader)
            reader->toggleComments(false);
    });
    QObject::connect(pane, &ReaderCommentsPane::posted, pane, [reader] {
        if (reader)
            reader->loadExtras();
    });
    QObject::connect(pane, &ReaderCommentsPane::reportRequested, pane,
                     [pane, reader, shell](const CommentItem& item) {
                         if (!reader)
                             return;
                         // Guarded separately, because the sheet's callback can run after the
                         // comments model is gone.
                         const QPointer<ReaderComments> comments(&reader->comments());
                         const qint64 id = item.id;
                         ReportCommentSheet::present(
                             CommentReport::Kind::reader, item,
                             [comments, id] {
                                 if (comments)
                                     comments->markReported(id);
                             },
                             {}, shell, pane);
                     });
    return pane;
}

} // namespace ludora
