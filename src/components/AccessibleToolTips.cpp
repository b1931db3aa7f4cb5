#include "components/AccessibleToolTips.h"

#include "service/TextFunctions.h"

#include <QApplication>
#include <QEvent>
#include <QTextDocumentFragment>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace ludora {

QString plainToolTip(const QString& text) {
    if (text.isEmpty())
        return {};
    return u"<qt>"_s + text.toHtmlEscaped() + u"</qt>"_s;
}

void setPlainToolTip(QWidget* widget, const QString& text) {
    widget->setToolTip(plainToolTip(text));
    // The direction marks only order the drawn text; read aloud they are noise.
    widget->setAccessibleDescription(withoutBidiControls(text));
}

namespace {

// Marks a description that came from the tool tip, so a later tool tip may
// replace it while one set on purpose stays.
constexpr char kFromToolTip[] = "ludoraDescriptionFromToolTip";

class ToolTipDescriptions final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange && watched->isWidgetType())
            follow(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    static void follow(QWidget* widget) {
        const bool ours = widget->property(kFromToolTip).toBool();
        if (!ours && !widget->accessibleDescription().isEmpty())
            return;
        const QString tip = widget->toolTip();
        if (!Qt::mightBeRichText(tip)) {
            // A plain tool tip is read as it is.
            if (ours) {
                widget->setAccessibleDescription({});
                widget->setProperty(kFromToolTip, false);
            }
            return;
        }
        widget->setAccessibleDescription(accessibleText(QTextDocumentFragment::fromHtml(tip).toPlainText()));
        widget->setProperty(kFromToolTip, true);
    }
};

} // namespace

void installPlainToolTipDescriptions() {
    static QObject* installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new ToolTipDescriptions(qApp);
    qApp->installEventFilter(installed);
}

} // namespace ludora
