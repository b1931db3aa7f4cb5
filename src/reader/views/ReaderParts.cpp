/*
 * Builds the standard set of factories for the pieces around and over the pages. The factories
 * capture nothing: model and parent arrive with each call, so one set can serve several readers.
 * Callbacks that stay behind in a made widget hold the model through a QPointer and do nothing
 * once it is gone.
 */
#include "reader/views/ReaderParts.h"

#include "comments/ReaderCommentsPane.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderCommentsDock.h"
#include "reader/views/chrome/ReaderAutoPill.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderControlBar.h"
#include "reader/views/chrome/ReaderEndCard.h"
#include "reader/views/chrome/ReaderRail.h"
#include "reader/views/chrome/ReaderTopBar.h"
#include "reader/views/menus/ReaderMoreMenu.h"
#include "reader/views/panels/ReaderPanelLayer.h"
#include "reader/views/settings/ReaderSettingsPanel.h"
#include "service/Downloads.h"

#include <QPointer>
#include <QScreen>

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
        auto* bar = new ReaderControlBar(model, parent);
        QPointer<ReaderModel> m(&model);
        // The bar is the context object, so the handler cannot run after the bar is deleted and
        // its raw pointer is good inside.
        QObject::connect(bar, &ReaderControlBar::moreRequested, bar, [m, bar](QPoint anchor, bool compact) {
            if (!m)
                return;
            // Owned by the window, not the bar: the idle bars are deleted
            // once they slide out, and the menu must stay under the pointer.
            QMenu* menu = ReaderMoreMenu::make(*m, compact, bar->window());
            // The window would otherwise keep one closed menu for each request until it is
            // destroyed itself.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // The menu was built on the model, so it closes when the model goes.
            QObject::connect(m, &QObject::destroyed, menu, &QWidget::close);
            // The bar sits at the bottom: the menu opens above the button when
            // it does not fit below, rather than over it.
            const QScreen* screen = bar->screen();
            // The size hint is used because the menu has not been shown yet.
            const int height = menu->sizeHint().height();
            // With the screen ending at 1079, an anchor at 1000 and a menu 200 high, 1200 is too
            // low. A button 28 high then moves the anchor up by 228 to 772, and the menu ends at
            // 972, clear of the button.
            if (screen && anchor.y() + height > screen->availableGeometry().bottom())
                anchor.ry() -= bar->moreButton()->height() + height;
            menu->popup(anchor);
        });
        return bar;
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
        auto* layer = new ReaderPanelLayer(model, parent);
        QPointer<ReaderModel> m(&model);
        // Weak for the same reason as in the control bar: sharing after the model is gone is
        // dropped.
        layer->setShare([m](int page, const Box& box) {
            if (m)
                m->sharePicture(page, box);
        });
        return layer;
    };
    // Read from the model at each call, so the layer's visibility follows the panel state.
    parts.panelShown = [](const ReaderModel& model) { return model.panel().has_value(); };
    parts.settingsPanel = [](ReaderModel& model, QWidget* parent) -> QWidget* {
        return new ReaderSettingsPanel(model, Downloads::shared(), parent);
    };
    return parts;
}

} // namespace ludora
