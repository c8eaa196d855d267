// The champions-league season set-up and the next-match bodies.
#include "tools/testserver/afcseasonroad.h"

#include "tools/testserver/attributeroad.h"
#include "tools/testserver/fieldreader.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace ob2test {

std::optional<AfcSetup> ReadAfcSetup(const Bytes& fields)
{
    Reader r(fields);
    AfcSetup s;
    if (!r.U32(s.team) || !r.U32(s.league) || !r.U16(s.group))
        return std::nullopt;
    for (std::uint32_t& t : s.training)
        if (!r.U32(t))
            return std::nullopt;
    if (!r.AtEnd())
        return std::nullopt;
    return s;
}

namespace {

std::string AfsBodyLine(const InMessage& m)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : m.fields) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return "[afcseason] body " + std::to_string(m.id) + ": " + (hex.empty() ? "-" : hex);
}

}  // namespace

Responder WithAfcSeasonRoad(Responder inner, std::shared_ptr<ServerSquad> squad)
{
    return [inner = std::move(inner), squad](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        if (m.id == 84) {
            log(AfsBodyLine(m));
            return inner ? inner(m, log) : out;
        }
        if (m.id != 160)
            return inner ? inner(m, log) : out;
        log(AfsBodyLine(m));
        auto s = ReadAfcSetup(m.fields);
        if (!s) {
            log("[afcseason] message 160: malformed");
            return out;
        }
        const auto chosen = std::count_if(s->training.begin(), s->training.end(), [](std::uint32_t t) { return t != 0; });
        log("[afcseason] message 160: club " + std::to_string(s->team) + ", league " + std::to_string(s->league) +
            ", group " + std::to_string(s->group) + ", " + std::to_string(chosen) + " training clubs");
        Writer w;
        w.U8(1);
        out.push_back({OutMessage::Make(192, w.bytes())});
        if (squad) {
            {
                std::lock_guard<std::mutex> hold(squad->lock);
                // The season opens in its training camp: the club, its group
                // and the chosen opponents.
                LeagueContextData& l = squad->league;
                l.afcState = 0;
                l.afcId = s->team;
                l.afcValues = {static_cast<std::int16_t>(s->group), 0, 0, 0};
                l.afcTeams = s->training;
            }
            out.push_back({OutMessage::Make(116, squad->OwnTeamBody())});
        }
        return out;
    };
}

}  // namespace ob2test
