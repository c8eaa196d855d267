#include "tools/testserver/tournamentroad.h"

#include <memory>
#include <mutex>

#include "tools/testserver/fieldreader.h"
#include "tools/testserver/lobbymessages.h"

namespace ob2test {

namespace {

void StateBlock(Writer& w, const EventState& s)
{
    // Present; the tournament, the team, the stage, entered; no opponents.
    w.U8(1).U32(s.tournament).U32(s.team).U8(s.stage).U8(s.entered ? 1 : 0).U32(0);
}

void Tournament(Writer& w, std::uint32_t number, std::u16string const& opponent)
{
    // A heading, a won last-sixteen match and a lost quarter-final.
    w.U32(number).U32(3);
    w.U32(0).U8(0).Str(u"제" + std::u16string(1, char16_t(u'0' + number)) + u"회 대회").Str(u"").U32(0).U32(0).U32(0).U32(0);
    w.U32(0).U8(1).Str(u"16강").Str(opponent).U32(1335).U32(1353).U32(3).U32(1);
    w.U32(0).U8(2).Str(u"8강").Str(u"").U32(1335).U32(0).U32(0).U32(0);
}

std::uint32_t U32At(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

OutMessage RoomFound(std::uint32_t room, std::uint32_t second)
{
    RoomEntry e;
    e.room = room;
    // Online, direct, a mode number: a special match.
    e.options = {1, 1, 1, 0, 0, 0, 0, 0};
    e.kind = 2;
    e.second = second;
    return MakeJoinRoomEntered(e);
}

}  // namespace

OutMessage MakeEventState(const EventState& s)
{
    Writer w;
    w.U8(0);
    StateBlock(w, s);
    return OutMessage::Make(351, w.bytes());
}

OutMessage MakeEventEntryAnswer(const std::u16string& refusal, const EventState& s)
{
    Writer w;
    w.U8(1).Str(refusal);
    StateBlock(w, s);
    return OutMessage::Make(351, w.bytes());
}

OutMessage MakeEventResult(std::uint8_t kind)
{
    Writer w;
    w.U8(2).U8(kind);
    return OutMessage::Make(351, w.bytes());
}

OutMessage MakeEventPastTournaments(const EventState& s)
{
    Writer w;
    w.U8(3).U32(3);
    Tournament(w, 5, u"<b>상대</b>");
    Tournament(w, 4, u"지난상대");
    Tournament(w, 2, u"옛상대");
    StateBlock(w, s);
    return OutMessage::Make(351, w.bytes());
}

OutMessage MakeEventOpponentGone(std::uint32_t team)
{
    Writer w;
    w.U8(4).U32(team);
    return OutMessage::Make(351, w.bytes());
}

Responder WithTournamentRoad(Responder inner)
{
    struct State {
        std::mutex lock;
        EventState event;
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), state](const InMessage& m, const auto& log) {
        {
            std::lock_guard<std::mutex> hold(state->lock);
            auto body = [&](char const* road) {
                log(std::string("[") + road + "] body " + std::to_string(m.id) + ": " + HexBytes(m.fields, "-"));
            };
            std::vector<Answer> out;
            bool mine = false;
            const Bytes& f = m.fields;
            if (m.id == 78 && f.size() >= 6 && (f[0] == 3 || f[0] == 4)) {
                mine = true;
                const bool super = f[0] == 3;
                body(super ? "super" : "event");
                const std::uint32_t stage = U32At(f, 2);
                if (f[1] == 0 && f.size() == 25) {
                    if (super) {
                        out.push_back({RoomFound(kSuperRoomNumber, 0)});
                        log("[super] 78: search for stage " + std::to_string(stage) + ": the match found (46)");
                    } else {
                        out.push_back({RoomFound(kEventRoomNumber, kEventOpponentTeam)});
                        log("[event] 78: search for stage " + std::to_string(stage) + ": the match found (46)");
                    }
                } else if (f[1] == 1 && f.size() == 6) {
                    log(std::string(super ? "[super]" : "[event]") + " 78: search cancelled, stage " + std::to_string(stage));
                } else if (super && f[1] == 2 && f.size() == 6) {
                    log("[super] 78: the prize of stage " + std::to_string(stage) + " taken");
                } else {
                    log(std::string(super ? "[super]" : "[event]") + " 78: malformed");
                }
            } else if (m.id == 126) {
                mine = true;
                body("super");
                if (f.size() == 5)
                    log("[super] 126: reward " + std::to_string(U32At(f, 1)) + " of kind " + std::to_string(f[0]));
                else
                    log("[super] 126: malformed");
            } else if (m.id == 298 && !f.empty()) {
                mine = true;
                body("event");
                EventState& s = state->event;
                if (f[0] == 0 && f.size() == 1) {
                    out.push_back({MakeEventState(s)});
                    log("[event] 298/0: the state (351/0)");
                } else if (f[0] == 1 && f.size() == 5) {
                    s.team = U32At(f, 1);
                    s.stage = 1;
                    s.entered = true;
                    out.push_back({MakeEventEntryAnswer(u"", s)});
                    log("[event] 298/1: team " + std::to_string(s.team) + " entered (351/1)");
                } else if (f[0] == 3 && f.size() == 9) {
                    out.push_back({MakeEventPastTournaments(s)});
                    log("[event] 298/3: from " + std::to_string(U32At(f, 1)) + ", " + std::to_string(U32At(f, 5)) +
                        " rows: tournaments 5, 4 and 2 (351/3)");
                } else if (f[0] == 4 && f.size() == 1) {
                    log("[event] 298/4: the match declined");
                } else {
                    log("[event] 298: malformed");
                }
            }
            if (mine)
                return out;
        }
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

}  // namespace ob2test
