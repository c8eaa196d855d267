#pragma once
// Turning the room the user sits in into a match record: the choice of the
// set-up form and its arguments from the game context, the match name, the
// loading screen, the advertising boards, the co-op strength rule and the
// practice match.
#include "client/bridge/matchservices.h"
#include "client/bridge/matchsetup.h"

#include <string>

class CGameContext;

// What the game context holds of the coming match: its banner, whether it
// is a world-cup game or an expedition match (tournament rooms, the latter
// of its fellowship level), and the first leg of a home-and-away tie (the goals
// of each side's leader in that leg).
SRoomMatchInfo RoomMatchInfoOf(CGameContext const& ctx);

// The match name of the room (league day, cup round, tournament, co-op...).
std::u16string GetMatchName(CGameContext const& ctx, SRoomMatchInfo const& info, IMatchServices& svc,
                            SMatchSetupEnv const& env);

// Replaces the one "%d" of a translated format by `value`; a format with any
// other conversion, or without exactly one "%d", is shown as it stands.
std::u16string FormatOneNumber(std::u16string const& format, int value);

// The co-op strength point of a room: average card level a and side value
// sum s give (a - 150) / 50 + (s - 20000) / 2000 (integer divisions).
int CoopStrength(int averageCardLevel, int playersValue);

// The arguments of the room's set-up, worked out from the game context and
// the room (home is the lower group, away the higher: both peers derive the
// same record). False when a side record is missing.
bool BuildPvPArgs(CGameContext const& ctx, SRoomMatchInfo const& info, IMatchServices& svc,
                  SMatchSetupEnv const& env, std::u16string const& banner, bool rebuildUsers, SPvPMatchArgs& out);
// BuildPvPArgs, then the set-up form it chose; the set-up's result.
bool FillParMatch(Tarn::CParMatch& m, CGameContext const& ctx, SRoomMatchInfo const& info, IMatchServices& svc,
                  SMatchSetupEnv const& env, std::u16string const& banner, bool rebuildUsers, int enginePort);

// The loading images and the tip of a record.
void SetupLoadingScreen(Tarn::CParMatch& m, SMatchSetupEnv const& env, CGameContext const* ctx, int loadingKind,
                        int loadingArgument, bool useLastRecord, bool alternateTips);
// The advertising boards of a record.
void SetupAdBoards(Tarn::CParMatch& m, SMatchSetupEnv const& env, bool cupTypeRoom, bool eventFlag, bool vsComputer,
                   int matchKind);

// The practice and tutorial match: one local user against a given side.
struct SPracticeArgs {
    int stadiumId = 108, weather = 0, difficulty = 0, halfLengthSeconds = 300;
    int practiceKind = 0;      // 0 the practice table's entry `difficulty`, 1 the tutorial's entry
    int difficultyValue = 0;   // numGameDifficulty of kind 0
    int gameSpeed = 2, halfLengthMinutes = 5;
    int controllerId = 2, controllerConfig = 0;
    bool useMouse = false;
    bool practiceMode = true;
    int scenarioId = -1; // -1 none
    int homeScore = 0;
    SMatchTeam userTeam, opponent;
};
bool SetPracticeMatch(Tarn::CParMatch& m, SMatchSetupEnv const& env, SPracticeArgs const& a);
