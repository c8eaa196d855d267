// Message 3, reply 3 and the stats file of the portal log-in.
#include "client/screens/login/loginmessages.h"

#include "client/bridge/gwcsystem.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/pcroom.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/loginsections.h"
#include "client/data/managers/promotions.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/shop.h"
#include "client/handlers/purchasemessages.h"
#include "client/handlers/timebasedreward.h"
#include "platform/base/utf.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

} // namespace

// Builds the log-in message, reads the two forms of its reply and sends the stats file. Message
// and replies carry optional parts without a mark, so nation and switches must match the other
// end's or every later value is read from the wrong place. The reply readers take one packet from
// front to back, filling the session and the owners' singletons as they go. Sections that need
// outside context go through ILoginReplyReaders, whose defaults are defined here.
CSendPacket BuildLoginMessage(SLoginFields const& f, SLoginMessageInputs const& in)
{
    const bool korea = in.nation == 0;
    CSendPacket p(kLoginMessage);
    p.WriteU32(LoginFieldNumber(f[1]));
    PutString(p, f[2]);
    p.WriteU32(LoginFieldNumber(f[3]));
    if (korea)
        PutString(p, in.sessionLoginText);
    PutString(p, f[6]);
    PutString(p, f[8]);
    PutString(p, f[9]);
    if (korea)
        PutString(p, f[4]);
    if (in.feature15)
        PutString(p, f[14]);
    if (korea) {
        PutString(p, f[15]);
        PutString(p, f[16]);
        PutString(p, f[17]);
    }
    PutString(p, f[18]);
    PutString(p, in.argument2);
    PutString(p, f[7]);
    p.WriteU32(in.catalogueCrc);
    for (int i : {10, 11, 12, 13})
        PutString(p, f[i]);
    p.WriteU32(in.programCrc);
    PutString(p, in.localAddress);
    return p;
}

void ILoginReplyReaders::ReadShopCatalogue(CInPacket& in) { CShop::GetInstance()->OnCatalogue(in); }

// The leading :: picks the free function; the plain name would find this member, which takes one
// argument.
void ILoginReplyReaders::ReadPromotionEvents(CInPacket& in) { ::ReadPromotionEvents(in, GetPromotionEventMap()); }

namespace {

// The account's managers; each slot takes at least its fixed fields.
void ReadTeamSlots(CInPacket& in, SLoginSession& s)
{
    const std::uint32_t teams = in.ReadBoundedCount(1, 4);
    std::vector<SManagerSlot> slots(teams);
    for (SManagerSlot& slot : slots)
        slot.Read(in);
    // Stored only once every slot is read, so an exception in a slot leaves the earlier teams in
    // place.
    s.teams = std::move(slots);
}

// The home city and the region information's CRC (switches 3 and 4).
void ReadCitySection(CInPacket& in, ILoginReplyReaders& r, SLoginSession& s)
{
    // Either switch brings the same two values, and they are read once even when both are on. With
    // both off the session keeps what it held.
    if (r.IsFeatureOn(3) || r.IsFeatureOn(4)) {
        s.cityId = in.ReadU32();
        s.regionCrc = in.ReadU32();
        s.regionStale = s.regionCrc != r.RegionInfoCrc();
    }
}

void ReadPCRoomSection(CInPacket& in, SLoginSession& s)
{
    in.ReadBytes(s.pcRoom.bytes, sizeof s.pcRoom.bytes);
    s.pcRoom.start = ReadSystemTime(in);
    s.pcRoom.end = ReadSystemTime(in);
}

} // namespace

void ILoginReplyReaders::ReadOptions(CInPacket& in) { ReadServerOptions(in); }

void ILoginReplyReaders::ApplyScreenMode()
{
    // Without a bridge there is no window mode to switch, and the call does nothing.
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ApplyScreenOption(static_cast<int>(CSttOptions::GetInstance()->screen), IsFeatureOn(31));
}

void ILoginReplyReaders::ApplyRegionalScreenMode()
{
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ApplyRegionalScreenOption(static_cast<int>(CSttOptions::GetInstance()->screen));
}

