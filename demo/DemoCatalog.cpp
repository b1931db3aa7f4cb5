/*
 * Turns a table of titles and premises into a demo catalog of comics and issues, and works out the
 * layout of a page when it is asked for. The constructor calls build(), which fills m_comics,
 * m_issues and m_issueIndex; the lookups, search() and the path methods then read those lists.
 * page() stores nothing: it seeds a generator from comic id, issue number and page number and
 * draws panels, figures and bubbles in turn. Since values come from a running generator, adding,
 * removing or reordering a draw changes what follows it in the same comic or page.
 */
#include "demo/DemoCatalog.h"

#include "demo/DemoCatalogCases.h"
#include "demo/DemoRandom.h"

#include <QSet>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

// Titles are plain text with a bare "&", while premises are HTML with entities, so the two must
// not be swapped. An empty alternative or premise is allowed; an empty premise gives a comic
// without a description.
struct ComicSeed {
    const char16_t* title;
    const char16_t* alternative;
    const char16_t* premise; // HTML, as the service stores it
};

// Titles and premises of the demo catalog; everything else is drawn from the seed.
constexpr std::array<ComicSeed, 37> kSeeds{{
    {u"Salt & Lantern", u"Sel et Lanterne",
     u"A lamplighter &amp; her one-eyed cat keep the harbour&#39;s last lights burning while the fog eats "
     u"the "
     u"town street by street."},
    {u"The Glass Orchard", u"",
     u"Every fruit in the orchard holds a memory — and someone is picking them at night."},
    {u"Nightbus to Meridian", u"メリディアン行き夜行バス",
     u"The 2:40 bus only stops for passengers who have <i>nowhere</i> left to go."},
    {u"Paper Tigers of Kessel Street", u"",
     u"Four kids, one folding knife and a paper tiger that bites. Kessel Street has rules; they break all of "
     u"them."},
    {u"Moth Season", u"", u"When the moths come back to Vell, the dead start writing letters."},
    {u"Ironwood Academy", u"아이언우드 아카데미",
     u"The school for duellists takes one scholarship student a year. This year it took the wrong one."},
    {u"The Cartographer's Daughter", u"La Fille du Cartographe",
     u"Her father&#39;s maps show places that do not exist <b>yet</b>."},
    {u"Static Bloom", u"",
     u"A radio station at the end of the world plays requests from people who have not been born."},
    {u"Under the Tin Moon", u"", u""},
    {u"Ninefold Gate", u"九重の門",
     u"Nine gates, nine trials, nine ways to lose yourself. Tomas has already failed the first one twice."},
    {u"Quiet Hours", u"",
     u"A silent comic about a night nurse, a hospital cat and the hours nobody talks about."},
    {u"The Endless Stair", u"끝없는 계단",
     u"A tower with one staircase and no top. Scroll down to climb — if you dare to look back."},
    {u"The Cracked Lens", u"", u"A photographer whose pictures show what went wrong &amp; what is about to."},
    {u"Harbour Lights", u"", u"Smugglers, tide tables and a lighthouse that signals to ships long sunk."},
    {u"Red Kite Runners", u"", u"The fastest couriers in the valley fly kites. The slowest ones fall."},
    {u"Sugar & Ash", u"Sucre et Cendre",
     u"A bakery by day, a witch&#39;s kitchen by night — and the health inspector is coming on Friday."},
    {u"Clockwork Pilgrims", u"", u"Three automatons walk to the sea to ask their maker why."},
    {u"A Field Guide to Ghosts", u"", u"Chapter one: how to tell a ghost from a draught. Chapter two: run."},
    {u"Velvet Engine", u"",
     u"A jazz singer, a stolen locomotive &amp; a city that never sleeps because it cannot."},
    {u"Small Gods of Tuesday", u"",
     u"Every weekday has its gods. Tuesday&#39;s are the most easily offended."},
    {u"Frostline", u"", u"The ice is moving south at walking pace. So is everyone."},
    {u"The Last Lighthouse Keeper", u"", u"She was told the sea was gone. Nobody told the sea."},
    {u"Mirror Garden", u"鏡の庭", u"Step through the hedge maze and you come out as someone else."},
    {u"Copper Crows", u"", u"A gang of crows with copper wings runs the rooftops of the old mint."},
    {u"Wandering Inn of the Seven Roads", u"",
     u"The inn is never in the same place twice. The guests are always the same."},
    {u"Deep Blue Archive", u"",
     u"A librarian on the sea floor keeps the books that drowned with their ships."},
    {u"Thunder Bakery", u"",
     u"Bread that rises with the storm. &quot;Best in the county,&quot; says the weather."},
    {u"Ember & Echo", u"", u"Twins: one speaks only in fire, the other only in repeats."},
    {u"The Borrowed Sky", u"", u"Someone rented out the sky over Marrow, and the rent is overdue."},
    {u"Lanternfish", u"", u"Deep-sea miners find a city that glows back."},
    {u"Silent Parade", u"", u"Once a year the statues of Ostra march. This year one of them stops."},
    {u"Westward Tide", u"", u"A wagon train that travels on water, across a prairie that floods every dusk."},
    {u"Hollow Crown Cafe", u"", u"The royal family runs a cafe in exile. The coffee is <i>terrible</i>."},
    {u"Starling Park", u"", u"Skaters, starlings and the summer everything changed."},
    {u"Orbit of Two", u"", u"Two astronauts, one station, and a radio that only picks up their own future."},
    {u"Midnight Stationery", u"", u"Ink that writes back. Paper that remembers. Open till midnight."},
    {u"The Long Tide", u"",
     u"Two thousand evenings of a ferry crossing, one a day, and the passengers never quite the same."},
}};

