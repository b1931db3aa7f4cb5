#pragma once

#include "service/ApiError.h"
#include "service/RequestParams.h"

#include <QJsonObject>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;

// Numbers the requests of one kind that an owner makes, so that only the
// newest may apply its reply. Kept as a member of the owner.
class RequestCounter {
public:
    struct Ticket {
        const RequestCounter* counter = nullptr;
        quint64 value = 0;
    };
    Ticket next() { return Ticket{this, ++m_value}; }
    bool isCurrent(const Ticket& ticket) const { return ticket.counter == this && ticket.value == m_value; }

private:
    quint64 m_value = 0;
};

// What a call made for an owner brings back. At most one of the two is set;
// either one means the owner is still there.
struct OwnedReply {
    std::optional<QJsonObject> reply; // the call succeeded and its reply is still wanted
    std::optional<ApiError> error;    // the call failed and its outcome is still wanted
    // The owner went away while the call waited, or a newer request took the
    // ticket's place: the caller returns without touching the owner.
    bool dropped() const { return !reply && !error; }
};

// Calls `action` on behalf of `owner`, a QObject that may be destroyed while
// the call waits. With a ticket (from a counter the owner holds) the outcome
// is dropped as well once a newer ticket has been taken. Never throws: the
// one way models call the service. A call whose outcome is still told after
// its page has gone (a toast, a club to open) names the client as its owner.
QCoro::Task<OwnedReply> ownedCall(QObject* owner, Api* api, QString action, Params params,
                                  std::optional<RequestCounter::Ticket> ticket = std::nullopt);

// The same for one of the client's session steps (bootstrap, sign-in,
// sign-out), already started: an empty reply when it went through.
QCoro::Task<OwnedReply> ownedStep(QObject* owner, QCoro::Task<> step);

} // namespace ludora
