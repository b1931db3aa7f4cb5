#pragma once

#include "components/Palette.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QDialog;
class QWidget;

namespace ludora {

// The look of a sheet over its window, given to any dialog: one surface
// with a hairline edge, and the window's page dimmed behind it while it is
// shown. Without a window manager nothing else sets a sheet apart from the
// page. The frame belongs to the dialog and goes with it.
class SheetFrame final : public QObject {
    Q_OBJECT
public:
    struct Look {
        // The surface's colour; none keeps the dialog's own background and
        // draws only the edge.
        std::optional<Palette::Role> fill = Palette::Role::surface;
        // Drawn in the dark look whatever the application's theme.
        bool alwaysDark = false;
    };

    static SheetFrame* decorate(QDialog* dialog, Look look);
    static SheetFrame* decorate(QDialog* dialog) { return decorate(dialog, Look{}); }

    // The veil over the page; null until the dialog is first shown, and for
    // a dialog without a window.
    QWidget* dimmer() const { return m_dimmer; }

    ~SheetFrame() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SheetFrame(QDialog* dialog, Look look);
    void showDimmer();
    void hideDimmer();
    void paint();

    QDialog* m_dialog;
    Look m_look;
    QPointer<QWidget> m_dimmer;
};

} // namespace ludora
