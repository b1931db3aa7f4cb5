/*
 * Makes up the discussion of each comic and the remarks on its pages and panels, and keeps what
 * accounts post or report during the run. Generated comments are not stored: each is built again
 * from a seed made of its position, so a list and a lookup by id give the same comment. The id
 * carries that position, and the lookup takes it apart to rebuild the comment. Posted and held
 * comments sit in two lists that share one id counter. Lists put posted comments ahead of
 * generated ones and leave held ones out.
 */
#include "demo/DemoComments.h"

#include "demo/DemoRandom.h"

#include <array>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

// Three id ranges that must not meet: series comments below kPostedBase, posted ones from there,
// page and panel ones from kPartBase. This holds while comic ids stay under 1000 and a discussion
// under 100,000. kPostedBase must equal the start of m_nextId in the header.
constexpr qint64 kSeriesStride = 100'000;
constexpr qint64 kPartBase = 10'000'000'000;
constexpr qint64 kPostedBase = 100'000'000;

const std::array kAuthors{u"inkwell"_s,     u"Pia Marsh"_s,   u"nightowl_reads"_s, u"Teodor"_s,
                          u"Saffi K."_s,    u"panelhopper"_s, u"Ruth Okonkwo"_s,   u"margin_notes"_s,
                          u"Elias Varga"_s, u"kumo"_s,        u"Dana"_s,           u"tidepool"_s};

// %1: a character of the comic, %2: the issue's label.
const std::array kBodies{
    u"The colours in issue %2 are something else. That double page had me staring for a minute."_s,
    u"I love how %1 keeps getting the last word."_s,
    u"Just reread issue %2 and caught so many small details I missed the first time."_s,
    u"Is it just me or is the pacing slower since issue %2? Still enjoying it."_s,
    u"%1 deserves a spin-off. I’d read twenty issues of just that."_s,
    u"The lettering in the rain scene is perfect, you can almost hear it."_s,
    u"Honest question: did we ever find out where %1 was during issue %2?"_s,
    u"<b>Theory:</b> the map on the wall in issue %2 is the whole plot. Look closely."_s,
    u"This series is my favourite thing on the site. Thank you to the whole team."_s,
    u"That cliffhanger at the end of issue %2… I need the next one now."_s,
    u"Great jumping-on point if anyone is wondering. Started at issue %2 and caught up fast."_s,
    u"%1 and the lighthouse keeper in the same panel made my week."_s,
};
const std::array kSpoilers{
    u"So %1 was the one who sent the letters all along. Didn’t see that coming in issue %2."_s,
    u"Can’t believe %1 leaves at the end of issue %2. The last page wrecked me."_s,
    u"The reveal on the final page of issue %2 changes how I read everything before it."_s,
};
const std::array kPartBodies{
    u"Look at the background in this one, there’s a cat on every roof."_s,
    u"This panel is wallpaper material."_s,
    u"The expression on %1’s face here says everything."_s,
    u"Who else zoomed in on the sign?"_s,
    u"The way the light falls here is gorgeous."_s,
    u"Tiny detail: the clock matches the one from the first issue."_s,
};

// A comic without a cast still fills the %1 of a template.
QString characterOf(const DemoComic& comic, DemoRandom& rng) {
    return comic.cast.isEmpty() ? u"the narrator"_s : rng.pick(comic.cast).name;
}

} // namespace

DemoComment DemoComments::seriesComment(const DemoCatalog& catalog, const DemoComic& comic, int k) {
    // The draws below share one generator, so adding or moving one changes the text, author or
    // time of existing comments.
    DemoRandom rng = DemoRandom::of({31, quint64(comic.id), quint64(k)});
    DemoComment c;
    c.id = qint64(comic.id) * kSeriesStride + k + 1;
    c.comicId = comic.id;
    // The second newest is about the latest issue (ahead of most readers),
    // the fourth is a spoiler, so the first page shows both kinds.
    const qsizetype issues = comic.issueIds.size();
    if (issues > 0) {
        // Most talk is about the first issues, as most readers are there.
        const double u = rng.unit();
        // Cubing u pulls the index towards 0: with 20 issues, u = 0.5 gives 2.5, so index 2. The
        // min keeps the index on the last issue at most.
        const qsizetype at =
            k == 1 ? issues - 1 : std::min<qsizetype>(issues - 1, qsizetype(u * u * u * issues));
        c.issueId = comic.issueIds[at];
    }
    const DemoIssue* issue = c.issueId ? catalog.issue(c.issueId) : nullptr;
    // Past the ninth comment about one in eight is a spoiler; k 0 to 2 and 4 to 8 are not.
    c.spoiler = k == 3 || (k > 8 && rng.chance(0.12));
    const QString who = characterOf(comic, rng);
    // A copy, because replace() below edits the string in place and the templates are shared.
    QString text = c.spoiler ? rng.pick(kSpoilers) : rng.pick(kBodies);
    c.body = text.replace(u"%1"_s, who).replace(u"%2"_s, issue ? issue->label : u"1"_s);
    c.name = rng.pick(kAuthors);
    // The random part stays under the 5400 second step, so a higher k is always older: k = 0 is 1
    // to 50 minutes old, k = 1 is 91 to 140.
    c.created = catalog.now().addSecs(-qint64(k) * 5400 - rng.range(60, 3000));
    return c;
}

