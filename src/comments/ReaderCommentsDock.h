#pragma once

#include "comments/model/CommentsShell.h"

class QWidget;

namespace ludora {

class ReaderCommentsPane;
class ReaderModel;

// The comments pane as the reader shows it, tied to the reader's model: it
// follows the page shown, its close button switches the pane off as key C
// does, a post has the comment counts fetched again, and a row's report
// action opens the reader's report sheet, whose success marks the comment.
ReaderCommentsPane* dockReaderComments(ReaderModel& model, QWidget* parent,
                                       const CommentsShell* shell = nullptr);

} // namespace ludora
