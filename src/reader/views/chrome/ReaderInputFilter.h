#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ludora {

class ReaderModel;

// Hands the reader's keys, clicks, pointer moves and wheel to its model
// while the reader is shown. Only what happens in the reader's own window
// counts, and keys go on untouched while a sheet is open or text is being
// typed. The keys the reader takes are also claimed before the menus' own
// shortcuts, so the menu bar does not have them first; the rest (Ctrl+W,
// Ctrl+Q and the like) go on to the menus.
class ReaderInputFilter final : public QObject {
    Q_OBJECT
public:
    // `reader`: the reader's own widget, whose window is the one that counts.
    ReaderInputFilter(ReaderModel& model, QWidget* reader, QObject* parent = nullptr);
    ~ReaderInputFilter() override;

    // The focus is in a field that takes typing.
    static bool editingText(const QWidget* focus);
    // A focused control of the chrome keeps the keys it works with (Space
    // and Return press a button; arrows move a slider or the rail).
    static bool controlKeeps(const QWidget* focus, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyGatesPass(QWidget* target) const;
    // The open menu of the reader's window that `watched` (a widget or its
    // window) is, if any.
    QWidget* readerPopup(const QObject* watched) const;
    bool overColumn(const QPointF& globalPos) const;
    void mouseEvent(QEvent* event);

    QPointer<ReaderModel> m_model;
    QPointer<QWidget> m_reader;
};

} // namespace ludora
