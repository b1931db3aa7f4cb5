#pragma once

#include "detail/DetailCharacter.h"
#include "service/Comic.h"
#include "service/Prefs.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QAbstractButton;
class QCalendarWidget;
class QScrollArea;

namespace ludora {

class DetailShell;
class PillButton;
class TextLabel;

// The reading-goal sheet: the day to finish the series by, kept on this
// computer; saving or removing it also tells the background check.
class DetailGoalSheet final : public QDialog {
    Q_OBJECT
public:
    DetailGoalSheet(Comic comic, DetailShell* shell, std::function<void()> changed,
                    QWidget* parent = nullptr);

    // The day the picker opens on: the goal's day, else a week from today
    // (by the calendar, so a change of clock time does not move it), and
    // never a day before today.
    static QDate initialDate(const std::optional<Prefs::Goal>& goal, const QDate& today);

    bool hasGoal() const { return m_hasGoal; }
    QDate date() const;
    void setDate(const QDate& date);
    QCalendarWidget* calendar() const { return m_calendar; }

    void save();
    void remove();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Comic m_comic;
    QPointer<DetailShell> m_shell;
    std::function<void()> m_changed;
    QDate m_today;
    bool m_hasGoal = false;
    QCalendarWidget* m_calendar;
    PillButton* m_save;
    PillButton* m_remove = nullptr;
};

// The sheet of one character: the issues readers tagged them in, each
// opening the reader at the tagged page.
class DetailCharacterSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinListHeight = 120;
    static constexpr int kMaxListHeight = 360;

    DetailCharacterSheet(DetailCharacter character, std::function<void(qint64 chapter, qint64 page)> open,
                         QWidget* parent = nullptr);

    const DetailCharacter& character() const { return m_character; }
    TextLabel* header() const { return m_header; }
    QScrollArea* list() const { return m_list; }
    QList<QAbstractButton*> rows() const { return m_rows; }
    // Closes the sheet, then opens the appearance.
    void choose(qsizetype index);

private:
    DetailCharacter m_character;
    std::function<void(qint64, qint64)> m_open;
    TextLabel* m_header;
    QScrollArea* m_list = nullptr;
    QList<QAbstractButton*> m_rows;
};

} // namespace ludora
