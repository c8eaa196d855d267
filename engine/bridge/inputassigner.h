#pragma once
// The engine's controller assigner for the client's screens: the bindings
// of the selected controller configuration (its lists 1 and 2), written
// back to the configuration file when one changed, and a table of four
// controller slots over the input devices of this machine.
#include "engine/interface/dakinterface.h"

#include <cstdint>
#include <functional>

namespace OrbaInput {
class ControllerConfig;
struct ControlMapping;
}

namespace GWC {

constexpr int kAssignerSlots = 4;
// Device kind 3 walks every position.
constexpr std::int32_t kEveryDeviceKind = 3;

class DakInputAssigner final : public IDakInputAssigner {
public:
    static DakInputAssigner& Instance();

    // The client's operations. A binding's first value is the logical
    // control (the configuration's action), its key code the physical
    // control, its third value the value kind.
    bool IsActive() override { return m_bufferedInput > 0; }
    // The buffered input count of the last frame update (the timing
    // telemetry's input count).
    std::int32_t BufferedInput() const { return m_bufferedInput; }
    bool SelectDevice(char const* name) override;
    std::int32_t GetMappingCount() override;
    DakMappingOut* GetMapping(DakMappingOut* out, std::int32_t index) override;
    DakMappingOut* GetAlternateMapping(DakMappingOut* out, std::int32_t index) override;
    std::int32_t FindLogical(std::int32_t logical) override;
    // The first binding of list 2 on that key code (its name: the code in
    // decimal); -1 when none.
    std::int32_t FindLogicalByName(char const* name) override;
    bool SetMapping(std::int32_t index, DakMappingIn const* mapping) override;
    std::uint8_t Commit() override;
    std::uint8_t GetState() override { return m_assigned ? 1 : 0; }
    std::int32_t GetAssignment(std::int32_t slot) override;
    void Assign(std::int32_t slot, std::int32_t controller) override;
    std::int32_t CountAssignable() override;

    // Once per frame with the frames of buffered input: the first frame
    // that has any resets the assignment.
    void FrameUpdate(std::int32_t bufferedFrames);
    // The client's frame, from the factory's BeginFrame: the devices polled
    // into the marshaller (not while a match's loop or the online input
    // distribution owns its queues), the buffered input counted, and the
    // frame's input opened when there is any; EndClientFrame closes it.
    void BeginClientFrame();
    void EndClientFrame();
    void ResetAssignment();
    // The users this machine plays with: four in a LAN game, two when the
    // network core offers the peer service, else one.
    int LocalUsers() const;
    std::int32_t FindBindingByKey(std::int32_t key);

    // Tests: the configuration (null: the engine's current one) and the
    // local user count of the reset (null: from the online module). The
    // devices walked are those of the engine's slot cursor.
    struct Hooks {
        OrbaInput::ControllerConfig* config = nullptr;
        std::function<int()> localUsers;
        // Whether the match's lockstep owns the marshaller's queues (null:
        // a match loop runs, or the online fetcher distributes).
        std::function<bool()> lockstep;
    };
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void ResetForTesting();
    bool Changed() const { return m_changed; }

private:
    OrbaInput::ControllerConfig* Config() const;
    // The selected section, or kNoEntry.
    unsigned Selected() const;
    DakMappingOut* Binding(DakMappingOut* out, unsigned table, std::int32_t index);
    // The first binding of list 2 whose field holds the value; -1 when none.
    std::int32_t FindBound(std::int32_t OrbaInput::ControlMapping::*field, std::int32_t value);
    // The device positions of the walked kind, in order; their count.
    int WalkPositions(int (&positions)[6]) const;

    Hooks m_hooks;
    bool m_changed = false;
    struct Slot {
        std::int32_t controller = -1;
        bool present = false;
    } m_slots[kAssignerSlots];
    bool m_assigned = false;
    unsigned m_selected = 0xFFFF;
    std::int32_t m_bufferedInput = 0;
    bool m_frameOpen = false;
};

} // namespace GWC
