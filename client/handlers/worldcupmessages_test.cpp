// World Cup, World Tour and tournament messages as the test server writes
// them.
#include "client/handlers/worldcupmessages.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/careertest_world.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/worldcup.h"
#include "client/data/managers/worldcupuser.h"
#include "client/data/managers/session.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"
#include "client/ui/panes/screensettings.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/worldcup/worldcupmessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ob2test::OutMessage;

// Stands in for the UI and logs what the handlers ask of it. `done` and `doneValues` grow
// together, as do `modal` and `modalValues`, so an index into one fits the other. Assigning
// `Recorder {}` mid-test empties the logs and restores the defaults, yet keeps the object's
// address, so the pointer given to SetWorldCupUi stays good.
struct Recorder : IWorldCupUi {
    std::vector<std::u16string> shown;
    std::vector<CSendPacket> sent;
    std::vector<std::string> done;
    std::vector<std::vector<std::int64_t>> doneValues, modalValues;
    std::vector<std::string> modal;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> moves;
    std::vector<int> answers; // modal answers in turn (0 after the last)
    std::uint32_t me = 500;
    bool preSeason = false;
    // Empty stands for no room record; the room request is then expected to carry the PvP value
    // read from the match message (777 from Room).
    std::optional<std::pair<std::uint32_t, std::uint32_t>> record;
    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    void Send(const CSendPacket& p) override { sent.push_back(p); }
    // Answers true for the pre-season alone, so a handler asking about another feature gets false
    // whatever `preSeason` holds.
    bool IsFeatureOn(int f) override { return f == kPreSeasonFeature && preSeason; }
    std::uint32_t LocalUserNumber() override { return me; }
    std::uint32_t LocalIPv4() override { return 0x0100007F; }
    std::optional<std::pair<std::uint32_t, std::uint32_t>> CurrentRoomRecord() override { return record; }
    void MoveToServerOf(std::uint32_t target, std::uint32_t value) override { moves.emplace_back(target, value); }
    // The channel and its companion value the user is on. A match on another server should copy
    // both into PendingChannelMove before the move.
    std::pair<std::uint32_t, std::uint32_t> channel {31, 2};
    std::pair<std::uint32_t, std::uint32_t> CurrentChannel() override { return channel; }
    // The year alone is set: 2012 in a status record shows that a handler stamped it, and 0 that
    // it did not.
    SYSTEMTIME ServerTime() override
    {
        SYSTEMTIME t {};
        t.wYear = 2012;
        return t;
    }
    void Do(const SDialogRequest& r) override
    {
        done.push_back(r.name);
        doneValues.push_back(r.values);
    }
    // Answers at once instead of blocking. Answers are taken from the front, so a handler that
    // opens two dialogs uses up two; once the list is empty the result is 0, which counts as
    // neither accept nor decline.
    int RunModal(const SDialogRequest& r) override
    {
        modal.push_back(r.name);
        modalValues.push_back(r.values);
        if (answers.empty())
            return 0;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    bool Did(const std::string& name) const { return std::find(done.begin(), done.end(), name) != done.end(); }
    // Gives the values of the first request with that name; later ones of the same name are not
    // seen. An empty result can mean no such request or one without values, so use Did where that
    // difference matters.
    std::vector<std::int64_t> ValuesOf(const std::string& name) const
    {
        for (std::size_t i = 0; i < done.size(); ++i)
            if (done[i] == name)
                return doneValues[i];
        return {};
    }
};

// Puts the handlers between messages built by the test server's writers and a Recorder. The
// handlers keep their state in globals and singletons, so SetUp clears what these tests share
// before each one; a test that touches further global state has to clean that up itself.
class wc_wt_Messages : public ::testing::Test {
protected:
    // Returns a reference into the user's own team record, not a copy: reads after a message see
    // what the handler stored, and Set changes what the next handler finds.
    static SWorldTourStatus& Status() { return CMyInfo::GetInstance()->m_teamRecord.profile.WorldTour(); }
    void SetUp() override
    {
        SetWorldCupUi(&ui);
        WorldCupPvpState() = {};
        PendingChannelMove() = {};
        CMyInfo::GetInstance()->m_teamRecord.profile.WorldTour() = {};
        CMyInfo::GetInstance()->m_worldTour = {};
        MoveRooms().match = {};
        CGameContext::GetInstance()->Reset();
    }
    // The recorder is a member of the fixture and dies with it, so the global pointer must be
    // dropped first.
    void TearDown() override { SetWorldCupUi(nullptr); }
    // Runs one message through its handler and requires a return of 0 with no bytes left over,
    // which also catches a handler that stops reading early. A body that is meant to be refused is
    // therefore opened by hand in the tests below.
    void Receive(const OutMessage& m, int (*handler)(CInPacket&))
    {
        ob2test::Bytes wire;
        // The message number is the first two payload bytes, low byte first: 0x0C 0x01 gives 12 +
        // 256 = 268. `wire` is declared ahead of the packet, so it is destroyed after it.
        CInPacket in = OpenServerMessage(m, static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8), wire);
        EXPECT_EQ(handler(in), 0);
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    Recorder ui;
};

// Gives the fields differing values so that two swapped in reading or sending show up. The flag is
// 9 on purpose, to prove it is reduced to 1. Option 3 is left at the writer's default, which the
// tests expect to read as 255.
ob2test::PvpRoomFields Room(std::uint32_t creator)
{
    ob2test::PvpRoomFields f;
    f.creator = creator;
    f.room = 4242;
    f.option1 = 3;
    f.option2 = 4;
    f.flag = 9;
    f.value1 = 11;
    f.value2 = 12;
    f.furtherOption = 6;
    f.pvpValue = 777;
    return f;
}

} // namespace

