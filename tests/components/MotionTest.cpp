// Reduced motion: the desktop's answer through the portal decides; without
// one, Qt's UI-effects hint does.
#include "components/Motion.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace ludora;

TEST(Motion, TheDesktopsAnswerElseQtsEffectsHint) {
    const bool before = QApplication::isEffectEnabled(Qt::UI_General);
    struct Case {
        std::optional<bool> animations;
        bool qtEffects;
        bool reduced;
    };
    const Case cases[] = {
        {true, false, false},
        {false, true, true}, // the portal's answer wins
        {std::nullopt, true, false},
        {std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        QApplication::setEffectEnabled(Qt::UI_General, c.qtEffects);
        EXPECT_EQ(reducesMotion(c.animations), c.reduced)
            << (c.animations ? int(*c.animations) : -1) << " " << c.qtEffects;
    }
    QApplication::setEffectEnabled(Qt::UI_General, before);
}
