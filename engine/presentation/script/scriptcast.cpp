// Casting a take's actors.
#include "engine/presentation/script/scriptcast.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/util/rand.h"

// Turns the actor entries of a take into teams and player indexes. SCRIPT_resolveTeams has to run
// first, because SCRIPT_assignPlayers binds an entry within the team it finds there. Binding goes
// from the specific to the loose: key names, then roles, then a random pick for entries of role 0
// still without a player. SCRIPT_recordKeySlots afterwards files the key names under the bound
// players, so a later take using the same name gets the same player. Random teams and picks
// advance PRES_SEQUENCE, so the number and order of draws matter.
void ScriptKeySlots::Clear() { std::memset(names, 0, sizeof names); }

// Has to list the same roles as the RolePlayer cases in SCRIPT_assignPlayers; otherwise a role
// could steer the sides without being bound by it, or the reverse.
bool SCRIPT_roleNamesPlayer(std::int32_t role) {
    return role == 1 || role == 4 || role == 5 || role == 7 || role == 10 || role == 11 || role == 12;
}

void SCRIPT_resolveTeams(ScriptActorEntry* entries, int count, std::int32_t scriptSide, const ScriptCastView& view) {
    std::int32_t d = scriptSide & 1;
    for (int i = 0; i < count; ++i) {
        const ScriptActorEntry& e = entries[i];
        std::int32_t team = 0, index = 0;
        if (!SCRIPT_roleNamesPlayer(e.role) || (e.teamRule != 3 && e.teamRule != 4)) continue;
        if (!view.RolePlayer(e.role, &team, &index)) continue;
        // d is the team that rule 3 stands for, so rule 4 stores the opposite of the player's
        // team. For a player of team 0 under rule 4, d becomes 1 and the entry later gets 1 - d =
        // 0, his own team. The first entry that names a player decides and overrides the script
        // side.
        d = e.teamRule == 3 ? team & 1 : (team + 1) & 1;
        break;
    }
    for (int i = 0; i < count; ++i) {
        ScriptActorEntry& e = entries[i];
        switch (e.teamRule) {
            case 1: e.team = 0; break;
            case 2: e.team = 1; break;
            case 3: e.team = d; break;
            case 4: e.team = 1 - d; break;
            // Unknown rules land here together with rule 0; each such entry costs one draw, in
            // entry order.
            default: e.team = std::int32_t(PRES_next(PRES_SEQUENCE) & 1u); break;
        }
    }
}

