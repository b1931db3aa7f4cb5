/*
 * Holds what the views show of one page. A setter compares first and emits changed() after
 * storing, so a listener reads the new value and a repeated one causes no needless repaint.
 */
#include "reader/model/ReaderPage.h"

namespace ludora {

ReaderPage::ReaderPage(int index, QString url, QString thumb)
    : m_index(index), m_url(std::move(url)), m_thumb(std::move(thumb)) {}

// Clearing a page that has no picture is the one silent case; handing in the same picture twice
// emits twice.
void ReaderPage::setImage(const QImage& image) {
    // Pictures compare by identity: a new picture always counts as a change.
    if (image.isNull() && m_image.isNull())
        return;
    m_image = image;
    Q_EMIT changed();
}

void ReaderPage::setAspect(double aspect) {
    if (aspect == m_aspect)
        return;
    m_aspect = aspect;
    Q_EMIT changed();
}

void ReaderPage::setKnown(bool known) {
    if (known == m_known)
        return;
    m_known = known;
    Q_EMIT changed();
}

void ReaderPage::setStatus(const QString& status) {
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void ReaderPage::setFailed(bool failed) {
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT changed();
}

void ReaderPage::setOverlays(const ReaderOverlayItems& overlays) {
    if (overlays == m_overlays)
        return;
    m_overlays = overlays;
    Q_EMIT changed();
}

} // namespace ludora
