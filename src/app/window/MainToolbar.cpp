/*
 * Lays out the toolbar row and paints the bell with its dot for new issues. Changes of AppState or
 * Api run refresh(), which pushes the values into the back button, bell and badge; clicks call
 * AppState or free functions and show their effect through the same signals. The account menu is
 * not part of refresh(): it is rebuilt each time it is about to open. Colours are read while
 * painting, so a new theme needs no more than a repaint.
 */
#include "app/window/MainToolbar.h"

#include "app/desktop/WindowActions.h"
#include "app/navigation/AppState.h"
#include "app/window/AccountBadge.h"
#include "app/window/MenuText.h"
#include "app/window/ToolbarSearch.h"
#include "components/AccessibleRole.h"
#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "service/Api.h"
#include "service/JsonReaders.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace ludora {

UpdatesBell::UpdatesBell(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    setToolTip(toolTipFor(0));
    setAccessibleName(u"New issues"_s);
}

void UpdatesBell::setCount(qint64 count) {
    if (count == m_count)
        return;
    m_count = count;
    setToolTip(toolTipFor(count));
    update();
}

// Names the state only. paintEvent() always loads the plain bell and adds the dot itself, so both
// must keep the same limit of 1.
QString UpdatesBell::symbol() const {
    return m_count >= 1 ? u"bell.badge"_s : u"bell"_s;
}

// Zero and negative counts get the text without a number; 3 gives "3 new issues in your library".
QString UpdatesBell::toolTipFor(qint64 count) {
    if (count < 1)
        return u"New issues in your library"_s;
    return QString::number(count) + u" new issues in your library"_s;
}

void UpdatesBell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (m_hover || isDown()) {
        QColor fill = Palette::surface3();
        // Pressed wins over hovered: full strength while held down, 0.7 under the pointer alone.
        fill.setAlphaF(isDown() ? 1.0 : 0.7);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
    const int size = 16;
    const QPointF origin(r.center().x() - size / 2.0, r.center().y() - size / 2.0);
    p.drawPixmap(origin, Icons::pixmap(u"bell"_s, size, Palette::ink(), devicePixelRatioF()));
    if (m_count >= 1) {
        // The badge of "bell.badge": an accent dot on the bell's shoulder.
        const QRectF dot(origin.x() + size - 6.5, origin.y() - 1.5, 8, 8);
        // The outline in the background colour cuts a thin gap between dot and bell. The dot
        // starts 9.5 pixels into the 16-pixel icon and is 8 wide, so it sticks out 1.5 on the
        // right, as it does at the top.
        p.setPen(QPen(Palette::background(), 1.5));
        p.setBrush(Palette::accent());
        p.drawEllipse(dot);
    }
}

void UpdatesBell::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void UpdatesBell::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

MainToolbar::MainToolbar(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_back(new GhostButton(u"chevron.left"_s, GhostButtonStyle{32}, this)),
      m_search(new ToolbarSearch(state, this)), m_bell(new UpdatesBell(this)),
      m_account(new AccountBadge(this)), m_menu(new QMenu(this)) {
    setObjectName(u"mainToolbar"_s);
    setAccessibleRole(MainToolbar::staticMetaObject, QAccessible::ToolBar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Unlike having no context menu, this also keeps a right click from being passed on to the
    // parent window.
    setContextMenuPolicy(Qt::PreventContextMenu);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(6);

    buildRow(row);

    connect(&m_state, &AppState::changed, this, &MainToolbar::refresh);
    connect(&m_state.api(), &Api::changed, this, &MainToolbar::refresh);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    refresh();
    // Filled once up front, because the click handler measures the menu's width before aboutToShow
    // has filled it for the first time.
    rebuildAccountMenu();
}

void MainToolbar::buildRow(QHBoxLayout* row) {
    m_back->setToolTip(u"Back (Ctrl+[ or Esc)"_s);
    m_back->setAccessibleName(u"Back"_s);
    m_back->setSymbolSize(16);
    connect(m_back, &QAbstractButton::clicked, &m_state, &AppState::goBack);
    row->addWidget(m_back, 0, Qt::AlignVCenter);

    // Takes all the spare width, which keeps Back at the left edge and pushes the rest to the
    // right.
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(spacer);
    row->addWidget(m_search, 0, Qt::AlignVCenter);

    // With the row spacing of 6 on both sides, this makes 18 pixels between the search field and
    // what follows it.
    auto* gap = new QWidget(this);
    gap->setFixedWidth(6);
    row->addWidget(gap);
    row->addWidget(m_bell, 0, Qt::AlignVCenter);
    connect(m_bell, &QAbstractButton::clicked, &m_state, [this] { m_state.openLibrary(u"updates"_s); });

    row->addWidget(m_account, 0, Qt::AlignVCenter);
    connect(m_menu, &QMenu::aboutToShow, this, &MainToolbar::rebuildAccountMenu);
    connect(m_account, &QAbstractButton::clicked, this, [this] {
        // Lines up the right edges of menu and badge: for a badge 32 wide and a menu 200 wide, x
        // is -168, and y is 2 pixels below the badge. popup() returns at once, so the click
        // handler does not wait for a choice.
        m_menu->popup(m_account->mapToGlobal(
            QPoint(m_account->width() - m_menu->sizeHint().width(), m_account->height() + 2)));
    });
}

// Safe to run at any time, as it only copies the current state. Without a user the bell is hidden
// and the empty name brings up the person symbol.
void MainToolbar::refresh() {
    m_back->setEnabled(!m_state.currentStack().isEmpty());
    const auto& user = m_state.api().user();
    m_bell->setVisible(user.has_value());
    m_bell->setCount(m_state.unreadUpdates());
    m_account->setName(user ? jsonString(*user, "name") : QString());
}

void MainToolbar::rebuildAccountMenu() {
    // Deletes the entries the menu owns, so rebuilding does not pile them up. Pointers to its
    // actions must not be kept from one opening to the next.
    m_menu->clear();
    Api& api = m_state.api();
    AppState* state = &m_state;
    if (const auto& user = api.user()) {
        // Name and email are there to be read, so both entries are disabled.
        m_menu->addAction(menuText(jsonString(*user, "name")))->setEnabled(false);
        m_menu->addAction(menuText(jsonString(*user, "email")))->setEnabled(false);
        m_menu->addSeparator();
        // The entries capture the state pointer and not `user`, which refers to data in the Api
        // that may have changed by the time of the click. Passing the state as context drops the
        // connection if it is destroyed.
        m_menu->addAction(u"Profile"_s, state, [state] { state->selectTab(Tab::profile); });
        m_menu->addAction(u"Settings…"_s, state, [] { openSettingsWindow(); });
        m_menu->addSeparator();
        m_menu->addAction(u"Sign out"_s, state, [state] { signOut(state); });
    } else {
        m_menu->addAction(u"Sign in or create an account…"_s, state, [state] { state->setShowAuth(true); });
        m_menu->addAction(u"Settings…"_s, state, [] { openSettingsWindow(); });
    }
}

void MainToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
    // The dividing line fills the bottom pixel row and has to come after the background, which
    // would cover it.
    p.fillRect(QRect(0, height() - 1, width(), 1), Palette::line());
}

} // namespace ludora
