#pragma once

#include "components/KeyboardNavigation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <optional>

class QHBoxLayout;

namespace ludora {

// A capsule toggle for filters, tags and choices, highlighted while on. It
// does not toggle itself: its action changes the parent's state, which then
// sets `on`. A chip that stands for a choice is made a choice, so screen
// readers hear it as a toggle with its checked state; an action chip stays
// a plain button.
class Chip final : public QAbstractButton {
    Q_OBJECT
public:
    Chip(const QString& title, std::optional<QString> icon, bool on, std::function<void()> action,
         QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    std::optional<QString> icon() const { return m_icon; }
    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setChoice(bool choice);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // In the dark appearance whatever the application's theme (the reader).
    void setAlwaysDark(bool dark);

    QColor fillColor() const;
    QColor strokeColor() const;
    QColor foregroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void onChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override {}

private:
    QString m_title;
    std::optional<QString> m_icon;
    bool m_on = false;
    bool m_hover = false;
    bool m_alwaysDark = false;
    std::function<void()> m_action;
};

// A horizontal scroller for a row of chips, without scroll bars. Sideways
// wheel and touchpad motion (or Shift with the wheel) scroll it; a plain
// vertical wheel goes on to the page. The selected chip is scrolled into
// view whenever the row is shown, resized or the selection changes.
class ChipScroller final : public QScrollArea, public TabChainOwner {
    Q_OBJECT
public:
    explicit ChipScroller(QWidget* parent = nullptr);

    void addChip(QWidget* chip);
    void clear();
    QHBoxLayout* row() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The row is one stop, as a group of radio buttons: the focused chip,
    // else the one focused last, else the chosen one, else the first; the
    // arrows walk the row.
    QList<QWidget*> tabStops() override;
    void orderTabChain() override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> chips() const;
    bool moveFocus(QWidget* from, int key);
    void revealSelectedSoon();
    void revealSelected();

    QWidget* m_content;
    QHBoxLayout* m_row;
    QPointer<QWidget> m_lastFocused;
    bool m_revealQueued = false;
};

} // namespace ludora
