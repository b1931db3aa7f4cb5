#include "reader/views/ReaderParts.h"

#include "comments/ReaderCommentsDock.h"
#include "comments/ReaderCommentsPane.h"

namespace ludora {

ReaderParts ReaderParts::standard() {
    // The bars, rails, cards and panels join here as they are built.
    ReaderParts parts;
    parts.commentsPane = [](ReaderModel& model, QWidget* parent) -> QWidget* {
        return dockReaderComments(model, parent);
    };
    return parts;
}

} // namespace ludora
