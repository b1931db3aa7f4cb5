/*
 * Shows one reading club, switching between a state message, the club page and the screen of a
 * single thread according to the model's area. Each change of ClubModel runs refresh, which picks
 * the area, creates or drops the ClubThreadView and calls fillClub when the club's data differ
 * from those last shown. Clicks go the other way, into the model, whose next change brings the
 * result back. The cards stand side by side or stacked by the view's width, and loading starts at
 * the first showing.
 */
#include "clubs/ClubView.h"

#include "clubs/ClubThreadView.h"
#include "comments/CommentWidgets.h"
#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Draws one icon in a theme colour. It keeps the symbol and the role, not a pixmap, so each paint
// uses the current colour and the pixel ratio of the screen it is on.
class SymbolLabel final : public QWidget {
public:
    SymbolLabel(QString symbol, int size, Palette::Role role, QWidget* parent)
        : QWidget(parent), m_symbol(std::move(symbol)), m_size(size), m_role(role) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, Icons::pixmap(m_symbol, m_size, Palette::color(m_role), devicePixelRatioF()));
    }

private:
    QString m_symbol;
    int m_size;
    Palette::Role m_role;
};

// Draws a member's initial, centred on a filled disc.
class MemberAvatar final : public QWidget {
public:
    MemberAvatar(QString initial, QWidget* parent) : QWidget(parent), m_initial(std::move(initial)) {
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accent());
        p.drawEllipse(rect());
        // The disc was drawn with no pen; text needs one, so it is set again before the letter.
        p.setPen(Palette::onAccent());
        p.setFont(Palette::font(12, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, m_initial);
    }

private:
    QString m_initial;
};

// Empties a layout before it is filled again. takeAt hands over each item and returns null at the
// end, which stops the loop. Items are deleted at once, but widgets through the event loop,
// because a refill may be running inside a signal from one of them.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

// Holds its own copy of the thread. One that is not open yet gives a disabled button, which takes
// neither clicks nor focus; its tooltip tells what opens it.
ClubThreadButton::ClubThreadButton(const ClubThread& thread, QWidget* parent)
    : QAbstractButton(parent), m_thread(thread) {
    setEnabled(thread.open);
    setAccessibleName(u"Issue "_s + thread.label + u", "_s + ClubModel::postsText(thread.posts));
    setPlainToolTip(this, toolTipFor(thread));
    setCursor(thread.open ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The label is isolated so that one written right to left does not reorder the English words
// around it.
QString ClubThreadButton::toolTipFor(const ClubThread& thread) {
    if (thread.open)
        return u"Open the thread for issue "_s + bidiIsolated(thread.label);
    return u"Read issue "_s + bidiIsolated(thread.label) + u" to open its thread"_s;
}

// The height is 16 pixels of padding plus the taller of 20 and the text line: a line of 17 gives
// 36, one of 24 gives 40. The width is a starting value, as the size policy lets the button
// expand.
QSize ClubThreadButton::sizeHint() const {
    return {200, 16 + std::max(20, textLineHeight(Palette::font(13, QFont::DemiBold)))};
}

void ClubThreadButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void ClubThreadButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

void ClubThreadButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_thread.open ? 1.0 : 0.55);
    // A closed thread gets no hover background, since it would suggest that it can be clicked.
    if ((m_hover && m_thread.open) || hasFocus()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, Palette::surface2());
    }
    const qreal dpr = devicePixelRatioF();
    // x is the running left edge for what is drawn next.
    int x = 10;
    const int mid = height() / 2;
    const QPixmap icon = m_thread.open
                             ? Icons::pixmap(u"bubble.left.and.bubble.right"_s, 12, Palette::accent(), dpr)
                             : Icons::pixmap(u"lock.fill"_s, 12, Palette::ink3(), dpr);
    p.drawPixmap(x + 4, mid - 6, icon);
    // The icon has a slot of 20 pixels, 12 of its own with 4 on each side, then a gap of 10. The
    // label therefore starts at 40.
    x += 20 + 10;
    const QFont title = Palette::font(13, QFont::DemiBold);
    const QFont small = Palette::font(12);
    const QString label = u"Issue "_s + bidiIsolated(m_thread.label);
    const QString posts = ClubModel::postsText(m_thread.posts);
    // 11 pixels for the chevron and a gap of 10 before it; a closed thread has no chevron and
    // gives that room to the text.
    const int chevron = m_thread.open ? 21 : 0;
    const int room = width() - x - 10 - chevron;
    // Two spare pixels keep rounding from shortening a label that fits. At a width of 300, an open
    // thread has 300 - 40 - 10 - 21 = 229 for the label; one measuring 80 takes 82, and a longer
    // one is cut with an ellipsis. A very narrow button gives 0, not a negative width.
    const int titleWidth = std::min(QFontMetrics(title).horizontalAdvance(label) + 2, std::max(0, room));
    p.setFont(title);
    p.setPen(Palette::ink());
    p.drawText(QRect(x, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(title).elidedText(label, Qt::ElideRight, titleWidth));
    x += titleWidth + 10;
    p.setFont(small);
    p.setPen(Palette::ink2());
    // Gets what the label left over. In the example it starts at 132 and is 137 wide, ending at
    // 269, 10 pixels short of the chevron at 279.
    p.drawText(QRect(x, 0, std::max(0, width() - x - 10 - chevron), height()),
               Qt::AlignVCenter | Qt::AlignLeft, posts);
    if (m_thread.open)
        p.drawPixmap(width() - 10 - 11, mid - 5, Icons::pixmap(u"chevron.right"_s, 11, Palette::ink3(), dpr));
}

