/*
 * Changes one reader preference at a time: a setter writes the value to the stored settings and
 * hands the model's field to publish() as a settings change. The reading direction is the
 * exception, being kept per comic and so needing an open chapter.
 */
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "service/Prefs.h"

namespace ludora {

void ReaderModel::setFit(ReaderFit fit) {
    ReaderSettings::store(ReaderSettings::kFit, int(fit));
    publish(m_fit, fit, ReaderChange::settings);
}

void ReaderModel::setBackground(ReaderBackground background) {
    ReaderSettings::store(ReaderSettings::kBackground, int(background));
    publish(m_background, background, ReaderChange::settings);
}

void ReaderModel::setBrightness(double level) {
    ReaderSettings::store(ReaderSettings::kBrightness, level);
    publish(m_brightness, level, ReaderChange::settings);
}

void ReaderModel::setRightToLeft(bool on) {
    if (!m_chapter || on == m_rtl)
        return;
    // The comic's own direction; the default for other comics stays.
    Prefs::setComicRightToLeft(on, m_chapter->comicId);
    publish(m_rtl, on, ReaderChange::settings);
}

void ReaderModel::setRailBottom(bool bottom) {
    publish(m_railBottom, bottom, ReaderChange::settings);
    ReaderSettings::store(ReaderSettings::kRailBottom, bottom);
}

// Stores nothing and sets no field; it only sends the settings notification.
void ReaderModel::storedSettingChanged() {
    notify(ReaderChange::settings);
}

} // namespace ludora
