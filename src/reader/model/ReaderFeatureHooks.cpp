#include "reader/model/ReaderModel.h"

namespace ludora {

// Panel-by-panel reading, saved pages and the smart speed arrive with their
// own features. Until then the keys and buttons that reach for them keep
// the reader as it is rather than pretend.

bool ReaderModel::panelMode() const {
    return false;
}

void ReaderModel::startPanels() {}

void ReaderModel::panelStep(int direction) {
    Q_UNUSED(direction);
}

void ReaderModel::leavePanels(bool moveToPage) {
    Q_UNUSED(moveToPage);
    leavePanel();
}

void ReaderModel::leavePanel() {
    ++m_panelToken;
}

bool ReaderModel::openBubble(int pageIndex, int bubble) {
    Q_UNUSED(pageIndex);
    Q_UNUSED(bubble);
    return false;
}

void ReaderModel::savePageTask(qint64 pageNumber) {
    Q_UNUSED(pageNumber);
}

double ReaderModel::smartSpeedFactor() {
    return 1;
}

} // namespace ludora
