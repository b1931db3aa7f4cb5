#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace ludora {

class Api;
class CatalogShell;
class CollectionModel;
class ComicGrid;
class ImageCache;
class ListModeSwitch;
class PageTitle;
class Spinner;
class StateView;

// The page of one curated collection: its title and description above its
// comics as a grid or a list (the shared list setting), a page at a time.
class CollectionScreen final : public QWidget {
    Q_OBJECT
public:
    CollectionScreen(Api& api, CatalogShell* shell, qint64 id, const QString& title,
                     QWidget* parent = nullptr, ImageCache* cache = nullptr);

    CollectionModel* model() const { return m_model; }
    ComicGrid* grid() const { return m_grid; }
    PageTitle* pageTitle() const { return m_title; }
    QLabel* aboutLabel() const { return m_about; }
    StateView* stateBlock() const { return m_state; }
    ListModeSwitch* modeSwitch() const { return m_modes; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();

    QPointer<CatalogShell> m_shell;
    CollectionModel* m_model;
    bool m_shown = false;

    ComicGrid* m_grid;
    PageTitle* m_title;
    ListModeSwitch* m_modes;
    QLabel* m_about;
    Spinner* m_spinner;
    StateView* m_state;
};

} // namespace ludora
