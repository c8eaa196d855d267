#pragma once
// The two exchanges that make the engines of an online match start alike:
// every engine sends its record digest to every peer and compares what the
// peers send back, then the engine of local index 0 hands every peer its
// seed. Both run on the match thread before the first tick and block it
// (polling the network core) for a bounded time.
#include <cstdint>
#include <string>

#include "engine/bridge/net/core.h"
#include "engine/bridge/net/matchchecksum.h"
#include "engine/interface/parmatch.h"

namespace MPPS {

constexpr std::uint32_t kTypeDigest = SoccerNet::FourCC("cksm");
constexpr std::uint32_t kTypeSeed = SoccerNet::FourCC("seed");
// How long the digests of every peer may take.
constexpr std::uint32_t kDigestWaitMs = 30000;
// The room a received digest is read into.
constexpr int kDigestBuffer = 128;

// The match's end reasons the exchanges give (the record's eState).
constexpr std::int32_t kEndPeersMissing = 4;
constexpr std::int32_t kEndRecordsDiffer = 5;

// A user of the session as the exchanges see it: the local one, a remote
// one on its connection, or one that left before kick-off.
struct SyncPeer {
    std::int32_t connectionId = -1;
    bool local = false;
    bool present = true;
};

struct DigestOutcome {
    bool ok = false;
    // 0, kEndPeersMissing (a digest did not come in time) or
    // kEndRecordsDiffer.
    std::int32_t endReason = 0;
    // The first peer (in peer order) whose digest differed, and every part
    // that differed.
    ChecksumMismatchReport report;
};

// Sends this record's digest to every peer and waits for each present
// remote peer's, read from that peer's own connection only. A message
// shorter than a digest does not count as one: the exchange goes on waiting
// for a proper one until its deadline. No remote peer: true at once.
DigestOutcome ExchangeDigests(SoccerNet::Interface& core, Tarn::CParMatch const& record, SyncPeer const* peers,
                              int count);

// The seed of the engine of local index 0 (`sender`): sent to every peer,
// or received from that engine's connection with the core's waiting
// receive. False when it did not come (the seed is left as it was).
bool ExchangeSeed(SoccerNet::Interface& core, bool sender, std::int32_t senderConnection, std::uint32_t* seed);

// The report as the client reads it: the peer and every differing part.
std::string DescribeMismatch(ChecksumMismatchReport const& report, char const* peerName);

} // namespace MPPS
