// The program's handler assembly against the connection's two id tables,
// and the cases the dispatcher handles itself, through its own dispatch.
#include "client/program/messagehandlers.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/nation.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/usercache.h"
#include "client/data/managers/friendstore.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/roommessages.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/handlerseams.h"
#include "tools/testserver/core/wire.h"
#include "tools/testserver/lobby/friendpresence.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

TEST(MessageHandlers, EveryRowOfBothTablesHasItsHandler)
{
    CClientSocket socket;
    RegisterMessageHandlers(socket);
    std::vector<int> lobby, match;
    for (std::size_t i = 0; i < kLobbyTableRows; ++i)
        if (!socket.HasHandler(kLobbyTable[i].id))
            lobby.push_back(kLobbyTable[i].id);
    for (std::size_t i = 0; i < kMatchTableRows; ++i)
        if (kMatchTable[i].result != EMatchResult::One && !socket.HasMatchHandler(kMatchTable[i].id))
            match.push_back(kMatchTable[i].id);
    EXPECT_EQ(lobby, std::vector<int>()) << "lobby rows without a handler";
    EXPECT_EQ(match, std::vector<int>()) << "match rows without a handler";
}

namespace {

// The message through the lobby dispatcher; true when the whole body was
// read by its case (the panes then get it from just after the id).
void Dispatch(CClientSocket& socket, const CSendPacket& p)
{
    CInPacket in(p);
    socket.OnPacket(in);
}

struct InlineCases : ::testing::Test {
    CClientSocket socket;
    void SetUp() override { RegisterMessageHandlers(socket); }
};

} // namespace

// Each case reads its fields in order and writes them where they belong.
TEST_F(InlineCases, ValuesLandInTheirRecords)
{
    CMyInfo* me = CMyInfo::GetInstance();
    struct Case {
        std::uint16_t id;
        std::function<void(CSendPacket&)> body;
        std::function<bool()> landed;
    };
    const Case cases[] = {
        {4, [](CSendPacket& p) { p.WriteU8(9); p.WriteU32(11); p.WriteU32(12); },
         [me] { return me->m_selectAnswerValues[0] == 11 && me->m_selectAnswerValues[1] == 12; }},
        {25, [](CSendPacket& p) { p.WriteU32(250); }, [me] { return me->m_teamRecordValues[0] == 250; }},
        {26, [](CSendPacket& p) { p.WriteU32(260); }, [me] { return me->m_teamRecordValues[1] == 260; }},
        {90, [](CSendPacket& p) { p.WriteU32(900); }, [me] { return me->m_simulationValue == 900; }},
        {124, [](CSendPacket& p) { p.WriteU8(3); }, [me] { return me->m_invitationState == 3 && me->InvitationsBlocked(); }},
        {353, [](CSendPacket& p) { for (std::uint32_t v = 1; v <= 9; ++v) p.WriteU32(v * 10); },
         [me] { return me->m_extraValues[0] == 10 && me->m_extraValues[8] == 90; }},
        {209, [](CSendPacket& p) { p.WriteU32(77); },
         [] { return CWorldCupRewardInfo::GetInstance()->m_status.values[3] == 77; }},
    };
    for (const Case& c : cases) {
        CSendPacket p(c.id);
        c.body(p);
        Dispatch(socket, p);
        EXPECT_TRUE(c.landed()) << "message " << c.id;
    }
    // A cleared state opens invitations again.
    CSendPacket open(kInvitationStateMessage);
    open.WriteU8(0);
    Dispatch(socket, open);
    EXPECT_FALSE(me->InvitationsBlocked());
}

