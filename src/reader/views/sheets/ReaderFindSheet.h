#pragma once

#include "reader/model/ReaderFind.h"
#include "reader/views/sheets/ReaderSheet.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QListView;
class QStackedLayout;

namespace ludora {

class ReaderModel;
class Spinner;

// The hits of a find, one row each: the page and the bubble's text.
class ReaderFindListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { PageRole = Qt::UserRole + 1, BubbleRole };

    using QAbstractListModel::QAbstractListModel;
    void setHits(QList<ReaderFindHit> hits);
    const QList<ReaderFindHit>& hits() const { return m_hits; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static QString pageLine(int page);

private:
    QList<ReaderFindHit> m_hits;
};

// Paints a hit: "Page N" in the accent colour over up to three lines of text.
class ReaderFindDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Find in this issue: the words typed are looked for in every speech
// bubble of the open issue as they are typed, and a hit takes the reader to
// its page with the bubble ringed.
class ReaderFindSheet final : public ReaderSheet {
    Q_OBJECT
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 460;

    explicit ReaderFindSheet(ReaderModel& model, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QListView* list() const { return m_list; }
    const ReaderFindListModel& hits() const { return m_hits; }
    bool ready() const { return m_ready; }
    bool unavailable() const { return m_unavailable; }
    // The message in place of the list, or empty while the list shows.
    QString message() const;
    bool showsProgress() const;

    // What the result area shows for a query.
    static QString messageFor(const QString& query, bool hasHits, bool ready, bool unavailable);

    void choose(const QModelIndex& index);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // Makes the first hit current (and selected) unless a hit already is.
    void enterList();
    static QCoro::Task<> check(QPointer<ReaderFindSheet> self, QPointer<ReaderModel> model);

    QPointer<ReaderModel> m_model;
    QLineEdit* m_field;
    QStackedLayout* m_results;
    TextLabel* m_message;
    QListView* m_list;
    ReaderFindListModel m_hits;
    QWidget* m_progress;
    Spinner* m_spinner;
    PillButton* m_done;
    bool m_ready = false;
    bool m_unavailable = false;
    bool m_checking = false;
};

} // namespace ludora
