#pragma once

#include "TestSupport.h"
#include "service/PageImages.h"

#include <QNetworkReply>
#include <QObject>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <initializer_list>

namespace ludora::test {

// Whether a transfer of one of `owners` (an Api, a picture cache: each keeps
// its network, and so its replies, among its children) is still under way.
inline bool transfersRunning(std::initializer_list<const QObject*> owners) {
    for (const QObject* owner : owners)
        if (owner)
            for (const QNetworkReply* reply : owner->findChildren<QNetworkReply*>())
                if (reply->isRunning())
                    return true;
    return false;
}

// Delivers what is queued, waits until every transfer of `owners` has ended
// (a late reply included) and delivers what their ends queued. For checks
// that something was not sent, or not changed by a reply that came late:
// whatever was wrongly sent has reached the service by then.
inline ::testing::AssertionResult settleTransfers(std::initializer_list<const QObject*> owners,
                                                  int timeoutMs = 5000) {
    drainEvents();
    ::testing::AssertionResult ended =
        waitUntil([&] { return !transfersRunning(owners); }, "the transfers under way to end", timeoutMs);
    drainEvents();
    return ended;
}

// As settleTransfers, and the picture decodes and disk work under way have
// ended and been handled too: a decode's end may ask for a file, and a file's
// arrival for a decode.
inline ::testing::AssertionResult settlePictures(std::initializer_list<const QObject*> owners) {
    for (int round = 0; round < 2; ++round) {
        if (::testing::AssertionResult ended = settleTransfers(owners); !ended)
            return ended;
        if (::testing::AssertionResult ended = waitUntil(
                [] {
                    return PageImages::decodePool().activeThreadCount() == 0 &&
                           QThreadPool::globalInstance()->activeThreadCount() == 0;
                },
                "the decodes under way to end");
            !ended)
            return ended;
        drainEvents();
    }
    return ::testing::AssertionSuccess();
}

} // namespace ludora::test