// 20 sets a cached user's flag to the inverse of its byte, 22 clears it;
// an uncached user gains no entry.
TEST_F(InlineCases, UserFlagsOfTheCache)
{
    UserCache* cache = UserCache::GetInstance();
    cache->Clear();
    cache->Add(5, 6, SResultTally());
    auto flag = [&](std::uint8_t byte, std::uint32_t a) {
        CSendPacket p(kUserFlagMessage);
        p.WriteU8(byte);
        p.WriteU32(a);
        p.WriteU32(6);
        Dispatch(socket, p);
    };
    flag(0, 5);
    EXPECT_EQ(cache->Find(5, 6)->flag, 1u);
    flag(1, 5);
    EXPECT_EQ(cache->Find(5, 6)->flag, 0u);
    flag(0, 5);
    CSendPacket clear(kUserFlagClearMessage);
    clear.WriteU32(5);
    clear.WriteU32(6);
    Dispatch(socket, clear);
    EXPECT_EQ(cache->Find(5, 6)->flag, 0u);
    flag(0, 7);
    EXPECT_FALSE(cache->Find(7, 6).has_value());
    EXPECT_EQ(cache->Size(), 1u);
    cache->Clear();
}

// The same two messages set a friend's state in the friend store (the
// byte inverted: 1 gives state 2, 0 state 1; 22 gives 2); a user who is no
// friend gains no record.
TEST_F(InlineCases, UserFlagsSetTheFriendsState)
{
    CFriendStore& store = FriendStore();
    store.Friends().RemoveAll();
    OBMyFriend block;
    store.AddFriend(6, 5, block);
    ASSERT_NE(store.Find(5, 6), nullptr);
    ASSERT_EQ(store.Find(5, 6)->state, kFriendStateOnline);
    struct Case { std::uint16_t message; int byte; int state; };
    for (Case c : {Case {kUserFlagMessage, 1, kFriendStateLocated}, Case {kUserFlagMessage, 0, kFriendStateOnline},
                   Case {kUserFlagClearMessage, -1, kFriendStateLocated}}) {
        CSendPacket p(c.message);
        if (c.byte >= 0)
            p.WriteU8(static_cast<std::uint8_t>(c.byte));
        p.WriteU32(5);
        p.WriteU32(6);
        Dispatch(socket, p);
        EXPECT_EQ(store.Find(5, 6)->state, c.state) << "message " << c.message << " byte " << c.byte;
    }
    CSendPacket other(kUserFlagMessage);
    other.WriteU8(1);
    other.WriteU32(7);
    other.WriteU32(6);
    Dispatch(socket, other);
    EXPECT_EQ(store.Find(7, 6), nullptr);
    EXPECT_EQ(store.Friends().GetCount(), 1u);
    store.Friends().RemoveAll();
}

