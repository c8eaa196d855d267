#pragma once
// The live bindings of locomotion and dribbling to the players of a match
// (engine set-up): the pool's players answer what the steering and the
// dribbling code ask, task 26 runs the dribble and the actors choose their
// turns on the spot from the turn table.
void DRIBBLE_connectLive();
// What the bindings keep per player (locomotion state, dribble fields, the
// return heading) from nothing, as each match starts.
void LIVE_resetMatch();
// Where the skill moves read each side's emotion (the team emotion of the
// presentation, which lies above the players): none answers 0, a side at
// ease with itself.
void LIVE_setEmotionSource(float (*source)(int side));
// The kick services of a match: the kick actions reach the shooting and
// passing systems, and those the match's players, teams and flow.
void KICK_connectLive();
// The one-two's run (task 29) and the one-two's way of sending a runner.
struct Player;
struct COORD3;
void ONETWO_installRunTask();
void AIRUN_sendPlayerWallPassRun(Player* p, const COORD3* point);

// What the live kick world asks of the goalkeepers at a shot: the shot
// timing, the save check, the save decision and the delayed reaction. The
// goalkeeping defines them; without it (weak forms in kickworld.cpp) the
// keepers neither plan nor save.
#include <cstdint>
struct Player;
struct KeeperPlan;
struct COORD3;
bool GK_planShot(const Player* keeper, KeeperPlan* plan, float fraction);
bool GK_rollSave(const Player* keeper);
bool GK_decideSave(const Player* keeper, std::int32_t kind, const KeeperPlan& plan, COORD3* savePoint,
                   std::int32_t* ticks);
void GK_deferShotReaction(const Player* keeper, const Player* kicker, float curl, std::int32_t flags, float factor,
                          std::int32_t ticks);
