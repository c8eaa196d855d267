#pragma once
// A match for the highlight ring to record in tests: the ball at rest on
// the centre spot, nobody on the pitch, the default camera.
#include <cstdint>

#include "engine/presentation/replay/highlightbuffer.h"

struct StillBall final : HighlightSource {
    std::uint32_t tick = 0;
    std::uint32_t Tick() const override { return tick; }
    int OnPitch(int) const override { return 0; }
    bool ActorPosition(int, float*) const override { return false; }
    void Ball(float position[3], float q[4]) const override
    {
        position[0] = position[1] = position[2] = 0.0f;
        q[0] = q[1] = q[2] = 0.0f, q[3] = 1.0f;
    }
    BasicCamera Camera() const override
    {
        BasicCamera c;
        c.SetDefault();
        return c;
    }
};
