/*
 * Builds the issue panel once and afterwards only fills, shows and hides its widgets. The
 * constructor runs the builders, connects the controls and calls refresh(), which derives what is
 * on screen from the page's DetailModel. Control flows the other way through the connections:
 * typing, Clear, the order button, "Try again" and "Load more issues" call the model and leave the
 * widgets alone. The panel keeps no list state of its own, so refresh() can run at any time and as
 * often as needed.
 */
#include "detail/DetailIssuePanel.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "detail/DetailIssueList.h"
#include "detail/DetailPage.h"
#include "detail/DetailTexts.h"
#include "detail/DetailWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The capsule behind the find field.
class FindBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The half-pixel inset centres the one-pixel pen on whole pixels, so the outline stays sharp
    // and inside the widget. A radius of half the height makes the ends round: at 30 pixels high
    // the inset rectangle is 29 high and the radius 14.5.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(hasFocusInside() ? Palette::accent() : Palette::line(), 1));
        p.setBrush(Palette::surface2());
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    // focusWidget() is null when no widget of the application has the focus. isAncestorOf() is
    // false for the box itself, so only a focused child, the field or Clear, counts.
    bool hasFocusInside() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus && isAncestorOf(focus);
    }
};

// The stretches on both sides keep the spinner in the middle at any width. Callers show and hide
// the returned row, which takes its padding out of the layout too.
QWidget* centredSpinner(int padding, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, padding, 0, padding);
    layout->addStretch(1);
    layout->addWidget(new Spinner(16, row));
    layout->addStretch(1);
    return row;
}

} // namespace

// The order matters: connectControls() and refresh() use the widgets that the builders create, and
// the member pointers hold nothing before that. Height follows width because the issue list
// reports its height for a given width.
DetailIssuePanel::DetailIssuePanel(DetailPage& view, QWidget* parent) : QWidget(parent), m_view(view) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(12);

    stack->addLayout(buildHeader());

    auto* hint = new TextLabel(u"Click to read · right-click to mark read or download"_s, Palette::font(12),
                               Palette::Role::ink2, this);
    hint->setMaxLines(0);
    stack->addWidget(hint);

    stack->addLayout(buildBody());
    buildFooter(stack);

    connectControls();
    refresh();
}

// The header: title, find field, order.
QLayout* DetailIssuePanel::buildHeader() {
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    m_title = new TextLabel(u"Issues"_s, Palette::font(20, QFont::Bold), Palette::Role::ink, this);
    header->addWidget(m_title, 1);
    header->addSpacing(8);

    // buildFindBox() also sets m_find and m_clear, which connectControls() and refresh() rely on.
    header->addWidget(buildFindBox());

    m_order = new GhostButton(u"arrow.up"_s, GhostButtonStyle{32, Palette::Role::ink}, this);
    header->addWidget(m_order);
    return header;
}

// The body: the rows, a spinner or a message.
QLayout* DetailIssuePanel::buildBody() {
    auto* body = new QVBoxLayout;
    body->setSpacing(0);
    // The list, the spinner and the message share this place without spacing; refresh() shows at
    // most one of them.
    m_list = new DetailIssueList(m_view, this);
    body->addWidget(m_list);
    m_bodySpinner = centredSpinner(24, this);
    body->addWidget(m_bodySpinner);
    m_messageBox = new QWidget(this);
    auto* messageBox = new QVBoxLayout(m_messageBox);
    messageBox->setContentsMargins(0, 12, 0, 12);
    m_message = new TextLabel(QString(), Palette::font(13), Palette::Role::ink2, m_messageBox);
    m_message->setMaxLines(0);
    messageBox->addWidget(m_message);
    body->addWidget(m_messageBox);
    return body;
}

// The footer: a spinner, the failure with "Try again", or "Load more issues".
void DetailIssuePanel::buildFooter(QBoxLayout* stack) {
    // As in the body, refresh() shows at most one of the spinner, the failure row and the paging
    // button.
    m_footerSpinner = centredSpinner(6, this);
    stack->addWidget(m_footerSpinner);
    m_footerRow = new QWidget(this);
    auto* footer = new QHBoxLayout(m_footerRow);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(10);
    m_footerError = new TextLabel(QString(), Palette::font(12), Palette::Role::danger, m_footerRow);
    m_footerError->setMaxLines(0);
    footer->addWidget(m_footerError, 1);
    m_retry = new PillButton(u"Try again"_s, PillButtonStyle{false, true}, m_footerRow);
    footer->addWidget(m_retry);
    stack->addWidget(m_footerRow);
    m_loadMore = new PillButton(u"Load more issues"_s, PillButtonStyle{false, false}, this);
    m_loadMore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->addWidget(m_loadMore);
}

