#pragma once

#include <QString>

// Counting and cutting what people type the way they see it: one accented
// letter, one flag or one family emoji is one character.
namespace ludora::CommentText {

// Whitespace and line breaks removed at both ends.
QString trimmed(const QString& text);

} // namespace ludora::CommentText
