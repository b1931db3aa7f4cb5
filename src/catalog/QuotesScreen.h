#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace ludora {

class Api;
class CatalogShell;
class ImageCache;
class PillButton;
class QuoteList;
struct QuoteLine;
class QuotesModel;
class SearchFieldBox;
class StateView;
class TextLabel;

// Search inside comics: a line of dialogue typed here finds the pages that
// say it; a found line opens the reader there with its bubble outlined.
class QuotesScreen final : public QWidget {
    Q_OBJECT
public:
    QuotesScreen(Api& api, CatalogShell* shell, QString initial, QWidget* parent = nullptr,
                 ImageCache* cache = nullptr);

    QuotesModel* model() const { return m_model; }
    SearchFieldBox* searchBox() const { return m_field; }
    PillButton* searchButton() const { return m_search; }
    PillButton* moreButton() const { return m_more; }
    TextLabel* statusLine() const { return m_status; }
    QuoteList* list() const { return m_list; }
    StateView* stateBlock() const { return m_state; }

    // Return and the "Search" button: a new search for the field's text.
    void search();
    void showMore();
    void open(const QuoteLine& line);
    static void copy(const QuoteLine& line);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();

    QPointer<CatalogShell> m_shell;
    QString m_initial;
    QuotesModel* m_model;
    bool m_shown = false;

    QScrollArea* m_scroll;
    SearchFieldBox* m_field;
    PillButton* m_search;
    TextLabel* m_status;
    QuoteList* m_list;
    QWidget* m_moreRow;
    PillButton* m_more;
    StateView* m_state;
};

} // namespace ludora
