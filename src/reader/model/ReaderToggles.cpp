#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "service/Prefs.h"

#include <cmath>

namespace ludora {

// The reader's switches. Those remembered across launches are stored as
// they change.

void ReaderModel::toggleRail() {
    ReaderSettings::store(ReaderSettings::kRail, !m_showRail);
    publish(m_showRail, !m_showRail, ReaderChange::chrome);
}

void ReaderModel::toggleSettings() {
    publish(m_settingsOpen, !m_settingsOpen, ReaderChange::chrome);
    if (m_settingsOpen) {
        // The chrome stays up while the panel is open.
        m_lastInputMs = m_clock->monotonicMs();
        publish(m_chrome, true, ReaderChange::chrome);
    }
}

void ReaderModel::setPaged(bool flag) {
    if (!m_chapter || m_paged == flag)
        return;
    const int old = current();
    stopAuto();
    leavePanels(false);
    Prefs::setComicPaged(flag, m_chapter->comicId);
    m_paged = flag;
    // Told once, below, when spreads and page agree.
    m_navigation->replaceSpreads(spreadsFor(), flag);
    if (flag) {
        m_column.set(nullptr, nullptr);
    } else {
        m_zoomView.set(nullptr, nullptr);
        m_navigation->setPendingJump(old);
    }
    notify(ReaderChange::pages);
    notify(ReaderChange::position);
    requestImages(current());
}

void ReaderModel::toggleSpreads(bool on) {
    ReaderSettings::store(ReaderSettings::kSpreads, on);
    publish(m_spreadsOn, on, ReaderChange::settings);
    if (!m_paged || m_pages.isEmpty())
        return; // the column takes it up when paged mode is next used
    const int old = current();
    buildSpreads();
    m_navigation->setCurrent(m_navigation->restingPage(old));
    requestImages(current());
}

void ReaderModel::setColumn(std::optional<int> width, std::optional<bool> fill) {
    using namespace ReaderSettings;
    if (width) {
        store(kColumn, std::clamp(*width, kColumnMin, int(ReaderSettings::kColumnMax)));
        const qint64 stored = Prefs::intValue(QString::fromLatin1(kColumn), 1100);
        publish(m_columnMax, int(std::clamp<qint64>(stored, kColumnMin, ReaderSettings::kColumnMax)),
                ReaderChange::settings);
    }
    if (fill) {
        store(kColumnFill, *fill);
        publish(m_columnFill, *fill, ReaderChange::settings);
    }
    if (ReaderColumnPort* port = column())
        port->relayout(); // keeps the reading position
    requestImages(current());
}

void ReaderModel::zoomStep(int step) {
    // Panel mode zooms its own view; otherwise the paged view, and in the
    // column the column's width.
    ReaderZoomPort* panelZoom = panelMode() ? panelZoomView() : nullptr;
    if (panelZoom || m_paged) {
        ReaderZoomPort* zoom = panelZoom ? panelZoom : zoomView();
        if (!zoom)
            return;
        if (step != 0) {
            const double target = zoom->magnification() * (step > 0 ? 1.25 : 0.8);
            zoom->animateZoom(target, zoom->visibleCentre(), 0.18);
        } else if (!zoom->zoomBackToFocus(true)) {
            zoom->animateZoom(1, zoom->documentCentre(), 0.18);
        }
        return;
    }
    if (step == 0) {
        setColumn(1100, false);
        return;
    }
    int base = m_columnMax;
    if (m_columnFill) {
        const ReaderColumnPort* port = column();
        base = port ? int(std::floor(port->viewWidth())) : 1100;
    }
    setColumn(base + step * 100, false);
}

void ReaderModel::setFindOpen(bool open) {
    publish(m_findOpen, open, ReaderChange::chrome);
}

} // namespace ludora
