#include "components/ComicViewAccessible.h"

#include "components/ComicGridModel.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace ludora {

namespace {

// The view behind a painted view's widget. A cast rather than a stored
// pointer: while the widget is being destroyed it is no longer a view, and
// the cast says so.
PaintedComicView* paintedView(QWidget* widget) {
    return widget ? dynamic_cast<PaintedComicView*>(widget) : nullptr;
}

bool onScreen(const PaintedComicView& view, int index) {
    const auto [lo, hi] = view.visibleRange();
    return index >= lo && index <= hi;
}

// One card or row: a button named by the model's accessible text.
class ComicItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ComicItemAccessible(QAbstractScrollArea* area, int index) : m_area(area), m_index(index) {}

    int index() const { return m_index; }
    QAbstractScrollArea* area() const { return m_area; }
    PaintedComicView* view() const { return paintedView(m_area); }

    bool isValid() const override {
        const PaintedComicView* v = view();
        return v && m_index < v->comicModel().count();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_area ? m_area->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_area ? QAccessible::queryAccessibleInterface(m_area) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        const ComicGridModel& model = view()->comicModel();
        const QModelIndex i = model.index(m_index);
        switch (t) {
        case QAccessible::Name:
            return model.data(i, Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            return model.data(i, Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = view()->itemViewportRect(m_index);
        return {m_area->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = view()->focusedItem() == m_index;
        if (!m_area->isVisible() || !onScreen(*view(), m_index)) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction(), showMenuAction()}; }
    void doAction(const QString& name) override {
        if (!isValid())
            return;
        if (name == pressAction())
            view()->openItem(m_index);
        else if (name == setFocusAction())
            view()->focusItem(m_index);
        else if (name == showMenuAction())
            view()->showItemMenu(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAbstractScrollArea> m_area;
    int m_index;
};

// The view: the widgets before its items, one child per item on screen,
// then the widgets after them.
class ComicViewAccessible final : public QAccessibleWidget {
public:
    explicit ComicViewAccessible(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::List) {}
    ComicViewAccessible(const ComicViewAccessible&) = delete;
    ComicViewAccessible& operator=(const ComicViewAccessible&) = delete;
    ~ComicViewAccessible() override {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAbstractScrollArea* area() const { return static_cast<QAbstractScrollArea*>(widget()); }
    PaintedComicView* view() const { return paintedView(widget()); }

    int childCount() const override {
        const PaintedComicView* v = view();
        if (!v)
            return 0;
        const auto [lo, hi] = v->visibleRange();
        return int(v->widgetsBefore().size()) + std::max(0, hi - lo + 1) + int(v->widgetsAfter().size());
    }

    QAccessibleInterface* child(int i) const override {
        const PaintedComicView* v = view();
        if (!v || i < 0)
            return nullptr;
        const QList<QWidget*> before = v->widgetsBefore();
        if (i < before.size())
            return QAccessible::queryAccessibleInterface(before.at(i));
        i -= int(before.size());
        const auto [lo, hi] = v->visibleRange();
        const int items = std::max(0, hi - lo + 1);
        if (i < items)
            return item(lo + i);
        i -= items;
        const QList<QWidget*> after = v->widgetsAfter();
        return i < after.size() ? QAccessible::queryAccessibleInterface(after.at(i)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const PaintedComicView* v = view();
        if (!v || !child)
            return -1;
        const QList<QWidget*> before = v->widgetsBefore();
        const auto [lo, hi] = v->visibleRange();
        const int items = std::max(0, hi - lo + 1);
        if (QObject* object = child->object()) {
            if (const qsizetype at = before.indexOf(object); at >= 0)
                return int(at);
            if (const qsizetype at = v->widgetsAfter().indexOf(object); at >= 0)
                return int(before.size()) + items + int(at);
            return -1;
        }
        const auto* entry = dynamic_cast<const ComicItemAccessible*>(child);
        if (!entry || entry->area() != widget() || !onScreen(*v, entry->index()))
            return -1;
        return int(before.size()) + entry->index() - lo;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const PaintedComicView* v = view();
        if (!v)
            return nullptr;
        const QPoint global(x, y);
        for (const QList<QWidget*>& widgets : {v->widgetsBefore(), v->widgetsAfter()}) {
            for (QWidget* w : widgets) {
                if (w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global))
                    return QAccessible::queryAccessibleInterface(w);
            }
        }
        const int index = v->indexAt(area()->viewport()->mapFromGlobal(global));
        return index >= 0 ? item(index) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const PaintedComicView* v = view();
        if (v && v->focusedItem() >= 0 && onScreen(*v, v->focusedItem()))
            return item(v->focusedItem());
        return QAccessibleWidget::focusChild();
    }

    // The interface of item `index`, made once and kept while the view is.
    QAccessibleInterface* item(int index) const {
        if (const auto found = m_items.constFind(index); found != m_items.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* entry = new ComicItemAccessible(area(), index);
        m_items.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

private:
    mutable QHash<int, QAccessible::Id> m_items;
};

QAccessibleInterface* comicViewFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    if (!area || !paintedView(area))
        return nullptr;
    return new ComicViewAccessible(area);
}

} // namespace

void installComicViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&comicViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceFocusedItem(QAbstractScrollArea* view, int index) {
    if (!QAccessible::isActive() || !view->hasFocus() || index < 0)
        return;
    const auto* iface = dynamic_cast<const ComicViewAccessible*>(QAccessible::queryAccessibleInterface(view));
    if (!iface)
        return;
    const int child = iface->indexOfChild(iface->item(index));
    if (child < 0)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void announceItemsChanged(QAbstractScrollArea* view) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

} // namespace ludora
