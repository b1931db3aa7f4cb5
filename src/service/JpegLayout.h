#pragma once

#include <QByteArrayView>
#include <QVarLengthArray>
#include <QtGlobal>
#include <optional>

namespace ludora {

// What a JPEG's markers say before any decode: its size, its components'
// sampling, whether it is progressive and how many scans it holds. Read by
// walking the markers and skipping entropy-coded data, without decoding.
struct JpegLayout {
    struct Component {
        int h = 1;
        int v = 1;
    };
    int width = 0;
    int height = 0;
    bool progressive = false;
    int scans = 0;      // start-of-scan markers seen (up to the limit plus one)
    bool ended = false; // the end-of-image marker was reached
    QVarLengthArray<Component, 4> components;

    // The whole-image coefficient buffer a decoder keeps for a picture whose
    // data comes in more than one scan (progressive, or components scanned
    // apart): two bytes for each of 64 coefficients per block. None for a
    // single interleaved scan, which decodes row by row.
    qint64 coefficientBytes() const;
};

// None for bytes that do not start as a JPEG or have no frame header. The
// walk stops once more than `scanLimit` scans are seen.
std::optional<JpegLayout> readJpegLayout(QByteArrayView bytes, int scanLimit);

} // namespace ludora
