// The co-op league screen's game settings panel (team size and area), the
// area information with its leagues and their rollover, and the help
// popups.
#include "client/screens/coop/cooppane.h"
#include "client/ui/controls/btnctrl.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/questrecords.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/rooms/roompanels.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"

namespace {

constexpr char16_t kCsRolloverLayout[] = u"xml\\_coopleaguerolloverinfo.xml";

// The stored length sets how much is copied, so the text is not searched for its end.
std::u16string CsWide(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string CsNumber(int n) { return platform::Utf8ToUtf16(std::to_string(n)); }
std::u16string CsMatches(int n)
{
    // The number replaces the first %d by hand, so 3 gives "3경기". A translation without the
    // placeholder is returned as it stands.
    std::u16string t = Localized(u"%d경기");
    const std::size_t at = t.find(u"%d");
    if (at != std::u16string::npos)
        t.replace(at, 2, CsNumber(n));
    return t;
}

// A host key of 0 means there is no host, and then nobody is master, even if the local key were 0
// as well.
bool CsLocalMaster()
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    return ctx.hostUsn != 0 && static_cast<long>(ctx.hostUsn) == ctx.LocalUsn();
}

// Without a main bar the root pane takes its place. That can be null too, so the caller checks the
// result.
CPane* CsRolloverHome()
{
    if (CMainBar* bar = CMainBar::Published())
        return bar;
    return CPaneMan::PublishedRoot();
}

} // namespace

// The column is ignored: areas are ordered by region id and, below, leagues by league id.
SSortKey GetSortKey(SCoopArea const& record, int) { return SSortKey(static_cast<std::int32_t>(record.RegionId)); }
bool SameRecord(SCoopArea const& a, SCoopArea const& b)
{
    return a.RegionId == b.RegionId && a.MatchCount == b.MatchCount && a.Difficulty == b.Difficulty;
}
SSortKey GetSortKey(SCoopAreaLeagueInfo const& record, int) { return SSortKey(record.leagueId); }
bool SameRecord(SCoopAreaLeagueInfo const& a, SCoopAreaLeagueInfo const& b) { return a.leagueId == b.leagueId; }

// ------------------------------------------------------------- size list

int CCoopPaneUserCount::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // An empty id has no row index and becomes -1.
    const int item = CPaneID::Length(id) >= 1 ? CPaneID::GetIndex(id, 0) : -1;
    const bool checking = param != 0;
    if (CsLocalMaster()) {
        // Row i stands for team size i + 2, which must hold everyone present. With three users row
        // 0 (size 2) is refused and row 1 (size 3) goes through. Unchecking always goes on to the
        // base class.
        if (!checking || item + 2 >= CountCoopUsers(*CGameContext::GetInstance()))
            return CSelCtrl::OnChildCheckChanged(id, param);
        // The button is already checked when this call arrives, so a refusal has to uncheck it
        // again. Returning 1 without calling the base class keeps the selection where it was.
        if (auto* button = RowButton(GetChildByIndex(item)))
            button->SetCheck(0, 0);
        LobbyHost().ShowMessage(Localized(kCoopTooSmallText), 1);
        return 1;
    }
    // For anyone but the master the check is taken back, except on the row already selected, whose
    // mark must stay.
    if (checking && item != GetCurSel())
        if (auto* button = RowButton(GetChildByIndex(item)))
            button->SetCheck(0, 0);
    LobbyHost().ShowMessage(Localized(kCoopMasterOnlyText), 1);
    return 1;
}

// ------------------------------------------------------------- area list

int CCoopPaneArealistitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<SCoopArea*>(reinterpret_cast<CTRLDATA*>(param));
    // Data for a child, or of another type, goes to the base class untouched.
    if (id || !record)
        return CInrCtrl::OnChildItemData(id, param);
    // A record with the no-region value hides its row; the texts are still written but cannot be
    // seen.
    const bool shown = record->RegionId != kCoopNoRegion;
    Show(shown ? 1 : 0, 0);
    if (auto* mark = GetChild<CImgCtrl>(1))
        mark->SetState(record->Difficulty);
    SetPaneText(GetChildByIndex(2), CFellowshipClient::GetRegionName(static_cast<int>(record->RegionId)));
    SetPaneText(GetChildByIndex(3), CsMatches(record->MatchCount));
    return CInrCtrl::OnChildItemData(id, param);
}

CCoopPaneArealist::CCoopPaneArealist()
{
    // One creator for any id serves all rows, so their number is up to the layout.
    RegisterChildCreator(&NewPane<CCoopPaneArealistitem>, SStaticID {SStaticID::kAny});
}

int CCoopPaneArealist::OnInitialUpdate()
{
    // The list is built afresh from the permanent data, one record per region; without published
    // data it stays empty.
    Items().RemoveAll();
    if (COBPermanentData* data = COBPermanentData::Published())
        for (SCoopRegionInfo const& info : data->CoopRegionInfos()) {
            ZRef<SCoopArea> area = new SCoopArea();
            area->RegionId = static_cast<std::uint32_t>(info.regionId);
            area->MatchCount = info.matchCount;
            area->Difficulty = info.level;
            Items().Add(area);
        }
    SetScrollOffset(0);
    RefreshItems(1);
    // Forgetting the shown region makes the next SelectCurrentArea select again, since the new
    // list has no selection of its own.
    m_shownRegion = kCoopNoRegion;
    return TScrollableSelCtrl<SCoopArea>::OnInitialUpdate();
}

int CCoopPaneArealist::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // Only the master's click reaches the base class and can change the selection.
    if (CsLocalMaster())
        return TScrollableSelCtrl<SCoopArea>::OnChildCheckChanged(id, param);
    const int row = CPaneID::Length(id) >= 1 ? CPaneID::GetIndex(id, 0) : -1;
    CPane* rowPane = GetChildByIndex(row);
    // The selected row is compared as a pane, because the index in the id is that of a visible row
    // and not of an item.
    if (param && rowPane && rowPane != GetSelectedRow())
        if (auto* button = RowButton(rowPane))
            button->SetCheck(0, 0);
    LobbyHost().ShowMessage(Localized(kCoopMasterOnlyText), 1);
    return 1;
}

void CCoopPaneArealist::SelectCurrentArea()
{
    const int region = CGameContext::GetInstance()->coopInfo.league;
    // A repeated state for the same region changes nothing, so the user's own scrolling is not
    // undone by it.
    if (region == m_shownRegion)
        return;
    // The region is noted before it is looked up, so one that is not in the list is not searched
    // for again each time.
    m_shownRegion = region;
    int index = -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (static_cast<int>(Items()[i]->RegionId) == region)
            index = i;
    if (index < 0)
        return;
    auto* pane = dynamic_cast<CCoopPaneArea*>(GetParent());
    // At least one row is assumed, as the divisions below would fail with 0.
    const int rows = Rows() > 0 ? Rows() : 1;
    // Scrolling is needed only when the area is above the first visible row or past the last one.
    if (index < GetFirstIndex() || index - GetFirstIndex() >= rows) {
        // Back to the top, then a page at a time to the area's page.
        if (pane)
            pane->ScrollTo((index / rows) * rows);
        else {
            SetScrollOffset((index / rows) * rows);
            RefreshItems(1);
        }
    }
    // Rows are counted from the first visible item, which is read again after the scrolling: index
    // 7 at offset 6 is row 1.
    SelectItem(index - GetFirstIndex(), 1, 0);
}

CCoopPaneArea::CCoopPaneArea() { RegisterChildCreator(&NewPane<CCoopPaneArealist>, SStaticID {0}); }

// ------------------------------------------------------ area information

