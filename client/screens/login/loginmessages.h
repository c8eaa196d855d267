#pragma once
// The portal log-in's messages: message 3 built from the login fields, the
// reader of reply 3 into the session records in its fixed order, and the
// stats file sent as message 0.
#include "client/data/managers/serverrecords.h"
#include "client/net/packet.h"
#include "client/screens/login/loginfields.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr std::uint16_t kLoginMessage = 3;
constexpr std::uint16_t kStatsLogMessage = 0;
constexpr std::uint16_t kRegionInfoRequest = 158;
constexpr std::uint16_t kRegionInfoReply = 176;

// What message 3 carries beside the login fields.
struct SLoginMessageInputs {
    int nation = -1;
    bool feature15 = false;
    std::u16string sessionLoginText; // Korea only
    std::u16string argument2;
    std::uint32_t catalogueCrc = 0;
    std::uint32_t programCrc = 0;
    std::u16string localAddress; // dotted IPv4
};
CSendPacket BuildLoginMessage(SLoginFields const& fields, SLoginMessageInputs const& in);

// The weekly leader board of the reply (switch 35).
struct SWeeklyLeaderBoard {
    std::uint8_t a = 0;
    std::uint32_t b = 0, c = 0;
    std::uint8_t d = 0;
    ZXStringW text;
};

// The PC-room section (PC-room kind 2): six u8, then two 16-byte times.
struct SPCRoomSection {
    std::uint8_t bytes[6] = {};
    SYSTEMTIME start {}, end {};
};

// What reply 3 fills that has no other owner yet: the session's share of
// the login.
struct SLoginSession {
    // From the login fields.
    std::uint32_t userNumber = 0;
    std::uint32_t loginNumber = 0;   // field 3: the safety lock's login number
    std::uint32_t sessionNumber = 0; // field 9
    std::u16string argument2;        // sent again with the channel move
    std::u16string loginText;        // Korea: field 3
    std::u16string date;             // Korea: field 5
    std::u16string koreanTexts[3];   // Korea: fields 15 to 17
    // From reply 3.
    std::vector<SManagerSlot> teams;
    std::uint32_t cityId = 0;
    std::uint32_t regionCrc = 0;
    bool regionStale = false;
    SPCRoomSection pcRoom;
    SSessionTextRecord sessionText;
    SWeeklyLeaderBoard leaderBoard;
    std::uint8_t bridgeFlag = 0;
    ZXStringW webNoticeAddress; // switch 22
    ZXStringW text24;           // switch 24
    SYSTEMTIME serverTime {};
    // The event menu's own page, which its event entry opens where switch
    // 24 is on. No message of the server names it: it stays empty, and the
    // entry only closes the menu.
    ZXStringW eventPageAddress;
    // The account still has the retired second password (message 178).
    bool secondPasswordSet = false;
};

// The readers of reply 3's sections that other subsystems own, with the
// reply's context; the defaults are the owners' readers.
class ILoginReplyReaders {
public:
    virtual ~ILoginReplyReaders() = default;
    virtual bool IsFeatureOn(int feature) = 0;
    virtual int Nation() = 0;
    // The CRC of the held region information.
    virtual std::uint32_t RegionInfoCrc() { return 0; }
    // The shop catalogue section: u8 flag, then (flag 0) the compressed
    // catalogue, into the shop.
    virtual void ReadShopCatalogue(CInPacket& in);
    // The promotion event list: u32 count, then the events, into the
    // promotion map.
    virtual void ReadPromotionEvents(CInPacket& in);
    // The server options section, then the options reverted and applied.
    virtual void ReadOptions(CInPacket& in);
    // After the PC-room bonus table: the match bridge's window mode as the
    // saved options' screen mode asks (CGWCSystem::ApplyScreenOption).
    virtual void ApplyScreenMode();
    // At the end of the regional road's reply: the same switch by that
    // road's rule (CGWCSystem::ApplyRegionalScreenOption).
    virtual void ApplyRegionalScreenMode();
};

// Reads the reply after its result byte 0 into the session and the owners'
// records, in the reply's order. Throws ZException (38 on a short reply)
// when the reply does not hold what it should.
void ReadLoginReplyBody(CInPacket& in, ILoginReplyReaders& readers, SLoginSession& session);

// Reply 2 of the regional road after its result byte 0, in its own order:
// teams, options, the shop catalogue, gifts and user items, the city and
// region CRC (switches 3 and 4), the PC-room section and bonus table
// (PC-room kind 2), an unused value outside Korea. Throws as above.
void ReadRegionalLoginReplyBody(CInPacket& in, ILoginReplyReaders& readers, SLoginSession& session);

// The stats file: read whole when it is 1 to kStatsLogMax bytes long, then
// deleted (also when longer); non-empty contents are handed to `send` as
// message 0 (u16 length, bytes). A file that cannot be opened is kept and
// nothing is sent. True when something was sent.
constexpr std::size_t kStatsLogMax = 8191;
bool SendStatsLogFile(std::u16string const& path, std::function<void(CSendPacket const&)> const& send);
