/*
 * Pure helpers that turn stored settings and download states into label texts, and control values
 * back into stored ones. Only downloadState reads a service, and its snapshot is what
 * downloadTitle words.
 */
#include "reader/views/settings/ReaderSettingsTexts.h"

#include "reader/model/ReaderAutoScroll.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora::ReaderSettingsTexts {

QString speedTitle(int speed, bool paged) {
    QString title = u"Speed "_s + QString::number(speed + 1);
    const auto& seconds = ReaderAutoScroll::kPagedInterval;
    // The level counts from zero, so 3 reads "Speed 4"; a level outside the interval table keeps
    // the plain title instead of indexing past its end.
    if (paged && speed >= 0 && speed < int(seconds.size()))
        title += u" · a page every "_s + QString::number(seconds[size_t(speed)]) + u" s"_s;
    return title;
}

int columnWidthStep(double value) {
    // 625 / 50 is 12.5, which rounds to 13 and gives 650; 620 gives 600.
    return int(std::round(value / 50) * 50); // std::round takes halves away from zero
}

QString columnWidthTitle(int width) {
    return u"Column width · "_s + QString::number(width) + u" pt"_s;
}

QString downloadTitle(const DownloadState& state) {
    if (state.downloaded)
        return u"Downloaded for offline"_s;
    if (!state.active)
        return u"Download this issue"_s;
    // With no progress, or a total of 0, the title goes without numbers.
    if (state.progress && state.progress->total > 0)
        return u"Downloading… "_s + QString::number(state.progress->done) + u"/"_s +
               QString::number(state.progress->total);
    return u"Downloading…"_s;
}

DownloadState downloadState(const Downloads& downloads, qint64 issue) {
    DownloadState state;
    state.downloaded = downloads.isDownloaded(issue);
    state.active = downloads.isActive(issue);
    const auto found = downloads.active().constFind(issue);
    if (found != downloads.active().cend())
        state.progress = *found;
    return state;
}

// With {0, 15, 30, 60}, 30 gives 2 and 20 gives -1.
int segmentOf(const QList<int>& values, qint64 stored) {
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values.at(i) == stored)
            return int(i);
    return -1;
}

} // namespace ludora::ReaderSettingsTexts
