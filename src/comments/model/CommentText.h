#pragma once

#include <QString>

// Counting and cutting what people type the way they see it: one accented
// letter, one flag or one family emoji is one character.
namespace ludora::CommentText {

// User-perceived characters (grapheme clusters).
qsizetype characterCount(const QString& text);
// At most `count` user-perceived characters, never splitting one.
QString leftCharacters(const QString& text, qsizetype count);
// Whitespace and line breaks removed at both ends.
QString trimmed(const QString& text);

} // namespace ludora::CommentText