// build() draws from this list until a comic has the wanted number of different genres, nine for
// one special comic. It must therefore keep at least nine distinct entries, or that loop would not
// end.
const std::array kGenres{u"Action"_s, u"Adventure"_s,    u"Comedy"_s,   u"Drama"_s,     u"Fantasy"_s,
                         u"Horror"_s, u"Mystery"_s,      u"Romance"_s,  u"Sci-Fi"_s,    u"Slice of Life"_s,
                         u"Sports"_s, u"Supernatural"_s, u"Thriller"_s, u"Historical"_s};

// A cast takes up to four different names from here by redrawing duplicates, so the names must
// stay distinct and number at least four.
const std::array kNames{u"Mira"_s,  u"Oda"_s,  u"Tomas"_s, u"Juni"_s, u"Bram"_s,   u"Lio"_s,
                        u"Sable"_s, u"Kit"_s,  u"Wren"_s,  u"Ines"_s, u"Corvin"_s, u"Hana"_s,
                        u"Pell"_s,  u"Rook"_s, u"Yara"_s,  u"Emil"_s, u"Noor"_s,   u"Tess"_s};

const std::array kIssueTitles{u"The Storm"_s,          u"Lanterns Out"_s,   u"A Door in the Fog"_s,
                              u"What the Tide Left"_s, u"Small Hours"_s,    u"The Long Way Round"_s,
                              u"Borrowed Time"_s,      u"Glass & Bone"_s,   u"Signal Fires"_s,
                              u"The Quiet Part"_s,     u"Paper Wings"_s,    u"Undertow"_s,
                              u"Homecoming"_s,         u"The Second Key"_s, u"Night Market"_s};

// Plain sentences without tags: build() puts the <p> element around them, unlike the paragraphs
// below, which bring their own.
const char16_t* const kSecondSentences[] = {
    u"Updated every week, drawn by hand, and read by far too many people at 2 a.m.",
    u"A slow-burning story about friendship, stubbornness &amp; very bad weather.",
    u"Funny until it isn&#39;t, then funny again.",
    u"Start with issue one — the first page matters more than it seems.",
    u"Winner of nothing yet, but give it time.",
};

const char16_t* const kThirdParagraphs[] = {
    u"<p>Content note: some panels show storms at sea, fire and the occasional ghost.<br>Not suitable for "
    u"readers "
    u"afraid of moths.</p>",
    u"<p>From the author: &quot;I wanted to draw the town I grew up in, then I wanted to flood it.&quot; New "
    u"issues "
    u"arrive on Fridays, except when they don&#39;t.</p>",
};

// Dialogue lines as the service stores them (HTML allowed) and as they read.
struct Line {
    // raw and text must say the same thing, one with markup and entities, the other as read. A
    // "{name}" placeholder has to stand in both, because page() fills in the same name on each
    // side.
    const char16_t* raw;
    const char16_t* text;
};

// page() uses a line once per page and moves on to the next free one, so there must be more lines
// than speech bubbles on a page. A page has at most 8 panels with 2 speech bubbles each, so 16 of
// these 26 lines at most.
constexpr Line kLines[] = {
    {u"We should go before the tide turns.", u"We should go before the tide turns."},
    {u"Did you hear that?", u"Did you hear that?"},
    {u"<i>Not again...</i>", u"Not again..."},
    {u"Salt &amp; iron, that&#39;s the rule.", u"Salt & iron, that's the rule."},
    {u"&quot;Home&quot; is a strong word.", u"\"Home\" is a strong word."},
    {u"I told you the door was open!", u"I told you the door was open!"},
    {u"Who's there?", u"Who's there?"},
    {u"Keep moving, {name}!", u"Keep moving, {name}!"},
    {u"{name}, look up.", u"{name}, look up."},
    {u"It's only the wind.", u"It's only the wind."},
    {u"That map is wrong. Every road on it ends at the sea.",
     u"That map is wrong. Every road on it ends at the sea."},
    {u"<b>Run!</b>", u"Run!"},
    {u"The café is closed, but the back door never is.", u"The café is closed, but the back door never is."},
    {u"You're late. Again.", u"You're late. Again."},
    {u"Hold the lantern higher.", u"Hold the lantern higher."},
    {u"If we find the key, we find the lighthouse.", u"If we find the key, we find the lighthouse."},
    {u"Nobody comes up here anymore.", u"Nobody comes up here anymore."},
    {u"I can hear the bells under the water.", u"I can hear the bells under the water."},
    {u"Is that... singing?", u"Is that... singing?"},
    {u"Trust me. Just this once.", u"Trust me. Just this once."},
    {u"We have until the moon sets.", u"We have until the moon sets."},
    {u"Where did {name} go?", u"Where did {name} go?"},
    {u"Don't touch that!", u"Don't touch that!"},
    {u"Five minutes &lt; forever.", u"Five minutes < forever."},
    {u"Some doors are better left shut.", u"Some doors are better left shut."},
    {u"The stairs keep going down.", u"The stairs keep going down."},
};

