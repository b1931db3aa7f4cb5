#pragma once

#include <QTimer>
#include <QWidget>

class QBoxLayout;
class QLayout;
class QLineEdit;

namespace ludora {

class DetailIssueList;
class DetailPage;
class GhostButton;
class PillButton;
class TextLabel;

// The comic page's issue panel: the title with the count, a find field
// (searched 400 ms after the last keystroke), the order button, a hint, the
// rows and a footer that pages through the list.
class DetailIssuePanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 400;

    explicit DetailIssuePanel(DetailPage& view, QWidget* parent = nullptr);

    void refresh();

    TextLabel* titleLabel() const { return m_title; }
    QLineEdit* findField() const { return m_find; }
    GhostButton* clearButton() const { return m_clear; }
    DetailIssueList* list() const { return m_list; }
    const QTimer& searchTimer() const { return m_debounce; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLayout* buildHeader();
    QWidget* buildFindBox();
    QLayout* buildBody();
    void buildFooter(QBoxLayout* stack);
    void connectControls();
    DetailPage& m_view;
    TextLabel* m_title;
    QWidget* m_findBox;
    QLineEdit* m_find;
    GhostButton* m_clear;
    GhostButton* m_order;
    DetailIssueList* m_list;
    QWidget* m_bodySpinner;
    QWidget* m_messageBox;
    TextLabel* m_message;
    QWidget* m_footerSpinner;
    QWidget* m_footerRow;
    TextLabel* m_footerError;
    PillButton* m_retry;
    PillButton* m_loadMore;
    QTimer m_debounce;
};

} // namespace ludora