// Much of this is created without a parent and gets one when it is placed in a layout or added to
// a card. The model is made with the view as parent, so it lives as long as the view does.
ClubView::ClubView(qint64 id, const CommentsShell& shell, QWidget* parent)
    : QWidget(parent), m_model(new ClubModel(id, shell, this)), m_state(new StateView({})),
      m_scroll(new QScrollArea(this)), m_title(new PageTitle(u"Reading club"_s)), m_spinner(new Spinner(16)),
      m_about(new IconPillButton(u"book"_s, u"About the comic"_s, PillButtonStyle{false, false})),
      m_invite(new SectionCard), m_members(new SectionCard(u"Members"_s)),
      m_threads(new SectionCard(u"Issue threads"_s,
                                u"A thread opens once you’ve read that issue, so nobody meets spoilers."_s)),
      m_leave(new PillButton(u"Leave club…"_s, PillButtonStyle{false, false, false, true})) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // State and scroll share the same space. refresh shows at most one of them, and hides both
    // while a thread is open.
    outer->addWidget(m_state, 1);
    outer->addWidget(m_scroll, 1);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a stop of its own would show nothing
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the page's controls are the stops
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_scroll->setWidget(buildPage());

    m_about->setAccessibleName(u"About the comic"_s);
    connect(m_about, &QAbstractButton::clicked, m_model, &ClubModel::openComic);
    // leave is reached only through the confirm box. The owner flag goes along with the call, as
    // for an owner this means deleting the club.
    connect(m_leave, &QAbstractButton::clicked, this, [this] {
        if (confirmLeave())
            m_model->leave(m_model->owner());
    });
    connect(m_model, &ClubModel::changed, this, &ClubView::refresh);
    refresh();
}

// The page in the scroll: the title, the invite card, members and threads, Leave.
QWidget* ClubView::buildPage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    // The page fills itself from its palette, which holds a fixed colour. The lambda therefore
    // runs once now and again at each change of appearance, with the page as context so that the
    // connection ends with it.
    const auto paintPage = [page] {
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, Palette::background());
        page->setPalette(pal);
    };
    paintPage();
    connect(&Appearance::instance(), &Appearance::changed, page, paintPage);
    auto* band = new QHBoxLayout(page);
    band->setContentsMargins(28, 8, 28, 36);
    // A column of its own inside the band, so that placeCards can limit its width without touching
    // the page's background.
    m_column = new QWidget(page);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    band->addWidget(m_column, 1);
    band->addStretch(0);

    m_title->addTrailing(m_spinner);
    m_title->addTrailing(m_about);
    column->addWidget(m_title);

    column->addWidget(buildInviteCard());

    auto* cards = new QWidget(m_column);
    // A plain QBoxLayout, because placeCards switches its direction while the view is in use.
    m_cards = new QBoxLayout(QBoxLayout::TopToBottom, cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(16);
    // Aligned to the top, so the shorter card keeps its own height when the two stand side by
    // side.
    m_cards->addWidget(m_members, 1, Qt::AlignTop);
    m_cards->addWidget(m_threads, 1, Qt::AlignTop);
    column->addWidget(cards);

    auto* leaveRow = new QHBoxLayout;
    leaveRow->addWidget(m_leave);
    leaveRow->addStretch(1);
    column->addLayout(leaveRow);
    column->addStretch(1);
    return page;
}

