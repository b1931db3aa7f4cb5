#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

namespace ludora {

// The four main sections, in sidebar and Go menu order.
enum class Tab { home, discover, library, profile };

inline constexpr std::array<Tab, 4> kAllTabs{Tab::home, Tab::discover, Tab::library, Tab::profile};

QString tabRawValue(Tab tab);
// Exact, case-sensitive: "Home" is none.
std::optional<Tab> tabFromRawValue(QStringView raw);
QString tabTitle(Tab tab);
QString tabSymbol(Tab tab);
// 0 to 3, the position in kAllTabs.
int tabIndex(Tab tab);

inline size_t qHash(Tab tab, size_t seed = 0) {
    return qHash(tabRawValue(tab), seed);
}

} // namespace ludora
