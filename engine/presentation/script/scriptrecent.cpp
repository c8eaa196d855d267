// The recently-used script and player lists.
#include "engine/presentation/script/scriptrecent.h"

namespace {

template <int N>
struct RecentRing {
    std::int32_t ids[N];
    int count = 0;

    int Find(std::int32_t id) const {
        for (int i = 0; i < count; ++i)
            if (ids[i] == id) return i;
        return -1;
    }
    void RemoveAt(int i) {
        for (int j = i + 1; j < count; ++j) ids[j - 1] = ids[j];
        --count;
    }
    void Touch(std::int32_t id) {
        const int at = Find(id);
        if (at >= 0) RemoveAt(at);
        else if (count == N) RemoveAt(0);
        ids[count++] = id;
    }
};

RecentRing<ScriptRecent::kScripts> g_recentScripts;
RecentRing<ScriptRecent::kPlayers> g_recentPlayers;

}  // namespace

namespace ScriptRecent {
void MarkUsed(std::int32_t id) { g_recentScripts.Touch(id); }
void Remove(std::int32_t id) {
    const int at = g_recentScripts.Find(id);
    if (at >= 0) g_recentScripts.RemoveAt(at);
}
bool Contains(std::int32_t id) { return g_recentScripts.Find(id) >= 0; }
void TouchPlayer(std::int32_t id) { g_recentPlayers.Touch(id); }
bool ContainsPlayer(std::int32_t id) { return g_recentPlayers.Find(id) >= 0; }
void Clear() {
    g_recentScripts.count = 0;
    g_recentPlayers.count = 0;
}
}  // namespace ScriptRecent
