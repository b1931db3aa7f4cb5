/*
 * Turns a service reply into lists of bubbles and panel boxes by page, dropping single elements it
 * cannot use instead of refusing the reply. The two maps are filled independently, so a page can
 * have a key in one and not in the other. hasBubbles() and hasPanels() look inside the lists,
 * because a key may stand for an empty one.
 */
#include "service/PageText.h"

#include "service/JsonReaders.h"
#include "service/KeyedEntries.h"
#include "service/TextFunctions.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ludora {

PageText PageText::fromJson(const QJsonObject& reply) {
    PageText out;
    out.status = jsonString(reply, "status", u"none"_s);
    const auto pages = keyedEntries(reply.value("pages"_L1));
    for (const auto& [page, value] : pages) {
        QList<Bubble> bubbles;
        const QJsonArray list = value.toArray(); // anything else: empty
        for (const auto& element : list) {
            if (!element.isObject())
                continue;
            const QJsonObject o = element.toObject();
            Bubble bubble;
            bubble.text = plainText(jsonString(o, "t"));
            // Tested after plainText(), so text that is empty once converted is dropped as well.
            if (bubble.text.isEmpty())
                continue;
            // A bubble is kept even when no box can be read, while a panel without one is skipped.
            bubble.box = Box::fromJson(o.value("b"_L1));
            bubble.sfx = jsonString(o, "k") == u"sfx";
            bubbles.append(std::move(bubble));
        }
        out.pages.insert(page, bubbles);
    }
    const auto panels = keyedEntries(reply.value("panels"_L1));
    for (const auto& [page, value] : panels) {
        QList<Box> boxes;
        const QJsonArray list = value.toArray();
        for (const auto& element : list) {
            if (const auto box = Box::fromJson(element))
                boxes.append(*box);
        }
        out.panels.insert(page, boxes);
    }
    return out;
}

bool PageText::hasBubbles() const {
    for (const auto& bubbles : pages) {
        if (!bubbles.isEmpty())
            return true;
    }
    return false;
}

bool PageText::hasPanels() const {
    for (const auto& boxes : panels) {
        if (!boxes.isEmpty())
            return true;
    }
    return false;
}

} // namespace ludora
