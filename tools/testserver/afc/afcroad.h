#pragma once
// The server's side of the champions-league lobby and the league side's
// popups: the special match's answer (85, which clears the offer, free
// data 10007), the season reward (161, answered by 193 kind 5), the
// new-season check (163) and request (162, answered by 194), the AFC
// question card (186, refused with 229). Each request
// is read field by field; a malformed one is logged and not answered.
#include "tools/testserver/core/testserver.h"

#include <memory>
#include <optional>

namespace ob2test {

// The reward item the season reward answers with.
constexpr std::uint32_t kAfcRewardItem = 61500;
constexpr std::int32_t kSpecialMatchOfferKey = 10007;

struct SpecialMatchAnswer {
    std::uint32_t team = 0;
    std::uint8_t answer = 0;
};
std::optional<SpecialMatchAnswer> ReadSpecialMatchAnswer(const Bytes& fields);
struct AfcRewardRequest {
    std::uint32_t value = 0, stage = 0;
};
std::optional<AfcRewardRequest> ReadAfcRewardRequest(const Bytes& fields);

struct ServerSquad;
// With the server's squad record, the special match's answer clears the
// offer there too: the own team (116) it sends later no longer holds it.
Responder WithAfcRoad(Responder inner, std::shared_ptr<ServerSquad> squad = nullptr);

}  // namespace ob2test
