/*
 * Extends the navigation fixture with what tests of the bars need: issues made in memory, and
 * enter and leave events handed straight to a widget.
 */
#pragma once

#include "../NavigationFixture.h"

#include <QEnterEvent>
#include <QTest>
#include <QWidget>

namespace ludora::test {

class ChromeFixture : public NavigationFixture {
protected:
    // An issue of `count` made-up pages, never fetched unless drawn.
    ChapterPages madeUp(int count, qint64 previous = 0, qint64 next = 0) const {
        ChapterPages c;
        c.id = 77;
        c.comicId = 9001;
        c.comicTitle = QStringLiteral("Harbour Lights");
        c.title = QStringLiteral("The Lighthouse Keeper");
        c.label = QStringLiteral("12");
        // Zero means there is no such neighbour, and its issue button is then disabled.
        c.previous = previous;
        c.next = next;
        for (int i = 0; i < count; ++i)
            c.pages.append(service->mediaUrl(QStringLiteral("/nothing/") + QString::number(i)));
        return c;
    }

    // sendEvent returns once the widget has handled the event, so a test can check the result at
    // once, without a real pointer.
    static void enter(QWidget* widget) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    }
    static void leave(QWidget* widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
};

} // namespace ludora::test
