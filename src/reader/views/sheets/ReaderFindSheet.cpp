/*
 * Searches the open issue's bubble texts while the user types and shows either a message or a list
 * of hits. Each text change runs refresh, which asks the reader model for hits, hands them to the
 * list model and picks the page of the stacked layout. The first show starts one coroutine that
 * gets the bubble texts, sets the ready and unavailable flags and runs refresh again. Choosing a
 * row passes its page and bubble to the reader model and closes the sheet.
 */
#include "reader/views/sheets/ReaderFindSheet.h"

#include "components/ButtonStyles.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Both paint and sizeHint build on these three values and the two fonts below; a change made in
// only one of the two would clip the text or leave gaps.
constexpr int kRowPadX = 12;
constexpr int kRowPadY = 8;
constexpr int kMaxTextLines = 3;

QFont pageFont() {
    return ReaderColors::font(11, QFont::Bold);
}
QFont textFont() {
    return ReaderColors::font(13);
}

} // namespace

// The list ----------------------------------------------------------------

void ReaderFindListModel::setHits(QList<ReaderFindHit> hits) {
    // A model reset makes the view drop its selection and current row, so an unchanged result,
    // such as the refresh after one more typed space might give, leaves the list alone.
    if (hits == m_hits)
        return;
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

int ReaderFindListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_hits.size());
}

QString ReaderFindListModel::pageLine(int page) {
    return u"Page "_s + QString::number(page);
}

QVariant ReaderFindListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const ReaderFindHit& hit = m_hits[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return hit.text;
    case Qt::AccessibleTextRole:
        // Assistive tools get page and text in one string, such as "Page 7: Hello", because the
        // page line is otherwise only painted.
        return QString(pageLine(hit.page) + u": "_s + hit.text);
    case PageRole:
        return hit.page;
    case BubbleRole:
        return hit.bubble;
    default:
        return {};
    }
}

void ReaderFindDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // The view uses one painter for its rows, so the pen, brush, font and render hint set here
    // must be undone before the next row.
    p->save();
    const QRect r = option.rect;
    // Hover and selection look the same, so keyboard and mouse users see one kind of highlight.
    const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
    if (hot) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(ReaderColors::hairline());
        p->drawRoundedRect(QRectF(r).adjusted(2, 1, -2, -1), 6, 6);
    }
    const int width = r.width() - 2 * kRowPadX;
    p->setFont(pageFont());
    p->setPen(ReaderColors::accent());
    const int pageHeight = textLineHeight(pageFont());
    p->drawText(QRect(r.left() + kRowPadX, r.top() + kRowPadY, width, pageHeight),
                Qt::AlignLeft | Qt::AlignVCenter,
                ReaderFindListModel::pageLine(index.data(ReaderFindListModel::PageRole).toInt()));
    p->setFont(textFont());
    p->setPen(ReaderColors::foreground());
    const int lineHeight = textLineHeight(textFont());
    // The gap of 2 below the page line is counted in sizeHint too.
    int y = r.top() + kRowPadY + pageHeight + 2;
    // Drawn line by line as plain text: bubble texts never become markup.
    for (const QString& line :
         elidedLines(index.data(Qt::DisplayRole).toString(), textFont(), width, kMaxTextLines)) {
        p->drawText(QRect(r.left() + kRowPadX, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    p->restore();
}

QSize ReaderFindDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // As wide as the list shows; the text wraps within it.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The viewport's width leaves out the scroll bar. At 460 the text gets 460 - 24 = 436, the
    // same width paint works out from its row, so both break the lines alike.
    const int rowWidth = view ? view->viewport()->width() : option.rect.width();
    const int width = std::max(1, rowWidth - 2 * kRowPadX);
    // An empty text still takes the height of one line. With a page line of 14, text lines of 17
    // and three lines, the height is 16 + 14 + 2 + 51 = 83.
    const qsizetype lines = std::max<qsizetype>(
        1, elidedLines(index.data(Qt::DisplayRole).toString(), textFont(), width, kMaxTextLines).size());
    return {rowWidth,
            int(2 * kRowPadY + textLineHeight(pageFont()) + 2 + lines * textLineHeight(textFont()))};
}

// The sheet -----------------------------------------------------------------

ReaderFindSheet::ReaderFindSheet(ReaderModel& model, QWidget* parent)
    : ReaderSheet(u"Find in this issue"_s, kWidth, 12, parent), m_model(&model), m_field(new QLineEdit(this)),
      m_results(new QStackedLayout), m_message(makeText(QString(), 13, true, this)),
      m_list(new QListView(this)), m_hits(this), m_progress(new QWidget(this)),
      m_spinner(new Spinner(14, m_progress)), m_done(makeButton(u"Done"_s, false, this)) {
    setFixedSize(kWidth, kHeight);
    stack()->setContentsMargins(20, 20, 20, 20);
    titleLabel()->setMaxLines(1);

    m_field->setPlaceholderText(u"Words in the speech bubbles"_s);
    m_field->setAccessibleName(u"Words in the speech bubbles"_s);
    m_field->setMinimumHeight(28);
    stack()->addWidget(m_field);

    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* messageBox = new QWidget(this);
    auto* messageLayout = new QVBoxLayout(messageBox);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->addWidget(m_message);
    messageLayout->addStretch(1);
    m_list->setModel(&m_hits);
    m_list->setItemDelegate(new ReaderFindDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row heights depend on the viewport's width, so the rows must be laid out again when it
    // changes, for instance when the scroll bar appears.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAccessibleName(u"Bubbles found"_s);
    m_list->setPalette(ReaderColors::palette());
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    // The order matters: refresh picks index 0 for the message and 1 for the list.
    m_results->addWidget(messageBox);
    m_results->addWidget(m_list);
    stack()->addLayout(m_results, 1);

    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(6);
    m_spinner->setAlwaysDark(ReaderColors::muted());
    progressRow->addWidget(m_spinner);
    progressRow->addWidget(makeText(u"Getting the bubble texts…"_s, 12, true, m_progress));
    QBoxLayout* row = addButtonRow({m_done});
    row->insertWidget(0, m_progress, 0, Qt::AlignVCenter);

    connect(m_field, &QLineEdit::textChanged, this, &ReaderFindSheet::refresh);
    connect(m_list, &QListView::clicked, this, &ReaderFindSheet::choose);
    connect(m_list, &QListView::activated, this, &ReaderFindSheet::choose);
    connect(m_done, &QAbstractButton::clicked, this, &QDialog::reject);
    setTabOrder(m_field, m_list);
    setTabOrder(m_list, m_done);
    // The field is watched for the Down key and the list for gaining focus; eventFilter tells them
    // apart by the watched object.
    m_field->installEventFilter(this);
    m_list->installEventFilter(this);
    m_field->setFocus();
    // Nothing has been typed yet, so this run puts up the first message and the progress row
    // before the sheet is shown.
    refresh();
}

// The order of the tests decides which message wins: missing texts come before a short query, and
// that before the result. "No bubbles match" needs ready, because a find without hits proves
// nothing while the texts are still on their way; until then the area stays empty and the progress
// row explains the wait.
QString ReaderFindSheet::messageFor(const QString& query, bool hasHits, bool ready, bool unavailable) {
    if (unavailable)
        return u"The speech bubbles of this issue haven’t been read yet. Try again in a few minutes."_s;
    if (!ReaderFind::searchable(query))
        return u"Type at least two letters."_s;
    if (hasHits)
        return {};
    if (ready)
        return u"No bubbles match “"_s + query + u"”."_s;
    return {};
}

QString ReaderFindSheet::message() const {
    return m_results->currentWidget() == m_list ? QString() : m_message->text();
}

bool ReaderFindSheet::showsProgress() const {
    // Asks whether the row would show with the sheet, so the answer also holds while the sheet
    // itself is hidden.
    return m_progress->isVisibleTo(this);
}

void ReaderFindSheet::refresh() {
    const QString query = m_field->text();
    // The hits go in first, since the message and the choice of page below both read the row
    // count. A vanished model or unavailable texts give an empty list.
    m_hits.setHits(m_model && !m_unavailable ? m_model->find(query) : QList<ReaderFindHit>());
    const QString text = messageFor(query, m_hits.rowCount() > 0, m_ready, m_unavailable);
    // These conditions mirror messageFor, so the list shows just when there is no message to give
    // in its place.
    const bool listShown = !m_unavailable && ReaderFind::searchable(query) && m_hits.rowCount() > 0;
    m_message->setText(text);
    m_results->setCurrentIndex(listShown ? 1 : 0);
    m_progress->setVisible(!m_ready);
}

void ReaderFindSheet::showEvent(QShowEvent* event) {
    ReaderSheet::showEvent(event);
    // m_checking is never set back, so showing the sheet again, during the check or after it,
    // starts no second one.
    if (m_checking || m_ready)
        return;
    m_checking = true;
    check(QPointer<ReaderFindSheet>(this), m_model);
}

// Static, with guarded pointers as parameters, because the sheet can be destroyed while the
// coroutine is suspended. The parameters live in the coroutine's own frame, and no member may be
// touched after the co_await until self has been tested.
QCoro::Task<> ReaderFindSheet::check(QPointer<ReaderFindSheet> self, QPointer<ReaderModel> model) {
    bool found = false;
    if (model)
        found = co_await model->ensureBubbleTexts(u"Bubble texts"_s);
    if (!self)
        co_return; // the sheet closed meanwhile
    // Without a model, found is still false and the texts count as unavailable. Both flags must be
    // set before refresh, which reads them.
    self->m_unavailable = !found;
    self->m_ready = true;
    self->refresh();
}

bool ReaderFindSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys can carry the keypad modifier, on macOS for example, so it is masked out;
        // Shift, Ctrl and the others leave the key to the field.
        if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            m_list->isVisibleTo(this) && m_hits.rowCount() > 0) {
            // Focusing the list sends it a FocusIn with this reason, which comes back through this
            // filter and runs enterList. A mouse reason would skip that, as a click picks its own
            // row.
            m_list->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == m_list && event->type() == QEvent::FocusIn &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        // Qt makes the first row current without showing it, so the next
        // Down would skip it.
        enterList();
    }
    return ReaderSheet::eventFilter(watched, event);
}

void ReaderFindSheet::enterList() {
    QItemSelectionModel* selection = m_list->selectionModel();
    const QModelIndex current = m_list->currentIndex();
    // Being current is not enough: a row can be current without being selected, and then nothing
    // on screen marks it.
    if (current.isValid() && selection->isSelected(current))
        return;
    const QModelIndex first = m_hits.index(0);
    // ClearAndSelect makes the row current and selected in one step, so the next Down moves on to
    // the second hit.
    if (first.isValid())
        selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
}

void ReaderFindSheet::choose(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // Page and bubble are read out before the reader model is called, so nothing depends on the
    // index after that. If the model is gone, the sheet just closes.
    const int page = index.data(ReaderFindListModel::PageRole).toInt();
    const int bubble = index.data(ReaderFindListModel::BubbleRole).toInt();
    if (m_model)
        m_model->showFindHit(page, bubble);
    accept();
}

} // namespace ludora
