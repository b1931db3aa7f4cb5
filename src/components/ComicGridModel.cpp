/*
 * Holds the comics by position and tells attached views what changed. Each change of the list also
 * updates an index from cover address to rows, inside the begin/end pair, so the index is current
 * again when views react. That index serves the loader both ways: it answers whether an address is
 * on screen, and it turns a finished cover into a change notice for the rows that use it.
 */
#include "components/ComicGridModel.h"
#include "service/TextFunctions.h"

#include "components/AccessibleToolTips.h"
#include "components/ComicCard.h"
#include "components/ComicRow.h"
#include "components/CoverLoader.h"

#include <algorithm>

namespace ludora {

ComicGridModel::ComicGridModel(QObject* parent, ImageCache* cache)
    : QAbstractListModel(parent), m_loader(new CoverLoader(this, cache)) {
    connect(m_loader, &CoverLoader::coverReady, this, &ComicGridModel::coverReady);
}

void ComicGridModel::setItems(QList<Comic> items) {
    const qsizetype old = m_items.size();
    // With 20 items held, a list of 30 whose first 20 match inserts rows 20 to 29. A list of equal
    // or shorter length, one that differs earlier, or an empty model goes through the reset below.
    bool extends = items.size() > old && old > 0;
    for (qsizetype i = 0; extends && i < old; ++i) {
        const Comic& a = m_items.at(i);
        const Comic& b = items.at(i);
        extends = a == b && a.title == b.title && a.cover == b.cover && a.coverSmall == b.coverSmall;
    }
    if (extends) {
        beginInsertRows({}, int(old), int(items.size()) - 1);
        m_items = std::move(items);
        indexUrls();
        endInsertRows();
        return;
    }
    beginResetModel();
    m_items = std::move(items);
    indexUrls();
    endResetModel();
}

void ComicGridModel::setLine(LineFunction line) {
    m_line = std::move(line);
    // An empty model has no valid first or last index to announce.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {Qt::AccessibleDescriptionRole});
}

void ComicGridModel::setRowLines(bool rows) {
    if (rows == m_rowLines)
        return;
    m_rowLines = rows;
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {Qt::AccessibleDescriptionRole});
}

std::optional<QString> ComicGridModel::line(int row) const {
    if (!m_line || row < 0 || row >= count())
        return std::nullopt;
    return m_line(m_items.at(row));
}

void ComicGridModel::appendItems(const QList<Comic>& items) {
    if (items.isEmpty())
        return;
    const int first = count();
    beginInsertRows({}, first, first + int(items.size()) - 1);
    m_items.append(items);
    // With 20 held, indexing starts at row 20. On an empty model `first` is 0, which clears the
    // index before filling it.
    indexUrls(first);
    endInsertRows();
}

void ComicGridModel::indexUrls(int from) {
    if (from == 0)
        m_rowsByUrl.clear();
    for (int i = from; i < count(); ++i)
        m_rowsByUrl[ComicCard::coverUrl(m_items.at(i))].append(i);
}

void ComicGridModel::setShownRows(std::function<std::pair<int, int>()> rows) {
    m_shownRows = std::move(rows);
    m_loader->setOnScreen([this](const QString& url) { return isShown(url); });
}

bool ComicGridModel::isShown(const QString& url) const {
    // Without a range function every address counts as shown.
    if (!m_shownRows)
        return true;
    const std::pair<int, int> shown = m_shownRows();
    const auto it = m_rowsByUrl.constFind(url);
    if (shown.first > shown.second || it == m_rowsByUrl.constEnd())
        return false;
    // Several rows may share one cover; a single one inside the range, bounds included, is enough.
    return std::any_of(it->cbegin(), it->cend(),
                       [&](int row) { return row >= shown.first && row <= shown.second; });
}

void ComicGridModel::coverReady(const QString& url) {
    // A copy, so the loop is unaffected if a slot changes the index meanwhile. An unknown address
    // gives an empty list and no signal.
    const QList<int> rows = m_rowsByUrl.value(url);
    for (int row : rows)
        Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
}

int ComicGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ComicGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const Comic& c = m_items.at(index.row());
    switch (role) {
    case Qt::AccessibleTextRole:
        return c.title;
    case Qt::AccessibleDescriptionRole: {
        const auto l = line(index.row());
        return accessibleText(m_rowLines ? ComicRow::lineText(c, l) : ComicCard::detailLine(c, l));
    }
    case Qt::ToolTipRole:
        return plainToolTip(c.title);
    default:
        return {};
    }
}

} // namespace ludora
