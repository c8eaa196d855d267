// The training camp: the candidate and 17-player rules, the option
// captions, the coupon costs, the requests' bytes, the start result's
// texts, the report's kept records, the return fix-up's rule and the
// column sort passes; then the camp on its sample layouts over a fake
// squad: the opening requests, a region tag chosen, a trainee added, the
// start popup with a coupon and the reset dialog. With OB2_TEAM_SHOTS
// naming a folder (under an X server) the screens are grabbed there.
#include "client/screens/team/trainingcamp.h"

#include "client/screens/login/login_test_support.h"

#include "client/core/framework/zexception.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr char kTeamShotsVariable[] = "OB2_TEAM_SHOTS";

std::u16string S(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

OBMMPlayer Player(std::uint32_t id, std::int16_t natural, std::uint16_t slot, std::uint32_t levelIndex = 9)
{
    OBMMPlayer p;
    p.playerId = id;
    p.baseStats.preferredPosition = natural;
    for (auto& c : p.positions)
        c = slot;
    p.levelIndex = levelIndex;
    return p;
}

STrainingRegion Region(std::int32_t id)
{
    STrainingRegion r;
    r.regionId = id;
    r.requiredManagerLevel = 5;
    r.minPlayerLevel = 10;
    for (auto& l : r.lineAllowed)
        l = 1;
    const std::int32_t lengths[6] = {5, 10, 20, 24, 48, 72};
    for (int i = 0; i < 6; ++i)
        r.length[i] = lengths[i];
    r.cost[0] = 1000, r.cost[1] = 1800, r.cost[2] = 3200;
    r.trainingLimit = 2;
    r.name = u"스페인";
    r.resetCost = 1500;
    return r;
}

struct SSent {
    std::vector<std::uint8_t> bytes;
    int reply = 0;
    int Id() const { return bytes.size() >= 2 ? bytes[0] | bytes[1] << 8 : -1; }
};

// The camp's world: a squad, a region table, the LP, the coupons held,
// the boxes shown and the requests sent.
struct SCampWorld {
    COBLeagueContext league;
    ZList<OBMMPlayer>& squad = league.m_squad;
    std::vector<STrainingRegion> regions;
    int managerLevel = 5;
    long long lp = 100000;
    std::map<std::uint32_t, int> coupons {{kFreeTrainingCoupon, 0}, {kHalfTrainingCoupon, 1}};
    std::vector<std::uint32_t> couponTable {kFreeTrainingCoupon, kHalfTrainingCoupon};
    std::vector<std::u16string> told;
    bool answer = true;
    std::vector<SSent> sent;
    std::vector<std::vector<STrainingReportRecord>> reports;
    SYSTEMTIME now {2026, 12, 4, 17, 12, 0, 0, 0};
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    SCampWorld()
    {
        regions = {Region(3)};
        STrainingCampServices s;
        s.squad = [this] { return &squad; };
        s.league = [this] { return &league; };
        s.managerLevel = [this] { return managerLevel; };
        s.lp = [this] { return lp; };
        s.usableCount = [this](std::uint32_t code) { return coupons[code]; };
        s.itemName = [](std::uint32_t code) {
            return code == kFreeTrainingCoupon ? u"무료" : code == kHalfTrainingCoupon ? u"반값" : u"기타";
        };
        s.regions = [this] { return regions; };
        s.region = [this](std::int32_t id) -> STrainingRegion const* {
            for (STrainingRegion const& r : regions)
                if (r.regionId == id)
                    return &r;
            return nullptr;
        };
        s.couponFactor = [](std::uint32_t code) -> std::optional<double> {
            if (code == kFreeTrainingCoupon)
                return 0.0;
            if (code == kHalfTrainingCoupon)
                return 0.5;
            return std::nullopt;
        };
        s.couponCodes = [this] { return couponTable; };
        s.displayName = [](std::uint32_t id) { return u"D" + std::u16string(1, static_cast<char16_t>(u'a' + id % 26)); };
        s.nameWithIcon = [](std::uint32_t id) { return u"N" + std::u16string(1, static_cast<char16_t>(u'a' + id % 26)); };
        s.positionName = [](int) { return std::u16string(u"P"); };
        s.trainingBonus = [](std::uint32_t) { return 0; };
        s.serverTime = [this] { return now; };
        s.send = [this](CPane*, CSendPacket const& p, int reply, int) {
            sent.push_back({std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength()), reply});
        };
        s.tell = [this](std::u16string const& t) { told.push_back(t); };
        s.ask = [this](std::u16string const& t) {
            told.push_back(t);
            return answer;
        };
        s.report = [this](std::vector<STrainingReportRecord> const& r) { reports.push_back(r); };
        s.team = [this] { return team.get(); };
        s.gameKind = [] { return std::uint8_t {2}; };
        SetTrainingCampServices(std::move(s));
    }
    ~SCampWorld() { SetTrainingCampServices({}); }
    // A squad of n match-ready field players, the first a goalkeeper.
    void Ready(int n)
    {
        for (int i = 0; i < n; ++i)
            squad.AddTail(Player(100 + static_cast<std::uint32_t>(i), i == 0 ? 0 : 10, i == 0 ? 0 : 32));
    }
    int Count(int id) const
    {
        int n = 0;
        for (SSent const& s : sent)
            n += s.Id() == id;
        return n;
    }
};

