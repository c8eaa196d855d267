#pragma once
// The server's side of the champions-league season set-up: the group and
// training choice (160, answered by the own team, 116, whose league
// context then holds the season's club and training clubs and the season
// played on to its semi-final, then by 192 {1}) and the body of every
// next-match request (84, which the lobby road goes on to refuse). Each
// body is logged as received for the walk's decoder; a malformed 160 is
// logged and not answered.
#include "tools/testserver/core/testserver.h"

#include <array>
#include <memory>
#include <optional>

namespace ob2test {

struct AfcSetup {
    std::uint32_t team = 0, league = 0;
    std::uint16_t group = 0;
    std::array<std::uint32_t, 10> training {};
};
std::optional<AfcSetup> ReadAfcSetup(const Bytes& fields);

struct LeagueContextData;
// The season as the server plays it after a set-up, into the league
// context: the camp's ten matches played; the eight groups of the draw
// (the chosen club in its group's first place when the draw has it
// elsewhere) over their six days, every group ending in its draw order;
// the last 16 (one leg: the club's tie level and won on penalties); the
// quarter-finals (two legs: the club's tie level on aggregate and won on
// away goals, the next one level twice and won on penalties in its second
// leg); the semi-finals drawn and unplayed, the club's first leg next. A
// group outside A..H leaves the season in its camp.
void PlayAfcSeasonToSemiFinal(LeagueContextData& l, const AfcSetup& s);
constexpr std::int16_t kAfcSemiFinalStage = 3;
// The clubs of the draw, group by group (the server's copy of the draw
// the client's static data holds).
extern const std::uint32_t kAfcDraw[8][4];

struct ServerSquad;
Responder WithAfcSeasonRoad(Responder inner, std::shared_ptr<ServerSquad> squad);

}  // namespace ob2test
