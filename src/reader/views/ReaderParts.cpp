#include "reader/views/ReaderParts.h"

namespace ludora {

ReaderParts ReaderParts::standard() {
    // The bars, rails, cards and panels join here as they are built.
    return {};
}

} // namespace ludora
