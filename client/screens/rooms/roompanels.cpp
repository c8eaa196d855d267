// The web banner panels' choice and addresses, the tour marker and the
// co-op league texts.
#include "client/screens/rooms/roompanels.h"

#include "client/net/packet.h"

#include "client/data/managers/clientutil.h"
#include "client/core/app/clientapp.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/rooms/waitingroom.h"

#include <cstring>

namespace {

std::u16string PanelNumber(long long v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// '%' is not in the list, so a percent sign already in the address is encoded too: "100%" becomes
// "100%25" and "%20" becomes "%2520".
bool IsAddressByte(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the string's terminator, so without the zero test a zero byte would count
    // as an address character.
    return c != 0 && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

// Only s is folded to lower case, so the prefix has to be given in lower case. The folding covers
// A to Z alone and does not depend on the locale.
bool StartsWithNoCase(std::string const& s, char const* prefix)
{
    const std::size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> BannerUrl(ZXStringW const& address, UINT codePage)
{
    const std::string bytes = ToCodePage(address, codePage);
    if (bytes.empty() || !(StartsWithNoCase(bytes, "http://") || StartsWithNoCase(bytes, "https://")))
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        // The shift below needs an unsigned value: a byte of 0xE9 held in a signed char would give
        // a negative index into kHex. As unsigned it gives indexes 14 and 9, so "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (IsAddressByte(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // Cutting could split a %XX: a longer address is not navigated at all.
    if (out.size() > kBannerAddressMax)
        return std::nullopt;
    return out;
}

bool IsWebPanelNation(int nation) { return nation >= 4 && nation <= 7; }

SWebPanelChoice ChooseWebPanels(int nation, bool multiPlay, bool coopMatch)
{
    if (!IsWebPanelNation(nation))
        return {};
    // This is tested after the nation, so a multi-play room of nation 3 still gets the default
    // choice with both panels hidden.
    if (multiPlay || coopMatch)
        return {5, 1};
    return {4, 2};
}

// For a bar at 20 that is 200 wide and a marker 30 wide, 735 of 1500 is 49 %: the fill point is 20
// + 98 = 118 and the marker's left edge lies 9 before it, at 109. 900 of 1500 is 60 %: the fill
// point is 140 and the marker's right edge lies 9 past it, so x is 119.
STourMarker PlaceTourMarker(int progress, int total, int barLeft, int barWidth, int markerWidth)
{
    STourMarker m;
    if (total <= 0)
        return m;
    m.shown = true;
    // The product is formed in 64 bits because progress * 100 can exceed an int; the division
    // rounds towards zero, so 49.9 % still counts as 49 and takes the left-hand placement.
    m.percent = static_cast<int>(static_cast<long long>(progress) * 100 / total);
    if (m.percent < 50) {
        m.state = 0;
        m.markerX = static_cast<int>(barLeft + static_cast<long long>(progress) * barWidth / total - 9);
        m.countAlign = 2;
    } else {
        m.state = 1;
        m.markerX = static_cast<int>(barLeft + static_cast<long long>(barWidth) * m.percent / 100 - markerWidth + 9);
        m.countAlign = 0;
    }
    return m;
}

SCoopInfo const& ReadCoopInfo(CInPacket& in, CGameContext& ctx)
{
    // Everything is read into locals first. The context is assigned only after the last read, so
    // an exception from Read leaves both of its copies as they were.
    SRoomRecord record;
    record.Read(in);
    SCoopInfo info;
    info.league = static_cast<std::uint8_t>(record.code);
    info.current = record.index;
    info.third = static_cast<std::uint8_t>(record.state);
    info.entries.resize(static_cast<std::size_t>(record.entries.GetCount()));
    for (std::size_t i = 0; i < info.entries.size(); ++i) {
        SRoomRecord::Entry const& from = record.entries[static_cast<int>(i)];
        SCoopInfo::Entry& e = info.entries[i];
        // The record's first value is the team and the other four move down by one: values[1] to
        // values[4] become values[0] to values[3].
        e.teamId = from.values[0];
        for (int k = 0; k < 4; ++k)
            e.values[k] = from.values[k + 1];
        e.flag = from.flag;
    }
    for (int i = 0; i < record.values.GetCount(); ++i)
        info.values.push_back(record.values[i]);
    ctx.roomRecord = record;
    ctx.coopInfo = std::move(info);
    // The reference points into the context, so the next message read into the same context
    // changes what it shows.
    return ctx.coopInfo;
}

SCoopLeagueView ChooseCoopLeagueView(SCoopInfo const& info, int gameType, int roomKind, int setup,
                                     COBPermanentData const* data)
{
    SCoopLeagueView v;
    if (gameType != 6 || !data)
        return v;
    const int players = CoopRunPeople(roomKind, setup);
    // The range is tested before the cast, since 256 people would otherwise wrap to 0 and look up
    // a different game.
    SCoopInstanceGame const* game =
        players >= 0 && players <= 0xFF ? data->FindCoopInstanceGame(info.league, static_cast<std::uint8_t>(players)) : nullptr;
    if (!game || info.entries.empty())
        return v;
    // The picture state is set before the team is looked up. A current index past the entries, or
    // a team in no league, therefore returns this state with shown still false.
    v.pictureState = game->level;
    if (info.current >= info.entries.size())
        return v;
    const std::int32_t league = data->FindLeagueOfTeam(static_cast<std::int32_t>(info.entries[info.current].teamId));
    if (league == 0)
        return v;
    v.leagueName = ToU16String(data->GetLeagueName(league));
    v.shown = true;
    return v;
}

int CoopRunPeople(int roomKind, int setup)
{
    return RoomCapacity(roomKind, setup) - (roomKind == 6 || roomKind == 7 ? 1 : 0);
}

SCoopInstanceGame const* FindCoopRunGame(CGameContext const& ctx, COBPermanentData const* data, int* people)
{
    // The count is written to people before the checks, so the caller gets it even when the result
    // is null. Unlike ChooseCoopLeagueView, this does not look at the game type.
    const int n = CoopRunPeople(ctx.roomKind, ctx.roomSize);
    if (people)
        *people = n;
    if (!data || n < 0 || n > 0xFF)
        return nullptr;
    return data->FindCoopInstanceGame(ctx.coopInfo.league, static_cast<std::uint8_t>(n));
}

STourPanel ChooseTourPanel(int roomKind, std::int32_t leagueId, int progress, COBPermanentData const* data)
{
    STourPanel p;
    if (roomKind != 6)
        return p;
    // From here on the room is of kind 6, and missing data, league or tour means "leave the panel
    // as it is" instead of hiding it.
    p.show = STourPanel::kUnchanged;
    OBLeague const* league = data ? data->FindLeague(leagueId) : nullptr;
    OBClubLeagueTour const* tour = league ? data->FindClubLeagueTour(leagueId) : nullptr;
    if (!tour)
        return p;
    p.show = STourPanel::kShown;
    p.badge = ToU16String(GetLeagueBadgePath(leagueId));
    p.leagueName = Localized(ToU16String(league->name).c_str());
    p.progress = progress;
    p.total = tour->valueC;
    p.count = u"<font color ='red'>" + PanelNumber(progress) + u"</font>/" + PanelNumber(p.total);
    return p;
}

int PWaitingRoomClubLeagueTourInfo::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    Refresh();
    return r;
}

void PWaitingRoomClubLeagueTourInfo::Refresh()
{
    Club::SClubRoomInfo& club = CClubManager_Client::GetInstance()->Room();
    const STourPanel p = ChooseTourPanel(CGameContext::GetInstance()->roomKind, static_cast<std::int32_t>(club.first),
                                         static_cast<int>(club.second), COBPermanentData::Published());
    // This returns before Show is called, so the panel keeps both its visibility and its old
    // contents.
    if (p.show == STourPanel::kUnchanged)
        return;
    Show(p.show == STourPanel::kShown ? 1 : 0, 0);
    if (p.show != STourPanel::kShown)
        return;
    if (CPane* badge = GetChildByIndex(kBadge))
        badge->SetBkImage(p.badge, 0, 0);
    SetPaneText(GetChildByIndex(kLeague), p.leagueName);
    auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kBar));
    if (bar) {
        bar->SetRange(p.total);
        bar->SetPos(p.progress, 0, 0);
    }
    CPane* marker = GetChildByIndex(kMarker);
    if (bar && marker) {
        // The marker's width and top are taken from its rectangle before it is moved; only its x
        // changes below.
        const PANERECT b = bar->GetRect(), m = marker->GetRect();
        const STourMarker at = PlaceTourMarker(p.progress, p.total, b.left, b.right - b.left, m.right - m.left);
        if (auto* img = dynamic_cast<CImgCtrl*>(marker))
            img->TStateTrigger<int>::SetState(at.state);
        marker->SetPosition(at.markerX, m.top, 0);
        if (CPane* text = GetChildByIndex(kMarkerText))
            text->SetPosition(at.markerX, text->GetRect().top, 0);
        // The side text and the count take the marker's x and keep their own top, so they travel
        // along the bar with it.
        if (auto* count = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kCount))) {
            count->SetAlign(at.countAlign);
            count->SetPosition(at.markerX, count->GetRect().top, 0);
        }
    }
    // Outside the block above, so the count is written even in a layout that lacks the bar or the
    // marker.
    SetPaneText(GetChildByIndex(kCount), p.count);
}