CInPacket Packet(std::vector<std::uint8_t> const& fields) { return CInPacket::FromPayload(fields.data(), fields.size()); }
void U32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Python's own grouping of each number, format(n, ','): the reference of
// the camp's fee, price and total texts. Empty when python3 does not answer.
std::vector<std::u16string> PythonGroupings(std::vector<long long> const& numbers)
{
    std::string cmd = "python3 -c \"import sys\nfor a in sys.argv[1:]: print(format(int(a), ','))\"";
    for (long long n : numbers)
        cmd += " " + std::to_string(n);
    std::vector<std::u16string> out;
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[64];
    while (std::fscanf(p, "%63s", buf) == 1)
        out.emplace_back(buf, buf + std::strlen(buf));
    pclose(p);
    if (out.size() != numbers.size())
        out.clear();
    return out;
}

TEST(trainingcamp_Rules, WhoIsACandidate)
{
    SCampWorld world;
    const STrainingRegion r = Region(3);
    OBMMPlayer counted = Player(5, 10, 32);
    counted.training[3].bytes[7] = 2; // two trainings there: the limit
    OBMMPlayer below = Player(6, 10, 32);
    below.training[3].bytes[7] = 1;
    OBMMPlayer special = Player(7, 10, 32);
    special.specialKind = 1;
    struct Case {
        const char* what;
        OBMMPlayer player;
        bool candidate;
    } cases[] = {
        {"level 10 of 10", Player(1, 10, 32, 9), true},
        {"level 9 of 10", Player(2, 10, 32, 8), false},
        {"in training", Player(3, 10, 37), false},
        {"locked", Player(4, 10, 36), false},
        {"at the limit", counted, false},
        {"one below the limit", below, true},
        {"special kind", special, false},
        {"chosen", Player(9, 10, 32), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(IsTrainingCandidate(c.player, r, {9}), c.candidate) << c.what;
    STrainingRegion noKeepers = r;
    noKeepers.lineAllowed[0] = 0;
    EXPECT_TRUE(IsTrainingCandidate(Player(1, 0, 0), r, {}));
    EXPECT_FALSE(IsTrainingCandidate(Player(1, 0, 0), noKeepers, {}));
    STrainingRegion unlimited = r;
    unlimited.trainingLimit = -1;
    EXPECT_TRUE(IsTrainingCandidate(counted, unlimited, {}));
}

TEST(trainingcamp_Rules, SeventeenMatchReadyPlayersWithAKeeperStay)
{
    SCampWorld world;
    world.Ready(18); // one keeper (100), 17 field players
    EXPECT_TRUE(CanChooseTrainee(world.squad, {101}));
    EXPECT_FALSE(CanChooseTrainee(world.squad, {101, 102}));
    // The only keeper may not leave, with many players left.
    world.Ready(10);
    EXPECT_FALSE(CanChooseTrainee(world.squad, {100}));
    EXPECT_EQ(kTrainingMinReadyPlayers, 17);
}

TEST(trainingcamp_Rules, OptionCaptionsLengthsAndPrice)
{
    SCampWorld world;
    STrainingRegion r = Region(3);
    r.length[5] = 0; // hourCount[2]
    EXPECT_EQ(TrainingOptionCaption(r, 0, 0), u"24 시간");
    EXPECT_EQ(TrainingOptionCaption(r, 0, 2), u"");
    EXPECT_EQ(TrainingOptionCaption(r, 1, 2), u"20 경기");
    // Kind 0 (timed) hands the hours, kind 1 the matches.
    EXPECT_EQ(TrainingLength(r, 0, 1), 48);
    EXPECT_EQ(TrainingLength(r, 1, 1), 10);
    EXPECT_EQ(TrainingTagPrice(r), u"200LP");
    r.cost[0] = 30000;
    r.length[0] = 10;
    EXPECT_EQ(TrainingTagPrice(r), u"3,000LP");
    // A first option without matches shows no price (and divides nothing).
    r.length[0] = 0;
    EXPECT_EQ(TrainingTagPrice(r), u"");
}

TEST(trainingcamp_Rules, CouponCostsRoundHalfUp)
{
    SCampWorld world;
    EXPECT_EQ(TrainingCostWithCoupon(125, kHalfTrainingCoupon), 63);
    EXPECT_EQ(TrainingCostWithCoupon(124, kHalfTrainingCoupon), 62);
    EXPECT_EQ(TrainingCostWithCoupon(1250, kFreeTrainingCoupon), 0);
    EXPECT_EQ(TrainingCostWithCoupon(1250, 0), 1250);
    EXPECT_EQ(TrainingCostWithCoupon(1250, 999), 1250);
    EXPECT_EQ(TrainingResetPriceLine(1500, 2), u"1,500 LP x 2 명 = <font color='blue'>3,000 LP</font>");
    EXPECT_EQ(TrainingResetPriceLine(1500, 0), u"1,500 LP x 0 명 = <font color='blue'>0 LP</font>");
}

TEST(trainingcamp_Rules, GroupingsAgreeWithPythonFormat)
{
    SCampWorld world;
    const std::vector<long long> numbers = {0, 999, 1000, 1250, 3600, 123456, 1234567, 2147483647};
    const std::vector<std::u16string> want = PythonGroupings(numbers);
    ASSERT_EQ(want.size(), numbers.size()) << "python3 did not answer";
    EXPECT_EQ(want[3], u"1,250");
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto n = static_cast<std::int32_t>(numbers[i]);
        STrainingRegion r = Region(3);
        r.cost[0] = n;
        r.length[0] = 1; // one match: the price per match is the cost
        EXPECT_EQ(TrainingTagPrice(r), want[i] + u"LP") << n;
        EXPECT_EQ(TrainingResetPriceLine(n, 1), want[i] + u" LP x 1 명 = <font color='blue'>" + want[i] + u" LP</font>")
            << n;
        std::vector<std::uint8_t> b {0};
        for (std::uint32_t v : {3u, 1u, static_cast<std::uint32_t>(n), 2u})
            U32(b, v);
        CInPacket in = Packet(b);
        const std::optional<std::u16string> text = TrainingStartResultText(in);
        ASSERT_TRUE(text.has_value()) << n;
        EXPECT_NE(text->find(u"사용하여 " + want[i] + u" LP가 할인"), std::u16string::npos) << n;
    }
}

TEST(trainingcamp_Rules, StartAndResetBytes)
{
    CSendPacket start(kTrainingStartMessage);
    WriteTrainingStart(start, 3, 7, {{11, kHalfTrainingCoupon}, {12, 0}}, 2);
    const std::vector<std::uint8_t> want = {0x1D, 0x01, 3, 7, 0, 0, 0, 2, 0, 0, 0, 11, 0, 0, 0, 0x90, 0x23, 0x0B, 0,
                                            12, 0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(std::vector<std::uint8_t>(start.GetPayload(), start.GetPayload() + start.GetLength()), want);
    CSendPacket byMatches(kTrainingStartMessage);
    WriteTrainingStart(byMatches, 0, 7, {}, 1);
    EXPECT_EQ(byMatches.GetPayload()[2], 0);
    EXPECT_EQ(byMatches.GetPayload()[byMatches.GetLength() - 1], 1);
    CSendPacket reset(kTrainingResetMessage);
    WriteTrainingReset(reset, 3, {21, 22});
    const std::vector<std::uint8_t> wantReset = {0x20, 0x01, 3, 0, 0, 0, 2, 21, 0, 0, 0, 22, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(reset.GetPayload(), reset.GetPayload() + reset.GetLength()), wantReset);
}

TEST(trainingcamp_Rules, StartResultTexts)
{
    SCampWorld world;
    auto body = [](std::uint8_t result, std::uint32_t region, std::uint32_t coupons, std::uint32_t discount) {
        std::vector<std::uint8_t> b {result};
        if (result == 0) {
            U32(b, region);
            U32(b, coupons);
            U32(b, discount);
            U32(b, 2);
        }
        return b;
    };
    struct Case {
        std::vector<std::uint8_t> body;
        std::optional<std::u16string> text;
    } cases[] = {
        {body(0, 3, 0, 0), u"2 명의 선수가 스페인 지역으로 훈련을 떠났습니다."},
        {body(0, 3, 1, 1250), u"2 명의 선수가 스페인 지역으로 훈련을 떠났습니다.\n(총 1개의 쿠폰을 사용하여 1,250 LP가 할인 되었습니다.)"},
        {body(0, 9, 0, 0), std::nullopt},
        {body(1, 0, 0, 0), u"오류가 발생했습니다."},
        {body(6, 0, 0, 0), u"오류가 발생했습니다."},
        {body(7, 0, 0, 0), std::nullopt},
    };
    for (Case const& c : cases) {
        CInPacket in = Packet(c.body);
        EXPECT_EQ(TrainingStartResultText(in), c.text) << int(c.body[0]);
    }
    // A short result 0 throws before anything is shown.
    std::vector<std::uint8_t> cut = body(0, 3, 1, 1250);
    cut.pop_back();
    CInPacket in = Packet(cut);
    EXPECT_THROW(TrainingStartResultText(in), ZException);
}

TEST(trainingcamp_Rules, ReportKeepsPlayersWithAResult)
{
    SCampWorld world;
    std::vector<std::uint8_t> b;
    U32(b, 3);
    for (auto const& r : {std::pair<std::uint32_t, std::uint8_t> {11, 2}, {12, 0}, {0, 3}}) {
        U32(b, r.first);
        b.insert(b.end(), {1, r.second, 0});
        U32(b, 1);
        U32(b, 7);
    }
    CInPacket in = Packet(b);
    ShowTrainingReport(in);
    ASSERT_EQ(world.reports.size(), 1u);
    ASSERT_EQ(world.reports[0].size(), 1u);
    EXPECT_EQ(world.reports[0][0].playerId, 11u);
    EXPECT_EQ(world.reports[0][0].values, (std::vector<std::uint32_t> {7}));
    // Only result kind 0: nothing shown.
    std::vector<std::uint8_t> none;
    U32(none, 1);
    U32(none, 12);
    none.insert(none.end(), {1, 0, 0});
    U32(none, 0);
    CInPacket noneIn = Packet(none);
    ShowTrainingReport(noneIn);
    EXPECT_EQ(world.reports.size(), 1u);
    // A count the body cannot hold is refused before anything is kept.
    std::vector<std::uint8_t> huge;
    U32(huge, 0x10000000u);
    CInPacket hugeIn = Packet(huge);
    EXPECT_THROW(ShowTrainingReport(hugeIn), ZException);
    EXPECT_EQ(world.reports.size(), 1u);
}

TEST(trainingcamp_Rules, SortPassesReverseTiesWhenDescending)
{
    SCampWorld world;
    ZArray<ZRef<STrainingSubjectPlayer>> items;
    const std::pair<const char16_t*, std::int32_t> rows[] = {{u"b", 50}, {u"a", 50}, {u"c", 40}};
    for (auto const& r : rows) {
        ZRef<STrainingSubjectPlayer> p = new STrainingSubjectPlayer();
        p->DisplayName = ZXStringW(r.first);
        p->StatSum = r.second;
        items.Add(p);
    }
    auto names = [&] {
        std::u16string s;
        for (auto const& p : items)
            s += S(p->DisplayName);
        return s;
    };
    std::vector<STrainingSortKey> keys;
    ToggleTrainingSortKey(keys, 1);
    EXPECT_EQ(keys, (std::vector<STrainingSortKey> {{1, true}}));
    for (auto const& k : keys)
        InsertionSortByKey(items, k);
    EXPECT_EQ(names(), u"cba");
    ToggleTrainingSortKey(keys, 1);
    EXPECT_EQ(keys, (std::vector<STrainingSortKey> {{1, false}}));
    for (auto const& k : keys)
        InsertionSortByKey(items, k);
    EXPECT_EQ(names(), u"abc");
    // Then the stat sum, descending: the two 50s come out in reverse of
    // their name order.
    ToggleTrainingSortKey(keys, 2);
    EXPECT_EQ(keys, (std::vector<STrainingSortKey> {{1, false}, {2, true}}));
    for (auto const& k : keys)
        InsertionSortByKey(items, k);
    EXPECT_EQ(names(), u"bac");
}

TEST(trainingcamp_Rules, ReturnFixUpMovesBackOnlyEndedTrainings)
{
    SCampWorld world;
    COBLeagueContext league;
    auto add = [&](std::uint32_t id, bool record, std::uint32_t state) {
        OBMMPlayer p = Player(id, 10, 37);
        if (record) {
            p.carried4 = 3;
            std::memcpy(p.training[3].bytes + 8, &state, 4);
        }
        league.m_squad.AddTail(p);
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> ip = new ZRefCountedDummy<INSTANTPLAYER>();
        ip->value.PlayerId = id;
        for (auto& c : ip->value.PositionCodes)
            c = 37;
        world.team->Players.SetAt(static_cast<std::int32_t>(id), ip);
    };
    add(1, false, 0); // no record: back
    add(2, true, 0);  // ended (state 0): back
    add(3, true, 1);  // still running: stays
    const std::vector<INSTANTPLAYER const*> back = ReturnEndedTrainees(*world.team, league);
    std::vector<std::uint32_t> ids;
    for (INSTANTPLAYER const* p : back)
        ids.push_back(p->PlayerId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {1, 2}));
    EXPECT_EQ(world.team->GetPlayer(3)->PositionCodes[0], 37);
    EXPECT_EQ(world.team->GetPlayer(2)->PositionCodes[3], ePOS_RES);
    // The message: kind, 1, command 9, the count, then per player id, 33
    // and four codes 33; then the team block.
    CSendPacket out(kTrainingTeamEditMessage);
    WriteTraineeReturn(out, 2, *world.team, back);
    const std::uint8_t* b = out.GetPayload();
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[3], 1);
    EXPECT_EQ(b[4], 9);
    EXPECT_EQ(b[5] | b[6] << 8, 2);
    EXPECT_EQ(b[11], 33);
    EXPECT_EQ(b[12] | b[13] << 8, 33);
    EXPECT_EQ(out.GetLength(), 7u + 2 * 13 + sizeof(SFormationSlots));
    // Nobody to move back: still sent, count 0.
    CSendPacket none(kTrainingTeamEditMessage);
    WriteTraineeReturn(none, 2, *world.team, {});
    EXPECT_EQ(none.GetPayload()[5], 0);
    EXPECT_EQ(none.GetLength(), 7u + sizeof(SFormationSlots));
}

