/*
 * Shows one collection in a scrolling grid whose header holds the title and description and whose
 * footer holds the spinner and state block. Requests go down to the model from the first showing,
 * the grid's end, a refresh or "Try again". The comics come back through itemsChanged and
 * itemsAppended, while everything else is redrawn by sync() from the model's current state.
 */
#include "catalog/CollectionScreen.h"

#include "catalog/CatalogShell.h"
#include "catalog/CollectionModel.h"
#include "catalog/ListModeSetting.h"
#include "catalog/ListModeSwitch.h"
#include "components/ComicGrid.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/StateView.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
constexpr int kAboutMaxWidth = 820;
}

CollectionScreen::CollectionScreen(Api& api, CatalogShell* shell, qint64 id, const QString& title,
                                   QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_shell(shell), m_model(new CollectionModel(api, shell, id, title, this)) {
    setObjectName(u"collectionScreen"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new ComicGrid(this, cache);
    m_grid->setAccessibleName(u"Comics"_s);
    m_grid->setListMode(ListModeSetting::shared().value());
    m_grid->setTap([this](const Comic& comic) {
        if (m_shell)
            m_shell->openComic(comic);
    });
    // The model is the screen's first child, so it is destroyed before the grid. The callbacks
    // kept by other widgets therefore test a guarded pointer.
    QPointer<CollectionModel> model(m_model);
    m_grid->setReachedEnd([model] {
        if (model)
            model->load(false);
    });
    layout->addWidget(m_grid);

    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(10);
    m_title = new PageTitle(m_model->title(), m_model->note());
    m_modes = new ListModeSwitch;
    m_title->addTrailing(m_modes);
    connect(m_modes, &ListModeSwitch::changed, this, [this](bool list) { m_grid->setListMode(list); });
    column->addWidget(m_title);
    m_about = new QLabel;
    // The description comes from the catalog, so any markup in it is shown as typed instead of
    // being rendered.
    m_about->setTextFormat(Qt::PlainText);
    m_about->setWordWrap(true);
    m_about->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_about->setFont(Palette::font(13.5));
    m_about->setMaximumWidth(kAboutMaxWidth);
    column->addWidget(m_about);
    m_grid->setHeader(header);

    auto* footer = new QWidget;
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 12, 0, 12);
    m_spinner = new Spinner(20);
    m_spinner->setAccessibleName(u"Loading more"_s);
    footerColumn->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_state = new StateView({});
    footerColumn->addWidget(m_state);
    m_grid->setFooter(footer);

    connect(m_model, &CollectionModel::itemsChanged, this, [this] { m_grid->setItems(m_model->items()); });
    // Only the tail is handed over: if 24 comics were held and 12 came, `first` is 24 and the grid
    // gets those 12.
    connect(m_model, &CollectionModel::itemsAppended, this,
            [this](qsizetype first) { m_grid->appendItems(m_model->items().mid(first)); });
    connect(m_model, &CollectionModel::changed, this, &CollectionScreen::sync);
    // sync() copies a palette colour into the label, so a change of appearance has to run it
    // again.
    connect(&Appearance::instance(), &Appearance::changed, this, &CollectionScreen::sync);
    if (m_shell) {
        // A refresh loads page 1 even if the screen was never shown.
        connect(m_shell, &CatalogShell::refreshRequested, this, [model] {
            if (model)
                model->load(true);
        });
    }
    // No signal has fired yet, so the labels and footer need this first fill.
    sync();
}

void CollectionScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Tab switches show the page again; it loads once, when first shown.
    if (m_shown)
        return;
    // Set before the load, so hiding and showing the page during the request starts no second one.
    m_shown = true;
    // A refresh may already have filled the list before the first showing.
    if (m_model->items().isEmpty())
        m_model->load(true);
}

void CollectionScreen::sync() {
    const CollectionModel& m = *m_model;
    m_title->setTitle(m.title());
    m_title->setNote(m.note());
    QPalette pal = m_about->palette();
    pal.setColor(QPalette::WindowText, Palette::ink2());
    m_about->setPalette(pal);
    m_about->setForegroundRole(QPalette::WindowText);
    m_about->setText(m.about());
    m_about->setVisible(!m.about().isEmpty());

    const bool empty = m.items().isEmpty();
    // The spinner and the state block exclude each other: 24 comics with a page on its way show
    // the spinner, an empty list shows the block.
    m_spinner->setVisible(!empty && m.loading());
    m_state->setVisible(empty);
    if (!empty)
        return;
    // Loading is tested before the error, so a retry shows progress even if the last error is
    // still set.
    if (m.loading()) {
        m_state->setContent({QString(), u"Opening the collection"_s, QString(), std::nullopt, {}, true});
    } else if (m.error()) {
        QPointer<CollectionModel> model(m_model);
        m_state->setContent({u"exclamationmark.triangle"_s, u"Couldn’t open the collection"_s, *m.error(),
                             u"Try again"_s,
                             [model] {
                                 if (model)
                                     model->load(true);
                             },
                             false});
    } else {
        m_state->setContent({u"rectangle.stack"_s,
                             u"This collection is empty"_s,
                             u"Titles appear here when they are added."_s,
                             std::nullopt,
                             {},
                             false});
    }
}

} // namespace ludora
