#pragma once
// The match of a room of two humans (the invitation desk's rooms): both
// users ready (58, 52 to the room) move the room to team management (63);
// both ready there bring the start preparation (65); each leader's team
// upload (65) goes to both clients as his side's data (66); once both
// clients have both sides (66 {1}), every client gets the set-up (71) of
// every user from his local network information (77), the users' change
// (67), which starts the match bridge with them, and the match start (160)
// with peer data. A peer-connection failure (72) calls the match off (54).
// The two after-match reports (82) are compared (score, scorers, end hash,
// seed), each result report (80) is answered as the computer room answers
// it, and the result screen's leave (54) seats the user in the room again.
#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/rooms/invitationroad.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ob2test {

struct OnlineRoadOptions {
    // The traversal service and relay the set-up names: stand-ins on this
    // machine (an empty name would send the client to its built-in
    // addresses).
    std::u16string traversalService = u"127.0.0.1";
    std::u16string relayAddress = u"127.0.0.1";
    std::uint8_t forceRelay = 0;
};

// 71: u32 user, u32 address, u32 port, u8 controller, u32 key
// configuration, u8 mouse flag, the traversal service's and the relay's
// names, u8 force relay.
OutMessage MakeMatchSetup(std::uint32_t usn, const LocalNetInfo& net, const OnlineRoadOptions& o);
// 160 with peer data: the room's users' serials, one u32 each.
OutMessage MakePeerMatchStart(std::uint32_t startValue, const std::vector<std::uint32_t>& users);
// Whether two after-match reports tell the same match; the line says how
// they differ.
bool SameMatch(const MatchRecordSummary& a, const MatchRecordSummary& b, std::string& why);

// Answers the desk rooms' match messages ahead of `inner`, which answers
// everything else (and nothing of a desk room it takes here).
Responder WithOnlineRoad(Responder inner, std::shared_ptr<InvitationDesk> desk, OnlineRoadOptions options = {});

}  // namespace ob2test
