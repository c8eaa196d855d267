// The training camp's road: 285 and 288 read only whole, and their answers;
// the sample region table's lengths; an accepted start sending the trainees
// away in the squad (116, 117), refusals alone.
#include "tools/testserver/team/trainingroad.h"

#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/pushmessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ob2test {
namespace {

TEST(TrainingRoad, StartAndResetReadOnlyWhole)
{
    Writer start;
    // Two trainees, the first with a coupon and the second without: 26 bytes in all.
    start.U8(3).U32(3).U32(2).U32(1015).U32(730000).U32(1016).U32(0).U8(1);
    std::optional<TrainingStart> s = ReadTrainingStart(start.bytes());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, 3);
    EXPECT_EQ(s->region, 3u);
    EXPECT_EQ(s->trainees, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{1015, 730000}, {1016, 0}}));
    EXPECT_EQ(s->option, 1);
    Writer shortStart, hugeStart, longStart;
    // The count says 2 but one pair follows. At 18 bytes the body passes the size bound (18 / 8 =
    // 2), so it is the second pair's read that fails.
    shortStart.U8(3).U32(3).U32(2).U32(1015).U32(730000).U8(1);
    // Ten bytes can hold one pair at most, so this count is refused before the loop starts.
    hugeStart.U8(0).U32(3).U32(0xFFFFFFFFu).U8(0);
    // A whole start with one byte more, refused only by the check for the end.
    longStart.Raw(start.bytes()).U8(0);
    for (const Bytes& b : {shortStart.bytes(), hugeStart.bytes(), longStart.bytes(), Bytes {}})
        EXPECT_FALSE(ReadTrainingStart(b));

    Writer reset;
    reset.U32(3).U8(2).U32(1016).U32(1017);
    auto r = ReadTrainingReset(reset.bytes());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 3u);
    EXPECT_EQ(r->second, (std::vector<std::uint32_t> {1016, 1017}));
    Writer shortReset;
    // The count promises two players and the second is missing.
    shortReset.U32(3).U8(2).U32(1016);
    EXPECT_FALSE(ReadTrainingReset(shortReset.bytes()));
}

