#pragma once

#include "comments/model/CommentsShell.h"

class QWidget;

namespace ludora {

class ReaderComments;
class ReaderCommentsPane;
class ReaderModel;

// The comments pane in the reader's look: its close button is the chrome's,
// as the end card and the settings panel have.
ReaderCommentsPane* readerCommentsPane(ReaderComments& comments, const CommentsShell* shell = nullptr,
                                       QWidget* parent = nullptr);

// The comments pane as the reader shows it, tied to the reader's model: it
// follows the page shown, its close button switches the pane off as key C
// does, a post has the comment counts fetched again, and a row's report
// action opens the reader's report sheet, whose success marks the comment.
ReaderCommentsPane* dockReaderComments(ReaderModel& model, QWidget* parent,
                                       const CommentsShell* shell = nullptr);

} // namespace ludora
