#pragma once

#include <QDateTime>
#include <QString>
#include <limits>

// Small text helpers shared by the catalog models and many screens.
namespace ludora {

// User-perceived characters (one accented letter, one flag or one family
// emoji is one), counted up to `enough`.
qsizetype characterCount(const QString& text, qsizetype enough = std::numeric_limits<qsizetype>::max());
// At most `count` user-perceived characters, never splitting one.
QString leftCharacters(const QString& text, qsizetype count);

// Reads one of the service's time stamps ("yyyy-MM-dd HH:mm:ss", UTC).
// Invalid when the text has another form.
QDateTime serverDate(QStringView text);

// "just now", "5 min. ago", "3 h ago", "12 d ago", or the date alone from 30
// days on. A text that is not a time stamp comes back unchanged.
QString relativeTime(const QString& text);
QString relativeTime(const QString& text, const QDateTime& now);

// The date in the user's locale, abbreviated and without the weekday
// ("Jan 5, 2024").
QString abbreviatedDate(const QDate& date);

// A size on disk as file managers show it, in decimal units: "Zero KB",
// "512 bytes", "12 KB", "3.4 MB", "1.25 GB".
QString fileSizeText(qint64 bytes);

// HTML to plain text: tags dropped, the common entities decoded, runs of
// blanks made one, ends trimmed. Line breaks inside stay.
QString plainText(const QString& text);

// Whether an issue's title says more than "Issue <label>" of this comic.
bool issueTitleIsInformative(const QString& title, const QString& label, const QString& comicTitle);

// Spaces and tabs removed at both ends; line breaks stay.
QString trimSpacesAndTabs(QStringView text);
// Tabs and spaces of any width (no-break, thin, ideographic...) removed at
// both ends; line breaks stay. What a typed entry is read as.
QString trimmedEntry(const QString& text);

// Outside text (a title, a name) for a sentence of ours ("Bookmarked …"):
// wrapped in FIRST STRONG ISOLATE … POP DIRECTIONAL ISOLATE, so it keeps its
// own direction and cannot reorder the words around it. Its embedding and
// override controls are dropped and its own isolates balanced, so it can
// neither turn itself around nor close ours. Empty stays empty.
QString bidiIsolated(QStringView text);
// The invisible marks that steer the direction of text: LRM, RLM, ALM and the
// embeddings, overrides and isolates.
bool isBidiControl(char32_t c);
// The text without those marks: what a screen reader should be handed.
QString withoutBidiControls(QString text);
// A text as a screen reader is given it: without the isolation marks
// (LRI, RLI, FSI, PDI), which only steer how it is drawn and which a reader
// would spell out or trip on. Every accessible name and description made
// from our sentences goes through it.
QString accessibleText(QStringView text);
// At most `maxChars` UTF-16 units of `text`, cut at a grapheme boundary and
// ended with "…" when anything was cut. Laying out a long text costs the
// square of its length, so outside text is cut before it reaches a label.
QString shortenedText(const QString& text, qsizetype maxChars);
// What a toast or an error line shows of one message.
inline constexpr qsizetype kMaxMessageChars = 300;

} // namespace ludora