// With the local user as creator and the waiting flag set, one message goes the whole way: context
// set-up, pending room filled, request sent, pending room cleared.
TEST_F(wc_wt_Messages, PvpMatchCreatorCreatesTheRoomWhileWaiting)
{
    WorldCupPvpState().waiting = true;
    WorldCupPvpState().lobbyValue = 31;
    Receive(ob2test::MakeWorldCupPvpMatch(1, Room(ui.me)), OnWorldCupPvpMatch);
    // The first value is the lobby's, since SetUp's reset leaves the room kind at its default; the
    // failure test below sets kind 2 and gets the received value instead.
    EXPECT_EQ(ui.ValuesOf("CGameContext::SetupWorldCupPvp"), (std::vector<std::int64_t> {31, 1}));
    ASSERT_EQ(ui.sent.size(), 1u);
    // The reads run in wire order and each moves the packet on, so this sequence is the request's
    // layout. A field added, dropped or resized in the sender shifts those after it or fails the
    // final check for leftover bytes.
    CInPacket p(ui.sent[0]);
    EXPECT_EQ(p.ReadU16(), kRoomCreateRequest);
    EXPECT_EQ(p.ReadU32(), 4242u);
    EXPECT_EQ(p.ReadU8(), 1);
    EXPECT_EQ(p.ReadU8(), 255) << "option 3";
    EXPECT_EQ(p.ReadU8(), 3);
    EXPECT_EQ(p.ReadU8(), 4);
    EXPECT_EQ(p.ReadU8(), 6);
    EXPECT_EQ(p.ReadU32(), 0x0100007Fu);
    EXPECT_EQ(p.ReadU16(), 0);
    const ZXString<char16_t> password = p.ReadString();
    EXPECT_EQ(std::u16string(password.c_str(), password.GetLength()), ScreenSettings().autoRoomPassword);
    EXPECT_EQ(p.ReadU8(), 0);
    EXPECT_EQ(p.ReadU32(), 8u);
    EXPECT_EQ(p.ReadU32(), 777u) << "no room record: the PvP value read";
    EXPECT_EQ(p.ReadU32(), 78u);
    EXPECT_EQ(p.GetRemaining(), 0u);
    EXPECT_FALSE(MoveRooms().match.pending) << "cleared once sent";
    EXPECT_TRUE(ui.moves.empty());
}

// SetUp leaves the waiting flag false. The room is still stored as pending, with its options and
// values, but no request goes out.
TEST_F(wc_wt_Messages, PvpMatchCreatorNotWaitingSendsNothing)
{
    Receive(ob2test::MakeWorldCupPvpMatch(1, Room(ui.me)), OnWorldCupPvpMatch);
    EXPECT_TRUE(ui.sent.empty());
    const SPendingMatchRoom& m = MoveRooms().match;
    EXPECT_TRUE(m.pending);
    EXPECT_EQ(m.room, 4242u);
    // The third option sits at index 2 here, while the request writes it ahead of options 1 and 2.
    EXPECT_EQ(m.options[2], 255);
    EXPECT_EQ(m.flag, 1) << "the flag is kept as 0 or 1";
    EXPECT_EQ(m.values[1], 12u);
    EXPECT_EQ(m.localUser, ui.me);
}

// Creator 901 is not the local user 500, so the room cannot be made on this server: the handler
// asks to move to 901's server and leaves the match pending across the move.
TEST_F(wc_wt_Messages, PvpMatchOtherCreatorMovesToItsServer)
{
    ui.record = std::make_pair(5u, 6u);
    Receive(ob2test::MakeWorldCupPvpMatch(1, Room(901)), OnWorldCupPvpMatch);
    EXPECT_TRUE(ui.sent.empty());
    ASSERT_EQ(ui.moves.size(), 1u);
    EXPECT_EQ(ui.moves[0], std::make_pair(901u, ui.me));
    EXPECT_TRUE(MoveRooms().match.pending) << "the re-login sends it";
    // Where to return to afterwards. It must be noted before the move, while CurrentChannel still
    // tells the old channel.
    EXPECT_EQ(PendingChannelMove().channel, 31) << "the channel left";
    EXPECT_EQ(PendingChannelMove().value, 2);
    // A second match on a foreign server keeps the channel first left.
    ui.channel = {77, 5};
    Receive(ob2test::MakeWorldCupPvpMatch(1, Room(903)), OnWorldCupPvpMatch);
    ASSERT_EQ(ui.moves.size(), 2u);
    EXPECT_EQ(PendingChannelMove().channel, 31);
}

