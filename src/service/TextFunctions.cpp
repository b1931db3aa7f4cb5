#include "service/TextFunctions.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTimeZone>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

qsizetype characterCount(const QString& text, qsizetype enough) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (count < enough && finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString leftCharacters(const QString& text, qsizetype count) {
    if (count <= 0)
        return {};
    // Every character is at least one UTF-16 unit: short texts need no walk.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The offset of a zone suffix right after the seconds: optional fractions,
// then "Z", "+hh", "+hhmm" or "+hh:mm". None when there is no such suffix.
std::optional<int> zoneOffsetSeconds(QStringView rest) {
    qsizetype i = 0;
    if (i < rest.size() && rest[i] == u'.') {
        ++i;
        while (i < rest.size() && isDigit(rest[i]))
            ++i;
    }
    rest = rest.mid(i);
    if (rest == u"Z" || rest == u"z")
        return 0;
    if (rest.size() < 3 || (rest[0] != u'+' && rest[0] != u'-'))
        return std::nullopt;
    QString digits = rest.mid(1).toString();
    if (digits.size() == 5 && digits[2] == u':')
        digits.remove(2, 1);
    if (digits.size() != 2 && digits.size() != 4)
        return std::nullopt;
    for (QChar c : std::as_const(digits)) {
        if (!isDigit(c))
            return std::nullopt;
    }
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() == 4 ? digits.mid(2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return rest[0] == u'-' ? -seconds : seconds;
}

const QRegularExpression& tagPattern() {
    // A tag starts with a letter, "/", "!" or "?" after "<", as in HTML; a
    // lone "<" in prose ("a < b > c") is text.
    static const QRegularExpression re(u"<[A-Za-z/!?][^>]*>"_s);
    return re;
}

QString plainTextPass(QString text) {
    text.replace(tagPattern(), u" "_s);
    text.replace(u"&amp;"_s, u"&"_s);
    text.replace(u"&lt;"_s, u"<"_s);
    text.replace(u"&gt;"_s, u">"_s);
    text.replace(u"&quot;"_s, u"\""_s);
    text.replace(u"&#39;"_s, u"'"_s);
    text.replace(u"&apos;"_s, u"'"_s);
    text.replace(u"&nbsp;"_s, u" "_s);
    return text;
}

bool isBlank(QStringView text) {
    for (QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

QDateTime serverDate(QStringView text) {
    if (text.size() != 19 || text[10] != u' ')
        return {};
    const QDate date = QDate::fromString(text.left(10).toString(), u"yyyy-MM-dd"_s);
    const QTime time = QTime::fromString(text.mid(11).toString(), u"HH:mm:ss"_s);
    if (!date.isValid() || !time.isValid())
        return {};
    return {date, time, QTimeZone::utc()};
}

QString fileSizeText(qint64 bytes) {
    const QLocale locale;
    if (bytes <= 0)
        return u"Zero KB"_s;
    if (bytes == 1)
        return u"1 byte"_s;
    if (bytes < 1000)
        return locale.toString(bytes) + u" bytes"_s;
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
    // Whole kilobytes, one decimal for megabytes, two from gigabytes on.
    double value = double(bytes) / 1000.0;
    int unit = 0;
    while (value >= 999.95 && unit < 4) {
        value /= 1000.0;
        ++unit;
    }
    const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
    return locale.toString(value, 'f', decimals) + u' ' + QLatin1StringView(units[unit]);
}

QString abbreviatedDate(const QDate& date) {
    // Qt has no medium date style: take the locale's long form without the
    // weekday and with the short month name.
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(u"d{4}[,.\\s]*"_s);
    format.remove(weekday);
    static const QRegularExpression edges(u"^[,\\s]+|[,\\s]+$"_s);
    format.remove(edges);
    format.replace(u"MMMM"_s, u"MMM"_s);
    return locale.toString(date, format);
}

QString relativeTime(const QString& text) {
    return relativeTime(text, QDateTime::currentDateTimeUtc());
}

QString relativeTime(const QString& text, const QDateTime& now) {
    QString stamp = text.left(19);
    stamp.replace(u'T', u' ');
    QDateTime when = serverDate(stamp);
    if (!when.isValid())
        return text;
    // A time that names its own zone is read in that zone; a bare one is UTC.
    if (const auto offset = zoneOffsetSeconds(QStringView(text).mid(19)))
        when = when.addSecs(-*offset);
    const qint64 x = when.secsTo(now);
    if (x < 60)
        return u"just now"_s;
    if (x < 3600)
        return QString::number(x / 60) + u" min. ago"_s;
    if (x < 86400)
        return QString::number(x / 3600) + u" h ago"_s;
    if (x < 2592000)
        return QString::number(x / 86400) + u" d ago"_s;
    return abbreviatedDate(when.toLocalTime().date());
}

QString plainText(const QString& text) {
    QString out = plainTextPass(plainTextPass(text));
    static const QRegularExpression blanks(u"[ \\t]+"_s);
    out.replace(blanks, u" "_s);
    return out.trimmed();
}

namespace {

// A word character as \\w with Unicode properties sees it, by code point.
bool isWordPoint(char32_t c) {
    return c == U'_' || QChar::isLetterOrNumber(c);
}

bool wordBefore(const QString& t, qsizetype at) {
    if (at <= 0)
        return false;
    const QChar c = t.at(at - 1);
    if (c.isLowSurrogate() && at >= 2 && t.at(at - 2).isHighSurrogate())
        return isWordPoint(QChar::surrogateToUcs4(t.at(at - 2), c));
    return isWordPoint(c.unicode());
}

bool wordAfter(const QString& t, qsizetype at) {
    if (at >= t.size())
        return false;
    const QChar c = t.at(at);
    if (c.isHighSurrogate() && at + 1 < t.size() && t.at(at + 1).isLowSurrogate())
        return isWordPoint(QChar::surrogateToUcs4(c, t.at(at + 1)));
    return isWordPoint(c.unicode());
}

bool boundaryAt(const QString& t, qsizetype at) {
    return wordBefore(t, at) != wordAfter(t, at);
}

// Each "\\b0*<number>\\b" in `t` becomes one space, left to right, as a
// replace with that pattern would do; `number` never starts with a zero.
// Built by hand: a pattern per issue label costs a compile per row.
QString withoutNumber(const QString& t, const QString& number) {
    QString out;
    qsizetype copied = 0;
    qsizetype at = 0;
    while (at < t.size()) {
        if (boundaryAt(t, at)) {
            qsizetype digits = at;
            while (digits < t.size() && t.at(digits) == u'0')
                ++digits;
            const qsizetype end = digits + number.size();
            if (QStringView(t).sliced(digits).startsWith(number) && boundaryAt(t, end)) {
                out += QStringView(t).sliced(copied, at - copied);
                out += u' ';
                copied = at = end;
                continue;
            }
        }
        ++at;
    }
    if (copied == 0)
        return t;
    out += QStringView(t).sliced(copied);
    return out;
}

} // namespace

bool issueTitleIsInformative(const QString& title, const QString& label, const QString& comicTitle) {
    QString t = title.toLower();
    if (isBlank(t))
        return false;
    if (!comicTitle.isEmpty())
        t.replace(comicTitle.toLower(), u" "_s);
    static const QRegularExpression words(u"\\b(issue|chapter|vol|volume|no)\\b\\.?"_s,
                                          QRegularExpression::UseUnicodePropertiesOption);
    t.replace(words, u" "_s);
    qsizetype zeros = 0;
    while (zeros < label.size() && label[zeros] == u'0')
        ++zeros;
    const QString number = label.mid(zeros).toLower();
    if (!number.isEmpty())
        t = withoutNumber(t, number);
    static const QRegularExpression rest(u"[\\p{P}\\p{S}\\s#]+"_s,
                                         QRegularExpression::UseUnicodePropertiesOption);
    t.remove(rest);
    return !t.isEmpty();
}

QString trimmedEntry(const QString& text) {
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString trimSpacesAndTabs(QStringView text) {
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text.toString();
}

bool isBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString withoutBidiControls(QString text) {
    text.removeIf([](QChar c) { return isBidiControl(c.unicode()); });
    return text;
}

QString bidiIsolated(QStringView text) {
    if (text.isEmpty())
        return {};
    constexpr char16_t kFirstStrongIsolate = 0x2068;
    constexpr char16_t kPopIsolate = 0x2069;
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(kFirstStrongIsolate);
    int open = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Embeddings and overrides (LRE, RLE, PDF, LRO, RLO) would still turn
        // the text itself around: "evil" drawn as "live".
        if (u >= 0x202A && u <= 0x202E)
            continue;
        if (u >= 0x2066 && u <= 0x2068) {
            ++open;
        } else if (u == kPopIsolate) {
            // One more than the text opened would close ours early.
            if (open == 0)
                continue;
            --open;
        }
        out += c;
    }
    // And one left open would run past ours into the sentence.
    for (; open > 0; --open)
        out += QChar(kPopIsolate);
    out += QChar(kPopIsolate);
    return out;
}

QString accessibleText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x2066 || c.unicode() > 0x2069)
            out += c;
    }
    return out;
}

QString shortenedText(const QString& text, qsizetype maxChars) {
    if (text.size() <= maxChars)
        return text;
    if (maxChars < 1)
        return {};
    // Room for the ellipsis; the cut goes back to the grapheme it would split,
    // so no accent, emoji sequence or surrogate pair is left in halves.
    // Whether a boundary lies before a character depends only on what comes
    // before it, so the start of the text is all the finder needs.
    const QString head = text.left(maxChars + 1); // with the other half of a surrogate pair
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    graphemes.setPosition(maxChars - 1);
    const qsizetype cut =
        graphemes.isAtBoundary() ? maxChars - 1 : std::max<qsizetype>(0, graphemes.toPreviousBoundary());
    QString out = head.left(cut);
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out + u'\u2026';
}

} // namespace ludora
