/*
 * A fixture that swaps the process-wide comic actions for callbacks that write to its lists, so a
 * test can assert what was asked for.
 */
#pragma once

#include "components/ComicActions.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace ludora::test {

// The shared comic actions, recorded, and put back after each test.
class RecordedComicActions : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace Qt::StringLiterals;
        // Copied before anything is replaced. The callbacks capture this fixture, so they must be
        // gone before it is destroyed.
        saved = ComicActions::shared();
        auto& a = ComicActions::shared();
        a.open = [this](const Comic& c) { opened << c.id; };
        a.openReader = [this](qint64 chapter, qint64 page, qint64 bubble) {
            readers << QList<qint64>{chapter, page, bubble};
        };
        a.needsSignIn = [this](const QString& message) {
            // The message is recorded even when signedIn is true.
            signInAsked << message;
            return !signedIn;
        };
        a.showToast = [this](const QString& text, bool error) {
            toasts << (error ? u"error: "_s : QString()) + text;
        };
    }
    void TearDown() override { ComicActions::shared() = saved; }

    ComicActions saved;
    bool signedIn = true;
    QList<qint64> opened;
    QList<QList<qint64>> readers;
    QStringList signInAsked;
    QStringList toasts;
};

} // namespace ludora::test
