/*
 * Cuts outer whitespace with QString::trimmed, so blanks inside the text stay.
 */
#include "comments/model/CommentText.h"

namespace ludora::CommentText {

QString trimmed(const QString& text) {
    return text.trimmed();
}

} // namespace ludora::CommentText