DemoComment DemoComments::partComment(const DemoCatalog& catalog, const DemoIssue& issue, int page, int panel,
                                      int j) {
    DemoRandom rng = DemoRandom::of({37, quint64(issue.id), quint64(page), quint64(panel), quint64(j)});
    const DemoComic& comic = *catalog.comic(issue.comicId);
    DemoComment c;
    // Decimal fields that find() reads back: issue 12, page 3, panel 2, j 1 gives kPartBase +
    // 120030201. Page must stay below 1000, panel and j below 100, or fields run into each other.
    c.id = kPartBase + ((issue.id * 1000 + page) * 100 + panel) * 100 + j;
    c.comicId = comic.id;
    c.issueId = issue.id;
    c.page = page;
    c.panel = panel;
    c.spoiler = j == 1;
    QString text = c.spoiler ? rng.pick(kSpoilers) : rng.pick(kPartBodies);
    c.body = text.replace(u"%1"_s, characterOf(comic, rng)).replace(u"%2"_s, issue.label);
    c.name = rng.pick(kAuthors);
    c.created = catalog.now().addSecs(-qint64(j) * 7200 - rng.range(60, 3000));
    return c;
}

QList<DemoComment> DemoComments::series(const DemoCatalog& catalog, int comicId) const {
    QList<DemoComment> out;
    const DemoComic* comic = catalog.comic(comicId);
    if (!comic)
        return out;
    // Matches on the comic alone, so posts about one of its pages or panels are listed too.
    for (const DemoComment& c : m_posted) {
        if (c.comicId == comicId)
            out.append(c);
    }
    out.reserve(out.size() + comic->discussion);
    for (int k = 0; k < comic->discussion; ++k)
        out.append(seriesComment(catalog, *comic, k));
    return out;
}

QList<DemoComment> DemoComments::part(const DemoCatalog& catalog, const DemoIssue& issue, int page,
                                      int panel) const {
    QList<DemoComment> out;
    for (const DemoComment& c : m_posted) {
        if (c.issueId == issue.id && c.page == page && c.panel == panel)
            out.append(c);
    }
    // Posted comments are returned for whatever page they name; generated ones need a page the
    // issue has.
    if (page < 1 || page > issue.pageCount)
        return out;
    // A panel without an entry counts 0 and yields no generated comments.
    const int count = catalog.page(issue, page).panelComments.value(panel);
    for (int j = 0; j < count; ++j)
        out.append(partComment(catalog, issue, page, panel, j));
    return out;
}

QMap<int, int> DemoComments::postedCounts(qint64 issueId, int page) const {
    QMap<int, int> counts;
    for (const DemoComment& c : m_posted) {
        // The first post on a panel creates its entry at 0, so panels without posts are absent
        // from the map.
        if (c.issueId == issueId && c.page == page)
            ++counts[c.panel];
    }
    return counts;
}

std::optional<DemoComment> DemoComments::find(const DemoCatalog& catalog, qint64 id) const {
    if (id <= 0)
        return std::nullopt;
    // The highest range is tested first, since these ids also pass the kPostedBase test.
    if (id >= kPartBase) {
        qint64 rest = id - kPartBase;
        const int j = int(rest % 100);
        rest /= 100;
        const int panel = int(rest % 100);
        rest /= 100;
        const int page = int(rest % 1000);
        const DemoIssue* issue = catalog.issue(rest / 1000);
        // Refuses positions that part() would not list, so only ids of existing comments resolve.
        if (!issue || page < 1 || page > issue->pageCount ||
            j >= catalog.page(*issue, page).panelComments.value(panel))
            return std::nullopt;
        return partComment(catalog, *issue, page, panel, j);
    }
    if (id >= kPostedBase) {
        // Held comments can be found by id although the lists leave them out.
        for (const QList<DemoComment>* list : {&m_posted, &m_held}) {
            for (const DemoComment& c : *list) {
                if (c.id == id)
                    return c;
            }
        }
        return std::nullopt;
    }
    const DemoComic* comic = catalog.comic(id / kSeriesStride);
    // Undoes the + 1 of seriesComment: 700005 is comic 7, k = 4. A multiple of the stride gives k
    // = -1 and is refused.
    const qint64 k = id % kSeriesStride - 1;
    if (!comic || k < 0 || k >= comic->discussion)
        return std::nullopt;
    return seriesComment(catalog, *comic, int(k));
}

// Any id the caller set is replaced. The returned reference points into the list and holds only
// until that list next changes.
const DemoComment& DemoComments::add(DemoComment comment, bool held) {
    comment.id = m_nextId++;
    QList<DemoComment>& list = held ? m_held : m_posted;
    list.prepend(std::move(comment));
    return list.first();
}

bool DemoComments::report(qint64 commentId, int userId, const QString& reason) {
    QSet<int>& who = m_reports[commentId];
    // A repeated report leaves the first reason of that account in place; a new account's reason
    // replaces the last one.
    if (who.contains(userId))
        return false;
    who.insert(userId);
    m_reasons.insert(commentId, reason);
    return true;
}

} // namespace ludora::demo
