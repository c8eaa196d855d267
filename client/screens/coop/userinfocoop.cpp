// The user information popup's co-op page.
#include "client/screens/coop/userinfocoop.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/static/permanentdata.h"
#include "client/data/managers/names.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns a user's stored co-op runs into the rows of a scrolling history and into four played/won
// rates. SetCoopRecord drives it: the rates are filled with or without runs, the history only when
// there are some. BuildCoopHeaders decodes the runs into headers, ExpandCoopRun lays them out as
// display rows, and each list item picks one sub-pane by its row's kind. The list keeps the
// headers between clicks and the rows share those same objects, so opening a run changes its
// header in place and then rebuilds the rows. A custom game lookup must be set before the fill,
// which is when it is consulted.
constexpr int kCoopCrestX = 26, kCoopCrestY = 2, kCoopCrestSize = 36;

// Returned by reference so that SetCoopGameLookup can assign through it; as a function-local
// static it is constructed on first use.
CoopGameLookup& GameLookup()
{
    static CoopGameLookup lookup;
    return lookup;
}

// The static data's instance games: a game's level and match count are its
// table's first row's.
std::optional<SCoopGameInfo> PublishedCoopGame(std::uint8_t gameId)
{
    const COBPermanentData* data = COBPermanentData::Published();
    const SCoopRegionInfo* info = data ? data->FindCoopRegionInfo(gameId) : nullptr;
    // No published data and an unknown game id both end here as nullopt, which makes
    // BuildCoopHeaders leave the run out.
    if (!info)
        return std::nullopt;
    return SCoopGameInfo {info->level, info->matchCount};
}

// An empty stored lookup means the published static data. Both candidates are statics, so the
// returned reference stays valid.
CoopGameLookup const& ActiveGameLookup()
{
    static const CoopGameLookup published = &PublishedCoopGame;
    return GameLookup() ? GameLookup() : published;
}

// A null parent, a missing child or a child that is not a text control is skipped silently, so
// callers pass panes and indices unchecked.
void CoopText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr)
        t->SetText(text, 1);
}

// The arguments are handed on to a format string, so callers cast narrow integers to int and pass
// strings as c_str() pointers that outlive the call.
std::u16string CoopFormat(char16_t const* format, auto... args)
{
    const ZXStringW s = FormatLocalized(format, args...);
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// The fields sit at unaligned offsets, so the four bytes are copied rather than read through a
// cast pointer; they are taken in the machine's own byte order.
std::int32_t At32(std::uint8_t const* b, int at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b + at, 4);
    return static_cast<std::int32_t>(v);
}

// Passing -1 matches no child and so hides them all. Children after kScoreTied are not touched.
void ShowOnly(CPane* row, int shown)
{
    for (int child = 0; child <= CCooppaneRecordhistorylistitem::kScoreTied; ++child)
        if (CPane* p = row->GetChildByIndex(child))
            p->Show(child == shown ? 1 : 0, 0);
}

} // namespace

// Penalties count only when the goals are level, and level penalties count as won: 2:1 wins
// whatever the penalties, 1:1 with 3:4 loses, 1:1 with 0:0 wins.
bool SCoopMatch::Won() const
{
    return ownGoals > opponentGoals || (ownGoals == opponentGoals && ownPenalties >= opponentPenalties);
}

// Reads a packed record with fixed offsets: a byte at 1, five 32-bit integers from 2 to 21, a byte
// at 22 and the four-byte rating at 23. The entry must therefore hold at least 27 bytes; byte 0 is
// not used.
SCoopMatch ReadCoopMatch(SCoopInstanceGameResult::SEntry const& entry)
{
    SCoopMatch m;
    const std::uint8_t* b = entry.bytes;
    m.headerPeople = b[1];
    m.opponentTeam = At32(b, 2);
    m.ownGoals = At32(b, 6);
    m.opponentGoals = At32(b, 10);
    m.ownPenalties = At32(b, 14);
    m.opponentPenalties = At32(b, 18);
    m.rowPeople = b[22];
    std::memcpy(&m.rating, b + 23, 4);
    return m;
}

// An empty lookup brings back the published static data. Headers already built are not changed;
// the new lookup counts from the next Fill.
void SetCoopGameLookup(CoopGameLookup lookup) { GameLookup() = std::move(lookup); }