// A friend of the login's list asked about (20 and 49 for each friend):
// the server's flag (20) and user information (41) put him online with his
// location, and a later result of his (23) goes into his tally; a result
// of a user who is no friend changes nothing.
TEST_F(InlineCases, TheServersAnswersPutAFriendOnlineWithHisLocation)
{
    // The record's optional blocks follow the nation's switches.
    SetNationCodeForTesting(0);
    CFriendStore& store = FriendStore();
    std::vector<CSendPacket> sent;
    std::vector<std::u16string> notices;
    store.SetHooks({[&](CSendPacket const& p) { sent.push_back(p); }, [] { return 200000u; },
                    [&](std::u16string const& t) { notices.push_back(t); return true; }, nullptr});
    CFriendList list;
    OBMyFriend entry;
    entry.first = 46042;
    entry.second = 46142;
    entry.tally.kind0Count = 5;
    list.m_friends.SetAt(FRIEND {46042, 46142}, entry);
    store.LoadFriends(list);
    ASSERT_EQ(sent.size(), 2u) << "20 and 49 for the friend";

    const ob2test::PresentFriend friendOn {46042, 46142, u"정감독", u"1채널 로비"};
    ob2test::PresentFriend stranger = friendOn;
    stranger.part2 = 1;
    stranger.location = u"2채널";
    auto deliver = [&](ob2test::OutMessage const& m) {
        CSendPacket p(static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8));
        p.WriteBytes(m.payload.data() + 2, static_cast<std::uint32_t>(m.payload.size() - 2));
        Dispatch(socket, p);
    };
    deliver(ob2test::MakeFriendFlag(friendOn));
    deliver(ob2test::MakeFriendInformation(friendOn, 0));
    deliver(ob2test::MakeFriendInformation(stranger, 0));
    SFriendInfo const* f = store.Find(46042, 46142);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->state, kFriendStateLocated);
    EXPECT_EQ(f->location, ZXStringW(u"1채널 로비"));
    EXPECT_EQ(f->nickname, ZXStringW(u"정감독"));
    EXPECT_EQ(f->team.name, ZXStringW(u"정감독"));
    EXPECT_EQ(store.Friends().GetCount(), 1u) << "the stranger's result adds no record";
    ASSERT_TRUE(store.ShowNextLoginNotice());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(u"정감독"), std::u16string::npos);

    CSendPacket result(23);
    result.WriteU32(46042);
    result.WriteU32(46142);
    for (std::uint32_t w : {2u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        result.WriteU32(w);
    Dispatch(socket, result);
    EXPECT_EQ(f->display.tally.kind0Count, 6u) << "a win (fifth word 0) counts in his tally";
    EXPECT_EQ(f->display.tally.history[0].values[0], 2);
    store.Friends().RemoveAll();
    store.SetHooks({});
    ResetNationCodeCache();
}

// 44 clears the room's code; 140 empties the team record's id list; 210
// fills the super-tournament histories and 211 ends the search.
TEST_F(InlineCases, RoomAndTournamentState)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->roomCode16 = 44;
    Dispatch(socket, CSendPacket(kRoomLeftMessage));
    EXPECT_EQ(ctx->roomCode16, 0);

    CMyInfo* me = CMyInfo::GetInstance();
    me->m_teamRecord.ids.AddTail(1);
    me->m_teamRecord.ids.AddTail(2);
    Dispatch(socket, CSendPacket(kTeamRecordIdsClearMessage));
    EXPECT_EQ(me->m_teamRecord.ids.GetCount(), 0);

    OBSuperTournamentHistories* h = OBSuperTournamentHistories::GetInstance();
    CSendPacket list(kSuperTournamentHistoriesMessage);
    list.WriteU32(1);
    list.WriteU32(1);
    list.WriteU8(2);
    list.WriteU32(3);
    list.WriteString(u"n", 0);
    for (int i = 0; i < 4; ++i)
        list.WriteU32(0);
    list.WriteU8(1);
    Dispatch(socket, list);
    ASSERT_EQ(h->m_list.GetCount(), 1);
    EXPECT_EQ(h->GetLatestValue(), 3u);
    h->m_values[0] = 1;
    Dispatch(socket, CSendPacket(kSuperTournamentSearchEndMessage));
    EXPECT_EQ(h->m_values[0], 0u);
    h->m_list.RemoveAll();
}

// 157 starts the booster for its seconds.
TEST_F(InlineCases, TheBoosterRunsForItsSeconds)
{
    CClientApp app;
    CSendPacket p(kBoosterMessage);
    p.WriteU32(120);
    Dispatch(socket, p);
    EXPECT_EQ(app.Booster().duration, 120);
    EXPECT_TRUE(app.Booster().IsBoosting());
}

namespace {

struct CToldRoomUi : IRoomUi {
    std::vector<std::u16string> told;
    void ShowMessage(const std::u16string& text) override { told.push_back(text); }
};

} // namespace

// 156 stores the benefit value and posts the check: in a PC room (here one
// by its record) a value that is gone tells once, until it comes back.
TEST_F(InlineCases, TheEndedPCRoomBenefitIsToldOnce)
{
    SetNationCodeForTesting(1);
    CClientApp app;
    app.PcRoomCode()[1] = 1;
    CToldRoomUi ui;
    SetRoomUi(&ui);
    CDeferredMessageQueue& q = GetDeferredMessageQueue();
    q.enabled = true;
    auto benefit = [&](std::uint32_t value) {
        CSendPacket p(kPCRoomBenefitMessage);
        p.WriteU32(value);
        Dispatch(socket, p);
        RunDeferredMessages(q);
    };
    benefit(0);
    EXPECT_EQ(app.PcRoomGrade(), 0);
    benefit(0);
    EXPECT_EQ(ui.told.size(), 1u) << "once";
    benefit(5);
    EXPECT_EQ(app.PcRoomGrade(), 5);
    EXPECT_EQ(ui.told.size(), 1u);
    benefit(0);
    ASSERT_EQ(ui.told.size(), 2u) << "again after the benefit came back";
    EXPECT_EQ(ui.told[0], u"혜택을 받을 수 있는 시간이 종료되어,\n전용구장 PC방 혜택을 받을 수 없습니다.\n PC방 사장님께 문의하세요.");
    // Outside a PC room nothing is told.
    app.PcRoomCode()[1] = 0;
    benefit(0);
    EXPECT_EQ(ui.told.size(), 2u);
    SetRoomUi(nullptr);
    q.enabled = false;
    ResetNationCodeCache();
}

