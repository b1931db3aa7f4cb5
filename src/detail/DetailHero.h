#pragma once

#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

class QPainter;

namespace ludora {

class CoverImage;
class DetailActionBar;
class DetailPage;
class DetailTextButton;
class TextLabel;

// The top band of the comic page: the cover beside the kicker, title,
// alternative title, rating and facts, genre chips, offline note,
// description and action bar, over a blurred copy of the cover that fades
// into the page.
class DetailHero final : public QWidget {
    Q_OBJECT
public:
    explicit DetailHero(DetailPage& view, QWidget* parent = nullptr);

    void refresh();
    // The narrow or wide form (margins, cover and title sizes).
    void setNarrow(bool narrow);

    CoverImage* cover() const { return m_cover; }
    TextLabel* kickerLabel() const { return m_kicker; }
    QWidget* chipRow() const { return m_chips; }
    QStringList chipTitles() const { return m_chipGenres; }
    DetailActionBar* actionBar() const { return m_actions; }
    int coverWidth() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildCover();
    void buildInfo();
    QWidget* buildRatingRow(QWidget* info);
    QWidget* buildOfflineNote(QWidget* info);
    QWidget* buildDescription(QWidget* info);
    void paintBand(QPainter& p, const QColor& background) const;
    void place();
    void rebuildChips(const QStringList& genres);
    void backdropChanged();
    QRect contentRect(int width) const;

    DetailPage& m_view;
    bool m_narrow = false;
    QWidget* m_content;
    QBoxLayout* m_row;
    QWidget* m_coverBox;
    CoverImage* m_cover;
    QWidget* m_coverOutline;
    QVBoxLayout* m_info;
    TextLabel* m_kicker;
    TextLabel* m_title;
    TextLabel* m_alternative;
    QWidget* m_ratingRow;
    QWidget* m_ratingBox;
    TextLabel* m_rating;
    TextLabel* m_facts;
    QWidget* m_chips;
    QStringList m_chipGenres;
    QWidget* m_offline;
    QWidget* m_descriptionBlock;
    TextLabel* m_description;
    DetailTextButton* m_more;
    DetailActionBar* m_actions;

    QImage m_blurred;
    QPixmap m_backdropScaled; // the whole band, see paintBand
    QColor m_bandBackground;
};

} // namespace ludora
