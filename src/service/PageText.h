#pragma once

#include "service/Box.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace ludora {

// One speech bubble or sound effect of a page.
struct Bubble {
    QString text; // never empty
    std::optional<Box> box;
    bool sfx = false;
};

// An issue's dialogue text and panels by page, from the "page_text" reply.
// Page keys are the page numbers as the service writes them.
struct PageText {
    QString status = QStringLiteral("none");
    QMap<qint64, QList<Bubble>> pages; // a page whose bubbles were all dropped keeps its key
    QMap<qint64, QList<Box>> panels;

    static PageText fromJson(const QJsonObject& reply);

    bool hasBubbles() const;
    bool hasPanels() const;
};

} // namespace ludora
