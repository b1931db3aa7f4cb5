#pragma once

#include <QColor>
#include <QWidget>

class QPlainTextEdit;

namespace ludora {

// A framed field for writing a comment: plain text only, growing with its
// lines between a lowest and a highest height, then scrolling. Ctrl+Return
// asks to send.
class CommentEditor final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor fill;
        QColor line;
        QColor focusLine; // invalid: the outline stays `line`
        QColor text;
        QColor placeholder;
        qreal radius = 8;
        qreal fontSize = 13;
        int inset = 8;
        int minHeight = 0; // 0: one line
        int maxHeight = 0; // 0: five lines
        // Return alone sends too (Shift+Return is then a new line).
        bool returnSends = false;
    };

    explicit CommentEditor(Look look, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setPlaceholder(const QString& text);
    QPlainTextEdit* field() const { return m_field; }
    void setLook(const Look& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged();
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int lineHeight() const;
    int wantedHeight() const;
    void applyLook();
    void fitHeight();

    Look m_look;
    QPlainTextEdit* m_field;
};

} // namespace ludora