class trainingcamp_Screen : public TGrabSuite<kTeamShotsVariable> {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files;
        for (char const* name :
             {"_trainingpane.xml", "_training_region.xml", "_training_regiontags.xml", "_training_regiontag.xml",
              "_training_tag.xml", "_training_subject.xml", "_training_subjectlist.xml", "_training_subjectlist2.xml",
              "_training_subjectrows.xml", "_training_subjectrows2.xml", "_training_subjectrow.xml",
              "_training_subjectrow2.xml", "_training_fee.xml", "_training_options.xml", "_training_kinds.xml",
              "_training_choice.xml", "_training_player.xml", "_training_playerrows.xml", "_training_playerrow.xml",
              "_training_start_popup.xml", "_training_startrows.xml", "_training_startrow.xml", "_training_reset.xml",
              "_training_resetall.xml", "_training_resetrows.xml", "_training_resetrow.xml"})
            files[std::string("xml/") + name] = ReadSampleLayout(name);
        AddSamplePictures(files);
        AddSamplePictures(files, "common");
        AddSamplePictures(files, "training");
        folder = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        DeletePaneSingletons();
        folder.reset();
    }
    static std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"?";
    }
    // A click on the button at the path under the pane, as the button's
    // own notification runs it.
    static void Click(CPane* pane, std::initializer_list<int> path)
    {
        CPane* p = pane;
        for (int i : path)
            p = p ? p->GetChildByIndex(i) : nullptr;
        ASSERT_NE(p, nullptr);
        CPaneMan::GetInstance()->RouteNotify(p->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    }
    ZRef<CTrainingPane> Open()
    {
        ZRef<CTrainingPane> camp = new CTrainingPane();
        EXPECT_TRUE(camp->Create(1));
        return camp;
    }
    std::unique_ptr<TextTestRegion> folder;
    CPaneMan* pm = nullptr;
};

