// The club road: the account's club pushed after the lobby entry, and the
// club requests logged.
#include "tools/testserver/club/clubroad.h"

#include "tools/testserver/login/channelroad.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/wire.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace ob2test {

namespace {

// Sample members beside the user (ids of the club band 47000-47999).
constexpr std::uint32_t kViceMaster = 47001;
constexpr std::uint32_t kMember = 47002;

bool Logged(std::uint16_t id)
{
    switch (id) {
    case 237: case 238: case 240: case 245: case 255: case 256: case 259: case 264: case 267: case 268:
    case 269: case 273: case 275: case 92: return true;
    default: return false;
    }
}

}  // namespace

void PutClubTime(Writer& w, std::uint16_t y, std::uint16_t mo, std::uint16_t d, std::uint16_t h, std::uint16_t mi)
{
    for (std::uint16_t v : {y, mo, std::uint16_t(0), d, h, mi, std::uint16_t(0), std::uint16_t(0)}) w.U16(v);
}

void PutClubMember(Writer& w, std::uint32_t club, const ClubMember& m)
{
    w.U32(club).U32(m.csn).U32(m.csn).U32(m.experience).Str(m.name);
    w.U32(m.grade).U32(12).U32(3).U32(5);  // grade, wins, draws, losses
    w.U32(40);                              // world tour score
    PutClubTime(w, 2026, 1, 10);            // first date
    PutClubTime(w, 2026, 2, 1);             // join date
    PutClubTime(w, 2026, 12, 3, 21, 0);     // last seen
    w.U32(0).U32(0).U32(0).U32(0).Str(u"").U8(0);  // FreeData
    w.U32(m.state).U32(m.online).U32(900).Str(u"").U32(0).U32(0);
}

std::vector<OutMessage> ClubPushMessages(const ClubRoadOptions& o, std::uint32_t user)
{
    const std::u16string me = o.userName.empty() ? u"박감독" : o.userName;
    std::vector<OutMessage> out;
    Writer list;
    list.U32(1).U32(0).U32(1);
    list.U32(o.clubId).Str(o.clubName).U32(2).U32(4).U32(1).U32(3);  // mark, background, insignia, skin
    list.Str(me).U32(3).U32(0).Str(u"함께 뛰는 클럽입니다.").Str(u"이번 주 클럽 리그 참가!");
    PutClubTime(list, 2025, 5, 5);
    list.U32(user);
    out.push_back(OutMessage::Make(289, list.bytes()));

    Writer members;
    members.U32(o.clubId).U32(0).U32(3);
    PutClubMember(members, o.clubId, {user, me, 1, 2, 1, 52000});
    PutClubMember(members, o.clubId, {kViceMaster, u"김부장", 2, 2, 0, 31000});
    PutClubMember(members, o.clubId, {kMember, u"최신입", 4, 1, 1, 1200});
    out.push_back(OutMessage::Make(291, members.bytes()));

    Writer league;
    PutClubTime(league, 2026, 12, 17, 12, 0);  // the server clock
    league.U32(o.clubId).U32(5).U32(0).U32(0);     // club, serial, value, participants
    league.U32(0).U32(1000).U32(5000).U32(3000).U32(2000).U32(1000);
    PutClubTime(league, 2026, 12, 1);
    PutClubTime(league, 2026, 12, 2);
    PutClubTime(league, 2026, 12, 20);
    league.U32(0).U32(0);  // results state, no standings yet
    out.push_back(OutMessage::Make(316, league.bytes()));

    Writer on;
    on.U32(1);
    out.push_back(OutMessage::Make(322, on.bytes()));
    return out;
}

Responder WithClubRoad(Responder inner, ClubRoadOptions options)
{
    auto pushed = std::make_shared<std::atomic<bool>>(false);
    return [inner = std::move(inner), options, pushed](const InMessage& m,
                                                       const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        if (m.id == 5 && !pushed->load()) {
            const auto q = ReadReloginRequest(m.fields);
            const std::uint32_t user = options.userNumber ? options.userNumber : (q ? q->userNumber : 0);
            if (q && !pushed->exchange(true)) {
                for (OutMessage& p : ClubPushMessages(options, user)) out.push_back({p});
                log("[club] club " + std::to_string(options.clubId) + " pushed: record (289), 3 members with user " +
                    std::to_string(user) + " as master (291), league (316), service on (322)");
            }
        }
        if (m.id == 234 && !options.clubServer) {
            Writer w;
            w.U32(0);
            out.push_back({OutMessage::Make(286, w.bytes())});
            log("[club] club screen asked (234) with no club server on this road; 286 {0} back");
        }
        if (Logged(m.id)) {
            log("[club] message " + std::to_string(m.id) + " logged" + (m.id == 259 ? ", not answered" : ""));
            log("[club] body " + std::to_string(m.id) + ": " + HexBytes(m.fields, "-"));
        } else if (m.id == 53 && m.fields.size() >= 9 && m.fields[8] == 77) {
            // A league tour room's join (the room road answers it).
            log("[club] body 53: " + HexBytes(m.fields, "-"));
        }
        return out;
    };
}

}  // namespace ob2test
