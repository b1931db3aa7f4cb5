/*
 * Gives widget classes an accessible role by class name: setAccessibleRole fills a table, and the
 * factory wraps a matching widget in a QAccessibleWidget with that role.
 */
#include "components/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>
#include <QWidget>

namespace ludora {

namespace {

QHash<QString, QAccessible::Role>& roles() {
    static QHash<QString, QAccessible::Role> table;
    return table;
}

QAccessibleInterface* roleFactory(const QString& key, QObject* object) {
    const auto found = roles().constFind(key);
    // Returning null leaves the object to Qt's other factories.
    if (found == roles().constEnd() || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), *found);
}

} // namespace

void setAccessibleRole(const QMetaObject& type, QAccessible::Role role) {
    // The first entry installs the factory; later ones only fill the table.
    if (roles().isEmpty())
        QAccessible::installFactory(&roleFactory);
    roles().insert(QString::fromLatin1(type.className()), role);
}

} // namespace ludora
