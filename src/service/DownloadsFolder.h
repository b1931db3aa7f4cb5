#pragma once

#include <QString>

namespace ludora {

// The folder that holds downloaded issues (under the application's data
// folder), created when missing. The only place local pictures may come from.
QString downloadsFolder();

// True when `path` names an existing file inside the downloads folder once
// every link is resolved; gives the resolved path in `resolved`.
bool isInsideDownloads(const QString& path, QString* resolved = nullptr);

} // namespace ludora