TEST(TrainingRoad, AnswersWithTheCouponsUsed)
{
    // No inner responder and no squad, so the road's own 339 is the only answer to expect.
    Responder road = WithTrainingRoad(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    Writer start;
    start.U8(3).U32(3).U32(1).U32(1015).U32(730000).U8(0);
    InMessage m;
    m.id = 285;
    m.fields = start.bytes();
    std::vector<Answer> a = road(m, log);
    ASSERT_EQ(a.size(), 1u);
    Writer want;
    // Result 0, region 3, one coupon used, 600 saved, one player sent.
    want.U16(339).U8(0).U32(3).U32(1).U32(kTrainingCouponSaving).U32(1);
    EXPECT_EQ(a[0].message.payload, want.bytes());
    // Without its last byte, the option, the start no longer reads; it is logged and gets no
    // answer.
    m.fields.pop_back();
    EXPECT_TRUE(road(m, log).empty());
    EXPECT_EQ(lines.back(), "[training] message 285: malformed");
}

TEST(TrainingRoad, TheSampleTablesLengths)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    // Asserted, as a string must not be built from a null pointer.
    ASSERT_NE(top, nullptr);
    std::ifstream in(std::string(top) + "/data/sample/db/TrainingRegion.db", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto regions = ReadTrainingRegionLengths(text.str());
    ASSERT_TRUE(regions);
    // A file that could not be opened reads as an empty text and gives an empty map, so this check
    // catches it where the one above does not.
    ASSERT_EQ(regions->size(), 4u);
    // Spain: no first match option, no third hour option.
    EXPECT_EQ(regions->at(3).matches, (std::array<std::int32_t, 3> {0, 5, 10}));
    EXPECT_EQ(regions->at(3).hours, (std::array<std::int32_t, 3> {12, 24, 0}));
    // Three columns where 23 are needed.
    EXPECT_FALSE(ReadTrainingRegionLengths("1|2|3~"));
    // Twenty-two separators with nothing after the last give 22 cells, one short.
    EXPECT_FALSE(ReadTrainingRegionLengths(std::string(22, '|') + "~"));
}

TEST(TrainingRoad, AnAcceptedStartSendsTheTraineesAwayAndRefusalsStandAlone)
{
    auto squad = std::make_shared<ServerSquad>();
    DeckPlayer a, b;
    a.id = 1030;
    b.id = 1031;
    // He trained in region 3 once before: his count goes on.
    Writer old;
    // A finished training in the 28-byte form: region 3, option 1, by matches, none left, count 1,
    // state 0, no end. At any other length the start would not take it for a record of the region,
    // and his count would begin again at 1.
    old.U8(3).U8(1).U8(0).U32(0).U8(1).U32(0).Raw(Bytes(16, 0));
    b.trainingRecords.push_back(old.bytes());
    squad->league.squad = {a, b};
    TrainingRoadOptions o;
    // Accepts the first start only; the two refusals that follow use the lowest and the highest
    // refusal result.
    o.startResults = {0, 1, 7};
    o.squad = squad;
    o.regions[3] = TrainingLengths {{0, 5, 10}, {12, 24, 0}};
    // The clock is shared with the other tests, so it is kept here and put back at the end.
    const std::array<std::uint16_t, 8> clock = ServerClock();
    // Thursday 17 December 2026, 12:00, so the end times below are fixed.
    SetServerClock({2026, 12, 4, 17, 12, 0, 0, 0});
    Responder road = WithTrainingRoad(nullptr, o);
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    Writer start;
    // Timed, both players, option 1, which is 24 hours in region 3.
    start.U8(3).U32(3).U32(2).U32(1030).U32(0).U32(1031).U32(0).U8(1);
    InMessage m;
    m.id = 285;
    m.fields = start.bytes();
    std::vector<Answer> first = road(m, log);
    ASSERT_EQ(first.size(), 3u);
    // Byte 2 is the first after the id, the result.
    EXPECT_EQ(first[0].message.payload[2], 0);
    EXPECT_EQ(first[1].message.payload[0] | first[1].message.payload[1] << 8, 116);
    EXPECT_EQ(first[2].message.payload[0] | first[2].message.payload[1] << 8, 117);
    EXPECT_EQ(lines.back(), "[training] 2 players away in training; 116 and 117 back");
    for (const DeckPlayer& p : squad->league.squad) {
        EXPECT_EQ(p.positions[0], 37);
        EXPECT_EQ(p.positions[3], 37);
        EXPECT_EQ(p.currentRegion, 3u);
        // One record, not two, for player 1031 as well: the old one of this region is replaced.
        // Asserted, as the next lines index into it.
        ASSERT_EQ(p.trainingRecords.size(), 1u);
        const Bytes& r = p.trainingRecords[0];
        ASSERT_EQ(r.size(), 28u);
        EXPECT_EQ(r[0], 3);
        EXPECT_EQ(r[1], 1);
        EXPECT_EQ(r[2], 1) << "timed";
        EXPECT_EQ(r[7], p.id == 1031 ? 2 : 1) << "the count at the region";
        EXPECT_EQ(r[8], 1) << "running";
        // 24 hours after 17 December 12:00 (Python: datetime(2026, 12, 17,
        // 12) + timedelta(hours=24) is Friday 18 December 12:00).
        Bytes end(r.begin() + 12, r.end());
        Writer want;
        for (std::uint16_t v : {2026, 12, 5, 18, 12, 0, 0, 0})
            want.U16(v);
        EXPECT_EQ(end, want.bytes());
    }
    // The next two starts are refused: the result byte alone, nothing sent
    // away; the last result repeats.
    for (std::uint8_t result : {1, 7, 7}) {
        std::vector<Answer> a = road(m, log);
        ASSERT_EQ(a.size(), 1u) << int(result);
        Writer want;
        want.U16(339).U8(result);
        EXPECT_EQ(a[0].message.payload, want.bytes());
    }
    // By matches: the matches of the option, no end.
    Writer byMatches;
    // By matches with option 2, so 10 matches in region 3.
    byMatches.U8(0).U32(3).U32(1).U32(1030).U32(0).U8(2);
    // Applied directly, as the road has reached its last result and would refuse this start.
    ASSERT_EQ(ApplyTrainingStart(*squad, *ReadTrainingStart(byMatches.bytes()), o.regions[3], ServerClock()),
              (std::vector<std::uint32_t> {1030}));
    // The first player is 1030. His timed record from the first start is replaced, and his count
    // goes from 1 to 2.
    const Bytes& r = squad->league.squad[0].trainingRecords[0];
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 10);
    EXPECT_EQ(r[7], 2);
    EXPECT_EQ(Bytes(r.begin() + 12, r.end()), Bytes(16, 0));
    SetServerClock(clock);
}

