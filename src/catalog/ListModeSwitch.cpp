/*
 * Two checkable buttons write the shared setting, and sync() sets their colours and check marks
 * from the stored value, never from the click itself. A change made through another switch arrives
 * by the setting's changed() signal, which runs sync() here too and is then passed on as this
 * widget's own signal.
 */
#include "catalog/ListModeSwitch.h"

#include "catalog/ListModeSetting.h"
#include "components/ButtonStyles.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
constexpr int kButtonSize = 30;
}

ListModeSwitch::ListModeSwitch(QWidget* parent)
    : QWidget(parent), m_grid(new GhostButton(u"square.grid.2x2"_s, {kButtonSize, Palette::Role::accent})),
      m_list(new GhostButton(u"list.bullet"_s, {kButtonSize, Palette::Role::ink2})) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_grid->setToolTip(u"Grid view"_s);
    m_grid->setAccessibleName(u"Grid view"_s);
    m_list->setToolTip(u"List view"_s);
    m_list->setAccessibleName(u"List view"_s);
    row->addWidget(m_grid);
    row->addWidget(m_list);
    // Checkable, so screen readers tell which one is on; a click on the one
    // that is on keeps it on.
    m_grid->setCheckable(true);
    m_list->setCheckable(true);
    connect(m_grid, &QAbstractButton::clicked, this, [this] {
        ListModeSetting::shared().setValue(false);
        // A click on the button that is already on unchecks it, and setValue() then emits nothing
        // because the value is the same. This direct call is what checks it again.
        sync();
    });
    connect(m_list, &QAbstractButton::clicked, this, [this] {
        ListModeSetting::shared().setValue(true);
        sync();
    });
    connect(&ListModeSetting::shared(), &ListModeSetting::changed, this, [this](bool list) {
        sync();
        Q_EMIT changed(list);
    });
    sync();
}

void ListModeSwitch::sync() {
    const bool list = ListModeSetting::shared().value();
    m_grid->setStyle({kButtonSize, list ? Palette::Role::ink2 : Palette::Role::accent});
    m_list->setStyle({kButtonSize, list ? Palette::Role::accent : Palette::Role::ink2});
    m_grid->setChecked(!list);
    m_list->setChecked(list);
}

} // namespace ludora
