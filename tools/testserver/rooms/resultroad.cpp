// The result screen's messages from the server's side.
#include "tools/testserver/rooms/resultroad.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/core/userrecords.h"

namespace ob2test {

namespace {

// Turns a finished match into the messages shown after it, written field by field as bytes with
// the low byte first. EvaluationFromMatch condenses a match summary into an EvaluationRecord, and
// the evaluation (328), the score (84), the settlement and the home-and-away tie are all derived
// from that record. In its stats, index 4 holds a side's goals and kShootOutStat its shoot-out
// goals; side 0 belongs with the list mine, side 1 with theirs. WithResultMessages answers the
// match report and leave requests from a prepared record, while the other builders are called
// directly.
void PutU8(Bytes& b, std::uint8_t v) { b.push_back(v); }
// Low byte first: 328 is written as 48 01 in hex.
void PutU16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies the bit pattern with memcpy, since reading a float through an integer pointer is
// undefined. 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
void PutF32(Bytes& b, float f)
{
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(b, v);
}

}  // namespace

// The body has no field tags, so a reader finds everything by position. Changing the width or
// order of one write moves all that follows.
Bytes EvaluationBody(const EvaluationRecord& r)
{
    Bytes b;
    PutU32(b, 1);
    PutU32(b, 2);
    PutU8(b, 0);
    PutU8(b, 1);
    PutU8(b, 0);
    for (int side = 0; side < 2; ++side) {
        PutU32(b, r.teamIds[side]);
        PutU32(b, 0);
        PutU32(b, 0);
        for (std::int32_t s : r.stats[side])
            PutU32(b, static_cast<std::uint32_t>(s));
        // The count is one byte and must match the entries behind it, so a side may hold at most
        // 255 values.
        PutU8(b, static_cast<std::uint8_t>(r.playerValues[side].size()));
        // Ids are made up by side: the first side counts from 101, the second from 201.
        std::uint32_t id = 101 + 100 * std::uint32_t(side);
        for (std::int32_t v : r.playerValues[side]) {
            // Each entry is 224 bytes: the id in bytes 0 to 3, the value in bytes 16 to 19, zeros
            // elsewhere.
            Bytes entry(224, 0);
            for (int i = 0; i < 4; ++i) {
                entry[i] = static_cast<std::uint8_t>(id >> (8 * i));
                entry[16 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
            }
            b.insert(b.end(), entry.begin(), entry.end());
            ++id;
        }
        PutU8(b, 0);
    }
    b.insert(b.end(), 76, 0);
    PutU8(b, r.goals);
    // The loop ends even at the largest count, 255, because g stops on reaching it and never has
    // to wrap.
    for (std::uint8_t g = 0; g < r.goals; ++g) {
        Bytes entry(28, 0);
        // The first byte just alternates, so three goals give 0, 1, 0 whichever side scored them.
        entry[0] = g & 1;
        b.insert(b.end(), entry.begin(), entry.end());
    }
    PutU8(b, 0);
    PutU8(b, 0);
    PutU8(b, 0);
    for (float a : r.averages)
        PutF32(b, a);
    PutU32(b, 0);
    for (const auto* list : {&r.mine, &r.theirs}) {
        PutU8(b, static_cast<std::uint8_t>(list->size()));
        for (const EvaluationEntry& e : *list) {
            Bytes entry;
            PutU32(entry, e.playerId);
            PutU16(entry, e.position);
            PutU16(entry, 0);
            PutF32(entry, e.rating);
            PutU32(entry, 0);
            PutU32(entry, e.best);
            // The fields above take 20 bytes; zeros fill the entry to its fixed 40, which places
            // the next one correctly.
            entry.resize(40, 0);
            b.insert(b.end(), entry.begin(), entry.end());
        }
    }
    return b;
}

// Builds the record from the match's own figures. Players whose side is not 0 are listed under
// theirs, and a match without players gives empty lists and averages of 0.
EvaluationRecord EvaluationFromMatch(const MatchRecordSummary& s)
{
    EvaluationRecord r;
    for (int side = 0; side < 2; ++side) {
        r.teamIds[side] = static_cast<std::uint32_t>(s.teams[side]);
        // The team record shows the engine's statistics: shots, passes,
        // possession and the territory bars beside the score.
        std::copy(std::begin(s.teamStats[side]), std::end(s.teamStats[side]), r.stats[side]);
        // Written after the copy, which would otherwise put the engine's own values back over the
        // goals and the shoot-out.
        r.stats[side][4] = s.goals[side];
        r.stats[side][kShootOutStat] = s.shootOut[side];
    }
    // Negative goals count as 0 and the sum is taken in 64 bits, so it cannot overflow before the
    // cap. The cap is 255 because the goal count is sent as one byte.
    const std::int64_t goals = std::int64_t(std::max(s.goals[0], 0)) + std::max(s.goals[1], 0);
    r.goals = static_cast<std::uint8_t>(std::min<std::int64_t>(goals, 255));
    for (const MatchRecordSummary::Player& p : s.players) {
        auto& list = p.side == 0 ? r.mine : r.theirs;
        // The list's length is also sent as one byte. Further players of a full side are passed
        // over while the other side can still grow.
        if (list.size() >= 255)
            continue;
        // Starts at 6.0 and adds weighted counts, negative ones as 0. Two goals, an assist, three
        // shots on goal, four tackles and thirty passes give 6 + 2 + 0.5 + 0.75 + 0.4 + 0.6 =
        // 10.25, which is stored as 10.0.
        const double rating = 6.0 + std::max(p.goals, 0) + 0.5 * std::max(p.assists, 0) +
                              0.25 * std::max(p.shotsOnGoal, 0) + 0.5 * std::max(p.saves, 0) +
                              0.1 * std::max(p.tackles, 0) + 0.02 * std::max(p.passes, 0);
        EvaluationEntry e;
        e.playerId = static_cast<std::uint32_t>(p.id);
        // Placed on the result's formation board by the record's position.
        e.position = static_cast<std::uint16_t>(std::clamp(p.position, 0, 0xFFFF));
        e.rating = static_cast<float>(std::min(rating, 10.0));
        list.push_back(e);
    }
    // The sides' average ratings (the user's previous average taken as the
    // same: this server keeps no history) and the match's best player, the
    // first of the highest rating.
    auto mean = [](const std::vector<EvaluationEntry>& list) {
        double sum = 0;
        for (const EvaluationEntry& e : list)
            sum += e.rating;
        // The empty case is answered first, as it would divide by zero.
        return list.empty() ? 0.0f : static_cast<float>(sum / double(list.size()));
    };
    r.averages[0] = r.averages[1] = mean(r.mine);
    r.averages[2] = mean(r.theirs);
    // Points into the lists themselves so the mark lands in the record; they must not grow while
    // it is in use. With 7.5 as the top rating on both sides, the player in mine is kept because
    // the comparison is strict.
    EvaluationEntry* best = nullptr;
    for (auto* list : {&r.mine, &r.theirs})
        for (EvaluationEntry& e : *list)
            if (!best || e.rating > best->rating)
                best = &e;
    // Stays null when neither side has players, and then nobody is marked.
    if (best)
        best->best = 1;
    return r;
}

// Gives one log line such as "score 2:1, ratings 0/1029=7.5", where the 0 before the slash is the
// side and 1029 the player.
std::string EvaluationLine(const EvaluationRecord& r)
{
    std::string line = "score " + std::to_string(r.stats[0][4]) + ":" + std::to_string(r.stats[1][4]) + ", ratings";
    int side = 0;
    for (const auto* list : {&r.mine, &r.theirs}) {
        for (const EvaluationEntry& e : *list) {
            char one[48];
            std::snprintf(one, sizeof one, " %d/%u=%.1f", side, e.playerId, double(e.rating));
            line += one;
        }
        ++side;
    }
    return line;
}

OutMessage MakeEvaluation(const EvaluationRecord& r) { return OutMessage::Make(328, EvaluationBody(r)); }

OutMessage MakeCoopResultInfo(std::uint8_t state, std::uint8_t rows, std::uint8_t values)
{
    Bytes b;
    PutU8(b, 1);
    PutU8(b, 2);
    PutU8(b, state);
    PutU8(b, rows);
    // A row is five 32-bit numbers and its index, 21 bytes in all. Row 2 carries 2000 to 2004 and
    // then 2, so a misplaced field shows in the numbers.
    for (std::uint8_t i = 0; i < rows; ++i) {
        for (int k = 0; k < 5; ++k)
            PutU32(b, 1000u * i + std::uint32_t(k));
        PutU8(b, i);
    }
    PutU8(b, values);
    for (std::uint8_t i = 0; i < values; ++i)
        PutU32(b, 7u + i);
    return OutMessage::Make(57, b);
}

OutMessage MakePlayerBonus(std::uint32_t points)
{
    Bytes b;
    PutU8(b, 0);
    PutU32(b, points);
    return OutMessage::Make(152, b);
}

// Returns 0 when side 0 wins, 1 when side 1 wins and 2 for a draw.
std::uint8_t FirstTeamResult(const EvaluationRecord& r)
{
    std::int32_t a = r.stats[0][4], c = r.stats[1][4];
    // The shoot-out counts only when the goals are level: 1:1 with a shoot-out of 4:3 gives 0.
    if (a == c) {
        a = r.stats[0][kShootOutStat];
        c = r.stats[1][kShootOutStat];
    }
    return a > c ? 0 : a < c ? 1 : 2;
}

// Without userTeamFirst the teams, goals and shoot-outs swap places but the result byte does not.
// A 2:1 win of side 0 is then sent as goals 1 and 2 with result 0.
OutMessage MakeMatchScore(const EvaluationRecord& r, bool userTeamFirst)
{
    const int a = userTeamFirst ? 0 : 1, c = 1 - a;
    Bytes b;
    PutU32(b, r.teamIds[a]);
    PutU32(b, r.teamIds[c]);
    PutU32(b, static_cast<std::uint32_t>(r.stats[a][4]));
    PutU32(b, static_cast<std::uint32_t>(r.stats[c][4]));
    PutU32(b, static_cast<std::uint32_t>(r.stats[a][kShootOutStat]));
    PutU32(b, static_cast<std::uint32_t>(r.stats[c][kShootOutStat]));
    // The result is the user's, whichever side comes first.
    PutU8(b, FirstTeamResult(r));
    return OutMessage::Make(84, b);
}

// Fills the settlement's block with fixed amounts; of the match itself only a win of side 0
// changes them, adding 20 experience to the 30 every match gives.
Settlement SettlementOfMatch(const EvaluationRecord& r, std::uint32_t managerExperience, bool roomMatch)
{
    Settlement s;
    s.block[0] = 30;
    s.block[1] = FirstTeamResult(r) == 0 ? 20 : 0;
    s.block[11] = 500;
    s.block[12] = 50;
    s.block[13] = 40;
    s.block[14] = 100;
    s.block[15] = 20;
    s.block[16] = 30;
    s.experience = s.block[0] + s.block[1];
    // What the result screen totals: a room made in the multi-play lobby
    // counts the fellowship value in place of the difficulty and sponsor.
    s.lp = roomMatch ? s.block[11] + s.block[12] + s.block[15] + s.block[16]
                     : s.block[11] + s.block[12] + s.block[14] + s.block[15] + s.block[17];
    // Needs the experience computed above: 1000 before a won match becomes 1050.
    s.block[20] = static_cast<std::int32_t>(managerExperience) + s.experience;
    return s;
}

// The experience and lp members are not written themselves; the client gets the block they were
// summed from, and SettlementLine logs them.
OutMessage MakeSettlement(const Settlement& s)
{
    Bytes b;
    PutU8(b, 0);  // no growth entries
    for (std::int32_t v : s.block)
        PutU32(b, static_cast<std::uint32_t>(v));
    PutU32(b, s.gp);
    PutU8(b, s.star);
    PutU32(b, 0);  // no manager-experience item
    PutU8(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
    PutU8(b, 0);  // not a world-tour match
    PutU32(b, 0);
    PutU8(b, 0);  // the score stays
    return OutMessage::Make(137, b);
}

std::string SettlementLine(const Settlement& s)
{
    return "experience " + std::to_string(s.experience) + ", LP " + std::to_string(s.lp) + ", manager experience " +
           std::to_string(s.block[20]);
}

// The id follows the chosen box, so box 2 gives card 9102.
CardRecord GiftBoxCard(std::uint8_t chosen, std::uint32_t player)
{
    CardRecord card;
    card.id = 9100 + chosen;
    card.serial = 1;
    card.playerId = player;
    card.grade = 2;
    card.remaining = 30;
    card.price = 45000;
    card.rate = 50;
    return card;
}

OutMessage MakeGiftBoxResult(std::uint8_t chosen, std::uint32_t player, std::uint32_t other1, std::uint32_t other2)
{
    Writer w;
    w.U8(chosen);
    // The two cards not chosen are sent as player, 30000 and 50, ten bytes each; the chosen one
    // follows below as a full card.
    for (std::uint32_t other : {other1, other2})
        w.U32(other).U32(30000).U16(50);
    w.U8(0).U8(0).U8(0);  // unused, code 0, unused
    PutCard(w, GiftBoxCard(chosen, player));
    return OutMessage::Make(235, w.bytes());
}

OutMessage MakeEventReward(std::uint32_t itemCode)
{
    Writer w;
    w.U32(itemCode);
    return OutMessage::Make(236, w.bytes());
}

const char16_t kTicketEventName[] = u"새해 응모권";
const char16_t kTicketEventNotice[] = u"이벤트 기간에는 선물상자에서 새해 응모권이 나옵니다.";

OutMessage MakeTicketEvent()
{
    // The event list as 151 carries it: a guide entry, then the ticket
    // event. The first value's high bits are not the maximum's.
    return MakeGuideList({{18, 0, u"이벤트 안내", u"", 0, 0},
                          {9, 0, kTicketEventName, kTicketEventNotice, 0x00050000u | kTicketEventMax, kTicketEventTheme}});
}

OutMessage MakeWorldTourReward(std::uint32_t value)
{
    Bytes b;
    PutU32(b, value);
    return OutMessage::Make(215, b);
}

OutMessage MakeCoopUserLeft(std::uint32_t userKey)
{
    Bytes b;
    PutU8(b, 2);
    PutU32(b, userKey);
    return OutMessage::Make(48, b);
}

// Returns the messages in the order they are to be sent. ownTeam goes out unchanged as the body of
// 116, so it must already be in wire form.
std::vector<OutMessage> ResultPushes(const EvaluationRecord& r, bool coop, std::uint32_t worldTourReward,
                                     const Bytes& ownTeam)
{
    // 116 carries the own team as the server holds it (the client reads it
    // into the user state).
    // The client takes the first team for the user's only when it is the
    // manager's own; a co-op side plays under the run's team, so its 84
    // names the user's side second.
    std::vector<OutMessage> out {MakeMatchScore(r, !coop), MakeWorldTourReward(worldTourReward),
                                 OutMessage::Make(116, ownTeam)};
    if (coop)
        out.push_back(OutMessage::Make(58));
    return out;
}

// Describes what ResultPushes sends and has to change along with it. The score is printed with
// side 0 first even in co-op, where the message itself is the other way round, hence the note in
// brackets.
std::string ResultPushesLine(const EvaluationRecord& r, bool coop, std::uint32_t worldTourReward)
{
    const bool shootOut = r.stats[0][kShootOutStat] != 0 || r.stats[1][kShootOutStat] != 0;
    return "84 score " + std::to_string(r.stats[0][4]) + ":" + std::to_string(r.stats[1][4]) +
           (shootOut ? " shoot-out " + std::to_string(r.stats[0][kShootOutStat]) + ":" +
                           std::to_string(r.stats[1][kShootOutStat])
                     : std::string()) +
           (coop ? " (user's side second)" : "") + " (result " +
           std::to_string(FirstTeamResult(r)) + "), 215 reward " + std::to_string(worldTourReward) + ", 116" +
           (coop ? ", 58" : "");
}

// The evaluation comes from the record given here; the client's match report is only checked and
// logged. A malformed report gets no answer and does not reach inner.
Responder WithResultMessages(Responder inner, EvaluationRecord record)
{
    return [inner, record](const InMessage& m, const std::function<void(const std::string&)>& log) {
        if (m.id == 80) {
            auto report = ReadMatchReport(m.fields);
            if (!report) {
                log("result: malformed match report");
                return std::vector<Answer> {};
            }
            log("result: match report, end state " + std::to_string(report->endState) +
                (report->series ? ", with series block" : ""));
            EvaluationRecord r = record;
            return std::vector<Answer> {{MakeEvaluation(r)}};
        }
        // Both leave requests are answered with 44 here, so inner never sees them.
        if (m.id == 54 || m.id == 117) {
            log("result: leave request " + std::to_string(m.id));
            return std::vector<Answer> {{OutMessage::Make(44)}};
        }
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

// Only the exact value "1" switches this on; an unset variable, "0" or "true" leaves it off.
bool HomeAwayRoomFromEnvironment()
{
    const char* v = std::getenv("OB2_SERVER_HOME_AWAY_ROOM");
    return v && std::string(v) == "1";
}

OutMessage MakeTwoLegRecord(const TwoLeg& first, const TwoLeg& second)
{
    Writer w;
    w.U8(1);
    // A leg takes 20 bytes, with the shoot-out ahead of the goals, which makes the body 41 bytes
    // with the leading 1.
    for (TwoLeg const* leg : {&first, &second})
        w.U32(leg->firstUser).U32(leg->secondUser).U16(leg->firstShootOut).U16(leg->secondShootOut)
            .U16(leg->firstGoals).U16(leg->secondGoals).U32(0);
    return OutMessage::Make(80, w.bytes());
}

// Adds up both legs from the view of the first leg's firstUser and returns the winner's user key,
// or 0 when goals and shoot-out are both level.
std::uint32_t TwoLegWinner(const TwoLeg& first, const TwoLeg& second)
{
    // The second leg is played the other way round.
    const bool swapped = second.firstUser == first.secondUser;
    // If A beats B 1:0 and then loses 0:2 with B named first, swapped is true and the totals are 1
    // + 0 = 1 and 0 + 2 = 2, so B wins.
    const int a = first.firstGoals + (swapped ? second.secondGoals : second.firstGoals);
    const int b = first.secondGoals + (swapped ? second.firstGoals : second.secondGoals);
    if (a != b)
        return a > b ? first.firstUser : first.secondUser;
    // Only the second leg's shoot-out decides a level tie; the first leg's is not looked at.
    const int sa = swapped ? second.secondShootOut : second.firstShootOut;
    const int sb = swapped ? second.firstShootOut : second.secondShootOut;
    if (sa != sb)
        return sa > sb ? first.firstUser : first.secondUser;
    return 0;
}

// Pairs a made-up first leg, in which the opponent is named first and the goals are constants,
// with the match just played. The user is named first in the second leg and takes side 0's
// figures, so TwoLegWinner sees the legs as swapped.
std::pair<TwoLeg, TwoLeg> HomeAwayTie(const EvaluationRecord& played, std::uint32_t user, std::uint32_t opponent)
{
    TwoLeg first {opponent, user, 0, 0, kHomeAwayFirstLegGoals[0], kHomeAwayFirstLegGoals[1]};
    TwoLeg second {user,
                   opponent,
                   static_cast<std::uint16_t>(played.stats[0][kShootOutStat]),
                   static_cast<std::uint16_t>(played.stats[1][kShootOutStat]),
                   static_cast<std::uint16_t>(played.stats[0][4]),
                   static_cast<std::uint16_t>(played.stats[1][4])};
    return {first, second};
}

}  // namespace ob2test
