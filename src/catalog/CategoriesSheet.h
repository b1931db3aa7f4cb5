#pragma once

#include "catalog/CategoriesModel.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class CatalogShell;
class PillButton;
class SearchFieldBox;
class StateView;
class TextLabel;

// The categories on screen, as tiles.
class CategoryTileModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<CategoryEntry> entries);
    const QList<CategoryEntry>& entries() const { return m_entries; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // "Drama · 1,234 comics", the count grouped as the locale does.
    static QString helpText(const CategoryEntry& entry);

private:
    QList<CategoryEntry> m_entries;
};

// Draws one tile: the name (accent while hovered) and the count in a badge.
class CategoryTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setTileWidth(int width) { m_width = width; }
    static int tileHeight();

private:
    int m_width = 150;
};

// The tiles in as many columns of at least 150 as the width holds, 8 apart.
class CategoryTiles final : public QListView {
    Q_OBJECT
public:
    static constexpr int kMinTile = 150;
    static constexpr int kGap = 8;

    explicit CategoryTiles(QWidget* parent = nullptr);
    CategoryTileModel* tileModel() const { return m_model; }
    // Columns and tile width for a width.
    static std::pair<int, int> columns(int width);

Q_SIGNALS:
    void chosen(const QString& name);
    void menuRequested(const QString& name, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int layoutWidth() const;
    void relayout();

    CategoryTileModel* m_model;
    CategoryTileDelegate* m_delegate;
};

// Every category with its count, narrowed by typing; a tile opens Discover
// filtered by it, its menu also the category's page. Loads each time it is
// shown (the sheet is made afresh for every showing).
class CategoriesSheet final : public QWidget {
    Q_OBJECT
public:
    CategoriesSheet(Api& api, CatalogShell* shell, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QList<CategoryEntry> filtered() const;
    void submitFilter();
    void browse(const QString& name);
    void openCategoryPage(const QString& name);
    void showTileMenu(const QString& name, const QPoint& globalPos);

    CategoriesModel* model() const { return m_model; }
    const QList<CategoryEntry>& items() const { return m_model->items(); }
    bool loading() const { return m_model->loading(); }
    const std::optional<QString>& error() const { return m_model->error(); }
    SearchFieldBox* filterBox() const { return m_filter; }
    CategoryTiles* tiles() const { return m_tiles; }
    StateView* stateBlock() const { return m_state; }
    TextLabel* noteLabel() const { return m_note; }
    PillButton* doneButton() const { return m_done; }

Q_SIGNALS:
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    CategoriesModel* m_model;
    QPointer<CatalogShell> m_shell;
    bool m_started = false;

    TextLabel* m_note;
    PillButton* m_done;
    SearchFieldBox* m_filter;
    CategoryTiles* m_tiles;
    StateView* m_state;
};

} // namespace ludora