void CCoopLeagueRolloverInfo::SetLeague(std::int32_t leagueId)
{
    // The id is stored before the data is checked, so it is known even when no texts can be filled
    // in.
    m_league = leagueId;
    COBPermanentData* data = COBPermanentData::Published();
    if (!data)
        return;
    SetPaneText(GetChildByIndex(1), CsWide(data->GetLeagueName(leagueId)));
    SetPaneText(GetChildByIndex(2), Localized(CsWide(data->GetLeagueInfoText(leagueId))));
}

int CCoopPaneGameinfolistitem::OnInitialUpdate()
{
    // One rollover under the main bar serves every league row: the button's
    // own when it has one, else the first the main bar holds, else a new one.
    if (CPane* button = GetChildByIndex(0); button && !dynamic_cast<CCoopLeagueRolloverInfo*>(button->GetRolloverPane())) {
        // The rollover is placed under a pane that outlives the single row, since the other rows
        // use it too.
        CPane* home = CsRolloverHome();
        CPane* shared = nullptr;
        // The count is checked first, so the first descendant is asked for only when there is one.
        if (home && home->CountDescendants<CCoopLeagueRolloverInfo>(false) > 0)
            shared = home->GetNthDescendant<CCoopLeagueRolloverInfo>(0, false);
        if (shared)
            button->SetRolloverPane(shared);
        else if (home)
            TRolloverPane<CCoopLeagueRolloverInfo>::Create(kCsRolloverLayout, button, home);
    }
    return CInrCtrl::OnInitialUpdate();
}

int CCoopPaneGameinfolistitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<SCoopAreaLeagueInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (id || !record)
        return CInrCtrl::OnChildItemData(id, param);
    // League 0 is an empty row: it is hidden, and its name and badge are cleared so that nothing
    // of an earlier league remains.
    Show(record->leagueId ? 1 : 0, 0);
    COBPermanentData* data = COBPermanentData::Published();
    SetPaneText(GetChildByIndex(1), data && record->leagueId ? CsWide(data->GetLeagueName(record->leagueId)) : u"");
    // The league's badge; a league without a badge number shows none.
    if (CPane* badge = GetChildByIndex(2))
        badge->SetBkImage(record->leagueId ? ToU16String(GetLeagueBadgePath(record->leagueId)) : u"", 0, 0);
    return CInrCtrl::OnChildItemData(id, param);
}

int CCoopPaneGameinfolistitem::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<SCoopAreaLeagueInfo*>(m_itemData.get());
    CPane* button = GetChildByIndex(0);
    // Only the row's own button, child 0, counts, and only for a real league. All rows share one
    // rollover, so it must be given this row's league each time the mouse enters.
    if (record && record->leagueId && button && CPaneID::IsDirect(id, 0))
        if (auto* rollover = dynamic_cast<CCoopLeagueRolloverInfo*>(button->GetRolloverPane())) {
            rollover->SetLeague(record->leagueId);
            LogInfo("[CCoopPaneGameinfolistitem] league %d information", record->leagueId);
        }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

CCoopPaneGameinfolist::CCoopPaneGameinfolist()
{
    RegisterChildCreator(&NewPane<CCoopPaneGameinfolistitem>, SStaticID {SStaticID::kAny});
}

int CCoopPaneGameinfolist::OnInitialUpdate()
{
    // No area yet: the list starts empty, at the top.
    Fill(kCoopNoRegion);
    return TScrollableSelCtrl<SCoopAreaLeagueInfo>::OnInitialUpdate();
}

void CCoopPaneGameinfolist::Fill(int region)
{
    Items().RemoveAll();
    COBPermanentData* data = COBPermanentData::Published();
    // Missing data and an unknown region both give null here, and the list just stays empty;
    // OnInitialUpdate uses this to start without an area.
    if (SCoopRegionInfo const* info = data ? data->FindCoopRegionInfo(region) : nullptr)
        for (std::int32_t league : info->leagues) {
            ZRef<SCoopAreaLeagueInfo> row = new SCoopAreaLeagueInfo();
            row->leagueId = league;
            Items().Add(row);
        }
    // The offset goes back to the top because the one for the previous region may lie past the end
    // of a shorter list.
    SetScrollOffset(0);
    RefreshItems(1);
}