const std::array kSoundEffects{u"BOOM"_s, u"KRAK!"_s, u"WHOOSH"_s, u"THUD"_s, u"SKREE!"_s, u"CLANG"_s};

constexpr qint64 kFirstIssueId = 5001;
constexpr qint64 kDay = 86400;

// The lower bound wins when the range is empty: clampInt(5, 10, 8) gives 10. page() can pass such
// a range for a figure in a very narrow panel, which std::clamp does not allow.
int clampInt(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

// Cuts the time down to the full hour, 14:37 to 14:00, so catalogs created within the same hour
// get the same release times.
QDateTime defaultNow() {
    const QDateTime t = QDateTime::currentDateTimeUtc();
    return QDateTime(t.date(), QTime(t.time().hour(), 0), Qt::UTC);
}

QList<int> regularPageCounts(DemoRandom& rng, int count) {
    QList<int> pages;
    for (int i = 0; i < count; ++i)
        pages.append(rng.range(8, 32));
    return pages;
}

// Splits total into n parts with random weights, each part at least 1.
QList<int> split(DemoRandom& rng, int total, int n) {
    QList<double> weights;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        weights.append(rng.range(0.8, 1.3));
        sum += weights.last();
    }
    QList<int> parts;
    int used = 0;
    for (int i = 0; i < n; ++i) {
        // The last part takes what is left instead of its own rounded share, so the parts add up
        // to total exactly. With total 100 and three equal weights the parts are 33, 33 and 34.
        const int part = i + 1 == n ? total - used : std::max(1, int(std::lround(total * weights[i] / sum)));
        parts.append(part);
        used += part;
    }
    return parts;
}

// Grows the existing boxes by spacing before testing, so near misses count as overlaps too. The
// spacing is in thousandths of the page, so 10 means 16 pixels across and 24 down on a 1600 by
// 2400 page.
bool overlaps(const QRect& box, const QList<DemoBubble>& bubbles, int spacing) {
    for (const DemoBubble& b : bubbles) {
        if (b.box.adjusted(-spacing, -spacing, spacing, spacing).intersects(box))
            return true;
    }
    return false;
}

} // namespace

QString pictureExtension(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg:
        return u"jpg"_s;
    case PictureFormat::Png:
        return u"png"_s;
    case PictureFormat::Webp:
        return u"webp"_s;
    }
    // Reached only by a value outside the enumerators above. The switch has no default, so
    // compilers can warn when a new format is not handled.
    return u"jpg"_s;
}

// Falls back to JPEG just as pictureExtension() does, so the extension and the MIME type of a
// picture agree. A new format has to be added to both.
QByteArray pictureMimeType(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg:
        return "image/jpeg";
    case PictureFormat::Png:
        return "image/png";
    case PictureFormat::Webp:
        return "image/webp";
    }
    return "image/jpeg";
}

// Converts thousandths of the page to pixels by rounding the edges, not the width, so boxes that
// share an edge still meet. On an 800 pixel wide page, x 333 and width 334 give the edges 266 and
// 534, and a box starting at 667 also starts at pixel 534. A tiny box keeps at least one pixel
// each way.
QRect DemoPage::pixels(const QRect& box) const {
    const auto px = [](int units, int full) { return int(std::lround(double(units) * full / 1000.0)); };
    const int l = px(box.x(), size.width());
    const int t = px(box.y(), size.height());
    const int r = px(box.x() + box.width(), size.width());
    const int b = px(box.y() + box.height(), size.height());
    return QRect(l, t, std::max(1, r - l), std::max(1, b - t));
}

// An invalid time means the current hour. m_now has to be set before build() runs, because the
// release times are counted back from it.
DemoCatalog::DemoCatalog(QDateTime now) : m_now(now.isValid() ? now.toUTC() : defaultNow()) {
    build();
}

