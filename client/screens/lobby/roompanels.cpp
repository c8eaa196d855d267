// The web banner panels' choice and addresses, the tour marker and the
// co-op league texts.
#include "client/screens/lobby/roompanels.h"

#include "client/net/packet.h"

#include "client/data/managers/clientutil.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/waitingroom.h"

#include <cstring>

namespace {

bool IsAddressByte(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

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

SWebPanelChoice ChooseWebPanels(int nation, bool multiPlay, bool coopMatch)
{
    if (nation < 4 || nation > 7)
        return {};
    if (multiPlay || coopMatch)
        return {5, 1};
    return {4, 2};
}

STourMarker PlaceTourMarker(int progress, int total, int barLeft, int barWidth, int markerWidth)
{
    STourMarker m;
    if (total <= 0)
        return m;
    m.shown = true;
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

SCoopInfo ReadCoopInfo(CInPacket& in)
{
    SCoopInfo info;
    info.league = in.ReadU8();
    info.current = in.ReadU8();
    info.third = in.ReadU8();
    const std::uint32_t count = in.ReadBoundedCount(1, kCoopEntryBytes);
    info.entries.resize(count);
    for (SCoopInfo::Entry& e : info.entries) {
        e.teamId = in.ReadU32();
        for (std::uint32_t& v : e.values)
            v = in.ReadU32();
        e.flag = in.ReadU8();
    }
    const std::uint32_t n = in.ReadBoundedCount(1, 4);
    info.values.resize(n);
    for (std::uint32_t& v : info.values)
        v = in.ReadU32();
    return info;
}

SCoopLeagueView ChooseCoopLeagueView(SCoopInfo const& info, int gameType, int roomKind, int setup,
                                     COBPermanentData const* data)
{
    SCoopLeagueView v;
    if (gameType != 6 || !data)
        return v;
    const int players = RoomCapacity(roomKind, setup) - (roomKind == 6 || roomKind == 7 ? 1 : 0);
    SCoopInstanceGame const* game =
        players >= 0 && players <= 0xFF ? data->FindCoopInstanceGame(info.league, static_cast<std::uint8_t>(players)) : nullptr;
    if (!game || info.entries.empty())
        return v;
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
