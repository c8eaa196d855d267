// Room, user and team-record messages as the test server writes them.
#include "client/handlers/roommessages.h"
#include "client/data/managers/friendstore.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/session.h"
#include "client/data/managers/usercache.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/handlertest_util.h"
#include "tools/testserver/lobby/lobbymessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ob2test::OutMessage;

struct Recorder : IRoomUi {
    std::vector<std::u16string> shown;
    std::vector<std::string> done, modal;
    std::vector<std::vector<std::int64_t>> doneValues;
    int invitation = 0, eventState = 0, modalAnswer = 0, pendingCleared = 0, leaveCleared = 0;
    std::uint32_t superLatest = 0;
    bool eventFlag = false, quickStart = false, superRoom = false, eventRoom = false, popupOpen = false,
         resultScreen = false, teamScreen = false;
    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    int PendingPvpInvitation() override { return invitation; }
    void ClearPendingPvpInvitation() override { ++pendingCleared; }
    std::uint32_t SuperTournamentLatest() override { return superLatest; }
    int SpecialEventState() override { return eventState; }
    bool SpecialEventFlag() override { return eventFlag; }
    bool IsQuickStartActive() override { return quickStart; }
    bool IsSuperTournamentRoom() override { return superRoom; }
    bool IsSpecialEventRoom() override { return eventRoom; }
    bool IsInviteOrMatchingPopupOpen() override { return popupOpen; }
    bool IsResultScreenUp() override { return resultScreen; }
    bool IsTeamScreenUp() override { return teamScreen; }
    void ClearPendingLeave() override { ++leaveCleared; }
    void Do(const SDialogRequest& r) override
    {
        done.push_back(r.name);
        doneValues.push_back(r.values);
    }
    int RunModal(const SDialogRequest& r) override
    {
        modal.push_back(r.name);
        return modalAnswer;
    }
};

class RoomMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRoomUi(&ui);
        SetHandlerSendSink([this](CPane*, const CSendPacket& p, int, int) { sent.push_back(p); });
        UserCache::GetInstance()->Clear();
        CGameContext::GetInstance()->Reset();
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->worldCupPvpValues[0] = CGameContext::GetInstance()->worldCupPvpValues[1] = 0;
    }
    void TearDown() override
    {
        SetHandlerSendSink(nullptr);
        SetRoomUi(nullptr);
        UserCache::GetInstance()->Clear();
        CGameContext::GetInstance()->RemoveAllUsers();
    }
    void Receive(const OutMessage& m, int (*handler)(CInPacket&), bool whole = true)
    {
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(m, static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8), wire);
        handler(in);
        if (whole) {
            EXPECT_EQ(in.GetRemaining(), 0u);
        }
    }
    Recorder ui;
    std::vector<CSendPacket> sent;
};

ob2test::UserSummary Summary(std::uint8_t fill)
{
    ob2test::UserSummary s;
    s.values = {1, 2, 3, 4};
    s.fill = fill;
    return s;
}

} // namespace

TEST_F(RoomMessages, PresenceAddsOnceAndAsksForTheUser)
{
    UserCache* cache = UserCache::GetInstance();
    Receive(ob2test::MakeUserPresence(false, true, 7, 8, Summary(1)), OnUserPresence);
    EXPECT_EQ(cache->Size(), 0u);
    EXPECT_TRUE(sent.empty());

    Receive(ob2test::MakeUserPresence(true, true, 7, 8, Summary(0xAB)), OnUserPresence);
    ASSERT_TRUE(cache->Find(7, 8));
    EXPECT_EQ(cache->Find(7, 8)->tally.secondSum, 4u);
    EXPECT_EQ(cache->Find(7, 8)->tally.history[4].values[8], static_cast<std::int32_t>(0xABABABABu));
    ASSERT_EQ(sent.size(), 2u);
    CInPacket info(sent[0]);
    EXPECT_EQ(info.ReadU16(), kUserInfoRequest);
    EXPECT_EQ(info.ReadU32(), 7u);
    EXPECT_EQ(info.ReadU32(), 8u);
    EXPECT_EQ(info.GetRemaining(), 0u);
    CInPacket state(sent[1]);
    EXPECT_EQ(state.ReadU16(), kUserStateRequest);
    EXPECT_EQ(state.ReadU32(), 7u);
    EXPECT_EQ(state.ReadU16(), 11u);
    EXPECT_EQ(state.ReadU8(), 0u);
    EXPECT_EQ(state.ReadU32(), 8u);
    EXPECT_EQ(state.ReadU8(), 2u);
    EXPECT_EQ(state.GetRemaining(), 0u);

    // The accepted friend is in the friend store, keyed (7, 8).
    ASSERT_NE(FriendStore().Find(7, 8), nullptr);
    EXPECT_EQ(FriendStore().Find(7, 8)->state, kFriendStateOnline);
    FriendStore().Find(7, 8)->nickname = ZXStringW(u"친구");

    // A second arrival keeps the first summary and the store's record.
    Receive(ob2test::MakeUserPresence(true, true, 7, 8, Summary(0x11)), OnUserPresence);
    EXPECT_EQ(cache->Find(7, 8)->tally.history[0].values[0], static_cast<std::int32_t>(0xABABABABu));
    EXPECT_EQ(FriendStore().Find(7, 8)->nickname, ZXStringW(u"친구"));
    Receive(ob2test::MakeUserPresence(true, false, 7, 8, Summary(0)), OnUserPresence);
    EXPECT_FALSE(cache->Find(7, 8));
    EXPECT_EQ(FriendStore().Find(7, 8), nullptr);
}