// The finish request brings back exactly the trainings that have ended,
// reports them in place of the inner road's report, and sends the squad
// as it then stands; with none ended the inner answer stands alone.
TEST(TrainingRoad, TheFinishBringsBackTheEndedTrainings)
{
    const std::array<std::uint16_t, 8> clock = ServerClock();
    SetServerClock({2026, 12, 4, 17, 12, 0, 0, 0});
    // Builds a record in the layout the start writes, with option 0 and a count of 1; a case
    // varies only what decides whether the training has ended.
    auto record = [](std::uint8_t region, std::uint8_t kind, std::uint32_t left, std::uint32_t state,
                     std::array<std::uint16_t, 8> end) {
        Writer r;
        r.U8(region).U8(0).U8(kind).U32(left).U8(1).U32(state);
        for (std::uint16_t v : end)
            r.U16(v);
        return r.bytes();
    };
    // The last column tells whether the finish should bring the player back. Cases 1 to 3 stand a
    // second before, on and after the clock.
    struct Case {
        std::uint32_t id;
        std::uint16_t position;
        std::optional<Bytes> current;
        bool back;
    } cases[] = {
        {1, 37, record(1, 1, 0, 1, {2026, 12, 4, 17, 11, 59, 59, 0}), true},  // timed, past its end
        {2, 37, record(1, 1, 0, 1, {2026, 12, 4, 17, 12, 0, 0, 0}), true},    // timed, ends now
        {3, 37, record(1, 1, 0, 1, {2026, 12, 4, 17, 12, 0, 1, 0}), false},   // a second to go
        {4, 37, record(2, 0, 0, 1, {}), true},                               // by matches, none left
        {5, 37, record(2, 0, 3, 1, {}), false},                              // three matches left
        {6, 37, record(1, 1, 0, 0, {2027, 1, 5, 1, 0, 0, 0, 0}), true},       // the server ended it
        {7, 37, std::nullopt, true},                                         // no current record
        {8, 33, record(1, 1, 0, 1, {2026, 1, 4, 1, 0, 0, 0, 0}), true},       // moved back, not completed
        {9, 33, std::nullopt, false},                                        // neither away nor training
    };
    auto squad = std::make_shared<ServerSquad>();
    for (Case const& c : cases) {
        DeckPlayer p;
        p.id = c.id;
        for (int set = 0; set < 4; ++set)
            p.positions[set] = c.position;
        // Cases 7 and 9 keep no record and no current region; only the position tells them apart.
        if (c.current) {
            p.trainingRecords.push_back(*c.current);
            p.currentRegion = (*c.current)[0];
        }
        squad->league.squad.push_back(p);
    }
    Responder inner = [](const InMessage& m, const std::function<void(const std::string&)>&) {
        // An inner report with a count of 0, which the road must replace with its own when someone
        // comes back.
        return m.id == 287 ? std::vector<Answer> {{OutMessage::Make(341, Bytes(4, 0))}} : std::vector<Answer> {};
    };
    TrainingRoadOptions o;
    o.squad = squad;
    Responder road = WithTrainingRoad(inner, o);
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    InMessage m;
    // The fields stay empty, as the road takes only a 287 without a body for the finish.
    m.id = 287;
    std::vector<Answer> a = road(m, log);
    // Three and not four: the inner 341 is gone.
    ASSERT_EQ(a.size(), 3u);
    auto id = [](const Answer& x) { return x.message.payload[0] | x.message.payload[1] << 8; };
    EXPECT_EQ(id(a[0]), 341);
    EXPECT_EQ(id(a[1]), 116);
    EXPECT_EQ(id(a[2]), 117);
    EXPECT_EQ(lines.back(), "[training] finish (287): back from training 1 2 4 6 7 8; 341, 116 and 117 back");
    // The report: six records, the kind offset of each training.
    const Bytes& report = a[0].message.payload;
    // The id, the count word and 15 bytes for each of the six players, 96 in all. The first record
    // starts at byte 6.
    ASSERT_EQ(report.size(), 2u + 4 + 6 * 15);
    EXPECT_EQ(report[2], 6);
    EXPECT_EQ(report[6], 1);
    EXPECT_EQ(report[6 + 5], 2) << "stat points";
    EXPECT_EQ(report[6 + 6], 3) << "player 1, timed";
    EXPECT_EQ(report[6 + 7], 1) << "one value";
    EXPECT_EQ(report[6 + 11], 5) << "five points";
    // Player 3 is not back, so player 4 has the third record, at 6 + 2 * 15.
    EXPECT_EQ(report[6 + 2 * 15 + 6], 0) << "player 4, by matches";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        DeckPlayer const& p = squad->league.squad[i];
        // Those brought back stand at 33, and the others stay where they were; player 8 was at 33
        // from the start.
        const std::uint16_t want = cases[i].back ? 33 : cases[i].position;
        EXPECT_EQ(p.positions[0], want) << p.id;
        EXPECT_EQ(p.positions[3], want) << p.id;
        // Player 7 came back without a record, so there is no state word to look at.
        if (cases[i].back && !p.trainingRecords.empty())
            EXPECT_EQ(Bytes(p.trainingRecords[0].begin() + 8, p.trainingRecords[0].begin() + 12), Bytes(4, 0)) << p.id;
        // Only players 3 and 5 still have a current region: the ones back have lost theirs, and
        // player 9 had none.
        EXPECT_EQ(p.currentRegion == 0, cases[i].back || !cases[i].current) << p.id;
    }
    EXPECT_EQ(squad->league.squad[2].trainingRecords[0][8], 1) << "still running";
    // Nothing more has ended: the inner road's report alone.
    std::vector<Answer> again = road(m, log);
    // The same clock and the same request: the players brought back are neither away nor in
    // training now, so they are not reported twice.
    ASSERT_EQ(again.size(), 1u);
    // 0x55 0x01 is 341 with its low byte first, followed by the inner report's count of 0.
    EXPECT_EQ(again[0].message.payload, (Bytes {0x55, 0x01, 0, 0, 0, 0}));
    SetServerClock(clock);
}

}  // namespace
}  // namespace ob2test
