// The fellowship region selection screen and its region information panel.
#include "client/screens/fellowship/fellowshipselect.h"

#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/net/packet.h"
#include "client/screens/fellowship/fellowshipchampionship.h"
#include "client/screens/fellowship/fellowshipnotice.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint16_t kFrEcho = 188, kFrInfo = 189;
constexpr std::uint8_t kFrRegionChosen = 15;
constexpr int kFrScreenFlags = SCREEN_MESSENGER_VISIBLE | SCREEN_SHOWS_MAIN_BAR;
constexpr int kFrScreenWidth = 1024;
// A region's point sits 10 pixels right of and below its button's top left corner.
// FellowshipButtonFraction adds this and FellowshipZoomTo takes it off again, so both must use the
// same value.
constexpr int kFrPointInside = 10;
// Both rises put the plane 33 pixels above the region's point. The landing is measured from the
// button's top, which is already 10 above the point, hence 33 - 10 = 23. Change one of the three
// values and the plane lands at a different height than it flew to.
constexpr int kFrPlaneRise = 33, kFrPlaneLandRise = 23;
// The distance exceeds the 1024 pixel screen width, so a child moved by it ends off screen.
constexpr int kFrLeaveDistance = 2000, kFrLeaveMs = 1000;
constexpr int kFrSlideSound = 4, kFrPlaneSound = 6;
constexpr std::uint8_t kFrFirstPageRows = 14;

CFellowshipClient* FrModel() { return CFellowshipClient::GetInstance(); }

SYSTEMTIME FrNow() { return LobbyHost().ServerTime(); }

// Both ends of the season count as open: a difference of exactly 0 seconds to the start or the end
// is not closed. An invalid season is closed before its dates are looked at.
bool FrClosed(const Fellowship::Season& s, const SYSTEMTIME& now)
{
    return !s.IsValid() || SystemTimeDiffSeconds(now, s.start) < 0 || SystemTimeDiffSeconds(s.end, now) < 0;
}

// Gives null for a null pane or one without a layer, so callers can pass the result of a failed
// child lookup and just test the vector.
COBGraphVector* FrPos(CPane* p)
{
    IOBPaneLayer* l = p ? p->GetLayer() : nullptr;
    return l ? l->GetPosVec() : nullptr;
}

// Also null when the layer is not a COBGraphLayer. The screen uses this vector for fading: 0 is
// the resting value and -255 the faded one.
COBGraphVector* FrOffset(CPane* p)
{
    auto* l = p ? dynamic_cast<COBGraphLayer*>(p->GetLayer()) : nullptr;
    return l ? l->GetRedVec() : nullptr;
}

CPane* FrNewSelect()
{
    ZRef<PFellowshipSelect> pane = new PFellowshipSelect();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

} // namespace

// Computes where the enlarged map and its buttons go so that the target's point lands on the
// horizontal middle of the map's resting rectangle. There is no vertical shift: the top edge stays
// and the map grows downward. The buttons come back in the order of the fractions, one for each,
// so the caller can index them by region.
SFellowshipZoom FellowshipZoomTo(const PANERECT& map, float zoom, const std::vector<SFellowshipFraction>& fractions,
                                 int target)
{
    SFellowshipZoom z;
    const int w = map.right - map.left, h = map.bottom - map.top;
    const SFellowshipFraction t = target >= 0 && target < static_cast<int>(fractions.size())
                                      ? fractions[static_cast<std::size_t>(target)]
                                      : SFellowshipFraction {};
    // With a map 1000 wide at left 0, zoom 2 and t.x 0.75, the point would be at 1500, so the
    // shift is 500 - 1500 = -1000. The target's button then gets x = 1500 - 1000 - 10 = 490, which
    // puts its point at 500.
    z.shift = w / 2 - static_cast<int>(std::trunc(w * t.x * zoom));
    z.mapAt = {map.left + z.shift, map.top};
    z.mapSize = {static_cast<int>(std::trunc(zoom * w)), static_cast<int>(std::trunc(zoom * h))};
    for (const SFellowshipFraction& f : fractions)
        z.buttons.push_back({map.left + static_cast<int>(std::trunc(zoom * w * f.x)) + z.shift - kFrPointInside,
                             static_cast<int>(std::trunc(zoom * h * f.y)) + map.top - kFrPointInside});
    return z;
}

