#pragma once

#include "service/CommentItem.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace ludora {

class GhostButton;
class TextLabel;

// One reader comment: a round avatar with the author's initial, the name,
// when and about which issue, an optional report button and the text.
// Spoilers and comments about issues ahead of the reader are covered until
// clicked (or until the parent reveals all).
class CommentRow final : public QWidget {
    Q_OBJECT
public:
    CommentRow(CommentItem item, bool reveal = false, std::function<void()> onReport = {},
               bool reported = false, QWidget* parent = nullptr);

    // The author's name without surrounding spaces and tabs, its first
    // character upper-cased; "?" when nothing is left.
    static QString initial(const QString& name);
    // Why a comment is covered, asking for a click.
    static QString coverText(const CommentItem& item);

    const CommentItem& item() const { return m_item; }
    bool isCovered() const;
    void setReported(bool reported);

    GhostButton* reportButton() const { return m_report; }
    QWidget* coverButton() const { return m_cover; }
    QLabel* bodyLabel() const { return m_body; }
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* metaLabel() const { return m_meta; }

    // Uncovers the text, as a click on the cover does.
    void uncover();

private:
    void refresh();
    void applyColors();

    CommentItem m_item;
    bool m_reveal = false;
    std::function<void()> m_onReport;
    bool m_reported = false;
    bool m_shown = false;

    TextLabel* m_name;
    TextLabel* m_meta;
    GhostButton* m_report = nullptr;
    QLabel* m_body;
    QWidget* m_cover;
};

} // namespace ludora
