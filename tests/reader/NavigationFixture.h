#pragma once

#include "ReaderFixture.h"
#include "reader/model/ReaderSettings.h"
#include "service/Comic.h"
#include "service/Prefs.h"

#include <QSettings>
#include <vector>

namespace ludora::test {

// A column of pages of known heights that scrolls at once and reports each
// move back to the model, as the real column does.
struct GeometryColumn final : QObject, ReaderColumnPort {
    std::vector<double> heights;
    double height = 800;
    double width = 1100;
    double top = 0;
    ReaderModel* model = nullptr;
    std::vector<std::pair<double, bool>> scrolls; // (offset, animated) asked for
    int relayouts = 0;

    double viewWidth() const override { return width; }
    QSet<int> livePages() const override { return {}; }
    void relayout() override { ++relayouts; }
    double visibleTop() const override { return top; }
    double visibleHeight() const override { return height; }
    double documentHeight() const override {
        double d = 0;
        for (double h : heights)
            d += h;
        return d;
    }
    int rowAt(double y) const override {
        double edge = 0;
        for (std::size_t i = 0; i < heights.size(); ++i) {
            edge += heights[i];
            if (y < edge)
                return int(i);
        }
        return int(heights.size()) - 1;
    }
    double topOf(int index) const override {
        double d = 0;
        for (int i = 0; i < index && i < int(heights.size()); ++i)
            d += heights[std::size_t(i)];
        return d;
    }
    void scrollToOffset(double y, bool animated) override {
        scrolls.emplace_back(y, animated);
        moveTo(y);
    }
    // The user (or the view itself) moved the column.
    void moveTo(double y) {
        top = std::clamp(y, 0.0, std::max(documentHeight() - height, 0.0));
        if (model)
            model->columnScrolled(false);
    }
    double bottom() const { return std::max(documentHeight() - height, 0.0); }
};

// A paged view that can scroll a zoomed page a given number of times.
struct FakeZoom final : QObject, ReaderZoomPort {
    int stepsLeft = 0; // page steps and nudges it can still take
    double zoom = 1;
    bool focus = false;
    std::vector<std::pair<double, QPointF>> zooms;
    int focusZooms = 0;
    QPointF visible{500, 400};
    QPointF document{500, 800};
    void dropSharpRenders() override {}
    bool pageStep(int) override { return stepsLeft > 0 ? (--stepsLeft, true) : false; }
    bool nudge(double) override { return stepsLeft > 0 ? (--stepsLeft, true) : false; }
    double magnification() const override { return zoom; }
    QPointF visibleCentre() const override { return visible; }
    QPointF documentCentre() const override { return document; }
    void animateZoom(double target, QPointF centre, double) override {
        zooms.emplace_back(target, centre);
        zoom = std::clamp(target, 1.0, 8.0);
    }
    bool zoomBackToFocus(bool) override {
        if (!focus)
            return false;
        ++focusZooms;
        return true;
    }
};

struct FakeShell final : QObject, ReaderShellPort {
    int closes = 0;
    qint64 top = 0;
    std::vector<Comic> pushed;
    void closeReader() override { ++closes; }
    qint64 topComicId() const override { return top; }
    void pushComic(const Comic& comic) override {
        pushed.push_back(comic);
        top = comic.id;
    }
};

class NavigationFixture : public ReaderFixture {
protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        QSettings().clear();
    }

    // A started model on a demo issue, with a column and the shell attached.
    ReaderModel& openColumn(const demo::DemoIssue& issue, int page = 1, double pageHeight = 1000) {
        ReaderModel& model = makeReader();
        attachColumn(model, issue.pageCount, pageHeight);
        EXPECT_TRUE(open(model, issue.id, page));
        model.columnMetrics();
        return model;
    }

    ReaderModel& openPaged(const demo::DemoIssue& issue, int page = 1) {
        Prefs::setComicPaged(true, issue.comicId);
        ReaderModel& model = makeReader();
        EXPECT_TRUE(open(model, issue.id, page));
        model.setZoomView(&zoom, &zoom);
        return model;
    }

    void attachColumn(ReaderModel& model, int pages, double pageHeight) {
        column.heights.assign(std::size_t(pages), pageHeight);
        column.model = &model;
        model.setColumn(&column, &column);
    }

    // Moves the model's clock and delivers what that set going.
    void advance(qint64 ms) {
        clock.advance(ms);
        drainEvents();
    }

    // A model with the shell attached whose toasts are kept in `toasts`.
    ReaderModel& makeReader() {
        ReaderModel& model = makeModel();
        model.setShell(&shell, &shell);
        model.setStageSize(1400, 900);
        QObject::connect(&model, &ReaderModel::toast, &model,
                         [this](const QString& text, bool) { toasts.append(text); });
        return model;
    }

    // The first issue of a comic with at least two issues, and its next one.
    const demo::DemoIssue& firstOfSeries() const { return issueOf(2); }

    GeometryColumn column;
    FakeZoom zoom;
    FakeShell shell;
    QStringList toasts;
};

} // namespace ludora::test