// Uses the same scaling and shift as FellowshipZoomTo, so the plane meets the button where the
// zoom has left it. The zoom and shift must therefore be those of the last zoom. For a map 1000 by
// 600 at 0,0, zoom 2, target 0.75,0.5 and shift -1000, the result is 500, 600 - 33 = 567.
SFellowshipPoint FellowshipFlightTarget(const PANERECT& map, float zoom, SFellowshipFraction target, int shift)
{
    const int w = map.right - map.left, h = map.bottom - map.top;
    return {map.left + static_cast<int>(std::trunc(w * zoom * target.x)) + shift,
            static_cast<int>(std::trunc(h * zoom * target.y)) + map.top - kFrPlaneRise};
}

// The fade-in lasts longer the larger the plane is against the room between the target and the
// right screen edge. A plane 100 wide with target x 512 gives 100 / 512 * 2000, cut to 390 ms. The
// ratio is capped at 0.5, so 1000 ms is the longest fade.
int FellowshipFadeMs(int planeWidth, int targetX)
{
    const int room = kFrScreenWidth - targetX;
    // Handled apart to avoid dividing by zero or by a negative room: a target right on the edge
    // gets the full second, one beyond it no fade time.
    if (room <= 0)
        return room == 0 ? 1000 : 0;
    const double ms = std::trunc(std::min(static_cast<double>(planeWidth) / room, 0.5) * 2000.0);
    return std::clamp(static_cast<int>(ms), 0, 1000);
}

// Turns a button's resting place into a position relative to the map, which stays valid at
// whatever zoom. A button at left 490 on a map 1000 wide at left 0 gives (490 + 10) / 1000 = 0.5.
SFellowshipFraction FellowshipButtonFraction(const PANERECT& button, const PANERECT& map)
{
    const int w = map.right - map.left, h = map.bottom - map.top;
    // A map without area would make the division below meaningless, so the default fraction is
    // returned.
    if (w <= 0 || h <= 0)
        return {};
    return {static_cast<float>(button.left - map.left + kFrPointInside) / static_cast<float>(w),
            static_cast<float>(button.top - map.top + kFrPointInside) / static_cast<float>(h)};
}

// Places the panel below the button, overlapping its right edge by 20 pixels, or wholly to its
// left if it would cross the screen edge. With button.right 900 and a panel 200 wide, 880 + 200 =
// 1080 is over 1024, so x becomes button.left - 200. A panel ending exactly at 1024 still fits.
SFellowshipPoint FellowshipInfoPlace(const PANERECT& button, int panelWidth)
{
    int x = button.right - 20;
    if (x + panelWidth > kFrScreenWidth)
        x = button.left - panelWidth;
    return {x, button.bottom};
}

// ---- the region information panel

PFellowshipRegioninfo::PFellowshipRegioninfo() : TMainInitPane<COBDialog>(kFellowshipRegionInfoLayout, 0) {}