TEST_F(RoomMessages, ResultsFoldIntoTheTallyTheServerSentAndTheSixthDropsTheOldest)
{
    UserCache* cache = UserCache::GetInstance();
    Receive(ob2test::MakeUserResult(1, 2, {5, 6, 0, 0, 0, 0, 0, 0, 0}), OnUserStatusBlock);
    EXPECT_EQ(cache->Size(), 0u);
    // The tally as sent: counts 1 and 2, sums 3 and 4, a history of zeros.
    Receive(ob2test::MakeUserPresence(true, true, 1, 2, Summary(0)), OnUserPresence);
    // Six results whose fifth words are 0, 2, 1, 0, 2, 0; the first and last
    // words of each are its index.
    const std::uint32_t kinds[] = {0, 2, 1, 0, 2, 0};
    for (std::uint32_t i = 0; i < 6; ++i)
        Receive(ob2test::MakeUserResult(1, 2, {i, 10, 0, 0, kinds[i], 0, 0, 0, i}), OnUserStatusBlock);
    const SResultTally t = cache->Find(1, 2)->tally;
    EXPECT_EQ(t.kind0Count, 1u + 3);
    EXPECT_EQ(t.kind2Count, 2u + 2);
    EXPECT_EQ(t.firstSum, 3u + 0 + 1 + 2 + 3 + 4 + 5);
    EXPECT_EQ(t.secondSum, 4u + 60);
    // The five newest, newest first: the first result dropped out.
    for (int k = 0; k < SResultTally::kHistory; ++k)
        EXPECT_EQ(t.history[k].values[8], 5 - k) << k;
}

