#include "tools/testserver/tournaments/tournamentroad.h"

#include <memory>
#include <mutex>

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/worldcup/worldcupmessages.h"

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

namespace {

RoomUser TournamentUser(std::uint8_t seat, std::uint32_t usn, const std::u16string& name, std::uint32_t team)
{
    RoomUser u;
    u.seat = seat;
    u.usn = usn;
    u.csn = usn + 4000;
    u.league = 'N';
    u.teamId = team;
    u.name = name;
    return u;
}

// The super tournament is played with the users' own squads (team kind 0)
// from the team records the room carries; the team id stays the club's.
void PlayOwnSquad(RoomUser& u)
{
    static constexpr std::uint16_t kPlaces[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
    u.league = 0;
    u.formation = 1;
    u.squad = SampleRoomSquad(u.usn == kTournamentOpponent ? 1043 : 1029, kPlaces, 60);
    for (DeckPlayer& p : u.squad)
        p.contract = 30;
}

// 48 with the special room's tail: the history flag and the list.
OutMessage WithEventHistory(OutMessage m, bool withHistory)
{
    Writer w;
    if (withHistory) {
        w.U8(1).U32(1);
        w.U32(0).U8(1).U32(kTournamentPastOpponent).Str(u"<b>지난상대</b>").U32(1341).U32(0).U32(0).U8(1);
    } else {
        w.U8(0);
    }
    const Bytes& tail = w.bytes();
    m.payload.insert(m.payload.end(), tail.begin(), tail.end());
    return m;
}

}  // namespace

std::vector<OutMessage> MakeTournamentRoom(bool special, std::uint32_t localUser, const std::u16string& localName,
                                           std::uint32_t localTeam)
{
    RoomUser me = TournamentUser(0, localUser, localName, localTeam);
    RoomUser other = TournamentUser(5, kTournamentOpponent, special ? u"이벤트상대" : u"슈퍼상대",
                                    special ? kEventOpponentTeam : kSuperOpponentTeam);
    if (!special)
        for (RoomUser* u : {&me, &other})
            PlayOwnSquad(*u);
    // A room of two (kind 0, set-up 0). The six mode flags: the super
    // tournament's third, the special event's sixth.
    const std::array<std::uint8_t, 6> modes = special ? std::array<std::uint8_t, 6> {1, 0, 0, 0, 0, 1}
                                                      : std::array<std::uint8_t, 6> {0, 0, 1, 0, 0, 0};
    std::vector<OutMessage> out;
    out.push_back(MakeRoomInfoWithModes(special ? kEventRoomNumber : kSuperRoomNumber,
                                        special ? u"스페셜 이벤트" : u"슈퍼 토너먼트", kTournamentOpponent, modes));
    OutMessage a = MakeRoomUserAdd(me), b = MakeRoomUserAdd(other);
    if (special) {
        a = WithEventHistory(std::move(a), false);
        b = WithEventHistory(std::move(b), true);
    }
    out.push_back(std::move(a));
    out.push_back(std::move(b));
    out.push_back(MakeUserState(me, false));
    out.push_back(MakeUserState(other, false));
    return out;
}

OutMessage MakeRunningEvents(const std::vector<std::uint32_t>& events)
{
    std::vector<GuideEntry> entries;
    for (std::uint32_t kind : events) {
        GuideEntry e;
        e.kind = static_cast<std::uint8_t>(kind);
        e.title = kind == 10 ? u"슈퍼 토너먼트" : kind == 17 ? u"스페셜 이벤트" : u"이벤트 안내";
        entries.push_back(e);
    }
    return MakeGuideList(entries);
}

Responder WithTournamentRoad(Responder inner, std::uint32_t localUser, std::u16string localName,
                             TournamentCase withCase)
{
    struct State {
        std::mutex lock;
        EventState event;
        bool eventsPushed = false, resultPushed = false;
        // The league play lobby was entered (296): the lobby entry's own
        // state request comes before its screens, which would drop a
        // result popup shown then; the waiting result answers a later one.
        bool inLobby = false;
        // 0 out of the rooms, else the room's request (175 or 299).
        std::uint16_t room = 0;
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), state, localUser, localName, withCase](const InMessage& m, const auto& log) {
        std::vector<Answer> ahead;
        {
            std::lock_guard<std::mutex> hold(state->lock);
            if (m.id == 296)
                state->inLobby = true;
            if (m.id == 296 && !withCase.events.empty() && !state->eventsPushed) {
                state->eventsPushed = true;
                ahead.push_back({MakeRunningEvents(withCase.events)});
                std::string kinds;
                for (std::uint32_t k : withCase.events)
                    kinds += (kinds.empty() ? "" : " ") + std::to_string(k);
                log("[event] the running events pushed (151): " + kinds);
            }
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
                    if (withCase.eventResult && !state->resultPushed && state->inLobby) {
                        state->resultPushed = true;
                        out.push_back({MakeEventResult(withCase.eventResult)});
                        log("[event] the waiting result pushed (351/2 kind " + std::to_string(withCase.eventResult) + ")");
                    }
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
            if (m.id == 175 || m.id == 299) {
                mine = true;
                const bool special = m.id == 299;
                body(special ? "event" : "super");
                state->room = m.id;
                const std::uint32_t team = special ? (state->event.team ? state->event.team : kSuperLocalTeam) : kSuperLocalTeam;
                for (OutMessage& o : MakeTournamentRoom(special, localUser, localName, team))
                    out.push_back({std::move(o)});
                log(std::string(special ? "[event]" : "[super]") + " " + std::to_string(m.id) +
                    ": the room (49), the users (48 x2, 52 x2)");
            } else if (state->room && (m.id == 57 || m.id == 58 || m.id == 54 || m.id == 80 || m.id == 69 || m.id == 77)) {
                mine = true;
                const bool special = state->room == 299;
                char const* road = special ? "event" : "super";
                body(road);
                const std::string tag = std::string("[") + road + "] ";
                if (m.id == 57) {
                    out.push_back({MakeBallList()});
                    log(tag + "57: the ball list (55)");
                } else if (m.id == 58) {
                    if (auto q = ReadReadyRequest(m.fields)) {
                        const std::uint32_t team = special ? state->event.team : kSuperLocalTeam;
                        RoomUser me = TournamentUser(0, localUser, localName, team);
                        if (!special)
                            PlayOwnSquad(me);
                        out.push_back({MakeUserState(me, q->ready != 0)});
                        log(tag + "58: ready " + std::to_string(q->ready) + " (52)");
                        if (q->ready) {
                            // Both users are ready: the match starts (63).
                            Writer w;
                            w.U8(1).Str(u"");
                            out.push_back({OutMessage::Make(63, w.bytes())});
                            log(tag + "58: both ready, the match starts (63)");
                        }
                    } else {
                        log(tag + "58: malformed");
                    }
                } else if (m.id == 54) {
                    state->room = 0;
                    out.push_back({MakeLeaveAnswer()});
                    log(tag + "54: left (44)");
                } else if (m.id == 80) {
                    if (m.fields.size() != 2) {
                        log(tag + "80: malformed");
                    } else if (!special) {
                        // The forfeited super-tournament match is lost at the
                        // stage the user plays: the first of an empty history.
                        out.push_back({MakeSuperTournamentState(2, 0)});
                        log(tag + "80: the forfeit, kind " + std::to_string(m.fields[0]) + ", " + std::to_string(m.fields[1]) +
                            ": lost (212 kind 2)");
                    } else {
                        log(tag + "80: the forfeit, kind " + std::to_string(m.fields[0]) + ", " + std::to_string(m.fields[1]));
                    }
                } else {
                    log(tag + std::to_string(m.id) + " logged");
                }
            }
            if (mine)
                return out;
        }
        std::vector<Answer> rest = inner ? inner(m, log) : std::vector<Answer> {};
        if (ahead.empty())
            return rest;
        for (Answer& a : rest)
            ahead.push_back(std::move(a));
        return ahead;
    };
}

}  // namespace ob2test
