#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

namespace ludora::demo {

// What readers send back from the reader, held in memory for the life of
// the service: character tags per issue (shown to every reader with the
// issue's own), page reports and panel orders. Saved pages are kept with the
// account's library (DemoReading).
class DemoReaderState {
public:
    struct Tag {
        qint64 id = 0; // the character's id, or one of our own for a new name
        QString name;
        int page = 0;
        QRect box; // thousandths of the page, [x, y, w, h]
        int userId = 0;
    };
    struct Report {
        qint64 chapterId = 0;
        int page = 0;
        QString reason;
        int userId = 0;
    };
    struct PanelFix {
        qint64 chapterId = 0;
        int page = 0;
        QList<int> order;
        int userId = 0;
    };

    void addTag(qint64 chapterId, Tag tag);
    QList<Tag> tags(qint64 chapterId) const { return m_tags.value(chapterId); }
    // A stable id for a name no character of the comic has.
    qint64 newCharacterId(const QString& name);

    void addReport(Report report) { m_reports.append(std::move(report)); }
    const QList<Report>& reports() const { return m_reports; }
    void addPanelFix(PanelFix fix) { m_fixes.append(std::move(fix)); }
    const QList<PanelFix>& panelFixes() const { return m_fixes; }

private:
    QHash<qint64, QList<Tag>> m_tags;
    QHash<QString, qint64> m_newNames;
    QList<Report> m_reports;
    QList<PanelFix> m_fixes;
};

} // namespace ludora::demo
