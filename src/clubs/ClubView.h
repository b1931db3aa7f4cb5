#pragma once

#include "clubs/ClubThreadView.h"
#include "clubs/model/ClubModel.h"

#include <QAbstractButton>

#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QScrollArea;

namespace ludora {

class IconPillButton;
class PageTitle;
class PillButton;
class SectionCard;
class Spinner;
class StateView;

// One row of the threads card: open threads lead to their posts, locked ones
// say which issue opens them.
class ClubThreadButton final : public QAbstractButton {
    Q_OBJECT
public:
    ClubThreadButton(const ClubThread& thread, QWidget* parent = nullptr);
    const ClubThread& thread() const { return m_thread; }
    static QString toolTipFor(const ClubThread& thread);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ClubThread m_thread;
    bool m_hover = false;
};

// A reading club: its members, the invite, the issue threads and leaving.
// An open thread takes the place of the club page.
class ClubView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 1101;

    explicit ClubView(qint64 id, const CommentsShell& shell = CommentsShell::shared(),
                      QWidget* parent = nullptr);

    ClubModel& model() const { return *m_model; }
    void reload();

    StateView* stateView() const { return m_state; }
    QScrollArea* page() const { return m_scroll; }
    PageTitle* pageTitle() const { return m_title; }
    IconPillButton* aboutButton() const { return m_about; }
    SectionCard* inviteCard() const { return m_invite; }
    SectionCard* membersCard() const { return m_members; }
    SectionCard* threadsCard() const { return m_threads; }
    PillButton* leaveButton() const { return m_leave; }
    ClubThreadView* threadView() const { return m_threadView; }
    bool isSideBySide() const;

    void copyInvite();
    void shareInvite(const QPoint& globalPos);
    // The leave or delete confirmation; true when the user confirmed.
    bool confirmLeave();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildPage();
    SectionCard* buildInviteCard();
    void refresh();
    void fillClub();
    void placeCards();

    ClubModel* m_model;
    bool m_started = false;
    StateView* m_state;
    QScrollArea* m_scroll;
    QWidget* m_column = nullptr;
    PageTitle* m_title;
    Spinner* m_spinner;
    IconPillButton* m_about;
    SectionCard* m_invite;
    SectionCard* m_members;
    SectionCard* m_threads;
    QBoxLayout* m_cards = nullptr;
    PillButton* m_leave;
    QPointer<ClubThreadView> m_threadView;
    qint64 m_threadChapter = 0;
    QJsonObject m_shown;
};

} // namespace ludora
