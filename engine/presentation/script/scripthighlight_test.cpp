// The actor highlight of a shot: which actor, which of his four
// presentation flags, and its clearing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/presentation/script/scriptcast.h"
#include "engine/presentation/script/scriptengine.h"

namespace {

struct HighlightHost : ScriptEngineHost {
    void SetActorPresentationFlag(std::int32_t actor, std::int32_t flag, bool on) override {
        calls.push_back((on ? 1000 : 0) + actor * 10 + flag);
    }
    std::vector<std::int32_t> calls;
};

ScriptActorEntry HighlightEntry(std::int32_t role, std::int32_t team, std::int32_t player) {
    ScriptActorEntry e;
    e.role = role;
    e.team = team;
    e.player = player;
    return e;
}

}  // namespace

TEST(ScriptHighlight, TheActorAndFlagBySideValueAndMirror) {
    HighlightHost host;
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    struct Case {
        std::int32_t role, team, player, side, flag;
        std::int32_t actor;
        std::vector<std::int32_t> calls;
    } const cases[] = {
        {1, 1, 4, 0, 0, 15, {1150}},         // away player 4: flag 0
        {1, 0, 9, 0, 1, 9, {1091}},          // mirrored: flag 1
        {0, 0, 2, 1, 0, 2, {1022}},          // side value 1: flag 2
        {0, 1, 10, 1, 1, 21, {1213}},        // mirrored: flag 3
        {3, -1, -1, 0, 0, 22, {1220}},       // the referee
        {8, -1, -1, 1, 0, 23, {1232}},       // the first linesman
        {9, -1, -1, 2, 0, 24, {}},           // another side value sets no flag
        {0, -1, -1, 0, 0, -1, {}},           // an entry without a player: none
    };
    for (const Case& c : cases) {
        host.calls.clear();
        e->ClearHighlight();
        host.calls.clear();
        e->HighlightActor(HighlightEntry(c.role, c.team, c.player), 30, c.side, c.flag);
        EXPECT_EQ(e->HighlightedActor(), c.actor) << c.role << " " << c.team << " " << c.player;
        EXPECT_EQ(host.calls, c.calls) << c.role << " " << c.team << " " << c.player;
    }
    // A new highlight clears the four flags of the previous actor first.
    e->ClearHighlight();
    e->HighlightActor(HighlightEntry(1, 0, 3), 12, 0, 0);
    EXPECT_EQ(e->HighlightTicks(), 12);
    host.calls.clear();
    e->HighlightActor(HighlightEntry(1, 1, 0), 5, 1, 0);
    EXPECT_EQ(host.calls, (std::vector<std::int32_t>{30, 31, 32, 33, 1112}));
    host.calls.clear();
    e->ClearHighlight();
    EXPECT_EQ(host.calls, (std::vector<std::int32_t>{110, 111, 112, 113}));
    EXPECT_EQ(e->HighlightedActor(), -1);
    ScriptEngine::Destroy();
}
