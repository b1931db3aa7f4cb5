#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace ludora {

class Api;
class CatalogShell;
class CategoryModel;
class ImageCache;
class PageTitle;
class PillButton;
class Shelf;
class Spinner;
class StateView;

// The page of one category: its name and count, "Browse all" (Discover
// filtered by it) and four shelves over one vertical scroll.
class CategoryScreen final : public QWidget {
    Q_OBJECT
public:
    CategoryScreen(Api& api, CatalogShell* shell, const QString& name, QWidget* parent = nullptr,
                   ImageCache* cache = nullptr);

    // Cards are wider on very wide pages.
    static qreal cardWidth(int width) { return width > 1900 ? 172 : 150; }
    static QString browseHelp(const QString& name);

    CategoryModel* model() const { return m_model; }
    PageTitle* pageTitle() const { return m_title; }
    PillButton* browseButton() const { return m_browse; }
    Spinner* spinner() const { return m_spinner; }
    QList<Shelf*> shelves() const { return m_shelves; }
    StateView* stateBlock() const { return m_state; }

    // Discover with only this category's filter.
    void browseAll();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();

    QPointer<CatalogShell> m_shell;
    QString m_name;
    CategoryModel* m_model;
    bool m_shown = false;

    QScrollArea* m_scroll;
    PageTitle* m_title;
    Spinner* m_spinner;
    PillButton* m_browse;
    QList<Shelf*> m_shelves;
    StateView* m_state;
};

} // namespace ludora
