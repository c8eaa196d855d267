// The team-selection screen's replies from the server: 9 (create), 10
// (delete), 4 (select) and the lock's 180 after the password, through the
// screen's own packet handler. The first input byte picks the reply (bits 0
// and 1), how many manager records the session holds (bits 2 and 3), the
// lock's pending flags (bit 4), the form of the rest (bit 5) and whether
// slot 0 was played first (bit 6). The rest is either the reply's fields as
// they are, or edits of the test server's well-formed reply (u16 position,
// u8 value each; a position past the end cuts the reply there), so that a
// created manager's record is reached field by field.
#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/safetylock.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/loginmessages.h"
#include "client/screens/login/teamselectpane.h"
#include "tools/testserver/login/teamselectroad.h"
#include "tools/testserver/core/wire.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

// Every dialog answers at once; nothing reaches a window or a socket.
class QuietHost : public ITeamSelectHost {
public:
    int Nation() override { return 0; }
    bool IsFeatureOn(int) override { return false; }
    CSafetyLockClient& SafetyLock() override { return lock; }
    void ShowMessage(std::u16string const&) override {}
    bool Confirm(std::u16string const&) override { return false; }
    bool AskText(std::u16string const&, std::u16string&, int, std::uint32_t) override { return false; }
    bool RunKeypad(int) override { return false; }
    void OpenSafetyLockPopup(int) override {}
    ZRef<CPane> ShowWaitPopup(std::u16string const&) override { return {}; }
    void PostNoticePopup(bool) override {}
    void ResetGameState() override {}
    void CloseSocket() override {}
    void MoveToChannel(CPane*, std::uint32_t) override {}
    void SetCameFromTeamSelection() override {}
    std::uint32_t CurrentTeam() override { return 0; }
    void ResetCurrentTeam() override {}
    int ExtraManagerCount() override { return 0; }
    int ManagerLevel(std::uint32_t) override { return 1; }
    std::u16string LicensedTeamName(std::uint32_t) override { return u"team"; }
    std::u16string LeagueName(std::uint32_t) override { return u"league"; }
    std::uint32_t WeeklyLeaderId() override { return 0; }
    CSafetyLockClient lock;
};

// What the screen sends (message 4 of a play press) goes nowhere.
class NoConnection : public IClientConnection {
public:
    ws::SOCKET GetSocket() const override { return ws::SOCKET(~0ull); }
    ws::WSAEVENT GetNetworkEvent() const override { return nullptr; }
    void OnReceive(int) override {}
    void FlushSendQueue() override {}
    void Disconnect() override {}
    void ProcessReceived(int) override {}
    int Close() override { return 0; }
    void SendMessage(WORD, void const*, size_t) override {}
};

ob2test::ManagerSlot Sample(std::uint32_t team)
{
    ob2test::ManagerSlot m;
    m.teamId = team;
    m.managerName = u"감독";
    m.licensedTeamId = team;
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static QuietHost host;
    static NoConnection connection;
    SetTeamSelectHost(&host);
    SetClientConnectionForTesting(&connection);
    const std::uint8_t pick = data[0];
    static const std::uint16_t replies[4] = {kCreateManagerReply, kDeleteManagerReply, kSelectTeamMessage,
                                             CSafetyLockClient::kReplyMessage};
    const std::uint16_t id = replies[pick & 3];
    SLoginSession& session = GetLoginSession();
    session = SLoginSession {};
    for (int i = 0; i < ((pick >> 2) & 3); ++i) {
        SManagerSlot record;
        record.teamId = 20 + static_cast<std::uint32_t>(i);
        session.teams.push_back(record);
    }
    host.lock.requestFlags[kLockPendingSelect] = (pick & 16) ? 1 : 0;
    host.lock.requestFlags[kLockPendingDelete] = (pick & 16) ? 1 : 0;

    ob2test::Bytes body;
    if (pick & 32) {
        const ob2test::ManagerSlot created = Sample(910001);
        if (id == CSafetyLockClient::kReplyMessage) {
            body = {2, 0};  // the password accepted
        } else {
            const ob2test::OutMessage well = id == kCreateManagerReply  ? ob2test::CreateManagerReply(0, &created)
                                             : id == kDeleteManagerReply ? ob2test::DeleteManagerReply(0, 20)
                                                                          : ob2test::SelectTeamReply(0);
            body.assign(well.payload.begin() + 2, well.payload.end());
        }
        for (std::size_t k = 1; k + 3 <= size; k += 3) {
            const std::size_t at = static_cast<std::size_t>(data[k] | (data[k + 1] << 8));
            if (at >= body.size()) {
                body.resize(at % (body.size() + 1));
                continue;
            }
            body[at] = data[k + 2];
        }
    } else {
        body.assign(data + 1, data + size);
    }
    ob2test::Writer w;
    w.U16(id).Raw(body);
    const ob2test::Bytes message = w.bytes();

    ZRef<CTeamSelectPane> pane = new CTeamSelectPane();
    pane->OnUpdate();
    // A selection in flight: slot 0's manager was played.
    if (pick & 64)
        pane->PlayManager(0);
    CInPacket in = CInPacket::FromPayload(message.data(), message.size());
    in.ReadU16();
    try {
        pane->OnPacket(id, in);
        FuzzReached();
    } catch (const ZException&) {
        // A short reply is the connection's error, as on the real road.
    }
    pane = nullptr;
    session = SLoginSession {};
    SetTeamSelectHost(nullptr);
    SetClientConnectionForTesting(nullptr);
    return 0;
}