// Each section is applied as soon as it is read. When a later one throws, the earlier ones stay in
// the session and the singletons; nothing is rolled back.
void ReadLoginReplyBody(CInPacket& in, ILoginReplyReaders& r, SLoginSession& s)
{
    // 1.
    ReadTeamSlots(in, s);
    // 2.
    ReadSafetyLockState(in, *CSafetyLockClient::GetInstance());
    // 3.
    ReadCitySection(in, r, s);
    // 4.
    if (GetPCRoomMode(r.Nation()) == 2)
        ReadPCRoomSection(in, s);
    // 5.
    r.ReadOptions(in);
    // 6.
    CGiftItemPool::GetInstance()->ReadGifts(in);
    ReadUserItemSection(in, *CUserItemPool::GetInstance(), *CSkillItemPool::GetInstance());
    // Entering a server: the next full item list may show the term alarm.
    CUserItemPool::GetInstance()->termAlarmPending = 1;
    // Takes nothing from the reply: the packet is not passed to it, so the next read goes on right
    // after the user items.
    RefreshCashAfterLogin();
    ReadSessionTextRecord(in, s.sessionText);
    // 7. The item boxes' contents.
    if (r.IsFeatureOn(kBoxListFeature))
        ReadBoxes(CBoxItemMap::GetInstance()->m_boxes, in);
    // 8.
    if (r.IsFeatureOn(35)) {
        // Read value by value, since the record's fields follow each other without padding: 1 + 4
        // + 4 + 1 bytes, then the text.
        s.leaderBoard.a = in.ReadU8();
        s.leaderBoard.b = in.ReadU32();
        s.leaderBoard.c = in.ReadU32();
        s.leaderBoard.d = in.ReadU8();
        s.leaderBoard.text = in.ReadString();
    }
    // 9. Present only with switch 39; the reader checks it.
    CTimeBasedRewardClientMgr* reward = CTimeBasedRewardClientMgr::GetInstance();
    reward->Read(in);
    // 10.
    s.bridgeFlag = in.ReadU8();
    // 11.
    r.ReadShopCatalogue(in);
    r.ReadPromotionEvents(in);
    // 12.
    if (in.ReadU8() != 0)
        reward->ReadTable(in);
    // 13.
    CIGRBonusTable::GetInstance()->AddBonus(in);
    // From the options, not from the reply.
    r.ApplyScreenMode();
    // 14.
    if (r.IsFeatureOn(22))
        s.webNoticeAddress = in.ReadString();
    // Independent of switch 22: with both on, the web notice address comes first and this text
    // second.
    if (r.IsFeatureOn(24))
        s.text24 = in.ReadString();
    // 15.
    s.serverTime = ReadSystemTime(in);
    CServerTimeThread::GetInstance()->SetTime(s.serverTime);
}

// Shares the section readers with ReadLoginReplyBody but not its order, and has no safety lock,
// session text, box, leader board or reward section. As there, sections already read stay applied
// when a later one throws.
void ReadRegionalLoginReplyBody(CInPacket& in, ILoginReplyReaders& r, SLoginSession& s)
{
    // 1.
    ReadTeamSlots(in, s);
    // 2.
    r.ReadOptions(in);
    // 3.
    r.ReadShopCatalogue(in);
    CGiftItemPool::GetInstance()->ReadGifts(in);
    ReadUserItemSection(in, *CUserItemPool::GetInstance(), *CSkillItemPool::GetInstance());
    // Entering a server: the next full item list may show the term alarm.
    CUserItemPool::GetInstance()->termAlarmPending = 1;
    RefreshCashAfterLogin();
    // 4.
    ReadCitySection(in, r, s);
    // 5.
    if (GetPCRoomMode(r.Nation()) == 2) {
        ReadPCRoomSection(in, s);
        // Here the bonus table belongs to the PC-room section and is absent with it, while
        // ReadLoginReplyBody reads it for every PC-room kind.
        CIGRBonusTable::GetInstance()->AddBonus(in);
    }
    // 6. A value no one reads.
    if (r.Nation() != 0)
        in.ReadU32();
    // From the options, not from the reply.
    r.ApplyRegionalScreenMode();
}

bool SendStatsLogFile(std::u16string const& path, std::function<void(CSendPacket const&)> const& send)
{
    const std::string p = platform::Utf16ToUtf8(path);
    std::error_code ec;
    // The error_code form does not throw for a missing or unreachable path; it counts as no file.
    if (!std::filesystem::is_regular_file(p, ec))
        return false;
    std::ifstream f(p, std::ios::binary);
    if (!f)
        return false;
    const auto size = std::filesystem::file_size(p, ec);
    std::vector<std::uint8_t> bytes;
    bool readOk = true;
    // An empty or overlong file skips the read with readOk still true, so it goes on to be deleted
    // but leaves bytes empty and is not sent.
    if (!ec && size >= 1 && size <= kStatsLogMax) {
        bytes.resize(static_cast<std::size_t>(size));
        // A read that ends early sets the stream's fail state, so a file that shrank after its
        // size was taken gives false.
        readOk = static_cast<bool>(f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())));
    }
    // Closed before the removal, because Windows normally refuses to delete a file that is still
    // open.
    f.close();
    // A file that was opened but could not be read whole is kept for the
    // next log-in and nothing is sent.
    if (!readOk)
        return false;
    // The contents are in memory by now. The result is not checked: if the removal fails, the
    // message is still sent and the file is found again next time.
    std::filesystem::remove(p, ec);
    if (bytes.empty())
        return false;
    CSendPacket m(kStatsLogMessage);
    // The length fits 16 bits because kStatsLogMax is 8191; a cap above 65535 would cut it here.
    m.WriteU16(static_cast<std::uint16_t>(bytes.size()));
    m.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    send(m);
    return true;
}