std::vector<ZRef<SCategoryInfo>> BuildCoopHeaders(ZList<SCoopInstanceGameResult> const& career,
                                                  CoopGameLookup const& lookup)
{
    std::vector<ZRef<SCategoryInfo>> headers;
    // Walks from tail to head, so the last stored run becomes the first header.
    for (SCoopInstanceGameResult* pos = career.GetTailPosition(); pos;) {
        SCoopInstanceGameResult const& run = *career.GetPrev(pos);
        const std::optional<SCoopGameInfo> game = lookup ? lookup(run.b) : std::nullopt;
        // Without the game's level and match count there is nothing to judge or show the run by,
        // so it is dropped and the later headers close up.
        if (!game)
            continue;
        ZRef<SCategoryInfo> h = new SCategoryInfo();
        h->gameId = run.b;
        h->level = game->level;
        h->matchTarget = game->matchTarget;
        h->runValue = static_cast<std::int32_t>(run.c);
        for (SCoopInstanceGameResult::SEntry* e = run.entries.GetHeadPosition(); e;)
            h->matches.push_back(ReadCoopMatch(*run.entries.GetNext(e)));
        h->rowKind = SCategoryInfo::kCollapsed;
        // With every run collapsed, a header's display row is simply its index. ExpandCoopRun
        // relies on this starting state and keeps the numbers up to date from there.
        h->headerRow = static_cast<std::int32_t>(headers.size());
        // Cleared: its full count of matches, every one won; the test stops
        // at the first match lost, whose people counts the header keeps.
        bool cleared = h->matches.size() >= h->matchTarget;
        // The people counts are overwritten at each step, so the last match looked at decides
        // them. With a target of 3 and the results won, lost, won, the loop stops at the second
        // match: the header is not cleared and shows the second match's counts.
        for (SCoopMatch const& m : h->matches) {
            h->headerPeople = m.headerPeople;
            h->rowPeople = m.rowPeople;
            if (!m.Won()) {
                cleared = false;
                break;
            }
        }
        h->won = cleared ? 1 : 0;
        headers.push_back(h);
    }
    return headers;
}

// Sets one run open or closed, then rebuilds the whole row list. The headers are changed in place,
// so their row numbers carry over to the next call. The call must really change the run's state,
// because the shift is applied without looking at the old one. A row number that belongs to no
// header changes nothing and just yields the current rows.
std::vector<ZRef<SCategoryInfo>> ExpandCoopRun(std::vector<ZRef<SCategoryInfo>>& headers, std::int32_t headerRow,
                                               bool expand)
{
    bool later = false;
    std::int32_t shift = 0;
    for (ZRef<SCategoryInfo>& h : headers) {
        if (later) {
            h->headerRow += shift;
            continue;
        }
        if (h->headerRow == headerRow) {
            h->rowKind = expand ? SCategoryInfo::kExpanded : SCategoryInfo::kCollapsed;
            // An open run adds one row per match plus the summary. Opening the first of three
            // collapsed runs, with 2 matches, shifts by 3: the headers go from rows 0, 1, 2 to 0,
            // 4, 5, leaving 1 and 2 for the matches and 3 for the summary.
            shift = (expand ? 1 : -1) * (static_cast<std::int32_t>(h->matches.size()) + 1);
            later = true;
        }
    }
    std::vector<ZRef<SCategoryInfo>> rows;
    for (ZRef<SCategoryInfo> const& h : headers) {
        rows.push_back(h);
        if (h->rowKind != SCategoryInfo::kExpanded)
            continue;
        // Created before the loop so that it can gather the goal totals, but appended after the
        // matches because it is the run's last row.
        ZRef<SCategoryInfo> summary = new SCategoryInfo();
        summary->rowKind = SCategoryInfo::kSummary;
        summary->runValue = h->runValue;
        for (std::size_t i = 0; i < h->matches.size(); ++i) {
            SCoopMatch const& m = h->matches[i];
            ZRef<SCategoryInfo> row = new SCategoryInfo();
            row->rowKind = m.ownGoals == m.opponentGoals ? SCategoryInfo::kTiedMatch : SCategoryInfo::kMatch;
            // Alternates 0 and 1 down the matches and starts again at 0 in each run.
            row->parity = static_cast<std::int32_t>(i & 1);
            row->opponentTeam = m.opponentTeam;
            row->ownGoals = m.ownGoals;
            row->opponentGoals = m.opponentGoals;
            row->ownPenalties = m.ownPenalties;
            row->opponentPenalties = m.opponentPenalties;
            row->rating = m.rating;
            row->rowPeople = m.rowPeople;
            row->won = m.Won() ? 1 : 0;
            row->headerRow = h->headerRow + 1 + static_cast<std::int32_t>(i);
            rows.push_back(row);
            summary->ownTotal += m.ownGoals;
            summary->opponentTotal += m.opponentGoals;
        }
        summary->headerRow = h->headerRow + 1 + static_cast<std::int32_t>(h->matches.size());
        rows.push_back(summary);
    }
    return rows;
}

