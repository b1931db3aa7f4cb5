#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>

namespace ludora {

class ReaderModel;
class ReaderNavigation;
class ReaderPage;

// What keys, clicks and the wheel mean in the reader. The screen's event
// filter hands over only what reaches the reader's own window with no sheet
// open and no text being edited; everything here decides on the model's
// state at the moment of the event.
class ReaderInput final : public QObject {
    Q_OBJECT
public:
    ReaderInput(ReaderModel& model, ReaderNavigation& navigation);

    // True when the key was consumed; false passes it on (to the menus and
    // the window).
    bool keyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    bool claimsKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) const;
    void escape();

    void pointerPressed();
    void pointerMoved();
    void wheelScrolled(double deltaY, bool overColumn);
    void clickAt(double x, double y);
    bool bubbleAt(const ReaderPage& page, QPointF point);

    // The character a key stands for, lower case, whatever the modifiers;
    // empty for keys that type nothing.
    static QString characters(int key, const QString& text);

private:
    // The action for a key in the model's present state; empty passes it on.
    std::function<void()> action(int key, Qt::KeyboardModifiers modifiers, const QString& text) const;
    std::function<void()> panelAction(int key, bool shift, const QString& chars) const;
    void stopRunningCountdown();

    ReaderModel& m_model;
    ReaderNavigation& m_navigation;
};

} // namespace ludora
