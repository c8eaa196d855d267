#pragma once
// The engine's pause state as its readers see it: the paused flag (1 while
// the match is paused) and the pause flags word, whose bit 0x10 is set
// while a peer has paused the match. The peer play session sets and clears
// both through the bridge; pad vibration rests while either is set.
#include <cstdint>

struct EnginePauseFlags {
    static constexpr std::uint32_t kPeerPaused = 0x10;
    std::int32_t paused = 0;
    std::uint32_t flags = 0;
    // A peer's pause begins (true) or ends (false).
    void SetPeerPause(bool on);
    bool Paused() const { return paused == 1 || (flags & kPeerPaused) != 0; }
};

EnginePauseFlags& MAIN_pauseFlags();
