// Links handed to the program, read by their query alone.
#include "app/navigation/DeepLink.h"

#include "../support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ludora;

// A usable chapter wins over an id and opens the reader; the id is then dropped, so
// "chapter=12&id=5" gives chapter 12 and comic 0. Without one, a usable id opens the comic.
TEST(DeepLink, ReadsTheQuery) {
    struct Case {
        const char* link;
        // Empty when neither the chapter nor the id is a whole number above zero that fits.
        std::optional<DeepLink> target;
    };
    using K = DeepLink::Kind;
    // The values stand in the order kind, chapter, page, comic id. A page that is absent, zero or
    // negative becomes 1 and does not spoil the link. "+12" is read as 12 while "%2012", a space
    // before 12, is refused, so a plus sign is not turned into a space.
    const Case cases[] = {
        {"ludora://open?chapter=12&id=5", DeepLink{K::reader, 12, 1, 0}},
        {"ludora://open?chapter=abc&id=5", DeepLink{K::comic, 0, 1, 5}},
        {"ludora://open?chapter=12&page=0", DeepLink{K::reader, 12, 1, 0}},
        {"ludora://open?chapter=12&page=-3", DeepLink{K::reader, 12, 1, 0}},
        {"ludora://open?chapter=12&page=7", DeepLink{K::reader, 12, 7, 0}},
        {"ludora://open?chapter=12&page=1", DeepLink{K::reader, 12, 1, 0}},
        {"ludora://open?chapter=+12", DeepLink{K::reader, 12, 1, 0}},
        {"ludora:?id=5", DeepLink{K::comic, 0, 1, 5}},
        {"ludora://any/host/and/path?id=5&id=9", DeepLink{K::comic, 0, 1, 5}}, // the first item counts
        {"ludora://x?chapter=&chapter=4&id=3", DeepLink{K::comic, 0, 1, 3}},   // first "chapter" is empty
        {"https://pelloran.com/vantrel/comic.php?id=44", DeepLink{K::comic, 0, 1, 44}},
        {"LUDORA://open?id=2", DeepLink{K::comic, 0, 1, 2}},
        {"ludora://open", std::nullopt},
        {"ludora://open?", std::nullopt},
        {"ludora://open?chapter=0&id=0", std::nullopt},
        {"ludora://open?chapter=-4", std::nullopt},
        {"ludora://open?id=-1", std::nullopt},
        {"ludora://open?id=5.5", std::nullopt},
        {"ludora://open?id=0x10", std::nullopt},
        {"ludora://open?id=%2012", std::nullopt},
        {"ludora://open?chapter=99999999999999999999", std::nullopt}, // beyond 64 bits
        {"ludora://open?Chapter=3", std::nullopt},                    // names match exactly
        // Only the query counts: any scheme and host, or none.
        {"vantrel://comic?chapter=3&page=2", DeepLink{K::reader, 3, 2, 0}},
        {"file:///tmp/x?id=5", DeepLink{K::comic, 0, 1, 5}},
        {"?id=6", DeepLink{K::comic, 0, 1, 6}},
        {"not a link", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = DeepLink::parse(QString::fromUtf8(c.link));
        // The link is printed because a failed case does not stop the loop.
        EXPECT_EQ(parsed, c.target) << c.link;
    }
}
