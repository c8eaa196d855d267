#pragma once
// The match side of the match audio: the audio's view of the running match
// refreshed after every tick (with the rain and possession trackers run on
// it), the listener at the match camera, the sound-effect hooks, and the
// audio's own generator seeded from the match seed.
#include <cstdint>

// Seeds the audio's generator, installs the per-tick refresh and the
// sound-effect hooks, builds the match audio set-up (from the tournament
// context, the team blocks and the clubs' database rows; the league, the
// crowd's language and the clubs' ratings are not in them yet) and gives
// the chants the squads; the simulation's start calls it with its seed.
void GAME_startMatchAudio(std::uint32_t matchSeed);
// The match is no longer loaded for the audio (its results are written, or
// it was let go): the small-stadium flag goes with it.
void GAME_endMatchAudio();
namespace Tarn {
struct CParMatch;
}
// Fills the commentary record from the match record (the competition, the
// clubs, the league size, ranks and the positions still open to each side)
// and, without one, from the team blocks' clubs, then binds the debug keys
// when "AUDIO_TOURNAMENT_DEBUG" is set; the back end's match start calls it
// before the match audio starts.
void GAME_fillCommentaryContext(const Tarn::CParMatch* record);
namespace Tabrin::Database {
class Database;
}
// The database the set-up reads the clubs' rows from (the game database
// when none is given; tests give a fixture).
void GAME_setMatchAudioDatabase(Tabrin::Database::Database* db);

// Fills the audio's view from the match flow, the ball, the teams and the
// weather, then runs the audio's per-tick trackers.
void GAME_matchAudioTick();
// The audio's view of the match refreshed from the match as it stands.
void GAME_refreshAudioView();

// The commentary's running performance count (kind 0 attacking, 1
// defensive) of the player the audio names by that key: his match rating's
// points, where the commentary's writes land.
std::int32_t GAME_commentaryPerformance(std::int32_t key, std::int32_t kind);
