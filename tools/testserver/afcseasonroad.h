#pragma once
// The server's side of the champions-league season set-up: the group and
// training choice (160, answered by 192 {1} and the own team, 116, whose
// league context then holds the season's club, group and training clubs)
// and the body of every next-match request (84, which the lobby road goes
// on to refuse). Each body is logged as received for the walk's decoder;
// a malformed 160 is logged and not answered.
#include "tools/testserver/testserver.h"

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

struct ServerSquad;
Responder WithAfcSeasonRoad(Responder inner, std::shared_ptr<ServerSquad> squad);

}  // namespace ob2test
