// The club league tour tab: the panel, the current league's panel, the
// tour rooms and the information popup.
#include "client/screens/club/clubtour.h"
#include "client/data/static/questrecords.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/data/static/moderecords.h"
#include "client/net/packet.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubtourstate.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

constexpr char16_t kTourLateJoiner[] =
    u"이미 진행 중인 리그가 있습니다.\n 이번 리그의 성과에 대한 보상은 받을 수 없습니다";
constexpr char16_t kTourPlaying[] = u"진행중";
constexpr char16_t kTourAskPassword[] = u"비밀번호를 입력해주세요.";
constexpr char16_t kTourWrongPassword[] = u"비밀번호가 맞지 않습니다";
constexpr char16_t kTourLevelTooltip[] =
    u"세계정복 시 1레벨씩 상승하며, 레벨이 상승할 때마다 상대방 전력이 상승합니다.";
constexpr char16_t kTourRules[] =
    u"클럽리그 투어는 2~4명의 클럽 멤버가 한 팀이 되어 전 세계의 클럽과 경기를 펼치는 클럽 대항전입니다.\n"
    u"경기마다 얻은 리그 포인트가 클럽의 리그 포인트로 모이고, 진행 중인 리그에 배정된 리그 포인트를 모으면 "
    u"그 리그를 정복하고 다음 리그로 나아갑니다.\n첫 번째 국가의 리그부터 마지막 리그까지 투어가 이어집니다.";
constexpr char16_t kTourRewards[] =
    u"리그를 정복하면 모든 클럽 멤버가 경험치 음료와 LP 캡슐 코인을 받습니다.\n"
    u"리그 등급이 높을수록, 기여도가 높을수록 더 많은 보상을 받습니다.";
// Number of pixels by which the marker on the current league's panel overlaps the end of the
// filled part of the bar, in either direction.
constexpr int kTourMarkerGap = 9;
constexpr int kTourLevelMarks = 4;
constexpr int kTourBarMs = 500;

// Shared by the tour panel and its children. PClubMyClubLeagueTour::RefreshStage sets it, while
// the league panel and the stage list read it. The pointer is borrowed, and it is null until the
// first refresh, so readers test it before use.
const OBClubLeagueTour* g_tourCurrentStage = nullptr;

void TourText(CPane* pane, const std::u16string& text) { ClubSetText(pane, text); }

// Null when the model has no member entry for the own user, which CheckLateJoiner tests for.
const Club::SClubMemberInfo* TourOwnMember()
{
    return ClubModel().FindMember(ClubLobbyServices().ownUser());
}

} // namespace

