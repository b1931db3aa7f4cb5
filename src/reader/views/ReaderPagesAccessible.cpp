#include "reader/views/ReaderPagesAccessible.h"

#include "reader/model/ReaderPage.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// A cast rather than a stored pointer: a view being destroyed is no longer one.
ReaderPaintedPages* paintedPages(QWidget* widget) {
    return widget ? dynamic_cast<ReaderPaintedPages*>(widget) : nullptr;
}

class ReaderPageAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ReaderPageAccessible(QAbstractScrollArea* area, int index) : m_area(area), m_index(index) {}

    int index() const { return m_index; }
    QAbstractScrollArea* area() const { return m_area; }
    ReaderPaintedPages* view() const { return paintedPages(m_area); }
    ReaderPage* page() const {
        const ReaderPaintedPages* v = view();
        return v ? v->pageOnScreen(m_index) : nullptr;
    }

    bool isValid() const override {
        const ReaderPaintedPages* v = view();
        return v && m_index < v->pageTotal();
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
        if (t == QAccessible::Name)
            return u"Page %1 of %2"_s.arg(m_index + 1).arg(view()->pageTotal());
        if (t == QAccessible::Description) {
            const ReaderPage* p = page();
            return p ? p->status() : QString();
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = view()->pageViewportRect(m_index);
        return {m_area->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (!m_area->isVisible() || !view()->pagesOnScreen().contains(m_index)) {
            s.invisible = true;
            s.offscreen = true;
        }
        const ReaderPage* p = page();
        s.busy = p && !p->hasImage() && !p->failed();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        const ReaderPage* p = page();
        return p && p->failed() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (isValid() && name == pressAction())
            view()->retryPage(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAbstractScrollArea> m_area;
    int m_index;
};

class ReaderPagesViewAccessible final : public QAccessibleWidget {
public:
    explicit ReaderPagesViewAccessible(QAbstractScrollArea* area)
        : QAccessibleWidget(area, QAccessible::List) {}
    ReaderPagesViewAccessible(const ReaderPagesViewAccessible&) = delete;
    ReaderPagesViewAccessible& operator=(const ReaderPagesViewAccessible&) = delete;
    ~ReaderPagesViewAccessible() override {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    ReaderPaintedPages* view() const { return paintedPages(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return u"Pages"_s;
        return QAccessibleWidget::text(t);
    }
    int childCount() const override {
        const ReaderPaintedPages* v = view();
        return v ? int(v->pagesOnScreen().size()) : 0;
    }
    QAccessibleInterface* child(int i) const override {
        const ReaderPaintedPages* v = view();
        if (!v)
            return nullptr;
        const QList<int> shown = v->pagesOnScreen();
        return i >= 0 && i < shown.size() ? item(shown[i]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* entry = dynamic_cast<const ReaderPageAccessible*>(child);
        const ReaderPaintedPages* v = view();
        if (!entry || !v || entry->area() != widget())
            return -1;
        return int(v->pagesOnScreen().indexOf(entry->index()));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const ReaderPaintedPages* v = view();
        if (!v)
            return nullptr;
        const auto* area = static_cast<QAbstractScrollArea*>(widget());
        const QPoint at = area->viewport()->mapFromGlobal(QPoint(x, y));
        for (int index : v->pagesOnScreen())
            if (v->pageViewportRect(index).contains(at))
                return item(index);
        return nullptr;
    }

    // Made once per page and kept while the view is.
    QAccessibleInterface* item(int index) const {
        if (const auto found = m_items.constFind(index); found != m_items.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* entry = new ReaderPageAccessible(static_cast<QAbstractScrollArea*>(widget()), index);
        m_items.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

private:
    mutable QHash<int, QAccessible::Id> m_items;
};

QAccessibleInterface* pagesFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    if (!area || !paintedPages(area))
        return nullptr;
    return new ReaderPagesViewAccessible(area);
}

} // namespace

void installReaderPagesAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&pagesFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announcePagesChanged(QAbstractScrollArea* view) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

} // namespace ludora
