// The page_text and reader_extras replies and the boxes inside them.
#include "FuzzSupport.h"
#include "service/Box.h"
#include "service/KeyedEntries.h"
#include "service/PageText.h"
#include "service/ReaderExtras.h"

#include <QJsonArray>

using namespace ludora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonObject reply = fuzz::replyObject(fuzz::bytes(data, size));

    const PageText text = PageText::fromJson(reply);
    (void)text.hasBubbles();
    (void)text.hasPanels();
    // The parser has to drop bubbles without text, so one that gets through traps. A box is
    // optional and is clamped only where there is one.
    for (const auto& bubbles : text.pages) {
        for (const Bubble& b : bubbles) {
            if (b.text.isEmpty())
                __builtin_trap();
            if (b.box)
                (void)b.box->clamped();
        }
    }
    for (const auto& boxes : text.panels) {
        for (const Box& box : boxes)
            (void)box.clamped();
    }

    const ReaderExtras extras = ReaderExtras::fromJson(reply);
    (void)extras.castNames();
    // Only counts above zero may come out of the parser; a page without comments must not show up
    // as a 0.
    for (const auto& page : extras.comments) {
        for (qint64 count : page) {
            if (count <= 0)
                __builtin_trap();
        }
    }

    // The value is handed over whatever its JSON type, undefined included when the key is absent.
    // Entries that give no box are passed over.
    for (const auto& [key, value] : keyedEntries(reply.value(QLatin1StringView("items")))) {
        (void)key;
        if (const auto box = Box::fromJson(value))
            (void)box->clamped();
    }
    return 0;
}