// The invite card: the code, Share invite and Copy.
SectionCard* ClubView::buildInviteCard() {
    auto* inviteRow = new QWidget(m_invite);
    auto* row = new QHBoxLayout(inviteRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel(u"envelope.open"_s, 18, Palette::Role::accent, inviteRow));
    auto* codeColumn = new QVBoxLayout;
    codeColumn->setSpacing(2);
    codeColumn->addWidget(
        new TextLabel(u"Invite code"_s, Palette::font(12, QFont::DemiBold), Palette::Role::ink2, inviteRow));
    QFont mono = Palette::font(18, QFont::Bold);
    mono.setFamilies({u"DejaVu Sans Mono"_s, u"monospace"_s});
    mono.setStyleHint(QFont::Monospace);
    auto* code = new QLabel(inviteRow);
    // fillClub finds this label by its name, and the Copy button below by "copyInvite" to start
    // the tab chain. Changing a name in one place makes the lookup return null, and that step is
    // then skipped without a message.
    code->setObjectName(u"inviteCode"_s);
    // Shows the code character by character, even if it holds something that looks like markup.
    code->setTextFormat(Qt::PlainText);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code->setFont(mono);
    codeColumn->addWidget(code);
    row->addLayout(codeColumn);
    row->addSpacing(8);
    row->addStretch(1);
    auto* share = new IconPillButton(u"square.and.arrow.up"_s, u"Share invite"_s,
                                     PillButtonStyle{true, false}, inviteRow);
    share->setObjectName(u"shareInvite"_s);
    share->setAccessibleName(u"Share invite"_s);
    auto* copy = new PillButton(u"Copy"_s, PillButtonStyle{false, false}, inviteRow);
    copy->setObjectName(u"copyInvite"_s);
    copy->setAccessibleName(u"Copy invite"_s);
    row->addWidget(share);
    row->addWidget(copy);
    m_invite->addContent(inviteRow);
    connect(copy, &QAbstractButton::clicked, this, &ClubView::copyInvite);
    connect(share, &QAbstractButton::clicked, this, [this] { shareInvite(QCursor::pos()); });
    return m_invite;
}

void ClubView::reload() {
    m_model->reload();
}

// The limit itself counts as wide.
bool ClubView::isSideBySide() const {
    return width() >= kWideFrom;
}

// Sets the cards' direction and the column's width limit together. Side by side, the column stops
// growing at 1400; stacked, it has no limit. It runs on each resize and at the end of refresh, and
// repeating it does no harm.
void ClubView::placeCards() {
    const bool wide = isSideBySide();
    m_cards->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_column->setMaximumWidth(wide ? 1400 : QWIDGETSIZE_MAX);
}

void ClubView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCards();
}

void ClubView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loads at the first showing; later showings keep what the model has, and reload is the way to
    // ask again.
    if (!m_started) {
        m_started = true;
        m_model->load();
    }
}