TEST_F(RoomMessages, RoomErrorTexts)
{
    struct Case {
        std::uint32_t code;
        std::u16string text;
    } cases[] = {
        {1, u"더이상 방을 만들 수 없습니다."},
        {3, u"인원이 가득 찼습니다."},
        {9, u"비밀번호가 틀렸습니다."},
        {13, u"클럽에 가입해야 클럽전방에 입장할 수 있습니다."},
        {15, u"협동플레이 진행 중 종료 된 유저로 모드 집입이 금지됩니다."},
        {16, u"이미 방장이 게임을 시작 하였습니다"},
        {0, u"입장할 수 없습니다. [0]"},
        {17, u"입장할 수 없습니다. [17]"},
        {0xFFFFFFFFu, u"입장할 수 없습니다. [4294967295]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ui.shown.clear();
        Receive(ob2test::MakeJoinRoomRefused(c.code), OnJoinRoomResult);
        EXPECT_EQ(ui.shown, std::vector<std::u16string> {c.text});
    }
}

TEST_F(RoomMessages, WorldCupConflictCode)
{
    struct Case {
        const char* name;
        int invitation, answer, eventState;
        std::vector<std::string> modal, done;
        int cleared;
    } cases[] = {
        {"accepted invitation", 1, kAcceptInvitation, 0, {"CWorldCupPvpInviteDialog"}, {"AnswerPvpInvitation"}, 1},
        {"declined invitation", 1, 2, 2, {"CWorldCupPvpInviteDialog"}, {}, 0},
        {"special event", 0, 0, 2, {}, {"SpecialEventManager"}, 0},
        {"nothing waits", 0, 0, 3, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        ui.invitation = c.invitation;
        ui.modalAnswer = c.answer;
        ui.eventState = c.eventState;
        Receive(ob2test::MakeJoinRoomRefused(kWorldCupConflictCode), OnJoinRoomResult);
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_EQ(ui.modal, c.modal);
        EXPECT_EQ(ui.done, c.done);
        EXPECT_EQ(ui.pendingCleared, c.cleared);
    }
}

TEST_F(RoomMessages, EnteringARoomStoresItAndTakesTheFirstFollowUp)
{
    struct Case {
        const char* name;
        int invitation;
        std::uint32_t superLatest;
        int eventState;
        bool eventFlag, quickStart;
        std::uint8_t mode;
        std::uint32_t room;
        std::vector<std::string> done;
    } cases[] = {
        {"invitation kind 1", 1, 9, 2, true, true, 7, 40, {"ShowPvpInviteDialog"}},
        {"invitation kind 2", 2, 9, 2, true, true, 7, 40, {"CloseWorldCupPvpInviteDialog", "CWorldCupPVPRoomPane"}},
        {"invitation of another kind", 3, 9, 2, true, true, 7, 40, {}},
        {"super tournament", 0, 9, 2, true, true, 7, 40,
         {"CloseSuperTournamentMatchingPopup", "CSuperTournamentMatchingPopup"}},
        {"special event with its flag", 0, 0, 2, true, true, 7, 40, {"SpecialEventManager"}},
        {"special event without", 0, 0, 2, false, true, 7, 40, {}},
        {"quick start", 0, 0, 1, false, true, 7, 40, {}},
        {"co-op room, another room", 0, 0, 0, false, false, 7, 40, {"CCoopPane"}},
        {"co-op room, the same room", 0, 0, 0, false, false, 7, 30, {}},
        {"waiting room", 0, 0, 0, false, false, 3, 30, {"CWaitingRoomPane"}},
    };
    CGameContext* ctx = CGameContext::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        ui.invitation = c.invitation;
        ui.superLatest = c.superLatest;
        ui.eventState = c.eventState;
        ui.eventFlag = c.eventFlag;
        ui.quickStart = c.quickStart;
        ctx->roomNumber = 30;
        ctx->AddUser(77);
        ob2test::RoomEntry e;
        e.room = c.room;
        e.options = {1, 0, 5, 1, 0, 0, 1, 1};
        e.kind = c.mode;
        e.resultCode = 2;
        e.second = 6;
        Receive(ob2test::MakeJoinRoomEntered(e), OnJoinRoomResult);
        EXPECT_EQ(ui.done, c.done);
        EXPECT_EQ(ctx->roomNumber, c.room);
        EXPECT_EQ(ctx->previousRoomNumber, 30u);
        EXPECT_EQ(ctx->roomKind, c.mode);
        EXPECT_EQ(ctx->roomMode, 5);
        EXPECT_EQ(ctx->roomFlagD, 0);
        EXPECT_EQ(ctx->resultCode, 2);
        // Entering another co-op room starts with no users.
        EXPECT_EQ(ctx->FindUser(77) == nullptr, c.done == std::vector<std::string> {"CCoopPane"});
    }
}

TEST_F(RoomMessages, ResultCodes)
{
    struct Case {
        std::uint32_t code;
        std::int32_t flagD, result;
    } cases[] = {{2, 0, 2}, {0, 1, 0}, {1, 1, 1}, {3, 9, 9}};
    CGameContext* ctx = CGameContext::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ctx->roomFlagD = ctx->resultCode = 9;
        ob2test::RoomEntry e;
        e.resultCode = c.code;
        Receive(ob2test::MakeJoinRoomEntered(e), OnJoinRoomResult);
        EXPECT_EQ(ctx->roomFlagD, c.flagD);
        EXPECT_EQ(ctx->resultCode, c.result);
    }
}

// Each option byte lands in its own field: a byte set alone sets that
// field and no other.
TEST_F(RoomMessages, OptionBytesFillTheirFields)
{
    CGameContext* ctx = CGameContext::GetInstance();
    std::int32_t CGameContext::*const fields[8] = {&CGameContext::roomFlagA, &CGameContext::directMatch,
                                                   &CGameContext::roomMode,  &CGameContext::roomFlagB,
                                                   &CGameContext::autoRoom,  &CGameContext::roomFlagC,
                                                   &CGameContext::tieFlag,   &CGameContext::roomFlagE};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        for (auto f : fields)
            ctx->*f = 9;
        ob2test::RoomEntry e;
        e.options[i] = i == 2 ? 4 : 1;
        e.kind = 3;
        Receive(ob2test::MakeJoinRoomEntered(e), OnJoinRoomResult);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(ctx->*fields[k], k == i ? (i == 2 ? 4 : 1) : 0) << "field " << k;
        EXPECT_EQ(ctx->roomKind, 3);
    }
}

