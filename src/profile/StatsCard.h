#pragma once

#include "profile/ReadingStats.h"

#include <QList>
#include <QWidget>

namespace ludora {

class SectionCard;
class TextLabel;

// One figure of the statistics card: the value large, what it counts under
// it, on the raised fill. The value shrinks to 70 % before it is cut.
class FigureTile final : public QWidget {
    Q_OBJECT
public:
    explicit FigureTile(QWidget* parent = nullptr);
    void setFigure(const QString& value, const QString& label);
    QString value() const { return m_value; }
    QString label() const { return m_label; }
    // The value's pixel size at a width (17, down to 70 % of it).
    qreal valueSize(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_value;
    QString m_label;
};

// One day of the chart: its bar and its weekday letter; the tool tip and
// the accessible name give the day and its reading time.
class DayBarView final : public QWidget {
    Q_OBJECT
public:
    explicit DayBarView(QWidget* parent = nullptr);
    void setBar(const ReadingStats::DayBar& bar, qint64 scale);
    const ReadingStats::DayBar& bar() const { return m_bar; }
    double barHeight() const;
    // The bar's fill: the track under a minute, else the accent (paler
    // for the days before today).
    QColor barColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadingStats::DayBar m_bar;
    qint64 m_scale = 60;
};

// "Reading on this computer": the four tiles, the fortnight's bars and the
// counts of the local history.
class StatsCard final : public QWidget {
    Q_OBJECT
public:
    explicit StatsCard(QWidget* parent = nullptr);
    void setFigures(const ReadingStats::Figures& figures);

    SectionCard* card() const { return m_card; }
    const QList<FigureTile*>& tiles() const { return m_tiles; }
    const QList<DayBarView*>& bars() const { return m_bars; }
    TextLabel* savedLabel() const { return m_saved; }
    TextLabel* finishedLabel() const { return m_finished; }
    TextLabel* hint() const { return m_hint; }

private:
    SectionCard* m_card;
    QList<FigureTile*> m_tiles;
    QList<DayBarView*> m_bars;
    QWidget* m_chart;
    TextLabel* m_saved;
    TextLabel* m_finished;
    TextLabel* m_hint;
};

// A hairline across a card, with 2 of space above and below.
QWidget* makeDivider(QWidget* parent = nullptr);
// A symbol and a text on one line, for the counts under the chart.
QWidget* makeSymbolLabel(const QString& symbol, TextLabel* label, QWidget* parent = nullptr);

} // namespace ludora
