#pragma once

#include "service/Comic.h"

#include <QAbstractListModel>
#include <QHash>
#include <functional>
#include <optional>
#include <utility>

namespace ludora {

class CoverLoader;
class ImageCache;

// The comics of a grid, list or shelf, identified by their position, with
// the screen's line for each and the covers the view has asked to draw. Its
// data is what screen readers and tool tips read: the title as the
// accessible text and the tool tip, the line shown under it as the
// description.
class ComicGridModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using LineFunction = std::function<QString(const Comic&)>;

    explicit ComicGridModel(QObject* parent = nullptr, ImageCache* cache = nullptr);

    // A list that extends the current one is inserted at the end (the items
    // on screen stay as they are); any other list replaces it.
    void setItems(QList<Comic> items);
    // More comics after the ones held; costs what the new ones cost.
    void appendItems(const QList<Comic>& items);
    const QList<Comic>& items() const { return m_items; }
    const Comic& comic(int row) const { return m_items.at(row); }
    int count() const { return static_cast<int>(m_items.size()); }

    // None: every card and row picks its own line.
    void setLine(LineFunction line);
    std::optional<QString> line(int row) const;
    // Rows and cards choose different lines when none is given.
    void setRowLines(bool rows);

    CoverLoader* loader() const { return m_loader; }
    // The rows a view shows now (first > last: none). A cover queued for a
    // row no longer shown is not loaded.
    void setShownRows(std::function<std::pair<int, int>()> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void coverReady(const QString& url);
    bool isShown(const QString& url) const;
    // Indexes the rows from `from` on (all of them from 0).
    void indexUrls(int from = 0);

    QList<Comic> m_items;
    LineFunction m_line;
    bool m_rowLines = false;
    CoverLoader* m_loader;
    QHash<QString, QList<int>> m_rowsByUrl;
    std::function<std::pair<int, int>()> m_shownRows;
};

} // namespace ludora
