#pragma once

#include "service/Box.h"

#include <QImage>

namespace ludora {

// The uniform border around a page, found on a nearest-neighbour sample at
// most 100 pixels wide. Answers the whole page (0, 0, 1, 1) whenever it cannot decide: no
// picture, a tiny one, corners that differ (full bleed) or margins adding up
// to less than 0.03. No margin is ever more than a quarter of the page.
Box detectMargins(const QImage& image);

} // namespace ludora