// Counterpart of the move above: -1 is what a reset PendingChannelMove holds, and with no server
// change it has to stay so, or there would be a return to a channel that was not left.
TEST_F(wc_wt_Messages, PvpMatchCreatedHereRecordsNoChannel)
{
    WorldCupPvpState().waiting = true;
    Receive(ob2test::MakeWorldCupPvpMatch(1, Room(ui.me)), OnWorldCupPvpMatch);
    EXPECT_EQ(ui.sent.size(), 1u) << "the room is made here";
    EXPECT_EQ(PendingChannelMove().channel, -1);
}

// Result 0 comes without room fields. The context is still set up, but waiting ends, the main bar
// is refreshed and no room is left pending.
TEST_F(wc_wt_Messages, PvpMatchFailureClearsTheWaitingFlag)
{
    WorldCupPvpState().waiting = true;
    WorldCupPvpState().receivedValue = 44;
    CGameContext::GetInstance()->roomKind = 2;
    Receive(ob2test::MakeWorldCupPvpMatch(0), OnWorldCupPvpMatch);
    EXPECT_FALSE(WorldCupPvpState().waiting);
    EXPECT_TRUE(ui.Did("CMainBar::Refresh"));
    EXPECT_EQ(ui.ValuesOf("CGameContext::SetupWorldCupPvp"), (std::vector<std::int64_t> {44, 1}))
        << "room kind 2 takes the second value";
    EXPECT_FALSE(MoveRooms().match.pending);
}

// Runs the dialog's outcomes. Accepting sends 1 and opens a second, waiting dialog; declining
// sends 0 with no second dialog; 0 and 3 stand for other ways of closing it and send nothing.
TEST_F(wc_wt_Messages, InvitationAnswers)
{
    struct Case {
        int answer;
        bool sends;
        std::uint8_t accepted;
        int modals;
    } const cases[] = {{kInviteAccept, true, 1, 2}, {kInviteDecline, true, 0, 1}, {0, false, 0, 1}, {3, false, 0, 1}};
    for (Case const& c : cases) {
        ui = Recorder {};
        // One answer is queued, so on acceptance the second dialog gets the recorder's 0.
        ui.answers = {c.answer};
        WorldCupPvpState().receivedValue = 55;
        Receive(ob2test::MakeWorldCupPvpInvite(1, 1234), OnWorldCupPvpInvite);
        ASSERT_EQ(ui.sent.size(), c.sends ? 1u : 0u) << c.answer;
        EXPECT_EQ(static_cast<int>(ui.modal.size()), c.modals) << c.answer;
        // The last value is the received one, set to 55 above, not the lobby's, which
        // ShowPvpInviteDialog uses.
        EXPECT_EQ(ui.modalValues[0], (std::vector<std::int64_t> {1, 0, 55}));
        if (c.modals == 2)
            EXPECT_EQ(ui.modalValues[1][0], kInviteKindWaiting);
        if (c.sends) {
            // The answer repeats the invitation's number, 1234, after the accept byte.
            CInPacket p(ui.sent[0]);
            EXPECT_EQ(p.ReadU16(), kPvpInviteAnswerRequest);
            EXPECT_EQ(p.ReadU8(), c.accepted);
            EXPECT_EQ(p.ReadU32(), 1234u);
        }
    }
    // With a first field of 0 the message is still read whole, as Receive checks, but no dialog
    // opens.
    ui = Recorder {};
    Receive(ob2test::MakeWorldCupPvpInvite(0, 1234), OnWorldCupPvpInvite);
    EXPECT_TRUE(ui.modal.empty());
}