// Works in two passes. The first creates the comics and collects their issues without ids; the
// second sorts the issues of the whole catalog by release time, numbers them and writes the ids
// back into the comics.
void DemoCatalog::build() {
    using namespace cases;
    struct Pending {
        DemoIssue issue;
        qsizetype comicIndex;
    };
    QList<Pending> pending;

    for (int i = 0; i < int(kSeeds.size()); ++i) {
        const ComicSeed& seed = kSeeds[i];
        DemoComic c;
        // Ids are list positions plus one. comic(), setTitle() and the last loop here find a comic
        // at id - 1, so m_comics must not be reordered or have gaps.
        c.id = i + 1;
        // Each comic has its own generator, so a change to the draws for one leaves the others
        // alone. The leading 1 keeps these seeds apart from those of page(), which start with 2.
        DemoRandom rng = DemoRandom::of({1, quint64(c.id)});
        c.title = QString::fromUtf16(seed.title);
        c.alternative = QString::fromUtf16(seed.alternative);

        const QString premise = QString::fromUtf16(seed.premise);
        // Without a premise the description stays empty and no sentence is drawn for it either.
        if (!premise.isEmpty()) {
            c.description = u"<p>"_s + premise + u"</p><p>"_s +
                            QString::fromUtf16(rng.pick(kSecondSentences)) + u"</p>"_s;
            if (rng.chance(0.4))
                c.description += QString::fromUtf16(rng.pick(kThirdParagraphs));
        }

        const int genreCount = c.id == kNineGenresComic ? 9 : rng.range(1, 4);
        while (c.genres.size() < genreCount) {
            const QString g = rng.pick(kGenres);
            if (!c.genres.contains(g))
                c.genres.append(g);
        }

        const bool forcedOngoing =
            c.id == kStripComic || c.id == kManyIssuesComic || c.id == kQueuedTextComic;
        // The special comics are settled first. The chance is drawn only if none of them matches,
        // because || and ?: stop early, so comics with a forced status use one draw fewer.
        c.status = c.id == kLongSeriesComic              ? u"Completed"_s
                   : c.id == kUnknownStatusComic         ? u"Unknown"_s
                   : (forcedOngoing || rng.chance(0.62)) ? u"Ongoing"_s
                                                         : u"Completed"_s;
        // Rounded to two decimals, so 4.237 becomes 4.24.
        const double rating = std::round(rng.range(2.8, 4.95) * 100.0) / 100.0;
        // Spreads the votes evenly on a logarithmic scale, so small counts are as likely as large
        // ones. The midpoint between 8 and 48000 is about 620, not 24000.
        const qint64 votes = qint64(std::llround(std::exp(rng.range(std::log(8.0), std::log(48000.0)))));
        // Rating and votes are drawn before this test, so being unrated does not shift the later
        // draws. The rating of these comics stays unset, which search() and featured() check for.
        if (c.id != kUnratedComic && c.id != kUnratedComic2) {
            c.rating = rating;
            c.votes = votes;
        }
        c.numbersAsText = c.id == kNumbersAsTextComic;
        c.weekReads = rng.range(40, 9000);
        c.discussion = rng.range(0, 1200);
        c.hue = QColor::fromHsv(rng.below(360), rng.range(110, 200), rng.range(150, 225));
        c.strip = c.id == kStripComic;

        QList<QString> names;
        const int castSize = rng.range(2, 4);
        while (names.size() < castSize) {
            const QString n = rng.pick(kNames);
            if (!names.contains(n))
                names.append(n);
        }
        for (int k = 0; k < names.size(); ++k) {
            const QColor colour = QColor::fromHsv(rng.below(360), rng.range(120, 220), rng.range(90, 200));
            // Character ids are the comic id times 100 plus a position from 1, so comic 7 has 701,
            // 702 and so on. They stay unique as long as a cast has fewer than 100 members.
            c.cast.append(DemoCharacter{qint64(c.id) * 100 + k + 1, names[k], colour});
        }

        // One entry per issue: the size of this list sets how many issues the comic gets, and
        // entry n - 1 is the page count of issue n.
        QList<int> pages;
        if (c.id == kStripComic)
            pages = {14, 18, kLongStripPages, 16};
        else if (c.id == kManyIssuesComic)
            pages = regularPageCounts(rng, kManyIssuesCount);
        else if (c.id == kBrokenComic)
            pages = {10, 12, 9};
        else if (c.id == kLongSeriesComic)
            pages = regularPageCounts(rng, kLongSeriesCount);
        else
            pages = regularPageCounts(rng, rng.range(4, 14));

        // Release times, newest first, counted back from now.
        qint64 ago = 0;
        if (c.status == u"Ongoing"_s)
            ago = rng.chance(0.75) ? rng.range(2 * 3600, int(10 * kDay))
                                   : rng.range(int(10 * kDay), int(40 * kDay));
        else
            ago = rng.range(int(60 * kDay), int(420 * kDay));
        QList<QDateTime> released(pages.size());
        for (qsizetype n = pages.size() - 1; n >= 0; --n) {
            // Release times fall on whole minutes: 7325 seconds ago counts as 7320. The loop runs
            // from the last issue to the first while ago grows by a day or more, so within a comic
            // a higher number means a later release.
            released[n] = m_now.addSecs(-(ago / 60 * 60));
            ago += c.id == kLongSeriesComic   ? kDay
                   : c.id == kManyIssuesComic ? rng.range(int(3 * kDay), int(8 * kDay))
                                              : rng.range(int(4 * kDay), int(14 * kDay));
        }
        // The comic was added before its first issue came out, by one to twenty days.
        c.added = released.first().addSecs(-rng.range(int(kDay), int(20 * kDay)));
        c.updated = released.last();

        for (int n = 1; n <= pages.size(); ++n) {
            DemoIssue is;
            is.comicId = c.id;
            // The number counts up from 1 without gaps and is used for lookups; the label is
            // separate text. In comic 7, issue number 6 is labelled "5.5" and number 7 is labelled
            // "6".
            is.number = n;
            // "The Cartographer's Daughter" has an extra between issues 5 and 6.
            if (c.id == 7 && n >= 6)
                is.label = n == 6 ? u"5.5"_s : QString::number(n - 1);
            else
                is.label = QString::number(n);
            // Out of 20 values, 8 give a title from the list, 6 "Chapter" with the label, 3 the
            // comic's title with the label, and the last 3 leave the issue untitled.
            const int kind = rng.below(20);
            if (kind < 8)
                is.title = rng.pick(kIssueTitles);
            else if (kind < 14)
                is.title = u"Chapter "_s + is.label;
            else if (kind < 17)
                is.title = c.title + u' ' + is.label;
            is.pageCount = pages[n - 1];
            // Apart from the special cases, the format cycles through the values 0 to 2, so
            // neighbouring issues of a comic differ. The cast relies on the enumerators having
            // those values.
            if (c.strip)
                is.format = PictureFormat::Jpeg;
            else if (c.id == kBrokenComic && n == kBrokenIssue)
                is.format = PictureFormat::Webp;
            else
                is.format = PictureFormat((c.id + n) % 3);
            is.released = released[n - 1];
            is.commentCount = rng.range(0, 60);
            is.commentsEnabled = c.id != kBrokenComic;
            is.textStatus = c.id == kNoTextComic                              ? u"none"_s
                            : (c.id == kQueuedTextComic && n == pages.size()) ? u"queued"_s
                                                                              : u"ready"_s;
            pending.append({is, qsizetype(m_comics.size())});
        }
        m_comics.append(c);
    }

    // Issue ids follow release order across the catalog, so a newer issue
    // always has a larger id.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        // Comic id and issue number break ties between equal release times, so the order, and with
        // it the ids, is fully determined.
        if (a.issue.released != b.issue.released)
            return a.issue.released < b.issue.released;
        if (a.issue.comicId != b.issue.comicId)
            return a.issue.comicId < b.issue.comicId;
        return a.issue.number < b.issue.number;
    });
    for (qsizetype k = 0; k < pending.size(); ++k) {
        DemoIssue is = pending[k].issue;
        // The oldest issue gets 5001, the next 5002, and so on without gaps. The index maps each
        // id to its place in m_issues, so that list must keep this order afterwards.
        is.id = kFirstIssueId + k;
        m_issueIndex.insert(is.id, m_issues.size());
        m_issues.append(is);
    }
    for (DemoComic& c : m_comics)
        c.issueIds.resize(0);
    for (const DemoIssue& is : std::as_const(m_issues)) {
        DemoComic& c = m_comics[is.comicId - 1];
        // Issues arrive here in release order, so the list of a comic grows step by step. Entry
        // number - 1 holds the id, which issueOf() relies on.
        if (c.issueIds.size() < is.number)
            c.issueIds.resize(is.number);
        c.issueIds[is.number - 1] = is.id;
    }
}