// The process's own sending of a request without a reply goes through the
// sending pane, which keeps it as its last request.
TEST_F(trainingcamp_Screen, ARequestIsTheSendingPanesLast)
{
    SCampWorld world;
    world.Ready(19);
    STrainingCampServices s = TrainingCampServices();
    s.send = nullptr;
    SetTrainingCampServices(std::move(s));
    ZRef<CTrainingPane> camp = Open();
    ASSERT_TRUE(camp);
    TrainingCampServices().send(camp.get(), CSendPacket(kTrainingFinishMessage), 0, 0);
    EXPECT_EQ(camp->GetLastSentMessage(), kTrainingFinishMessage);
}

TEST_F(trainingcamp_Screen, OpensWithTheFixUpAndAddsATrainee)
{
    SCampWorld world;
    world.Ready(19);
    world.squad.AddTail(Player(200, 10, 37)); // in training, no record
    world.regions.push_back(Region(4));
    world.regions.back().requiredManagerLevel = 9; // locked
    world.regions.back().tagSide = 1;
    ZRef<CTrainingPane> camp = Open();
    ASSERT_TRUE(camp);
    // 68/9 (count 0: no team player in training) first, then 287.
    ASSERT_GE(world.sent.size(), 2u);
    EXPECT_EQ(world.sent[0].Id(), kTrainingTeamEditMessage);
    EXPECT_EQ(world.sent[0].bytes[4], 9);
    EXPECT_EQ(world.sent[0].bytes[5], 0);
    EXPECT_EQ(world.sent[1].Id(), kTrainingFinishMessage);
    PTrainingRegion* region = camp->Region();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->Tags()->Current().regionId, 3);
    EXPECT_EQ(Text(region, kRegionName), u"스페인");
    // The player in training without a record: no region, 0 matches.
    PTrainingPlayerList* players = camp->Players()->List();
    ASSERT_EQ(players->ItemCount(), 1);
    EXPECT_EQ(Text(players->GetChildByIndex(0), kPlayerRowLeft), u"0경기");
    EXPECT_EQ(Text(players->GetChildByIndex(0), kPlayerRowRegion), u"");
    // The locked tag shows its level; a click on it selects it and shows
    // the lock text.
    CPane* lockedTag = region->Tags()->GetChildByIndex(1)->GetChildByIndex(kTagLeft);
    EXPECT_FALSE(lockedTag->GetChildByIndex(kTagPrice)->IsVisible());
    EXPECT_EQ(Text(lockedTag, kTagLevel), u"9");
    // Its side's images, locked; the open region's right-hand tag its own.
    auto* lockedButton = dynamic_cast<CRawBtnCtrl*>(lockedTag->GetChildByIndex(kTagButton));
    auto* openButton = dynamic_cast<CRawBtnCtrl*>(region->Tags()->GetChildByIndex(0)->GetChildByIndex(kTagRight)->GetChildByIndex(kTagButton));
    ASSERT_TRUE(lockedButton && openButton);
    EXPECT_EQ(lockedButton->BtnData(static_cast<BTN_STATE>(0))->path, u"training\\bt_map1_lock.tga");
    EXPECT_EQ(lockedButton->BtnData(static_cast<BTN_STATE>(4))->path, u"training\\bt_map1_lock_c.tga");
    EXPECT_EQ(openButton->BtnData(static_cast<BTN_STATE>(1))->path, u"training\\bt_map2_r.tga");
    EXPECT_EQ(openButton->BtnData(static_cast<BTN_STATE>(6))->path, u"training\\bt_map2.tga");
    Click(region, {kRegionTags, 1, kTagLeft, kTagButton});
    EXPECT_EQ(region->Tags()->Current().regionId, 4);
    EXPECT_TRUE(region->GetChildByIndex(kRegionLockText)->IsVisible());
    // Locked: no candidates.
    PTrainingSubject* subject = camp->Subject();
    EXPECT_EQ(subject->All()->List()->ItemCount(), 0);
    Click(region, {kRegionTags, 0, kTagRight, kTagButton});
    ASSERT_EQ(region->Tags()->Current().regionId, 3);
    // 19 match-ready candidates, sorted by position: the keeper first.
    ASSERT_EQ(subject->All()->List()->ItemCount(), 19);
    // The keeper may not leave; the next one may.
    Click(camp, {kCampSubject, kSubjectAll, kSubjectList, 0, kSubjectRowButton});
    EXPECT_TRUE(subject->SelectedIds.empty());
    ASSERT_FALSE(world.told.empty());
    EXPECT_NE(world.told.back().find(u"17명 이상"), std::u16string::npos);
    Click(camp, {kCampSubject, kSubjectAll, kSubjectList, 1, kSubjectRowButton});
    ASSERT_EQ(subject->SelectedIds.size(), 1u);
    EXPECT_EQ(subject->Chosen()->List()->ItemCount(), 1);
    EXPECT_EQ(subject->All()->List()->ItemCount(), 18);
    EXPECT_EQ(Text(subject->Fee(), kFeeText), u"1,000LP");
    {
        // The fee is the option's cost times the trainees, a 32-bit product.
        PTrainingSubjectFee* fee = subject->Fee();
        const std::int32_t keptCost = fee->OptionCosts[fee->Option()];
        const std::pair<std::int32_t, std::int32_t> cases[] = {{1200, 3}, {0x40000000, 4}, {0x7FFFFFFF, 2}};
        const char16_t* want[] = {u"3,600LP", u"0LP", u"-2LP"};
        for (int i = 0; i < 3; ++i) {
            fee->OptionCosts[fee->Option()] = cases[i].first;
            fee->SelectedCount = cases[i].second;
            fee->UpdateFee();
            EXPECT_EQ(Text(fee, kFeeText), want[i]) << i;
        }
        fee->OptionCosts[fee->Option()] = keptCost;
        fee->SelectedCount = 1;
        fee->UpdateFee();
    }
    // The timed option captions.
    CPane* options = subject->Fee()->GetChildByIndex(kFeeOption);
    auto* first = dynamic_cast<CRawBtnCtrl*>(options->GetChildByIndex(0)->GetChildByIndex(0));
    ASSERT_NE(first, nullptr);
    GrabRoot("trainingcamp.png");

    // The start popup: the trainee with the half-price coupon, then OK.
    Click(camp, {kCampSubject, kSubjectFee, kFeeStart});
    auto* popup = FindTopmost<PTrainingStartPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->kindCode, 3u);
    EXPECT_EQ(Text(popup, kStartTotal), u"총 훈련비용 : 1,000 LP");
    EXPECT_EQ(Text(popup, kStartCoupons), u"무료 : 0\n반값 : 1\n");
    auto* combo = popup->List()->GetChildByIndex(0)->GetChildByIndex(kStartRowCoupon);
    auto* c = dynamic_cast<CComboCtrl*>(combo);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Items().size(), 2u); // 쿠폰 선택 and the one held
    EXPECT_EQ(c->Items()[0].text, u"쿠폰 선택");
    c->SetCurSel(1, 1);
    EXPECT_EQ(Text(popup, kStartTotal), u"총 훈련비용 : 500 LP");
    EXPECT_EQ(Text(popup, kStartCoupons), u"무료 : 0\n반값 : 0\n");
    EXPECT_EQ(Text(popup->List()->GetChildByIndex(0), kStartRowCost), u"500 LP");
    GrabRoot("trainingstart.png");
    world.lp = 499;
    EXPECT_FALSE(popup->Confirm());
    EXPECT_EQ(world.told.back(), u"LP가 부족합니다.");
    EXPECT_EQ(world.Count(kTrainingStartMessage), 0);
    world.lp = 500;
    EXPECT_TRUE(popup->Confirm());
    ASSERT_EQ(world.Count(kTrainingStartMessage), 1);
    SSent const& start = world.sent.back();
    EXPECT_EQ(start.reply, kTrainingStartReply);
    EXPECT_EQ(start.bytes[2], 3);
    EXPECT_EQ(start.bytes[start.bytes.size() - 1], 0);
    EXPECT_EQ(FindTopmost<PTrainingStartPopup>(pm->GetRoot(), true), nullptr);
}

