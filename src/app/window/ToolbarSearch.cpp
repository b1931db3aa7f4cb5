#include "app/window/ToolbarSearch.h"

#include "app/navigation/AppState.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "service/Prefs.h"
#include "service/TextFunctions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ludora {

ToolbarSearch::ToolbarSearch(AppState& state, QWidget* parent)
    : QLineEdit(parent), m_state(state), m_completer(new QCompleter(this)),
      m_model(new QStandardItemModel(this)) {
    setObjectName(u"toolbarSearch"_s);
    setPlaceholderText(u"Search comics"_s);
    setAccessibleName(u"Search comics"_s);
    setFixedWidth(260);
    setMinimumHeight(30);
    QAction* glass =
        addAction(Icons::tinted(u"magnifyingglass"_s, Palette::ink2()), QLineEdit::LeadingPosition);
    // The field's inner buttons take their names from their actions.
    glass->setText(u"Search"_s);
    // The clear button shows only with text; it is made when text first comes.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() || isClearButtonEnabled())
            return;
        setClearButtonEnabled(true);
        if (auto* clear = findChild<QAction*>(u"_q_qlineeditclearaction"_s))
            clear->setText(u"Clear search"_s);
        applyLook();
    });

    buildSuggestions();

    setText(m_state.searchText());
    connect(this, &QLineEdit::textEdited, this, &ToolbarSearch::onEdited);
    connect(this, &QLineEdit::returnPressed, this, &ToolbarSearch::submit);
    connect(&m_state, &AppState::searchTextChanged, this, &ToolbarSearch::onStateText);
    connect(&Appearance::instance(), &Appearance::changed, this, &ToolbarSearch::applyLook);
    applyLook();
}

void ToolbarSearch::buildSuggestions() {
    // We filter ourselves; the completer only shows the list.
    m_completer->setModel(m_model);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setMaxVisibleItems(kMaxSuggestions);
    setCompleter(m_completer);
    // Ahead of the completer's own filter: Return searches what was typed.
    m_completer->popup()->installEventFilter(this);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& text) {
                setText(text);
                m_state.setSearchText(text);
                // A recent search is chosen to be searched again.
                QTimer::singleShot(0, this, &ToolbarSearch::submit);
            });
}

QStringList ToolbarSearch::suggestions(const QString& text, const QStringList& recent) {
    const QString needle = trimSpacesAndTabs(text).toLower();
    QStringList kept;
    for (const QString& entry : recent) {
        if (needle.isEmpty() || entry.toLower().contains(needle))
            kept.append(entry);
    }
    if (kept.size() > kMaxSuggestions)
        kept = kept.mid(0, kMaxSuggestions);
    return kept;
}

void ToolbarSearch::focusField() {
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void ToolbarSearch::submit() {
    if (m_completer->popup() && m_completer->popup()->isVisible())
        m_completer->popup()->hide();
    m_state.setSearchText(text());
    m_state.closeReaderIfOpen();
    m_state.search(m_state.searchText());
}

void ToolbarSearch::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Offered when the user comes to the field, not when the window merely
    // becomes active again with the focus here.
    const Qt::FocusReason reason = event->reason();
    refreshSuggestions(reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                       reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
}

void ToolbarSearch::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyLook();
}

bool ToolbarSearch::eventFilter(QObject* watched, QEvent* event) {
    // The list marks the first entry that begins with the text; Return would
    // take it. Only an entry the user chose with the arrow keys is taken.
    if (watched == m_completer->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            !m_completer->popup()->selectionModel()->hasSelection()) {
            submit();
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void ToolbarSearch::onEdited(const QString& text) {
    m_state.setSearchText(text);
    refreshSuggestions(true);
    // The line edit hides the list once its text is empty, right after this
    // signal; an empty field offers every recent search.
    if (text.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            if (this->text().isEmpty())
                refreshSuggestions(true);
        });
    }
}

void ToolbarSearch::onStateText() {
    if (text() != m_state.searchText())
        setText(m_state.searchText());
}

void ToolbarSearch::refreshSuggestions(bool show) {
    m_offered = suggestions(text(), Prefs::recentSearches());
    m_model->clear();
    const QIcon icon = Icons::tinted(u"clock.arrow.circlepath"_s, Palette::ink2());
    for (const QString& entry : std::as_const(m_offered)) {
        auto* item = new QStandardItem(icon, entry);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    if (!show || !isVisible() || !hasFocus())
        return;
    if (m_offered.isEmpty()) {
        if (m_completer->popup())
            m_completer->popup()->hide();
        return;
    }
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

void ToolbarSearch::applyLook() {
    // A soft capsule that reads as a search field in both appearances.
    const QString sheet = u"QLineEdit#toolbarSearch { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: 8px; padding: 3px 6px; selection-background-color: %4; }"
                          "QLineEdit#toolbarSearch:focus { border: 1px solid %4; }"_s.arg(
                              Palette::surface2().name(), Palette::ink().name(), Palette::line().name(),
                              Palette::accent().name());
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    // Style and palette changes come in bursts; the icons follow the ink alone.
    const QRgb ink = Palette::ink2().rgba();
    auto* clear = findChild<QAction*>(u"_q_qlineeditclearaction"_s);
    const auto actions = this->actions();
    QAction* glass = actions.isEmpty() ? nullptr : actions.first();
    if (ink == m_iconInk && glass && glass->icon().cacheKey() == m_glassKey &&
        (!clear || clear->icon().cacheKey() == m_clearKey))
        return;
    m_iconInk = ink;
    if (glass) {
        glass->setIcon(Icons::tinted(u"magnifyingglass"_s, Palette::ink2()));
        m_glassKey = glass->icon().cacheKey();
    }
    // The style's clear icon is dark grey whatever the field: ours takes the ink.
    if (clear) {
        clear->setIcon(Icons::tinted(u"xmark.circle.fill"_s, Palette::ink2()));
        m_clearKey = clear->icon().cacheKey();
    }
}

} // namespace ludora
