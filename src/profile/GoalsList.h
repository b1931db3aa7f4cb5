#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace ludora {

class GhostButton;
class PillButton;
class ProfileModel;
class TextLabel;

// One goal: its status symbol, the comic's title and what is left, "Open"
// and a button that drops the goal.
class GoalRow final : public QWidget {
    Q_OBJECT
public:
    GoalRow(ProfileModel& model, QString key, QWidget* parent = nullptr);

    QString key() const { return m_key; }
    void sync();
    QString symbol() const { return m_symbol; }
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* statusLabel() const { return m_status; }
    PillButton* openButton() const { return m_open; }
    GhostButton* removeButton() const { return m_remove; }

private:
    ProfileModel& m_model;
    QString m_key;
    QString m_symbol;
    QLabel* m_icon;
    TextLabel* m_title;
    TextLabel* m_status;
    PillButton* m_open;
    GhostButton* m_remove;
};

// The content of the "Reading goals" card: the goals by date, or a line
// saying there are none. Rebuilt from the stored goals whenever they or
// their counts change.
class GoalsList final : public QWidget {
    Q_OBJECT
public:
    explicit GoalsList(ProfileModel& model, QWidget* parent = nullptr);

    void rebuild();
    QList<GoalRow*> rows() const;
    TextLabel* emptyLabel() const { return m_empty; }

private:
    ProfileModel& m_model;
    QVBoxLayout* m_stack;
    TextLabel* m_empty;
    QList<QPointer<GoalRow>> m_rows;
};

} // namespace ludora
