#pragma once

#include "reader/model/ReaderOverlay.h"
#include "service/Box.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace ludora {

// One page of the open issue. Views watch `changed()`; the model writes the
// fields through the setters, which emit only when a value changes.
class ReaderPage final : public QObject {
    Q_OBJECT
public:
    ReaderPage(int index, QString url, QString thumb);

    int index() const { return m_index; }
    const QString& url() const { return m_url; }
    const QString& thumb() const { return m_thumb; }

    // Published.
    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    double aspect() const { return m_aspect; }
    bool known() const { return m_known; }
    const QString& status() const { return m_status; }
    bool failed() const { return m_failed; }
    const ReaderOverlayItems& overlays() const { return m_overlays; }

    void setImage(const QImage& image);
    void setAspect(double aspect);
    void setKnown(bool known);
    void setStatus(const QString& status);
    void setFailed(bool failed);
    // An equal list (same marks in the same order) changes nothing.
    void setOverlays(const ReaderOverlayItems& overlays);

    // Plain.
    Box crop = Box::wholePage();
    QString made;      // look key of the picture
    int madeWidth = 0; // pixel width it was made for
    bool loading = false;

Q_SIGNALS:
    void changed();

private:
    const int m_index;
    const QString m_url;
    const QString m_thumb;
    QImage m_image;
    double m_aspect = 1.5;
    bool m_known = false;
    QString m_status;
    bool m_failed = false;
    ReaderOverlayItems m_overlays;
};

} // namespace ludora
