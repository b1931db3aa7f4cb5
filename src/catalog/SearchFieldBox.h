#pragma once

#include "components/Palette.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace ludora {

// A rounded box around a frameless text field: a symbol in front, the
// field, and a clear button while the field holds text. Optionally the
// outline takes the accent colour while the field has the focus.
class SearchFieldBox final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        Palette::Role fill = Palette::Role::surface2;
        qreal radius = 10;
        QMargins padding{12, 8, 12, 8};
        int fontPixels = 13;
        bool accentWhenFocused = false;
    };

    SearchFieldBox(const QString& placeholder, Look look, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QAbstractButton* clearButton() const { return m_clear; }
    QString text() const;
    void setText(const QString& text);

Q_SIGNALS:
    void returnPressed();
    // The clear button emptied the field.
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();

    Look m_look;
    QLabel* m_icon;
    QLineEdit* m_field;
    QAbstractButton* m_clear;
};

} // namespace ludora
