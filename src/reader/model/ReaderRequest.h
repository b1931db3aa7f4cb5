#pragma once

#include <QtGlobal>

namespace ludora {

// One issue to show in the reader. A new request for the same issue is a new
// request (a new id), so the reader opens again.
struct ReaderRequest {
    quint64 id = 0;
    qint64 chapter = 0; // the issue id, at least 1
    qint64 page = 1;    // from 1
    qint64 bubble = -1; // a dialogue bubble on that page to point at; -1 for none

    friend bool operator==(const ReaderRequest&, const ReaderRequest&) = default;
};

} // namespace ludora
