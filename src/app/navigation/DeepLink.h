#pragma once

#include <QString>
#include <QUrlQuery>
#include <optional>

namespace ludora {

// A link handed to the program (ludora://open?chapter=12&page=3, or a web
// address of the same shape), read by its query alone, whatever its scheme
// and host.
struct DeepLink {
    enum class Kind { reader, comic };
    Kind kind = Kind::comic;
    qint64 chapter = 0; // reader: the issue
    qint64 page = 1;    // reader: from 1
    qint64 id = 0;      // comic: its page

    // None for a link that does not parse, has no query, or has no positive
    // "chapter" or "id".
    static std::optional<DeepLink> parse(const QString& text);

    // The value of the first item named `name` as a decimal integer (an
    // optional sign, 64 bits); 0 when missing, empty or anything else.
    static qint64 queryInt(const QUrlQuery& query, const QString& name);

    friend bool operator==(const DeepLink&, const DeepLink&) = default;
};

} // namespace ludora
