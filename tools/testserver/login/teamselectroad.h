#pragma once
// The test server's team-selection road: message 89 logged, manager
// creation (8 → 9), deletion (9 → 10) and the selection (4 → 4) against the
// account's manager list, with the result codes a test asks for.
#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

// Message 8 as the server reads it.
struct CreateManagerRequest {
    std::uint8_t special = 0;
    std::u16string name;
};
std::optional<CreateManagerRequest> ReadCreateManagerRequest(const Bytes& fields);
// Messages 9 and 4: one u32 team id.
std::optional<std::uint32_t> ReadTeamIdRequest(const Bytes& fields);

// Reply 9: the result; with 0 the new manager's record follows.
OutMessage CreateManagerReply(std::uint8_t result, const ManagerSlot* created);
OutMessage DeleteManagerReply(std::uint8_t result, std::uint32_t teamId);  // 10
OutMessage SelectTeamReply(std::uint8_t result);                            // 4

struct TeamSelectRoadOptions {
    std::uint8_t createResult = 0;  // 0, 4, 6, 7, 8, ...
    std::uint8_t deleteResult = 0;  // 0, 15, 17, ...
    std::uint8_t selectResult = 0;  // non-zero: the selection is refused
    std::uint32_t firstNewTeamId = 910001;
};

class TeamSelectRoad {
public:
    TeamSelectRoad(std::vector<ManagerSlot> managers, TeamSelectRoadOptions options);
    // What the road answers to a message; empty: nothing (also for messages
    // that are not its own). Lines to log go to `log`.
    std::vector<Answer> Respond(const InMessage& m, const std::function<void(const std::string&)>& log);
    std::vector<ManagerSlot> Managers();
    // The team of the last accepted selection; 0 before one.
    std::uint32_t SelectedTeam();

private:
    std::mutex m_mutex;
    std::vector<ManagerSlot> m_managers;
    TeamSelectRoadOptions m_options;
    std::uint32_t m_nextTeamId;
    std::uint32_t m_selected = 0;
};

}  // namespace ob2test
