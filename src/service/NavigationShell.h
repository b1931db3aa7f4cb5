#pragma once

#include "service/Comic.h"

#include <QObject>
#include <QString>
#include <functional>

namespace ludora {

// What every screen asks of the application around it: a comic's page, the
// reader, a toast, and the refresh counter it follows. Each screen's shell
// adds what only that screen needs; the app fills them from its state, tests
// give their own.
class NavigationShell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The comic's page on the selected tab.
    virtual void openComic(const Comic& comic) = 0;
    // Does nothing for an issue below 1; the page is raised to at least 1.
    // `bubble` is the speech bubble to point at, -1 for none.
    virtual void openReader(qint64 chapter, qint64 page, qint64 bubble = -1) = 0;

    // A toast without an action.
    virtual void showToast(const QString& text, bool isError) = 0;
    // A toast whose button runs `action`.
    virtual void showActionToast(const QString& text, const QString& actionTitle,
                                 std::function<void()> action, bool isError) = 0;
    // An error toast whose "Try again" button runs `retry`.
    virtual void showRetryToast(const QString& text, std::function<void()> retry) {
        showActionToast(text, QStringLiteral("Try again"), std::move(retry), true);
    }

Q_SIGNALS:
    // The refresh counter moved (the reader closed, the Refresh command).
    void refreshRequested();
};

} // namespace ludora
