#include "reader/views/ReaderParts.h"

#include "comments/ReaderCommentsDock.h"
#include "comments/ReaderCommentsPane.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/panels/ReaderPanelLayer.h"

namespace ludora {

ReaderParts ReaderParts::standard() {
    // The bars, rails, cards and panels join here as they are built.
    ReaderParts parts;
    parts.commentsPane = [](ReaderModel& model, QWidget* parent) -> QWidget* {
        return dockReaderComments(model, parent);
    };
    parts.panelLayer = [](ReaderModel& model, QWidget* parent) {
        return new ReaderPanelLayer(model, parent);
    };
    parts.panelShown = [](const ReaderModel& model) { return model.panel().has_value(); };
    return parts;
}

} // namespace ludora
