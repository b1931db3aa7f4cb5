#pragma once

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace ludora::demo {

enum class PictureFormat { Jpeg, Png, Webp };

QString pictureExtension(PictureFormat format); // "jpg", "png", "webp"
QByteArray pictureMimeType(PictureFormat format);

struct DemoCharacter {
    qint64 id = 0;
    QString name;
    QColor colour;
};

struct DemoComic {
    int id = 0;
    QString title;
    QString alternative;
    QString description; // holds some HTML tags and entities, as the service's texts do
    QStringList genres;
    QString status; // "Ongoing", "Completed" or "Unknown"
    std::optional<double> rating;
    std::optional<qint64> votes;
    bool numbersAsText = false; // rating and votes sent as text
    QDateTime added;
    QDateTime updated; // newest issue
    int weekReads = 0;
    int discussion = 0;
    QColor hue;
    bool strip = false;     // vertical strip: pages 800 x 6000
    QList<qint64> issueIds; // by number
    QList<DemoCharacter> cast;
};

struct DemoIssue {
    qint64 id = 0;
    int comicId = 0;
    int number = 0; // 1, 2, ... within its comic
    QString label;  // "12", or "12.5" for an extra
    QString title;
    int pageCount = 0;
    PictureFormat format = PictureFormat::Jpeg;
    QDateTime released;
    int commentCount = 0;
    bool commentsEnabled = true;
    QString textStatus; // "ready", "queued" or "none"
};

// Boxes are in thousandths of the page, [x, y, w, h], as page_text gives them.
struct DemoBubble {
    QString raw;  // as sent: may hold HTML entities and tags
    QString text; // as drawn and as plainText reads it
    QRect box;
    bool sfx = false;
    int panel = 0; // index into panels
};

struct DemoFigure {
    int character = -1; // index into the comic's cast; -1 for a passer-by
    QRect box;
};

struct DemoPanel {
    QRect box;
    QColor sky;
    QColor ground;
    int scene = 0;
    QList<DemoFigure> figures;
};

// Everything about one page: what is drawn and what the replies say of it.
struct DemoPage {
    QSize size;
    bool whiteMargins = false; // panels inset on a white page
    QList<DemoPanel> panels;
    QList<DemoBubble> bubbles;
    QMap<int, int> panelComments; // panel number (0: whole page) -> count

    // Pixel rectangle of a box in thousandths.
    QRect pixels(const QRect& box) const;
};

struct CatalogQuery {
    QString q;
    QString genre;
    QString sort; // "updated", "newest", "popular", "rating", "title", "community"
    QString status;
    double minRating = 0;
};

// The demo service's comics, generated from fixed seeds: the same on every
// run. Times are counted back from `now`, so "2 h ago" stays true whenever
// the service starts. Immutable once built (pictures are drawn from it on
// worker threads).
class DemoCatalog {
public:
    // now: by default the current time, cut to the full hour.
    explicit DemoCatalog(QDateTime now = {});

    QDateTime now() const { return m_now; }
    const QList<DemoComic>& comics() const { return m_comics; }
    const DemoComic* comic(qint64 id) const;
    const DemoIssue* issue(qint64 id) const;
    const DemoIssue* issueOf(int comicId, int number) const; // number from 1
    QList<const DemoIssue*> issuesOf(int comicId) const;
    QStringList genres() const; // every genre, in order of first use

    QSize pageSize(const DemoIssue& issue) const;
    PictureFormat pageFormat(const DemoIssue& issue, int page) const;
    DemoPage page(const DemoIssue& issue, int page) const; // page from 1; computed on each call

    QList<const DemoComic*> search(const CatalogQuery& query) const;
    QList<const DemoComic*> featured() const;
    QList<const DemoComic*> popular() const;
    QList<const DemoComic*> latest() const;

    // Picture paths, below the service's base address.
    static QString coverPath(int comicId);
    static QString smallCoverPath(int comicId);
    QString pagePath(const DemoIssue& issue, int page) const;
    static QString thumbPath(const DemoIssue& issue, int page);

    // Gives a comic another title (tests: a title a service might send).
    void setTitle(int comicId, const QString& title);

private:
    void build();

    QDateTime m_now;
    QList<DemoComic> m_comics;
    QList<DemoIssue> m_issues;
    QHash<qint64, qsizetype> m_issueIndex;
};

} // namespace ludora::demo
