// What the benches share around the program: a home of their own and the
// demo catalog's long strip and paged issues.
#pragma once

#include "BenchRounds.h"
#include "demo/DemoCatalog.h"

#include <QByteArray>
#include <QTemporaryDir>

namespace ludora::bench {

// Settings, caches and data in a temporary folder, so a run starts cold and
// leaves nothing behind. Made before the application object.
class BenchHome {
public:
    explicit BenchHome(bool offscreen = true) {
        const QByteArray root = m_dir.path().toUtf8();
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        qputenv("XDG_DATA_HOME", root + "/data");
        if (offscreen)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The demo's 120-page strip issue.
inline const demo::DemoIssue* longStrip(const demo::DemoCatalog& catalog) {
    const demo::DemoIssue* strip = nullptr;
    for (const demo::DemoComic& c : catalog.comics())
        for (const demo::DemoIssue* issue : catalog.issuesOf(c.id))
            if (c.strip && issue->pageCount >= 100)
                strip = issue;
    check(strip, "the demo has a long strip");
    return strip;
}

// The first paged (not strip) issue with at least `pages` pages.
inline const demo::DemoIssue* pagedIssue(const demo::DemoCatalog& catalog, int pages = 1) {
    for (const demo::DemoComic& c : catalog.comics())
        for (const demo::DemoIssue* issue : catalog.issuesOf(c.id))
            if (!c.strip && issue->pageCount >= pages)
                return issue;
    fail("the demo has no paged issue of %d pages", pages);
    return nullptr;
}

} // namespace ludora::bench
