// Arbitrary lobby entries (message 11) through the client's own host and
// its readers of the user state, world-cup data, histories, news board,
// daily stamp, world-tour histories and formation records. The first byte
// picks the nation (switches 21, 26 and 36 differ) and whether the user
// has a team; the user data's sections other parts read are u32 tags.
#include "client/core/app/nation.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/logintest_sections.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/features.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/net/nethost.h"
#include "client/screens/login/channelhost.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

class TagSections : public CTagLoginSections {
public:
    bool IsFeatureOn(int feature) override { return ::IsFeatureOn(feature); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static CDefaultNetHost netHost;
    static CClientSocket socket(&netHost, SConnectionSettings {});
    static CClientChannelHost host(&socket);
    static TagSections sections;
    sections.read.clear();
    static bool once = [] {
        SetNationCodeForTesting(0);
        new CWorldCupTeamData(u"");
        new COfflineGameResultMgr(nullptr, u"/nonexistent/ob2-fuzz-state");
        COBPermanentData::GetInstance()->m_formations.GetOrAdd(1);
        CMyInfo::GetInstance()->m_login = &sections;
        CMyInfo::GetInstance()->m_league = &sections;
        return true;
    }();
    (void)once;
    static const int nations[4] = {0, 1, 4, 6};
    FillFeatureMap(*GetFeatureMap(), nations[data[0] & 3]);
    sections.hasTeam = (data[0] & 4) != 0;
    CChannelMigration* m = CChannelMigration::GetInstance();
    m->SetHost(&host);
    m->Reset();
    m->SetCameFromTeamSelection((data[0] & 8) != 0);
    // A return value makes the entry settle a kind and switch.
    if (data[0] & 16)
        m->SetReturnTarget(nullptr, 0, 1, 1, 0);
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    try {
        m->OnChannelList(in);
        FuzzReached();
    } catch (const ZException&) {
        // A short or impossible entry is the connection's error.
    }
    return 0;
}
