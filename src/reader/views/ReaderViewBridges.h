#pragma once

#include "reader/model/ReaderPage.h"
#include "reader/model/ReaderSettings.h"
#include "service/Box.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace ludora {

class ReaderColumnView;
class ReaderModel;
class ReaderZoomScrollView;

// How the stage and the panel layer hand the model's state to the page
// views: each bridge makes its view once (giving it the model's bundle for
// its role and registering it with the model) and then pushes new inputs
// into it, doing only the work a change calls for.
struct ReaderColumnRep {
    // A summary of the column settings; a new value lays the column out again.
    QString layoutKey;

    static ReaderColumnView* make(ReaderModel& model, QWidget* parent);
    void update(ReaderModel& model, ReaderColumnView& view) const;
};

enum class ReaderZoomRole { paged, panel };

struct ReaderZoomRep {
    ReaderZoomRole role = ReaderZoomRole::paged;
    QList<std::shared_ptr<ReaderPage>> pages;
    // The page sets a turn shows next (the spreads either side), made ahead.
    QList<QList<std::shared_ptr<ReaderPage>>> ahead;
    // Names the page set: a new key means new pages.
    QString key;
    ReaderFit fit = ReaderFit::page;
    bool rtl = false;
    std::optional<Box> focus;
    // A new value zooms to the focus again.
    QString focusKey;

    static double maxMagnification(ReaderZoomRole role);
    static ReaderZoomScrollView* make(ReaderModel& model, ReaderZoomRole role, QWidget* parent);
    void update(ReaderModel& model, ReaderZoomScrollView& view) const;
};

} // namespace ludora
