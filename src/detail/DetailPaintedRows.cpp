#include "detail/DetailPaintedRows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace ludora {

namespace {

DetailPaintedRows* rowsOf(QObject* object) {
    return qobject_cast<DetailPaintedRows*>(object);
}

// One painted item: a button named by the widget.
class PaintedItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedItemAccessible(DetailPaintedRows* rows, int index) : m_rows(rows), m_index(index) {}

    int index() const { return m_index; }
    DetailPaintedRows* rows() const { return m_rows; }

    bool isValid() const override { return m_rows && m_index < m_rows->itemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_rows ? m_rows->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_rows ? QAccessible::queryAccessibleInterface(m_rows) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_rows->itemName(m_index);
        if (t == QAccessible::Description)
            return m_rows->itemDescription(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = m_rows->itemRect(m_index);
        return {m_rows->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = m_rows->focusedItem() == m_index;
        if (!m_rows->isVisible() || !m_rows->visibleRegion().intersects(m_rows->itemRect(m_index))) {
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
            m_rows->openItem(m_index);
        else if (name == setFocusAction())
            m_rows->focusItem(m_index);
        else if (name == showMenuAction())
            m_rows->showItemMenu(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<DetailPaintedRows> m_rows;
    int m_index;
};

// The widget: a list with one child per item.
class PaintedRowsAccessible final : public QAccessibleWidget {
public:
    explicit PaintedRowsAccessible(DetailPaintedRows* rows) : QAccessibleWidget(rows, QAccessible::List) {}
    PaintedRowsAccessible(const PaintedRowsAccessible&) = delete;
    PaintedRowsAccessible& operator=(const PaintedRowsAccessible&) = delete;
    ~PaintedRowsAccessible() override {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    DetailPaintedRows* rows() const { return rowsOf(widget()); }

    int childCount() const override { return rows() ? rows()->itemCount() : 0; }
    QAccessibleInterface* child(int i) const override {
        return rows() && i >= 0 && i < rows()->itemCount() ? item(i) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* entry = dynamic_cast<const PaintedItemAccessible*>(child);
        if (!entry || entry->rows() != widget() || !entry->isValid())
            return -1;
        return entry->index();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        DetailPaintedRows* r = rows();
        if (!r)
            return nullptr;
        const QPoint local = r->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < r->itemCount(); ++i) {
            if (r->itemRect(i).contains(local))
                return item(i);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        DetailPaintedRows* r = rows();
        if (r && r->hasFocus() && r->focusedItem() >= 0)
            return item(r->focusedItem());
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface* item(int index) const {
        if (const auto found = m_items.constFind(index); found != m_items.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* entry = new PaintedItemAccessible(rows(), index);
        m_items.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

private:
    mutable QHash<int, QAccessible::Id> m_items;
};

QAccessibleInterface* paintedRowsFactory(const QString&, QObject* object) {
    if (DetailPaintedRows* rows = rowsOf(object))
        return new PaintedRowsAccessible(rows);
    return nullptr;
}

} // namespace

void installDetailAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&paintedRowsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void DetailPaintedRows::announceFocus(int index) {
    if (!QAccessible::isActive() || !hasFocus() || index < 0)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void DetailPaintedRows::announceItemsChanged() {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

} // namespace ludora