namespace {

constexpr std::int16_t kCodes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};

// Static data with formation 1 and one team of fourteen players (`first`
// on), eleven on the formation's positions.
std::unique_ptr<COBPermanentData> PresetData(std::int32_t teamId, std::int32_t first)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBFormation f;
    for (int i = 0; i < 11; ++i)
        f.positions[i] = kCodes[i];
    data->m_formations.SetAt(1, f);
    OBTeam t;
    t.name = u"Preset";
    t.formationId = 1;
    for (int i = 0; i < 14; ++i) {
        const std::int32_t id = first + i;
        t.squad.Add(id);
        OBPlayer p;
        p.lastName = u"P";
        OBPlayerVarAttrAndPosition block;
        for (std::int16_t& a : block.block.attr)
            a = 70;
        block.position = i < 11 ? kCodes[i] : 32;
        block.block.preferredPosition = std::uint16_t(block.position);
        p.blocks.SetAt(teamId, block);
        data->m_players.SetAt(id, p);
    }
    data->m_teams.SetAt(teamId, t);
    return data;
}

} // namespace

// 231 answers 188 with 11 and the static team 697's eleven starters; 232
// answers 190 from the special team only with feature 34 on.
TEST_F(InlineCases, PresetTeamRequestsAnswerTheElevenStarters)
{
    std::vector<std::pair<std::uint16_t, std::vector<std::uint32_t>>> sent;
    SetHandlerSendSink([&](CPane*, const CSendPacket& p, int, int) {
        CInPacket in(p);
        const std::uint16_t id = in.ReadU16();
        std::vector<std::uint32_t> words;
        while (in.GetRemaining() >= 4)
            words.push_back(in.ReadU32());
        sent.push_back({id, words});
    });
    SetNationCodeForTesting(0);
    std::unique_ptr<COBPermanentData> data = PresetData(697, 101);
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->sideData = data.get();
    Dispatch(socket, CSendPacket(kPresetTeamRequestMessage));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 188);
    ASSERT_EQ(sent[0].second.size(), 12u);
    EXPECT_EQ(sent[0].second[0], 11u);
    std::vector<std::uint32_t> ids(sent[0].second.begin() + 1, sent[0].second.end());
    std::sort(ids.begin(), ids.end());
    for (std::uint32_t i = 0; i < 11; ++i)
        EXPECT_EQ(ids[i], 101 + i) << "the eleven on the formation";

    ZMap<eFeatures, int, eFeatures>& features = *GetFeatureMap();
    features.RemoveKey(eFeatures(34));
    Dispatch(socket, CSendPacket(kPresetTeamRequest2Message));
    EXPECT_EQ(sent.size(), 1u) << "feature 34 off: no answer";
    std::unique_ptr<COBPermanentData> special = PresetData(900001, 201);
    ctx->sideData = special.get();
    features.SetAt(eFeatures(34), 1);
    Dispatch(socket, CSendPacket(kPresetTeamRequest2Message));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, 190);
    EXPECT_EQ(sent[1].second.size(), 12u);
    EXPECT_EQ(sent[1].second[1] / 100, 2u);
    features.RemoveKey(eFeatures(34));
    ctx->sideData = nullptr;
    SetHandlerSendSink(nullptr);
    ResetNationCodeCache();
}
