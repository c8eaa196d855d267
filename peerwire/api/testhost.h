#pragma once
// A host's side of a peer session through the exports, for tests.
#include <cstdint>
#include <vector>

// The port a connector's (or relay server's) UDP socket is bound to.
int BoundPort(void* handle);
// Calls Process on every connector until all report the state; false when
// ms pass first.
bool ProcessUntil(std::vector<void*>& peers, int state, int ms);
// Connects, measures, loads and starts the lockstep with the repeat count
// (4-byte inputs); fails the test when a phase is not reached.
void ReachSync(std::vector<void*>& peers, int repeat, int connectMs);
// Each host, on its own thread, feeds inputs while its local id is at most
// `lead` ids ahead of the frame it consumes, and hashes every frame it takes,
// until it has `frames` or has taken none for `stallSeconds`; it waits for a
// frame up to that long, so that the library's resends of a stalled wait run. (A bound on
// the whole run would fail a session that is only slow: on a busy machine
// the impaired session's 3 000 frames take minutes instead of 20 s.)
std::vector<std::vector<std::uint32_t>> RunFrames(std::vector<void*>& peers, int frames, int lead, int stallSeconds);
