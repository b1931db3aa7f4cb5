/*
 * Builds the labels, pickers, sliders, pop-ups and switches of the reader's settings, and the
 * widgets that stack them in titled sections. Their colours come from ReaderChromeColors, and
 * sliders and pop-ups get them through one fixed palette. A toggle row turns a click on itself
 * into a click on its switch and passes the switch's signal on as its own, while showValue()
 * carries a state the other way, into the control. Nothing here reads or stores a setting: callers
 * listen to the signals and push values in.
 */
#include "reader/views/settings/ReaderSettingsRows.h"

#include "components/ButtonStyles.h"
#include "components/SegmentedPicker.h"
#include "components/TextLabel.h"
#include "reader/views/chrome/ReaderChromeColors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace ludora {

namespace C = ReaderChromeColors;

namespace {

// Mixes each channel linearly, alpha included: an alpha going from 0.2 to 1.0 is 0.6 at t = 0.5. t
// is not clamped, so callers keep it between 0 and 1.
QColor blend(const QColor& from, const QColor& to, qreal t) {
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

// Setting a role without naming a colour group sets it for active, inactive and disabled alike, so
// these roles do not grey out by themselves on a disabled control. Roles not set here keep the
// application's colours.
QPalette controlPalette() {
    QPalette palette;
    palette.setColor(QPalette::Highlight, C::accent());
    palette.setColor(QPalette::HighlightedText, C::foreground());
    palette.setColor(QPalette::Button, C::placeholder());
    palette.setColor(QPalette::ButtonText, C::foreground());
    palette.setColor(QPalette::Window, C::bar());
    palette.setColor(QPalette::WindowText, C::foreground());
    palette.setColor(QPalette::Base, C::bar());
    palette.setColor(QPalette::AlternateBase, C::placeholder());
    palette.setColor(QPalette::Text, C::foreground());
    palette.setColor(QPalette::Light, C::hairline());
    palette.setColor(QPalette::Midlight, C::hairline());
    palette.setColor(QPalette::Dark, C::hairline());
    palette.setColor(QPalette::Mid, C::hairline());
    palette.setColor(QPalette::Shadow, C::background());
    return palette;
}

} // namespace

void markReaderControl(QWidget* control) {
    // Tab reaches the control, but a click or the wheel does not move the keyboard focus to it.
    control->setFocusPolicy(Qt::TabFocus);
    control->setProperty("ludoraReaderControl", true);
}

TextLabel* readerText(const QString& text, qreal pixelSize, const QColor& color, QWidget* parent) {
    auto* label = new TextLabel(parent);
    label->setTextFont(C::font(pixelSize));
    label->setColor(color);
    label->setMaxLines(0);
    label->setText(text);
    return label;
}

SegmentedPicker* readerPicker(const QStringList& titles, const QString& name, QWidget* parent) {
    auto* picker = new SegmentedPicker(titles, parent);
    picker->setFixedAppearance(true);
    picker->setAccessibleName(name);
    // The segments take the focus one by one, so the mark goes on each of them and not on the
    // picker.
    for (int i = 0; i < picker->count(); ++i)
        markReaderControl(picker->segment(i));
    return picker;
}

QSlider* readerSlider(int low, int high, int step, const QString& name, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(low, high);
    slider->setSingleStep(step);
    // A click in the groove or Page Up then moves as far as an arrow key: with a step of 5, from
    // 50 to 55. Dragging does not snap to the step and can stop at 52.
    slider->setPageStep(step);
    slider->setPalette(controlPalette());
    slider->setAccessibleName(name);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slider->setMinimumWidth(60);
    markReaderControl(slider);
    return slider;
}

QComboBox* readerPopUp(const QStringList& titles, const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItems(titles);
    box->setPalette(controlPalette());
    // The list pops up in a window of its own, which would take the
    // application's light or dark palette.
    box->view()->setPalette(controlPalette());
    // The view sits inside a container that draws the edge around the list, so that needs the
    // palette too.
    if (QWidget* popup = box->view()->parentWidget())
        popup->setPalette(controlPalette());
    box->setFont(C::font(12.5));
    box->setAccessibleName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    markReaderControl(box);
    return box;
}

// Switch -----------------------------------------------------------------

ReaderSwitch::ReaderSwitch(const QString& title, QWidget* parent)
    : SwitchButton(title, QSize(30, 17), parent) {
    markReaderControl(this);
}

QColor ReaderSwitch::trackColor(qreal knob) const {
    // At 0 the track is the faint white, at 1 the full accent, and in between it fades along with
    // the knob.
    return blend(C::white(0.2), C::accent(), knob);
}

QColor ReaderSwitch::focusColor() const {
    return C::accent();
}

// Section ----------------------------------------------------------------

ReaderSettingsSection::ReaderSettingsSection(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title) {
    setAccessibleName(title);
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    QFont font = C::font(10.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    m_titleLabel = new TextLabel(this);
    m_titleLabel->setTextFont(font);
    m_titleLabel->setColor(C::accent());
    // Capitals are for the eye only; the accessible name keeps the title as it was given.
    m_titleLabel->setText(title.toUpper());
    m_rows->addWidget(m_titleLabel);
}

// Rows stand under the title in the order they are added, and the section owns them from here on.
void ReaderSettingsSection::addRow(QWidget* row) {
    row->setParent(this);
    m_rows->addWidget(row);
}

// Toggle row -------------------------------------------------------------

ReaderToggleRow::ReaderToggleRow(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_title = readerText(title, 12.5, C::foreground(), this);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_switch = new ReaderSwitch(title, this);
    // The title takes all the spare width, which holds the switch at the far edge.
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // clicked follows the user or click(), not setChecked(), so a state set that way is not
    // reported as a change.
    connect(m_switch, &QAbstractButton::clicked, this, &ReaderToggleRow::toggled);
}

void ReaderToggleRow::setTitle(const QString& title) {
    // The texts below change together, so comparing the label is enough to skip all the work.
    if (m_title->text() == title)
        return;
    m_title->setText(title);
    m_switch->setText(title);
    m_switch->setAccessibleName(title);
}

QString ReaderToggleRow::title() const {
    return m_title->text();
}

bool ReaderToggleRow::isOn() const {
    return m_switch->isChecked();
}

void ReaderToggleRow::showValue(bool on) {
    m_switch->showValue(on);
}

// Other buttons are ignored and travel on to the parent widget.
void ReaderToggleRow::mousePressEvent(QMouseEvent* event) {
    // Kept here, so the release comes back to flip the switch.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ReaderToggleRow::mouseReleaseEvent(QMouseEvent* event) {
    // The row gets the release even when the pointer has left it, so dragging off before letting
    // go cancels the flip.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_switch->isEnabled()) {
        // click() flips the switch and emits clicked, so listeners of the row hear the same signal
        // as for a press on the switch itself.
        m_switch->click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Labeled ----------------------------------------------------------------

ReaderLabeled::ReaderLabeled(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    m_title = readerText(title, 12, C::muted(), this);
    // The row takes ownership of the content, so m_content is deleted along with it.
    content->setParent(this);
    stack->addWidget(m_title);
    stack->addWidget(content);
}

void ReaderLabeled::setTitle(const QString& title) {
    if (m_title->text() != title)
        m_title->setText(title);
}

QString ReaderLabeled::title() const {
    return m_title->text();
}

} // namespace ludora