CCoopPaneAreainfo::CCoopPaneAreainfo()
{
    RegisterChildCreator(&NewPane<CCoopPaneGameinfolist>, SStaticID {14});
}

void CCoopPaneAreainfo::ShowArea(int region, int teamSize)
{
    // The table is asked only for sizes 2 to 5; a size of 0 is looked up as 2, one of 8 as 5.
    const int size = std::clamp(teamSize, 2, 5);
    COBPermanentData* data = COBPermanentData::Published();
    SCoopRegionInfo const* info = data ? data->FindCoopRegionInfo(region) : nullptr;
    // The range is checked before the region is narrowed to 16 bits; otherwise -1 would turn into
    // 65535 and be looked up as a region.
    SCoopInstanceGame const* row =
        data && region >= 0 && region < kCoopNoRegion
            ? data->FindCoopInstanceGame(static_cast<std::uint16_t>(region), static_cast<std::uint8_t>(size))
            : nullptr;
    // Both the region's record and the row for this team size are needed. If either is missing the
    // whole panel is hidden, rather than left with the previous area's values.
    if (!info || !row) {
        Show(0, 0);
        return;
    }
    SetPaneText(GetChildByIndex(0), CFellowshipClient::GetRegionName(region));
    SetPaneText(GetChildByIndex(1), CsMatches(row->matchCount));
    if (auto* mark = GetChild<CImgCtrl>(8))
        mark->SetState(info->level);
    SetPaneText(GetChildByIndex(11), CsNumber(info->countries.GetCount()));
    SetPaneText(GetChildByIndex(12), CsNumber(info->leagues.GetCount()));
    SetPaneText(GetChildByIndex(13), CsNumber(info->teams.GetCount()));
    // The range runs from the first to the fifth value of the row.
    SetPaneText(GetChildByIndex(9), CsWide(FormatNumberWithCommas(row->valuesK[0])) + u" LP ~ " +
                                        CsWide(FormatNumberWithCommas(row->valuesK[4])) + u" LP");
    // Four matches give state 1 and five give state 2; any other number, three included, gives
    // state 0.
    if (auto* mark = GetChild<CImgCtrl>(18))
        mark->SetState(row->matchCount == 4 ? 1 : row->matchCount == 5 ? 2 : 0);
    if (CCoopPaneGameinfolist* list = ScrollList())
        list->Fill(region);
    // Up to three leagues fit without scrolling, so children 15 to 17 appear only from the fourth
    // on.
    const bool scrolls = info->leagues.GetCount() > 3;
    for (int c : {15, 16, 17})
        if (CPane* p = GetChildByIndex(c))
            p->Show(scrolls ? 1 : 0, 0);
    ScrollTo(0);
    // The panel is shown last, when all its parts hold the new area.
    Show(1, 0);
}

// ------------------------------------------------------ settings panel

CCoopPaneGameinfo::CCoopPaneGameinfo()
{
    RegisterChildCreator(&NewPane<CCoopPaneUserCount>, SStaticID {kUserCount});
    RegisterChildCreator(&NewPane<CCoopPaneArea>, SStaticID {kArea});
    RegisterChildCreator(&NewPane<CCoopPaneAreainfo>, SStaticID {kAreaInfo});
}

// The result is null while the area pane or its list does not exist, and the callers check for
// that.
CCoopPaneArealist* CCoopPaneGameinfo::AreaList()
{
    auto* area = GetChild<CCoopPaneArea>(kArea);
    return area ? area->ScrollList() : nullptr;
}

