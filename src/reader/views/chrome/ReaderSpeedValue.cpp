/*
 * Presents a plain widget to assistive technology as a spin box by attaching the model to it as a
 * dynamic property. An accessibility factory recognises the property and builds an interface that
 * looks the model up on each call and holds no value of its own. Levels are one higher here than
 * in the model, so a model speed of 0 is read out as 1.
 */
#include "reader/views/chrome/ReaderSpeedValue.h"

#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

namespace ludora {

namespace {

constexpr char kModelProperty[] = "ludoraSpeedModel";

ReaderModel* modelOf(const QObject* object) {
    return qobject_cast<ReaderModel*>(object->property(kModelProperty).value<QObject*>());
}

class SpeedAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpeedAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::SpinBox) {}

    // The base class does not offer the value interface; without this case a client would find a
    // spin box with no value to read or set.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return QString::number(currentValue().toInt());
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override {
        const ReaderModel* model = modelOf(object());
        return model ? model->speed() + 1 : 0;
    }
    // Undoes the offset of currentValue(): a client that sets 4 gives the model a speed of 3.
    void setCurrentValue(const QVariant& value) override {
        if (ReaderModel* model = modelOf(object()))
            model->setSpeed(value.toInt() - 1);
    }
    QVariant maximumValue() const override { return ReaderSettings::kSpeedMax + 1; }
    QVariant minimumValue() const override { return 1; }
    QVariant minimumStepSize() const override { return 1; }
};

// Qt offers the factory objects of other kinds too; null leaves those without the property to the
// next factory.
QAccessibleInterface* speedAccessible(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->property(kModelProperty).isValid())
        return new SpeedAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void showSpeedAsValue(QWidget* widget, ReaderModel& model) {
    static const bool factory = [] {
        QAccessible::installFactory(&speedAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    // Has to come before the query below, which may create the interface at once and finds the
    // right kind through this property.
    widget->setProperty(kModelProperty, QVariant::fromValue<QObject*>(&model));
    // An interface made before (a name set earlier makes one) is dropped, so
    // the next one asked for is this kind.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<SpeedAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void announceSpeedChange(QWidget* widget, const ReaderModel& model) {
    QAccessibleValueChangeEvent event(widget, model.speed() + 1);
    QAccessible::updateAccessibility(&event);
}

} // namespace ludora