// Fills the panel from what the model already holds and asks for what is absent. It is called
// again by OnPacket when data arrives, so it must be repeatable for the same region.
void PFellowshipRegioninfo::ShowRegion(std::uint32_t region)
{
    // The region is unsigned here, so a negative number cast by a caller is also turned away.
    // FillFrom later uses it as an index into the team statistics.
    if (region > 7)
        return;
    // Set before filling, because FillFrom reads it for the own team's score and OnPacket compares
    // replies with it.
    shownRegion = region;
    CFellowshipClient* model = FrModel();
    if (const Fellowship::Season* s = model->CurrentSeason()) {
        SetPaneText(GetChildByIndex(kTitle),
                    LobbyFormat(u"<font color ='green'>%s</font> 챔피언쉽 %d/%d ~ %d/%d",
                                CFellowshipClient::GetRegionName(static_cast<int>(region)), int(s->start.wMonth),
                                int(s->start.wDay), int(s->end.wMonth), int(s->end.wDay)));
        const auto [day, left] = FellowshipSeasonDay(FrNow(), s->start, s->end);
        SetPaneText(GetChildByIndex(kDay), LobbyFormat(u"%d일차 (%d일 남음)", day, left));
        // A cached first page is shown at once. Otherwise it is requested, but only for an open
        // region, and the rows are filled when OnPacket runs ShowRegion again.
        if (const Fellowship::RankListPage* page = model->FindRankPage(static_cast<std::uint8_t>(region), 0))
            FillFrom(page);
        else if (model->IsRegionOpen(static_cast<int>(region), FrNow()))
            SendPacket(CFellowshipClient::RankPageRequest(region, 0, kFrFirstPageRows), 0, 0);
    } else {
        SetPaneText(GetChildByIndex(kTitle), u"");
        SetPaneText(GetChildByIndex(kDay), u"");
        FillFrom(nullptr);
    }
    UpdateAll();
}

// Writes the ranking rows, the leader's emblem and the player's own figures. Without an own team,
// a page or any entry, the rows are blanked and the settling text is shown instead.
void PFellowshipRegioninfo::FillFrom(const Fellowship::RankListPage* page)
{
    CFellowshipClient* model = FrModel();
    const Fellowship::TeamData* own = model->GetMyTeamData();
    if (!own || !page || page->entries.empty()) {
        for (int c = kSecondName; c <= 15; ++c)
            SetPaneText(GetChildByIndex(c), u"");
        SetPaneText(GetChildByIndex(kFirst), u"");
        SetPaneText(GetChildByIndex(kHonour), u"");
        FillLeader(nullptr);
        SetPaneText(GetChildByIndex(kStatus), LobbyText(kFellowshipSettling));
        for (int c = kOwnLabel; c <= kContribution; ++c)
            SetPaneText(GetChildByIndex(c), u"");
        return;
    }
    // Each place takes two neighbouring children, name then points: place 2 uses kSecondName and
    // the next one, place 5 uses kSecondName + 6 and + 7. Place n reads entries[n - 1], so a page
    // of three entries fills places 2 and 3 and blanks 4 and 5.
    for (int place = 2; place <= 5; ++place) {
        const int nameChild = kSecondName + 2 * (place - 2);
        if (static_cast<std::size_t>(place - 1) < page->entries.size()) {
            const Fellowship::RankEntry& e = page->entries[static_cast<std::size_t>(place - 1)];
            // The labels interpret font tags, so a fellowship name is escaped to keep its
            // characters from being read as markup.
            SetPaneText(GetChildByIndex(nameChild),
                        LobbyFormat(u"%d위 : %s", place, EscapeMarkupText(ToU16String(e.text1))));
            SetPaneText(GetChildByIndex(nameChild + 1),
                        LobbyFormat(u"<font color='lightblue'>%d</font>  점", static_cast<int>(e.tail[1])));
        } else {
            SetPaneText(GetChildByIndex(nameChild), u"");
            SetPaneText(GetChildByIndex(nameChild + 1), u"");
        }
    }
    const Fellowship::RankEntry& first = page->entries[0];
    // Remembered so that OnPacket can tell whether arriving team data belongs to the leader shown
    // here.
    firstTeamId = static_cast<std::int32_t>(first.values[2]);
    LogInfo("[PFellowshipRegioninfo] region %u: fellowship %d first of %zu", shownRegion, firstTeamId,
            page->entries.size());
    SetPaneText(GetChildByIndex(kFirst), LobbyFormat(u"1위 : %s", EscapeMarkupText(ToU16String(first.text1))));
    SetPaneText(GetChildByIndex(kHonour),
                LobbyFormat(u"시즌명예점수 :  <font color='lightblue'>%d</font>  점", static_cast<int>(first.tail[1])));
    // The leader's record may not be cached yet. FillLeader then runs with null, and the request
    // below brings the data that OnPacket hands to FillLeader later.
    const Fellowship::TeamData* record = model->GetTeamData(static_cast<std::uint32_t>(firstTeamId));
    FillLeader(record);
    if (!record)
        SendPacket(CFellowshipClient::TeamDataRequest(static_cast<std::uint32_t>(firstTeamId)), 0, 0);
    SetPaneText(GetChildByIndex(kStatus), u"");
    SetPaneText(GetChildByIndex(kOwnLabel), LobbyText(u"나의 원정대 :"));
    // The first statistics group holds the points by region and the second the rank counted from
    // zero, so a stored 0 is shown as place 1.
    SetPaneText(GetChildByIndex(kOwn), LobbyFormat(u"<font color='lightblue'>%d</font>  점 (%d위)",
                                                   static_cast<int>(own->statistics.groups[0][shownRegion]),
                                                   static_cast<int>(own->statistics.groups[1][shownRegion]) + 1));
    SetPaneText(GetChildByIndex(kContributionLabel), LobbyText(u"나의 기여도 :"));
    // Blanked first, since the loop below writes only if the player is found among the members.
    // The position in the list, counted from 1, is shown as the place.
    SetPaneText(GetChildByIndex(kContribution), u"");
    const std::uint32_t me = FellowshipOwnCsn();
    const auto ranked = model->GetMembersByPoints();
    for (std::size_t i = 0; i < ranked.size(); ++i)
        if (ranked[i].second && ranked[i].second->values[1] == me) {
            SetPaneText(GetChildByIndex(kContribution),
                        LobbyFormat(u"<font color='lightblue'>%d</font>  점 (%d위)", static_cast<int>(ranked[i].first),
                                    static_cast<int>(i + 1)));
            break;
        }
}