TEST_F(trainingcamp_Screen, TheKindSelectorHandsHoursOrMatchesAndHidesEmptyOptions)
{
    SCampWorld world;
    world.Ready(19);
    world.regions[0].length[5] = 0; // hourCount[2]
    ZRef<CTrainingPane> camp = Open();
    PTrainingSubjectFee* fee = camp->Subject()->Fee();
    CPane* options = fee->GetChildByIndex(kFeeOption);
    EXPECT_FALSE(options->GetChildByIndex(2)->IsVisible());
    auto* kinds = fee->GetChild<CSelCtrl>(kFeeKind);
    kinds->SelectItem(1, 1, 0);
    EXPECT_TRUE(options->GetChildByIndex(2)->IsVisible());
    EXPECT_EQ(fee->Kind(), 1);
    Click(camp, {kCampSubject, kSubjectAll, kSubjectList, 1, kSubjectRowButton});
    fee->GetChild<CSelCtrl>(kFeeOption)->SelectItem(1, 1, 0);
    Click(camp, {kCampSubject, kSubjectFee, kFeeStart});
    auto* popup = FindTopmost<PTrainingStartPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->kindCode, 0u);
    EXPECT_EQ(popup->optionIndex, 1u);
    // matchCount[1] = 10, in matches.
    EXPECT_NE(Text(popup, kStartMessage).find(u"10경기"), std::u16string::npos);
}