// An unknown id is ignored. search() compares the new title from then on, but issue titles that
// build() made from the comic's title keep the old wording.
void DemoCatalog::setTitle(int comicId, const QString& title) {
    if (comicId >= 1 && comicId <= m_comics.size())
        m_comics[comicId - 1].title = title;
}

// The result points into m_comics and belongs to the catalog. An id below 1 or past the end gives
// a null pointer.
const DemoComic* DemoCatalog::comic(qint64 id) const {
    return id >= 1 && id <= m_comics.size() ? &m_comics[id - 1] : nullptr;
}

const DemoIssue* DemoCatalog::issue(qint64 id) const {
    const auto it = m_issueIndex.constFind(id);
    return it == m_issueIndex.constEnd() ? nullptr : &m_issues[*it];
}

// Issue numbers start at 1 and are not the labels. An unknown comic or a number out of range gives
// a null pointer.
const DemoIssue* DemoCatalog::issueOf(int comicId, int number) const {
    const DemoComic* c = comic(comicId);
    if (!c || number < 1 || number > c->issueIds.size())
        return nullptr;
    return issue(c->issueIds[number - 1]);
}

// In order of issue number, so oldest first; an unknown comic gives an empty list.
QList<const DemoIssue*> DemoCatalog::issuesOf(int comicId) const {
    QList<const DemoIssue*> out;
    if (const DemoComic* c = comic(comicId)) {
        for (qint64 id : c->issueIds)
            out.append(issue(id));
    }
    return out;
}

// Lists the genres that some comic really has, in order of first appearance and not sorted.
QStringList DemoCatalog::genres() const {
    QStringList out;
    for (const DemoComic& c : m_comics) {
        for (const QString& g : c.genres) {
            if (!out.contains(g))
                out.append(g);
        }
    }
    return out;
}

