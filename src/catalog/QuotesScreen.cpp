/*
 * Builds the dialogue search page and keeps it in step with a QuotesModel. Return in the field and
 * the Search button both start a new search, while the end of the list and the Show more button
 * both ask for further lines. Answers come back through two signals: itemsChanged refills the
 * list, and changed runs sync, which works out texts, enabled states and visibility from the
 * model. A chosen line goes through the shell to the reader.
 */
#include "catalog/QuotesScreen.h"

#include "catalog/CatalogShell.h"
#include "catalog/QuoteList.h"
#include "catalog/QuotesModel.h"
#include "catalog/SearchFieldBox.h"
#include "components/ButtonStyles.h"
#include "components/PageTitle.h"
#include "components/StateView.h"
#include "components/TextLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
constexpr int kFieldMaxWidth = 640;
}

QuotesScreen::QuotesScreen(Api& api, CatalogShell* shell, QString initial, QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_shell(shell), m_initial(std::move(initial)), m_model(new QuotesModel(api, this)) {
    setObjectName(u"quotesScreen"_s);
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
    page->setSpacing(14);

    page->addWidget(
        new PageTitle(u"Search inside comics"_s,
                      u"Finds a line of dialogue and opens that page with the bubble outlined"_s));

    auto* bar = new QHBoxLayout;
    bar->setSpacing(10);
    m_field = new SearchFieldBox(
        u"A line of dialogue, e.g. with great power"_s,
        {u"text.magnifyingglass"_s, Palette::Role::surface, 12, {14, 10, 14, 10}, 15, true});
    m_field->setMaximumWidth(kFieldMaxWidth);
    m_field->field()->setAccessibleName(u"A line of dialogue"_s);
    bar->addWidget(m_field, 1);
    m_search = new PillButton(u"Search"_s, PillButtonStyle{true, false});
    m_search->setAccessibleName(u"Search"_s);
    bar->addWidget(m_search);
    bar->addStretch(0);
    page->addLayout(bar);
    connect(m_field, &SearchFieldBox::returnPressed, this, &QuotesScreen::search);
    connect(m_search, &QAbstractButton::clicked, this, &QuotesScreen::search);

    m_status = new TextLabel(QString(), Palette::font(12.5), Palette::Role::ink2);
    m_status->setMaxLines(0);
    page->addWidget(m_status);

    m_list = new QuoteList(nullptr, cache);
    m_list->setOpen([this](const QuoteLine& line) { open(line); });
    // copy is static, so unlike the open callback above it holds no pointer to this screen.
    m_list->setCopy(&QuotesScreen::copy);
    page->addWidget(m_list);
    connect(m_list, &QuoteList::reachedEnd, this, &QuotesScreen::showMore);

    m_moreRow = new QWidget;
    auto* moreRow = new QHBoxLayout(m_moreRow);
    moreRow->setContentsMargins(0, 0, 0, 0);
    m_more = new PillButton(u"Show more"_s, PillButtonStyle{false, false});
    moreRow->addStretch(1);
    moreRow->addWidget(m_more);
    moreRow->addStretch(1);
    page->addWidget(m_moreRow);
    connect(m_more, &QAbstractButton::clicked, this, &QuotesScreen::showMore);

    m_state = new StateView(
        {u"text.bubble"_s, u"No lines found"_s, u"Try fewer or different words."_s, std::nullopt, {}, false});
    page->addWidget(m_state);
    page->addStretch(1);

    // Each call links one pair, so the chain is built front to back: field, clear mark, Search,
    // list, Show more. Tab skips the ones that are hidden at the time.
    setTabOrder(m_field->field(), m_field->clearButton());
    setTabOrder(m_field->clearButton(), m_search);
    setTabOrder(m_search, m_list);
    setTabOrder(m_list, m_more);

    connect(m_model, &QuotesModel::itemsChanged, this, [this] { m_list->setItems(m_model->items()); });
    connect(m_model, &QuotesModel::changed, this, &QuotesScreen::sync);
    // Gives the page its first state before the model has signalled anything.
    sync();
}

void QuotesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read before the flag is set: a later showing finds m_shown true and just moves the focus,
    // without repeating the initial search.
    const bool first = !m_shown;
    m_shown = true;
    // A route with words searches at once, on its first showing; otherwise
    // the cursor waits in the field.
    if (first && !m_initial.isEmpty() && m_model->items().isEmpty()) {
        // The words must be in the field first, because search reads them from there.
        m_field->setText(m_initial);
        search();
        return;
    }
    QPointer<SearchFieldBox> field(m_field);
    // The focus waits for the next turn of the event loop, after this show event is done. The
    // visibility test leaves the focus alone if the screen was hidden again in between.
    QTimer::singleShot(0, this, [field] {
        if (field && field->isVisible())
            field->field()->setFocus(Qt::OtherFocusReason);
    });
}

void QuotesScreen::search() {
    m_model->search(m_field->text(), true);
}

void QuotesScreen::showMore() {
    m_model->search(QString(), false);
}

void QuotesScreen::open(const QuoteLine& line) {
    if (line.chapterId < 1 || !m_shell)
        return;
    // A page number below 1 becomes 1, so 0 opens page 1 and 7 stays 7.
    m_shell->openReader(line.chapterId, std::max<qint64>(line.pageNo, 1), line.bubble);
}

void QuotesScreen::copy(const QuoteLine& line) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(line.line);
    }
}

void QuotesScreen::sync() {
    const QuotesModel& m = *m_model;
    m_search->setEnabled(!m.loading());
    m_status->setText(m.note().isEmpty() ? u"Only issues the OCR worker has read can be searched."_s
                                         : m.note());
    const bool any = !m.items().isEmpty();
    m_list->setVisible(any);
    // While more lines load the earlier ones are still there, so the row can stay and its button
    // turns into a disabled "Loading…".
    m_moreRow->setVisible(any && m.canShowMore());
    m_more->setText(m.loading() ? u"Loading…"_s : u"Show more"_s);
    m_more->setAccessibleName(m_more->text());
    m_more->setEnabled(!m.loading());
    m_more->updateGeometry();
    // Needs a search that has started and finished with nothing found, so a page just opened does
    // not claim that no lines exist.
    m_state->setVisible(!any && m.started() && !m.loading());
}

} // namespace ludora
