// One room message with the waiting room's full redraw, in a 16-user
// tournament-of-8 room (kind 2, double play) on the sample layout: a user's
// state (52) read, the ready wait checked, the combos, the team list and
// every seat card rebuilt. The budget is 2 ms of a 16.7 ms frame (the
// median against it is the figure).
#include "client/screens/rooms/waitingroom.h"

#include "client/core/app/services.h"
#include "client/screens/login/login_test_support.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/graphics/graph_device.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "bench/screenbench.h"
#include "tools/testserver/rooms/roomroad.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace {

// The payload starts with the message id, so reading the U16 first leaves the stream at the body
// for OnPacket. The packet is rebuilt on each call, so one stored message can be fed many times
// from its start.
void Feed(CWaitingRoomPane& room, ob2test::OutMessage const& m)
{
    CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
    const int id = in.ReadU16();
    room.OnPacket(id, in);
}

ob2test::OutMessage TournamentRoom()
{
    ob2test::Writer w;
    w.U32(1201).U8(0).U8(2).U8(1).U8(1).Str(u"토너먼트").Str(u"").U32(1001).U32(0).U32(108).U8(0).U32(2);
    w.U16(0).U8(77).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U32(8);
    // The final 3 must match the number of 44-byte records the loop below appends.
    w.U8(0).U16(0).U32(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        std::uint8_t rec[44] = {};
        const std::uint32_t item = 270500 + 100 * i;
        // Stores the item number low byte first in bytes 4 to 7: 270500 is 0x420A4, so they become
        // A4 20 04 00.
        for (int b = 0; b < 4; ++b)
            rec[4 + b] = static_cast<std::uint8_t>(item >> (8 * b));
        w.Raw(rec, sizeof rec);
    }
    return ob2test::OutMessage::Make(49, w.bytes());
}

void RoomMessage(benchmark::State& state)
{
    WithSampleScreens([&](CRecordingConnection& connection) {
        {
            // The inner block ends this ZRef's life before the callback returns.
            ZRef<CWaitingRoomPane> room = new CWaitingRoomPane();
            if (!room->Create(0)) {
                state.SkipWithError("the sample layout did not load");
                return;
            }
            room->Show(1, 0);
            room->OnInitialUpdate();
            Feed(*room, TournamentRoom());
            std::vector<ob2test::RoomUser> users;
            for (std::uint32_t i = 0; i < 16; ++i) {
                ob2test::RoomUser u;
                // Users sit in pairs whose first seats are five apart: i = 0, 1, 2, 3 give seats
                // 0, 1, 5, 6, and i = 15 gives 36.
                u.seat = static_cast<std::uint8_t>((i / 2) * 5 + i % 2);
                u.usn = 1001 + i;
                u.csn = 5001 + i;
                u.league = 78;
                u.teamId = 20 + i;
                u.name = i ? u"손님감독" : u"박감독";
                users.push_back(u);
                Feed(*room, ob2test::MakeRoomUserAdd(u));
            }
            // Built ahead so the timed loop does not pay for writing messages. Users 1 to 15 give
            // 30 of them, true then false for each user, so when the index wraps from 29 to 0 user
            // 1 goes from false to true again.
            std::vector<ob2test::OutMessage> states;
            for (std::size_t i = 1; i < users.size(); ++i) {
                states.push_back(ob2test::MakeUserState(users[i], true));
                states.push_back(ob2test::MakeUserState(users[i], false));
            }
            std::size_t next = 0;
            for (auto _ : state) {
                Feed(*room, states[next]);
                next = (next + 1) % states.size();
                // Drops whatever the room sent, so the recording does not grow with the iteration
                // count.
                connection.sent.clear();
            }
            room->Close();
        }
    });
}

BENCHMARK(RoomMessage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
