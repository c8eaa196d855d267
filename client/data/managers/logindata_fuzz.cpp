// The login-data and league-context readers on arbitrary message bytes,
// with sections that read a tag each: each read ends or throws ZException,
// never past the message.
#include "client/core/framework/zexception.h"
#include "client/data/managers/logintest_sections.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

class Sections : public CTagLoginSections {
public:
    bool IsFeatureOn(int) override { return feature; }
    std::int16_t GetCurrentRound() override { return round; }
    int GetCupKind() override { return 1; }
    std::int32_t GetCupCount() override { return 2; }
    std::int16_t GetCupDay() override { return round; }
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
    sections.checkPasses = data[0] & 8;
    CMyInfo info;
    info.m_login = &sections;
    info.m_league = &sections;
    try {
        if (data[0] & 2)
            info.ReadLeagueContext(in, data[0] & 4);
        else
            info.ReadLoginData(in);
        FuzzReached();
    } catch (const ZException&) {
    }
    info.GetCurrentRoundIndex();
    return 0;
}
