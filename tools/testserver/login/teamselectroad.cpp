// The test server's team-selection road.
#include "tools/testserver/login/teamselectroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/login/loginroad.h"

#include <algorithm>

namespace ob2test {

// Reads the team-selection requests and answers them from an in-memory manager list. Respond
// decodes a body with one of the readers, picks a result code from the options, and changes the
// list or the selection only when that code is 0. The reply functions then build the message that
// goes back. One mutex guards the list, the id counter and the selection, and the two getters
// return copies taken under it.
std::optional<CreateManagerRequest> ReadCreateManagerRequest(const Bytes& fields)
{
    Reader r(fields);
    CreateManagerRequest q;
    if (!r.U8(q.special) || !r.Str(q.name) || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::optional<std::uint32_t> ReadTeamIdRequest(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t id = 0;
    // Bytes left over after the id fail the read just as a short body does, so exactly one u32 is
    // accepted.
    if (!r.U32(id) || !r.AtEnd())
        return std::nullopt;
    return id;
}

OutMessage CreateManagerReply(std::uint8_t result, const ManagerSlot* created)
{
    Writer w;
    w.U8(result);
    // A result of 0 with a null record still writes the result byte alone.
    if (result == 0 && created)
        WriteManagerSlot(w, *created);
    return OutMessage::Make(9, w.bytes());
}

OutMessage DeleteManagerReply(std::uint8_t result, std::uint32_t teamId)
{
    Writer w;
    w.U8(result).U32(teamId);
    return OutMessage::Make(10, w.bytes());
}

OutMessage SelectTeamReply(std::uint8_t result)
{
    Writer w;
    // The two zero words follow every result, so a refusal is as long as an acceptance.
    w.U8(result).U32(0).U32(0);
    return OutMessage::Make(4, w.bytes());
}

TeamSelectRoad::TeamSelectRoad(std::vector<ManagerSlot> managers, TeamSelectRoadOptions options)
    : m_managers(std::move(managers)), m_options(options), m_nextTeamId(options.firstNewTeamId)
{
}

std::vector<ManagerSlot> TeamSelectRoad::Managers()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_managers;
}

std::uint32_t TeamSelectRoad::SelectedTeam()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_selected;
}

std::vector<Answer> TeamSelectRoad::Respond(const InMessage& m, const std::function<void(const std::string&)>& log)
{
    std::vector<Answer> out;
    // Held until the return, also while log runs: a log callback must not call Managers or
    // SelectedTeam, since std::mutex is not recursive.
    std::lock_guard<std::mutex> hold(m_mutex);
    switch (m.id) {
    case 89: {
        Reader r(m.fields);
        std::uint8_t v = 0;
        if (r.U8(v) && r.AtEnd())
            log("[teamselect] message 89: " + std::to_string(v));
        else
            log("[teamselect] message 89 does not read");
        break;
    }
    case 8: {
        auto q = ReadCreateManagerRequest(m.fields);
        if (!q) {
            log("[teamselect] message 8 does not read");
            break;
        }
        const std::uint8_t result = m_options.createResult;
        log("[teamselect] message 8: special " + std::to_string(q->special) + ", name " + ToUtf8(q->name) +
            "; reply 9 result " + std::to_string(result));
        // A configured refusal leaves before an id is drawn, so refused creations leave no gaps in
        // the numbering.
        if (result != 0) {
            out.push_back({CreateManagerReply(result, nullptr), Fault::None});
            break;
        }
        ManagerSlot created;
        // With the default options the first new manager gets 910001 and the next 910002; deleting
        // one does not give its id back.
        created.teamId = m_nextTeamId++;
        created.managerName = q->name;
        created.customTeamName = q->name + u" FC";
        created.special = q->special;
        m_managers.push_back(created);
        out.push_back({CreateManagerReply(0, &created), Fault::None});
        break;
    }
    case 9: {
        auto id = ReadTeamIdRequest(m.fields);
        if (!id) {
            log("[teamselect] message 9 does not read");
            break;
        }
        const std::uint8_t result = m_options.deleteResult;
        log("[teamselect] message 9: team " + std::to_string(*id) + "; reply 10 result " + std::to_string(result));
        // An id that is not in the list removes nothing, yet the reply still carries result 0.
        if (result == 0)
            std::erase_if(m_managers, [&](const ManagerSlot& s) { return s.teamId == *id; });
        out.push_back({DeleteManagerReply(result, *id), Fault::None});
        break;
    }
    case 4: {
        auto id = ReadTeamIdRequest(m.fields);
        if (!id) {
            log("[teamselect] message 4 does not read");
            break;
        }
        const bool known = std::any_of(m_managers.begin(), m_managers.end(),
                                       [&](const ManagerSlot& s) { return s.teamId == *id; });
        // A team the account does not hold is refused as the option's
        // refusal is: the client closes the connection on either.
        const std::uint8_t result = m_options.selectResult ? m_options.selectResult : known ? 0 : 1;
        log("[teamselect] message 4: team " + std::to_string(*id) + "; reply 4 result " + std::to_string(result));
        // A refused selection leaves the earlier accepted team in place.
        if (result == 0)
            m_selected = *id;
        out.push_back({SelectTeamReply(result), Fault::None});
        break;
    }
    default:
        break;
    }
    return out;
}

}  // namespace ob2test
