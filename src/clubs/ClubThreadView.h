#pragma once

#include "clubs/model/ClubThreadModel.h"
#include "components/ConfirmSheet.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace ludora {

class GhostButton;
class IconPillButton;
class PageTitle;
class PillButton;
class Spinner;
class StateView;

// One post: the shared comment row, never covered, with a trash button
// under the pointer when the service lets this reader remove it.
class ClubPostRow final : public QWidget {
    Q_OBJECT
public:
    ClubPostRow(const ClubPost& post, QWidget* parent = nullptr);
    const ClubPost& post() const { return m_post; }
    GhostButton* trashButton() const { return m_trash; }
    void copyText() const;
    // The context menu's actions, built for this post.
    QList<QAction*> menuActions(QObject* parent);

Q_SIGNALS:
    void removeRequested(qint64 id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHover(bool hover);
    void showTrash();

    ClubPost m_post;
    GhostButton* m_trash = nullptr;
    bool m_hover = false;
};

// The posts of one issue thread of a club and the composer.
class ClubThreadView final : public QWidget {
    Q_OBJECT
public:
    ClubThreadView(qint64 clubId, const QString& clubName, const QString& comicTitle, qint64 chapterId,
                   const QString& label, std::function<void()> back,
                   const CommentsShell& shell = CommentsShell::shared(), QWidget* parent = nullptr);

    ClubThreadModel& model() const { return *m_model; }
    PageTitle* pageTitle() const { return m_title; }
    IconPillButton* backButton() const { return m_back; }
    QList<ClubPostRow*> rows() const { return m_rows; }
    QPlainTextEdit* composer() const { return m_editor; }
    PillButton* postButton() const { return m_post; }
    // The "Remove this post?" sheet while it is open.
    ConfirmSheet* removeSheet() const { return m_removeSheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();
    QWidget* buildComposer();
    void askRemove();
    void refresh();

    ClubThreadModel* m_model;
    bool m_started = false;
    QPointer<ConfirmSheet> m_removeSheet;
    QScrollArea* m_scroll;
    QWidget* m_page = nullptr;
    PageTitle* m_title;
    IconPillButton* m_back;
    QWidget* m_spinnerRow = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<ClubPostRow*> m_rows;
    StateView* m_empty;
    QWidget* m_composerRow = nullptr;
    QPlainTextEdit* m_editor;
    Spinner* m_sendSpinner = nullptr;
    PillButton* m_post;
};

} // namespace ludora