// In pixels. An issue whose comic cannot be found gets the size of a regular page.
QSize DemoCatalog::pageSize(const DemoIssue& issue) const {
    const DemoComic* c = comic(issue.comicId);
    return c && c->strip ? QSize(800, 6000) : QSize(1600, 2400);
}

// One page is reported as PNG although build() gives its issue WebP. pagePath() asks here too, so
// that page's path ends in .png while its neighbours end in .webp.
PictureFormat DemoCatalog::pageFormat(const DemoIssue& issue, int page) const {
    if (issue.comicId == cases::kBrokenComic && issue.number == cases::kBrokenIssue &&
        page == cases::kCorruptPage)
        return PictureFormat::Png;
    return issue.format;
}

DemoPage DemoCatalog::page(const DemoIssue& issue, int pageNo) const {
    DemoPage page;
    page.size = pageSize(issue);
    const DemoComic* c = comic(issue.comicId);
    // For an unknown comic or a page number out of range, the result has a size but no panels or
    // bubbles.
    if (!c || pageNo < 1 || pageNo > issue.pageCount)
        return page;
    // The seed depends only on comic, issue number and page, so a page can be worked out again at
    // any time with the same layout, and the issue id plays no part in it.
    DemoRandom rng = DemoRandom::of({2, quint64(issue.comicId), quint64(issue.number), quint64(pageNo)});
    const int W = page.size.width();
    const int H = page.size.height();
    const bool strip = c->strip;

    // Panels.
    if (strip) {
        // The strip is cut into equal slots, and half the gap is taken off at both ends of each.
        // With 4 panels a slot is 1500 pixels; a gap of 200 puts the first panel at 100 to 1300,
        // which is y 17 and height 200 in thousandths.
        const int n = rng.range(3, 5);
        const int slot = H / n;
        for (int i = 0; i < n; ++i) {
            const int gap = rng.range(100, 260);
            const int top = slot * i + gap / 2;
            const int bottom = slot * (i + 1) - gap / 2;
            DemoPanel p;
            p.box = QRect(0, int(std::lround(top * 1000.0 / H)), 1000,
                          int(std::lround((bottom - top) * 1000.0 / H)));
            page.panels.append(p);
        }
    } else if (pageNo == 1) {
        DemoPanel p;
        p.box = QRect(0, 0, 1000, 1000);
        page.panels.append(p);
    } else {
        // Pages 2, 6, 10 and so on have white margins, with the content from 80 to 920 across and
        // 60 to 940 down.
        page.whiteMargins = pageNo % 4 == 2;
        const QRect content = page.whiteMargins ? QRect(80, 60, 840, 880) : QRect(0, 0, 1000, 1000);
        // The gutters differ in units but match in pixels: 12 of 1600 and 8 of 2400 both come to
        // 19.2.
        const int gx = 12;
        const int gy = 8;
        const int rows = rng.range(2, 4);
        // The gutters are taken off before the split, so rows and gutters together fill the
        // content height. Three rows on a full page share 1000 - 16 = 984 units.
        const QList<int> heights = split(rng, content.height() - gy * (rows - 1), rows);
        int y = content.y();
        for (int r = 0; r < rows; ++r) {
            const int cols = rng.range(1, rows == 2 ? 3 : 2);
            const QList<int> widths = split(rng, content.width() - gx * (cols - 1), cols);
            int x = content.x();
            for (int k = 0; k < cols; ++k) {
                DemoPanel p;
                p.box = QRect(x, y, widths[k], heights[r]);
                page.panels.append(p);
                x += widths[k] + gx;
            }
            y += heights[r] + gy;
        }
    }

    // Art: a light sky over a dark ground, so that a full-bleed page's
    // corners differ and its margins are never trimmed away.
    for (DemoPanel& p : page.panels) {
        // Adding 360 before the modulo keeps the hue from going negative: 10 with a shift of -25
        // becomes 345.
        const int h1 = (c->hue.hue() + rng.range(-25, 25) + 360) % 360;
        const int h2 = (c->hue.hue() + 180 + rng.range(-40, 40) + 360) % 360;
        p.sky = QColor::fromHsv(h1, rng.range(40, 90), rng.range(205, 245));
        p.ground = QColor::fromHsv(h2, rng.range(90, 160), rng.range(60, 120));
        p.scene = rng.below(4);
        const QRect px = page.pixels(p.box);
        const int figures = px.width() >= 300 ? rng.range(0, 2) : 0;
        for (int f = 0; f < figures; ++f) {
            DemoFigure fig;
            // Gives -1 up to the last cast index; -1 refers to no cast member, so code that uses
            // it must check before indexing.
            fig.character = rng.below(int(c->cast.size()) + 1) - 1;
            int w = std::max(20, int(p.box.width() * rng.range(0.12, 0.2)));
            // Between 1.8 and 2.6 times as tall as wide, whatever the panel's shape.
            const double tallest = w * double(W) / H * 2.6;
            // Widths and heights are thousandths of different lengths, so the ratio has to go
            // through pixels. A width of 100 units is 160 pixels on a regular page, and 2.6 times
            // that is 416 pixels or about 173 units of height.
            const int h = std::max(20, int(std::min(p.box.height() * rng.range(0.42, 0.6), tallest)));
            // If the panel kept the figure short, the width shrinks to match: 120 units of height
            // are 288 pixels, which allows about 160 pixels or 100 units of width.
            w = std::max(10, std::min(w, int(h * double(H) / W / 1.8)));
            const int span = std::max(1, p.box.width() - w - 8);
            // Spreads the figures evenly: one is centred at half the span, two at a quarter and
            // three quarters, each with a small random shift that the clamp below keeps inside the
            // panel.
            const int x = p.box.x() + 4 + (span * (2 * f + 1)) / (2 * figures) - w / 2 + rng.range(-8, 8);
            const int fy = p.box.y() + p.box.height() - h - int(p.box.height() * 0.06);
            fig.box = QRect(clampInt(x, p.box.x() + 2, p.box.x() + p.box.width() - w - 2), fy, w, h);
            p.figures.append(fig);
        }
    }

    // Bubbles, sized for their text at the letterer's font size, kept inside
    // their panel and apart from each other.
    const int fontPx = strip ? 26 : 34;
    const int pad = int(fontPx * 0.8);
    const double charW = fontPx * 0.56;
    // Rounds up, so that converting to page units does not make a bubble smaller than its text
    // needs.
    const auto toUnitsX = [W](double px) { return int(std::ceil(px * 1000.0 / W)); };
    const auto toUnitsY = [H](double px) { return int(std::ceil(px * 1000.0 / H)); };
    QSet<int> usedLines;
    for (int pi = 0; pi < page.panels.size(); ++pi) {
        const DemoPanel& p = page.panels[pi];
        const QRect ppx = page.pixels(p.box);
        const int roll = rng.below(4);
        // The first page of a regular comic has one speech bubble. Elsewhere a roll of 0 gives
        // none, 3 gives two, and 1 or 2 give one.
        int speech = pageNo == 1 && !strip ? 1 : (roll == 0 ? 0 : roll == 3 ? 2 : 1);
        const bool sfx = pageNo != 1 && rng.chance(0.18);
        QList<DemoBubble> placed;
        for (int s = 0; s < speech + (sfx ? 1 : 0); ++s) {
            DemoBubble b;
            b.panel = pi;
            double wpx = 0;
            double hpx = 0;
            if (s < speech) {
                int pick = rng.below(int(std::size(kLines)));
                while (usedLines.contains(pick)) // each line once per page
                    pick = (pick + 1) % int(std::size(kLines));
                // The line counts as used even if its bubble finds no room further down.
                usedLines.insert(pick);
                const Line& line = kLines[pick];
                const QString name = c->cast[rng.below(int(c->cast.size()))].name;
                b.raw = QString::fromUtf16(line.raw).replace(u"{name}"_s, name);
                b.text = QString::fromUtf16(line.text).replace(u"{name}"_s, name);
                const double maxW = std::min(ppx.width() * 0.62, strip ? 520.0 : 620.0);
                // The inner maximum keeps the upper bound from falling below 220 in a narrow
                // panel, which std::clamp requires.
                wpx = std::clamp(double(b.text.size()) * charW + 2 * pad, 220.0, std::max(220.0, maxW));
                // The factor 1.2 leaves room for lines that break early. On a regular page 40
                // characters need about 762 pixels; in a bubble 620 wide, with 566 inside the
                // padding, that makes 2 lines and a height of about 132 pixels.
                const int lines = int(std::ceil(double(b.text.size()) * charW * 1.2 / (wpx - 2 * pad)));
                hpx = lines * fontPx * 1.3 + 1.6 * pad;
            } else {
                b.sfx = true;
                b.raw = b.text = rng.pick(kSoundEffects);
                const double big = fontPx * 2.2;
                wpx = double(b.text.size()) * big * 0.8 + pad;
                hpx = big * 1.4;
            }
            const int wu = toUnitsX(wpx);
            const int hu = toUnitsY(hpx);
            const int inset = 12;
            // Speech sits in the upper part of a panel, sound effects lower down.
            const int yMin = b.sfx ? p.box.y() + p.box.height() * 4 / 10 : p.box.y() + inset;
            const int yMax = b.sfx ? p.box.y() + p.box.height() - inset - hu
                                   : p.box.y() + p.box.height() * 6 / 10 - inset - hu;
            const int xMin = p.box.x() + inset;
            const int xMax = p.box.x() + p.box.width() - inset - wu;
            // A bubble too large for its part of the panel is dropped, which also keeps reversed
            // bounds away from the draws below.
            if (xMax < xMin || yMax < yMin)
                continue;
            // After ten failed tries the bubble is left out, so a page can have fewer than were
            // drawn. Testing against this panel's bubbles is enough, because a bubble stays inside
            // its own panel.
            for (int attempt = 0; attempt < 10; ++attempt) {
                const QRect box(rng.range(xMin, xMax), rng.range(yMin, yMax), wu, hu);
                if (overlaps(box, placed, 10))
                    continue;
                b.box = box;
                placed.append(b);
                break;
            }
        }
        page.bubbles += placed;
    }
    if (issue.comicId == cases::kMarkupBubbleComic && issue.number == 1 &&
        pageNo == cases::kMarkupBubblePage) {
        // Swaps the text of the first speech bubble only after placement, so its box keeps the
        // size worked out for the earlier line. Sound effects are passed over.
        for (DemoBubble& b : page.bubbles) {
            if (b.sfx)
                continue;
            b.raw = QString::fromUtf16(cases::kMarkupBubbleRaw);
            b.text = QString::fromUtf16(cases::kMarkupBubbleText);
            break;
        }
    }

    // Comments on some panels (0 stands for the whole page).
    if (rng.chance(0.3)) {
        const int entries = rng.range(1, 2);
        for (int e = 0; e < entries; ++e)
            page.panelComments.insert(rng.range(0, int(page.panels.size())), rng.range(1, 12));
    }
    return page;
}

