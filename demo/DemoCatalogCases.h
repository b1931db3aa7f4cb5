#pragma once

// The comics of the demo catalog that exist to reach error paths and edge
// cases. Comic ids are fixed; an issue is named by its comic and its number
// (DemoCatalog::issueOf gives its id).
namespace ludora::demo::cases {

// "The Endless Stair", a vertical-strip comic: every page is 800 x 6000, and
// its third issue has 120 pages.
inline constexpr int kStripComic = 12;
inline constexpr int kLongStripIssue = 3;
inline constexpr int kLongStripPages = 120;

// "The Cracked Lens": pictures broken on purpose. Its first issue's pages
// are WebP; page 3 is cut off after half of its bytes (served whole, 200,
// with a matching Content-Length), page 5 is a PNG signature followed by
// noise, and page 7 is missing (404); decoding fails for 3 and 5. Its cover
// is a JPEG cut off halfway (JPEG decoders tend to fill in the rest in grey
// rather than fail; only the missing end marker tells); the small cover is fine.
inline constexpr int kBrokenComic = 13;
inline constexpr int kBrokenIssue = 1;
inline constexpr int kTruncatedPage = 3;
inline constexpr int kCorruptPage = 5;
inline constexpr int kMissingPage = 7;

// "Copper Crows": 75 issues, so its issue list takes three pages.
inline constexpr int kManyIssuesComic = 24;
inline constexpr int kManyIssuesCount = 75;

// "The Long Tide": 2,000 issues, one a day, for long issue lists.
inline constexpr int kLongSeriesComic = 37;
inline constexpr int kLongSeriesCount = 2000;

// "Quiet Hours": no dialogue text (page_text status "none").
inline constexpr int kNoTextComic = 11;

// "Nightbus to Meridian": the text of its newest issue is still being
// prepared (page_text status "queued").
inline constexpr int kQueuedTextComic = 3;

// "Salt & Lantern": on page 2 of its first issue, the first speech bubble
// holds markup encoded three times over, so the plain text read from it is
// literally <img src="file:///etc/passwd"> ...: screens must show it as text.
inline constexpr int kMarkupBubbleComic = 1;
inline constexpr int kMarkupBubblePage = 2;
inline constexpr auto kMarkupBubbleRaw =
    u"&amp;amp;lt;img src=&amp;amp;quot;file:///etc/passwd&amp;amp;quot;&amp;amp;gt; was all the note said.";
inline constexpr auto kMarkupBubbleText = u"<img src=\"file:///etc/passwd\"> was all the note said.";

// "Moth Season" and "Static Bloom" have no rating and no votes.
inline constexpr int kUnratedComic = 5;
inline constexpr int kUnratedComic2 = 8;

// "Ironwood Academy" sends its rating and votes as text, as some services do.
inline constexpr int kNumbersAsTextComic = 6;

// "Ninefold Gate" has nine genres.
inline constexpr int kNineGenresComic = 10;

// "Under the Tin Moon" has no description.
inline constexpr int kNoDescriptionComic = 9;

// "Velvet Engine" has the status "Unknown".
inline constexpr int kUnknownStatusComic = 19;

} // namespace ludora::demo::cases
