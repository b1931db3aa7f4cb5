/*
 * Awaits a service call or session step for an owner that may be destroyed meanwhile, stores an
 * ApiError in the result, and answers with an empty OwnedReply once the outcome is no longer
 * wanted.
 */
#include "service/OwnedCall.h"

#include "service/Api.h"

#include <QPointer>

namespace ludora {

QCoro::Task<OwnedReply> ownedCall(QObject* owner, Api* api, QString action, Params params,
                                  std::optional<RequestCounter::Ticket> ticket) {
    const QPointer<QObject> alive(owner);
    OwnedReply out;
    try {
        out.reply = co_await api->call(action, params);
    } catch (const ApiError& error) {
        out.error = error;
    }
    // The counter belongs to the owner: it is read only while the owner lives.
    if (!alive || (ticket && !ticket->counter->isCurrent(*ticket)))
        co_return OwnedReply{};
    co_return out;
}

QCoro::Task<OwnedReply> ownedStep(QObject* owner, QCoro::Task<> step) {
    const QPointer<QObject> alive(owner);
    OwnedReply out;
    try {
        co_await std::move(step);
        // The step yields no value, so an empty object marks success; otherwise dropped() would be
        // true.
        out.reply = QJsonObject();
    } catch (const ApiError& error) {
        out.error = error;
    }
    if (!alive)
        co_return OwnedReply{};
    co_return out;
}

} // namespace ludora
