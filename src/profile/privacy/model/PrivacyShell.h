#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;

// What the privacy and account-deletion pages ask of the application: the
// service client, toasts (one with an action), the save dialog and the
// background checks. Members left empty do nothing.
struct PrivacyShell {
    Api* api = nullptr; // null: Api::shared()
    std::function<void(const QString& text, bool isError)> showToast;
    std::function<void(const QString& text, const QString& actionTitle, std::function<void()> action)>
        showActionToast;
    // The path the user chose for a suggested file name; none when cancelled.
    // The dialog does not block: the export waits for the answer.
    std::function<QCoro::Task<std::optional<QString>>(const QString& suggestedName)> chooseSavePath;
    std::function<void(const QString& path)> revealFile;
    // The new-issue and reminder checks follow the stored settings.
    std::function<void()> rescheduleChecks;

    Api& client() const;
    void toast(const QString& text, bool isError) const;
};

} // namespace ludora
