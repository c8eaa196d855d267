// The club lobby's rules: tabs by grade, club events, the all-club list and
// its chunks, the locker-room board's rows and texts, the member pane.
#include "client/screens/club/clubrules.h"

#include "client/core/app/appservices.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/editctrl.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <cstdio>

using namespace Club;

namespace ClubRules {

namespace {

bool ValidGrade(std::int32_t g) { return g >= 1 && g <= 4; }

std::u16string Ascii(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

bool Contains(const ZXStringW& hay, const std::u16string& needle)
{
    return ToU16String(hay).find(needle) != std::u16string::npos;
}

bool Opened(const CClubManager_Client& model, std::uint32_t id)
{
    const auto& o = model.OpenedCommentIds();
    return std::find(o.begin(), o.end(), id) != o.end();
}

bool PassesFilters(const CClubManager_Client& model, const SClubLockerRoomCommentItem& c, const SBoardSearch& search)
{
    if (search.active) {
        if (search.kind == 1) {
            if (c.head[4] == kNoAuthorWriter || !Contains(PostAuthorName(c), search.text))
                return false;
        } else if (!Contains(PostText(c), search.text)) {
            return false;
        }
    }
    const std::uint32_t k = PostKind(c);
    return k >= kPostDefault || ((model.GetNoticeFilter() >> k) & 1u) != 0;
}

SClubLockerRoomCommentItem ClientRow(std::uint32_t kind, const std::function<std::uint32_t()>& rowId)
{
    SClubLockerRoomCommentItem r;
    r.head[0] = rowId();
    r.head[3] = kind;
    return r;
}

} // namespace

bool IsLobbyMember(std::int32_t clubId, std::int32_t grade, std::int32_t state)
{
    return clubId > 0 && ValidGrade(grade) && (state == 1 || state == 2);
}

bool OffersClubInvite(const CClubManager_Client& model, bool serviceOn, std::uint32_t userNumber,
                      bool lockerRoomShown)
{
    const std::int32_t state = model.MyState();
    return serviceOn && static_cast<std::int32_t>(model.MyClubId()) > 0 && IsClubManagerGrade(model.MyGrade()) &&
           (state == 1 || state == 2) && !model.FindMember(userNumber) && !lockerRoomShown;
}

bool IsSettledMember(std::int32_t grade, std::int32_t state) { return ValidGrade(grade) && state == 2; }

STabRule LobbyTabs(std::int32_t grade, std::int32_t state, int selected)
{
    STabRule r;
    if (IsSettledMember(grade, state) && grade <= 2) {
        r.shown[1] = r.shown[2] = r.shown[3] = true;
    } else if (IsSettledMember(grade, state)) {
        r.shown[1] = r.shown[2] = true;
        if (selected == 3)
            r.select = 1;
    } else {
        r.select = 0;
    }
    return r;
}

STabRule ManagementTabs(std::int32_t grade, int selected)
{
    STabRule r;
    if (grade == 1) {
        r.shown[1] = r.shown[2] = true;
    } else if (grade == 2) {
        r.shown[1] = true;
        if (selected == 2)
            r.select = 0;
    } else {
        r.shown[0] = false;
        r.select = 0;
    }
    return r;
}

std::vector<int> EventNotifications(std::int32_t kind, bool emptyText)
{
    switch (kind) {
    case 0: case 2: case 10: case 11: return {100, 101};
    case 1: return emptyText ? std::vector<int> {100} : std::vector<int> {};
    case 3: case 4: case 14: return {100};
    case 17: case 18: case 19: case 20: return {101};
    default: return {};
    }
}

bool MemberPaneRefreshes(std::int32_t kind) { return kind == 0 || kind == 1 || kind == 3 || kind == 4 || kind == 14; }

int LobbyFirstTab(std::int32_t clubId, std::int32_t grade, std::int32_t state)
{
    return clubId > 0 && IsSettledMember(grade, state) ? 1 : 0;
}

std::u16string TrimBlanks(const std::u16string& text)
{
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

bool SearchLongEnough(const std::u16string& trimmed) { return AnsiByteLength(trimmed) >= kMinSearchBytes; }

SYSTEMTIME NewClubThreshold(const SYSTEMTIME& serverTime)
{
    SYSTEMTIME t = serverTime;
    t.wHour = t.wMinute = t.wSecond = 0;
    SubtractSecondsFromSystemTime(t, 86400);
    return t;
}

std::vector<SClubInfo> AllClubRows(const CClubManager_Client& model, const std::vector<std::uint32_t>& ids, int kind,
                                   const SYSTEMTIME& serverTime)
{
    const SYSTEMTIME threshold = NewClubThreshold(serverTime);
    std::vector<SClubInfo> rows;
    for (std::uint32_t id : ids) {
        const SClubInfo* c = model.FindClub(id);
        if (!c)
            continue;
        // The server sends new clubs newest first: the first one too old
        // ends the tab.
        if (kind == 2 && IsTimeBefore(c->founded, threshold))
            break;
        SClubInfo row;
        CopyClubInfo(*c, row);
        row.row = static_cast<std::int32_t>(rows.size());
        rows.push_back(row);
    }
    return rows;
}

void SortByMemberCount(std::vector<SClubInfo>& rows)
{
    std::vector<SClubInfo> out;
    out.reserve(rows.size());
    for (SClubInfo& r : rows) {
        auto at = std::find_if(out.begin(), out.end(), [&](const SClubInfo& o) { return o.memberCount <= r.memberCount; });
        out.insert(at, r);
    }
    rows.swap(out);
}

bool HasNextPage(int records, int page) { return records > 0 && page < (records - 1) / kAllClubRows; }

int NextChunk(const CClubManager_Client& model, int tab, bool nextPageEnabled, SPagingState& state)
{
    if (nextPageEnabled)
        return 0;
    if (tab == 0) {
        if (model.ListValue(0) != 0)
            return 0;
        const auto c = static_cast<std::int32_t>(model.ClubIds(0).size());
        if (c > 0 && state.requestedCount < c) {
            state.requestedCount = c;
            return 1;
        }
    } else if (tab == 1) {
        if (model.ListValue(1) != 0)
            return 0;
        const auto m = static_cast<std::int32_t>(model.GetListCursor(2));
        if (m > 0 && m < state.lowestRequested) {
            state.lowestRequested = m;
            return 2;
        }
    }
    return 0;
}

std::uint32_t CategoryKind(int button)
{
    static constexpr std::uint32_t kKinds[7] = {2, 1, 3, 4, 5, 6, 0};
    return button >= 0 && button < 7 ? kKinds[button] : kPostEnd;
}

std::uint32_t CategoryMask(const std::vector<int>& flags)
{
    std::uint32_t m = 0;
    for (std::size_t k = 0; k < flags.size() && k < 32; ++k)
        if (flags[k] == 1)
            m |= 1u << k;
    return m;
}

std::uint32_t FreshRowId()
{
    return static_cast<std::uint32_t>(RandomInRange(32767, 0)) + static_cast<std::uint32_t>(GetTickCount());
}

int ClampFirstRow(int first, int rows) { return std::max(0, std::min(first, rows - kBoardRows)); }

SBoardResult BuildBoardRows(CClubManager_Client& model, const SBoardSearch& search, const SYSTEMTIME& eventTime,
                            const std::function<std::uint32_t()>& rowId)
{
    SBoardResult out;
    const bool allPosts = model.LockerViewFlag() == 1;
    std::vector<const SClubLockerRoomCommentItem*> posts;
    const std::vector<std::uint32_t> ids = model.CommentIds();
    for (std::uint32_t id : ids) {
        const SClubLockerRoomCommentItem* c = model.FindComment(id);
        if (c && PassesFilters(model, *c, search) && (allPosts || PostReplyCount(*c) > 0))
            posts.push_back(c);
    }
    if (!allPosts)
        std::stable_sort(posts.begin(), posts.end(), [](const auto* a, const auto* b) {
            return IsTimeBefore(b->date2, a->date2);
        });
    // In the all-posts view a search hides the news row; the replies view
    // shows it whenever there is news.
    if (model.NewCommentFlag() && (!allPosts || !search.active))
        out.rows.push_back(ClientRow(kPostNews, rowId));
    for (const SClubLockerRoomCommentItem* c : posts) {
        SClubLockerRoomCommentItem row;
        CopyLockerCommentHeader(*c, row);
        row.tail[0] = c->tail[0];
        row.value2 = static_cast<std::uint32_t>(model.GetMemberGrade(PostAuthor(*c)));
        if (PostReplyCount(*c) > 0 && row.tail[0]) {
            SYSTEMTIME until = c->date2;
            AddSecondsToSystemTime(until, static_cast<DWORD>(CClubManager_Client::kNewReplySeconds));
            row.tail[0] = IsTimeBefore(until, eventTime) ? 0 : 1;
        }
        out.rows.push_back(row);
        if (Opened(model, PostId(*c))) {
            for (const SClubLockerRoomCommentItem& r : c->replies) {
                SClubLockerRoomCommentItem reply;
                CopyLockerCommentHeader(r, reply);
                reply.head[1] = PostId(*c);
                reply.head[3] = kPostReply;
                reply.value2 = static_cast<std::uint32_t>(model.GetMemberGrade(PostAuthor(r)));
                out.rows.push_back(reply);
            }
            SClubLockerRoomCommentItem line = ClientRow(kPostReplyLine, rowId);
            line.head[1] = PostId(*c);
            line.head[2] = c->head[2];
            line.value2 = static_cast<std::uint32_t>(model.MyGrade());
            line.date = eventTime;
            out.rows.push_back(line);
        }
    }
    if (!out.rows.empty())
        out.rows.back().tail[1] = 1;
    const bool any = allPosts ? !ids.empty() : !posts.empty();
    if (any)
        out.rows.push_back(ClientRow(model.NoMoreComments() ? kPostEnd : kPostMore, rowId));
    out.noneMatched = posts.empty();
    model.SetLockerItemCount(static_cast<int>(out.rows.size()));
    return out;
}

std::u16string BannedWordIn(const std::u16string& text)
{
    const COBPermanentData* data = GetPermanentData();
    const ZXStringW* w = data ? data->FindCurseWord(text.c_str()) : nullptr;
    return w ? ToU16String(*w) : std::u16string();
}

EPostCheck CheckPost(const std::u16string& text, int refuseFrom, const BannedWordFinder& banned, std::u16string* word)
{
    if (static_cast<int>(text.size()) >= refuseFrom)
        return EPostCheck::TooLong;
    if (TrimBlanks(text).empty())
        return EPostCheck::Blank;
    const std::u16string found = banned ? banned(text) : std::u16string();
    if (!found.empty()) {
        if (word)
            *word = found;
        return EPostCheck::Banned;
    }
    if (text.find(u'<') != std::u16string::npos || text.find(u'>') != std::u16string::npos)
        return EPostCheck::Bracket;
    return EPostCheck::Ok;
}

std::u16string ExpandSystemTokens(const std::u16string& text)
{
    static const std::pair<const char16_t*, const char16_t*> kTokens[] = {
        {u"<aa", u"<account aid"},
        {u"<ap", u"<account pid"},
        {u"</aa>", u"</account>"},
        {u"<ob", u"<font color"},
        {u"</ob>", u"</font>"},
        {u"<l>", u"<img>teammanagement\\_legendaryplayer_icon.tga</img>"},
        {u"<f>", u"<img>teammanagement\\_orbaworld11_icon.tga</img>"},
        {u"<w>", u"<img>worldcup\\common\\_worldcup_icon.tga</img>"},
        {u"<s>", u"<img>teammanagement\\season_icon.tga</img>"},
    };
    std::u16string s = text;
    for (const auto& t : kTokens) {
        const std::u16string from(t.first), to(t.second);
        for (std::size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    }
    return s;
}

std::u16string DisplayText(const SClubLockerRoomCommentItem& row)
{
    const std::u16string text = ToU16String(PostText(row));
    const std::uint32_t k = PostKind(row);
    if (k >= kPostSystemFirst && k <= kPostSystemLast)
        return ExpandSystemTokens(text);
    return EscapeMarkupText(text);
}

std::u16string PostDate(const SYSTEMTIME& t)
{
    char b[48];
    std::snprintf(b, sizeof b, "(%d.%d.%d %02d:%02d)", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return Ascii(b);
}

std::u16string CharactersLeft(int length)
{
    char b[64];
    const int left = kMaxPostChars - length;
    if (length > kMaxPostChars - 1)
        std::snprintf(b, sizeof b, "<font color='yellow'>%d</font>", left);
    else
        std::snprintf(b, sizeof b, "%d", left);
    return Ascii(b);
}

bool AddReplies(CClubManager_Client& model, std::uint32_t comment, const std::vector<SClubLockerRoomCommentItem>& replies)
{
    SClubLockerRoomCommentItem* c = model.EditComment(comment);
    if (!c)
        return false;
    for (const SClubLockerRoomCommentItem& r : replies) {
        if (!c->replies.empty() && PostId(r) <= PostId(c->replies.back()))
            continue;
        SClubLockerRoomCommentItem copy;
        CopyLockerCommentHeader(r, copy);
        c->replies.push_back(copy);
        c->date2 = r.date;
    }
    c->value3 = static_cast<std::uint32_t>(c->replies.size());
    return true;
}

bool ToggleOpened(CClubManager_Client& model, std::uint32_t post, bool* ask, std::uint32_t* after)
{
    *ask = false;
    *after = 0;
    if (Opened(model, post)) {
        model.RemoveOpenedComment(post);
        return false;
    }
    model.AddOpenedComment(post);
    if (SClubLockerRoomCommentItem* c = model.EditComment(post)) {
        c->tail[0] = 0;
        if (c->replies.size() < PostReplyCount(*c)) {
            *ask = true;
            *after = c->replies.empty() ? 0 : PostId(c->replies.back());
        }
    }
    return true;
}

bool RefreshLockerMembers(const CClubManager_Client& model, std::vector<SClubMemberInfoLite>& rows)
{
    if (static_cast<int>(rows.size()) == model.CountActiveMembers()) {
        bool complete = true;
        for (SClubMemberInfoLite& r : rows) {
            const SClubMemberInfo* m = model.FindMember(r.values[1]);
            if (!m) {
                complete = false;
                break;
            }
            r.number = m->head[3];
            r.name = m->name;
            r.last = m->online;
        }
        if (complete)
            return false;
    }
    rows.clear();
    for (const auto& p : model.Members()) {
        const SClubMemberInfo& m = p.value;
        if (!ValidGrade(static_cast<std::int32_t>(m.Grade())) || !IsActiveMemberState(static_cast<std::int32_t>(m.State())))
            continue;
        SClubMemberInfoLite r;
        r.row = static_cast<std::int32_t>(rows.size()) + 1;
        r.values[0] = m.head[1];
        r.values[1] = m.UserId();
        r.number = m.head[3];
        r.name = m.name;
        r.last = m.online;
        rows.push_back(r);
    }
    return true;
}

} // namespace ClubRules
