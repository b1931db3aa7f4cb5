/*
 * Defines the action names as compile-time constants, grouped by the area of the program they
 * serve. Each is a non-owning view of a string literal, which lives as long as the process, so a
 * Name can be copied and kept freely. The quoted text is what goes out in a request: renaming a
 * constant touches this program alone, while changing its text changes the request.
 */
#pragma once

#include <QLatin1StringView>

// Every action name the program sends, in one place. Parameters are always
// text: integers in plain decimal, Bool as "1" or "0" (see toParam below).
namespace ludora::Action {

using Name = QLatin1StringView;

// Session and account
inline constexpr Name bootstrap{"bootstrap"};
// `register` is a reserved word in C++, so the constant needs a name that differs from its text.
inline constexpr Name registerAccount{"register"};
inline constexpr Name login{"login"};
inline constexpr Name logout{"logout"};
inline constexpr Name forgot{"forgot"};
inline constexpr Name deleteAccount{"delete_account"};
inline constexpr Name consent{"consent"};
// `export` is reserved too, hence the longer constant name.
inline constexpr Name exportData{"export"};

// Catalog
inline constexpr Name home{"home"};
inline constexpr Name catalog{"catalog"};
inline constexpr Name genres{"genres"};
inline constexpr Name categories{"categories"};
inline constexpr Name category{"category"};
inline constexpr Name collections{"collections"};
inline constexpr Name collection{"collection"};
inline constexpr Name moods{"moods"};
inline constexpr Name dailyPanel{"daily_panel"};
inline constexpr Name textSearch{"text_search"};
// POSIX has a global function of this name; the namespace keeps them apart, but a using-directive
// for it can make a bare `random` ambiguous.
inline constexpr Name random{"random"};
inline constexpr Name updates{"updates"};
inline constexpr Name library{"library"};
inline constexpr Name lists{"lists"};
inline constexpr Name similar{"similar"};

// Comic detail
inline constexpr Name detail{"detail"};
inline constexpr Name chapters{"chapters"};
inline constexpr Name similarArt{"similar_art"};
inline constexpr Name cast{"cast"};
inline constexpr Name character{"character"};
inline constexpr Name bookmark{"bookmark"};
inline constexpr Name setStatus{"set_status"};
inline constexpr Name markRead{"mark_read"};
inline constexpr Name progressMap{"progress_map"};

// Reader
inline constexpr Name chapter{"chapter"};
inline constexpr Name chapterPeek{"chapter_peek"};
inline constexpr Name heartbeat{"heartbeat"};
inline constexpr Name progress{"progress"};
// ReaderExtras::fromJson decodes the reply to this one.
inline constexpr Name readerExtras{"reader_extras"};
inline constexpr Name pageText{"page_text"};
inline constexpr Name recap{"recap"};
inline constexpr Name pageBookmark{"page_bookmark"};
inline constexpr Name pageBookmarks{"page_bookmarks"};
inline constexpr Name pageReport{"page_report"};
inline constexpr Name characterTag{"character_tag"};
inline constexpr Name panelFix{"panel_fix"};

// Comments and clubs
inline constexpr Name comments{"comments"};
inline constexpr Name panelComments{"panel_comments"};
inline constexpr Name comment{"comment"};
inline constexpr Name report{"report"};
inline constexpr Name clubs{"clubs"};
inline constexpr Name club{"club"};
inline constexpr Name clubCreate{"club_create"};
inline constexpr Name clubJoin{"club_join"};
inline constexpr Name clubLeave{"club_leave"};
inline constexpr Name clubPosts{"club_posts"};
// Differs from `clubPosts` by its last letter only, as `comment` does from `comments`.
inline constexpr Name clubPost{"club_post"};
inline constexpr Name clubPostDelete{"club_post_delete"};

} // namespace ludora::Action
