/*
 * Translates a section to its key, title, symbol name and position, and a key back to its section.
 */
#include "app/navigation/Tab.h"

using namespace Qt::StringLiterals;

namespace ludora {

QString tabRawValue(Tab tab) {
    switch (tab) {
    case Tab::home:
        return u"home"_s;
    case Tab::discover:
        return u"discover"_s;
    case Tab::library:
        return u"library"_s;
    case Tab::profile:
        return u"profile"_s;
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return {};
}

// Tries tabRawValue of each tab, so the keys are spelled in one place; an unknown or empty key
// gives nullopt.
std::optional<Tab> tabFromRawValue(QStringView raw) {
    for (Tab tab : kAllTabs) {
        if (raw == tabRawValue(tab))
            return tab;
    }
    return std::nullopt;
}

QString tabTitle(Tab tab) {
    switch (tab) {
    case Tab::home:
        return u"Home"_s;
    case Tab::discover:
        return u"Discover"_s;
    case Tab::library:
        return u"Library"_s;
    case Tab::profile:
        return u"Profile"_s;
    }
    return {};
}

QString tabSymbol(Tab tab) {
    switch (tab) {
    case Tab::home:
        return u"house"_s;
    case Tab::discover:
        return u"safari"_s;
    case Tab::library:
        return u"books.vertical"_s;
    case Tab::profile:
        return u"person.crop.circle"_s;
    }
    return {};
}

// Relies on the enum and kAllTabs sharing one order: library gives 2.
int tabIndex(Tab tab) {
    return static_cast<int>(tab);
}

} // namespace ludora