// A comic must pass each filter that is set; empty text and a minimum rating of 0 filter nothing.
// The search text may match either the title or the alternative title, ignoring case.
QList<const DemoComic*> DemoCatalog::search(const CatalogQuery& query) const {
    const QString q = query.q.trimmed();
    QList<const DemoComic*> out;
    for (const DemoComic& c : m_comics) {
        if (!q.isEmpty() && !c.title.contains(q, Qt::CaseInsensitive) &&
            !c.alternative.contains(q, Qt::CaseInsensitive))
            continue;
        if (!query.genre.isEmpty() && !c.genres.contains(query.genre, Qt::CaseInsensitive))
            continue;
        if (!query.status.isEmpty() && c.status.compare(query.status, Qt::CaseInsensitive) != 0)
            continue;
        // The small tolerance lets a rating equal to the minimum pass despite floating-point
        // error. Unrated comics drop out as soon as a minimum is set.
        if (query.minRating > 0 && (!c.rating || *c.rating + 1e-9 < query.minRating))
            continue;
        out.append(&c);
    }
    const QString sort = query.sort;
    // Values are negated so that ascending order puts the largest or latest first. Unrated comics
    // get 1, which sorts after the negated ratings. A sort name without a branch here falls
    // through to the update time.
    const auto key = [&sort](const DemoComic* c) -> double {
        if (sort == u"newest"_s)
            return -double(c->added.toSecsSinceEpoch());
        if (sort == u"popular"_s)
            return -c->weekReads;
        if (sort == u"rating"_s)
            return c->rating ? -*c->rating : 1;
        if (sort == u"community"_s)
            return -c->discussion;
        return -double(c->updated.toSecsSinceEpoch());
    };
    std::stable_sort(out.begin(), out.end(), [&](const DemoComic* a, const DemoComic* b) {
        if (sort == u"title"_s) {
            const int cmp = a->title.compare(b->title, Qt::CaseInsensitive);
            // Equal titles, like equal keys below, are ordered by id, so the result does not
            // depend on the order before sorting.
            return cmp != 0 ? cmp < 0 : a->id < b->id;
        }
        const double ka = key(a);
        const double kb = key(b);
        return ka != kb ? ka < kb : a->id < b->id;
    });
    return out;
}

