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

namespace {

struct SavedStateHost : ScriptEngineHost {
    std::int32_t RestartType() const override { return restart; }
    void PlayerPosition(int team, int index, bool formation, float out[3]) const override {
        out[0] = float(team * 100 + index);
        out[1] = 0;
        out[2] = formation ? -1.0f : 1.0f;
    }
    void SetPlayerActorPosition(int team, int index, const float at[3]) override {
        placed[team][index][0] = at[0];
        placed[team][index][2] = at[2];
        ++placements;
    }
    std::uint8_t PlayerPresentationByte(int team, int index, bool actor) const override {
        return actor ? actorBytes[team][index] : playerBytes[team][index];
    }
    void SetPlayerPresentationByte(int team, int index, bool actor, std::uint8_t v) override {
        (actor ? actorBytes : playerBytes)[team][index] = v;
    }
    bool PlayerScaling() const override { return scaling; }
    void SetPlayerScaling(bool on) override { scaling = on; }
    std::int32_t MatchPresentationWord(int i) const override { return words[i]; }
    void SetMatchPresentationWord(int i, std::int32_t v) override { words[i] = v; }
    void RestartSpot(float out[3]) const override {
        out[0] = 7;
        out[1] = 0;
        out[2] = 9;
    }
    void PlaceBall(const float at[3]) override {
        ball[0] = at[0];
        ball[2] = at[2];
        ++ballPlacements;
    }
    std::int32_t restart = 3;
    float placed[2][11][3] = {};
    int placements = 0, ballPlacements = 0;
    std::uint8_t playerBytes[2][11] = {}, actorBytes[2][11] = {};
    bool scaling = true;
    std::int32_t words[4] = {1, 2, 3, 4};
    float ball[3] = {};
};

}  // namespace

TEST(ScriptMatchState, SavedOnceClearedWhilePlayingAndPutBack) {
    SavedStateHost host;
    host.playerBytes[0][3] = 5;
    host.actorBytes[1][2] = 9;
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    EXPECT_TRUE(e->IsMatchLive());
    e->RestoreMatchState();
    EXPECT_EQ(host.placements, 0) << "nothing stored: nobody is moved";
    EXPECT_EQ(host.ballPlacements, 0);
    e->SaveMatchState();
    EXPECT_FALSE(e->IsMatchLive());
    EXPECT_EQ(host.playerBytes[0][3], 0);
    EXPECT_EQ(host.actorBytes[1][2], 0);
    EXPECT_FALSE(host.scaling);
    EXPECT_EQ(host.words[2], 0);
    // A second save keeps the first one's values.
    host.words[2] = 44;
    e->SaveMatchState();
    e->RestoreMatchState();
    EXPECT_TRUE(e->IsMatchLive());
    EXPECT_EQ(host.playerBytes[0][3], 5);
    EXPECT_EQ(host.actorBytes[1][2], 1) << "an actor's byte comes back as 0 or 1";
    EXPECT_TRUE(host.scaling);
    EXPECT_EQ(host.words[2], 3);
    EXPECT_EQ(host.ballPlacements, 1);
    EXPECT_FLOAT_EQ(host.ball[2], 9.0f);
    EXPECT_EQ(host.placements, 22) << "restart type 3 puts every player back";
    EXPECT_FLOAT_EQ(host.placed[1][4][0], 104.0f);
    EXPECT_FLOAT_EQ(host.placed[1][4][2], 1.0f);
    // Another restart type keeps the players where they are.
    host.restart = 1;
    host.placements = 0;
    e->SaveMatchState();
    e->RestoreMatchState();
    EXPECT_EQ(host.placements, 0);
    ScriptEngine::Destroy();
}

namespace {
struct ResetHost : SavedStateHost {
    void ResetActor(std::int32_t actor, const float* away) override {
        ++resets;
        if (away) ++movedAway;
        lastActor = actor;
    }
    void MarkCut() override { ++cuts; }
    void CutSceneEnded() override { ++ended; }
    int resets = 0, movedAway = 0, cuts = 0, ended = 0;
    std::int32_t lastActor = -1;
};
}  // namespace

TEST(ScriptMatchState, ResetActorsStandsAllTwentyFiveAndTheEndMovesThemOnlyAfterASave) {
    ResetHost host;
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    e->ResetActors(false);
    EXPECT_EQ(host.resets, 25);
    EXPECT_EQ(host.lastActor, 24);
    EXPECT_EQ(host.movedAway, 0);
    EXPECT_EQ(host.ballPlacements, 0);
    EXPECT_EQ(host.cuts, 1);
    e->ResetActors(true);
    EXPECT_EQ(host.movedAway, 25);
    EXPECT_EQ(host.ballPlacements, 1);
    EXPECT_FLOAT_EQ(host.ball[0], 14000.0f);
    // Ending a script that never played moves nobody.
    host.resets = host.movedAway = host.ballPlacements = 0;
    e->End();
    EXPECT_EQ(host.resets, 0);
    EXPECT_EQ(host.ballPlacements, 0);
    EXPECT_EQ(host.ended, 0) << "no cut-scene played";
    // After a save the end moves them away, then puts the ball back.
    e->SaveMatchState();
    e->End();
    EXPECT_EQ(host.movedAway, 25);
    EXPECT_EQ(host.ballPlacements, 2);
    EXPECT_FLOAT_EQ(host.ball[0], 7.0f) << "the ball ends on the saved restart spot";
    EXPECT_EQ(host.ended, 1) << "the set piece's takers are told once";
    ScriptEngine::Destroy();
}
