#include "engine/bridge/net/peersync.h"

#include "engine/bridge/net/packets.h"

#include <cstring>
#include <string>
#include <vector>

namespace MPPS {

DigestOutcome ExchangeDigests(SoccerNet::Interface& core, Tarn::CParMatch const& record, SyncPeer const* peers,
                              int count)
{
    DigestOutcome out;
    MatchChecksum local(&record);
    local.Compute();
    std::uint8_t wire[kDigestBuffer] = {};
    const int length = local.Serialize(wire, sizeof wire);
    core.Send(kTypeDigest, wire, length, -1);
    // The local peer, and peers that left before kick-off, are not waited for.
    std::vector<bool> received(std::size_t(count > 0 ? count : 0), false);
    for (int i = 0; i < count; ++i)
        received[std::size_t(i)] = peers[i].local || !peers[i].present || peers[i].connectionId < 0;
    const std::uint32_t deadline = SoccerNet::Tick() + kDigestWaitMs;
    for (;;) {
        bool all = true;
        for (bool r : received)
            all = all && r;
        if (all) {
            out.ok = true;
            return out;
        }
        if (std::int32_t(SoccerNet::Tick() - deadline) > 0) {
            out.endReason = kEndPeersMissing;
            return out;
        }
        core.Update();
        for (int i = 0; i < count; ++i) {
            if (received[std::size_t(i)])
                continue;
            std::uint8_t buffer[kDigestBuffer];
            const int got = core.Receive(kTypeDigest, buffer, sizeof buffer, peers[i].connectionId);
            if (got <= 0)
                continue;
            MatchChecksum theirs;
            if (theirs.Parse(buffer, got) == 0)
                continue;
            received[std::size_t(i)] = true;
            ChecksumMismatchReport report;
            if (!local.Compare(theirs, &report)) {
                report.peerIndex = i;
                out.report = report;
                out.endReason = kEndRecordsDiffer;
                return out;
            }
        }
    }
}

bool ExchangeSeed(SoccerNet::Interface& core, bool sender, std::int32_t senderConnection, std::uint32_t* seed)
{
    std::uint8_t bytes[4];
    if (sender) {
        std::memcpy(bytes, seed, sizeof bytes);
        core.Send(kTypeSeed, bytes, sizeof bytes, -1);
        return true;
    }
    if (senderConnection < 0 || core.BusyReceive(kTypeSeed, bytes, sizeof bytes, senderConnection) != 4)
        return false;
    std::memcpy(seed, bytes, sizeof bytes);
    return true;
}

std::string DescribeMismatch(ChecksumMismatchReport const& report, char const* peerName)
{
    std::string text = "match record differs from peer ";
    text += std::to_string(report.peerIndex);
    if (peerName && *peerName)
        text += std::string(" (") + peerName + ")";
    text += ":";
    std::size_t const bare = text.size();
    if (report.matchDiffers)
        text += " match";
    for (int t = 0; t < 2; ++t) {
        if (report.team[t].teamDiffers)
            text += " team " + std::to_string(t);
        for (int p = 0; p < kChecksumPlayerSlots; ++p)
            if (report.team[t].playerDiffers[p])
                text += " team " + std::to_string(t) + " slot " + std::to_string(p);
    }
    if (text.size() == bare)
        text += " nothing";
    return text;
}

} // namespace MPPS
