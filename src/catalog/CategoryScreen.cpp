/*
 * Lays out one category as a title row and a column of shelves, with a state view for loading,
 * failure and emptiness. The shelves are built once, hidden, and sync() fills and shows them each
 * time the model signals a change. Loading starts when the page is first shown, on the shell's
 * refresh signal or from the retry button.
 */
#include "catalog/CategoryScreen.h"

#include "catalog/CatalogShell.h"
#include "catalog/CategoryModel.h"
#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/PageTitle.h"
#include "components/Shelf.h"
#include "components/StateView.h"
#include "service/TextFunctions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kShelfGap = 26;

} // namespace

CategoryScreen::CategoryScreen(Api& api, CatalogShell* shell, const QString& name, QWidget* parent,
                               ImageCache* cache)
    : QWidget(parent), m_shell(shell), m_name(name), m_model(new CategoryModel(api, shell, name, this)) {
    setObjectName(u"categoryScreen"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_scroll->setWidget(content);
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(28, 8, 28, 36);
    page->setSpacing(0);

    m_title = new PageTitle(name, u"Category"_s);
    m_title->trailingLayout()->setSpacing(8);
    m_spinner = new Spinner(16);
    m_spinner->setAccessibleName(u"Loading"_s);
    m_title->addTrailing(m_spinner);
    m_browse = new PillButton(u"Browse all"_s, PillButtonStyle{true, false});
    m_browse->setSymbol(u"square.grid.2x2"_s);
    m_browse->setAccessibleName(u"Browse all"_s);
    // The name comes from the catalog, so the tip is set through the plain text helper.
    setPlainToolTip(m_browse, browseHelp(name));
    connect(m_browse, &QAbstractButton::clicked, this, &CategoryScreen::browseAll);
    m_title->addTrailing(m_browse);
    page->addWidget(m_title);

    // Shelves are appended in the order of shelfKinds(), and sync() pairs the two lists by
    // position, so both must keep the same order and length.
    for (const CategoryModel::ShelfKind& kind : CategoryModel::shelfKinds()) {
        auto* frame = new QWidget;
        auto* frameLayout = new QVBoxLayout(frame);
        // The gap above a shelf is the frame's margin, so hiding the frame of an empty shelf takes
        // the gap away with it.
        frameLayout->setContentsMargins(0, kShelfGap, 0, 0);
        auto* shelf = new Shelf({kind.title, kind.note, {}, {}, {}, 150}, nullptr, cache);
        frameLayout->addWidget(shelf);
        frame->hide();
        page->addWidget(frame);
        m_shelves.append(shelf);
    }
    m_state = new StateView({});
    page->addWidget(m_state);
    page->addStretch(1);

    connect(m_model, &CategoryModel::changed, this, &CategoryScreen::sync);
    if (m_shell) {
        QPointer<CategoryModel> model(m_model);
        connect(m_shell, &CatalogShell::refreshRequested, this, [model] {
            if (model)
                model->load();
        });
    }
    // Puts the page in its loading state before the first request has been made.
    sync();
}

QString CategoryScreen::browseHelp(const QString& name) {
    return u"Every "_s + bidiIsolated(name) + u" comic in Discover, with sorting and filters"_s;
}

void CategoryScreen::browseAll() {
    if (!m_shell)
        return;
    DiscoverFilters filters;
    // Filters by the name the page was opened with, not by the title from the reply, which may
    // differ.
    filters.genre = m_name;
    m_shell->openDiscover(filters, false);
}

void CategoryScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Tab switches show the page again; it loads once, when first shown.
    if (m_shown)
        return;
    m_shown = true;
    // A refresh may have brought the data before the page was ever shown; it is not requested a
    // second time.
    if (!m_model->data())
        m_model->load();
}

void CategoryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Based on the page's width: 1900 still gives cards of 150, 1901 gives 172.
    const qreal card = cardWidth(width());
    for (Shelf* shelf : std::as_const(m_shelves))
        shelf->strip()->setCardWidth(card);
}

void CategoryScreen::sync() {
    const CategoryModel& m = *m_model;
    m_title->setTitle(m.title());
    m_title->setNote(m.note());
    // The spinner marks a reload over existing shelves; the first load has the state view for
    // that.
    m_spinner->setVisible(m.loading() && m.data());
    const QList<CategoryModel::ShelfKind>& kinds = CategoryModel::shelfKinds();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QList<Comic> items = m.shelf(kinds[i].key);
        Shelf* shelf = m_shelves[i];
        // load() signals once before its request, with the old data still in place, so unchanged
        // shelves are left alone here.
        if (shelf->items() != items || shelf->items().size() != items.size())
            shelf->setItems(items);
        shelf->parentWidget()->setVisible(!items.isEmpty());
    }
    // Data is tested before the error, so shelves once loaded stay on screen. The content is set
    // even while the state view is hidden.
    if (m.data()) {
        m_state->setVisible(m.isEmpty());
        m_state->setMinimumHeight(360);
        m_state->setContent({u"square.grid.2x2"_s,
                             u"Nothing here yet"_s,
                             u"No comics are in this category yet."_s,
                             std::nullopt,
                             {},
                             false});
    } else if (m.error()) {
        m_state->setVisible(true);
        m_state->setMinimumHeight(400);
        QPointer<CategoryModel> model(m_model);
        m_state->setContent({u"exclamationmark.triangle"_s, u"This category could not be loaded"_s,
                             *m.error(), u"Try again"_s,
                             [model] {
                                 if (model)
                                     model->load();
                             },
                             false});
    } else {
        m_state->setVisible(true);
        m_state->setMinimumHeight(400);
        m_state->setContent(
            {QString(), u"Finding comics"_s, u"Loading this category…"_s, std::nullopt, {}, true});
    }
}

} // namespace ludora
