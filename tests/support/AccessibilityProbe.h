#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// Qt hands accessibility events on only while its platform accessibility is
// active, which a screen reader attaching turns on; offscreen nobody
// attaches, so the probe turns it on itself, as Qt's own accessibility tests
// do. These are the two entry points of Qt's platform layer it needs (its
// private headers are not installed here).
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace ludora::test {

// What a screen reader is told while it lives: the accessibility events sent
// for any object (state changes with the states that changed, names, values,
// alerts). One at a time; the previous handler is put back at the end.
class AccessibilityProbe {
public:
    struct Event {
        QPointer<QObject> object;
        QAccessible::Event type;
        QAccessible::State changed;
    };

    AccessibilityProbe() {
        if (QPlatformIntegration* platform = QGuiApplicationPrivate::platform_integration)
            platform->accessibility()->setActive(true);
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&AccessibilityProbe::handle);
    }
    ~AccessibilityProbe() {
        QAccessible::installUpdateHandler(m_previous);
        if (QPlatformIntegration* platform = QGuiApplicationPrivate::platform_integration)
            platform->accessibility()->setActive(false);
        s_current = nullptr;
    }
    AccessibilityProbe(const AccessibilityProbe&) = delete;
    AccessibilityProbe& operator=(const AccessibilityProbe&) = delete;

    const QList<Event>& events() const { return m_events; }
    void clear() { m_events.clear(); }

    // Whether a state change of `object` touching the state `which` was sent.
    template <typename Which> bool stateChanged(const QObject* object, Which which) const {
        for (const Event& e : m_events) {
            if (e.object == object && e.type == QAccessible::StateChanged && which(e.changed))
                return true;
        }
        return false;
    }
    bool sent(const QObject* object, QAccessible::Event type) const {
        for (const Event& e : m_events) {
            if (e.object == object && e.type == type)
                return true;
        }
        return false;
    }

private:
    static void handle(QAccessibleEvent* event) {
        if (!s_current)
            return;
        Event e{event->object(), event->type(), {}};
        if (event->type() == QAccessible::StateChanged)
            e.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        s_current->m_events.append(e);
    }

    static inline AccessibilityProbe* s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    QList<Event> m_events;
};

// The accessible interface of a widget or object.
inline QAccessibleInterface* accessibleOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace ludora::test