// Takes the results in turn: 1 brings a room and moves to its creator's server, 2 is a refusal, 0
// a failure that ends waiting, and 7 an unknown value. The received value 66 is set once and has
// to outlast the first message, as the second needs it.
TEST_F(wc_wt_Messages, InvitationAcceptedResults)
{
    WorldCupPvpState().receivedValue = 66;
    Receive(ob2test::MakeWorldCupPvpInviteAccepted(1, Room(902)), OnWorldCupPvpInviteAccepted);
    // The second value is 2 for an accepted invitation, where a match message passes 1.
    EXPECT_EQ(ui.ValuesOf("CGameContext::SetupWorldCupPvp"), (std::vector<std::int64_t> {66, 2}));
    ASSERT_EQ(ui.moves.size(), 1u);
    EXPECT_EQ(ui.moves[0].first, 902u);

    ui = Recorder {};
    Receive(ob2test::MakeWorldCupPvpInviteAccepted(2), OnWorldCupPvpInviteAccepted);
    EXPECT_TRUE(ui.Did("CloseWorldCupPVPInviteDlgs"));
    ASSERT_EQ(ui.modal.size(), 1u);
    EXPECT_EQ(ui.modalValues[0], (std::vector<std::int64_t> {kInviteKindRefused, 0, 66}));
    // The refusal is also passed on: this request carries 2, where declining in
    // ShowPvpInviteDialog carries 1.
    EXPECT_EQ(ui.ValuesOf("SendPvpInviteAnswer"), (std::vector<std::int64_t> {2, 66}));

    ui = Recorder {};
    WorldCupPvpState().waiting = true;
    Receive(ob2test::MakeWorldCupPvpInviteAccepted(0), OnWorldCupPvpInviteAccepted);
    EXPECT_FALSE(WorldCupPvpState().waiting);
    EXPECT_TRUE(ui.Did("CMainBar::Refresh"));

    ui = Recorder {};
    // An unknown result must not fall into another's branch: a refresh, a closed dialog or a move
    // request would add to `done`.
    Receive(ob2test::MakeWorldCupPvpInviteAccepted(7), OnWorldCupPvpInviteAccepted);
    EXPECT_EQ(ui.done.size(), 1u) << "only the context set-up";
}

// The first field picks the outcome: 0, 1 and 3 open the victory dialog with differing values, 2
// shows a text, and others do nothing.
TEST_F(wc_wt_Messages, CupResultKinds)
{
    Receive(ob2test::MakeWorldCupResult(0, 0, {{10, 2}, {11, 3}}), OnWorldCupResult);
    // The reward pairs are flattened behind three leading values, so {10, 2} and {11, 3} become
    // 10, 2, 11, 3. The third value is 1 here and 0 for the kinds without pairs.
    EXPECT_EQ(ui.ValuesOf("CWorldCupVictoryDlg"), (std::vector<std::int64_t> {2, 4, 1, 10, 2, 11, 3}));
    ui = Recorder {};
    Receive(ob2test::MakeWorldCupResult(1), OnWorldCupResult);
    EXPECT_EQ(ui.ValuesOf("CWorldCupVictoryDlg"), (std::vector<std::int64_t> {2, 4, 0}));
    ui = Recorder {};
    Receive(ob2test::MakeWorldCupResult(3, 1), OnWorldCupResult);
    EXPECT_EQ(ui.ValuesOf("CWorldCupVictoryDlg"), (std::vector<std::int64_t> {2, 0, 0})) << "stage 1 shows stage 0";
    ui = Recorder {};
    // 0x80000000 read as a signed 32-bit stage is -2147483648. One less does not fit in 32 bits,
    // so the subtraction has to be done in 64 bits to give -2147483649 instead of overflowing.
    Receive(ob2test::MakeWorldCupResult(3, 0x80000000u), OnWorldCupResult);
    EXPECT_EQ(ui.ValuesOf("CWorldCupVictoryDlg"), (std::vector<std::int64_t> {2, -2147483649LL, 0}))
        << "the stage before int's least, not int's greatest";
    ui = Recorder {};
    Receive(ob2test::MakeWorldCupResult(2, 4), OnWorldCupResult);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].find(u"진출에"), std::u16string::npos);
    // A leftover placeholder would mean the text was shown without its argument filled in.
    EXPECT_EQ(ui.shown[0].find(u"%s"), std::u16string::npos);
    ui = Recorder {};
    // Written by hand with a single value: for an unknown kind the handler must read nothing past
    // the kind, or it would run off the body.
    Receive(ob2test::MakeU32Message(205, {9}), OnWorldCupResult);
    EXPECT_TRUE(ui.done.empty());
    EXPECT_TRUE(ui.shown.empty());
}

