// Bytes from the server that the match bridge reads: a compressed match
// record (first byte even) or the body of the match set-up message (first
// byte odd; the second byte picks the usn the room knows, so that both the
// stranger and the full path are reached).
#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

struct Host : IBridgeHost {
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Host host;
    // Lives to the end of the process: its destructor logs, and the log is
    // gone by the time statics are destroyed.
    static CGWCSystem* const bridge = new CGWCSystem(host);
    if (size < 2)
        return 0;
    if ((data[0] & 1) == 0) {
        if (bridge->LoadCompressedMatch(data + 1, size - 1) == 0) {
            FuzzReached();
            // Only ever an exact record, with the client's own paths.
            Tarn::CParMatch* m = bridge->CurrentMatch();
            if (!m || m->mismatchReport != 0 || m->mGameSettings.inputRecordPath[0] != 0)
                __builtin_trap();
        }
        return 0;
    }
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->RemoveAllUsers();
    ctx->AddUser(long(data[1] & 3));
    ctx->directMatch = data[1] >> 7;
    ctx->roomKind = 0;
    CSendPacket p(71);
    p.WriteBytes(data + 2, std::uint32_t(size - 2));
    CInPacket in(p);
    try {
        in.ReadU16();
        ctx->OnMatchSetupInfo(in);
        FuzzReached();
    } catch (ZException const&) {
    }
    return 0;
}
