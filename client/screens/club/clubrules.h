#pragma once
// The rules of the club lobby and its pages, apart from the panes so that
// tests read them directly: which tabs a grade sees, what a club event
// tells the pages, which clubs the all-club list holds and when it asks for
// more, how the locker-room board turns the model's comments into rows and
// what a post or a search must be, and how the locker-room member list
// follows the member map.
#include "client/data/managers/clubrecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CClubManager_Client;

namespace ClubRules {

// The comment record's fields by what they hold (the record keeps them by
// position): head 0-4 id, parent, a third value, kind, writer type; the
// first string the text, `value` the author's user number, the second
// string the author's name, value2 the grade, value3 the reply count, date
// the posting time, date2 the last reply's; tail 0 the new-reply flag,
// tail 1 the last-row flag.
enum : std::uint32_t {
    kPostMember = 0, kPostSystemFirst = 1, kPostSystemLast = 6, kPostReply = 7, kPostReplyLine = 8, kPostMore = 9,
    kPostNews = 10, kPostEnd = 11, kPostDefault = 12
};
constexpr std::uint32_t kNoAuthorWriter = 2;
constexpr int kBoardRows = 8;
constexpr int kMaxPostChars = 62;
constexpr int kMaxReplyChars = 70;
constexpr int kMaxReplies = 50;
constexpr int kMinSearchBytes = 3;
constexpr int kAllClubRows = 9;
constexpr int kLockerMemberRows = 17;
constexpr std::uint32_t kNoClubCursor = 2000000000;
constexpr std::int32_t kCategoryFreeData = 10017;
constexpr std::int32_t kLeaderNoticeFreeData = 10014;
constexpr int kPollMs = 180000;

inline std::uint32_t PostId(const Club::SClubLockerRoomCommentItem& c) { return c.head[0]; }
inline std::uint32_t PostKind(const Club::SClubLockerRoomCommentItem& c) { return c.head[3]; }
inline const ZXStringW& PostText(const Club::SClubLockerRoomCommentItem& c) { return c.author; }
inline const ZXStringW& PostAuthorName(const Club::SClubLockerRoomCommentItem& c) { return c.text; }
inline std::uint32_t PostAuthor(const Club::SClubLockerRoomCommentItem& c) { return c.value; }
inline std::uint32_t PostReplyCount(const Club::SClubLockerRoomCommentItem& c) { return c.value3; }

// --- the lobby and the management page -----------------------------------
// A member: my club held, grade 1-4, state 1 or 2. Settled: grade 1-4 and
// state 2.
bool IsLobbyMember(std::int32_t clubId, std::int32_t grade, std::int32_t state);
bool IsSettledMember(std::int32_t grade, std::int32_t state);
// The club grades: 1 the master, 2 the vice master, 3 full and 4 associate
// members; the managing grades 1 and 2.
inline bool IsValidClubGrade(std::int32_t grade) { return grade >= 1 && grade <= 4; }
inline bool IsClubManagerGrade(std::int32_t grade) { return grade == 1 || grade == 2; }
struct STabRule
{
    bool shown[4] = {true, false, false, false};
    // The tab to select first, -1 to keep the selection.
    int select = -1;
};
// The lobby's tabs (0 all clubs, 1 my club, 2 locker room, 3 management).
STabRule LobbyTabs(std::int32_t grade, std::int32_t state, int selected);
// The management page's tabs (0 basic, 1 join requests, 2 grades).
STabRule ManagementTabs(std::int32_t grade, int selected);
// Whether the user menu offers "클럽초대" for the user: the club service
// on, the local user a master or vice master (state 1 or 2) of a club that
// the user is not a member of, and no locker room shown.
bool OffersClubInvite(const CClubManager_Client& model, bool serviceOn, std::uint32_t userNumber,
                      bool lockerRoomShown);
// The page notifications (100 members, 101 the club record) a club event
// gives, in order; kind 1 only when its text is empty.
std::vector<int> EventNotifications(std::int32_t kind, bool emptyText);
// Whether the locker-room member pane refreshes on the event.
bool MemberPaneRefreshes(std::int32_t kind);
// The first board tab opened: tab 1 for a settled member of a club.
int LobbyFirstTab(std::int32_t clubId, std::int32_t grade, std::int32_t state);

// --- the all-club page -----------------------------------------------------
// Text search: trimmed of blanks, tabs, CR and LF at both ends.
std::u16string TrimBlanks(const std::u16string& text);
// At least 3 bytes in the system code page (a Hangul syllable 2).
bool SearchLongEnough(const std::u16string& trimmed);
// The clubs the list shows, each with its list position: the ids in order,
// without a record skipped; for the new-club tab (kind 2) the walk stops at
// the first club founded before the server day's midnight minus a day.
std::vector<Club::SClubInfo> AllClubRows(const CClubManager_Client& model, const std::vector<std::uint32_t>& ids,
                                         int kind, const SYSTEMTIME& serverTime);
// The start of the server day before, the threshold of the new-club tab.
SYSTEMTIME NewClubThreshold(const SYSTEMTIME& serverTime);
// Descending member count; of equal counts the later one first.
void SortByMemberCount(std::vector<Club::SClubInfo>& rows);
// The last page's chunk request: what was last asked (the all-club count,
// or the lowest new-club id) and whether to ask now.
struct SPagingState
{
    std::int32_t requestedCount = 0;
    std::int32_t lowestRequested = static_cast<std::int32_t>(kNoClubCursor);
};
bool HasNextPage(int records, int page);
// The kind (1 or 2) to ask 237 for, 0 for none; the state moves on when it
// asks.
int NextChunk(const CClubManager_Client& model, int tab, bool nextPageEnabled, SPagingState& state);

// --- the locker room -------------------------------------------------------
// Check button 0-6 to the post kind it shows; others kind 11.
std::uint32_t CategoryKind(int button);
// Kind k shown by the stored mask (a missing entry shows all).
std::uint32_t CategoryMask(const std::vector<int>& flags);

struct SBoardSearch
{
    bool active = false;
    std::u16string text;
    int kind = 0; // 0 the text, 1 the author's name
};
struct SBoardResult
{
    std::vector<Club::SClubLockerRoomCommentItem> rows;
    // No post passed the filters (the caller shows the no-match text when
    // asked to).
    bool noneMatched = false;
};
// The rows of the board in the model's view mode (1 all posts, 0 posts
// with replies), newest first; `rowId` gives the client-made rows' ids.
SBoardResult BuildBoardRows(CClubManager_Client& model, const SBoardSearch& search, const SYSTEMTIME& eventTime,
                            const std::function<std::uint32_t()>& rowId);
// A fresh client-made row id: a random 0..32766 plus the millisecond tick.
std::uint32_t FreshRowId();
// The first visible row held to 0..rows-8.
int ClampFirstRow(int first, int rows);

enum class EPostCheck { Ok, TooLong, Blank, Banned, Bracket };
// The banned-word list's word the text holds (the static game data's),
// empty for none.
std::u16string BannedWordIn(const std::u16string& text);
using BannedWordFinder = std::function<std::u16string(const std::u16string&)>;
// A post (refused at 63 characters or more) or a reply (refused above 70);
// the banned word found goes to `word`.
EPostCheck CheckPost(const std::u16string& text, int refuseFrom, const BannedWordFinder& banned, std::u16string* word);
// A system post's short tokens expanded into markup, every occurrence.
std::u16string ExpandSystemTokens(const std::u16string& text);
// What the board shows of a post: system posts expanded, member posts and
// replies escaped.
std::u16string DisplayText(const Club::SClubLockerRoomCommentItem& row);
// "(%d.%d.%d %02d:%02d)".
std::u16string PostDate(const SYSTEMTIME& t);
// The characters-left counter: "%d", yellow above 61 characters.
std::u16string CharactersLeft(int length);

// Message 298's replies added to a held comment: only ids above the last
// loaded one; the last reply's time and the reply count follow. False for
// an unknown comment.
bool AddReplies(CClubManager_Client& model, std::uint32_t comment,
                const std::vector<Club::SClubLockerRoomCommentItem>& replies);
// Opening or closing a post: true when it opened; `ask` set when 246 must
// ask for the missing replies (with the last loaded reply's id in `after`).
bool ToggleOpened(CClubManager_Client& model, std::uint32_t post, bool* ask, std::uint32_t* after);

// --- the locker-room member pane ---------------------------------------
// Refreshes in place while the rows hold exactly the members that count;
// else rebuilds in the member map's order. True when it rebuilt.
bool RefreshLockerMembers(const CClubManager_Client& model, std::vector<Club::SClubMemberInfoLite>& rows);

} // namespace ClubRules
