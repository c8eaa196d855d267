#pragma once
// The channel popup's rules apart from its controls: the channel entry and
// the channel list (reply 82), the tabs the entries fall on, the sort of a
// tab, the identity of a row, the load texts and colours, the pages of
// five rows, and what a double click on a channel comes to.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CInPacket;

struct SChannelEntry {
    static constexpr std::size_t kExtraBytes = 188;
    std::uint32_t channelId = 0; // 0: an empty row
    std::uint32_t kind = 2;
    std::uint32_t category = 0; // the tab (6 shows on tab 5)
    std::u16string name;
    std::uint32_t loadLevel = 0; // 0 smooth, 1 normal, 2 crowded
    std::uint32_t userCount = 0;
    std::uint16_t flags = 10;
    std::uint32_t regionId = 0;
    // Kept and copied, not shown: a u16 (10 by default), four texts of 15
    // characters, two bytes and a 64-byte block.
    std::array<std::uint8_t, kExtraBytes> extra {10};

    // The same channel: id, kind, category, name, load, flags and users.
    bool SameChannel(SChannelEntry const& other) const;
};

constexpr std::uint16_t kChannelListRequest = 24;
constexpr std::uint16_t kChannelListReply = 82;
constexpr int kChannelListTimeoutMs = 600000;
constexpr int kChannelRowsPerPage = 5;
constexpr int kChannelTabs = 6;
constexpr std::uint32_t kCrowdedUsers = 1900;

// Reply 82: u32 count, then the entries, read one by one (nothing is
// reserved from the count). A short body throws from the reader; the
// caller keeps its old list until the whole list was read.
std::vector<SChannelEntry> ReadChannelList(CInPacket& in);

// The entries of each of `tabs` tabs in arrival order: category 6 goes to
// tab 5; a category at or beyond the tabs is skipped. With `regionOnly`
// (feature switch 3) and a user region other than 0 only that region's
// channels are listed.
std::vector<std::vector<SChannelEntry const*>> ChannelTabs(std::vector<SChannelEntry> const& entries, int tabs,
                                                           bool regionOnly, std::uint32_t userRegion);

// Sort key 1 the name (as text), 2 the load (as a number); any other key
// compares as an empty text. An insertion sort: each entry goes before the
// first one it compares less than (greater than when descending), so equal
// entries keep their order.
void SortChannels(std::vector<SChannelEntry const*>& rows, int key, bool ascending);

// "원활", "보통", "혼잡" by load; a load above 2 has an empty text and the
// control's own colour (no colour).
std::u16string ChannelLoadText(std::uint32_t loadLevel);
std::optional<std::uint32_t> ChannelLoadColour(std::uint32_t loadLevel);
constexpr char16_t kChannelRowTooltip[] = u"더블클릭 채널 이동";

// Pages of five rows (at least one page) and the rows shown on a page.
int ChannelPageCount(std::size_t entries);
int ChannelRowsOnPage(std::size_t entries, int page);

// What a double click on a channel comes to, checked in this order.
struct SChannelMoveContext {
    bool invitesHandled = true; // the pending invitations let it go on
    std::uint32_t currentChannel = 0;
    bool matchWithFullRoom = false;
    bool teamManagementWithFullRoom = false;
    int nation = 0;
};
struct SChannelMove {
    enum EResult { kNothing, kRefused, kMove };
    EResult result = kNothing;
    std::u16string message; // the refusal's modal text (markup)
};
SChannelMove CheckChannelMove(SChannelEntry const& entry, SChannelMoveContext const& context);