int CCoopPaneGameinfo::OnInitialUpdate()
{
    // The area information stays hidden until a co-op state names a region.
    if (CCoopPaneAreainfo* info = AreaInfo())
        info->Show(0, 0);
    // One record a team size, so that the list shows its three rows.
    if (CSelCtrl* list = SizeList()) {
        list->Items().RemoveAll();
        // The order of these sizes is a rule: row i means size i + 2 in Refresh, in
        // OnChildSelChanged and in the size list's own check.
        for (char16_t n : {u'2', u'3', u'4'}) {
            ZRef<CTRLDATA> size = new CTRLDATA();
            size->text = std::u16string(1, n) + u" VS 1";
            list->Items().Add(size);
        }
        list->RefreshItems(1);
    }
    Refresh();
    // OnChildSelChanged sends nothing while this flag is off, so it is raised only after the list
    // has been filled.
    m_active = true;
    return CInrCtrl::OnInitialUpdate();
}

void CCoopPaneGameinfo::Refresh()
{
    const int size = CGameContext::GetInstance()->roomSize;
    CSelCtrl* list = SizeList();
    // A room size outside 2 to 4 has no row, and the selection is then left alone; size 3 selects
    // row 1.
    if (!m_active || !list || size < 2 || size > 4)
        return;
    list->SelectItem(size - 2, 1, 1);
}

void CCoopPaneGameinfo::SendSettings(int size, int region)
{
    CSendPacket p(kCoopSettingsMessage);
    // The message always carries both settings, one byte each, so a caller that changes one passes
    // the current value of the other.
    p.WriteU8(static_cast<std::uint8_t>(size));
    p.WriteU8(static_cast<std::uint8_t>(region));
    SendPacket(p, 0, 0);
    LogInfo("[CCoopPaneGameinfo] settings sent (63): size %d, region %d", size, region);
}

int CCoopPaneGameinfo::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    CPane* source = FindPaneByID(id);
    if (m_active && source && source == SizeList()) {
        const int i = SizeList()->GetCurSel();
        // Selecting a row from code also ends up here. The comparison with the room's size stops
        // that from being sent back: with size 3, row 1 gives 1 + 2 = 3 and nothing goes out.
        if (i >= 0 && i < 3 && ctx.roomSize != i + 2)
            SendSettings(i + 2, ctx.coopInfo.league);
    } else if (m_active && source && source == AreaList()) {
        SCoopArea const& area = AreaList()->Current();
        // The area is guarded in the same way: the region the room already has is not sent, and
        // neither is the placeholder without a region.
        if (area.RegionId != kCoopNoRegion && static_cast<int>(area.RegionId) != ctx.coopInfo.league)
            SendSettings(ctx.roomSize, static_cast<int>(area.RegionId));
    }
    return CInrCtrl::OnChildSelChanged(id, param) ? 1 : 0;
}

int CCoopPaneGameinfo::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    return CInrCtrl::OnChildCheckChanged(id, param);
}

int CCoopPaneGameinfo::OnPacket(int type, CInPacket& packet)
{
    // Every path returns 0, also after the state was used, so this panel never reports the message
    // as taken.
    if (CInrCtrl::OnPacket(type, packet) || type != 57)
        return 0;
    CGameContext& ctx = *CGameContext::GetInstance();
    // Kept whole or not at all.
    ReadCoopInfo(packet, ctx);
    LogInfo("[CCoopPaneGameinfo] co-op state (57): region %d", ctx.coopInfo.league);
    // The context already holds the new region here, so the selection made by this call matches it
    // and sends no settings.
    if (CCoopPaneArealist* list = AreaList())
        list->SelectCurrentArea();
    if (CCoopPaneAreainfo* info = AreaInfo())
        info->ShowArea(ctx.coopInfo.league, CoopSeatCount(ctx.roomSize));
    return 0;
}

// ------------------------------------------------------------------ help

CCoopHelpSetting::CCoopHelpSetting(std::u16string text)
    : CCoopHelp(u"xml\\_coophelpsetting.xml", std::move(text), 5000)
{
}
CCoopHelpStart::CCoopHelpStart(std::u16string text) : CCoopHelp(u"xml\\_coophelpstart.xml", std::move(text), 5000) {}