// ------------------------------------------------------------ rows

int CCooppaneRecordhistorylistitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only a null id carries the item's own row data. The pointer must have been passed as a
    // CTRLDATA*, since the integer is cast back to exactly that type before the checked downcast;
    // a null param gives a null row.
    auto* r = id ? nullptr : dynamic_cast<SCategoryInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id) {
        // Hiding everything first leaves an item blank when it has no row, and clears whatever it
        // showed for an earlier row.
        ShowOnly(this, -1);
        if (r && r->headerRow >= 0) {
            const int shown = r->rowKind == SCategoryInfo::kCollapsed  ? kClose
                              : r->rowKind == SCategoryInfo::kExpanded ? kOpen
                              : r->rowKind == SCategoryInfo::kMatch    ? kScore
                              : r->rowKind == SCategoryInfo::kTiedMatch ? kScoreTied
                                                                        : kResult;
            ShowOnly(this, shown);
            CPane* pane = GetChildByIndex(shown);
            if (pane && (shown == kOpen || shown == kClose)) {
                // Both header layouts have a lost/won pair at children 0 and 1; the second pair is
                // at 6 and 7 when closed and at 10 and 11 when open. All four are hidden first,
                // then one of each pair is shown: a won, closed run shows 1 and 7.
                const int first = shown == kClose ? 6 : 10;
                for (int child : {0, 1, first, first + 1})
                    if (CPane* p = pane->GetChildByIndex(child))
                        p->Show(0, 0);
                for (int child : {r->won ? 1 : 0, first + (r->won ? 1 : 0)})
                    if (CPane* p = pane->GetChildByIndex(child))
                        p->Show(1, 0);
                CoopText(pane, 3, CFellowshipClient::GetAreaName(r->gameId));
                CoopText(pane, 5, CoopFormat(u"%d", static_cast<int>(r->matchTarget)));
                if (auto* level = dynamic_cast<CImgCtrl*>(pane->GetChildByIndex(2)))
                    level->SetState(r->level);
                CoopText(pane, 4, CoopFormat(u"(%d)명", static_cast<int>(r->headerPeople)));
            } else if (pane && (shown == kScore || shown == kScoreTied)) {
                const bool won = r->won != 0;
                const std::u16string word = Localized(won ? u"승" : u"패");
                const char16_t* colour = won ? u"red" : u"blue";
                // The coloured result word goes beside the score that decided the match. For 1:1
                // with penalties 4:3, child 6 gets the penalties with the word and child 3 the
                // plain goals.
                if (shown == kScoreTied) {
                    CoopText(pane, 6, CoopFormat(u"%d : %d <font color='%s'> %s</font>", r->ownPenalties,
                                                 r->opponentPenalties, colour, word.c_str()));
                    CoopText(pane, 3, CoopFormat(u"%d : %d", r->ownGoals, r->opponentGoals));
                } else {
                    CoopText(pane, 3, CoopFormat(u"%d : %d <font color='%s'> %s</font>", r->ownGoals,
                                                 r->opponentGoals, colour, word.c_str()));
                }
                if (auto* parity = dynamic_cast<CImgCtrl*>(pane->GetChildByIndex(0)))
                    parity->SetState(r->parity);
                CoopText(pane, 4, CoopFormat(u"%.1f", static_cast<double>(r->rating)));
                CoopText(pane, 5, CoopFormat(u"%d 명", static_cast<int>(r->rowPeople)));
                const COBPermanentData* data = COBPermanentData::Published();
                // The name is escaped so that characters in it are not taken as markup by the text
                // control.
                CoopText(pane, 2, EscapeMarkupText(ToU16String(GetTeamNameOrCustom(r->opponentTeam, u"", data))));
                // The small crest, its layer a 36-pixel square at (26, 2)
                // whatever the layout drew there.
                if (CPane* crest = pane->GetChildByIndex(1)) {
                    crest->SetBkImage(ToU16String(GetTeamCrestImagePath(r->opponentTeam, 0, data)), 0, 0);
                    if (IOBPaneLayer* layer = crest->GetLayer()) {
                        SetVecLocal(layer->GetPosVec(), kCoopCrestX, kCoopCrestY);
                        SetVecLocal(layer->GetSizeVec(), kCoopCrestSize, kCoopCrestSize);
                    }
                }
            } else if (pane && shown == kResult) {
                // These totals are goals only; penalties are not added in.
                CoopText(pane, 3, CoopFormat(u"%d", r->ownTotal));
                CoopText(pane, 4, CoopFormat(u"%d", r->opponentTotal));
                CoopText(pane, 6, CoopFormat(u"%d", r->runValue));
            }
        }
    }
    // The base class gets the call in every case, including child ids and empty rows.
    return CInrCtrl::OnChildItemData(id, param);
}

