// The login-data and league-context readers on arbitrary message bytes,
// with sections that read a tag each: each read ends or throws ZException,
// never past the message.
#include "client/core/framework/zexception.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"

#include <cstdint>

namespace {

class Sections : public ILoginSections, public ILeagueContextSource {
public:
    void ReadOptions(CInPacket& in) override { in.ReadU32(); }
    void ReadCardPool(CInPacket& in) override { in.ReadU32(); }
    void ReadManagerList(CInPacket& in) override { in.ReadU32(); }
    void ReadFriendList(CInPacket& in) override { in.ReadU32(); }
    void ReadFellowship(CInPacket& in, bool present) override
    {
        if (present) in.ReadU32();
    }
    bool IsFeatureOn(int) override { return feature; }
    bool ReadAndCheck(CInPacket& in) override { return in.ReadU8() != 0; }
    bool HasTeam() override { return true; }
    void RestoreSeasons() override {}
    void ReadTrader(CInPacket& in) override { in.ReadU16(); }
    std::int16_t GetCurrentRound() override { return round; }
    std::int32_t GetTeamId() override { return 1; }
    const OBCupSchedule* GetCupSchedule(int) override { return nullptr; }
    bool FindCupDay(int, std::int32_t, std::int32_t&) override { return false; }
    std::int32_t GetRoundBase() override { return 0; }
    int GetCupKind() override { return 1; }
    std::int32_t GetCupCount() override { return 2; }
    std::int16_t GetCupDay() override { return round; }
    bool GetPlayerLeagueRecord(std::uint32_t, OBPlayerLeagueRecord&) override { return false; }
    void SetPlayerLeagueRecord(std::uint32_t, const OBPlayerLeagueRecord&) override {}
    bool FindEvent(SEvent&) override { return false; }
    bool FindDataRecord(std::int32_t, std::int32_t& value) override
    {
        value = 0;
        return false;
    }
    bool feature = false;
    std::int16_t round = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    Sections sections;
    sections.feature = data[0] & 1;
    sections.round = static_cast<std::int16_t>(data[0] >> 2);
    CMyInfo info;
    info.m_login = &sections;
    info.m_league = &sections;
    try {
        if (data[0] & 2)
            info.ReadLeagueContext(in, data[0] & 4);
        else
            info.ReadLoginData(in);
    } catch (const ZException&) {
    }
    info.GetCurrentRoundIndex();
    return 0;
}
