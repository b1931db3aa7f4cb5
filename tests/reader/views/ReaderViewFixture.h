/*
 * Gives tests of the reader's views a model with a made-up issue, a place to keep their widgets,
 * and mouse and wheel input. A test usually gets its model from modelWithPages(), builds a view
 * over it, hands the view to keep() and sends it events. Reported takes the place of the model's
 * event closures and records what a view reports, so that a test can compare lists instead of
 * following the effects in the model. The input helpers deliver their events synchronously, so the
 * results can be read on the next line.
 */
#pragma once

#include "../ReaderFixture.h"
#include "service/Prefs.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <optional>

namespace ludora::test {

// What a page view reported through the model's bundle.
struct Reported {
    // The zone is the x and y of the report as they came; the point stays empty when the view gave
    // none.
    struct Click {
        QPointF zone;
        int page = -1; // -1: beside the pages
        std::optional<QPointF> point;
    };
    QList<Click> clicks;
    QList<int> doubleClicks;
    QList<QPair<int, int>> badges;
    QList<int> retries;
    QList<int> menus;
    QList<int> turns;
    int activity = 0;
    // The answer handed back to a view that reports a double click; a test sets it to choose
    // between handled and not handled.
    bool doubleClickHandled = false;

    // Takes the bundle's closures over.
    void watch(ReaderEvents& events) {
        // The reset drops every closure the bundle held, so the one plain flag is saved across it.
        // The reset also removes a turn closure, so watchTurns() has to be called after watch(),
        // not before. The new closures hold a pointer to this object, which must stay in place as
        // long as the bundle is used.
        const bool immediate = events.immediate;
        events = ReaderEvents{};
        events.immediate = immediate;
        events.click = [this](double x, double y, ReaderPage* page, std::optional<QPointF> point) {
            clicks.append(Click{QPointF(x, y), page ? page->index() : -1, point});
        };
        events.doubleClick = [this](ReaderPage& page, QPointF) {
            doubleClicks.append(page.index());
            return doubleClickHandled;
        };
        events.badge = [this](ReaderPage& page, int tag) { badges.append({page.index(), tag}); };
        events.retry = [this](ReaderPage& page) { retries.append(page.index()); };
        events.menu = [this](ReaderPage& page, std::optional<QPointF>) { menus.append(page.index()); };
        events.activity = [this] { ++activity; };
    }
    void watchTurns(ReaderEvents& events) {
        events.turn = [this](int direction) { turns.append(direction); };
    }
};

// Page views over a model whose issue is made up here: its pages point at a
// closed loopback port, so they stay without pictures (and unknown in shape)
// unless a test hands them one.
class ReaderViewFixture : public ReaderFixture {
protected:
    void TearDown() override {
        // The views were made over models from the base fixture, so they have to go before its
        // TearDown() runs.
        widgets.clear();
        ReaderFixture::TearDown();
    }

    ReaderModel& modelWithPages(int count, bool paged = false, qint64 issue = 901) {
        ReaderModel& model = makeModel();
        model.setStageSize(800, 700); // one page at a time when paged
        issueWith(model, count, paged, issue);
        return model;
    }

    static void issueWith(ReaderModel& model, int count, bool paged, qint64 issue, qint64 page = 1) {
        ChapterPages chapter;
        chapter.id = issue;
        chapter.comicId = 4242;
        chapter.title = QStringLiteral("Made up");
        for (int i = 0; i < count; ++i)
            chapter.pages.append(QStringLiteral("http://127.0.0.1:9/page-%1.jpg").arg(i + 1));
        // Stored before the model gets the issue, so that it is in place when the pages are laid
        // out. All issues made here share one comic id, so the last call's choice holds for the
        // whole comic.
        Prefs::setComicPaged(paged, chapter.comicId);
        model.applyChapter(chapter, page);
    }

    // A decoded picture of this shape, as the model would install it.
    static void picture(ReaderPage& page, double aspect, int width = 200,
                        QColor colour = QColor(200, 60, 60)) {
        // The aspect is height over width: 200 wide at 1.5 gives a picture 300 high.
        QImage image(width, int(std::lround(width * aspect)), QImage::Format_RGB32);
        image.fill(colour);
        page.madeWidth = width;
        page.setAspect(aspect);
        page.setKnown(true);
        page.setStatus(QString());
        // The image comes last, when the page already has its shape and is marked as known.
        page.setImage(image);
    }

    // Takes ownership and returns the same pointer with its own type. The widget must not have
    // another owner, or it would be deleted twice.
    template <class W> W* keep(W* widget) {
        widgets.emplace_back(widget);
        return widget;
    }

    // Mouse events as the window system sends them, to a view's viewport.
    static void send(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                     Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    static void press(QWidget* w, QPointF pos) {
        send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    }
    static void move(QWidget* w, QPointF pos) {
        // A move is not caused by a button, so the button is none, while the left one is still
        // listed as held. In release() it is the other way round.
        send(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
    }
    static void release(QWidget* w, QPointF pos) {
        send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    static void click(QWidget* w, QPointF pos) {
        press(w, pos);
        release(w, pos);
    }
    // Follows Qt's order of press, release, double click, release, so the view sees an ordinary
    // click first.
    static void doubleClick(QWidget* w, QPointF pos) {
        click(w, pos);
        send(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
        release(w, pos);
    }
    // The moves are evenly spaced and the last one lands on the end point: from 0 to 100 in 4
    // steps they go to 25, 50, 75 and 100.
    static void drag(QWidget* w, QPointF from, QPointF to, int steps = 4) {
        press(w, from);
        for (int i = 1; i <= steps; ++i)
            move(w, from + (to - from) * (double(i) / steps));
        release(w, to);
    }
    static void rightClick(QWidget* w, QPoint pos) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, w->mapToGlobal(pos));
        QCoreApplication::sendEvent(w, &event);
    }
    // With the default empty pixels the event carries only angle steps, like a plain mouse wheel.
    static void wheel(QWidget* w, QPointF pos, QPoint angle, QPoint pixels = {},
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::ScrollPhase phase = Qt::NoScrollPhase) {
        QWheelEvent event(pos, w->mapToGlobal(pos), pixels, angle, Qt::NoButton, modifiers, phase, false);
        QCoreApplication::sendEvent(w, &event);
    }

    std::vector<std::unique_ptr<QWidget>> widgets;
};

} // namespace ludora::test
