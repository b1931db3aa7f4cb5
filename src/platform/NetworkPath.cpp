/*
 * Decides whether the connection is cheap from what Qt's network information backend reports.
 * isCheap() loads a backend if there is none, gives it a short time to learn its state, and leaves
 * the verdict to cheap().
 */
#include "platform/NetworkPath.h"

#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace ludora {

namespace {

bool cheap(const QNetworkInformation& info) {
    using F = QNetworkInformation::Feature;
    const auto features = info.supportedFeatures();
    if (!features.testFlag(F::Reachability) || !features.testFlag(F::Metered))
        return false;
    // Local or site-only reachability fails here, and so does a state still unknown after the
    // wait.
    if (info.reachability() != QNetworkInformation::Reachability::Online)
        return false;
    if (info.isMetered())
        return false;
    // The transport medium is optional: a backend that cannot report it is judged by the checks
    // above.
    return !(features.testFlag(F::TransportMedium) &&
             info.transportMedium() == QNetworkInformation::TransportMedium::Cellular);
}

} // namespace

QCoro::Task<bool> SystemNetworkPath::isCheap() {
    using F = QNetworkInformation::Feature;
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(F::Reachability | F::Metered))
        co_return false;
    QPointer<QNetworkInformation> info = QNetworkInformation::instance();
    if (!info)
        co_return false;
    // A backend just loaded may still be reading its first state.
    if (info->reachability() == QNetworkInformation::Reachability::Unknown) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(3000);
        // The first report decides; the timer fires early when it comes.
        QObject::connect(info.data(), &QNetworkInformation::reachabilityChanged, &wake,
                         [&wake] { wake.start(0); });
        // Both the 3 second limit and an early report end in this one timeout, so a single await
        // covers them.
        co_await qCoro(&wake, &QTimer::timeout);
        // The information object may have been destroyed during the wait.
        if (!info)
            co_return false;
    }
    co_return cheap(*info);
}

} // namespace ludora
