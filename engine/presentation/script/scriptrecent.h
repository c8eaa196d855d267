#pragma once
// The presentation's recently-used lists: the script-name indexes of the
// last 60 shots chosen and the last 22 players given a personal branch.
// Both last for a match and are cleared with the script table.
#include <cstdint>

namespace ScriptRecent {
constexpr int kScripts = 60;
constexpr int kPlayers = 22;
// Moves an id already held to the newest place, or appends it (dropping the
// oldest when full).
void MarkUsed(std::int32_t id);
void Remove(std::int32_t id);
bool Contains(std::int32_t id);
void TouchPlayer(std::int32_t id);
bool ContainsPlayer(std::int32_t id);
void Clear();
}  // namespace ScriptRecent