// Does nothing while there is no invite message, so neither an empty clipboard nor a false "Invite
// copied" can result.
void ClubView::copyInvite() {
    const QString message = m_model->inviteMessage();
    if (message.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(message);
    m_model->shell().toast(u"Invite copied"_s, false);
}

void ClubView::shareInvite(const QPoint& globalPos) {
    const QString message = m_model->inviteMessage();
    if (message.isEmpty())
        return;
    // The share picker of a Linux desktop: a menu at the pointer.
    QMenu menu(this);
    menu.addAction(u"Copy invite"_s, this, &ClubView::copyInvite);
    // The message is captured by value, so the mail carries the text the menu was opened with even
    // if the model changes meanwhile.
    menu.addAction(u"Send by e-mail"_s, this, [message] {
        QUrl mail(u"mailto:"_s);
        // Subject and body are encoded separately, before the "&" that divides them is added. A
        // message "A & B" becomes "A%20%26%20B", so its own "&" cannot end the body early. The
        // encoded text is plain ASCII, which makes fromLatin1 lossless, and strict mode keeps the
        // escapes as they are.
        mail.setQuery(u"subject="_s +
                          QString::fromLatin1(QUrl::toPercentEncoding(u"Join my reading club"_s)) +
                          u"&body="_s + QString::fromLatin1(QUrl::toPercentEncoding(message)),
                      QUrl::StrictMode);
        QDesktopServices::openUrl(mail);
    });
    menu.exec(globalPos);
}

// Blocks until the box is closed and returns true just for the destructive button; Cancel and
// Escape both give false. The owner is asked about deleting the club for everyone, other members
// about leaving.
bool ClubView::confirmLeave() {
    const bool owner = m_model->owner();
    const QString title = owner ? u"Delete this club and its posts for everyone?"_s : u"Leave this club?"_s;
    QMessageBox box(QMessageBox::NoIcon, title, title, QMessageBox::Cancel, this);
    QPushButton* yes =
        box.addButton(owner ? u"Delete club"_s : u"Leave club"_s, QMessageBox::DestructiveRole);
    // Return pressed without looking picks Cancel, not the step that cannot be taken back.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == yes;
}

// Writes the club's data into the page and builds the member and thread rows anew. refresh calls
// it when the club differs from the one last shown, as each call replaces the rows along with
// their focus and hover.
void ClubView::fillClub() {
    const ClubModel& m = *m_model;
    m_title->setTitle(m.pageTitle());
    m_title->setNote(m.title());
    // With an id below 1 there is no comic to open, so the button is greyed out.
    m_about->setEnabled(m.comicId() >= 1);
    const QString code = m.invite();
    // No code, no card: the whole invite card disappears, with its Share and Copy buttons.
    m_invite->setVisible(!code.isEmpty());
    if (auto* label = m_invite->findChild<QLabel*>(u"inviteCode"_s))
        label->setText(code);
    m_leave->setText(m.owner() ? u"Delete club…"_s : u"Leave club…"_s);
    m_leave->setAccessibleName(m_leave->text());

    const QList<ClubMember> members = m.members();
    m_members->noteLabel()->setText(ClubModel::readersNote(members.size()));
    m_members->noteLabel()->setVisible(true);
    // Without this a second fill would append the members below the old ones.
    clearLayout(m_members->contentLayout());
    for (const ClubMember& member : members) {
        auto* row = new QWidget(m_members);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new MemberAvatar(ClubModel::initialOf(member.name), row));
        auto* text = new QVBoxLayout;
        text->setSpacing(1);
        // A blank name reads as the fallback; an outside name keeps its own direction.
        const QString name = trimSpacesAndTabs(member.name).isEmpty() ? ClubModel::memberName(member)
                             : member.you ? bidiIsolated(member.name) + u" (you)"_s
                                          : bidiIsolated(member.name);
        // A member called Ana reads "Ana", or "Ana (you)" when it is the reader's own row. The
        // suffix stays outside the isolated name, so it keeps its place after a name written right
        // to left.
        text->addWidget(new TextLabel(name, Palette::font(13, QFont::DemiBold), Palette::Role::ink, row));
        text->addWidget(
            new TextLabel(ClubModel::progressLine(member), Palette::font(12), Palette::Role::ink2, row));
        line->addLayout(text, 1);
        // Read aloud, the direction marks are noise.
        row->setAccessibleName(
            withoutBidiControls(ClubModel::memberName(member) + u", "_s + ClubModel::progressLine(member)));
        m_members->addContent(row);
    }
    m_members->contentLayout()->setSpacing(8);

    clearLayout(m_threads->contentLayout());
    m_threads->contentLayout()->setSpacing(2);
    const QList<ClubThread> threads = m.threads();
    if (threads.isEmpty())
        m_threads->addContent(
            new TextLabel(u"No issues yet."_s, Palette::font(13), Palette::Role::ink2, m_threads));
    // Reading order: the invite, the threads, then leaving.
    auto* previous = m_invite->findChild<QWidget*>(u"copyInvite"_s);
    // Links each button to the one before it. With two open threads Tab goes Copy, first thread,
    // second thread, Leave; closed ones are in the chain but are skipped while disabled.
    for (const ClubThread& thread : threads) {
        auto* button = new ClubThreadButton(thread, m_threads);
        // The thread is captured by value, so the click does not depend on the local list, which
        // is gone by then.
        connect(button, &QAbstractButton::clicked, m_model, [this, thread] { m_model->openThread(thread); });
        m_threads->addContent(button);
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    // With no threads this links Copy straight to Leave.
    if (previous)
        setTabOrder(previous, m_leave);
}

// Brings the whole view in line with the model. It runs after each change, so every step first
// checks whether something has to be done or can be repeated without effect.
void ClubView::refresh() {
    const ClubModel& m = *m_model;
    const ClubModel::Area area = m.area();
    m_state->setVisible(area == ClubModel::Area::signedOut || area == ClubModel::Area::error ||
                        area == ClubModel::Area::loading);
    m_scroll->setVisible(area == ClubModel::Area::club);
    switch (area) {
    case ClubModel::Area::signedOut:
        m_state->setContent({u"person.2"_s, u"Sign in to see this club"_s,
                             u"Reading clubs are for signed-in readers."_s, u"Sign in"_s,
                             [this] { m_model->shell().signIn(); }, false});
        break;
    // Counts on error() holding a text whenever the area is error.
    case ClubModel::Area::error:
        m_state->setContent({u"exclamationmark.triangle"_s, u"This club couldn’t open"_s, *m.error(),
                             u"Try again"_s, [this] { reload(); }, false});
        break;
    case ClubModel::Area::loading:
        m_state->setContent({QString(), u"Loading…"_s, u"Opening the club"_s, std::nullopt, {}, true});
        break;
    // The club and the thread have widgets of their own, and the state view is hidden for them.
    default:
        break;
    }
    m_spinner->setVisible(m.loading());

    // The thread screen, built afresh for each thread.
    const std::optional<ClubThreadRef> thread = area == ClubModel::Area::thread ? m.thread() : std::nullopt;
    // The view is dropped when the thread is closed or another chapter is wanted. For the same
    // chapter it stays, and with it the scroll position and a text not yet posted.
    if (m_threadView && (!thread || thread->chapterId != m_threadChapter)) {
        // Hidden at once because deletion waits for the event loop. It has to wait: the request
        // may come from the view's own Back button, whose click is still being handled.
        m_threadView->hide();
        m_threadView->deleteLater();
        // Cleared so that the next test builds a new view, in this same pass when one chapter
        // replaces another.
        m_threadView = nullptr;
    }
    if (thread && !m_threadView) {
        m_threadChapter = thread->chapterId;
        // Back goes to the model, which closes the thread; its change signal then leads here and
        // removes the view. The guarded pointer covers a model that is already gone.
        const QPointer<ClubModel> model(m_model);
        m_threadView = new ClubThreadView(
            m.id(), m.name(), m.title(), thread->chapterId, thread->label,
            [model] {
                if (model)
                    model->closeThread();
            },
            m.shell(), this);
        layout()->addWidget(m_threadView);
        // A child added to a parent that is already visible stays hidden until shown. Its first
        // show event is also what starts loading the posts.
        m_threadView->show();
    }

    // Comparing with the last club shown spares the rows when just the loading flag changed.
    // Changes that arrive while a thread is open are not lost: they still differ from m_shown on
    // return and are filled in then.
    if (area == ClubModel::Area::club && m.club() && *m.club() != m_shown) {
        m_shown = *m.club();
        fillClub();
    }
    placeCards();
}

void ClubView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
}

} // namespace ludora
