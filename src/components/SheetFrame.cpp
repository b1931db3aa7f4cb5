/*
 * Gives a dialog a painted surface and dims the window behind it, all from an event filter on the
 * dialog. Show and hide events do the same to a veil in the owner's window, and a paint event
 * draws fill and edge first. The filter consumes no event, so the dialog still handles each
 * itself. The veil is a child of that window and not of the frame, so the frame's destructor
 * deletes it.
 */
#include "components/SheetFrame.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

class SheetDimmer final : public QWidget {
public:
    explicit SheetDimmer(QWidget* window) : QWidget(window) {
        setObjectName(u"sheetDimmer"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
        hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // No layout holds the veil, so it follows the window's size from here.
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, Palette::isDark() ? 120 : 80));
    }
};

} // namespace

SheetFrame* SheetFrame::decorate(QDialog* dialog, Look look) {
    if (!dialog)
        return nullptr;
    // One frame per dialog: a second call returns the first frame and does not apply its `look`.
    // Searching direct children only keeps a nested dialog's frame from being taken for this one.
    if (auto* existing = dialog->findChild<SheetFrame*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new SheetFrame(dialog, look);
}

SheetFrame::SheetFrame(QDialog* dialog, Look look) : QObject(dialog), m_dialog(dialog), m_look(look) {
    dialog->installEventFilter(this);
    // A dialog already on screen has had its show event, so the veil goes up here.
    if (dialog->isVisible())
        showDimmer();
}

SheetFrame::~SheetFrame() {
    // Runs while the dialog is being destroyed: the page must not stay dim.
    delete m_dimmer.data();
}

bool SheetFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_dialog)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        showDimmer();
        break;
    case QEvent::Hide:
        hideDimmer();
        break;
    case QEvent::Paint:
        // Under the dialog's own painting, which comes after.
        paint();
        break;
    default:
        break;
    }
    return false;
}

void SheetFrame::showDimmer() {
    QWidget* owner = m_dialog->parentWidget();
    if (!owner)
        return;
    QWidget* window = owner->window();
    // A dialog since moved to another window gets a new veil there.
    if (!m_dimmer || m_dimmer->parentWidget() != window) {
        delete m_dimmer.data();
        m_dimmer = new SheetDimmer(window);
    }
    m_dimmer->setGeometry(window->rect());
    m_dimmer->show();
    m_dimmer->raise();
}

void SheetFrame::hideDimmer() {
    if (m_dimmer)
        m_dimmer->hide();
}

void SheetFrame::paint() {
    const bool dark = m_look.alwaysDark || Palette::isDark();
    QPainter p(m_dialog);
    if (m_look.fill)
        p.fillRect(m_dialog->rect(), Palette::color(*m_look.fill, dark));
    p.setPen(QPen(Palette::color(Palette::Role::line, dark), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(m_dialog->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace ludora