void SCRIPT_assignPlayers(ScriptActorEntry* entries, int count, const char* scriptName, const ScriptKeySlots& slots,
                          const ScriptCastView& view) {
    bool used[2][11] = {};
    const auto teamOf = [](const ScriptActorEntry& e) { return e.team == 1 ? 1 : 0; };
    for (int i = 0; i < count; ++i) {
        ScriptActorEntry& e = entries[i];
        if (!e.keyName[0]) continue;
        int slot = -1;
        if (std::strncmp(e.keyName, "KEYSLOT", 7) == 0) {
            // An index outside 0..10 is ignored and the entry is bound by role.
            if (std::sscanf(e.keyName + 7, "%i", &slot) == 1 && slot >= 0 && slot <= 10) {
                e.player = slot;
                used[teamOf(e)][slot] = true;
                e.assigned = true;
            }
            continue;
        }
        for (int t = 0; t < 2 && !e.assigned; ++t)
            for (int k = 0; k < 11; ++k)
                if (slots.names[t][k][0] && std::strcmp(slots.names[t][k], e.keyName) == 0) {
                    // A recorded name outranks the team rule: the entry moves to the team the name
                    // is found on, with team 0 searched first.
                    e.team = t;
                    e.player = k;
                    used[t][k] = true;
                    e.assigned = true;
                    break;
                }
    }
    const bool pitchStart = scriptName && std::strcmp(scriptName, "07_PITCH_START") == 0;
    const bool shootoutCaptain = scriptName && std::strcmp(scriptName, "07_PK_SO_02") == 0;
    if (pitchStart && count >= 4) {
        float t[3];
        std::memcpy(t, entries[0].start, sizeof t);
        std::memcpy(entries[0].start, entries[3].start, sizeof t);
        std::memcpy(entries[3].start, t, sizeof t);
    }
    // Comes before the role loop, so the lookups there ask the view after the rearrangement.
    if (pitchStart) view.RearrangeForPitchStart();
    for (int i = 0; i < count; ++i) {
        ScriptActorEntry& e = entries[i];
        if (e.assigned) continue;
        const int t = teamOf(e);
        std::int32_t index = -1;
        switch (e.role) {
            case 1:
            case 4:
            case 5:
            case 7:
            case 10:
            case 11:
            case 12: {
                std::int32_t team = 0;
                if (!view.RolePlayer(e.role, &team, &index)) {
                    index = -1;
                    e.role = 0;
                }
                break;
            }
            case 2: index = 0; break;
            // Officials have negative indexes: the entry gets its player but not the assigned
            // mark, and since its role is not 0 the random pass leaves it alone.
            case 3: index = kCastReferee; break;
            case 6:
                index = view.CaptainIndex(t);
                if (index < 0 || (shootoutCaptain && view.IsGoalkeeper(t, index))) {
                    index = -1;
                    e.role = 0;
                }
                break;
            case 8: index = kCastFirstLinesman; break;
            case 9: index = kCastSecondLinesman; break;
            default: break;
        }
        // A player an earlier entry of the same team already has is given to
        // nobody else: the entry is bound at random instead.
        if (index >= 0)
            for (int j = 0; j < i; ++j)
                if (teamOf(entries[j]) == t && entries[j].player == index) {
                    index = -1;
                    e.role = 0;
                    break;
                }
        // used holds 11 places per team, so a larger index must not reach the write below.
        if (index > 10) {
            index = -1;
            e.role = 0;
        }
        e.player = index;
        if (index >= 0) {
            e.assigned = true;
            used[t][index] = true;
        }
    }
    bool needRandom = false;
    for (int i = 0; i < count; ++i) needRandom = needRandom || (entries[i].role == 0 && !entries[i].assigned);
    // Leaving here costs no draws. Past this point both teams are shuffled even for a single open
    // entry, so 11 a side cost 22 draws.
    if (!needRandom) return;
    std::int32_t list[2][11];
    std::int32_t n[2];
    for (int t = 0; t < 2; ++t) {
        // Index 0 and players already bound become -1, which the cursor below steps over.
        for (int k = 0; k < 11; ++k) list[t][k] = k == 0 || used[t][k] ? -1 : k;
        n[t] = view.OnPitchCount(t);
        if (n[t] > 11) n[t] = 11;
    }
    for (int i = 0; i <= 10; ++i)
        for (int t = 0; t < 2; ++t) {
            if (i >= n[t]) continue;
            const std::uint32_t r = PRES_next(PRES_SEQUENCE);
            // Place i swaps with one of i to n - 1: i = 3, n = 11 and r = 20 give 3 + 20 % 8 = 7.
            // Places from n on are not shuffled and come up last.
            const int j = i + int(r % std::uint32_t(n[t] - i));
            const std::int32_t x = list[t][i];
            list[t][i] = list[t][j];
            list[t][j] = x;
        }
    int cursor[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
        ScriptActorEntry& e = entries[i];
        if (e.role != 0 || e.assigned) continue;
        const int t = teamOf(e);
        while (cursor[t] < 11 && list[t][cursor[t]] < 0) ++cursor[t];
        // All candidates used: the entry keeps no player.
        if (cursor[t] >= 11) continue;
        e.player = list[t][cursor[t]++];
        e.assigned = true;
    }
}

void SCRIPT_recordKeySlots(const ScriptActorEntry* entries, int count, ScriptKeySlots* slots) {
    for (int i = 0; i < count; ++i) {
        const ScriptActorEntry& e = entries[i];
        // Officials drop out here, as do entries left without a player, so the index below stays
        // within 0..10.
        if (!e.assigned || !e.keyName[0] || e.player < 0 || e.player > 10) continue;
        std::snprintf(slots->names[e.team == 1 ? 1 : 0][e.player], kScriptKeyNameChars + 1, "%s", e.keyName);
    }
}
