// The recently-used script and player lists: the engine's two recently used
// ring lists, one global list of each kind.
#include "engine/presentation/script/scriptrecent.h"

#include "engine/sim/ai/recentlists.h"

namespace {

static_assert(RecentItemIdList::kCapacity == ScriptRecent::kScripts, "the script list holds the last 60 shots");
static_assert(RecentValueList::kCapacity == ScriptRecent::kPlayers, "the player list holds the last 22 players");

// Script-name indexes are kept (and compared) as 16-bit ids.
RecentItemIdList g_recentScripts;
RecentValueList g_recentPlayers;

}  // namespace

namespace ScriptRecent {
void MarkUsed(std::int32_t id) { g_recentScripts.Touch(id); }
void Remove(std::int32_t id) { g_recentScripts.Remove(id); }
bool Contains(std::int32_t id) { return g_recentScripts.Contains(id); }
void TouchPlayer(std::int32_t id) { g_recentPlayers.Touch(id); }
bool ContainsPlayer(std::int32_t id) { return g_recentPlayers.Contains(id); }
void Clear() {
    g_recentScripts.Clear();
    g_recentPlayers.Clear();
}
}  // namespace ScriptRecent