TEST_F(trainingcamp_Screen, StartWithoutTraineesAndTheMinuteTimer)
{
    SCampWorld world;
    world.Ready(19);
    OBMMPlayer away = Player(300, 10, 37);
    away.carried4 = 3;
    OBTrainingRecord& t = away.training[3];
    t.bytes[0] = 3;
    t.bytes[2] = 1; // timed
    const SYSTEMTIME end {2026, 12, 4, 17, 14, 31, 0, 0};
    std::memcpy(t.bytes + 12, &end, sizeof end);
    world.squad.AddTail(away);
    ZRef<CTrainingPane> camp = Open();
    EXPECT_FALSE(camp->StartTraining());
    EXPECT_EQ(world.told.back(), u"훈련대상자를 선택해주세요.");
    PTrainingPlayerList* list = camp->Players()->List();
    ASSERT_EQ(list->ItemCount(), 1);
    CPane* row = list->GetChildByIndex(0);
    EXPECT_EQ(Text(row, kPlayerRowLeft), u"3시간");
    EXPECT_EQ(Text(row, kPlayerRowRegion), u"스페인");
    EXPECT_TRUE(row->GetChildByIndex(kPlayerRowRecall)->IsVisible());
    // A minute later by the clock... the timer redraws the same records.
    world.now.wHour = 16;
    world.now.wMinute = 31;
    STrainingPlayer const* record = list->Items()[0].get();
    const int redraws = list->redraws;
    list->OnTimer(kTrainingTimer, 0);
    EXPECT_EQ(list->redraws, redraws + 1);
    EXPECT_EQ(list->Items()[0].get(), record);
    EXPECT_EQ(Text(row, kPlayerRowLeft), u" 0분"); // the red zero mark
    EXPECT_FALSE(row->GetChildByIndex(kPlayerRowRecall)->IsVisible());
    EXPECT_TRUE(row->GetChildByIndex(kPlayerRowFinish)->IsVisible());
    Click(camp->Players(), {kPlayerList, 0, kPlayerRowFinish});
    EXPECT_EQ(world.sent.back().Id(), kTrainingFinishMessage);
}