// The six most read comics rated 4.0 or better, or fewer if not enough qualify. Unrated comics are
// passed over.
QList<const DemoComic*> DemoCatalog::featured() const {
    QList<const DemoComic*> out;
    const QList<const DemoComic*> byReads = search({.sort = u"popular"_s});
    for (const DemoComic* c : byReads) {
        if (c->rating && *c->rating >= 4.0 && c->id != cases::kBrokenComic)
            out.append(c);
        if (out.size() == 6)
            break;
    }
    return out;
}

QList<const DemoComic*> DemoCatalog::popular() const {
    return search({.sort = u"popular"_s}).mid(0, 12);
}

QList<const DemoComic*> DemoCatalog::latest() const {
    // "updated" has no branch of its own in search() and takes the default order, newest update
    // first. mid() returns fewer than 12 when there are fewer.
    return search({.sort = u"updated"_s}).mid(0, 12);
}

// Builds the path from the number alone, without checking that such a comic exists.
QString DemoCatalog::coverPath(int comicId) {
    return u"/media/cover/"_s + QString::number(comicId) + u".jpg"_s;
}

QString DemoCatalog::smallCoverPath(int comicId) {
    return u"/media/cover_small/"_s + QString::number(comicId) + u".jpg"_s;
}

// Uses the issue id, not its number, and takes the extension from the page's format: page 3 of
// issue 5001 in WebP is /media/page/5001/3.webp.
QString DemoCatalog::pagePath(const DemoIssue& issue, int page) const {
    return u"/media/page/"_s + QString::number(issue.id) + u'/' + QString::number(page) + u'.' +
           pictureExtension(pageFormat(issue, page));
}

// Thumbnails end in .jpg whatever the format of the page, so this needs no catalog data.
QString DemoCatalog::thumbPath(const DemoIssue& issue, int page) {
    return u"/media/thumb/"_s + QString::number(issue.id) + u'/' + QString::number(page) + u".jpg"_s;
}

} // namespace ludora::demo