namespace ClubTour {

const OBClubLeagueTour* CurrentStage() { return g_tourCurrentStage; }
void SetCurrentStage(const OBClubLeagueTour* stage) { g_tourCurrentStage = stage; }

// Fixed-width digits from year down to second, zero padded, so month 3 is written 03. Two times
// give the same text exactly when they match to the second, since milliseconds are left out.
// CheckLateJoiner stores this text and compares it later.
std::u16string DateDigits(const SYSTEMTIME& t)
{
    return ToU16String(ZXStringW::Formatted(u"%04d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                                            t.wMinute, t.wSecond));
}

// Decides whether the late joiner check still has to run for this join date. It is due when no
// record is stored, when its flag is 0, when its text is empty, or when the text belongs to
// another join date. A member who joins again therefore gets the check once more.
bool JoinCheckDue(const FreeData* stored, const std::u16string& joinDigits)
{
    return !stored || stored->m_nArg1 == 0 || stored->text.IsEmpty() || ToU16String(stored->text) != joinDigits;
}

// The room limit less one, or -1 for a kind outside 0 to 9. The range test must come before the
// table lookup, and RoomPlayersText turns the -1 into a dash.
int TourRoomPlayers(int kind)
{
    if (kind < 0 || kind >= 10)
        return -1;
    return CClubManager_Client::kTourRoomLimits[kind] - 1;
}

std::u16string RoomPlayersText(const Club::SClubLeagueTourRoom& room)
{
    if (room.state == Club::SClubLeagueTourRoom::kPlaying)
        return Localized(kTourPlaying);
    // One is taken off the user count, as TourRoomPlayers does with the limit, so both numbers
    // count the same way: 3 users show as 2. The count is widened to 64 bits before the
    // subtraction, so 0 users gives -1, which is then raised to 1.
    const int shown = static_cast<int>(std::max<std::int64_t>(static_cast<std::int64_t>(room.users) - 1, 1));
    const int players = TourRoomPlayers(room.kind);
    if (players < 0)
        return ToU16String(ZXStringW::Formatted(u"%d / -", shown));
    return ClubFormat(u"%d / %d", shown, players);
}

// An empty result means the form is accepted; any other result is the message to show. The caller
// passes in the forbidden word it found, or null for none. The bracket test comes first, so its
// message wins when both apply.
std::u16string RoomFormRefusal(const std::u16string& title, const std::u16string& password, const ZXStringW* curse)
{
    // Angle brackets open and close the font tags that texts in these panes can carry, so neither
    // field may contain them.
    const auto angled = [](const std::u16string& s) { return s.find_first_of(u"<>") != std::u16string::npos; };
    if (angled(title) || angled(password))
        return Localized(u"사용할 수 없는 문자가 포함되어 있습니다.");
    if (curse)
        return ClubFormat(u"[%s]은/는 사용할 수 없는 단어입니다.", ToU16String(*curse));
    return {};
}

// The order and width of the writes are the message layout. Moving a field or changing its size
// would make the receiver read everything after it wrongly.
CSendPacket TourRoomCreateRequest(const std::u16string& title, const std::u16string& password, std::uint8_t option,
                                  std::uint32_t localIPv4)
{
    CSendPacket out(kClubTourRoomCreateRequest);
    out.WriteString(title.c_str(), title.size());
    out.WriteString(password.c_str(), password.size());
    out.WriteU8(1);
    out.WriteU8(kClubTourRoomKind);
    out.WriteU8(option);
    out.WriteU8(0);
    out.WriteU32(localIPv4);
    out.WriteU8(0);
    out.WriteU16(0);
    out.WriteU8(9);
    return out;
}

// Whole percent, rounded down: 1 of 3 gives 33. A league that needs no points counts as complete,
// which also avoids a division by zero. The result is not capped, so 150 of 100 gives 150.
std::int64_t ProgressPercent(std::int64_t points, std::int64_t needed)
{
    if (needed <= 0)
        return 100;
    return points * 100 / needed;
}

// Width of the filled part, held between 0 and barWidth. With a bar of 200, 30 points of 120 give
// 200 * 30 / 120 = 50. Negative points count as 0, and the upper limit is applied in 64 bits
// before the result is narrowed to int.
int FilledWidth(int barWidth, std::int64_t points, std::int64_t needed)
{
    if (needed <= 0)
        return barWidth;
    const std::int64_t w = static_cast<std::int64_t>(barWidth) * std::max<std::int64_t>(points, 0) / needed;
    return static_cast<int>(std::min<std::int64_t>(w, barWidth));
}

// Returns an empty path for ids of 0 and below, so callers can pass the result straight to
// SetBkImage without testing the country first.
std::u16string CountryFlag(int size, std::int32_t country)
{
    if (country <= 0)
        return {};
    ZXStringW path;
    GetWorldCupFlagPath(path, size, country);
    return ToU16String(path);
}

} // namespace ClubTour

// ---------------------------------------------------------------- the current league

void PClubMyClubLeagueTourEnemy::OnUpdate()
{
    // With no current stage the panel keeps what it last showed. The tour panel therefore
    // refreshes the stage before it updates this child.
    const OBClubLeagueTour* stage = ClubTour::CurrentStage();
    if (!stage)
        return;
    CClubManager_Client& m = ClubModel();
    const Club::SClubRoomInfo& tour = m.Room();
    const std::int64_t points = tour.LeaguePoints(), needed = stage->valueC;
    TourText(GetChildByIndex(kEnemyName), m_leagueName);
    // The small flag of the stage's country (the last stage has none).
    if (CPane* flag = GetChildByIndex(kEnemyFlag))
        flag->SetBkImage(ClubTour::CountryFlag(0, stage->id), 0, 0);
    auto* bar = GetChild<CPrgCtrl>(kEnemyBar);
    if (bar) {
        // A stage that needs no points shows its bar full.
        bar->SetRange(needed > 0 ? static_cast<std::int32_t>(needed) : 1);
        bar->SetPos(needed > 0 ? static_cast<std::int32_t>(points) : 1, kTourBarMs, 0);
    }
    TourText(GetChildByIndex(kEnemyPoints), ClubFormat(u"<font color='yellow'>%d</font>  / %d", static_cast<int>(points),
                                                   static_cast<int>(needed)));
    // From 50 percent on the high marker replaces the low one and the points text changes sides. A
    // league that needs no points counts as 100 percent, so it takes the high marker at the full
    // end of the bar.
    const bool half = ClubTour::ProgressPercent(points, needed) >= 50;
    CPane* low = GetChildByIndex(kEnemyMarkerLow);
    CPane* high = GetChildByIndex(kEnemyMarkerHigh);
    CPane* label = GetChildByIndex(kEnemyMarkerText);
    auto* text = GetChild<CTxtCtrl>(kEnemyPoints);
    ClubShowChild(this, kEnemyMarkerHigh, half);
    ClubShowChild(this, kEnemyMarkerLow, !half);
    if (bar && low && high && label && text) {
        const PANERECT b = bar->GetRect();
        // The control's own full width is preferred, and the rectangle's width stands in when that
        // is not positive.
        const int width = bar->FullBarWidth() > 0 ? bar->FullBarWidth() : b.right - b.left;
        const int fillEnd = b.left + ClubTour::FilledWidth(width, points, needed);
        CPane* marker = half ? high : low;
        const PANERECT r = marker->GetRect();
        const int w = r.right - r.left;
        // The low marker starts 9 before the fill end and the high marker ends 9 after it. With
        // the bar at 10 and 200 wide, 25 percent puts the fill end at 60 and the low marker at 51.
        // At 75 percent the fill end is 160, and a high marker 40 wide goes to 160 + 9 - 40 = 129.
        const int x = half ? fillEnd + kTourMarkerGap - w : fillEnd - kTourMarkerGap;
        marker->SetPosition(x, r.top, 1);
        label->SetPosition(x, label->GetRect().top, 1);
        const PANERECT t = text->GetRect();
        text->SetAlign(half ? 0 : 2);
        // The text sits at the end of the bar away from the marker: flush left once the bar is
        // half full, flush right before that. This keeps the two from covering each other.
        text->SetPosition(half ? b.left : b.right - (t.right - t.left), t.top, 1);
    }
    TourText(GetChildByIndex(kEnemyRecord),
            ToU16String(ZXStringW::Formatted(Localized(u"%d승 %d무 %d패").c_str(), static_cast<int>(tour.Wins()),
                                             static_cast<int>(tour.Draws()), static_cast<int>(tour.Losses()))));
    TourText(GetChildByIndex(kEnemyConquests), ClubFormat(u"%d회", tour.ConquestLevel()));
    TourText(GetChildByIndex(kEnemyContribution), ClubFormat(u"%d", static_cast<int>(m.GetMyTourPoints())));
    TourText(GetChildByIndex(kEnemyStage), m.GetTourPlaceText());
    for (int k = 1; k <= kTourLevelMarks; ++k) {
        // Mark k appears from conquest level k - 1 on, so the first one shows at level 0. Level 2
        // shows three marks, and level 3 or higher shows all four. The mark ids must stay
        // consecutive from kEnemyMark1.
        ClubShowChild(this, kEnemyMark1 + k - 1, k - 1 <= tour.ConquestLevel());
        if (CPane* mark = GetChildByIndex(kEnemyMark1 + k - 1))
            mark->SetTooltipText(Localized(kTourLevelTooltip));
    }
}

int PClubMyClubLeagueTourEnemy::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kEnemyInfo))
        return CInrCtrl::OnChildBtnClicked(id, param);
    ShowTourInfo(CPaneMan::PublishedRoot());
    return 1;
}