void PFellowshipRegioninfo::FillLeader(const Fellowship::TeamData* record)
{
    FellowshipShowLeader(GetChildByIndex(kLeader), GetChildByIndex(kMarkBack), GetChildByIndex(kMarkFront), record);
}

// Refreshes the open panel when the data it shows has changed. Except when the base class has
// handled the packet, it returns 0, even after a refresh.
int PFellowshipRegioninfo::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = TMainInitPane<COBDialog>::OnPacket(type, packet))
        return r;
    // The base class may have read part of the packet, so reading starts again from the saved
    // position.
    packet.SetReadPos(start);
    if (type != kFrInfo)
        return 0;
    const std::uint8_t sub = packet.ReadU8();
    // A zero second byte means there is nothing to take over, whatever the kind in the first byte.
    if (packet.ReadU8() == 0)
        return 0;
    if (sub == 4) {
        const std::uint32_t region = packet.ReadU32();
        // Only page 0 of the region on show matters here. The page byte is read only after the
        // region has matched.
        if (region == shownRegion && packet.ReadU8() == 0)
            ShowRegion(shownRegion);
    } else if (sub == 1) {
        Fellowship::TeamData data;
        data.Read(packet);
        // The id must be positive as well as equal, so a zero or negative id never counts as a
        // match for firstTeamId.
        if (static_cast<std::int32_t>(data.values[0]) > 0 && static_cast<std::int32_t>(data.values[0]) == firstTeamId) {
            FillLeader(&data);
            UpdateAll();
        }
    } else if (sub == 0) {
        ShowRegion(shownRegion);
    }
    return 0;
}

// ---- the screen

PFellowshipSelect::PFellowshipSelect() : CPartedPane(kFellowshipSelectLayout, kFrScreenFlags, 0, 0)
{
    // Registered before the children are created, so that RegionButton can fetch them as
    // CRegionBtn. Region r always lives at child kFirstButton + r.
    for (int r = 0; r < Fellowship::kRegions; ++r)
        RegisterChildCreator(&NewPane<CRegionBtn>, SStaticID {kFirstButton + r});
}

CRegionBtn* PFellowshipSelect::RegionButton(int region)
{
    return region >= 0 && region < Fellowship::kRegions ? GetChild<CRegionBtn>(kFirstButton + region) : nullptr;
}

