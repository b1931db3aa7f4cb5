#pragma once

#include <QWidget>

namespace ludora {

class DetailPage;
class DetailPillButton;

// The row of buttons under the comic's description: continue or start
// reading, bookmark, the reading list (when the service offers lists),
// downloads, share and more. They wrap onto further lines when the column
// is narrow.
class DetailActionBar final : public QWidget {
    Q_OBJECT
public:
    explicit DetailActionBar(DetailPage& view, QWidget* parent = nullptr);

    void refresh();

    DetailPillButton* continueButton() const { return m_continue; }
    DetailPillButton* bookmarkButton() const { return m_bookmark; }
    DetailPillButton* statusButton() const { return m_status; }
    DetailPillButton* downloadsButton() const { return m_downloads; }
    DetailPillButton* shareButton() const { return m_share; }
    DetailPillButton* moreButton() const { return m_more; }

private:
    DetailPage& m_view;
    DetailPillButton* m_continue;
    DetailPillButton* m_bookmark;
    DetailPillButton* m_status;
    DetailPillButton* m_downloads;
    DetailPillButton* m_share;
    DetailPillButton* m_more;
};

} // namespace ludora
