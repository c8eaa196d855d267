#pragma once
// Casting a take: each actor track of a shot becomes an entry with a team
// rule and a role from its binding event; the entries' teams are resolved
// against the script side, and the match's players are bound to them by key
// name ("KEYSLOT%i" or a name a track of an earlier shot used), by role, and
// the rest at random among the outfield players not yet used.
#include <cstdint>
#include <vector>

constexpr int kScriptActorEntries = 25;
constexpr int kScriptKeyNameChars = 31;

// Player indexes of the officials.
enum : std::int32_t { kCastSecondLinesman = -2, kCastFirstLinesman = -3, kCastReferee = -4 };

// An actor event of a track: its actor is highlighted from frame to end
// frame on side value 0 or 1 (other values set no flag), mirrored by flag.
struct ScriptActorEvent {
    std::int32_t frame = 0, endFrame = 0, sideValue = 0, flag = 0;
};

// A command event of a track (or of the camera track): RunCommand's four
// values at a frame.
struct ScriptCommandEvent {
    std::int32_t frame = 0, type = 0, value = 0, a = 0, b = 0;
};

namespace MOVERT {
class CannedSequence;
}

struct ScriptActorEntry {
    std::int32_t teamRule = 0;  // 0 random, 1 home, 2 away, 3 script side, 4 other side
    std::int32_t role = 0;
    std::int32_t binding = 0;
    bool assigned = false;
    std::int32_t team = -1;
    std::int32_t player = -1;
    char keyName[kScriptKeyNameChars + 1] = {};
    float start[3] = {0, 0, 0};
    float facing = 0.0f;
    std::vector<ScriptActorEvent> actorEvents;
    std::vector<ScriptCommandEvent> commandEvents;
    // The track the actor plays (none for a take made up by a host).
    const MOVERT::CannedSequence* sequence = nullptr;
};

// The key-slot names of a script: the key name each bound player carried.
struct ScriptKeySlots {
    char names[2][11][kScriptKeyNameChars + 1] = {};
    void Clear();
};

// What casting reads of the match.
struct ScriptCastView {
    virtual ~ScriptCastView() = default;
    // The player a role names (roles 1, 4, 5, 7, 10, 11, 12): his team and
    // index 0..10; false when there is none.
    virtual bool RolePlayer(std::int32_t /*role*/, std::int32_t* /*team*/, std::int32_t* /*index*/) const { return false; }
    virtual std::int32_t CaptainIndex(std::int32_t /*team*/) const { return -1; }
    virtual bool IsGoalkeeper(std::int32_t /*team*/, std::int32_t /*index*/) const { return false; }
    virtual std::int32_t OnPitchCount(std::int32_t /*team*/) const { return 11; }
    // "07_PITCH_START" rearranges the players for the kick-off.
    virtual void RearrangeForPitchStart() const {}
};

// Whether a role names a match player.
bool SCRIPT_roleNamesPlayer(std::int32_t role);
// Step 7 of a shot's start: the reference side, then each entry's team
// (rule 0 draws the low bit of a random number).
void SCRIPT_resolveTeams(ScriptActorEntry* entries, int count, std::int32_t scriptSide, const ScriptCastView& view);
// Binds the match's players to the entries.
void SCRIPT_assignPlayers(ScriptActorEntry* entries, int count, const char* scriptName, const ScriptKeySlots& slots,
                          const ScriptCastView& view);
// The entries' key names become the key-slot names of their players.
void SCRIPT_recordKeySlots(const ScriptActorEntry* entries, int count, ScriptKeySlots* slots);