// Records the resting places of the map and buttons. The zoom is computed from them and ZoomBack
// returns to them, so this must run while nothing is moving.
void PFellowshipSelect::Measure()
{
    CPane* map = GetChildByIndex(kMap);
    if (map)
        m_mapRect = map->GetRect();
    m_buttonRects.clear();
    for (int r = 0; r < Fellowship::kRegions; ++r) {
        CRegionBtn* b = RegionButton(r);
        // A missing button still adds an empty rectangle, which keeps the index equal to the
        // region number.
        m_buttonRects.push_back(b ? b->GetRect() : PANERECT {});
        if (b)
            b->fraction = FellowshipButtonFraction(b->GetRect(), m_mapRect);
    }
}

int PFellowshipSelect::OnInitialUpdate()
{
    Measure();
    const Fellowship::Season* season = FrModel()->CurrentSeason();
    // Without a current season the buttons keep the state they were created with.
    for (int r = 0; r < Fellowship::kRegions; ++r)
        if (CRegionBtn* b = RegionButton(r); b && season)
            b->Enable(Fellowship::Season::IsRegionOpen(r, *season, FrNow()) ? 1 : 0);
    LogInfo("[PFellowshipSelect] opened (region %u chosen)", FrModel()->SelectedRegion());
    return CPartedPane::OnInitialUpdate();
}

// Starts the choice of a region. After the season and region checks, a new region is sent to the
// server and the zoom waits for OnPacket. A region already selected needs no answer, so the zoom
// and the flight timer start right here.
void PFellowshipSelect::SelectRegion(int region)
{
    CFellowshipClient* model = FrModel();
    const Fellowship::Season* season = model->CurrentSeason();
    if (!season)
        return;
    const SYSTEMTIME now = FrNow();
    // The screen's initial update runs while the switch holds its children
    // off screen: the places are taken again here, at rest.
    Measure();
    if (FrClosed(*season, now)) {
        LobbyHost().ShowModelessMessage(LobbyText(u"시즌이 열리지 않았습니다."));
        return;
    }
    if (!Fellowship::Season::IsRegionOpen(region, *season, now)) {
        LobbyHost().ShowModelessMessage(LobbyText(u"지역이 열리지 않았습니다."));
        return;
    }
    if (static_cast<std::uint32_t>(region) == model->SelectedRegion()) {
        // Input stays off during the zoom and flight, and ZoomBack turns it on again.
        Enable(0);
        ZoomTo(region);
        SetTimer(kFellowshipFlightTimer, kFellowshipFlightDelayMs, 0);
        LogInfo("[PFellowshipSelect] region %d again: the flight without a request", region);
        return;
    }
    // The model's own user interface, with the request sent by this screen.
    struct SPaneUi : CFellowshipClient::SReplyUi {
        CPane* pane;
        CFellowshipClient::SReplyUi& ui = FellowshipReplyUi();
        explicit SPaneUi(CPane* p) : pane(p) {}
        void ShowMessage(const std::u16string& text) override { ui.ShowMessage(text); }
        void Send(const CSendPacket& packet) override { pane->SendPacket(packet, 0, 0); }
        std::uint32_t OwnUsn() override { return ui.OwnUsn(); }
        std::uint32_t OwnCsn() override { return ui.OwnCsn(); }
    } paneUi(this);
    model->SetSelectedRegion(static_cast<std::uint32_t>(region), paneUi);
    // Blocks a second choice until the answer: a refusal enables the screen in OnPacket, a success
    // leads on to ZoomBack.
    Enable(0);
    LogInfo("[PFellowshipSelect] region %d asked", region);
}