TEST_F(RoomMessages, OpponentLeavingAOneToOneRoom)
{
    struct Case {
        const char* name;
        bool pvpRoom, superRoom, eventRoom, known, popup, result, team;
        std::uint32_t value;
        int eventState, answer;
        std::vector<std::string> done, modal;
        bool removed, sentLeave, read;
    } cases[] = {
        {"an ordinary room ignores it", false, false, false, true, false, false, false, 5, 0, 0, {}, {}, false, false,
         false},
        {"unknown user", true, false, false, false, false, false, false, 5, 0, 0, {}, {}, false, false, true},
        {"popup open: the user goes", true, false, false, true, true, false, false, 5, 0, 0, {}, {}, true, false,
         true},
        {"no opponent value", true, false, false, true, false, false, false, 0, 0, 0, {}, {}, false, false, true},
        {"result screen up", true, false, false, true, false, true, false, 5, 0, 0, {}, {}, false, false, true},
        {"super tournament", false, true, false, true, false, false, true, 5, 0, 0,
         {"StopTeamScreenTimer", "CSuperTournamentMatchingPopup"}, {}, false, false, true},
        {"special event in state 3", false, false, true, true, false, false, false, 5, 3, 0,
         {"SpecialEventManager"}, {}, false, false, true},
        {"special event in state 2", false, false, true, true, false, false, false, 5, 2, 0, {}, {}, false, false,
         true},
        {"world cup, leave chosen", true, false, false, true, false, false, false, 5, 0, kLeaveAfterOpponent,
         {"LeaveRoomScreen"}, {"CWorldCupPvpInviteDialog"}, false, true, true},
        {"world cup, stay", true, false, false, true, false, false, false, 5, 0, 3, {}, {"CWorldCupPvpInviteDialog"},
         false, false, true},
    };
    CGameContext* ctx = CGameContext::GetInstance();
    CMyInfo::GetInstance()->m_teamRecord.profile.value1 = 0x1234;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        sent.clear();
        ui.superRoom = c.superRoom;
        ui.eventRoom = c.eventRoom;
        ui.popupOpen = c.popup;
        ui.resultScreen = c.result;
        ui.teamScreen = c.team;
        ui.eventState = c.eventState;
        ui.modalAnswer = c.answer;
        ctx->roomKind = c.pvpRoom ? 2 : 8;
        ctx->worldCupPvpValues[0] = ctx->worldCupPvpValues[1] = c.pvpRoom ? 1 : 0;
        ctx->RemoveAllUsers();
        if (c.known)
            ctx->AddUser(500).opponentValue = c.value;
        Receive(ob2test::MakeRoomUserLeft(500), OnRoomUserUpdate, c.read);
        EXPECT_EQ(ui.done, c.done);
        EXPECT_EQ(ui.modal, c.modal);
        EXPECT_EQ(ctx->FindUser(500) == nullptr, !c.known || c.removed);
        EXPECT_EQ(ui.leaveCleared, (!c.known && c.read) || c.removed ? 1 : 0);
        ASSERT_EQ(sent.size(), c.sentLeave ? 1u : 0u);
        if (c.sentLeave) {
            CInPacket leave(sent[0]);
            EXPECT_EQ(leave.ReadU16(), kLeaveOpponentRoom);
            EXPECT_EQ(leave.ReadU16(), 0x1234u);
        }
    }
}