// ---------------------------------------------------------------- the rooms

void PClubMyClubLeagueTourRoomListItem::SetRoom(int index, const Club::SClubLeagueTourRoom* room)
{
    // Borrowed pointer into the model's room list. It goes stale when that list is replaced, so
    // the room list's OnUpdate hands every row a new pointer, or null for a row past the end.
    m_room = room;
    TourText(GetChildByIndex(kRoomRowNumber), ClubFormat(u"%d", index + 1));
    ClubShowChild(this, kRoomRowLock, room && !room->password.IsEmpty());
    if (!room) {
        // An empty row keeps its number, but texts left from an earlier room have to be cleared
        // because rows are reused across pages.
        for (int c : {kRoomRowTitle, kRoomRowFixed, kRoomRowPlayers})
            TourText(GetChildByIndex(c), u"");
        return;
    }
    // Another member's title: shown as it was typed.
    TourText(GetChildByIndex(kRoomRowTitle), EscapeMarkupText(ToU16String(room->title)));
    TourText(GetChildByIndex(kRoomRowFixed), u"5");
    TourText(GetChildByIndex(kRoomRowPlayers), ClubTour::RoomPlayersText(*room));
}

int PClubMyClubLeagueTourRoomListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A double click on a row without a room falls through to the base class, so m_room can be
    // dereferenced below.
    if (!CPaneID::IsDirect(id, kRoomRowButton) || !m_room)
        return CInrCtrl::OnChildDblClicked(id, param);
    // A copy: the list may be replaced while a question is open.
    const Club::SClubLeagueTourRoom room = *m_room;
    SClubLobbyServices& s = ClubLobbyServices();
    std::u16string typed;
    if (!room.password.IsEmpty()) {
        // A cancelled question still returns 1: the click has been dealt with and no join is sent.
        if (!s.askPassword(Localized(kTourAskPassword), typed))
            return 1;
        // Compared here only; neither text is kept or logged.
        if (typed != ToU16String(room.password)) {
            s.tell(Localized(kTourWrongPassword));
            return 1;
        }
    }
    // The squad is checked last, once the password has been settled. A false answer ends the join
    // with nothing sent.
    if (!s.tourSquadReady(this))
        return 1;
    LogInfo("[PClubMyClubLeagueTourRoomListItem] joining room %u", room.number);
    // For a room without a password, typed is still empty here.
    ClubModel().EnterLeagueTourRoom(room, typed);
    return 1;
}

PClubMyClubLeagueTourRoomList::PClubMyClubLeagueTourRoomList()
{
    // The child ids equal the row numbers 0 and up, which lets OnUpdate fetch row j with
    // GetChild(j).
    for (int i = 0; i < kClubTourRoomsPerPage; ++i)
        RegisterChildCreator(&NewPane<PClubMyClubLeagueTourRoomListItem>, SStaticID {i});
}

void PClubMyClubLeagueTourRoomList::OnUpdate()
{
    const ZList<Club::SClubLeagueTourRoom>& rooms = ClubModel().Room().tourRooms;
    const int n = rooms.GetCount();
    // The list may have shrunk since the page was chosen. If a page held 8 rows, page 1 would
    // start at room 8, so a list of 8 rooms or fewer sends the view back to page 0.
    if (m_page * kClubTourRoomsPerPage >= n)
        m_page = 0;
    // Zero-based. Taking one off the count keeps an exactly full page from adding an empty one: at
    // 8 rows a page, 16 rooms give 15 / 8 = 1, so two pages. An empty list still has page 0.
    m_lastPage = std::max(n - 1, 0) / kClubTourRoomsPerPage;
    // Pointers into the list, gathered so that a row can reach its room by index. They refer to
    // the list's own elements and not to copies.
    std::vector<const Club::SClubLeagueTourRoom*> all;
    for (const Club::SClubLeagueTourRoom& r : rooms)
        all.push_back(&r);
    for (int j = 0; j < kClubTourRoomsPerPage; ++j) {
        const int i = m_page * kClubTourRoomsPerPage + j;
        if (auto* row = GetChild<PClubMyClubLeagueTourRoomListItem>(j))
            row->SetRoom(i, i < n ? all[static_cast<std::size_t>(i)] : nullptr);
    }
    // The page text belongs to the parent, so it is refreshed after m_page and m_lastPage are
    // settled. The parent's OnUpdate only reads them and does not call back into this list.
    if (auto* panel = dynamic_cast<PClubMyClubLeagueTourRoom*>(GetParent()))
        panel->OnUpdate();
}

int PClubMyClubLeagueTourRoomList::OnPacket(int type, CInPacket& packet)
{
    CInrCtrl::OnPacket(type, packet);
    // The rows are rebuilt from the model's tourRooms and not from the packet, so the model must
    // already hold the new rooms when this runs.
    if (type == 324) {
        OnUpdate();
        LogInfo("[PClubMyClubLeagueTourRoomList] page %d of %d", m_page + 1, m_lastPage + 1);
    }
    return 0;
}