// Moves the map and buttons to their enlarged places, all over the same time so that they stay
// aligned. It works from the measured fractions, not from current positions, so Measure must have
// run before.
void PFellowshipSelect::ZoomTo(int region)
{
    CPane* map = GetChildByIndex(kMap);
    if (region < 0 || region >= Fellowship::kRegions || !RegionButton(region) || !map)
        return;
    std::vector<SFellowshipFraction> fractions;
    for (int r = 0; r < Fellowship::kRegions; ++r)
        fractions.push_back(RegionButton(r) ? RegionButton(r)->fraction : SFellowshipFraction {});
    const SFellowshipZoom z = FellowshipZoomTo(m_mapRect, m_zoom, fractions, region);
    // Kept for StartFlight, which needs the same shift to aim the plane.
    m_shift = z.shift;
    IOBPaneLayer* layer = map->GetLayer();
    if (COBGraphVector* size = layer ? layer->GetSizeVec() : nullptr)
        size->MoveTo(z.mapSize.x, z.mapSize.y, kFellowshipZoomMs, false);
    if (COBGraphVector* pos = FrPos(map))
        pos->MoveTo(z.mapAt.x, z.mapAt.y, kFellowshipZoomMs, false);
    for (int r = 0; r < Fellowship::kRegions; ++r)
        if (COBGraphVector* pos = FrPos(RegionButton(r)))
            pos->MoveTo(z.buttons[static_cast<std::size_t>(r)].x, z.buttons[static_cast<std::size_t>(r)].y,
                        kFellowshipZoomMs, false);
    LogInfo("[PFellowshipSelect] zoom toward region %d", region);
}

// Second step of the chain, run by the flight timer. It creates the plane, sends it to the
// selected region and fades it in on the way.
void PFellowshipSelect::StartFlight()
{
    KillTimer(kFellowshipFlightTimer);
    ZRef<PFellowshipPlane> plane = new PFellowshipPlane();
    if (plane->Create(1)) {
        m_plane = plane.get();
        const std::uint32_t region = FrModel()->SelectedRegion();
        CRegionBtn* b = RegionButton(static_cast<int>(region));
        // Without a button there was no zoom, so the plane aims at the map at its normal size and
        // without a shift.
        const float zoom = b ? m_zoom : 1.0f;
        const SFellowshipPoint to =
            FellowshipFlightTarget(m_mapRect, zoom, b ? b->fraction : SFellowshipFraction {}, b ? m_shift : 0);
        if (COBGraphVector* pos = FrPos(plane.get())) {
            pos->SetLocalXY(kFellowshipPlaneStartX, kFellowshipPlaneStartY);
            pos->MoveTo(to.x, to.y, kFellowshipFlightTimeMs, false);
        }
        const PANERECT r = plane->GetRect();
        if (COBGraphVector* offset = FrOffset(plane.get())) {
            offset->SetLocalXY(-255, 0);
            offset->MoveTo(0, 0, FellowshipFadeMs(r.right - r.left, to.x), false);
        }
        LogInfo("[PFellowshipSelect] flight to %d,%d", to.x, to.y);
    }
    PlayCtrlEffect(kFrPlaneSound);
    // Set even when the plane could not be created, because ZoomBack is what enables the screen
    // again and moves on to leaving.
    SetTimer(kFellowshipZoomBackTimer, kFellowshipFlightTimeMs, 0);
}

// Returns the map and buttons to their measured places while the plane fades out and follows its
// region there. It ends by starting the timer that leaves the screen.
void PFellowshipSelect::ZoomBack()
{
    Enable(1);
    KillTimer(kFellowshipZoomBackTimer);
    if (COBGraphVector* offset = FrOffset(m_plane.get()))
        offset->MoveTo(-255, 0, kFellowshipZoomBackMs, false);
    const std::uint32_t region = FrModel()->SelectedRegion();
    if (region <= 7) {
        if (CRegionBtn* b = RegionButton(static_cast<int>(region)))
            if (COBGraphVector* pos = FrPos(m_plane.get())) {
                const PANERECT r = m_buttonRects[region];
                // For a button resting at 490,290 the plane ends at 500,267, which is 33 above the
                // region's point at 500,300.
                pos->MoveTo(r.left + kFrPointInside, r.top - kFrPlaneLandRise, kFellowshipZoomBackMs, false);
                (void)b;
            }
        if (CPane* map = GetChildByIndex(kMap)) {
            IOBPaneLayer* layer = map->GetLayer();
            if (COBGraphVector* size = layer ? layer->GetSizeVec() : nullptr)
                size->MoveTo(m_mapRect.right - m_mapRect.left, m_mapRect.bottom - m_mapRect.top, kFellowshipZoomBackMs,
                             false);
            if (COBGraphVector* pos = FrPos(map))
                pos->MoveTo(m_mapRect.left, m_mapRect.top, kFellowshipZoomBackMs, false);
        }
        for (int r = 0; r < Fellowship::kRegions; ++r)
            if (COBGraphVector* pos = FrPos(RegionButton(r)))
                pos->MoveTo(m_buttonRects[static_cast<std::size_t>(r)].left,
                            m_buttonRects[static_cast<std::size_t>(r)].top, kFellowshipZoomBackMs, false);
    }
    LogInfo("[PFellowshipSelect] zoom back");
    SetTimer(kFellowshipLeaveTimer, kFellowshipLeaveDelayMs, 0);
}