// The pre-season screen needs both the feature and state 3; lacking either, the lobby opens. Codes
// 1 and 3 show a message, 9 is silent, and a nonzero first field suppresses both screen and
// message.
TEST_F(wc_wt_Messages, WorldTourConnect)
{
    struct Case {
        std::uint32_t busy, code;
        bool preSeason;
        std::int32_t stage;
        const char* screen;
        bool message;
    } const cases[] = {
        {0, 0, true, 3, "SwitchToWorldTourPreSeason", false}, {0, 0, false, 3, "SwitchToWorldTourLobby", false},
        {0, 0, true, 2, "SwitchToWorldTourLobby", false},     {0, 1, true, 3, nullptr, true},
        {0, 3, true, 3, nullptr, true},                      {0, 9, true, 3, nullptr, false},
        {1, 0, true, 3, nullptr, false},
    };
    for (Case const& c : cases) {
        ui = Recorder {};
        ui.preSeason = c.preSeason;
        // Cleared in each round, so the check after the message proves that this message set it,
        // also where no screen opens.
        CMyInfo::GetInstance()->m_worldTour.connectArrived = false;
        Status().Set(SWorldTourStatus::kState, c.stage);
        Receive(ob2test::MakeWorldTourConnect(c.busy, c.code), OnWorldTourConnect);
        EXPECT_TRUE(CMyInfo::GetInstance()->m_worldTour.connectArrived);
        if (c.screen)
            EXPECT_EQ(ui.done, (std::vector<std::string> {c.screen})) << c.code;
        else
            EXPECT_TRUE(ui.done.empty()) << c.busy << " " << c.code;
        EXPECT_EQ(ui.shown.size(), c.message ? 1u : 0u) << c.code;
    }
}

// Sends the same season twice, first with no flags and then with five, to separate the stored
// values from the popups. Values 100 to 102 go to the status; 103 to 106 appear in the bonus
// popups alone.
TEST_F(wc_wt_Messages, SeasonResultPopupsByFlag)
{
    ob2test::WorldTourSeason s;
    for (int i = 0; i < 7; ++i)
        s.v[i] = 100 + i;
    s.block[0] = 7;  // the platinum wins
    // The block is read as 32-bit win counts, low byte first. Byte 19 is the top byte of the fifth
    // count (bytes 16 to 19), so 0xAB there gives 0xAB000000; a wrong byte order or a short copy
    // would show.
    s.block[19] = 0xAB;
    s.entries = {{1, 2, 3, 4}};
    s.m = 42;
    // Set beforehand because the message carries no points: the handler must update the record in
    // place, not replace it.
    Status().Set(SWorldTourStatus::kPoints, 1234);
    Receive(ob2test::MakeWorldTourSeasonResult(s), OnWorldTourSeasonResult);
    EXPECT_TRUE(ui.done.empty()) << "flags 0 only update the values";
    EXPECT_EQ(Status().Grade(), 100);
    EXPECT_EQ(Status().Group(), 101);
    EXPECT_EQ(Status().BestPoints(), 102);
    EXPECT_EQ(Status().GradeWins(0), 7);
    EXPECT_EQ(Status().GradeWins(4), static_cast<std::int32_t>(0xAB000000u));
    EXPECT_EQ(Status().DormantLeft(), 42);
    EXPECT_EQ(Status().Points(), 1234) << "268 leaves the points alone";
    EXPECT_EQ(Status().LastUpdate().wYear, 0) << "no time stamp without the pre-season";

    ui = Recorder {};
    ui.preSeason = true;
    // The five low bits together ask for all five popups, whose order is checked as well as their
    // presence.
    s.flags = 0x1F;
    Receive(ob2test::MakeWorldTourSeasonResult(s), OnWorldTourSeasonResult);
    EXPECT_EQ(ui.done, (std::vector<std::string> {"PWorldTourPlacementEndPopup", "PWorldTourUpgradePopup",
                                                  "PWorldTourDegradePopup", "PWorldTourPointbonusPopup",
                                                  "PWorldTourGradebonusPopup"}));
    EXPECT_EQ(ui.ValuesOf("PWorldTourPointbonusPopup"), (std::vector<std::int64_t> {103, 104, 105}));
    // The last season value, 106, comes first, followed by the four numbers of the single entry.
    EXPECT_EQ(ui.ValuesOf("PWorldTourGradebonusPopup"), (std::vector<std::int64_t> {106, 1, 2, 3, 4}));
    EXPECT_EQ(Status().LastUpdate().wYear, 2012);
}

