#pragma once
// A recording lobby viewer and the bridge's three view slots, for tests of
// screens that show 3D players: the viewer keeps every call it was given
// (and the last player set-up) and, as the engine's does, loads its scene
// at its first drawing; the slots hand out the first free view and show it.
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/graphics/graph.h"
#include "engine/interface/dakinterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ob2test {

class RecordingPlayerViewer final : public GWC::IDakRenderPlayer {
public:
    std::function<bool()> lockHeld;
    struct Call {
        std::string op;
        int view;
        std::string arg;
    };
    PlayerView CreateView(GWC::DakViewport const*, GWC::DakPlayerSetup*) override { return kNoView; }
    bool SetupView(PlayerView v, GWC::DakPlayerSetup* s) override
    {
        calls.push_back({"setup", v, s ? s->name : ""});
        lastSetup = s ? *s : GWC::DakPlayerSetup {};
        return true;
    }
    bool SetRotation(PlayerView v, float a, std::int32_t axis) override
    {
        EXPECT_TRUE(lockHeld && lockHeld());
        calls.push_back({"rotate", v, std::to_string(int(a)) + "/" + std::to_string(axis)});
        return true;
    }
    bool MoveTo(PlayerView, std::int32_t) override { return true; }
    bool SetPosition(PlayerView, float, float, float) override { return true; }
    bool SetRect(PlayerView v, GWC::DakViewport const* r) override
    {
        calls.push_back({"rect", v,
                         std::to_string(r->x) + "," + std::to_string(r->y) + "," + std::to_string(r->width) + "," +
                             std::to_string(r->height)});
        return true;
    }
    bool SetVisible(PlayerView v, bool visible) override
    {
        if (v < 0 || v > 2)
            return false;
        shown[v] = visible;
        return true;
    }
    bool IsVisible(PlayerView v) override { return v >= 0 && v <= 2 && shown[v]; }
    bool RenderView(PlayerView v) override
    {
        calls.push_back({"render", v, ""});
        return RenderAll();
    }
    bool RenderAll() override
    {
        // The scene loads, and its render passes are built, at the first
        // drawing.
        loaded = prepared = true;
        return true;
    }
    std::int32_t ReleaseScene() override
    {
        loaded = prepared = false;
        released = true;
        return 0;
    }
    bool IsReady() override { return loaded && (!prepared || released); }
    bool PlayAnimation(PlayerView v, char const* name) override
    {
        calls.push_back({"play", v, name});
        return true;
    }
    bool SetFieldOfView(PlayerView, float) override { return true; }
    bool SetLight(std::int32_t, GWC::DakLight const*) override { return true; }
    void SetBackground(std::uint32_t) override {}
    void SetModelLoaderFlag(std::int32_t) override {}

    std::vector<Call> Take(std::string const& op)
    {
        std::vector<Call> out;
        for (auto const& c : calls)
            if (c.op == op)
                out.push_back(c);
        return out;
    }

    bool shown[3] = {};
    bool loaded = false, prepared = false, released = false;
    std::vector<Call> calls;
    GWC::DakPlayerSetup lastSetup {};
};

// The bridge's slot bookkeeping: the first free of three.
class PlayerViewSlots final : public IPlayerViewHost {
public:
    int AcquirePlayerView() override
    {
        EXPECT_TRUE(Locked());
        for (int v = 0; v < 3; ++v)
            if (!used[v]) {
                used[v] = true;
                viewer.SetVisible(v, true);
                return v;
            }
        return kNoView;
    }
    void ReleasePlayerView(int view) override
    {
        EXPECT_TRUE(Locked());
        if (view >= 0 && view < 3) {
            used[view] = false;
            viewer.SetVisible(view, false);
        }
    }
    GWC::IDakRenderPlayer* RenderPlayer() override { return &viewer; }
    std::recursive_mutex& EngineLock() override { return lock; }
    // Whether the engine lock is held (by the caller): another thread
    // cannot take it.
    bool Locked()
    {
        bool got = false;
        std::thread other([&] {
            got = lock.try_lock();
            if (got)
                lock.unlock();
        });
        other.join();
        return !got;
    }
    int InUse() const { return int(used[0]) + int(used[1]) + int(used[2]); }

    PlayerViewSlots() { viewer.lockHeld = [this] { return Locked(); }; }
    bool used[3] = {};
    RecordingPlayerViewer viewer;
    std::recursive_mutex lock;
};

} // namespace ob2test
