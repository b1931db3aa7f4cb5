/*
 * Turns a JSON reply into a DetailCharacter, keeping the order of its issues, so that an
 * appearance's id equals its index in the list.
 */
#include "detail/DetailCharacter.h"

#include "service/JsonReaders.h"

#include <algorithm>

namespace ludora {

DetailCharacter DetailCharacter::parse(const QJsonObject& reply) {
    DetailCharacter character;
    character.id = QUuid::createUuid();
    character.name = jsonString(reply, "name");
    const QList<QJsonObject> issues = jsonDictArray(reply, "issues");
    for (qsizetype i = 0; i < issues.size(); ++i) {
        const QJsonObject& entry = issues.at(i);
        const QList<qint64> pages = jsonIntArray(entry, "pages");
        Appearance appearance;
        appearance.id = i;
        appearance.chapter = jsonInt(entry, "chapter_id", 0);
        // Takes the first listed page: [7, 9] gives 7, an empty list gives 1, and 0 or less is
        // raised to 1.
        appearance.page = std::max<qint64>(1, pages.isEmpty() ? 1 : pages.first());
        appearance.label = jsonString(entry, "label");
        character.issues.append(appearance);
    }
    return character;
}

} // namespace ludora
