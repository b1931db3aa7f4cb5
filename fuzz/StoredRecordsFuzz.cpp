// What the settings hold as JSON: the reading history and the goals.
#include "FuzzSupport.h"
#include "service/LocalHistory.h"
#include "service/Prefs.h"

using namespace ludora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);

    const QList<LocalHistory::Entry> entries = LocalHistory::decodeEntries(input);
    // What decodes must survive its own round trip unchanged.
    if (LocalHistory::decodeEntries(LocalHistory::encodeEntries(entries)) != entries)
        __builtin_trap();

    const QMap<QString, Prefs::Goal> goals = Prefs::decodeGoals(input);
    if (Prefs::decodeGoals(Prefs::encodeGoals(goals)) != goals)
        __builtin_trap();
    return 0;
}
