#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

namespace ludora {

class ReaderModel;

// Which of the chrome's regions (bars, rail, pill, end card, panels) the
// pointer is over, for the model's "over the controls". Each region counts
// on its own, so entering one before leaving another keeps the flag up, and
// a region that hides or goes away under the pointer no longer counts.
class ReaderHoverRegions final : public QObject {
    Q_OBJECT
public:
    // The regions of one model, made on first use and living with it.
    static ReaderHoverRegions& of(ReaderModel& model);

    void watch(QWidget* region);
    int hovered() const { return int(m_inside.size()); }
    bool contains(const QWidget* region) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ReaderHoverRegions(ReaderModel& model);
    void set(QObject* region, bool inside);

    QPointer<ReaderModel> m_model;
    QSet<QObject*> m_inside;
};

} // namespace ludora
