// The lobby's answers to the room messages reach the special-event
// manager: a refused room entry (46, code 14) while the event's search
// runs tells it the opponent is gone.
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/lobby/specialevent.h"

#include "client/net/packet.h"
#include "client/handlers/roommessages.h"
#include "tools/testserver/lobby/lobbymessages.h"

#include <gtest/gtest.h>

namespace {

// Drives a refused room entry through OnJoinRoomResult and checks what reaches the special-event
// ui. Popups takes that ui's place: it records the kind and team of a requested popup and returns
// 0 without showing anything. The same refusal is sent once while idle and once while searching,
// and just the second may leave a record.
struct Popups : ISpecialEventUi {
    std::vector<std::pair<int, std::uint32_t>> run;
    int RunMatchingPopup(int kind, std::uint32_t team) override
    {
        run.emplace_back(kind, team);
        return 0;
    }
    void RedrawMainBar() override {}
};

} // namespace

TEST(lobby_SpecialEventRoom, RefusedEntryWhileSearchingShowsTheGonePopup)
{
    RegisterWaitingRoom();
    RegisterLobbyRoomUi();
    Popups ui;
    SetSpecialEventUi(&ui);
    CEuro2012ClientMgr& m = *CEuro2012ClientMgr::GetInstance();
    const ob2test::OutMessage refused = ob2test::MakeJoinRoomRefused(kWorldCupConflictCode);
    for (int state : {CEuro2012ClientMgr::STATE_IDLE, CEuro2012ClientMgr::STATE_SEARCHING}) {
        ui.run.clear();
        m.m_nState = state;
        CInPacket in = CInPacket::FromPayload(refused.payload.data(), refused.payload.size());
        in.ReadU16();
        OnJoinRoomResult(in);
        if (state == CEuro2012ClientMgr::STATE_SEARCHING)
            EXPECT_EQ(ui.run, (std::vector<std::pair<int, std::uint32_t>> {{CEuro2012ClientMgr::POPUP_GONE, 0}}));
        else
            EXPECT_TRUE(ui.run.empty());
    }
    // The manager is a singleton, so the state set here would carry over into later tests.
    m.m_nState = CEuro2012ClientMgr::STATE_IDLE;
    // ui lives on this stack frame; the registered pointer must be cleared before it goes.
    SetSpecialEventUi(nullptr);
    SetRoomUi(nullptr);
}
