// The channel popup's rules.
#include "client/screens/chat/channellist.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/framework/markupescape.h"
#include "client/net/packet.h"

namespace {

// Turns the channel list reply into entries and answers the popup's questions about them, keeping
// no state between calls. ChannelTabs and SortChannels work on pointers into the caller's entry
// vector, so that vector must stay alive and unchanged while their results are in use.
// CheckChannelMove judges an entry against a context the caller has filled in and returns a
// verdict with any message; showing it or moving is left to the caller.
constexpr char16_t kCurrentChannel[] = u"현재 입장하신 채널입니다.";
constexpr char16_t kNotDuringMatch[] = u"이 경기 중에는 채널을 변경할 수 없습니다.";
constexpr char16_t kNotInTeamManagement[] = u"팀관리에서는 채널을 변경할 수 없습니다.";
// This is markup, with the name placed between font tags, so the name is escaped before it is
// formatted in.
constexpr char16_t kCrowded[] =
    u"입장 하실 <font color='blue'> %s </font>채널은 매우<font color='red'> 혼잡</font> 상태 입니다.\n다른 채널을 이용해 주세요.";

struct SLoad {
    const char16_t* text;
    std::uint32_t colour;
};
// Indexed directly by load level, so the order of the rows matters. The bound used by both lookups
// is derived from the table's size.
constexpr SLoad kLoads[] = {
    {u"원활", 0xFF4D7CCEu},
    {u"보통", 0xFFEE6100u},
    {u"혼잡", 0xFFDD2217u},
};
constexpr std::size_t kLoadCount = sizeof kLoads / sizeof kLoads[0];

// Negative, 0 or positive as a is before, equal to or after b.
int Compare(SChannelEntry const& a, SChannelEntry const& b, int key)
{
    switch (key) {
    case 1:
        return a.name.compare(b.name);
    case 2:
        // Compared rather than subtracted: the loads are unsigned, and 0 - 1 would wrap to a huge
        // value.
        return a.loadLevel < b.loadLevel ? -1 : a.loadLevel > b.loadLevel ? 1 : 0;
    default:
        return 0;
    }
}

SChannelMove Refused(std::u16string text)
{
    SChannelMove m;
    m.result = SChannelMove::kRefused;
    m.message = std::move(text);
    return m;
}

} // namespace

bool SChannelEntry::SameChannel(SChannelEntry const& o) const
{
    // regionId and extra are left out, so entries that differ only there count as the same
    // channel, while a changed user count makes them different.
    return channelId == o.channelId && kind == o.kind && category == o.category && name == o.name &&
           loadLevel == o.loadLevel && flags == o.flags && userCount == o.userCount;
}

std::vector<SChannelEntry> ReadChannelList(CInPacket& in)
{
    const std::uint32_t count = in.ReadU32();
    std::vector<SChannelEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        SChannelEntry e;
        // The reads follow the wire order, which is not the struct's: flags come before userCount.
        // An entry takes 205 bytes plus its name string.
        e.channelId = in.ReadU32();
        e.kind = in.ReadU8();
        e.category = in.ReadU8();
        e.name = ToU16String(in.ReadString());
        e.loadLevel = in.ReadU8();
        e.flags = in.ReadU16();
        e.userCount = in.ReadU32();
        e.regionId = in.ReadU32();
        in.ReadBytes(e.extra.data(), static_cast<std::uint32_t>(e.extra.size()));
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<std::vector<SChannelEntry const*>> ChannelTabs(std::vector<SChannelEntry> const& entries, int tabs,
                                                           bool regionOnly, std::uint32_t userRegion)
{
    // A negative tab count gives no tabs; cast directly, it would ask for an enormous vector.
    std::vector<std::vector<SChannelEntry const*>> out(static_cast<std::size_t>(tabs > 0 ? tabs : 0));
    for (SChannelEntry const& e : entries) {
        // Category 6 is folded before the range check, so with five tabs it becomes 5, fails the
        // check and is dropped.
        const std::uint32_t tab = e.category == 6 ? 5 : e.category;
        if (tab >= out.size())
            continue;
        if (regionOnly && userRegion != 0 && e.regionId != userRegion)
            continue;
        out[tab].push_back(&e);
    }
    return out;
}

void SortChannels(std::vector<SChannelEntry const*>& rows, int key, bool ascending)
{
    std::vector<SChannelEntry const*> sorted;
    for (SChannelEntry const* e : rows) {
        auto at = sorted.begin();
        // The strict comparison walks past equals, which keeps them in order. Loads 1, 2, 0, 1 for
        // ids 1 to 4, ascending, grow as 1; 1 2; 3 1 2; 3 1 4 2.
        while (at != sorted.end()) {
            const int c = Compare(*e, **at, key);
            if (ascending ? c < 0 : c > 0)
                break;
            ++at;
        }
        sorted.insert(at, e);
    }
    rows = std::move(sorted);
}

std::u16string ChannelLoadText(std::uint32_t loadLevel)
{
    return loadLevel < kLoadCount ? Localized(kLoads[loadLevel].text) : std::u16string();
}

std::optional<std::uint32_t> ChannelLoadColour(std::uint32_t loadLevel)
{
    if (loadLevel < kLoadCount)
        return kLoads[loadLevel].colour;
    return std::nullopt;
}

int ChannelPageCount(std::size_t entries)
{
    // Rounds up: 12 entries give 16 / 5 = 3 pages. An empty list gives 4 / 5 = 0, raised to 1
    // below.
    const std::size_t pages = (entries + kChannelRowsPerPage - 1) / kChannelRowsPerPage;
    return pages ? static_cast<int>(pages) : 1;
}

int ChannelRowsOnPage(std::size_t entries, int page)
{
    // Tested before the cast to an unsigned size, where a negative page would turn into a huge
    // one.
    if (page < 0)
        return 0;
    const std::size_t first = static_cast<std::size_t>(page) * kChannelRowsPerPage;
    if (first >= entries)
        return 0;
    // Cannot wrap, since first is below entries here. With 12 entries, page 2 starts at 10 and has
    // 2 left.
    const std::size_t left = entries - first;
    return static_cast<int>(left < kChannelRowsPerPage ? left : kChannelRowsPerPage);
}

SChannelMove CheckChannelMove(SChannelEntry const& entry, SChannelMoveContext const& context)
{
    // The default result is kNothing with an empty message, so the caller neither moves nor shows
    // a box.
    if (!context.invitesHandled)
        return {};
    if (entry.channelId == context.currentChannel)
        return Refused(Localized(kCurrentChannel));
    if (context.matchWithFullRoom)
        return Refused(Localized(kNotDuringMatch));
    if (context.teamManagementWithFullRoom)
        return Refused(Localized(kNotInTeamManagement));
    // Only the Korean edition keeps users out of a crowded channel.
    if (entry.userCount >= kCrowdedUsers && context.nation == 0)
        return Refused(ToU16String(FormatLocalized(kCrowded, EscapeMarkupText(entry.name))));
    SChannelMove m;
    m.result = SChannelMove::kMove;
    return m;
}
