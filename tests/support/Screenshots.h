#pragma once

#include "TestSupport.h"
#include "components/Palette.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace ludora::test {

// Shows `widget`, lets its fades and layouts settle and grabs it; with
// LUDORA_SHOT_DIR set the picture is kept there, named for the theme.
inline void saveScreenshot(QWidget& widget, const QString& name, int settleMs = 350) {
    widget.show();
    spin(settleMs);
    const QPixmap shot = widget.grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("LUDORA_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    shot.save(dir + u'/' + name +
              (Palette::isDark() ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

} // namespace ludora::test