// 118 stores the raw record (a short body keeps the old), 274 the dormant
// count, 277 resets the season with the rating clamped; the record is
// the state block of the user's profile block, which the room sends.
TEST_F(wc_wt_Messages, StatusDormantAndReset)
{
    // Byte i holds i + 1, so a value tells its own offset: 168 at index 167, and the first four
    // bytes read low byte first as 0x04030201.
    std::vector<std::uint8_t> body(SWorldTourStatus::kBytes);
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i + 1);
    body[28] = 0x10;  // rating 0x1F1E1D10 clamps to 1800
    Receive(OutMessage::Make(118, body), OnWorldTourStatus);
    EXPECT_EQ(Status().raw[167], 168);
    EXPECT_EQ(Status().Get(0), 0x04030201);
    SUserBaseInfo const& profile = CMyInfo::GetInstance()->m_teamRecord.profile;
    EXPECT_EQ(profile.block[SUserBaseInfo::kStateBlockAt + 167], 168) << "the record is the profile's state block";
    EXPECT_EQ(profile.TourWord(SUserBaseInfo::kTourWinsWord), 0x04030201u);
    body.pop_back();
    {
        // Opened by hand, since Receive would also demand that the body be read to its end. One
        // byte too few is refused without an error: the handler still returns 0 and the old record
        // stands.
        ob2test::Bytes wire;
        OutMessage m = OutMessage::Make(118, body);
        CInPacket in = OpenServerMessage(m, 118, wire);
        EXPECT_EQ(OnWorldTourStatus(in), 0);
    }
    EXPECT_EQ(Status().raw[0], 1) << "a short body is refused";
    EXPECT_EQ(Status().raw[167], 168);
    Receive(ob2test::MakeU32Message(274, {6}), OnWorldTourDormant);
    EXPECT_EQ(Status().DormantLeft(), 6);
    // Copied by value before the reset, which changes the record in place; a reference would
    // compare the new bytes with themselves. The 16 bytes from 148 are the size of a SYSTEMTIME.
    const std::array<std::uint8_t, 16> stamp = [this] {
        std::array<std::uint8_t, 16> a {};
        std::copy(Status().raw.begin() + 148, Status().raw.begin() + 164, a.begin());
        return a;
    }();
    Receive(OutMessage::Make(277, {}), OnWorldTourReset);
    // Leaves out 28 to 31, the rating, which is clamped, and 76 to 91, which are kept. The bytes
    // from 148 on are checked apart.
    for (std::size_t i = 0; i < 148; ++i)
        if (i < 28 || (i >= 32 && i < 76) || i >= 92)
            EXPECT_EQ(Status().raw[i], 0) << i;
    EXPECT_EQ(Status().Get(SWorldTourStatus::kRating), 1800);
    EXPECT_EQ(Status().raw[76], 77) << "76..91 are kept";
    EXPECT_TRUE(std::equal(stamp.begin(), stamp.end(), Status().raw.begin() + 148)) << "the stamp is kept";
    EXPECT_EQ(Status().State(), 2);
    // Both limits are inclusive: 899 rises to 900 and 1801 falls to 1800. As an unsigned number
    // -40 is 4294967256, well above 1800, so it ends at the upper limit and not the lower.
    struct Clamp {
        std::int32_t rating, kept;
    } const clamps[] = {{0, 900}, {899, 900}, {900, 900}, {1500, 1500}, {1800, 1800}, {1801, 1800}, {-40, 1800}};
    // The rating is unsigned: a value with its top bit set clamps high.
    for (Clamp const& c : clamps) {
        Status().Set(SWorldTourStatus::kRating, c.rating);
        Receive(OutMessage::Make(277, {}), OnWorldTourReset);
        EXPECT_EQ(Status().Get(SWorldTourStatus::kRating), c.kept) << c.rating;
    }
}

// Each change of the status reaches the profile block's state block, both
// the own team record's and the league context's that the lobby's panel
// reads; a refused body changes neither.
TEST_F(wc_wt_Messages, EveryStatusChangeReachesTheProfileBlocks)
{
    // Declared before the source, which is built on its data and so must be destroyed first.
    CareerWorld world;
    CLeagueContextSource source(world.data.get(), [] { return false; });
    const ob2test::Bytes bytes = ob2test::WriteLeagueContext(ob2test::LeagueContextData {});
    CInPacket league = CInPacket::FromPayload(bytes.data(), bytes.size());
    ASSERT_TRUE(source.ReadAndCheck(league));
    CMyInfo* me = CMyInfo::GetInstance();
    // From here the handlers can find the league context through the user's info. The source is a
    // local, so the pointer has to be cleared before the test returns.
    me->m_league = &source;
    SUserBaseInfo const& panel = source.GetContext()->m_teamBlock;
    SUserBaseInfo const& own = me->m_teamRecord.profile;
    // Compares the whole status record with the state block inside each profile block, so a
    // handler that updates one copy and forgets the other fails with the step's name.
    auto agree = [&](char const* step) {
        for (SUserBaseInfo const* block : {&panel, &own})
            EXPECT_TRUE(std::equal(Status().raw.begin(), Status().raw.end(), block->block + SUserBaseInfo::kStateBlockAt))
                << step;
    };

    std::vector<std::uint8_t> body(SWorldTourStatus::kBytes);
    // kTourPointsWord counts 32-bit words, hence the times 4 for a byte offset; kState is already
    // in bytes and is divided by 4 where a word is wanted. The rest of the body is zero, so the
    // low byte alone makes the word 77.
    body[SUserBaseInfo::kTourPointsWord * 4] = 77;
    body[SWorldTourStatus::kState] = 1;
    Receive(OutMessage::Make(118, body), OnWorldTourStatus);
    EXPECT_EQ(panel.TourWord(SUserBaseInfo::kTourPointsWord), 77u);
    agree("118");
    body.pop_back();
    // Changed from 77 to 5 so that a short body wrongly taken over would be seen in the panel's
    // block.
    body[SUserBaseInfo::kTourPointsWord * 4] = 5;
    {
        ob2test::Bytes wire;
        OutMessage m = OutMessage::Make(118, body);
        CInPacket in = OpenServerMessage(m, 118, wire);
        OnWorldTourStatus(in);
    }
    EXPECT_EQ(panel.TourWord(SUserBaseInfo::kTourPointsWord), 77u) << "a short body is refused";
    Receive(ob2test::MakeU32Message(274, {6}), OnWorldTourDormant);
    EXPECT_EQ(panel.U32(SUserBaseInfo::kStateBlockAt + SWorldTourStatus::kDormantLeft), 6u);
    agree("274");
    Receive(OutMessage::Make(277, {}), OnWorldTourReset);
    EXPECT_EQ(panel.TourWord(SUserBaseInfo::kTourPointsWord), 0u);
    // The state was 1 in the message above, so 2 can come from the reset alone.
    EXPECT_EQ(panel.TourWord(SWorldTourStatus::kState / 4), 2u);
    agree("277");
    me->m_league = nullptr;
}