// ------------------------------------------------------------ history list

CCooppaneRecordhistorylist::CCooppaneRecordhistorylist()
{
    // Item ids are the visible slots, not row indices; the row shown in a slot is the slot plus
    // m_top.
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<CCooppaneRecordhistorylistitem>, SStaticID {static_cast<std::uint8_t>(r)});
}

void CCooppaneRecordhistorylist::SetTop(int top)
{
    // The inner max keeps the upper bound at 0 when the rows fit on one page; std::clamp needs a
    // bound that is not below the lower one.
    m_top = std::clamp(top, 0, std::max(ItemCount() - kPage, 0));
    RefreshItems(1);
}

void CCooppaneRecordhistorylist::Show(std::vector<ZRef<SCategoryInfo>> rows)
{
    Items().RemoveAll();
    for (ZRef<SCategoryInfo>& r : rows)
        Items().Add(r);
    // Setting the same top again is not idle: after a run closes there are fewer rows, so the
    // position may have to move back, and this call also redraws the items.
    SetTop(m_top);
}

void CCooppaneRecordhistorylist::Fill(SUserInfoResult const& user)
{
    Items().RemoveAll();
    m_headers.clear();
    RefreshItems(1);
    m_headers = BuildCoopHeaders(user.coopResults, ActiveGameLookup());
    // A fresh list opens with its first run expanded. With no headers, row 0 matches nothing and
    // the list stays empty.
    Show(ExpandCoopRun(m_headers, 0, true));
}

void CCooppaneRecordhistorylist::SetExpanded(std::int32_t headerRow, bool expand)
{
    Show(ExpandCoopRun(m_headers, headerRow, expand));
}

int CCooppaneRecordhistorylist::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // {row, sub-pane, button}: a closed header's button opens its run, an
    // open one's closes it.
    if (CPaneID::Length(id) == 3) {
        const int item = CPaneID::GetIndex(id, 0), sub = CPaneID::GetIndex(id, 1);
        const int at = item + m_top;
        // Only header items have these two sub-panes showing, so the row found is a header with
        // its matches filled. The range check covers slots beyond the last row.
        if ((sub == CCooppaneRecordhistorylistitem::kClose || sub == CCooppaneRecordhistorylistitem::kOpen) &&
            at >= 0 && at < ItemCount()) {
            SCategoryInfo const& row = *Items()[at];
            // Copied out before SetExpanded, which empties and refills the item list that the row
            // reference came from. The clicked header keeps its row number, as only later headers
            // shift.
            const std::int32_t header = row.headerRow;
            const bool expand = sub == CCooppaneRecordhistorylistitem::kClose;
            const int matches = static_cast<int>(row.matches.size());
            SetExpanded(header, expand);
            // An open run takes matches + 2 rows, counting header and summary. If its end lies
            // below the page, the list scrolls until the summary is the last visible row: a header
            // at row 3 with 4 matches ends before row 9, so the top becomes 9 - kPage.
            if (expand && m_top + kPage < header + matches + 2)
                SetTop(header + matches + 2 - kPage);
            LogInfo("[CCooppaneRecordhistorylist] run at row %d %s, %d rows", header, expand ? "opened" : "closed",
                    ItemCount());
            // Sent last, when the row count and the top have both settled.
            CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
            return 1;
        }
    }
    return TSelCtrl<SCategoryInfo>::OnChildBtnClicked(id, param);
}

