/*
 * Locates the downloads folder and checks paths against its canonical form; each check creates the
 * folder first, so that its root can resolve.
 */
#include "service/DownloadsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ludora {

QString downloadsFolder() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/downloads"_s;
    QDir().mkpath(path);
    return path;
}

bool isInsideDownloads(const QString& path, QString* resolved) {
    // Canonical paths on both sides, so neither "../" nor a link can lead out.
    const QString root = QFileInfo(downloadsFolder()).canonicalFilePath();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // A path that does not exist has an empty canonical form. The added slash keeps a sibling such
    // as downloads-old from passing as downloads.
    if (root.isEmpty() || canonical.isEmpty() || !canonical.startsWith(root + u'/'))
        return false;
    if (!QFileInfo(canonical).isFile())
        return false;
    if (resolved)
        *resolved = canonical;
    return true;
}

} // namespace ludora