TEST_F(RoomMessages, TeamRecordPlayersTradeListAndValues)
{
    CMyInfo* me = CMyInfo::GetInstance();
    ob2test::DeckPlayer a, b;
    a.id = 101;
    b.id = 202;
    b.levelIndex = 3;
    Receive(ob2test::MakeTeamRecordList({a, b}), OnTeamRecordList);
    ASSERT_EQ(me->m_teamRecord.players.GetCount(), 2u);
    EXPECT_EQ(me->m_teamRecord.players.GetTailPosition()->levelIndex, 3u);

    // 11: the player present reads its update; an absent one reads nothing.
    ob2test::DeckPlayer update = b;
    update.levelIndex = 9;
    Receive(ob2test::MakeTradePlayerUpdate(202, &update), OnTradeUpdate);
    EXPECT_EQ(me->m_teamRecord.players.GetTailPosition()->levelIndex, 9u);
    Receive(ob2test::MakeTradePlayerUpdate(303, nullptr), OnTradeUpdate);

    // 3 to 5: the count is taken modulo 256.
    struct Case {
        std::uint8_t subtype;
        std::uint32_t count, entries;
    } cases[] = {{3, 2, 2}, {4, 0, 0}, {5, 257, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        me->m_tradeEntries.assign(4, {});
        Receive(ob2test::MakeTradeEntries(c.subtype, c.count, c.entries), OnTradeUpdate);
        ASSERT_EQ(me->m_tradeEntries.size(), c.entries);
        if (c.entries) {
            EXPECT_EQ(me->m_tradeEntries.back()[56], c.entries - 1);
        }
    }

    Receive(ob2test::MakeTradeSquad({a}, 0x5A), OnTradeUpdate);
    EXPECT_EQ(me->m_teamRecord.players.GetCount(), 1u);
    EXPECT_EQ(me->m_teamBlock[133], 0x5A);
    // 12 reads nothing; 2 is not a subtype and reads nothing either.
    Receive(ob2test::MakeTradeSubtype(12), OnTradeUpdate);
    Receive(ob2test::MakeTradeSubtype(2), OnTradeUpdate);
    EXPECT_EQ(me->m_teamRecord.players.GetCount(), 1u);

    Receive(ob2test::MakeTeamValues(243, {1, 2, 3, 4, 5, 6, 7}), OnTeamValues4);
    Receive(ob2test::MakeTeamValues(244, {8, 9, 10, 11, 12, 13, 14, 15}), OnTeamValues8);
    EXPECT_EQ(me->m_questionCardCounts[6], 7u);
    EXPECT_EQ(me->m_leagueCardCounts[0], 8u);
    EXPECT_EQ(me->m_leagueCardCounts[7], 15u);
    // The W and season counts are signed; a short message leaves them.
    Receive(ob2test::MakeTeamValues(245, {1, 2, 3, 4, 5, 6, 7, 8, 0xffffffffu}), OnWCardCounts);
    Receive(ob2test::MakeTeamValues(246, {9, 10, 11, 12, 13, 14, 15}), OnSeasonCardCounts);
    EXPECT_EQ(me->m_wCardCounts[0], 1);
    EXPECT_EQ(me->m_wCardCounts[8], -1);
    EXPECT_EQ(me->m_seasonCardCounts[0], 9);
    EXPECT_EQ(me->m_seasonCardCounts[6], 15);
    ExpectShortRead([&] { Receive(ob2test::MakeTeamValues(245, {7, 7, 7, 7, 7, 7, 7, 7}), OnWCardCounts); });
    EXPECT_EQ(me->m_wCardCounts[0], 1) << "nothing stored from a short 245";
}

TEST_F(RoomMessages, ShortMessagesThrow)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->roomKind = 2;
    ctx->worldCupPvpValues[0] = ctx->worldCupPvpValues[1] = 1;
    struct Short {
        std::uint16_t id;
        int (*handler)(CInPacket&);
        ob2test::Bytes fields;
    } cases[] = {
        {19, OnUserPresence, {1, 1, 0, 0, 0, 0}},
        {23, OnUserStatusBlock, {1, 0, 0, 0, 2, 0, 0, 0, 3}},
        {46, OnJoinRoomResult, {1, 5, 0, 0, 0, 1, 2}},
        {46, OnJoinRoomResult, {0, 5}},
        {48, OnRoomUserUpdate, {2, 1}},
        {117, OnTeamRecordList, {3, 0, 0, 0, 1}},
        {167, OnTradeUpdate, {3, 2, 0, 0, 0, 1, 2, 3}},
        {167, OnTradeUpdate, {18, 0, 0, 1}},
        {243, OnTeamValues4, {1, 0, 0, 0}},
        {244, OnTeamValues8, {}},
        {245, OnWCardCounts, {1, 0, 0, 0}},
        {246, OnSeasonCardCounts, {}},
    };
    for (const Short& s : cases) {
        SCOPED_TRACE(s.id);
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(OutMessage::Make(s.id, s.fields), s.id, wire);
        ExpectShortRead([&] { s.handler(in); });
    }
}
