#include "reader/views/ReaderParts.h"

#include "comments/ReaderCommentsDock.h"
#include "comments/ReaderCommentsPane.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/chrome/ReaderAutoPill.h"
#include "reader/views/chrome/ReaderControlBar.h"
#include "reader/views/chrome/ReaderEndCard.h"
#include "reader/views/chrome/ReaderRail.h"
#include "reader/views/chrome/ReaderTopBar.h"
#include "reader/views/panels/ReaderPanelLayer.h"
#include "reader/views/settings/ReaderSettingsPanel.h"
#include "service/Downloads.h"

namespace ludora {

ReaderParts ReaderParts::standard() {
    ReaderParts parts;
    parts.topBar = [](ReaderModel& model, bool floating, QWidget* parent) -> QWidget* {
        return new ReaderTopBar(model, floating, parent);
    };
    parts.rail = [](ReaderModel& model, bool bottom, QWidget* parent) -> QWidget* {
        return new ReaderRail(model, bottom, parent);
    };
    parts.controlBar = [](ReaderModel& model, QWidget* parent) -> QWidget* {
        return new ReaderControlBar(model, parent);
    };
    parts.endCard = [](ReaderModel& model, QWidget* parent) -> QWidget* {
        return new ReaderEndCard(model, parent);
    };
    parts.autoPill = [](ReaderModel& model, QWidget* parent) -> QWidget* {
        return new ReaderAutoPill(model, parent);
    };
    parts.commentsPane = [](ReaderModel& model, QWidget* parent) -> QWidget* {
        return dockReaderComments(model, parent);
    };
    parts.panelLayer = [](ReaderModel& model, QWidget* parent) {
        return new ReaderPanelLayer(model, parent);
    };
    parts.panelShown = [](const ReaderModel& model) { return model.panel().has_value(); };
    parts.settingsPanel = [](ReaderModel& model, QWidget* parent) -> QWidget* {
        return new ReaderSettingsPanel(model, Downloads::shared(), parent);
    };
    return parts;
}

} // namespace ludora