void PClubMyClubLeagueTourRoomList::Turn(int d)
{
    // A step past either end is ignored. The upper end is the m_lastPage worked out by the last
    // OnUpdate, so the buttons do nothing until a list longer than one page has been drawn.
    if ((d < 0 && m_page >= 1) || (d > 0 && m_page < m_lastPage)) {
        m_page += d;
        OnUpdate();
        LogInfo("[PClubMyClubLeagueTourRoomList] page %d of %d shown", m_page + 1, m_lastPage + 1);
    }
}

PClubMyClubLeagueTourRoom::PClubMyClubLeagueTourRoom()
{
    RegisterChildCreator(&NewPane<PClubMyClubLeagueTourRoomList>, SStaticID {kRoomsList});
}

int PClubMyClubLeagueTourRoom::OnInitialUpdate()
{
    // The timer ticks whether or not the panel is on screen; OnTimer decides on each tick if a
    // request goes out.
    SetTimer(kClubTourRoomsTimer, kClubTourRoomsPollMs, 0);
    return CInrCtrl::OnInitialUpdate();
}

void PClubMyClubLeagueTourRoom::OnUpdate()
{
    PClubMyClubLeagueTourRoomList* list = List();
    if (!list)
        return;
    // Pages are counted from 0 inside the list and from 1 on screen.
    TourText(GetChildByIndex(kRoomsPage),
            ClubFormat(u"<font color='yellow'>%d</font> / %d", list->Page() + 1, list->LastPage() + 1));
}

void PClubMyClubLeagueTourRoom::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kClubTourRoomsTimer) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    // The first tick after the panel is made always asks.
    if (!m_forceRefresh && !IsVisible())
        return;
    m_forceRefresh = false;
    SendPacket(CSendPacket(kClubTourRoomsRequest), 0, 0);
    LogInfo("[PClubMyClubLeagueTourRoom] tour rooms asked (272)");
}

int PClubMyClubLeagueTourRoom::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PClubMyClubLeagueTourRoomList* list = List();
    if (CPaneID::IsDirect(id, kRoomsPrev) && list) {
        list->Turn(-1);
        return 1;
    }
    if (CPaneID::IsDirect(id, kRoomsNext) && list) {
        list->Turn(1);
        return 1;
    }
    if (CPaneID::IsDirect(id, kRoomsQuickJoin)) {
        ClubTour::QuickJoin(GetChildByIndex(kRoomsQuickJoin));
        return 1;
    }
    if (CPaneID::IsDirect(id, kRoomsCreate)) {
        ClubLobbyServices().createTourRoom(this);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---------------------------------------------------------------- the stage list

void PClubMyClubLeagueTourCountryListItemLeague::SetLeague(const std::u16string& name, std::int32_t id)
{
    // Kept so that the stage row's SetState can find the item of the current league by its id.
    m_leagueId = id;
    TourText(GetChildByIndex(kStageLeagueName), name);
    // A league without a badge number shows no badge.
    if (CPane* badge = GetChildByIndex(kStageLeagueBadge))
        badge->SetBkImage(ToU16String(GetLeagueBadgePath(id)), 0, 0);
}

void PClubMyClubLeagueTourCountryListItemLeague::OnUpdate()
{
    // In state 0 neither picture shows. State 1 is the league being played and 2 a conquered one,
    // the same numbers the stage rows use.
    ClubShowChild(this, kStageLeagueInProgress, m_state == 1);
    ClubShowChild(this, kStageLeagueConquered, m_state == 2);
}

PClubMyClubLeagueTourCountryListItem::PClubMyClubLeagueTourCountryListItem()
{
    for (int i = 0; i < kTourStageLeagues; ++i)
        RegisterChildCreator(&NewPane<PClubMyClubLeagueTourCountryListItemLeague>,
                             SStaticID {kTourFirstLeagueItem + i});
}

void PClubMyClubLeagueTourCountryListItem::SetStage(const OBClubLeagueTour* stage)
{
    m_stage = stage;
    if (!stage)
        return;
    std::u16string name = ClubLobbyServices().countryName(stage->id);
    // A stage whose country has no name is labelled as the national team instead.
    if (name.empty())
        name = Localized(u"국가대표");
    // OnUpdate shows and hides these buttons by state, so each one gets the name and the label
    // stays the same whichever is visible.
    for (int b : {kStageRowAhead, kStageRowConquered, kStageRowInProgress})
        if (auto* button = GetChild<CBtnCtrl>(b))
            button->SetText(name, 0);
    // Filling a row folds it, so an item list opened by the mouse closes again when the stage list
    // is refilled.
    Unfold(false);
    // Four leagues at most: a longer list would run past the row's items.
    const int n = std::min(stage->leagues.GetCount(), kTourStageLeagues);
    for (int i = 0; i < n; ++i) {
        const std::int32_t id = stage->leagues[i];
        const std::u16string league = ClubLobbyServices().leagueName(id);
        // Items past the stage's league count are not touched; Unfold keeps them hidden.
        if (auto* item = League(i); item && !league.empty())
            item->SetLeague(league, id);
    }
}

void PClubMyClubLeagueTourCountryListItem::SetState(int state)
{
    m_state = state;
    // In a conquered stage every league starts out as passed. In the stage being played, the items
    // listed after the current league are marked passed and the ones before it are not: with
    // leagues 11, 12, 13 and current 12 the states are 0, 1, 2.
    bool passed = state == 2;
    const std::int32_t current = ClubModel().Room().CurrentLeague();
    for (int i = 0; i < kTourStageLeagues; ++i) {
        PClubMyClubLeagueTourCountryListItemLeague* item = League(i);
        if (!item)
            continue;
        // An id of 0 stands for no league, so such an item is not taken for the current one even
        // when the model's current league is also 0.
        if (item->LeagueId() == current && item->LeagueId() != 0) {
            item->SetState(1);
            passed = true;
        } else {
            item->SetState(passed ? 2 : 0);
        }
    }
}

void PClubMyClubLeagueTourCountryListItem::OnUpdate()
{
    // The plain button stays visible under the conquered one and gives way only to the one for the
    // stage in progress.
    ClubShowChild(this, kStageRowAhead, m_state != 1);
    ClubShowChild(this, kStageRowInProgress, m_state == 1);
    ClubShowChild(this, kStageRowConquered, m_state == 2);
    for (int i = 0; i < kTourStageLeagues; ++i)
        if (PClubMyClubLeagueTourCountryListItemLeague* item = League(i))
            item->OnUpdate();
}

void PClubMyClubLeagueTourCountryListItem::Unfold(bool on)
{
    // Folding, or a row without a stage, gives 0 and so hides every item. Otherwise only as many
    // items show as the stage has leagues.
    const int n = on && m_stage ? std::min(m_stage->leagues.GetCount(), kTourStageLeagues) : 0;
    for (int i = 0; i < kTourStageLeagues; ++i)
        ClubShowChild(this, kTourFirstLeagueItem + i, i < n);
}

int PClubMyClubLeagueTourCountryListItem::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // Whichever of the three buttons is visible for the row's state reacts to the mouse.
    // OnChildMouseLeave folds the items again.
    for (int b : {kStageRowAhead, kStageRowConquered, kStageRowInProgress})
        if (CPaneID::IsDirect(id, b))
            Unfold(true);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int PClubMyClubLeagueTourCountryListItem::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    for (int b : {kStageRowAhead, kStageRowConquered, kStageRowInProgress})
        if (CPaneID::IsDirect(id, b))
            Unfold(false);
    return CInrCtrl::OnChildMouseLeave(id, param);
}

int PClubMyClubLeagueTourCountryListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    for (int b : {kStageRowAhead, kStageRowConquered, kStageRowInProgress})
        if (CPaneID::IsDirect(id, b) && m_stage) {
            // The maps are siblings of the stage list, so they are reached through the list's
            // parent. If the row stands in some other tree the casts give null and the maps stay
            // as they are.
            auto* list = dynamic_cast<PClubMyClubLeagueTourCountryList*>(GetParent());
            CPane* tour = list ? list->GetParent() : nullptr;
            if (tour) {
                // The list is passed along, so ShowRegion has no need to search and the root can
                // be null.
                ClubTour::ShowRegion(list, dynamic_cast<PClubMyClubLeagueTourWorldMap*>(tour->GetChildByIndex(kTourWorldMap)),
                                     m_stage->valueH, nullptr);
                if (auto* small = dynamic_cast<PClubMyClubLeagueTourConquer*>(tour->GetChildByIndex(kTourConquer)))
                    small->HighlightRegion(m_stage->valueH);
            }
        }
    // The click goes on up.
    return CInrCtrl::OnChildBtnClicked(id, param);
}

PClubMyClubLeagueTourCountryList::PClubMyClubLeagueTourCountryList()
{
    for (int row = kTourFirstStageRow; row <= kTourLastStageRow; ++row)
        RegisterChildCreator(&NewPane<PClubMyClubLeagueTourCountryListItem>, SStaticID {row});
}

void PClubMyClubLeagueTourCountryList::Fill()
{
    // The first stage takes the bottom row, and each later one goes kTourStageRowStep higher.
    // Stages that do not fit by kTourLastStageRow are dropped.
    int row = kTourFirstStageRow, y = kTourStageRowBottom;
    for (const OBClubLeagueTour* stage : ClubLobbyServices().tourStages()) {
        if (row > kTourLastStageRow)
            break;
        // A stage without leagues uses up no row, so the next one closes the gap.
        if (!stage || stage->leagues.GetCount() == 0)
            continue;
        // A negative id leaves the row unfilled, but the row number and the height still move on
        // below.
        if (stage->id >= 0)
            if (PClubMyClubLeagueTourCountryListItem* item = Row(row)) {
                item->SetStage(stage);
                item->SetPosition(0, y, 1);
            }
        y -= kTourStageRowStep;
        ++row;
    }
    // Reads the shared stage, so RefreshStage must set it before it calls Fill.
    const OBClubLeagueTour* current = ClubTour::CurrentStage();
    // Id 0 marks the last stage. Its row shows only while it is being played, and the cover shows
    // during any other stage. With no current stage both are hidden.
    const bool last = current && current->id == 0;
    ClubShowChild(this, kStageListCover, current && !last);
    ClubShowChild(this, kTourLastStageRow, last);
}

void PClubMyClubLeagueTourCountryList::UpdateStates()
{
    const OBClubLeagueTour* current = ClubTour::CurrentStage();
    // True until the current stage's row is met. With the current stage on the third row, the
    // states run 2, 2, 1, 0, 0. A row that was not created is skipped without changing this.
    bool before = true;
    for (int row = kTourFirstStageRow; row <= kTourLastStageRow; ++row) {
        PClubMyClubLeagueTourCountryListItem* item = Row(row);
        if (!item)
            continue;
        if (current && item->Stage() && item->Stage()->id == current->id) {
            item->SetState(1);
            before = false;
        } else {
            item->SetState(before ? 2 : 0);
        }
    }
}

void PClubMyClubLeagueTourCountryList::OnUpdate()
{
    // Draws the states that UpdateStates stored, so that call has to come first.
    for (int row = kTourFirstStageRow; row <= kTourLastStageRow; ++row)
        if (PClubMyClubLeagueTourCountryListItem* item = Row(row))
            item->OnUpdate();
}

// ---------------------------------------------------------------- the maps