// Drives the sequence flight, zoom back, leave. Each step kills its own timer and the first two
// set the next one, so each step runs once for a choice.
void PFellowshipSelect::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kFellowshipFlightTimer) {
        StartFlight();
    } else if (id == kFellowshipZoomBackTimer) {
        ZoomBack();
    } else if (id == kFellowshipLeaveTimer) {
        KillTimer(kFellowshipLeaveTimer);
        CloseExtras();
        Leave();
    } else {
        CPartedPane::OnTimer(id, value);
    }
}

// Closes the plane and the information panel. The pointers are cleared, so a further call, as from
// ReleaseResources after Leave, does nothing.
void PFellowshipSelect::CloseExtras()
{
    if (m_plane)
        m_plane->Close();
    m_plane = nullptr;
    if (m_info)
        m_info->Close();
    m_info = nullptr;
}

void PFellowshipSelect::Leave()
{
    LogInfo("[PFellowshipSelect] left");
    ChangeMainScreen(this, &FellowshipSelectTransition);
}

// Leaves at once instead of finishing the sequence. The timers are killed first, so no pending
// step runs during or after the change of screen.
int PFellowshipSelect::OnAppEvent2049(std::uint32_t value)
{
    (void)value;
    CloseExtras();
    for (std::int32_t t : {kFellowshipFlightTimer, kFellowshipZoomBackTimer, kFellowshipLeaveTimer})
        KillTimer(t);
    Leave();
    return 1;
}

int PFellowshipSelect::ReleaseResources()
{
    CloseExtras();
    for (std::int32_t t : {kFellowshipFlightTimer, kFellowshipZoomBackTimer, kFellowshipLeaveTimer})
        KillTimer(t);
    return CPartedPane::ReleaseResources();
}

// Continues a choice that SelectRegion has sent. The base class sees the packet first, then it is
// read again from the start.
int PFellowshipSelect::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = CPartedPane::OnPacket(type, packet))
        return r;
    packet.SetReadPos(start);
    if (type != kFrEcho)
        return 0;
    const std::uint8_t succeeded = packet.ReadU8();
    // The string and the three numbers are not used, but they must be read to reach the byte that
    // tells which action is being answered.
    packet.ReadString();
    packet.ReadU32();
    packet.ReadU32();
    packet.ReadU32();
    if (packet.ReadU8() != kFrRegionChosen)
        return 0;
    if (succeeded) {
        Enable(0);
        // The region comes from the model, not from the packet.
        ZoomTo(static_cast<int>(FrModel()->SelectedRegion()));
        SetTimer(kFellowshipFlightTimer, kFellowshipFlightDelayMs, 0);
    } else {
        // A refused choice gives the screen back (the model showed why).
        Enable(1);
        LogInfo("[PFellowshipSelect] the choice was refused");
    }
    return 0;
}

