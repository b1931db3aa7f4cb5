#pragma once

#include <qcoro/qcorotask.h>

namespace ludora {

// Whether the current connection may be used for downloads nobody asked for.
class NetworkPath {
public:
    virtual ~NetworkPath() = default;
    // Online, not metered and not a mobile connection. When the system cannot
    // tell, the answer is no: nothing is fetched on a link we cannot judge.
    virtual QCoro::Task<bool> isCheap() = 0;
};

// QNetworkInformation (NetworkManager on most desktops).
class SystemNetworkPath final : public NetworkPath {
public:
    QCoro::Task<bool> isCheap() override;
};

} // namespace ludora