namespace {

constexpr char16_t kFlagInProgress[] = u"club\\league_tour\\flag_3.tga";
constexpr char16_t kFlagConquered[] = u"club\\league_tour\\flag_1.tga";
// Offset of a stage's name from its flag: a flag at (100, 200) puts the name at (111, 259).
constexpr int kNameDx = 11, kNameDy = 59;

// A stage row's name and flag on a map at (x, y).
void PlaceStage(CPane* map, const PClubMyClubLeagueTourCountryListItem* row, int nameChild, int flagChild, int x,
                int y)
{
    // The row must have a stage, as it is dereferenced without a test. Both callers check
    // row->Stage() first.
    const OBClubLeagueTour* stage = row->Stage();
    CPane* name = map->GetChildByIndex(nameChild);
    CPane* flag = map->GetChildByIndex(flagChild);
    const std::u16string country = ClubLobbyServices().countryName(stage->id);
    if (name && !country.empty())
        TourText(name, country);
    const int state = row->State();
    if (flag) {
        flag->SetBkImage(ClubTour::FlagImage(state), 0, 0);
        flag->SetTooltipText(ClubTour::FlagTooltip(state));
        // A stage still ahead has no flag, but its name is placed and shown below all the same.
        flag->Show(state == 1 || state == 2 ? 1 : 0, 0);
        flag->SetPosition(x, y, 1);
    }
    if (name) {
        name->SetPosition(x + kNameDx, y + kNameDy, 1);
        name->Show(1, 0);
    }
}

PClubMyClubLeagueTourCountryList* VisibleStageList(CPane* root)
{
    return root ? FindPane<PClubMyClubLeagueTourCountryList>(root, true) : nullptr;
}

} // namespace

namespace ClubTour {

// Only states 1 and 2 have a picture. Other states give an empty path, and PlaceStage hides the
// flag for them anyway.
std::u16string FlagImage(int state)
{
    return state == 1 ? kFlagInProgress : state == 2 ? kFlagConquered : u"";
}

std::u16string FlagTooltip(int state)
{
    return state == 1 ? Localized(u"진행중인 국가 입니다") : state == 2 ? Localized(u"정복된 국가 입니다") : u"";
}

// Shows one region of the map with the stages in it. A list passed in is used as it is; only
// without one is root searched for a visible stage list. The stage rows supply both the positions
// and the states, so their states should be up to date before the call.
void ShowRegion(PClubMyClubLeagueTourCountryList* list, PClubMyClubLeagueTourWorldMap* map, int region, CPane* root)
{
    if (!map)
        return;
    // The region pictures are children 0 and up, so a stage's valueH serves directly as the child
    // id. They switch even if no stage list is found below.
    for (int i = 0; i < kTourRegions; ++i)
        ClubShowChild(map, i, i == region);
    if (!list)
        list = VisibleStageList(root);
    if (!list)
        return;
    for (int b = kTourFirstStageRow; b <= kTourLastDrawnRow; ++b) {
        PClubMyClubLeagueTourCountryListItem* row = list->Row(b);
        if (!row || !row->Stage())
            continue;
        const OBClubLeagueTour& stage = *row->Stage();
        if (stage.valueH == region) {
            // Name and flag ids lie at fixed distances from the row number: row b owns children b
            // + 5 and b + 27. The popup map uses b + 1 and b + 25 with pair2, so the two sets must
            // not be mixed.
            PlaceStage(map, row, b + 5, b + 27, stage.pair1[0], stage.pair1[1]);
        } else {
            // All regions share one map pane, so the names and flags of the other regions must be
            // hidden or they would show over this one.
            ClubShowChild(map, b + 5, false);
            ClubShowChild(map, b + 27, false);
        }
    }
}

} // namespace ClubTour

void PClubMyClubLeagueTourConquer::HighlightRegion(int region)
{
    for (int i = 0; i < kTourRegions; ++i)
        ClubShowChild(this, kConquerFirstRegion + i, i == region);
}

int PClubMyClubLeagueTourConquer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kConquerOpenMap))
        return CInrCtrl::OnChildBtnClicked(id, param);
    ZRef<PClubMyClubLeagueTourConquerMap> popup = new PClubMyClubLeagueTourConquerMap();
    const bool shown = popup->Create() != 0;
    // Filled only after Create has succeeded, because OnUpdate climbs the parents to find the
    // stage list and needs the popup to be in the tree.
    if (shown)
        popup->OnUpdate();
    LogInfo("[PClubMyClubLeagueTourConquerMap] %s", shown ? "shown" : "missing");
    return 1;
}

PClubMyClubLeagueTourConquerMap::PClubMyClubLeagueTourConquerMap() : Base(kClubTourConquerMapLayout, 2) {}

void PClubMyClubLeagueTourConquerMap::OnUpdate()
{
    // The stage list of the tree the popup stands in.
    CPane* root = this;
    while (root->GetParent())
        root = root->GetParent();
    PClubMyClubLeagueTourCountryList* list = VisibleStageList(root);
    if (!list)
        return;
    // Stages of all regions are placed together here, where ShowRegion keeps to one.
    for (int b = kTourFirstStageRow; b <= kTourLastDrawnRow; ++b)
        if (PClubMyClubLeagueTourCountryListItem* row = list->Row(b); row && row->Stage())
            PlaceStage(this, row, b + 1, b + 25, row->Stage()->pair2[0], row->Stage()->pair2[1]);
}