int PFellowshipSelect::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1) {
        const int child = CPaneID::GetIndex(id, 0);
        if (child >= kFirstButton && child < kFirstButton + Fellowship::kRegions) {
            // Holds a reference to this pane for as long as SelectRegion runs.
            ZRef<CPane> keep(this);
            SelectRegion(child - kFirstButton);
        }
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

// Replaces an open panel with a new one for the region under the mouse. The panel is placed before
// it is filled, and m_info is set last, so a failed Create leaves it null.
void PFellowshipSelect::ShowInfo(int region)
{
    CRegionBtn* b = RegionButton(region);
    if (!b || !CPaneMan::PublishedRoot())
        return;
    if (m_info)
        m_info->Close();
    m_info = nullptr;
    ZRef<PFellowshipRegioninfo> info = new PFellowshipRegioninfo();
    if (!info->Create(1))
        return;
    const PANERECT r = b->GetRect();
    const PANERECT own = info->GetRect();
    const SFellowshipPoint at = FellowshipInfoPlace(r, own.right - own.left);
    info->SetRect(0, at.x, at.y, at.x + own.right - own.left, at.y + own.bottom - own.top);
    LogInfo("[PFellowshipSelect] information of region %d shown at %d,%d", region, at.x, at.y);
    info->ShowRegion(static_cast<std::uint32_t>(region));
    m_info = info.get();
}

// An id of length 1 names a direct child. Child kFirstButton + 3, for example, shows region 3.
int PFellowshipSelect::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1) {
        const int child = CPaneID::GetIndex(id, 0);
        if (child >= kFirstButton && child < kFirstButton + Fellowship::kRegions)
            ShowInfo(child - kFirstButton);
    }
    return CPartedPane::OnChildMouseEnter(id, param);
}

int PFellowshipSelect::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (id && m_info) {
        m_info->Close();
        m_info = nullptr;
    }
    return CPartedPane::OnChildMouseLeave(id, param);
}

// Slides the map out to the right and the other children to the left while the new screen's
// children slide in. It returns only once the slide is over.
void FellowshipSelectTransition(CPane* newScreen, CPane* oldScreen)
{
    if (oldScreen)
        oldScreen->Show(1, 0);
    for (CPane* s : {newScreen, oldScreen})
        if (COBGraphVector* offset = FrOffset(s))
            offset->SetLocalXY(0, 0);
    struct SBack {
        COBGraphVector* vec;
        int x, y;
    };
    // Resting places are noted before each move. A button at left 300 goes to -1700 and is set
    // back to 300 at the end. The list stays empty if the old screen is null or of another class.
    std::vector<SBack> back;
    if (auto* select = dynamic_cast<PFellowshipSelect*>(oldScreen)) {
        for (int c = PFellowshipSelect::kMap; c < PFellowshipSelect::kFirstButton + Fellowship::kRegions; ++c)
            if (CPane* p = select->GetChildByIndex(c))
                if (COBGraphVector* pos = FrPos(p)) {
                    const PANERECT r = p->GetRect();
                    back.push_back({pos, r.left, r.top});
                    pos->MoveTo(r.left + (c == PFellowshipSelect::kMap ? kFrLeaveDistance : -kFrLeaveDistance), r.top,
                                kFrLeaveMs, false);
                }
    }
    SlideChildrenIn(newScreen);
    PlayCtrlEffect(kFrSlideSound);
    // Runs frames for as long as the moves above take, so the old screen is hidden only after its
    // children have gone.
    PumpSlideFrames(kFrLeaveMs);
    if (oldScreen)
        oldScreen->Show(0, 0);
    if (newScreen) {
        newScreen->Show(1, 0);
        newScreen->Enable(1);
    }
    // Kept for the next visit: back in place while hidden.
    for (const SBack& b : back)
        b.vec->SetLocalXY(b.x, b.y);
}

PFellowshipSelect* OpenFellowshipRegionSelect()
{
    // The cast relies on the class test and the creator passed here both being for
    // PFellowshipSelect.
    return static_cast<PFellowshipSelect*>(
        SwitchMainScreen(&IsPaneOfClass<PFellowshipSelect>, &FrNewSelect, SlideInMainScreen, true));
}

void RegisterFellowshipSelectScreen()
{
    // Each finder returns the first matching descendant of the root it is given.
    RegisterPaneFinder("fsselect",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipSelect>(0, true); });
    RegisterPaneFinder("fsregioninfo",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipRegioninfo>(0, true); });
    RegisterPaneFinder("fsmatchstart",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PFellowshipMatchStart>(0, true); });
}
