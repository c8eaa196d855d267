/*
 * Serves the client's screens from one shared assigner that covers key bindings and controller
 * slots. Binding calls work on the section picked by SelectDevice: lookups read it through Binding
 * and FindBound, SetMapping edits it in memory, and Commit saves it. Slot calls map four slots
 * onto the positions met by the engine's device cursor, so CountAssignable has to run before
 * GetAssignment or Assign finds a present slot. Each client frame is bracketed by BeginClientFrame
 * and EndClientFrame, and the first one with buffered input rebuilds the slot table through
 * ResetAssignment.
 */
#include "engine/bridge/inputassigner.h"

#include "engine/bridge/net/dazuri.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputmarshaller.h"
#include "engine/main/inputsetup.h"
#include "engine/main/packagemarshaller.h"
#include "engine/platform/input/controlmapping.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/sys/print.h"
#include "engine/vectorui/flow/enginehelpers.h"
#include "engine/vectorui/flow/guiflow.h"

#include <cstdlib>
#include <cstring>

namespace GWC {
namespace {

// Key codes no binding may take: the controls the match keeps for itself.
bool ReservedKey(std::int32_t key)
{
    return key == 50 || key == 53 || key == 54;
}

// Table indexes within a configuration section. Edits and searches use list 2 only; list 1 is just
// read.
constexpr unsigned kListShown = 1, kListBound = 2;

} // namespace

DakInputAssigner& DakInputAssigner::Instance()
{
    static DakInputAssigner assigner;
    return assigner;
}

// Looked up afresh on each call because the hook or the engine's current configuration can change
// between calls. The result may be null.
OrbaInput::ControllerConfig* DakInputAssigner::Config() const
{
    return m_hooks.config ? m_hooks.config : OrbaInput::ControllerConfig::Current();
}

// Checks the stored selection against the configuration in force now, since a swap may have left
// it out of range. Any result other than kNoEntry also means Config() is not null, which callers
// rely on when they dereference it.
unsigned DakInputAssigner::Selected() const
{
    OrbaInput::ControllerConfig const* c = Config();
    return c && m_selected < c->EntryCount() ? m_selected : OrbaInput::kNoEntry;
}

bool DakInputAssigner::SelectDevice(char const* name)
{
    OrbaInput::ControllerConfig const* c = Config();
    m_selected = OrbaInput::kNoEntry;
    if (!c)
        return false;
    unsigned entry = name ? c->FindEntry(name) : OrbaInput::kNoEntry;
    // A null or unknown name falls back to the default section, so true means some section is
    // selected, not that the name matched.
    if (entry == OrbaInput::kNoEntry)
        entry = c->GetDefaultEntry();
    m_selected = entry;
    return entry != OrbaInput::kNoEntry;
}

// Counts list 1, so it is no bound for GetAlternateMapping: a section may hold two entries in list
// 1 and three in list 2.
std::int32_t DakInputAssigner::GetMappingCount()
{
    const unsigned s = Selected();
    return s == OrbaInput::kNoEntry ? 0 : std::int32_t(Config()->GetTableCount(s, kListShown));
}

DakMappingOut* DakInputAssigner::Binding(DakMappingOut* out, unsigned table, std::int32_t index)
{
    if (!out)
        return out;
    *out = {};
    // Set before the range check so that a result marked notFound still carries an empty string
    // rather than null.
    out->keyName = "";
    const unsigned s = Selected();
    const unsigned count = s == OrbaInput::kNoEntry ? 0 : Config()->GetTableCount(s, table);
    if (index < 0 || unsigned(index) >= count) {
        out->notFound = 1;
        return out;
    }
    OrbaInput::ControlMapping const& m = Config()->GetTableMappings(s, table)[index];
    out->valueCount = m.value;
    out->value = m.control;
    return out;
}

DakMappingOut* DakInputAssigner::GetMapping(DakMappingOut* out, std::int32_t index)
{
    return Binding(out, kListShown, index);
}

DakMappingOut* DakInputAssigner::GetAlternateMapping(DakMappingOut* out, std::int32_t index)
{
    return Binding(out, kListBound, index);
}

// The member pointer lets one scan serve both searches. The lowest index wins on duplicates: with
// list 2 as 57|8|2,30|0|2,44|3|2, action 0 gives 1 and control 44 gives 2.
std::int32_t DakInputAssigner::FindBound(std::int32_t OrbaInput::ControlMapping::*field, std::int32_t value)
{
    const unsigned s = Selected();
    if (s == OrbaInput::kNoEntry)
        return -1;
    const unsigned n = Config()->GetTableCount(s, kListBound);
    OrbaInput::ControlMapping const* m = Config()->GetTableMappings(s, kListBound);
    for (unsigned i = 0; i < n; ++i)
        if (m[i].*field == value)
            return std::int32_t(i);
    return -1;
}

std::int32_t DakInputAssigner::FindLogical(std::int32_t logical)
{
    return FindBound(&OrbaInput::ControlMapping::action, logical);
}

std::int32_t DakInputAssigner::FindBindingByKey(std::int32_t key)
{
    return FindBound(&OrbaInput::ControlMapping::control, key);
}

std::int32_t DakInputAssigner::FindLogicalByName(char const* name)
{
    if (!name || !*name)
        return -1;
    char* end = nullptr;
    const long key = std::strtol(name, &end, 10);
    // The whole text must be a number: "57" searches for key 57, while "5x" stops at the x and
    // gives -1.
    return end && *end == 0 ? FindBindingByKey(std::int32_t(key)) : -1;
}

// The index counts in list 2, so a result of FindLogical or FindBindingByKey can be passed
// straight in. A refusal leaves the changed flag as it was.
bool DakInputAssigner::SetMapping(std::int32_t index, DakMappingIn const* mapping)
{
    const unsigned s = Selected();
    if (!mapping || ReservedKey(mapping->key) || s == OrbaInput::kNoEntry || index < 0 ||
        unsigned(index) >= Config()->GetTableCount(s, kListBound))
        return false;
    if (!Config()->ReplaceMapping(s, kListBound, unsigned(index),
                                  OrbaInput::ControlMapping {mapping->key, mapping->logical, mapping->kind}))
        return false;
    m_changed = true;
    return true;
}

std::uint8_t DakInputAssigner::Commit()
{
    // The flag stays set: every later commit writes the file again.
    OrbaInput::ControllerConfig const* c = Config();
    // Zero covers both nothing to save and a failed save.
    return m_changed && c && c->Save() ? 1 : 0;
}

// Rewinds the shared cursor, so the walk starts at position 0 whatever its previous user left
// behind.
int DakInputAssigner::WalkPositions(int (&positions)[6]) const
{
    // The engine's slot cursor, driven the way all its users drive it.
    DeviceSlotIterator& it = DEVICE_slotCursor();
    int n = 0;
    it.slot = 0;
    it.kind = it.filterKind;
    // Position 0 may be of another kind, so a filtered walk has to advance to its first match
    // before the loop reads a slot.
    if (it.kind != kEveryDeviceKind)
        DeviceSlotIterator::Advance(it);
    while (!DeviceSlotIterator::AtEnd(it) && n < 6) {
        positions[n++] = int(it.slot);
        ++it.slot;
        if (it.kind != kEveryDeviceKind)
            DeviceSlotIterator::Advance(it);
    }
    return n;
}

namespace {

std::uint32_t LocalMachine()
{
    const std::uint32_t m = ORBA::Dazuri::GetLocalMachineId();
    // The id indexes the per-machine tables, so one outside their rows falls back to row 0.
    return m < std::uint32_t(OrbaInput::kUsers) ? m : 0;
}

} // namespace

// Refreshes the present flags that GetAssignment and Assign test. With walked positions 0, 2, 3,
// 4, 5 and devices present at 0, 3 and 5, slots 0 and 2 become present, the fifth is only
// reported, and the result is 2.
std::int32_t DakInputAssigner::CountAssignable()
{
    int positions[6];
    const int n = WalkPositions(positions);
    const std::uint32_t machine = LocalMachine();
    int present = 0;
    for (int k = 0; k < n; ++k) {
        const bool on = OrbaInput::g_activity[machine][positions[k]] == OrbaInput::kPresent;
        if (k >= kAssignerSlots) {
            if (on)
                PRINT_printf(PRINT_INPUT, "Input: device %d is beyond the assigner's %d slots\n", positions[k],
                             kAssignerSlots);
            continue;
        }
        m_slots[k].present = on;
        present += on;
    }
    return present;
}

std::int32_t DakInputAssigner::GetAssignment(std::int32_t slot)
{
    if (slot < 0 || slot >= kAssignerSlots || !m_slots[slot].present)
        return -1;
    return m_slots[slot].controller;
}

void DakInputAssigner::Assign(std::int32_t slot, std::int32_t controller)
{
    if (slot < 0 || slot >= kAssignerSlots || !m_slots[slot].present)
        return;
    // The present flag dates from the last count, so the position and its activity are read again
    // before anything is written.
    int positions[6];
    const int n = WalkPositions(positions);
    if (slot >= n)
        return;
    const std::uint32_t machine = LocalMachine();
    const int position = positions[slot];
    if (OrbaInput::g_activity[machine][position] != OrbaInput::kPresent)
        return;
    m_slots[slot].controller = controller;
    // The engine's table is indexed by device position, not by slot: when the walk gives 2, 3, 4,
    // 5, slot 1 writes to position 3.
    OrbaInput::g_controllerSlots.side[machine][position] = controller;
}

int DakInputAssigner::LocalUsers() const
{
    if (m_hooks.localUsers)
        return m_hooks.localUsers();
    // A LAN game's four, two with the core's peer service, else one.
    return GuiDazuri().pcLan ? 4 : ORBA::Dazuri::HasPeerService() ? 2 : 1;
}

void DakInputAssigner::ResetAssignment()
{
    // This also clears the present flags, so GetAssignment answers -1 until CountAssignable runs
    // again.
    for (Slot& s : m_slots)
        s = Slot {};
    // Must come before the loop, which copies its controllers out of these tables.
    OrbaInput::InitControllerSlotTables();
    const int users = LocalUsers();
    // Second slots follow the first ones: with two users, user 0 has slots 0 and 2, user 1 has 1
    // and 3.
    const int secondOffset = users == 4 ? 4 : 2;
    for (int i = 0; i < users && i < OrbaInput::kUsers; ++i) {
        if (i < kAssignerSlots)
            m_slots[i].controller = OrbaInput::g_controllerSlots.side[i][0];
        const int second = i + secondOffset;
        // Four users of a LAN game would take second slots 4 to 7, past the
        // table: those are left out.
        if (second >= kAssignerSlots) {
            PRINT_printf(PRINT_INPUT, "Input: user %d's second slot %d is beyond the assigner's %d slots\n", i,
                         second, kAssignerSlots);
            continue;
        }
        for (int k = 1; k <= 3; ++k)
            m_slots[second].controller = OrbaInput::g_controllerSlots.side[i][k];
    }
}

void DakInputAssigner::FrameUpdate(std::int32_t bufferedFrames)
{
    m_bufferedInput = bufferedFrames;
    // IsActive follows the count of every frame, but this latch holds, so later assignments
    // survive a spell without input.
    if (bufferedFrames > 0 && !m_assigned) {
        ResetAssignment();
        m_assigned = true;
    }
}

void DakInputAssigner::BeginClientFrame()
{
    InputSystem::InputMarshaller& m = InputSystem::InputMarshaller::Current();
    const bool lockstep = m_hooks.lockstep ? m_hooks.lockstep()
                                           : Arch::GameLoop::Current() != nullptr || OrbaInput::TheFetcher().Active();
    // In lockstep every package of the queues is a tick the peers play too:
    // a client frame's poll would hand this engine a tick of its own.
    if (!lockstep)
        m.PollDevicesAndFetch();
    // Packages times frames per package, less the frames already used from the current one: 3
    // packages of period 2 with 1 frame used leave 5. The poll comes first so that its package is
    // counted.
    const std::int32_t buffered = lockstep ? 0 : m.SmallestQueueCount() * m.period - m.periodCounter;
    FrameUpdate(buffered);
    m_frameOpen = buffered > 0;
    if (m_frameOpen)
        m.BeginFrame();
}

void DakInputAssigner::EndClientFrame()
{
    if (!m_frameOpen)
        return;
    // Cleared so that a repeated call cannot end the same frame twice.
    m_frameOpen = false;
    InputSystem::InputMarshaller::Current().EndFrame();
}

// The instance outlives each test, so its state must be put back by hand; the engine's own tables
// are not touched.
void DakInputAssigner::ResetForTesting()
{
    m_hooks = Hooks {};
    m_changed = false;
    for (Slot& s : m_slots)
        s = Slot {};
    m_assigned = false;
    m_selected = OrbaInput::kNoEntry;
    m_bufferedInput = 0;
    m_frameOpen = false;
}

} // namespace GWC
