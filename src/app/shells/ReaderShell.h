#pragma once

#include "reader/model/ReaderPorts.h"

#include <QObject>
#include <QPointer>

namespace ludora {

class AppState;

// The shell as the reader sees it: leaving the reader, and the comic's page
// on the current section's stack.
class ReaderShell final : public QObject, public ReaderShellPort {
    Q_OBJECT
public:
    explicit ReaderShell(AppState& state, QObject* parent = nullptr);

    void closeReader() override;
    qint64 topComicId() const override;
    void pushComic(const Comic& comic) override;

private:
    QPointer<AppState> m_state;
};

} // namespace ludora