CCooppaneRecordhistory::CCooppaneRecordhistory()
{
    RegisterChildCreator(&NewPane<CCooppaneRecordhistorylist>, SStaticID {kList});
}

int CCooppaneRecordhistory::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CCooppaneRecordhistorylist* list = List();
    if (list && (CPaneID::IsDirect(id, kUp) || CPaneID::IsDirect(id, kDown))) {
        // SetTop clamps the value, so pressing a button at either end leaves the list where it is.
        list->SetTop(list->Top() + (CPaneID::IsDirect(id, kUp) ? -1 : 1));
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ levels

int CoopRatePercent(std::uint32_t played, std::uint32_t won)
{
    return played > 0 ? static_cast<int>(won * 100 / played) : 0;
}

// The result is an image state where a lower number is a better rate: 75 and up is 0, 66 is 1, 25
// is 2 and 24 is 3.
int CoopRateBand(int percent)
{
    return percent < 25 ? 3 : percent < 50 ? 2 : percent < 75 ? 1 : 0;
}

// The children come in blocks of four, one per pair: played from 5, won from 9, percentage from 13
// and band image from 17. The flag says whether the user has any runs at all, so a pair with
// nothing played still shows 0, (0%) and the lowest band when other records exist, while dashes
// mean there are no runs.
void CCooppaneRecordlevel::Fill(SUserInfoResult const& user, bool hasRecords)
{
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t played = user.coopPairs[i][0], won = user.coopPairs[i][1];
        const int percent = CoopRatePercent(played, won);
        auto* band = dynamic_cast<CImgCtrl*>(GetChildByIndex(17 + i));
        if (hasRecords) {
            CoopText(this, 13 + i, CoopFormat(u"(%d%%)", percent));
            CoopText(this, 9 + i, CoopFormat(u"%d", static_cast<int>(won)));
            CoopText(this, 5 + i, CoopFormat(u"%d", static_cast<int>(played)));
            if (band) {
                band->Show(1, 0);
                band->SetState(CoopRateBand(percent));
            }
        } else {
            CoopText(this, 13 + i, u"      -");
            CoopText(this, 9 + i, u"-");
            CoopText(this, 5 + i, u"-");
            if (band)
                band->Show(0, 0);
        }
    }
}

// ------------------------------------------------------------ the page

CUserinfoCoop::CUserinfoCoop()
{
    RegisterChildCreator(&NewPane<CCooppaneRecordlevel>, SStaticID {kLevels});
    RegisterChildCreator(&NewPane<CCooppaneRecordhistory>, SStaticID {kHistory});
}

// Returns 0 and leaves the page as it was for a null user, otherwise 1 even when some child panes
// are absent.
int CUserinfoCoop::SetCoopRecord(SUserInfoResult const* user)
{
    if (!user)
        return 0;
    const ZXStringW nick = user->profile.GetNickname();
    // The nickname is user text placed inside markup, so it is escaped before the font tags are
    // put around it.
    const std::u16string name = EscapeMarkupText(std::u16string(nick.c_str(), static_cast<std::size_t>(nick.GetLength())));
    // Not passed through the string table.
    CoopText(this, kHeader, u"<font color = 'vividblue'>" + name + u"</font>님의 이전 기록");
    if (CPane* players = GetChildByIndex(kPlayers))
        players->Show(1, 1);
    auto* levels = GetChild<CCooppaneRecordlevel>(kLevels);
    auto* history = GetChild<CCooppaneRecordhistory>(kHistory);
    const bool records = !user->coopResults.IsEmpty();
    if (levels)
        levels->Fill(*user, records);
    if (records) {
        if (history && history->List())
            history->List()->Fill(*user);
    } else {
        for (int child : {kEmptyImage, kEmptyText})
            if (CPane* p = GetChildByIndex(child))
                p->Show(1, child == kEmptyText ? 1 : 0);
    }
    // The two numbers can differ, since runs whose game the lookup does not know get no header.
    LogInfo("[CUserinfoCoop] %d runs, %d shown", user->coopResults.GetCount(),
            history && history->List() ? static_cast<int>(history->List()->Headers().size()) : 0);
    return 1;
}
