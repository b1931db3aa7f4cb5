#pragma once

#include "service/CommentItem.h"
#include "service/NavigationShell.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace ludora {

// What the comic page asks of the application around it besides the comic,
// the reader and the toasts: the other ways out, the sign-in gate and the
// background checks. The app fills it from its state; tests give one of
// their own.
class DetailShell : public NavigationShell {
    Q_OBJECT
public:
    using NavigationShell::NavigationShell;

    // False when signed in; else it offers the sign-in (a toast) and is true.
    virtual bool needsSignIn(const QString& message) = 0;

    virtual void openCategory(const QString& name) = 0;
    virtual void openComments(qint64 comicId, const QString& title) = 0;
    virtual void openClub(qint64 clubId) = 0;
    // What opens a club for work that may end after the page has gone (a
    // club just started or joined still opens).
    virtual std::function<void(qint64)> clubOpener() {
        QPointer<DetailShell> self(this);
        return [self](qint64 id) {
            if (self)
                self->openClub(id);
        };
    }
    virtual void openLibrary(const QString& section) = 0;

    // The background check follows the stored goals.
    virtual void rescheduleChecks() = 0;

    // The report sheet of a comment; `done` runs once the service took the
    // report. Without one the page offers no report control.
    virtual bool canReportComments() const { return false; }
    virtual void reportComment(const CommentItem& comment, QWidget* over, const std::function<void()>& done) {
        Q_UNUSED(comment);
        Q_UNUSED(over);
        Q_UNUSED(done);
    }
};

} // namespace ludora
