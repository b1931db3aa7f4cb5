#include "profile/ProfileShell.h"

#include <QFileInfo>
#include <QPointer>

namespace ludora {

PrivacyShell ProfileShell::privacyShell(Api& api, QWidget*) {
    // A deletion that ends after the Profile went still reaches a shell
    // that is there, or nothing.
    const QPointer<ProfileShell> self(this);
    PrivacyShell shell;
    shell.api = &api;
    shell.showToast = [self](const QString& text, bool isError) {
        if (self)
            self->showToast(text, isError);
    };
    shell.showActionToast = [self](const QString& text, const QString& actionTitle,
                                   std::function<void()> action) {
        if (self)
            self->showActionToast(text, actionTitle, std::move(action), false);
    };
    shell.revealFile = [self](const QString& path) {
        if (self)
            self->showFolder(QFileInfo(path).absolutePath());
    };
    shell.rescheduleChecks = [self] {
        if (self)
            self->rescheduleChecks();
    };
    return shell;
}

} // namespace ludora