// The start popup over a region the table lacks (the camp passes only
// table regions, so only a direct call gets here): no region is read, the
// trainees cost nothing; a trainee no longer in the squad is left out.
// Over a table region the fee and the total group as Python does.
TEST_F(trainingcamp_Screen, TheStartPopupOfARegionTheTableLacks)
{
    SCampWorld world;
    world.Ready(19);
    world.regions[0].cost[0] = 1234567;
    ZRef<CTrainingPane> camp = Open();
    Click(camp, {kCampSubject, kSubjectAll, kSubjectList, 1, kSubjectRowButton});
    PTrainingSubject* subject = camp->Subject();
    ASSERT_EQ(subject->SelectedIds.size(), 1u);
    const std::vector<std::u16string> want = PythonGroupings({1234567});
    ASSERT_EQ(want.size(), 1u) << "python3 did not answer";
    EXPECT_EQ(Text(subject->Fee(), kFeeText), want[0] + u"LP");
    Click(camp, {kCampSubject, kSubjectFee, kFeeStart});
    auto* popup = FindTopmost<PTrainingStartPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup, kStartTotal), u"총 훈련비용 : " + want[0] + u" LP");
    EXPECT_EQ(popup->TotalCost(), 1234567);

    std::vector<std::uint32_t> trainees = subject->SelectedIds;
    trainees.push_back(9999); // not in the squad
    popup->SetData(99, u"없는 지역", 0, 0, 24, &trainees);
    EXPECT_EQ(popup->regionId, 99u);
    ASSERT_EQ(popup->List()->ItemCount(), 1);
    EXPECT_EQ(popup->TotalCost(), 0);
    EXPECT_EQ(Text(popup, kStartTotal), u"총 훈련비용 : 0 LP");
    EXPECT_EQ(Text(popup->List()->GetChildByIndex(0), kStartRowCost), u"0 LP");
    // The option index past the three costs reads nothing either.
    popup->optionIndex = 5;
    popup->regionId = 3;
    popup->FillTrainees(trainees);
    EXPECT_EQ(popup->TotalCost(), 0);
}

// The popup offers every kind of the coupon table (here one more than the
// two the camp prices), opens a row's coupon list over the rows below it,
// and checks the balance against the total it shows.
TEST_F(trainingcamp_Screen, TheStartPopupTakesTheCouponTableAndItsShownTotal)
{
    SCampWorld world;
    world.Ready(19);
    world.couponTable.push_back(740000);
    world.coupons[740000] = 2;
    ZRef<CTrainingPane> camp = Open();
    Click(camp, {kCampSubject, kSubjectAll, kSubjectList, 1, kSubjectRowButton});
    Click(camp, {kCampSubject, kSubjectFee, kFeeStart});
    auto* popup = FindTopmost<PTrainingStartPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup, kStartCoupons), u"무료 : 0\n반값 : 1\n기타 : 2\n");
    CPane* row = popup->List()->GetChildByIndex(0);
    auto* combo = dynamic_cast<CComboCtrl*>(row->GetChildByIndex(kStartRowCoupon));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->Items().size(), 3u);
    EXPECT_EQ(combo->Items()[2].data, 740000);
    // A code the table gives no factor costs the full fee.
    combo->SetCurSel(2, 1);
    EXPECT_EQ(Text(popup, kStartTotal), u"총 훈련비용 : 1,000 LP");
    EXPECT_EQ(Text(popup, kStartCoupons), u"무료 : 0\n반값 : 1\n기타 : 1\n");

    ASSERT_NE(row->GetLayer(), nullptr);
    EXPECT_NE(row->GetLayer()->GetDepth(), kStartRowOpenDepth);
    Click(row, {kStartRowCoupon});
    EXPECT_EQ(row->GetLayer()->GetDepth(), kStartRowOpenDepth);
    EXPECT_EQ(kStartRowOpenDepth, 8);

    // The shown total, not the computed one, is what the balance meets.
    auto* total = dynamic_cast<CTxtCtrl*>(popup->GetChildByIndex(kStartTotal));
    ASSERT_NE(total, nullptr);
    world.lp = 1500;
    total->SetText(u"총 훈련비용 : 2,000 LP", 1);
    EXPECT_FALSE(popup->Confirm());
    EXPECT_EQ(world.told.back(), u"LP가 부족합니다.");
    EXPECT_EQ(world.Count(kTrainingStartMessage), 0);
    // More digits than a number holds: the computed 1,000 stands in.
    total->SetText(u"총 훈련비용 : 12,345,678,901 LP", 1);
    EXPECT_TRUE(popup->Confirm());
    EXPECT_EQ(world.Count(kTrainingStartMessage), 1);
}

TEST_F(trainingcamp_Screen, TheResetDialogSendsTheTickedPlayers)
{
    SCampWorld world;
    world.Ready(19);
    OBMMPlayer a = Player(400, 10, 33), b = Player(401, 10, 33), c = Player(402, 10, 33);
    a.training[3].bytes[7] = 2;
    b.training[3].bytes[7] = 3;
    c.training[3].bytes[7] = 1; // one below the limit
    world.squad.AddTail(a);
    world.squad.AddTail(b);
    world.squad.AddTail(c);
    ZRef<CTrainingPane> camp = Open();
    Click(camp, {kCampSubject, kSubjectReset});
    auto* dialog = FindTopmost<CTrainingReset>(pm->GetRoot(), true);
    ASSERT_NE(dialog, nullptr);
    CTrainingResetalllist* list = dialog->List();
    ASSERT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(Text(dialog, kResetPrompt), u"스페인의 훈련횟수를 초기화시킬 선수를 선택하세요.");
    for (int r : {0, 1}) {
        auto* check = dynamic_cast<CRawBtnCtrl*>(list->GetChildByIndex(r)->GetChildByIndex(kResetRowCheck));
        ASSERT_NE(check, nullptr);
        check->SetCheck(1, 1);
    }
    EXPECT_EQ(Text(dialog, kResetPrice), u"1,500 LP x 2 명 = 3,000 LP"); // the total in blue
    GrabRoot("trainingreset.png");
    EXPECT_TRUE(dialog->Confirm());
    const std::vector<std::uint8_t> want = {0x20, 0x01, 3, 0, 0, 0, 2, 0x90, 0x01, 0, 0, 0x91, 0x01, 0, 0};
    EXPECT_EQ(world.sent.back().bytes, want);
    EXPECT_EQ(world.sent.back().reply, kTrainingResetReply);
    // Nobody ticked: the box, nothing sent.
    Click(camp, {kCampSubject, kSubjectReset});
    dialog = FindTopmost<CTrainingReset>(pm->GetRoot(), true);
    ASSERT_NE(dialog, nullptr);
    const std::size_t sent = world.sent.size();
    EXPECT_FALSE(dialog->Confirm());
    EXPECT_EQ(world.told.back(), u"초기화시킬 선수를 선택하세요.");
    EXPECT_EQ(world.sent.size(), sent);
}

} // namespace

