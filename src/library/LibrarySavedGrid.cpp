/*
 * Shows a list of saved comics as rows by joining a model, a delegate and the row grid. setItems
 * fills the model and tells the base to lay out again; the base then asks count and paintRow for
 * what to draw, and the delegate paints each row from the model. Clicks, keys and menu entries end
 * in the open, openComic and remove callbacks, which the owner sets and which receive a copy of
 * the comic. The grid does not take a removed row out itself: the list changes when setItems is
 * called again.
 */
#include "library/LibrarySavedGrid.h"

#include "components/ComicGridDelegate.h"
#include "components/ComicGridModel.h"
#include "components/ComicRow.h"
#include "components/ComicViews.h"

#include <QMenu>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Callers hand a copy: the call may replace the items it came from.
void call(const std::function<void(const Comic&)>& action, const Comic& comic) {
    // An unset callback makes the action do nothing; calling an empty std::function would throw.
    if (action)
        action(comic);
}

} // namespace

LibrarySavedGrid::LibrarySavedGrid(QWidget* parent, ImageCache* cache)
    : LibraryRowGrid(ComicRow::kHeight, kRowGap, parent), m_model(new ComicGridModel(this, cache)),
      m_delegate(new ComicGridDelegate(this)) {
    setObjectName(u"librarySavedPages"_s);
    setAccessibleName(u"Saved pages"_s);
    m_delegate->setMode(ComicGridDelegate::Mode::Row);
    m_model->setRowLines(true);
    // Lets the model ask for the visible rows at the time it needs them, so scrolling does not
    // have to be reported to it.
    m_model->setShownRows([this] { return shownRows(); });
    // No item view listens to the model here, so its changes must trigger the repaint directly.
    connect(m_model, &QAbstractItemModel::dataChanged, this, qOverload<>(&QWidget::update));
}

void LibrarySavedGrid::setItems(QList<Comic> items) {
    // The model comes first, because rowsChanged reads the new count() to correct the hover,
    // pressed and current rows.
    m_model->setItems(std::move(items));
    rowsChanged();
}

const QList<Comic>& LibrarySavedGrid::items() const {
    return m_model->items();
}

int LibrarySavedGrid::count() const {
    return m_model->count();
}

QString LibrarySavedGrid::rowName(int index) const {
    return index >= 0 && index < count() ? m_model->comic(index).title : QString();
}

QString LibrarySavedGrid::rowDescription(int index) const {
    return index >= 0 && index < count() ? m_model->comic(index).note : QString();
}

void LibrarySavedGrid::openRow(int index) {
    // Accessibility actions can pass an index that the base has not checked.
    if (index >= 0 && index < count())
        call(open, Comic(m_model->comic(index)));
}

void LibrarySavedGrid::removeRow(int index) {
    if (index >= 0 && index < count())
        call(remove, Comic(m_model->comic(index)));
}

void LibrarySavedGrid::showRowMenu(int index, const QPoint& globalPos) {
    if (index < 0 || index >= count())
        return;
    // popup() returns at once and the entries run later, when the rows may have changed. The
    // lambdas therefore hold the comic itself and not its index. They read the callback when
    // triggered, so the one set at that time is used.
    const Comic comic = m_model->comic(index);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<LibrarySavedGrid> self(this);
    menu->addAction(u"Open this page"_s, this, [self, comic] {
        if (self)
            call(self->open, comic);
    });
    menu->addAction(u"Open the comic’s page"_s, this, [self, comic] {
        if (self)
            call(self->openComic, comic);
    });
    menu->addSeparator();
    menu->addAction(u"Remove saved page"_s, this, [self, comic] {
        if (self)
            call(self->remove, comic);
    });
    menu->popup(globalPos);
}

void LibrarySavedGrid::paintRow(QPainter& painter, const QRect& rect, int index, const RowState& state) {
    // The row's content stops short of the button. In a row from x = 0 with width 444 the button
    // starts at 414, so the comic gets 414 - 4 = 410 pixels, whether or not the button is visible,
    // and nothing shifts on hover.
    const QRect button = removeRect(rect);
    const QRect row(rect.left(), rect.top(), std::max(0, button.left() - kButtonGap - rect.left()),
                    rect.height());
    ComicGridDelegate::ItemState item;
    // With the pointer on the button, the row drops its own highlight, so just the button looks
    // active.
    item.hover = state.hover && !state.removeHover;
    item.pressed = state.pressed;
    item.focused = state.focused;
    m_delegate->paintItem(&painter, QRectF(row), *m_model, index, item, devicePixelRatioF());
    // A focused row shows the button too, so keyboard users see that the row can be removed.
    paintRemoveButton(painter, button, u"bookmark.slash"_s, state.hover || state.focused, state);
    repaintWhileFading(*m_model, this);
}

} // namespace ludora