int PClubMyClubLeagueTourConquerMap::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kConquerMapClose1) || CPaneID::IsDirect(id, kConquerMapClose2)) {
        // Keeps the pane alive until this method returns, in case Close drops the last other
        // reference to it.
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int PClubMyClubLeagueTourConquerMap::OnKeyDown(SInputEvent& e)
{
    // These two keys close the popup just as its close buttons do.
    if (e.x == 13 || e.x == 27) {
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    return Base::OnKeyDown(e);
}

// ---------------------------------------------------------------- the panel

PClubMyClubLeagueTour::PClubMyClubLeagueTour()
{
    // The lookups by these ids, with GetChild and dynamic_cast, depend on these classes being
    // created for them.
    RegisterChildCreator(&NewPane<PClubMyClubLeagueTourEnemy>, SStaticID {kTourEnemy});
    RegisterChildCreator(&NewPane<PClubMyClubLeagueTourRoom>, SStaticID {kTourRooms});
    RegisterChildCreator(&NewPane<PClubMyClubLeagueTourCountryList>, SStaticID {kTourCountryList});
    RegisterChildCreator(&NewPane<PClubMyClubLeagueTourWorldMap>, SStaticID {kTourWorldMap});
    RegisterChildCreator(&NewPane<PClubMyClubLeagueTourConquer>, SStaticID {kTourConquer});
}

int PClubMyClubLeagueTour::OnInitialUpdate()
{
    // Done before the base call, so anything updated from there already finds the current stage.
    RefreshStage();
    return CInrCtrl::OnInitialUpdate();
}

void PClubMyClubLeagueTour::RefreshStage()
{
    // A league no stage holds starts the tour again from its first league.
    const OBClubLeagueTour* stage = ClubTour::StageOf(ClubModel().Room().CurrentLeague());
    if (!stage) {
        // Logged before the reset, while CurrentLeague still gives the league that no stage holds.
        LogInfo("[PClubMyClubLeagueTour] league %d is on no stage: the tour starts again from league %d",
                ClubModel().Room().CurrentLeague(), kClubTourFirstLeague);
        ClubModel().Room().ResetTourState();
        stage = ClubTour::StageOf(kClubTourFirstLeague);
    }
    // The member and the shared pointer are set together, so the panel and its children work from
    // the same stage. Fill comes after because it reads the shared pointer.
    m_stage = stage;
    ClubTour::SetCurrentStage(stage);
    if (auto* list = GetChild<PClubMyClubLeagueTourCountryList>(kTourCountryList))
        list->Fill();
}

void PClubMyClubLeagueTour::OnUpdate()
{
    // The current league may have changed since the last update, so the stage is looked up again
    // before anything is drawn from it.
    RefreshStage();
    CClubManager_Client& m = ClubModel();
    if (m_stage) {
        const std::u16string name = ClubLobbyServices().leagueName(m.Room().CurrentLeague());
        // The name has to be set before the child updates, since its OnUpdate writes the stored
        // name. If the league has no name, the child keeps its earlier contents.
        if (auto* enemy = GetChild<PClubMyClubLeagueTourEnemy>(kTourEnemy); enemy && !name.empty()) {
            enemy->SetLeagueName(name);
            enemy->OnUpdate();
        }
        if (auto* list = GetChild<PClubMyClubLeagueTourCountryList>(kTourCountryList)) {
            // The order matters: UpdateStates stores the states, OnUpdate draws them on the rows,
            // and ShowRegion reads them from the rows to choose the flags.
            list->UpdateStates();
            list->OnUpdate();
            ClubTour::ShowRegion(list, GetChild<PClubMyClubLeagueTourWorldMap>(kTourWorldMap), m_stage->valueH, nullptr);
        }
        if (auto* small = GetChild<PClubMyClubLeagueTourConquer>(kTourConquer))
            small->HighlightRegion(m_stage->valueH);
    }
    // This and the conquest check run even when no stage was found.
    CheckLateJoiner();
    m.CheckTourConquest();
}

void PClubMyClubLeagueTour::CheckLateJoiner()
{
    const Club::SClubMemberInfo* me = TourOwnMember();
    // Nothing is stored on this path, so the check stays due and a later update with the panel
    // visible can still make it.
    if (!IsVisible() || !me)
        return;
    SClubLobbyServices& s = ClubLobbyServices();
    const FreeData* stored = s.findFreeData(kClubTourJoinedFreeData);
    const std::u16string joined = ClubTour::DateDigits(me->dates[1]);
    if (!ClubTour::JoinCheckDue(stored, joined))
        return;
    const SYSTEMTIME& start = ClubModel().Room().LeagueStart();
    // A start year of 0 means no start time is known. No notice is shown then, but the join date
    // is stored below all the same.
    if (start.wYear != 0 && SystemTimeDiffSeconds(me->dates[1], start) > 0)
        s.tell(Localized(kTourLateJoiner));
    // Starts from the stored record so that fields not set here keep their values.
    FreeData d;
    if (stored)
        d = *stored;
    d.id = kClubTourJoinedFreeData;
    // The flag and the digits together make JoinCheckDue false from now on, until the member's
    // join date changes.
    d.m_nArg1 = 1;
    d.text = ZXStringW(joined.c_str());
    ClubStoreAndSendFreeData(this, d);
    LogInfo("[PClubMyClubLeagueTour] join date stored (284)");
}

int PClubMyClubLeagueTour::OnPacket(int type, CInPacket& packet)
{
    const int r = CInrCtrl::OnPacket(type, packet);
    // Runs after the base class has handled the message. It is the full update, so the stage
    // lookup, the late joiner check and the conquest check are repeated too.
    if (type == 325)
        OnUpdate();
    return r;
}

// ---------------------------------------------------------------- the information popup

PClubMyClubLeagueTourInfo::PClubMyClubLeagueTourInfo(bool firstVisit)
    : Base(kClubTourInfoLayout, 2), m_firstVisit(firstVisit)
{
}

int PClubMyClubLeagueTourInfo::OnInitialUpdate()
{
    // The box for not showing the popup again appears only when it opened by itself on entry, not
    // when the player asked for it.
    ClubShowChild(this, kTourInfoStop, m_firstVisit);
    TourText(GetChildByIndex(kTourInfoRules), Localized(kTourRules));
    TourText(GetChildByIndex(kTourInfoRewards), Localized(kTourRewards));
    return Base::OnInitialUpdate();
}

// Buttons and keys both close through here, so the checkbox is honoured whichever is used.
void PClubMyClubLeagueTourInfo::CloseInfo()
{
    auto* stop = GetChild<CBtnCtrl>(kTourInfoStop);
    if (m_firstVisit && stop && stop->GetCheck()) {
        SClubLobbyServices& s = ClubLobbyServices();
        FreeData d;
        // As with the join record, the stored one is copied first to keep its other fields.
        if (const FreeData* stored = s.findFreeData(kClubTourInfoFreeData))
            d = *stored;
        d.id = kClubTourInfoFreeData;
        // ShowTourInfoOnEntry looks for this 1 and then stays quiet.
        d.m_nArg1 = 1;
        // Sent before Close, while the pane it is sent through is still open.
        ClubStoreAndSendFreeData(this, d);
        LogInfo("[PClubMyClubLeagueTourInfo] not shown on entry again (284)");
    }
    LogInfo("[PClubMyClubLeagueTourInfo] closed");
    ZRef<CPane> self(this);
    Close();
}

int PClubMyClubLeagueTourInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kTourInfoClose1) || CPaneID::IsDirect(id, kTourInfoClose2)) {
        CloseInfo();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int PClubMyClubLeagueTourInfo::OnKeyDown(SInputEvent& e)
{
    if (e.x == 13 || e.x == 27) {
        CloseInfo();
        return 1;
    }
    return Base::OnKeyDown(e);
}

namespace {

void OpenTourInfo(CPane* root, bool firstVisit)
{
    ZRef<PClubMyClubLeagueTourInfo> popup = new PClubMyClubLeagueTourInfo(firstVisit);
    (void)root;
    // Create is called inside this argument, so the log line is also what opens the popup.
    // Removing it would leave the popup unopened.
    LogInfo("[PClubMyClubLeagueTourInfo] %s", popup->Create() ? (firstVisit ? "shown on entry" : "shown") : "missing");
}

} // namespace

// True means an opening was tried, and false that the player had turned the popup off or that one
// is already in the tree. Without a root the second test is skipped.
bool ShowTourInfoOnEntry(CPane* root)
{
    const FreeData* stored = ClubLobbyServices().findFreeData(kClubTourInfoFreeData);
    if (stored && stored->m_nArg1 == 1)
        return false;
    if (root && FindTopmost<PClubMyClubLeagueTourInfo>(root, false))
        return false;
    OpenTourInfo(root, true);
    return true;
}

void ShowTourInfo(CPane* root) { OpenTourInfo(root, false); }

// ---------------------------------------------------------------- the conquest notices

std::u16string ConquestNoticeName(const std::u16string& league, const std::u16string& country, bool lastOfStage)
{
    // Conquering a stage's last league is announced with the country's name. If the country has
    // none, the league's name is used as for any other league.
    return lastOfStage && !country.empty() ? country : league;
}

PClubMyClubLeagueTourConquerNotice::PClubMyClubLeagueTourConquerNotice(const char16_t* layout, bool world)
    : Base(layout, 2), m_world(world)
{
}

void PClubMyClubLeagueTourConquerNotice::OnUpdate()
{
    const Club::SClubRoomInfo& tour = ClubModel().Room();
    // The world notice shows only the total number of conquests and needs no league.
    if (m_world) {
        TourText(GetChildByIndex(kConquestNoticeText), ClubFormat(u"통산 정복 횟수 %d 회", tour.ConquestLevel()));
        return;
    }
    SClubLobbyServices& s = ClubLobbyServices();
    const std::int32_t league = tour.TargetLeague();
    const std::u16string name = s.leagueName(league);
    // Without a name, the text and flag are left as the layout has them.
    if (name.empty())
        return;
    int moved = 0;
    // Called for moved alone; the league it returns is not used. A value of 1 is taken to mean
    // that this league was the last of its stage.
    s.nextTourLeague(league, moved);
    const std::u16string shown = ConquestNoticeName(name, s.countryName(s.leagueCountry(league)), moved == 1);
    // The names are the game data's.
    TourText(GetChildByIndex(kConquestNoticeText), ClubFormat(u"<font color=blue>%s</font>을(를) 정복하였습니다.", shown));
    if (CPane* flag = GetChildByIndex(kConquestNoticeFlag))
        flag->SetBkImage(ClubTour::CountryFlag(2, s.leagueCountry(league)), 0, 0);
}

int PClubMyClubLeagueTourConquerNotice::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kConquestNoticeClose1) || CPaneID::IsDirect(id, kConquestNoticeClose2)) {
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int PClubMyClubLeagueTourConquerNotice::OnKeyDown(SInputEvent& e)
{
    if (e.x == 13 || e.x == 27) {
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    return Base::OnKeyDown(e);
}

void OpenConquestNoticePopups(CPane* root, bool world)
{
    // The first pass opens the league notice and the second the world notice, which is left out
    // unless world is set. The same flag picks the layout and tells the two kinds apart.
    for (bool second : {false, true}) {
        if (second && !world)
            break;
        bool open = false;
        // Only the root's direct children are searched. A visible notice of the same kind prevents
        // a second copy, while the other kind does not count. With a null root the popup is opened
        // without this test.
        if (root)
            for (const ZRef<CPane>& c : root->Children())
                if (auto* n = dynamic_cast<PClubMyClubLeagueTourConquerNotice*>(c.get());
                    n && n->World() == second && n->IsVisible())
                    open = true;
        if (open)
            continue;
        ZRef<PClubMyClubLeagueTourConquerNotice> popup =
            new PClubMyClubLeagueTourConquerNotice(second ? kClubTourNotice2Layout : kClubTourNotice1Layout, second);
        const bool shown = popup->Create() != 0;
        // The texts are filled in only once Create has made the children they are written to.
        if (shown)
            popup->OnUpdate();
        LogInfo("[PClubMyClubLeagueTourConquerNotice%d] %s", second ? 2 : 1, shown ? "shown" : "missing");
    }
}
