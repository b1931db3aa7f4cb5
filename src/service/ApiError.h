#pragma once

#include <QString>
#include <exception>

namespace ludora {

// The one error of every service, download and picture operation. `message`
// is shown to the user as it stands.
struct ApiError : std::exception {
    QString message;
    int status = 0; // 0: not reached, 1: no usable HTTP status, else the HTTP status
    QString code;   // the service's error code, empty when none
    // False when another try would get the same answer (a body over the cap,
    // a redirect away from the web): whoever retries gives up at once.
    bool retryable = true;

    ApiError() = default;
    ApiError(QString message, int status, QString code = {})
        : message(std::move(message)), status(status), code(std::move(code)) {}

    const char* what() const noexcept override { return "ludora::ApiError"; }
    QString localizedDescription() const { return message; }

    // Equal when they tell the user the same.
    bool operator==(const ApiError& o) const {
        return message == o.message && status == o.status && code == o.code;
    }
};

} // namespace ludora