namespace {

// The remaining-time texts against Python's datetime over the same
// clock readings: whole hours rounded half up from an hour on, whole
// minutes from a minute on, else the red zero mark (-1 here).
TEST(trainingcamp_Rules, TimeLeftAgreesWithPythonDatetime)
{
    SCampWorld world;
    // Seconds from the server time to the end: 59:40, 2:29, 2:31, an hour
    // and a half, 30 seconds, exactly now, and past.
    const int offsets[] = {3580, 2 * 3600 + 29 * 60, 2 * 3600 + 31 * 60, 5400, 30, 0, -600};
    std::string cmd = "python3 -c \"import sys, datetime\n"
                      "now = datetime.datetime(2026, 12, 17, 12, 0, 0)\n"
                      "for a in sys.argv[1:]:\n"
                      " s = ((now + datetime.timedelta(seconds=int(a))) - now).total_seconds()\n"
                      " print(-1 if s < 60 else ('%dh' % int(s / 3600 + 0.5) if s >= 3600 else '%dm' % int(s / 60)))\"";
    for (int o : offsets)
        cmd += " " + std::to_string(o);
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> want;
    char buf[32];
    while (std::fscanf(p, "%31s", buf) == 1)
        want.emplace_back(buf);
    pclose(p);
    ASSERT_EQ(want.size(), std::size(offsets)) << "python3 did not answer";
    EXPECT_EQ(want[0], "59m");
    EXPECT_EQ(want[1], "2h");
    EXPECT_EQ(want[2], "3h");
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        STrainingPlayer row;
        row.timed = 1;
        // The end as a clock reading: the sample day plus the offset.
        const int t = 12 * 3600 + offsets[i];
        row.endTime = SYSTEMTIME {2026, 12, 4, 17, static_cast<WORD>(t / 3600), static_cast<WORD>(t / 60 % 60),
                                  static_cast<WORD>(t % 60), 0};
        bool finished = false;
        const std::u16string text = S(TrainingTimeLeftText(row, world.now, &finished));
        std::u16string expected;
        if (want[i] == "-1")
            expected = u"<font color='red'> 0분</font>";
        else
            expected = std::u16string(want[i].begin(), want[i].end() - 1) + (want[i].back() == 'h' ? u"시간" : u"분");
        EXPECT_EQ(text, expected) << offsets[i];
        EXPECT_EQ(finished, offsets[i] <= 0) << offsets[i];
    }
}

} // namespace

namespace {

// The camp's answers: 340 names the player or shows the server's text,
// 342 its text, 339 result 7 nothing (the lists still refresh), a short
// message nothing at all.
TEST_F(trainingcamp_Screen, TheServersAnswersAreShownWhole)
{
    SCampWorld world;
    world.Ready(19);
    ZRef<CTrainingPane> camp = Open();
    auto feed = [&](int id, CSendPacket const& body) {
        CInPacket in = CInPacket::FromPayload(body.GetPayload(), body.GetLength());
        EXPECT_EQ(camp->OnPacket(id, in), 0) << id; // other panes see it too
    };
    CSendPacket named;
    named.Init(-1);
    named.WriteU32(105);
    feed(kTrainingRecallReply, named);
    EXPECT_EQ(world.told.back(), u"Nb 선수를 복귀시켰습니다.");
    CSendPacket text;
    text.Init(-1);
    text.WriteU32(0);
    PutString(text, u"복귀할 수 없습니다.");
    feed(kTrainingRecallReply, text);
    EXPECT_EQ(world.told.back(), u"복귀할 수 없습니다.");
    CSendPacket reset;
    reset.Init(-1);
    reset.WriteU8(1);
    PutString(reset, u"초기화되었습니다.");
    feed(kTrainingResetReply, reset);
    EXPECT_EQ(world.told.back(), u"초기화되었습니다.");
    const std::size_t told = world.told.size();
    // Result 7: nothing shown, the lists rebuilt (the chosen trainee goes).
    CPane* all = camp->Subject()->All();
    ASSERT_NE(all, nullptr);
    Click(camp, {kCampSubject, kSubjectAll, kSubjectList, 1, kSubjectRowButton});
    ASSERT_EQ(camp->Subject()->SelectedIds.size(), 1u);
    CSendPacket seven;
    seven.Init(-1);
    seven.WriteU8(7);
    feed(kTrainingStartReply, seven);
    EXPECT_EQ(world.told.size(), told);
    EXPECT_TRUE(camp->Subject()->SelectedIds.empty());
    // A result 0 cut short: nothing shown.
    CSendPacket cut;
    cut.Init(-1);
    cut.WriteU8(0);
    cut.WriteU32(3);
    feed(kTrainingStartReply, cut);
    EXPECT_EQ(world.told.size(), told);
}

} // namespace