TEST_F(wc_wt_Messages, SuperTournamentAndPlainPopups)
{
    // This history is a singleton that SetUp does not name, so the test empties the list at the
    // start and again at the end.
    OBSuperTournamentHistories* h = OBSuperTournamentHistories::GetInstance();
    h->m_list.RemoveAll();
    h->m_values[1] = 0;
    Receive(ob2test::MakeSuperTournamentState(0, 1), OnSuperTournamentState);
    EXPECT_TRUE(ui.done.empty()) << "no history";
    h->m_list.AddTailNew()->c = 3;
    Receive(ob2test::MakeSuperTournamentState(0, 1), OnSuperTournamentState);
    Receive(ob2test::MakeSuperTournamentState(2, 7), OnSuperTournamentState);
    h->m_values[1] = 1;
    Receive(ob2test::MakeSuperTournamentState(2, 7), OnSuperTournamentState);
    // Four messages, two popups: the first came with an empty list, and the third while
    // m_values[1] was still 0. The order shows which two got through.
    EXPECT_EQ(ui.done, (std::vector<std::string> {"CSuperTournamentFinalWinnerPopup", "CSuperTournamentLoserPopup"}));
    EXPECT_EQ(ui.doneValues[1], (std::vector<std::int64_t> {7}));
    h->m_list.RemoveAll();

    ui = Recorder {};
    // The first value decides: 40 opens the end popup, 39 the reward popup.
    Receive(ob2test::MakeU32Message(280, {40, 1, 2}), OnWorldTourPreSeasonEnd);
    Receive(ob2test::MakeU32Message(280, {39, 1, 2}), OnWorldTourPreSeasonEnd);
    Receive(ob2test::MakeU32Message(281, {1, 2, 3, 4, 5}), OnPreSeasonEventMatchWin);
    Receive(ob2test::MakeU32Message(146, {8}), OnUltimateMatchResult);
    Receive(ob2test::MakeU32Message(207, {8, 9}), OnWorldCupLevelUpReward);
    Receive(ob2test::MakeU32Message(216, {3}), OnWorldTourBless);
    EXPECT_EQ(ui.done, (std::vector<std::string> {"PWorldTourPreSeasonEndPopup", "PWorldTourPreSeasonRewardPopup",
                                                  "PWorldTourPreSeasonEventMatchWinPopup", "CUltimateMatchResultPane",
                                                  "CWorldCupLvUpRewardDlg", "CWorldTourBlessPopup"}));
    EXPECT_EQ(ui.doneValues[2], (std::vector<std::int64_t> {1, 2, 3, 4, 5}));
}

// Calls the dialog directly, with no message. It takes the lobby's value and companion, and clears
// the waiting flag itself.
TEST_F(wc_wt_Messages, JoinRoomInvitationDialog)
{
    WorldCupPvpState().lobbyValue = 12;
    WorldCupPvpState().lobbyCompanion = 3;
    WorldCupPvpState().waiting = true;
    ui.answers = {kInviteAccept};
    ShowPvpInviteDialog();
    EXPECT_FALSE(WorldCupPvpState().waiting);
    EXPECT_EQ(ui.modalValues[0], (std::vector<std::int64_t> {1, 3, 12}));
    EXPECT_EQ(ui.done, (std::vector<std::string> {"SwitchToWorldCupPVPRoom"}));
    ui = Recorder {};
    ui.answers = {kInviteDecline};
    ShowPvpInviteDialog();
    // Declining hands the answer on with the lobby value 12, which is still set because resetting
    // the recorder does not touch the PvP state.
    EXPECT_EQ(ui.ValuesOf("SendPvpInviteAnswer"), (std::vector<std::int64_t> {1, 12}));
    EXPECT_FALSE(ui.Did("DropPendingRequest"));
    ui = Recorder {};
    ui.answers = {5};
    ShowPvpInviteDialog();
    EXPECT_TRUE(ui.done.empty());
}

