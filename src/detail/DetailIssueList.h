#pragma once

#include "detail/DetailModel.h"
#include "detail/DetailPaintedRows.h"
#include "detail/DetailTexts.h"
#include "service/Downloads.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <optional>

namespace ludora {

class DetailPage;

// The issue rows of the comic page, painted: one row per loaded issue with
// its state symbol, name, subtitle, status line, download bar and marks.
// Only the rows inside the page's visible part are drawn, so a long series
// scrolls as fast as a short one. A click opens the issue, a right-click
// (or the menu key) its menu; the arrow keys move between rows.
class DetailIssueList final : public DetailPaintedRows {
    Q_OBJECT
public:
    static constexpr int kRowSpacing = 2;

    explicit DetailIssueList(DetailPage& view, QWidget* parent = nullptr);

    // Rebuilds the rows from the model and the downloads in progress.
    void refresh();

    int rowCount() const { return int(m_rows.size()); }
    const DetailTexts::IssueInfo& info(int row) const { return m_rows.at(row).info; }
    int rowAt(const QPoint& pos) const;
    QRect rowRect(int row) const;
    int currentRow() const { return m_current; }
    // Rows drawn by the last paint, for the benchmark.
    int rowsPaintedLastTime() const { return m_painted; }

    int itemCount() const override { return rowCount(); }
    QString itemName(int index) const override;
    QString itemDescription(int index) const override;
    QRect itemArea(int index) const override { return rowRect(index); }
    int focusedItem() const override { return hasFocus() ? m_current : -1; }
    void openItem(int index) override;
    void focusItem(int index) override;
    void showItemMenu(int index) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Row {
        qint64 id = 0;
        bool readMark = false; // what the menu offers to undo
        DetailTexts::IssueInfo info;
        int top = 0;
        int height = 0;
        // The texts as drawn, elided for `shownWidth`.
        qreal shownWidth = -1;
        QString shownName;
        QString shownSubtitle;
        QString shownLine;
    };
    // What the rows are built from; equal inputs give the same rows.
    struct Inputs {
        QList<Issue> issues;
        QSet<qint64> readIds;
        QSet<qint64> finished;
        QSet<qint64> downloaded;
        std::optional<DetailModel::Resume> resume;
        QMap<qint64, Downloads::Progress> active;
        QString comicTitle;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    int heightOf(const DetailTexts::IssueInfo& info) const;
    void paintRow(QPainter& p, Row& row, int index);
    void setHover(int row);
    void setCurrent(int row);
    void ensureRowVisible(int row);

    // Whether an issue's title says more than its label, by issue: worked
    // out again only when the title, the label or the comic's title change.
    struct TitleTest {
        QString title;
        QString label;
        QString comicTitle;
        bool informative = false;
        bool tested = false;
    };
    bool informativeTitle(const Issue& issue, const QString& comicTitle);

    DetailPage& m_view;
    QHash<qint64, TitleTest> m_titleTests;
    QList<Row> m_rows;
    std::optional<Inputs> m_inputs;
    int m_total = 0;
    int m_hover = -1;
    int m_pressed = -1;
    int m_current = -1;
    int m_painted = 0;
};

} // namespace ludora