void DetailIssuePanel::connectControls() {
    // Only a pause after the last keystroke (or Clear) reaches the search.
    m_debounce.setSingleShot(true);
    // start() on a running timer begins the wait anew: keystrokes at 0, 100 and 300 ms lead to a
    // single search at 700 ms.
    m_debounce.setInterval(kSearchDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { m_view.model().searchIfChanged(); });
    connect(m_find, &QLineEdit::textChanged, this, [this](const QString& text) {
        // textChanged also fires when refresh() copies the model's query into the field. Without
        // this test that copy would start a search delay of its own.
        if (text == m_view.model().query())
            return;
        m_view.model().setQuery(text);
        m_debounce.start();
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        // clear() emits textChanged, so the emptied query takes the same delayed path as typing.
        // Focus returns to the field because refresh() hides this button once the query is empty.
        m_find->clear();
        m_find->setFocus();
    });
    connect(m_find, &QLineEdit::textChanged, m_findBox, qOverload<>(&QWidget::update));
    connect(m_order, &QAbstractButton::clicked, this, [this] { m_view.model().toggleOrder(); });
    connect(m_retry, &QAbstractButton::clicked, this, [this] { m_view.model().retryIssues(); });
    // false asks for the next page; the model ignores the call while a request runs or when no
    // page is left.
    connect(m_loadMore, &QAbstractButton::clicked, this, [this] { m_view.model().loadIssues(false); });
    // paintEvent() asks the palette for its colour each time, so a repaint is enough to follow a
    // change of appearance.
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// The find field with its magnifier and Clear.
QWidget* DetailIssuePanel::buildFindBox() {
    m_findBox = new FindBox(this);
    m_findBox->setFixedSize(200, 30);
    auto* find = new QHBoxLayout(m_findBox);
    find->setContentsMargins(11, 0, 6, 0);
    find->setSpacing(6);
    find->addWidget(new DetailSymbol(u"magnifyingglass"_s, 12, Palette::Role::ink2, 0, m_findBox));
    m_find = new QLineEdit(m_findBox);
    m_find->setFrame(false);
    m_find->setPlaceholderText(u"Find issue"_s);
    m_find->setAccessibleName(u"Find issue"_s);
    m_find->setFont(Palette::font(13));
    m_find->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field draws neither background nor border, so the capsule painted by FindBox shows
    // through.
    m_find->setStyleSheet(u"QLineEdit { background: transparent; border: none; }"_s);
    find->addWidget(m_find, 1);
    m_clear = new GhostButton(u"xmark.circle.fill"_s, GhostButtonStyle{20, Palette::Role::ink3}, m_findBox);
    m_clear->setSymbolSize(13);
    m_clear->setToolTip(u"Clear"_s);
    m_clear->setAccessibleName(u"Clear"_s);
    find->addWidget(m_clear);
    return m_findBox;
}

void DetailIssuePanel::refresh() {
    const DetailModel& m = m_view.model();
    m_title->setText(DetailTexts::issueListTitle(m.issueTotal(), !m.issues().isEmpty(), m.query()));
    // setText() moves the cursor to the end, so it is called only on a real difference. Otherwise
    // a refresh while the user types in the middle of the text would make the cursor jump.
    if (m_find->text() != m.query())
        m_find->setText(m.query());
    m_clear->setVisible(!m.query().isEmpty());
    const bool asc = m.order() == u"asc"_s;
    m_order->setSymbol(asc ? u"arrow.up"_s : u"arrow.down"_s);
    m_order->setToolTip(DetailTexts::orderHelp(m.order()));
    m_order->setAccessibleName(DetailTexts::orderAccessibleName(m.order()));

    const bool hasRows = !m.issues().isEmpty();
    m_list->refresh();
    m_list->setVisible(hasRows);
    m_bodySpinner->setVisible(!hasRows && m.issuesLoading());
    // Before the first answer there is neither a detail nor an error, and the body stays blank
    // instead of claiming that there are no issues.
    const bool message = !hasRows && !m.issuesLoading() && (m.detail() || m.issuesError());
    m_messageBox->setVisible(message);
    if (message)
        m_message->setText(DetailTexts::issuesMessage(m.issuesError(), m.query()));

    // Rows already loaded stay visible while the next page loads or after it failed; only the
    // footer changes.
    m_footerSpinner->setVisible(hasRows && m.issuesLoading());
    const bool failed = hasRows && !m.issuesLoading() && m.issuesError().has_value();
    m_footerRow->setVisible(failed);
    if (failed)
        m_footerError->setText(u"Couldn’t load issues. "_s + *m.issuesError());
    m_loadMore->setVisible(hasRows && !m.issuesLoading() && !m.issuesError() && m.issuesMore());
}

void DetailIssuePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    cardBackground(p, QRectF(rect()), Palette::surface(), 18);
}

} // namespace ludora