// Message 204: the status record, the PvE season restored, the group
// tables of the season's round ranked from its results, the PvP histories.
TEST_F(wc_wt_Messages, Message204RanksTheGroupsOfTheCurrentRound)
{
    CareerWorld world;
    // The packs' team table is not needed: an empty one stands in.
    if (!CWorldCupTeamData::Published())
        new CWorldCupTeamData(u"");
    // Constructing the table publishes it, and it is not deleted here, so later tests get the same
    // one. That is why its standings are emptied now and what this test stores is cleared at the
    // end.
    CWorldCupTeamData* d = CWorldCupTeamData::Published();
    d->m_pveStandings.RemoveAll();
    ob2test::WorldCupPveSeason s;
    s.team = 200;
    s.group = 2;
    s.roundTeams.resize(1);
    // Group g gets teams 100g to 100g + 3, so a team number shows its group: group 2 holds 200 to
    // 203.
    for (std::uint32_t g = 0; g < 8; ++g)
        s.roundTeams[0].push_back({g, {100 * g, 100 * g + 1, 100 * g + 2, 100 * g + 3}});
    // Day 0 of group 2: 200 v 203 2:2, 201 v 202 1:0.
    s.results = {ob2test::ResultRound {0, {{2, {{0, {{0, 2, 2}, {1, 1, 0}}}}}}}};
    // The parts must follow in the order the handler reads them: status record, season, then a
    // four-byte count of PvP histories, here zero.
    ob2test::Bytes body = ob2test::WriteWorldCupStatus({0, 0, 0, 0, 0, 0}, s);
    const ob2test::Bytes season = ob2test::WriteWorldCupPveSeason(s);
    body.insert(body.end(), season.begin(), season.end());
    body.insert(body.end(), 4, 0); // no PvP histories
    Receive(OutMessage::Make(kWorldCupDataMessage, body), OnWorldCupData);
    EXPECT_FALSE(d->HasNoWorldCupPveMatch()) << "the season restored";
    // 201 won and leads. 200 and 203 drew 2:2 and are equal in all respects, so both are second;
    // the next rank is then 4 for the loser 202, with 3 skipped.
    EXPECT_EQ(d->GetWorldCupPveGroupRank(2, 201), 1);
    EXPECT_EQ(d->GetWorldCupPveGroupRank(2, 200), 2);
    EXPECT_EQ(d->GetWorldCupPveGroupRank(2, 203), 2);
    EXPECT_EQ(d->GetWorldCupPveGroupRank(2, 202), 4);
    d->m_pveStandings.RemoveAll();
    d->m_pveSchedule.RemoveAll();
    d->m_reward = nullptr;
}

// Message 204's status record: its six values in turn, the sixth the
// preliminary rounds played as a 16-bit value; the final tournament's
// team is the selection's own choice, which no status message carries.
TEST_F(wc_wt_Messages, StatusRecordKeepsTheFinalTeamChoice)
{
    CareerWorld world;
    if (!CWorldCupTeamData::Published())
        new CWorldCupTeamData(u"");
    // The handler is not passed this object: constructing it is what lets the message reach it.
    CWorldCupUserManager user;
    // Set before the message arrives, so that a handler writing one of its six values here would
    // be noticed.
    user.SetFinalTeam(1001319);
    // The sixth value has 3 in its high half and 2 in its low half. Read as a full 32-bit number
    // it would be 196610, so a count of 2 proves that the high half is dropped.
    ob2test::Bytes body = ob2test::WriteWorldCupStatus({1250, 550, 2, 250, 54000, 0x00030002}, {});
    const ob2test::Bytes season = ob2test::WriteWorldCupPveSeason({});
    body.insert(body.end(), season.begin(), season.end());
    body.insert(body.end(), 4, 0); // no PvP histories
    Receive(OutMessage::Make(kWorldCupDataMessage, body), OnWorldCupData);
    EXPECT_EQ(user.Points(), 1250);
    EXPECT_EQ(user.Exp(), 550);
    EXPECT_EQ(user.GetExpForNextLevel(), 900);
    EXPECT_EQ(user.TicketHundredths(), 250);
    EXPECT_EQ(user.PreliminaryTeam(), 54000u);
    EXPECT_EQ(user.PreliminaryHistoryCount(), 2) << "the sixth value's low 16 bits";
    EXPECT_EQ(user.FinalTeam(), 1001319u) << "the status message overwrote the selection's choice";
    user.SetFinalTeam(0);
    // The published table outlives this test, so the schedule and reward the message gave it are
    // removed for the next one.
    CWorldCupTeamData::Published()->m_pveSchedule.RemoveAll();
    CWorldCupTeamData::Published()->m_reward = nullptr;
}
