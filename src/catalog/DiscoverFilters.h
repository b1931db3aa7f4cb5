#pragma once

#include <QString>

namespace ludora {

// The Discover screen's query and filters.
struct DiscoverFilters {
    QString query;
    QString sort = QStringLiteral("updated");
    QString genre;      // "" for any
    QString status;     // "" for any
    double minimum = 0; // the minimum rating, 0 for any

    bool isActive() const {
        return !query.isEmpty() || !genre.isEmpty() || !status.isEmpty() || minimum > 0 ||
               sort != QLatin1StringView("updated");
    }

    friend bool operator==(const DiscoverFilters&, const DiscoverFilters&) = default;
};

} // namespace ludora
