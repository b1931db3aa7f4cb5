#pragma once

#include "service/Box.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

// The values that open the reader's sheets: setting one on the model makes
// the screen present its sheet; closing the sheet clears it.
namespace ludora {

// The recap of the issue before the open one, kept as the service sent it.
struct ReaderRecap {
    QUuid id = QUuid::createUuid();
    QJsonObject data;

    friend bool operator==(const ReaderRecap&, const ReaderRecap&) = default;
};

// Where a character tag goes: the page, the region and a line saying what
// the region covers.
struct ReaderTagRequest {
    QUuid id = QUuid::createUuid();
    int page = 1;
    Box box;
    QString note;

    friend bool operator==(const ReaderTagRequest&, const ReaderTagRequest&) = default;
};

// The page a problem report is about.
struct ReaderPageRef {
    QUuid id = QUuid::createUuid();
    int page = 1;

    friend bool operator==(const ReaderPageRef&, const ReaderPageRef&) = default;
};

} // namespace ludora
