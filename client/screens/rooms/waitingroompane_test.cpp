// The waiting room on its sample layout, fed by the test server's writers:
// the local network information, the popular-team notice, the settings
// combos, the team picker, pings on the seat cards, seat moves, the user
// menu's kick and the invitations; a 10 000-message soak.
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/worldcup.h"
#include "client/ui/common/itemuse.h"
#include "client/data/managers/gmdata.h"
#include "client/data/managers/serverdata.h"
#include "client/ui/notice/webctrl.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/net/channelmigration.h"
#include "client/data/static/statblock.h"
#include "client/bridge/gwcsystem.h"
#include "client/ui/common/matchhelpers.h"

#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/rooms/bracket.h"
#include "client/screens/rooms/coopendnotice.h"
#include "client/screens/fellowship/fellowshipchampionship.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/waitingroomcontrols.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/listctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/screens/rooms/makeroom.h"
#include "client/screens/worldcup/modeteammgmt.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/panes/screenservices.h"
#include "platform/msgbox/msgbox.h"
#include "client/core/app/clientapp.h"
#include "client/data/managers/friendlist.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "platform/testing/memory.h"
#include "tools/testserver/rooms/roomroad.h"

#include <array>

namespace {

using ob2test::OutMessage;
using ob2test::RoomUser;
using ob2test::Writer;

// 49: a room of the kind and set-up, in the multi-play lobby or not.
OutMessage RoomOf(std::uint8_t kind, std::uint8_t setup, bool multiPlay, std::uint32_t host,
                  std::uint32_t balls = 1, std::uint8_t worldTour = 0, std::uint32_t difficulty = 2,
                  std::uint8_t gameType = 0)
{
    Writer w;
    w.U32(1201).U8(0).U8(kind).U8(setup).U8(1).Str(u"<b>방</b>").Str(u"").U32(host).U32(0).U32(108).U8(0).U32(difficulty);
    w.U16(0).U8(77).U8(0).U8(multiPlay ? 1 : 0).U8(worldTour).U8(0).U8(0).U8(0).U8(0).U8(0).U32(8);
    w.U8(gameType).U16(0).U32(balls);
    for (std::uint32_t i = 0; i < balls; ++i) {
        std::uint8_t rec[44] = {};
        const std::uint32_t item = i == 0 ? 270900 : 270500;
        for (int b = 0; b < 4; ++b)
            rec[4 + b] = static_cast<std::uint8_t>(item >> (8 * b));
        rec[40] = 3; // games left
        w.Raw(rec, sizeof rec);
    }
    return OutMessage::Make(49, w.bytes());
}

// A fellowship team record as room information carries it: id, two u32,
// two u8, total and rank, six texts (leader, mark front and back, name,
// message of the day, one more), two dates, the score block (a serial and
// eight points, ranks and other values) and two u32 (the last the buff).
void PutFellowshipTeam(Writer& w, std::uint32_t id, std::u16string const& name, std::u16string const& front,
                       std::u16string const& back, std::uint32_t buff)
{
    w.U32(id).U32(0).U32(0).U8(3).U8(0).U32(1000).U32(1);
    for (std::u16string const* t : {&name, &front, &back, &name})
        w.Str(*t);
    w.Str(u"").Str(u"");
    for (int d = 0; d < 2; ++d)
        w.U16(2026).U16(1).U16(4).U16(1).U16(0).U16(0).U16(0).U16(0);
    w.U32(3);
    for (int i = 0; i < 24; ++i)
        w.U32(i == 8 + 2 ? 4 : 0);
    w.U32(0).U32(buff);
}

// 49: a fellowship match room in `region` between the two fellowships,
// the opposing one first.
OutMessage FellowshipRoomOf(std::uint32_t region, std::uint32_t host)
{
    Writer w;
    w.U32(1202).U8(0).U8(0).U8(0).U8(1).Str(u"원정대전").Str(u"").U32(host).U32(0).U32(108).U8(0).U32(2);
    w.U16(0).U8(77).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U32(region);
    if (region < 8) {
        PutFellowshipTeam(w, 90102, u"<b>붉은</b> 매", u"07", u"20", 621000);
        PutFellowshipTeam(w, 90101, u"검은 곰", u"01", u"02", 0);
    }
    w.U8(0).U16(0).U32(0);
    return OutMessage::Make(49, w.bytes());
}

RoomUser UserAt(std::uint8_t seat, std::uint32_t usn, char16_t const* name)
{
    return ob2test::SampleSeatedUser(seat, usn, name);
}

// Static data the test fills by hand (it stands as the instance while it lives).
std::unique_ptr<COBPermanentData> NewTestData()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    return std::make_unique<COBPermanentData>(std::move(setup));
}

struct CPanePeers : IRoomPeers {
    std::vector<std::pair<std::string, int>> users;
    bool UserPresent(int i) override { return i < static_cast<int>(users.size()); }
    int UserPing(int i) override { return users[static_cast<std::size_t>(i)].second; }
    std::string UserName(int i) override { return users[static_cast<std::size_t>(i)].first; }
};

class waitingroom_Pane : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetHeadlessBoxAnswering(true);
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            if (no.count(std::u16string(text)))
                return IDNO;
            return IDOK;
        });
        SetScreenServices(&services);
        RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
        room = new CWaitingRoomPane();
        ASSERT_TRUE(room->Create(0));
        room->Show(1, 0);
        room->OnInitialUpdate();
    }
    void TearDown() override
    {
        room = nullptr;
        SetScreenServices(nullptr);
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->bracket.RemoveAll();
        // The users' team records may have made the match's sides: every
        // test starts without them, as a test run alone does.
        for (int side = 0; side < 2; ++side)
            CGameContext::GetInstance()->SideTeam(side).Clear();
        // So do the room's kind, game type and mode a test fed: the next
        // room's league picker reads them as it opens (a world tour room's
        // left the next test's picker on the own teams).
        CGameContext::GetInstance()->Reset();
        delete CDynOptions::Instance();
        LobbySuite::TearDown();
    }
    void Feed(OutMessage const& m)
    {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        room->OnPacket(id, in);
    }
    CPane* At(std::initializer_list<int> path) { return room->FindPaneById(SStaticID(path)); }
    std::u16string ButtonText(std::initializer_list<int> path)
    {
        auto* b = dynamic_cast<CRawBtnCtrl*>(At(path));
        return b ? b->GetText() : u"(none)";
    }
    std::vector<std::u16string> ComboTexts(std::initializer_list<int> path)
    {
        std::vector<std::u16string> out;
        if (auto* c = dynamic_cast<CComboCtrl*>(At(path)))
            for (auto const& row : c->Items())
                out.push_back(row.text);
        return out;
    }
    int Count(std::u16string const& box) const { return static_cast<int>(std::count(boxes.begin(), boxes.end(), box)); }

    IScreenServices services;
    ZRef<CWaitingRoomPane> room;
    std::vector<std::u16string> boxes;
    std::set<std::u16string> no;
};

TEST_F(waitingroom_Pane, TheLocalNetworkInformationCarriesTheKeyConfiguration)
{
    CDynOptions::GetInstance()->keyboard.keyConfig = 1;
    Feed(RoomOf(0, 0, false, 2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    const int before = Sent(77);
    room->SetReady(true);
    ASSERT_EQ(Sent(77), before + 1);
    auto const net = ob2test::ReadLocalNetInfo(LastBody(77));
    ASSERT_TRUE(net);
    EXPECT_EQ(net->keys, 1u);
    EXPECT_EQ(net->port, 6112u);
    EXPECT_EQ(net->address, static_cast<std::uint32_t>(GetLocalIPv4()));
    // 77 goes right before the ready request.
    ASSERT_GE(connection.sent.size(), 2u);
    EXPECT_EQ(connection.sent[connection.sent.size() - 2].id, 77);
    EXPECT_EQ(connection.sent.back().id, 58);
}

TEST_F(waitingroom_Pane, ThePopularTeamNoticeShowsOnce)
{
    // Without a valid own line-up the league of the own team is chosen.
    EXPECT_TRUE(room->PopularTeamNoticeArmed());
    Feed(RoomOf(0, 0, false, 2002));
    const RoomUser host = UserAt(5, 2002, u"이감독");
    Feed(ob2test::MakeRoomUserAdd(host));
    Feed(ob2test::MakeUserState(host, true));
    Feed(ob2test::MakeUserState(host, false));
    EXPECT_EQ(Count(u"내 캐릭터 팀으로 경기를 진행할 수 없어\n인기팀이 선택되었습니다."), 1);
    EXPECT_FALSE(room->PopularTeamNoticeArmed());
}

TEST_F(waitingroom_Pane, SettingsCombosOfAPlainMultiPlayRoom)
{
    host.owned[70000] = 1;
    Feed(RoomOf(0, 0, true, 1001, 2));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    // The multi-play panel with its combos, the chat, no difficulty panel.
    EXPECT_TRUE(At({2, 1})->IsVisible());
    EXPECT_FALSE(At({2, 3})->IsVisible());
    EXPECT_TRUE(At({2, 0})->IsVisible());
    EXPECT_FALSE(At({2, 2})->IsVisible());
    EXPECT_TRUE(At({2, 4})->IsVisible());
    EXPECT_EQ(ComboTexts({2, 1, 15}), (std::vector<std::u16string> {u"공 8 (3경기)", u"공 2 (무제한)"}))
        << "without the item catalogue the balls go by their kinds";
    // The chosen ball's picture (the first ball, of kind 7) on the home
    // side's panel.
    EXPECT_EQ(At({1, 0, 1, 19})->GetLastImagePath(), u"ball\\67.tga");
    EXPECT_EQ(ComboTexts({2, 1, 17}).size(), 7u);
    EXPECT_EQ(ComboTexts({2, 1, 16}), (std::vector<std::u16string> {u"홈", u"어웨이"}));
    auto* title = dynamic_cast<CTxtCtrl*>(At({2, 1, 14}));
    ASSERT_TRUE(title);
    // The title shows as typed: its markup characters were escaped.
    EXPECT_EQ(title->GetText(), u"[1201] <b>방</b>");
    // The host's ball change goes out whole (59); the weather too.
    auto* ball = dynamic_cast<CComboCtrl*>(At({2, 1, 15}));
    ASSERT_TRUE(ball);
    ball->SetCurSel(1, 1);
    ASSERT_EQ(Sent(59), 1);
    EXPECT_EQ(At({1, 0, 1, 19})->GetLastImagePath(), u"ball\\56.tga") << "the picture follows the choice";
    auto* weather = dynamic_cast<CComboCtrl*>(At({2, 1, 17}));
    weather->SetCurSel(4, 1);
    ASSERT_EQ(Sent(59), 2);
    std::vector<std::uint8_t> const body = LastBody(59);
    // After the two strings (u16 count, units): flag, kind, set-up, time,
    // ball u32, stadium u32, weather.
    const std::size_t at = 2 + 2 * 8 + 2;
    ASSERT_GE(body.size(), at + 13);
    EXPECT_EQ(body[at + 4], 1);  // ball index 1
    EXPECT_EQ(body[at + 12], 4); // weather 4
}

// Before the room information arrives the settings name no stadium: the
// combos are filled without asking the static data for one (it logged
// "can't find stadium by ID [0]" at every entry); once 49 names the
// stadium, the combo shows its name.
TEST_F(waitingroom_Pane, NoStadiumIsLookedUpBeforeTheRoomInformation)
{
    auto data = NewTestData();
    OBStadium stadium;
    stadium.name = ZXStringW(u"월드컵 경기장");
    data->m_stadiums.SetAt(108, stadium);
    std::vector<std::string> lines;
    GetLog().Init(CLog::kChannels);
    CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
    const auto lookups = [&] {
        return std::count_if(lines.begin(), lines.end(),
                             [](std::string const& l) { return l.find("can't find stadium") != std::string::npos; });
    };
    room->Model().Reset();
    room->OnInitialUpdate();
    room->OnUpdate();
    EXPECT_EQ(lookups(), 0);
    Feed(RoomOf(0, 0, true, 1001));
    EXPECT_EQ(lookups(), 0);
    // The capture hears a failed lookup.
    EXPECT_EQ(data->FindStadium(7), nullptr);
    CLog::SetLineSink(nullptr);
    EXPECT_EQ(lookups(), 1);
    EXPECT_EQ(ComboTexts({kWrSettings, kWrSettingsPanel, kWrStadium}), (std::vector<std::u16string> {u"월드컵 경기장"}));
}

TEST_F(waitingroom_Pane, TheInGameChatNoticeWhenItChanges)
{
    Feed(RoomOf(0, 0, true, 1001));
    RoomUser me = UserAt(0, 1001, u"박감독");
    RoomUser other = UserAt(5, 2002, u"이감독");
    Feed(ob2test::MakeRoomUserAdd(me));
    Feed(ob2test::MakeRoomUserAdd(other));
    const auto lines = [&] {
        auto* chat = dynamic_cast<CTxtCtrl*>(At({2, 0, 2}));
        return chat ? chat->GetText() : std::u16string();
    };
    Feed(ob2test::MakeUserState(other, false));
    EXPECT_NE(lines().find(u"게임 중 대화 켜짐"), std::u16string::npos);
    // The same state again adds nothing; a lead with the chat off does.
    const std::size_t before = lines().size();
    Feed(ob2test::MakeUserState(me, false));
    EXPECT_EQ(lines().size(), before);
    OutMessage off = ob2test::MakeUserState(other, false);
    // The chat byte after ready, serial, league, team, kit, variant, value.
    off.payload[2 + 4 + 1 + 4 + 4 + 4 + 4 + 1 + 4] = 1;
    Feed(off);
    EXPECT_NE(lines().find(u"게임 중 대화 꺼짐"), std::u16string::npos);
}

TEST_F(waitingroom_Pane, AStateMessageInARoomWithTheChatShownSaysTheChatIsOnOnce)
{
    const auto lines = [&] {
        auto* chat = dynamic_cast<CTxtCtrl*>(At({2, 0, 2}));
        return chat ? chat->GetText() : std::u16string();
    };
    const auto count = [&] {
        std::u16string const all = lines();
        std::size_t n = 0;
        for (std::size_t at = all.find(u"게임 중 대화 켜짐"); at != std::u16string::npos;
             at = all.find(u"게임 중 대화 켜짐", at + 1))
            ++n;
        return n;
    };
    // A world tour room outside the multi-play lobby shows the chat.
    Feed(RoomOf(0, 0, false, 1001, 1, 1));
    RoomUser me = UserAt(0, 1001, u"박감독");
    RoomUser other = UserAt(5, 2002, u"이감독");
    Feed(ob2test::MakeRoomUserAdd(me));
    Feed(ob2test::MakeRoomUserAdd(other));
    ASSERT_TRUE(At({2, 0})->IsVisible());
    EXPECT_EQ(count(), 0u);
    Feed(ob2test::MakeUserState(other, false));
    EXPECT_EQ(count(), 1u);
    Feed(ob2test::MakeUserState(me, false));
    Feed(ob2test::MakeUserState(other, true));
    EXPECT_EQ(count(), 1u);
}

TEST_F(waitingroom_Pane, TheCoopStartLimitPromptsOnceUntilANewHostStartsItOver)
{
    const auto prompts = [&] {
        auto* chat = dynamic_cast<CTxtCtrl*>(At({2, 0, 2}));
        const std::u16string text = chat ? chat->GetText() : std::u16string();
        int n = 0;
        for (std::size_t at = text.find(kCoopStartPrompt); at != std::u16string::npos;
             at = text.find(kCoopStartPrompt, at + 1))
            ++n;
        return n;
    };
    // Another game type has no limit.
    Feed(RoomOf(0, 1, true, 1001, 1, 0, 2, 0));
    EXPECT_EQ(prompts(), 0);
    // A co-op room: once, and not again while it runs.
    Feed(RoomOf(0, 1, true, 1001, 1, 0, 2, 6));
    EXPECT_EQ(prompts(), 1);
    Feed(RoomOf(0, 1, true, 1001, 1, 0, 2, 6));
    EXPECT_EQ(prompts(), 1);
    // A new host: the limit starts over, for every user of the room.
    Feed(RoomOf(0, 1, true, 2002, 1, 0, 2, 6));
    EXPECT_EQ(prompts(), 2);
    Feed(RoomOf(0, 1, true, 2002, 1, 0, 2, 6));
    EXPECT_EQ(prompts(), 2);
}

TEST_F(waitingroom_Pane, TheOtherRoomsHaveTheirPanelAndNoChanges)
{
    Feed(RoomOf(0, 0, false, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    EXPECT_FALSE(At({2, 1})->IsVisible());
    EXPECT_TRUE(At({2, 3})->IsVisible());
    EXPECT_TRUE(At({2, 2})->IsVisible());
    EXPECT_FALSE(At({2, 4})->IsVisible());
    EXPECT_EQ(ComboTexts({2, 3, 3}), (std::vector<std::u16string> {u"홈", u"어웨이"}));
    auto* weather = dynamic_cast<CComboCtrl*>(At({2, 3, 6}));
    ASSERT_TRUE(weather);
    weather->SetCurSel(2, 1);
    EXPECT_EQ(Sent(59), 0) << "no settings change outside plain multi-play and team-play rooms";
}

TEST_F(waitingroom_Pane, AFellowshipMatchRoomShowsItsRegionAndBothFellowships)
{
    CFellowshipClient* fellowship = CFellowshipClient::GetInstance();
    Fellowship::Member own;
    own.memberId = 90101;
    own.grade = 3;
    fellowship->SetMember(own);
    Feed(FellowshipRoomOf(2, 1001));
    auto* panel = dynamic_cast<PFellowshipChampionshipInfo*>(At({2, 6}));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(ChildText(panel, PFellowshipChampionshipInfo::kRegionName), u"유럽 3");
    // The own fellowship on the left though it came second; the other's
    // name shown as typed (not as markup), with the shout buff's picture.
    EXPECT_EQ(ChildText(panel, 8), u"검은 곰");
    EXPECT_EQ(ChildText(panel, 10), u"<b>붉은</b> 매  common\\buff.tga");
    EXPECT_EQ(ChildText(panel, 9), u"지역순위: 순위없음") << "no region chosen";
    // Any other room hides it.
    Feed(RoomOf(0, 0, true, 1001));
    EXPECT_FALSE(panel->IsVisible());
    fellowship->SetMember(Fellowship::Member {});
}

TEST_F(waitingroom_Pane, TheDifficultyMarkersMoveOnceThenFollowTheBestRecord)
{
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->bestDifficulty = 5;
    CPane* current = At({2, 2, kWrDifficultyCurrent});
    CPane* best = At({2, 2, kWrDifficultyBest});
    ASSERT_TRUE(current && best);
    int cx = 0, cy = 0, bx = 0, by = 0;
    current->GetPosition(cx, cy);
    best->GetPosition(bx, by);
    const auto x = [](CPane* p) {
        int px = 0, py = 0;
        p->GetPosition(px, py);
        return px;
    };
    Feed(RoomOf(0, 0, false, 1001, 1, 0, 3));
    EXPECT_EQ(x(current), cx + 30);
    EXPECT_EQ(x(best), bx + 50);
    EXPECT_EQ(current->GetTooltipText(), u"현재 난이도 : 3");
    EXPECT_EQ(best->GetTooltipText(), u"최고 난이도 기록 : 5");
    // The room's information again: the best marker stays, the current one
    // is placed against it.
    Feed(RoomOf(0, 0, false, 1001, 1, 0, 1));
    EXPECT_EQ(x(best), bx + 50);
    EXPECT_EQ(x(current), bx + 50 - 40);
    EXPECT_EQ(current->GetTooltipText(), u"현재 난이도 : 1");
    int unusedX = 0, y = 0;
    current->GetPosition(unusedX, y);
    EXPECT_EQ(y, cy);
    // A next room on the cached screen starts from the layout places.
    room->OnInitialUpdate();
    Feed(RoomOf(0, 0, false, 1001, 1, 0, 2));
    EXPECT_EQ(x(current), cx + 20);
    EXPECT_EQ(x(best), bx + 50);
    me->m_user.reset();
}

TEST_F(waitingroom_Pane, TheDifficultyItemSaysWhatTheDifficultyFellTo)
{
    Writer w;
    w.U32(1);
    CInPacket one = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    EXPECT_EQ(room->OnItemUseResult(kDifficultyDownItem, one), 1);
    // The box shows the markup's text.
    EXPECT_EQ(Count(u"현재 난이도가  1에서  0(으)로 하락하였습니다."), 1);
    CInPacket other = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    EXPECT_EQ(room->OnItemUseResult(270101, other), 0);
    EXPECT_EQ(boxes.size(), 1u);
}

// A difficulty the use cannot have sent (0, or past int's range) shows no box.
TEST_F(waitingroom_Pane, TheDifficultyItemRefusesADifficultyItCannotHaveSent)
{
    for (std::uint32_t v : {0u, 0x80000000u, 0xffffffffu}) {
        Writer w;
        w.U32(v);
        CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
        EXPECT_EQ(room->OnItemUseResult(kDifficultyDownItem, in), 1);
    }
    EXPECT_TRUE(boxes.empty());
}

// The co-op information (57) is kept by the game context whole; a body its
// counts overrun keeps the one held.
TEST_F(waitingroom_Pane, CoopInformationIsKeptWholeOrNotAtAll)
{
    const auto feed = [this](ob2test::Bytes const& fields) {
        Writer w;
        w.U16(57).Raw(fields);
        CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
        in.ReadU16();
        return room->OnPacket(57, in);
    };
    Writer good;
    good.U8(4).U8(0).U8(0).U8(1).U32(1001).U32(0).U32(0).U32(0).U32(0).U8(0).U8(0);
    EXPECT_EQ(feed(good.bytes()), 0) << "the co-op screens read it too";
    CGameContext& ctx = *CGameContext::GetInstance();
    EXPECT_EQ(ctx.coopInfo.league, 4);
    ASSERT_EQ(ctx.coopInfo.entries.size(), 1u);
    EXPECT_EQ(ctx.roomRecord.code, 4) << "the room record is the context's copy";
    ASSERT_EQ(ctx.roomRecord.entries.GetCount(), 1);
    EXPECT_EQ(ctx.roomRecord.entries[0].values[0], 1001u);
    Writer bad;
    bad.U8(5).U8(0).U8(0).U8(3).U32(1002);
    feed(bad.bytes());
    EXPECT_EQ(ctx.coopInfo.league, 4);
    EXPECT_EQ(ctx.coopInfo.entries.size(), 1u);
    EXPECT_EQ(ctx.roomRecord.code, 4);
    ctx.coopInfo = {};
    ctx.roomRecord = SRoomRecord();
}

// The item framework's answer (89, item used) reaches the room's result:
// a failed use (negative result) and other subtypes show nothing.
TEST_F(waitingroom_Pane, TheItemUseAnswerReachesTheDifficultyResult)
{
    const auto answer = [this](std::uint8_t subtype, std::int32_t result) {
        Writer w;
        w.U16(89).Raw(ob2test::Bytes(16, 0)).U8(subtype).U32(kDifficultyDownItem).U32(1);
        w.U32(static_cast<std::uint32_t>(result)).U32(5);
        CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
        in.ReadU16();
        return room->OnPacket(89, in);
    };
    EXPECT_EQ(answer(7, 0), 1);
    EXPECT_EQ(Count(u"현재 난이도가  5에서  4(으)로 하락하였습니다."), 1);
    EXPECT_EQ(answer(7, -1), 0);
    EXPECT_EQ(answer(15, 0), 0);
    EXPECT_EQ(boxes.size(), 1u);
}

// 72: the tournament's match records {A, B, winner, goals A, goals B,
// shoot-out A, shoot-out B}.
OutMessage ResultsOf(std::vector<std::array<int, 7>> const& records)
{
    Writer w;
    w.U8(static_cast<std::uint8_t>(records.size()));
    for (auto const& r : records) {
        w.U8(static_cast<std::uint8_t>(r[0])).U8(static_cast<std::uint8_t>(r[1])).U8(static_cast<std::uint8_t>(r[2])).U8(0);
        w.U32(0).U32(0);
        for (int i = 3; i < 7; ++i)
            w.U32(static_cast<std::uint32_t>(r[i]));
        w.U32(0).U32(0);
    }
    return OutMessage::Make(72, w.bytes());
}

TEST_F(waitingroom_Pane, TheBracketOfATournamentOfFour)
{
    CGameContext::GetInstance()->SetLocalUsn(1001);
    Feed(RoomOf(1, 0, true, 2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    // The host plays a team of his own making (its id below 0) under its own
    // name: the slot's team line shows that name and his starters' stats.
    RoomUser host = UserAt(5, 2002, u"이<b>감독");
    static constexpr std::uint16_t kPlaces[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
    host.teamId = static_cast<std::uint32_t>(-1);
    host.teamName = u"한강<i>FC";
    host.squad = ob2test::SampleRoomSquad(1029, kPlaces, 60);
    Feed(ob2test::MakeRoomUserAdd(host));
    CPane* bracket = At({0});
    ASSERT_TRUE(dynamic_cast<CTournamentPane*>(bracket));
    EXPECT_FALSE(At({2, 1, kWrInfoButton})->IsEnabled()) << "only the host changes the room's information";
    EXPECT_TRUE(bracket->IsVisible()) << "a tournament kind brings the bracket up";
    // Slots 4 to 7 stay closed in a tournament of 4, even when a record
    // names them.
    Feed(ResultsOf({{1, 0, 0, 2, 2, 3, 4}, {5, 4, 5, 1, 0, 0, 0}}));
    for (int e = 0; e < 8; ++e)
        EXPECT_EQ(At({0, e, kSlotClosed})->IsVisible(), e >= 4) << "slot " << e;
    EXPECT_TRUE(At({0, 0, kSlotOwn})->IsVisible());
    EXPECT_FALSE(At({0, 0, kSlotHost})->IsVisible());
    EXPECT_TRUE(At({0, 1, kSlotOther})->IsVisible());
    // The name as typed (not markup), the ping picture after it (no ping
    // measured yet).
    EXPECT_EQ(ButtonText({0, 1, kSlotOther}), u"이<b>감독common\\ping4.tga");
    ASSERT_TRUE(At({0, 1, kSlotTeam})->IsVisible());
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({0, 1, kSlotTeam, 2}))->GetText(), u"한강<i>FC");
    auto* total = dynamic_cast<CNumFontCtrl*>(At({0, 1, kSlotTeam, 3}));
    ASSERT_NE(total, nullptr);
    // Eleven starters, each with 23 attributes of 60; the two substitutes
    // and the reserve do not count.
    EXPECT_EQ(total->m_text, u"15180");
    EXPECT_TRUE(At({0, 1, kSlotHost})->IsVisible());
    EXPECT_TRUE(At({0, 2, kSlotEmpty})->IsVisible());
    // The 2:2 match of entrants 1 and 0 went to penalties: entrant 0's
    // shoot-out goals first, with the mark; entrant 0's lines lit.
    CPane* badge = At({0, kBracketFirstBadge});
    ASSERT_TRUE(badge->IsVisible());
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({0, kBracketFirstBadge, kScoreFirst}))->GetText(), u"4");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({0, kBracketFirstBadge, kScoreSecond}))->GetText(), u"3");
    EXPECT_TRUE(At({0, kBracketFirstBadge, kScorePenaltyMark})->IsVisible());
    EXPECT_TRUE(At({0, kBracketFirstLine})->IsVisible());
    EXPECT_TRUE(At({0, kBracketFirstLit})->IsVisible());
    EXPECT_FALSE(At({0, kBracketFirstLine + 5})->IsVisible()) << "entrant 5 is outside a tournament of 4";
    EXPECT_FALSE(At({0, kBracketFirstBadge + 2})->IsVisible());
    EXPECT_FALSE(room->PrizeShown());
    CGameContext::GetInstance()->SetLocalUsn(0);
}

TEST_F(waitingroom_Pane, ThePrizeOpensOnceWhenTheLocalTeamWonEveryRound)
{
    CGameContext::GetInstance()->SetLocalUsn(1001);
    Feed(RoomOf(1, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    auto prizes = [&] {
        int n = 0;
        while (pm->GetRoot()->GetNthDescendant<CTournamentPrizeDialog>(n, true))
            ++n;
        return n;
    };
    EXPECT_TRUE(At({2, 1, kWrInfoButton})->IsEnabled()) << "the host changes the room's information";
    // One round of two decided: no prize yet.
    Feed(ResultsOf({{0, 1, 0, 2, 1, 0, 0}}));
    EXPECT_EQ(prizes(), 0);
    Feed(ResultsOf({{0, 1, 0, 2, 1, 0, 0}, {2, 3, 2, 1, 0, 0, 0}, {0, 2, 0, 3, 0, 0, 0}}));
    // A popup over the room, not a modal run: the room goes on under it.
    ASSERT_EQ(prizes(), 1);
    auto* prize = pm->GetRoot()->GetNthDescendant<CTournamentPrizeDialog>(0, true);
    EXPECT_EQ(prize->GetParent(), pm->GetRoot());
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(prize->GetChildByIndex(kPrizeTitle))->GetText(), u"축하합니다!");
    EXPECT_TRUE(room->PrizeShown());
    Feed(ResultsOf({{0, 1, 0, 2, 1, 0, 0}, {2, 3, 2, 1, 0, 0, 0}, {0, 2, 0, 3, 0, 0, 0}}));
    EXPECT_EQ(prizes(), 1) << "once";
    ZRef<CPaneID> close = CPaneID::Make({kPrizeClose});
    prize->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(prizes(), 0) << "its button closes it";
    CGameContext::GetInstance()->SetLocalUsn(0);
}

TEST_F(waitingroom_Pane, PingsOnTheSeatCards)
{
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이<b>감독")));
    EXPECT_EQ(ButtonText({1, 1, 1, 2, 0, 2}), u"common\\ping4.tga이<b>감독");
    // The buttons' plain texts: the picture's path stands for the picture,
    // the user's own markup shows as typed.
    CPanePeers peers;
    peers.users = {{"박감독", 5}, {"이<b>감독", 62}};
    room->ShowPeerPings(peers, kBridgeConnected);
    EXPECT_EQ(ButtonText({1, 1, 1, 2, 0, 1}), u"common\\ping2.tga이<b>감독");
    EXPECT_EQ(ButtonText({1, 1, 1, 2, 0, 2}), u"common\\ping2.tga이<b>감독");
    // The local user's own card keeps its name without a measured ping.
    EXPECT_EQ(ButtonText({1, 0, 1, 2, 0, 2}), u"common\\ping4.tga박감독");
    // The grade stays for the next redraw.
    room->OnUpdate();
    EXPECT_EQ(ButtonText({1, 1, 1, 2, 0, 2}), u"common\\ping2.tga이<b>감독");
}

TEST_F(waitingroom_Pane, SeatMovesOfADoublePlayRoom)
{
    Feed(RoomOf(0, 1, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(1, 2003, u"최감독")));
    // The double-play cards show; the guest's card carries the name.
    EXPECT_TRUE(At({1, 0, 1, 2, 1})->IsVisible());
    EXPECT_FALSE(At({1, 0, 1, 2, 0})->IsVisible());
    EXPECT_EQ(ButtonText({1, 0, 1, 2, 1, 1, 2}), u"common\\ping4.tga최감독");
    // The host picks itself and moves to its guest's seat: asked first,
    // "no" sends nothing.
    const std::u16string question = GuestSeatQuestion();
    no.insert(question);
    ZRef<CPaneID> lead = CPaneID::Make({1, 0, 1, 2, 1, 0, 2});
    ZRef<CPaneID> guest = CPaneID::Make({1, 0, 1, 2, 1, 1, 3});
    room->OnChildBtnClicked(lead, 0);
    EXPECT_EQ(room->PickedUser(), 1001);
    room->OnChildBtnClicked(guest, 0);
    EXPECT_EQ(Count(question), 1);
    EXPECT_EQ(Sent(61), 0);
    EXPECT_EQ(room->PickedUser(), 0);
    // "yes" sends the swap of the two seats.
    no.clear();
    room->OnChildBtnClicked(lead, 0);
    room->OnChildBtnClicked(guest, 0);
    ASSERT_EQ(Sent(61), 1);
    EXPECT_EQ(LastBody(61), (std::vector<std::uint8_t> {0, 1}));
    // Clicking the same seat twice drops the pick without a message.
    room->OnChildBtnClicked(guest, 0);
    room->OnChildBtnClicked(guest, 0);
    EXPECT_EQ(Sent(61), 1);
    EXPECT_EQ(room->PickedUser(), 0);
}

TEST_F(waitingroom_Pane, TheHostMovesOnTheTwoVersusOneCards)
{
    Feed(RoomOf(0, 2, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(1, 2003, u"최감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    // The pair on the home side, the single card on the away side.
    EXPECT_TRUE(At({1, 0, 1, 2, 2})->IsVisible());
    EXPECT_TRUE(At({1, 1, 1, 2, 0})->IsVisible());
    ZRef<CPaneID> lead = CPaneID::Make({1, 0, 1, 2, 2, 0, 2});
    ZRef<CPaneID> guest = CPaneID::Make({1, 0, 1, 2, 2, 1, 2});
    room->OnChildBtnClicked(lead, 0);
    ASSERT_EQ(room->PickedUser(), 1001);
    // The taken seat under the mouse lights up while a user is picked.
    room->OnChildMouseEnter(guest, 0);
    EXPECT_TRUE(At({1, 0, 1, 2, 2, 1, 6})->IsVisible());
    room->OnChildMouseLeave(guest, 0);
    EXPECT_FALSE(At({1, 0, 1, 2, 2, 1, 6})->IsVisible());
    room->OnChildBtnClicked(guest, 0);
    EXPECT_EQ(Count(GuestSeatQuestion()), 1);
    ASSERT_EQ(Sent(61), 1);
    EXPECT_EQ(LastBody(61), (std::vector<std::uint8_t> {0, 1}));
}

TEST_F(waitingroom_Pane, KicksAndTheirRefusals)
{
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"<i>이감독")));
    // In a match (state 4): refused even for the host.
    Writer state;
    state.U32(2002).U8(4);
    Feed(OutMessage::Make(42, state.bytes()));
    room->RunUserMenuEntry(5, 2002, u"강제추방");
    EXPECT_EQ(Count(u"경기 중이므로 강제 추방할 수 없습니다."), 1);
    EXPECT_EQ(Sent(121), 0);
    state = Writer();
    state.U32(2002).U8(0);
    Feed(OutMessage::Make(42, state.bytes()));
    room->RunUserMenuEntry(5, 2002, u"강제추방");
    // The box shows the name as typed (its markup escaped).
    EXPECT_EQ(Count(u"<i>이감독 님을 강제 추방하시겠습니까?"), 1);
    ASSERT_EQ(Sent(121), 1);
    EXPECT_EQ(LastBody(121), (std::vector<std::uint8_t> {5, 0, 0, 0}));
    // The seat changed hands while the menu was open.
    room->RunUserMenuEntry(5, 2009, u"강제추방");
    EXPECT_EQ(Count(u"슬롯이 변경되었습니다. 다시 시도하십시오."), 1);
    // Another user's information is asked of the server (49, then 15).
    room->ShowUserInformation(5);
    EXPECT_EQ(Count(u"커리어모드 감독이 없는 유저입니다."), 1) << "the sample user has no own teams";
}

TEST_F(waitingroom_Pane, QueuedInvitationsGoOutOnEntry)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    for (auto const& [usn, name, inMatch] :
         {std::tuple {1001u, u"박감독", false}, {2u, u"바쁜이", true}, {3u, u"친구", false}}) {
        SInviteUserListItem i;
        i.usn = usn;
        i.csn = usn + 10;
        i.name = ZXString<char16_t>(name);
        i.inMatch = inMatch;
        ctx.invitees.AddTail(i);
    }
    room->OnInitialUpdate();
    EXPECT_EQ(Count(u"자신은 초대할 수 없습니다."), 1);
    EXPECT_EQ(Count(u"바쁜이는 초대할 수 없습니다."), 1);
    EXPECT_EQ(Count(u"친구에게 초대 메시지를 보냈습니다."), 1);
    ASSERT_EQ(Sent(33), 1);
    std::vector<std::uint8_t> const body = LastBody(33);
    ASSERT_EQ(body.size(), 4u + 4 + 2 + 4 + 1);
    EXPECT_EQ(body[0], 3);
    EXPECT_EQ(body[4], 13);
    EXPECT_EQ(ctx.invitees.GetCount(), 0);
}

TEST_F(waitingroom_Pane, ThePickerListsALeagueAndTheChoiceGoesOut)
{
    auto data = NewTestData();
    OBLeague league;
    league.name = ZXStringW(u"테스트 리그");
    for (std::int32_t t : {20, 21, 22, 23})
        league.teams.Add(t);
    data->m_leagues.SetAt(78, league);
    for (std::int32_t t : {20, 21, 22, 23}) {
        OBTeam team;
        team.name = ZXStringW(t == 22 ? u"강팀" : u"보통팀");
        team.teamRating = t == 22 ? 80.f : 50.f + static_cast<float>(t - 20);
        data->m_teams.SetAt(t, team);
        data->m_leagueOfTeam.SetAt(t, 78);
    }
    host.teamId = 21;
    host.squadOk = true;
    room->OnInitialUpdate();
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    CRoomTeamList const& list = room->TeamList();
    ASSERT_EQ(list.rows.size(), 4u);
    // By rating, highest first; the user's team 21 selected.
    EXPECT_EQ(list.rows[0].teamId, 22);
    EXPECT_EQ(list.selected.teamId, 21);
    auto* select = dynamic_cast<PTeamSelect*>(At({2, 4, 1}));
    ASSERT_TRUE(select);
    PTeamListBody* body = select->List();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->ItemCount(), 4);
    auto* row0 = dynamic_cast<CRawBtnCtrl*>(At({2, 4, 1, 1, 0, 0}));
    ASSERT_TRUE(row0);
    EXPECT_EQ(row0->GetText(), u"강팀");
    // A pick in the list is the team choice: 77 and 58 with the team.
    const int readies = Sent(58);
    body->SelectItem(0, 1, 0);
    ASSERT_EQ(Sent(58), readies + 1);
    auto const ready = ob2test::ReadReadyRequest(LastBody(58));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->teamId, 22u);
    EXPECT_EQ(ready->league, 78u);
    EXPECT_EQ(ready->csn, 0u);
}

// In the regions with the web panels the screen lets the client draw over
// the engine's device while it exists; elsewhere it leaves the engine be.
TEST_F(waitingroom_Pane, TheWebPanelRegionsDrawOverTheEngineWhileTheRoomExists)
{
    IBridgeHost bridgeHost;
    CGWCSystem bridge(bridgeHost);
    for (int nation : {4, 0}) {
        host.nation = nation;
        ZRef<CWaitingRoomPane> other = new CWaitingRoomPane();
        EXPECT_EQ(bridge.ClientDrawing(), nation == 4) << nation;
        if (nation == 4)
            EXPECT_EQ(bridge.ClientDrawingMode(), 2);
        other = nullptr;
        EXPECT_FALSE(bridge.ClientDrawing()) << nation;
    }
    host.nation = 0;
}

// With feature 30 the league combo offers only the leagues the data
// marks as selectable.
TEST_F(waitingroom_Pane, FeatureThirtyKeepsTheLeagueComboToTheSelectableLeagues)
{
    auto data = NewTestData();
    for (std::int32_t id : {78, 79}) {
        OBLeague league;
        league.name = ZXStringW(id == 78 ? u"열린 리그" : u"닫힌 리그");
        data->m_leagues.SetAt(id, league);
    }
    data->m_selectableTeams.SetAt(78, ZArray<std::int32_t>());
    for (int feature : {0, 1}) {
        host.features[30] = feature;
        room->OnInitialUpdate();
        const std::vector<std::u16string> texts = ComboTexts({2, 4, 2});
        const bool closed = std::find(texts.begin(), texts.end(), u"닫힌 리그") != texts.end();
        EXPECT_NE(std::find(texts.begin(), texts.end(), u"열린 리그"), texts.end()) << feature;
        EXPECT_EQ(closed, feature == 0) << feature;
    }
    host.features.erase(30);
}

// An own team is checked on its own squad, not the main one: a team of
// fourteen players is refused even though the main squad could play; in a
// club league tour room no squad is checked.
TEST_F(waitingroom_Pane, AnOwnTeamIsChosenOnlyWhenItsOwnSquadCanPlay)
{
    host.squadOk = true;
    room->OnInitialUpdate();
    RoomUser me = UserAt(0, 1001, u"박감독");
    me.league = 0;
    me.squad = ob2test::SampleRoomSquad(1029, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
    me.formation = 1;
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(me));
    auto* select = dynamic_cast<PTeamSelect*>(At({2, 4, 1}));
    ASSERT_TRUE(select && select->List());
    ASSERT_EQ(room->TeamList().rows.size(), 1u);
    EXPECT_EQ(room->TeamList().rows[0].teamSerial, static_cast<std::int32_t>(me.csn));
    // The row shows its starters' stats (the eleven of the first tactic set).
    const OBMMPlayer& starter = *CGameContext::GetInstance()->FindMyUser()->teamRecords.front().players.begin();
    const int one = SumPlayerStats(starter.baseStats, false);
    EXPECT_GT(one, 0);
    EXPECT_EQ(room->TeamList().rows[0].statTotal, 11 * one) << "the bench and the reserve do not count";
    EXPECT_EQ(room->TeamList().selectedRow, -1) << "a squad of fourteen is not picked for the user";
    const int readies = Sent(58);
    boxes.clear();
    select->List()->SelectItem(0, 1, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0], u"선수가 부족한 팀이므로\n선택할 수 없습니다.") << "the team's own check names its shortage";
    EXPECT_NE(boxes[0].find(u"선택할 수 없습니다."), std::u16string::npos);
    EXPECT_EQ(Sent(58), readies);
    // A club league tour room takes the team as it is.
    Feed(RoomOf(6, 0, true, 1001));
    boxes.clear();
    select->List()->SelectItem(-1, 0, 0);
    select->List()->SelectItem(0, 1, 0);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(Sent(58), readies + 1);
    auto const ready = ob2test::ReadReadyRequest(LastBody(58));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->csn, me.csn);
}

// A special room entered from another channel goes back there when left;
// a plain multi-play room stays on the channel.
TEST_F(waitingroom_Pane, LeavingASpecialRoomGoesBackToTheChannelLeft)
{
    struct Case {
        std::uint8_t worldTour;
        bool back;
    } const cases[] = {{1, true}, {0, false}};
    for (Case const& c : cases) {
        Feed(RoomOf(0, 0, true, 1001, 1, c.worldTour));
        Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
        PendingChannelMove() = {6, 0};
        host.returnTargets.clear();
        const int leaves = Sent(54);
        room->Leave();
        EXPECT_EQ(Sent(54), leaves + 1) << int(c.worldTour);
        EXPECT_EQ(host.returnTargets.size(), c.back ? 1u : 0u) << int(c.worldTour);
        if (c.back)
            EXPECT_EQ(host.returnTargets[0].first, 6);
        PendingChannelMove() = {};
    }
}

// The host turning the room into a simulation match sends the settings,
// then plays the own character team: 58 with the own team and league 0.
TEST_F(waitingroom_Pane, ASimulationMatchTakesTheHostBackToTheOwnCharacterTeam)
{
    RoomUser me = UserAt(0, 1001, u"박감독");
    me.squad = ob2test::SampleRoomSquad(1029, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
    me.formation = 1;
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(me));
    USERINFO* mine = CGameContext::GetInstance()->FindMyUser();
    ASSERT_TRUE(mine);
    mine->csn = 0;
    mine->baseTeamId = 22;
    mine->teamAttribute = 78;
    const int readies = Sent(58), settings = Sent(59);
    loop.Then([&] {
        auto* d = pm->GetRoot()->GetNthDescendant<CMakeRoomDialog>(0, false);
        ASSERT_TRUE(d);
        CListCtrl* kinds = d->KindList();
        ASSERT_TRUE(kinds && d->TitleEdit());
        d->TitleEdit()->SetText(u"시뮬레이션", 0);
        for (int i = 0; i < kinds->ItemCount(); ++i)
            if (kinds->GetItem(i).data == 3)
                kinds->SetCurSel(i, 1);
        ZRef<CPaneID> ok = CPaneID::Make({kMakeRoomButtons, kMakeRoomOk});
        d->OnChildBtnClicked(ok.get(), 0);
    });
    room->ChangeRoomInformation();
    ASSERT_EQ(Sent(59), settings + 1);
    ASSERT_EQ(Sent(58), readies + 1);
    EXPECT_EQ(connection.sent.back().id, 58) << "after the settings";
    auto const ready = ob2test::ReadReadyRequest(LastBody(58));
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->csn, me.csn);
    EXPECT_EQ(ready->teamId, me.teamId);
    EXPECT_EQ(ready->league, 0u);
}

// 72: the bracket's results, each record the two teams and the winner.
OutMessage Results(std::vector<std::array<std::uint8_t, 3>> const& matches)
{
    Writer w;
    w.U8(static_cast<std::uint8_t>(matches.size()));
    for (auto const& m : matches) {
        w.U8(m[0]).U8(m[1]).U8(m[2]).U8(0);
        for (int i = 0; i < 8; ++i)
            w.U32(0);
    }
    return OutMessage::Make(72, w.bytes());
}

TEST_F(waitingroom_Pane, ABracketTeamThatLostCannotGetReady)
{
    Feed(RoomOf(1, 0, true, 2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    const std::u16string lost = u"경기에 지셨기 때문에 더 이상 진행할수 없습니다.";
    // One round decided, the local team (0) without a win.
    Feed(Results({{0, 1, 1}, {2, 3, 2}}));
    room->SetReady(true);
    EXPECT_EQ(Count(lost), 1);
    EXPECT_EQ(Sent(58), 0);
    // Two rounds decided, one win.
    Feed(Results({{0, 1, 0}, {2, 3, 2}, {0, 2, 2}}));
    room->SetReady(true);
    EXPECT_EQ(Count(lost), 2);
    EXPECT_EQ(Sent(58), 0);
    // Still in it: one win after one round.
    Feed(Results({{0, 1, 0}, {2, 3, 2}}));
    room->SetReady(true);
    EXPECT_EQ(Count(lost), 2);
    EXPECT_EQ(Sent(58), 1);
    // A short body changes nothing.
    OutMessage cut = Results({{0, 1, 1}});
    cut.payload.resize(cut.payload.size() - 4);
    Feed(cut);
    EXPECT_EQ(CGameContext::GetInstance()->bracket.GetCount(), 2);
}

TEST_F(waitingroom_Pane, AGuestSeesTheHeadToHeadRecord)
{
    Feed(RoomOf(0, 1, false, 2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(6, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 2002, u"이감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2003, u"최감독")));
    Writer w;
    w.U32(0).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6);
    Feed(OutMessage::Make(162, w.bytes()));
    // The local guest sits on the away side: B on the home text, A away.
    auto* home = dynamic_cast<CTxtCtrl*>(At({1, 0, 1, 0, 12}));
    auto* away = dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 12}));
    ASSERT_TRUE(home && away);
    EXPECT_EQ(home->GetText(), u"4 승  5 무  6 패");
    EXPECT_EQ(away->GetText(), u"1 승  2 무  3 패");
    // In a multi-play room nothing more is read.
    Feed(RoomOf(0, 1, true, 2002));
    Writer x;
    x.U32(0).U32(9).U32(9).U32(9).U32(9).U32(9).U32(9);
    Feed(OutMessage::Make(162, x.bytes()));
    EXPECT_NE(away->GetText(), u"9 승  9 무  9 패");
}

// The room rebuilds its combos, lists and cards on every message; its
// memory stays flat over many of them.
TEST_F(waitingroom_Pane, MemoryStaysFlatOverTenThousandMessages)
{
    Feed(RoomOf(2, 1, true, 1001, 3));
    std::vector<RoomUser> users;
    for (int i = 0; i < 16; ++i)
        users.push_back(UserAt(static_cast<std::uint8_t>((i / 2) * 5 + i % 2), 1001 + static_cast<std::uint32_t>(i),
                               i ? u"손님" : u"박감독"));
    for (RoomUser const& u : users)
        Feed(ob2test::MakeRoomUserAdd(u));
    const auto soak = [&](int n) {
        for (int i = 0; i < n; ++i) {
            RoomUser const& u = users[static_cast<std::size_t>(1 + i % 15)];
            Feed(ob2test::MakeUserState(u, i % 2 == 0));
            connection.sent.clear();
        }
    };
    soak(1000);
    const std::size_t before = platform::testing::HeapInUse();
    soak(10000);
    const std::size_t after = platform::testing::HeapInUse();
    EXPECT_LT(after, before + 512 * 1024) << before << " -> " << after;
}

std::uint32_t g_paneTestNow = 5000;
std::uint32_t PaneTestClock() { return g_paneTestNow; }

TEST_F(waitingroom_Pane, TheAwayLeadsRewardBlessingAndSeatBadge)
{
    Feed(ob2test::MakeRoomInfo(1201, u"방", 2002));
    RoomUser lead = UserAt(5, 2002, u"이감독");
    lead.blessing = 1;
    lead.operatorBlessings = {{2, 3}};
    Feed(ob2test::MakeRoomUserAdd(lead));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    // No reward before the away side's team record came.
    EXPECT_FALSE(At({1, 29})->IsVisible());
    Feed(ob2test::MakeSideTeamUpdate(1, 21, 150));
    ASSERT_TRUE(At({1, 29})->IsVisible());
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 29, 1}))->GetText(), u"150");
    EXPECT_FALSE(At({1, 28})->IsVisible());
    EXPECT_TRUE(At({1, 31})->IsVisible());
    EXPECT_EQ(At({1, 31})->GetTooltipText(), u"[운영자의 은총 2]\n- 효과: 모든 선수의 재계약 기간이 3경기 증가합니다.");
    EXPECT_FALSE(At({1, 30})->IsVisible());
    // The badge of message 49 names seat 5 with 6 wins: state 1, away only.
    auto* badge = dynamic_cast<CImgCtrl*>(At({1, 1, 1, 12}));
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->IsVisible());
    EXPECT_EQ(badge->TStateTrigger<int>::GetState(), 1);
    EXPECT_FALSE(At({1, 0, 1, 12})->IsVisible());
    // No friend: no friend record.
    EXPECT_FALSE(At({6})->IsVisible());
}

// Each lead's title item (his muffler in his team record) shows its
// decoration beside his side's card; the weekly leader's team shows the
// leader's mark in its place while the board is on; the rest stay hidden.
TEST_F(waitingroom_Pane, TheLeadsTitleItemsAndTheWeeklyLeadersMark)
{
    Feed(ob2test::MakeRoomInfo(1201, u"방", 2002));
    RoomUser away = UserAt(5, 2002, u"이감독");
    away.titleItem = 390390;
    RoomUser home = UserAt(0, 1001, u"박감독");
    home.titleItem = 390300;
    Feed(ob2test::MakeRoomUserAdd(away));
    Feed(ob2test::MakeRoomUserAdd(home));
    const auto shown = [this] {
        std::vector<int> children;
        for (int c = 4; c <= 33; ++c)
            if ((c < 28 || c > 31) && At({1, c}) && At({1, c})->IsVisible())
                children.push_back(c);
        return children;
    };
    EXPECT_EQ(shown(), (std::vector<int> {9, 26}));
    CWeeklyLeaderBoardMgr::SState board;
    board.values[5] = static_cast<std::int32_t>(away.csn);
    CWeeklyLeaderBoardMgr::GetInstance()->SetState(board);
    room->OnUpdate();
    EXPECT_EQ(shown(), (std::vector<int> {9, 26})) << "the board is off";
    host.features[35] = 1;
    room->OnUpdate();
    EXPECT_EQ(shown(), (std::vector<int> {9, 32}));
    // The away lead leaves: his side shows nothing.
    Feed(ob2test::MakeRoomUserRemove(away.usn));
    EXPECT_EQ(shown(), (std::vector<int> {9}));
    CWeeklyLeaderBoardMgr::GetInstance()->SetState({});
    // In double play the guest's card shows his title item too.
    CGameContext::GetInstance()->RemoveAllUsers();
    Feed(ob2test::MakeRoomInfo(1201, u"방", 2002, true, 0, 1));
    RoomUser guest = UserAt(1, 3003, u"최감독");
    guest.titleItem = 390200;
    Feed(ob2test::MakeRoomUserAdd(home));
    Feed(ob2test::MakeRoomUserAdd(guest));
    Feed(ob2test::MakeRoomUserAdd(away));
    EXPECT_EQ(shown(), (std::vector<int> {7, 9, 26}));
    // The guest's team leads the board: his mark; a computer user ("COM")
    // of the leading team keeps his title item.
    board.values[5] = static_cast<std::int32_t>(guest.csn);
    CWeeklyLeaderBoardMgr::GetInstance()->SetState(board);
    room->OnUpdate();
    EXPECT_EQ(shown(), (std::vector<int> {9, 26, 33}));
    board.values[5] = static_cast<std::int32_t>(away.csn);
    CWeeklyLeaderBoardMgr::GetInstance()->SetState(board);
    Feed(ob2test::MakeRoomUserRemove(away.usn));
    away.name = u"COM";
    Feed(ob2test::MakeRoomUserAdd(away));
    EXPECT_EQ(shown(), (std::vector<int> {7, 9, 26}));
    CWeeklyLeaderBoardMgr::GetInstance()->SetState({});
}

// A seated user's name button shows the ready ground while he is ready,
// the double play cards theirs; a blessed lead keeps his blessing's.
TEST_F(waitingroom_Pane, TheNameButtonsGroundFollowsTheReadyState)
{
    struct Case {
        std::uint8_t setup;
        SStaticID card;
        char16_t const *notReady, *ready;
    } const cases[] = {
        {0, SStaticID {1, 1, 1, 2, 0, 2}, u"waitingroom\\_id_bg.tga", u"waitingroom\\ready_club_1.tga"},
        {1, SStaticID {1, 1, 1, 2, 1, 0, 2}, u"waitingroom\\_id_bg1.tga", u"waitingroom\\ready_club.tga"}};
    for (Case const& c : cases) {
        CGameContext::GetInstance()->RemoveAllUsers();
        Feed(ob2test::MakeRoomInfo(1201, u"방", 2002, true, 0, c.setup));
        RoomUser away = UserAt(5, 2002, u"이감독");
        Feed(ob2test::MakeRoomUserAdd(away));
        Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
        CPane* name = room->FindPaneById(c.card);
        ASSERT_TRUE(name) << int(c.setup);
        EXPECT_EQ(name->GetLastImagePath(), c.notReady) << int(c.setup);
        Feed(ob2test::MakeUserState(away, true));
        EXPECT_EQ(name->GetLastImagePath(), c.ready) << int(c.setup);
        Feed(ob2test::MakeUserState(away, false));
        EXPECT_EQ(name->GetLastImagePath(), c.notReady) << int(c.setup);
    }
    // A blessed lead, ready or not.
    CGameContext::GetInstance()->RemoveAllUsers();
    Feed(ob2test::MakeRoomInfo(1201, u"방", 2002));
    RoomUser lead = UserAt(5, 2002, u"이감독");
    lead.blessing = 3;
    Feed(ob2test::MakeRoomUserAdd(lead));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeUserState(lead, true));
    EXPECT_EQ(At({1, 1, 1, 2, 0, 2})->GetLastImagePath(), u"common\\bronze_bless_bg.tga");
}

// Leaving a lead's name button puts his blessing's background back on it;
// a lead without a blessing keeps what the button has.
TEST_F(waitingroom_Pane, LeavingABlessedLeadsNameButtonRestoresItsBackground)
{
    Feed(ob2test::MakeRoomInfo(1201, u"방", 2002));
    RoomUser lead = UserAt(5, 2002, u"이감독");
    lead.blessing = 2;
    Feed(ob2test::MakeRoomUserAdd(lead));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    struct Case {
        int side;
        char16_t const* after;
    } const cases[] = {{1, u"common\\silver_bless_bg.tga"}, {0, u"waitingroom\\other.tga"}};
    for (Case const& c : cases) {
        CPane* name = At({1, c.side, 1, 2, 0, 2});
        ASSERT_TRUE(name) << c.side;
        name->SetBkImage(u"waitingroom\\other.tga", 0, 0);
        ZRef<CPaneID> id = CPaneID::Make({1, c.side, 1, 2, 0, 2});
        room->OnChildMouseLeave(id, 0);
        EXPECT_EQ(name->GetLastImagePath(), c.after) << c.side;
    }
}

TEST_F(waitingroom_Pane, TheFriendRecordAgainstTheOpponentLead)
{
    OBMyFriend f;
    f.tally.kind0Count = 2;
    f.tally.kind2Count = 5;
    CFriendList::GetInstance()->m_friends.SetAt(FRIEND {2002, 6002}, f);
    Feed(RoomOf(0, 0, false, 2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    ASSERT_TRUE(At({6})->IsVisible());
    // Behind: fewer wins than losses against that friend.
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({6, 2}))->GetText(), u"상대보다  열세");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({6, 3}))->GetText(), u"2승  5패");
    // Not in double play.
    Feed(RoomOf(0, 1, false, 2002));
    EXPECT_FALSE(At({6})->IsVisible());
    CFriendList::GetInstance()->m_friends.RemoveAll();
}

TEST_F(waitingroom_Pane, TheWorldTourHostAsksForBlessingsOncePerPairOfLeads)
{
    SetWaitingRoomClock(&PaneTestClock);
    Feed(RoomOf(0, 0, true, 1001, 1, 1));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    EXPECT_EQ(Sent(216), 0);
    const RoomUser other = UserAt(5, 2002, u"이감독");
    Feed(ob2test::MakeRoomUserAdd(other));
    ASSERT_EQ(Sent(216), 1);
    EXPECT_EQ(LastBody(216), std::vector<std::uint8_t> {1});
    for (int i = 0; i < 3; ++i)
        Feed(ob2test::MakeUserState(other, i % 2 == 0));
    EXPECT_EQ(Sent(216), 1);
    Feed(ob2test::MakeRoomUserRemove(2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2003, u"최감독")));
    EXPECT_EQ(Sent(216), 2);
    // The world tour room runs its time span: the shop is closed meanwhile.
    EXPECT_EQ(room->GetPurchaseBlockText(), u"타이머가 동작하고 있으므로 아이템을 구입할 수 없습니다.");
    g_paneTestNow += 34000;
    EXPECT_NE(room->GetPurchaseBlockText(), u"타이머가 동작하고 있으므로 아이템을 구입할 수 없습니다.");
    SetWaitingRoomClock(nullptr);
}

// The bridge's match is built only for two side records that hold teams,
// and in a multi-play room only with both lead seats taken; outside the
// multi-play lobby the side records alone decide.
TEST_F(waitingroom_Pane, TheBridgeIsBuiltForSidesWithTeamsAndInMultiPlayForBothLeads)
{
    SetWaitingRoomClock(&PaneTestClock);
    CGameContext& ctx = *CGameContext::GetInstance();
    // A room joined from the lobby's list, not a direct match.
    const auto direct = ctx.directMatch;
    ctx.directMatch = 0;
    // Users with their own squads (a team record each).
    const auto user = [](std::uint8_t seat, std::uint32_t usn, char16_t const* name, bool squad) {
        RoomUser u = UserAt(seat, usn, name);
        u.league = 0;
        u.teamId = 0;
        if (squad) {
            u.squad = ob2test::SampleRoomSquad(seat == 0 ? 1029 : 1101, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
            u.formation = 1;
        }
        return u;
    };
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(user(0, 1001, u"박감독", true)));
    Feed(ob2test::MakeRoomUserAdd(user(5, 2002, u"이감독", false)));
    EXPECT_FALSE(ctx.SidesHoldTeams());
    EXPECT_EQ(room->BridgeRebuilds(), 0) << "the away side has no team yet";
    Feed(ob2test::MakeRoomUserRemove(2002));
    g_paneTestNow += 4000;
    Feed(ob2test::MakeRoomUserAdd(user(5, 2002, u"이감독", true)));
    ASSERT_TRUE(ctx.SidesHoldTeams());
    EXPECT_EQ(room->BridgeRebuilds(), 1);
    // Both sides hold teams, the away lead seat is empty: a multi-play room
    // waits for its lead.
    Feed(ob2test::MakeRoomUserRemove(2002));
    g_paneTestNow += 4000;
    Feed(ob2test::MakeRoomUserAdd(user(1, 2003, u"최감독", true)));
    ASSERT_TRUE(ctx.SidesHoldTeams()) << "the away side keeps its team";
    EXPECT_EQ(room->BridgeRebuilds(), 1);
    // The same seats in a room outside the multi-play lobby build it.
    Feed(RoomOf(0, 0, false, 1001));
    Feed(ob2test::MakeRoomUserRemove(2003));
    g_paneTestNow += 4000;
    Feed(ob2test::MakeRoomUserAdd(user(1, 2003, u"최감독", true)));
    ASSERT_TRUE(ctx.SidesHoldTeams());
    EXPECT_EQ(room->BridgeRebuilds(), 2);
    ctx.directMatch = direct;
    SetWaitingRoomClock(nullptr);
}

TEST_F(waitingroom_Pane, RightClicksOpenTheMenuOfTheLeadOrTheGuestBySidePanelHalf)
{
    Feed(RoomOf(0, 1, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(6, 2002, u"이감독")));
    const PANERECT home = At({1, 0, 1})->GetRectOnRoot(room.get());
    const PANERECT away = At({1, 1, 1})->GetRectOnRoot(room.get());
    const int mid = (home.top + home.bottom) / 2;
    EXPECT_EQ(room->SeatAtPoint(home.left + 5, home.top + 5), 0);
    EXPECT_EQ(room->SeatAtPoint(home.left + 5, mid + 1), 1);
    EXPECT_EQ(room->SeatAtPoint(away.right - 5, mid - 1), 5);
    EXPECT_EQ(room->SeatAtPoint(away.right - 5, away.bottom - 2), 6);
    EXPECT_EQ(room->SeatAtPoint(home.left - 5, home.top - 5), kNoSlot);
    // Single play: the whole panel is the lead's; outside the multi-play
    // lobby nothing.
    Feed(RoomOf(0, 0, true, 1001));
    EXPECT_EQ(room->SeatAtPoint(home.left + 5, mid + 1), 0);
    Feed(RoomOf(0, 0, false, 1001));
    EXPECT_EQ(room->SeatAtPoint(home.left + 5, home.top + 5), kNoSlot);
}

TEST_F(waitingroom_Pane, TabTogglesTheBracketOfTournamentKinds)
{
    Feed(RoomOf(1, 0, true, 1001));
    // A tournament kind arriving over the team view brings the bracket up.
    EXPECT_TRUE(room->BracketShown());
    EXPECT_TRUE(At({2, 1, 4})->IsVisible());
    EXPECT_EQ(ButtonText({2, 1, 4}), u"팀정보");
    SInputEvent tab;
    tab.type = IE_KEYDOWN;
    tab.x = 9;
    EXPECT_EQ(room->OnKeyDown(tab), 1);
    EXPECT_FALSE(room->BracketShown());
    EXPECT_TRUE(At({1})->IsVisible());
    EXPECT_EQ(ButtonText({2, 1, 4}), u"대진표");
    // Match rooms have no bracket: Tab goes to the pane's default.
    Feed(RoomOf(0, 0, true, 1001));
    EXPECT_FALSE(room->BracketShown());
    room->OnKeyDown(tab);
    EXPECT_FALSE(room->BracketShown());
    EXPECT_FALSE(At({2, 1, 4})->IsVisible());
}

TEST_F(waitingroom_Pane, TheFeaturedPlayerStepsThroughTheSideTeamsPlayers)
{
    auto data = NewTestData();
    for (std::int32_t id : {1043, 1044, 1045}) {
        OBPlayer p;
        p.firstName = ZXStringW(id == 1043 ? u"Tom" : id == 1044 ? u"Jack" : u"Sam");
        p.lastName = ZXStringW(u"Walker");
        data->m_players.SetAt(id, p);
    }
    Feed(RoomOf(0, 0, false, 2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    EXPECT_EQ(room->FeaturedPlayer(1), 0u);
    EXPECT_FALSE(At({1, 1, 1, 6})->IsVisible());
    Feed(ob2test::MakeSideTeamUpdate(1, 21, 0, {1043, 1044, 1045}));
    // The first of the list until one is picked; the 3D view stays hidden.
    EXPECT_EQ(room->FeaturedPlayer(1), 1043u);
    EXPECT_TRUE(At({1, 1, 1, 6})->IsVisible());
    EXPECT_FALSE(At({1, 1, 1, 4})->IsVisible());
    const std::u16string first = dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 7}))->GetText();
    EXPECT_EQ(first, u"Tom Walker");
    ZRef<CPaneID> previous = CPaneID::Make({1, 1, 1, 5});
    ZRef<CPaneID> next = CPaneID::Make({1, 1, 1, 6});
    room->OnChildBtnClicked(previous, 0);
    EXPECT_EQ(room->FeaturedPlayer(1), 1045u);
    room->OnChildBtnClicked(next, 0);
    room->OnChildBtnClicked(next, 0);
    EXPECT_EQ(room->FeaturedPlayer(1), 1044u);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 7}))->GetText(), u"Jack Walker");
    // A record without that player falls back to its first.
    Feed(ob2test::MakeSideTeamUpdate(1, 21, 0, {1046, 1047}));
    EXPECT_EQ(room->FeaturedPlayer(1), 1046u);
}

TEST_F(waitingroom_Pane, OptionsAreRefusedWhileReadyAndExitLeavesASpecialRoom)
{
    const std::u16string refusal = u"준비 상태에서는 옵션창을 열 수 없습니다.";
    ZRef<CPaneID> options = CPaneID::Make({kScreenBtnOptions});
    ZRef<CPaneID> exit = CPaneID::Make({kScreenBtnExit});
    // Not in the room yet.
    room->OnChildBtnClicked(options, 0);
    EXPECT_EQ(Count(refusal), 1);
    // A full world tour room: the penalty question, "no" sends nothing.
    Feed(RoomOf(0, 0, true, 2002, 1, 1));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    Feed(ob2test::MakeUserState(UserAt(0, 1001, u"박감독"), true));
    room->OnChildBtnClicked(options, 0);
    EXPECT_EQ(Count(refusal), 2);
    const std::u16string question = LeavePenaltyQuestion(8);
    no.insert(question);
    room->OnChildBtnClicked(exit, 0);
    EXPECT_EQ(Count(question), 1);
    EXPECT_EQ(Sent(80), 0);
    EXPECT_EQ(Sent(54), 0);
    no.clear();
    room->OnChildBtnClicked(exit, 0);
    ASSERT_EQ(Sent(80), 1);
    EXPECT_EQ(LastBody(80), (std::vector<std::uint8_t> {14, 1}));
    ASSERT_EQ(Sent(54), 1);
    EXPECT_EQ(connection.sent.back().id, 54);
    // A room outside the multi-play lobby sends nothing on exit.
    Feed(RoomOf(0, 0, false, 2002));
    room->OnChildBtnClicked(exit, 0);
    EXPECT_EQ(Sent(54), 1);
}

TEST_F(waitingroom_Pane, HomeAndAwayPanelsShowTheFurtherSeats)
{
    Feed(RoomOf(0, 0, false, 2002));
    EXPECT_FALSE(At({1, 2})->IsVisible());
    Feed(RoomOf(5, 1, false, 2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    const RoomUser further = UserAt(9, 2004, u"<b>정감독</b>");
    Feed(ob2test::MakeRoomUserAdd(further));
    ASSERT_TRUE(At({1, 3})->IsVisible());
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 3, 1}))->GetText(), u"<b>정감독</b>");
    EXPECT_FALSE(At({1, 3, 2})->IsVisible());
    Feed(ob2test::MakeUserState(further, true));
    EXPECT_TRUE(At({1, 3, 2})->IsVisible());
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 2, 1}))->GetText(), u"");
}

TEST_F(waitingroom_Pane, TheTeamPanelThroughTheTeamCardFiller)
{
    auto data = NewTestData();
    OBTeam team;
    team.name = ZXStringW(u"부산 웨이브스");
    team.ratings[0] = 61;
    team.ratings[1] = 72;
    team.ratings[2] = 83;
    team.overallRating = 75;
    team.startersStatSum = 1234;
    data->m_teams.SetAt(21, team);
    Feed(RoomOf(0, 0, false, 2002));
    // The guest's user value 2 (3) is the lead's level.
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 5}))->GetText(), u"부산 웨이브스");
    int ratings[4] = {};
    for (int k = 1; k <= 4; ++k) {
        auto* bar = dynamic_cast<CPrgCtrl*>(At({1, 1, 1, 0, k}));
        ASSERT_TRUE(bar) << k;
        ratings[k - 1] = bar->GetPos();
    }
    EXPECT_EQ(ratings[0], 61);
    EXPECT_EQ(ratings[3], 75);
    EXPECT_EQ(dynamic_cast<CNumFontCtrl*>(At({1, 1, 1, 0, 13}))->m_text, u"1234");
    EXPECT_NE(dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 17}))->GetText().find(u"3"), std::u16string::npos);
    // Points outside team-play rooms: the world tour record's word 6 (0).
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 18}))->GetText(), u"0");
    // The badge picture has its second layer.
    EXPECT_TRUE(dynamic_cast<CImgDuoLayer*>(At({1, 1, 1, 0, 15})));
    // An empty seat: no name, zeros.
    Feed(ob2test::MakeRoomUserRemove(2002));
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 5}))->GetText(), u"");
}

} // namespace

// ------------------------------------------------------------ co-op end

namespace {

class CCoopLeagueStandIn : public CPartedPane {
public:
    CCoopLeagueStandIn() : CPartedPane(u"xml\\_teammanagement.xml") {}
};

}  // namespace

// Message 54 of kind 1 sends the co-op team back to the co-op league
// screen; once the switch has happened the co-op end code says why: a box
// for too few users (3), the failure dialog for a failed run (4), nothing
// otherwise. Without the co-op screen nothing is said.
TEST_F(waitingroom_Pane, AnEarlyCoopEndSaysWhyOnceBackInTheCoopScreen)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const auto feed54 = [this](std::uint8_t kind) {
        Writer w;
        w.U8(0).U8(kind);
        Feed(OutMessage::Make(54, w.bytes()));
    };
    const auto fails = [this] { return pm->GetRoot()->CountDescendants<CCoopFailDialog>(false); };
    // A test before may have registered the lobby's screens, the co-op
    // screen among them.
    RegisterMainScreenSwitch(EMainScreen::Coop, nullptr, nullptr);
    ctx.coopInfo.third = kCoopEndTooFewUsers;
    feed54(1);
    EXPECT_TRUE(host.boxes.empty()) << "no co-op screen to go back to";

    RegisterMainScreenSwitch(EMainScreen::Coop, &IsPaneOfClass<CCoopLeagueStandIn>, &MakeScreen<CCoopLeagueStandIn>);
    struct Case {
        std::uint8_t kind, code;
        int boxes, dialogs;
    };
    for (Case c : {Case {1, 0, 0, 0}, Case {1, 2, 0, 0}, Case {1, 3, 1, 0}, Case {1, 4, 0, 1}, Case {1, 5, 0, 0},
                   Case {0, 3, 0, 0}, Case {0, 4, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " code " << int(c.code));
        host.boxes.clear();
        ctx.coopInfo.third = c.code;
        feed54(c.kind);
        EXPECT_EQ(static_cast<int>(host.boxes.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(host.boxes[0], kCoopTooFewUsersText);
        }
        ASSERT_EQ(fails(), c.dialogs);
        if (c.dialogs) {
            CCoopFailDialog* dialog = pm->GetRoot()->GetNthDescendant<CCoopFailDialog>(0, false);
            EXPECT_TRUE(dynamic_cast<CImgCtrl*>(dialog->GetChildByIndex(0)));
            EXPECT_TRUE(dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(1)));
            EXPECT_TRUE(dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(2)));
            ZRef<CPaneID> close = CPaneID::Make({kCoopFailClose});
            EXPECT_EQ(dialog->OnChildBtnClicked(close.get(), 0), 1);
            EXPECT_EQ(pm->GetRoot()->CountDescendants<CCoopFailDialog>(true), 0) << "its button closes it";
        }
    }
    RegisterMainScreenSwitch(EMainScreen::Coop, nullptr, nullptr);
    ctx.coopInfo = {};
}

namespace {

class CBattleStandIn : public CPartedPane {
public:
    CBattleStandIn() : CPartedPane(u"xml\\_teammanagement.xml") {}
};

} // namespace

TEST_F(waitingroom_Pane, TheBattleStartSwitchesToTheBattleScreenAndKeepsTheRoom)
{
    const auto battle = [](std::uint8_t flag) {
        Writer w;
        w.U8(flag).Str(u"");
        return OutMessage::Make(68, w.bytes());
    };
    Feed(RoomOf(0, 0, true, 1001));
    // Until the battle mode registers its screen the room stays.
    Feed(battle(1));
    EXPECT_EQ(GetMainScreen(), room.get());
    RegisterMainScreenSwitch(EMainScreen::BattleGame, &IsPaneOfClass<CBattleStandIn>, &MakeScreen<CBattleStandIn>);
    Feed(battle(0));
    EXPECT_EQ(GetMainScreen(), room.get());
    Feed(battle(1));
    EXPECT_TRUE(dynamic_cast<CBattleStandIn*>(GetMainScreen()));
    // The room is kept for the battle's return.
    EXPECT_EQ(room->GetParent(), pm->GetRoot());
    RegisterMainScreenSwitch(EMainScreen::BattleGame, nullptr, nullptr);
}

// A co-op match shows the home team on the four-seat card, one member row
// per seat of team 0 by the set-up, with the host and ready marks, the own
// row's button and the seat's name enabled only where a user sits.
TEST_F(waitingroom_Pane, CoopMembersShowOneRowPerHomeSeatOfTheSetup)
{
    Feed(RoomOf(0, 3, true, 1001, 1, 0, 2, 6));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(1, 2003, u"최<b>감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    CGameContext::GetInstance()->FindUserBySlot(1)->ready = 1;
    const auto shown = [&](std::initializer_list<int> path) {
        CPane* p = At(path);
        return p && p->IsVisible();
    };
    struct SCase {
        std::uint8_t setup;
        int rows;
    } cases[] = {{0, 4}, {1, 4}, {2, 2}, {3, 3}, {4, 4}};
    for (SCase c : cases) {
        Feed(RoomOf(0, c.setup, true, 1001, 1, 0, 2, 6));
        room->OnUpdate();
        const int setup = c.setup;
        EXPECT_EQ(CoopMemberRowCount(setup), c.rows);
        EXPECT_TRUE(shown({1, 0, 1, 2, 3})) << setup;
        for (int set = 0; set < 3; ++set)
            EXPECT_FALSE(shown({1, 0, 1, 2, set})) << setup << " set " << set;
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(shown({1, 0, 1, 2, 3, n}), n < c.rows) << setup << " row " << n;
        // Row 0: the local host, not ready.
        EXPECT_TRUE(shown({1, 0, 1, 2, 3, 0, 0})) << setup;
        EXPECT_TRUE(shown({1, 0, 1, 2, 3, 0, 1})) << setup;
        EXPECT_TRUE(At({1, 0, 1, 2, 3, 0, 1})->IsEnabled()) << setup;
        EXPECT_EQ(ButtonText({1, 0, 1, 2, 3, 0, 1}), u"common\\ping4.tga박감독") << setup;
        EXPECT_FALSE(shown({1, 0, 1, 2, 3, 0, 2})) << setup;
        EXPECT_TRUE(shown({1, 0, 1, 2, 3, 0, 3})) << setup;
        EXPECT_EQ(ButtonText({1, 0, 1, 2, 3, 0, 3}), u"common\\ping4.tga박감독") << setup;
        EXPECT_TRUE(shown({1, 0, 1, 2, 3, 0, 4})) << setup;
        EXPECT_FALSE(shown({1, 0, 1, 2, 3, 0, 5})) << setup;
        // Row 1: a ready guest; its own markup shows as typed.
        EXPECT_EQ(ButtonText({1, 0, 1, 2, 3, 1, 2}), u"common\\ping4.tga최<b>감독") << setup;
        EXPECT_TRUE(shown({1, 0, 1, 2, 3, 1, 2})) << setup;
        EXPECT_FALSE(shown({1, 0, 1, 2, 3, 1, 3})) << setup;
        EXPECT_FALSE(shown({1, 0, 1, 2, 3, 1, 4})) << setup;
        EXPECT_TRUE(shown({1, 0, 1, 2, 3, 1, 5})) << setup;
        auto* ready = dynamic_cast<CTxtCtrl*>(At({1, 0, 1, 2, 3, 1, 5}));
        ASSERT_NE(ready, nullptr);
        EXPECT_NE(ready->GetText().find(Localized(u"준비")), std::u16string::npos) << setup;
        // Row 2, where there is one: an empty seat, its name disabled.
        if (c.rows > 2) {
            EXPECT_TRUE(shown({1, 0, 1, 2, 3, 2, 1})) << setup;
            EXPECT_FALSE(At({1, 0, 1, 2, 3, 2, 1})->IsEnabled()) << setup;
            EXPECT_EQ(ButtonText({1, 0, 1, 2, 3, 2, 1}), u"") << setup;
            EXPECT_FALSE(shown({1, 0, 1, 2, 3, 2, 4})) << setup;
            EXPECT_FALSE(shown({1, 0, 1, 2, 3, 2, 5})) << setup;
        }
    }
    // Outside co-op the set-up's own cards come back.
    Feed(RoomOf(0, 0, true, 1001, 1, 0, 2, 0));
    room->OnUpdate();
    EXPECT_FALSE(shown({1, 0, 1, 2, 3}));
    EXPECT_TRUE(shown({1, 0, 1, 2, 0}));
}

// Outside the home regions the room's banner panel shows the operator's
// banner page: number 2 on panel 4 in a plain room, number 1 on panel 5 in
// a multi-play room; a banner the operator data lack leaves both hidden.
TEST_F(waitingroom_Pane, TheRegionsBannerPanelShowsTheOperatorsPage)
{
    host.nation = 4;
    GMDataForClient* gm = GMDataForClient::GetInstance();
    auto banner = [&](long key, std::uint8_t type, char16_t const* url) {
        ZRef<CGMWebBannerData> b = new CGMWebBannerData();
        b->m_type = type;
        b->m_show = true;
        b->m_url = url;
        gm->m_data.SetAt(key, ZRef<CGMManipulatedData>(b.get()));
    };
    banner(9001, 2, u"http://banner.example/room a");
    CRecordingWebView* views[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* web = dynamic_cast<CWebCtrl*>(At({kWrWebPanelA + i}));
        ASSERT_NE(web, nullptr) << "the layout's child " << kWrWebPanelA + i << " is a web panel";
        auto view = std::make_unique<CRecordingWebView>();
        views[i] = view.get();
        web->AttachView(std::move(view));
    }
    Feed(RoomOf(0, 0, false, 1001));
    EXPECT_TRUE(At({kWrWebPanelA})->IsVisible());
    EXPECT_FALSE(At({kWrWebPanelB})->IsVisible());
    EXPECT_EQ(views[0]->navigations, std::vector<std::u16string> {u"http://banner.example/room%20a"});
    // The multi-play room wants banner 1, which the data lack.
    Feed(RoomOf(0, 0, true, 1001));
    EXPECT_FALSE(At({kWrWebPanelA})->IsVisible());
    EXPECT_FALSE(At({kWrWebPanelB})->IsVisible());
    banner(9002, 1, u"https://banner.example/multi");
    Feed(RoomOf(0, 0, true, 1001));
    EXPECT_TRUE(At({kWrWebPanelB})->IsVisible());
    EXPECT_EQ(views[1]->navigations, std::vector<std::u16string> {u"https://banner.example/multi"});
    gm->m_data.RemoveKey(9001);
    gm->m_data.RemoveKey(9002);
}

// A club league tour room shows the away card's tour texts: the club
// model's title (a space, the stage, one "+" per conquest up to three) and
// the conquest count; other rooms hide them.
TEST_F(waitingroom_Pane, TheTourRoomShowsTheClubsTourTitleAndConquests)
{
    struct CStageHost : IClubModelHost {
        std::u16string TourStageName(std::int32_t) override { return u"아시아"; }
    } stages;
    CClubManager_Client* club = CClubManager_Client::GetInstance();
    club->SetHost(&stages);
    club->Room().values[0] = 5;
    Feed(RoomOf(6, 0, false, 1001));
    for (int child = 20; child <= 23; ++child)
        EXPECT_TRUE(At({1, 1, 1, 0, child})->IsVisible()) << child;
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 21}))->GetText(), u" 아시아+++");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At({1, 1, 1, 0, 23}))->GetText(), u"5");
    Feed(RoomOf(0, 0, false, 1001));
    for (int child = 20; child <= 23; ++child)
        EXPECT_FALSE(At({1, 1, 1, 0, child})->IsVisible()) << child;
    club->Room().values[0] = 0;
    club->SetHost(nullptr);
}

TEST_F(waitingroom_Pane, LeavingALegendTeamRoomForfeitsAgainstTheOpposingTeam)
{
    // A league room of game type 4: the forfeit question, then 85 with the
    // opposing side's team and 54.
    Feed(RoomOf(0, 0, false, 1001, 1, 0, 2, 4));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    Feed(ob2test::MakeSideTeamUpdate(1, 31, 0));
    // The boxes read their text without the markup.
    const std::u16string question = u"방에서 나가시면  기권으로 처리됩니다.\n기권하시면 이번 시즌이 종료될 때 까지\n"
                                    u"전설의 팀과 다시 대전할 수 없습니다.\n\n정말 나가시겠습니까?";
    no.insert(question);
    room->Leave();
    EXPECT_EQ(Count(question), 1);
    EXPECT_EQ(Sent(85) + Sent(54), 0);
    no.clear();
    room->Leave();
    ASSERT_EQ(Sent(85), 1);
    EXPECT_EQ(LastBody(85), (std::vector<std::uint8_t> {31, 0, 0, 0, 0}));
    ASSERT_EQ(Sent(54), 1);
    EXPECT_EQ(connection.sent.back().id, 54);
    // Another game type leaves at once.
    Feed(RoomOf(0, 0, false, 1001, 1, 0, 2, 1));
    room->Leave();
    EXPECT_EQ(Sent(85), 1);
    EXPECT_EQ(Sent(54), 2);
}

TEST_F(waitingroom_Pane, AClubLeagueMatchLeavesAtOnceAndItsReadyWithoutOpponentLeavesToo)
{
    // 49 with the club league matching byte set (a multi-play room).
    Writer w;
    w.U32(1210).U8(0).U8(0).U8(0).U8(1).Str(u"클럽리그").Str(u"").U32(2002).U32(0).U32(108).U8(0).U32(2);
    w.U16(0).U8(77).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(1).U32(8);
    w.U8(0).U16(0).U32(0);
    Feed(OutMessage::Make(49, w.bytes()));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    // The title is the matching's own and stays hidden.
    CPane* title = At({2, 1, 14});
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->IsVisible());
    const std::u16string cancelled = u" 매칭이 취소되어 이전 화면으로 이동합니다.";
    room->SetReady(true);
    EXPECT_EQ(Count(cancelled), 1);
    EXPECT_EQ(Sent(58), 0);
    ASSERT_EQ(Sent(54), 1);
    // With the opponent there, the leave asks nothing either.
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    room->Leave();
    EXPECT_EQ(Sent(54), 2);
    EXPECT_EQ(Sent(80), 0);
}

// The club-league opponent must still owe a match: outside the club's
// league table the ready is refused, inside it the ready goes out. Leaving
// moves back to the channel the match was found from.
TEST_F(waitingroom_Pane, AClubLeagueReadyNeedsAnOpponentOwingAMatchAndTheLeaveGoesBackToItsChannel)
{
    Writer w;
    w.U32(1211).U8(0).U8(0).U8(0).U8(1).Str(u"클럽리그").Str(u"").U32(2002).U32(0).U32(108).U8(0).U32(2);
    w.U16(0).U8(77).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(1).U32(8);
    w.U8(0).U16(0).U32(0);
    Feed(OutMessage::Make(49, w.bytes()));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    const std::u16string invalid = u"유효하지 않은 클럽리그 상대입니다.";
    CClubManager_Client& club = *CClubManager_Client::GetInstance();
    club.Reset(false, false);
    room->SetReady(true);
    EXPECT_EQ(Count(invalid), 1) << "no club league open";
    EXPECT_EQ(Sent(58), 0);

    CMyInfo* me = CMyInfo::GetInstance();
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->userId = 1001;
    Club::SClubLeague& league = club.League(0);
    auto day = [](WORD d) {
        SYSTEMTIME t {};
        t.wYear = 2026;
        t.wMonth = 5;
        t.wDay = d;
        return t;
    };
    league.dates[1] = day(1);
    league.dates[2] = day(20);
    for (int user : {1001, 2002})
        league.entries.GetOrAdd(user).values[Club::SClubLeagueRecord::kKey] = static_cast<std::uint32_t>(user);
    SetMainBarDateTime(day(10));
    club.Scores().SetAt(2002, 3);
    room->SetReady(true);
    EXPECT_EQ(Count(invalid), 2) << "the three matches against him played";
    EXPECT_EQ(Sent(58), 0);
    club.Scores().SetAt(2002, 1);
    room->SetReady(true);
    EXPECT_EQ(Count(invalid), 2);
    EXPECT_EQ(Sent(58), 1);

    // Found from channel 4 while on another one: the leave goes back there.
    PendingChannelMove() = {4, 0};
    host.returnTargets.clear();
    room->Leave();
    EXPECT_EQ(Sent(54), 1);
    ASSERT_EQ(host.returnTargets.size(), 1u);
    EXPECT_EQ(host.returnTargets[0].first, 4);
    // Back on the channel left, the record is only cleared.
    me->m_channel.id = 4;
    PendingChannelMove() = {4, 0};
    room->Leave();
    EXPECT_EQ(host.returnTargets.size(), 1u);
    EXPECT_EQ(PendingChannelMove().channel, -1);
    me->m_channel.id = 0;
    club.Reset(false, false);
    SetMainBarDateTime(SYSTEMTIME {});
    me->m_user.reset();
}

TEST_F(waitingroom_Pane, ATeamPlayLeadsDearTeamKeepsAGuestShortOfStarPointsFromReady)
{
    auto data = NewTestData();
    OBTeam dear;
    dear.name = ZXStringW(u"비싼팀");
    dear.valueK = 30.f;
    data->m_teams.SetAt(40, dear);
    host.stars = 10;
    // A club league tour room (kind 6): the host leads team 0 with the
    // static team 40, the local user is his guest.
    Feed(RoomOf(6, 1, true, 2002));
    RoomUser lead = UserAt(0, 2002, u"이감독");
    lead.csn = 0;
    lead.teamId = 40;
    Feed(ob2test::MakeRoomUserAdd(lead));
    Feed(ob2test::MakeRoomUserAdd(UserAt(1, 1001, u"박감독")));
    const std::u16string refusal = u"방장이  스타 포인트를 사용해야 하는 팀을 선택했으나,\n스타 포인트가 부족하여 준비를 "
                                   u"할 수 없습니다.\n\n스타 포인트를 구매하시거나,\n내 캐릭터 팀을 사용해서 경기를 "
                                   u"진행하세요.";
    no.insert(refusal);
    room->SetReady(true);
    EXPECT_EQ(Count(refusal), 1);
    EXPECT_EQ(Sent(58), 0);
    // Thirty points (the team's cost) are enough.
    host.stars = 30;
    room->SetReady(true);
    ASSERT_EQ(Sent(58), 1);
    EXPECT_EQ(LastBody(58)[0], 1);
    // The lead's later switch to a dearer team undoes the ready state.
    RoomUser me = UserAt(1, 1001, u"박감독");
    Feed(ob2test::MakeUserState(me, true));
    dear.valueK = 31.f;
    data->m_teams.SetAt(40, dear);
    Feed(ob2test::MakeUserState(lead, false));
    EXPECT_EQ(Count(refusal), 2);
    ASSERT_EQ(Sent(58), 2);
    EXPECT_EQ(LastBody(58)[0], 0);
}

TEST_F(waitingroom_Pane, TheLeadTakesTheComputerSideOverAndGivesItBackOnLeave)
{
    // A multi-play room against a computer side the lead may take over.
    CGameContext::GetInstance()->computerSideMode = 1;
    room->OnInitialUpdate();
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 0xFFFFFFFFu, u"컴퓨터")));
    EXPECT_EQ(ComboTexts({2, 4, 2}).front(), u"내 캐릭터 팀");
    // Ready: the lead's own state, the computer's follows, and the
    // computer side is his from now on (no own-teams entry).
    room->SetReady(true);
    ASSERT_EQ(Sent(58), 1);
    auto const mine = ob2test::ReadReadyRequest(LastBody(58));
    ASSERT_TRUE(mine);
    EXPECT_EQ(LastBody(58)[0], 1);
    EXPECT_EQ(LastBody(58)[22], 0); // not yet the computer side's
    EXPECT_EQ(CGameContext::GetInstance()->FindUserBySlot(5)->ready, 1);
    EXPECT_EQ(CGameContext::GetInstance()->computerSideMode, 2);
    EXPECT_TRUE(ComboTexts({2, 4, 2}).empty() || ComboTexts({2, 4, 2}).front() != u"내 캐릭터 팀");
    // The kit chosen now is the computer side's.
    room->ChooseKit(kAwayKitEntry);
    ASSERT_EQ(Sent(58), 2);
    auto const computerKit = ob2test::ReadReadyRequest(LastBody(58));
    ASSERT_TRUE(computerKit);
    EXPECT_EQ(computerKit->csn, CGameContext::GetInstance()->FindUserBySlot(5)->csn);
    EXPECT_NE(computerKit->csn, mine->csn);
    EXPECT_EQ(LastBody(58)[22], 1);
    // Ready again readies the computer side, marked as the lead's.
    room->SetReady(true);
    ASSERT_EQ(Sent(58), 3);
    EXPECT_EQ(LastBody(58)[22], 1);
    // The leave gives the computer side back: both not ready, no leave.
    room->Leave();
    EXPECT_EQ(Sent(54), 0);
    ASSERT_EQ(Sent(58), 5);
    EXPECT_EQ(LastBody(58)[0], 0);
    EXPECT_EQ(CGameContext::GetInstance()->computerSideMode, 1);
    EXPECT_EQ(CGameContext::GetInstance()->FindMyUser()->ready, 0);
    EXPECT_EQ(ComboTexts({2, 4, 2}).front(), u"내 캐릭터 팀");
    // Now the leave leaves.
    room->Leave();
    EXPECT_EQ(Sent(54), 1);
    CGameContext::GetInstance()->computerSideMode = 0;
}

TEST_F(waitingroom_Pane, ACoopGuestArrivingToItsHostIsReadyAndAnOpponentGoesToTheExpeditionClient)
{
    Feed(RoomOf(7, 1, true, 2002, 1, 0, 2, 6));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 2002, u"이감독")));
    EXPECT_EQ(Sent(58), 0);
    Feed(ob2test::MakeRoomUserAdd(UserAt(1, 1001, u"박감독")));
    ASSERT_EQ(Sent(58), 1);
    EXPECT_EQ(LastBody(58)[0], 1);
    EXPECT_EQ(CGameContext::GetInstance()->FindMyUser()->ready, 1);
    // An opponent (the other playing side) is recorded for the expedition
    // client; a member of the local side is not.
    CFellowshipClient& fellowship = *CFellowshipClient::GetInstance();
    fellowship.Opponents().RemoveAll();
    Feed(ob2test::MakeRoomUserAdd(UserAt(2, 3003, u"최감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 4004, u"정감독")));
    EXPECT_EQ(fellowship.Opponents().GetCount(), 1u);
    ASSERT_TRUE(fellowship.Opponents().Lookup(4004));
    EXPECT_EQ(fellowship.Opponents().Lookup(4004)->csn, 4004u + 4000u);
    fellowship.Opponents().RemoveAll();
}

TEST_F(waitingroom_Pane, TheAwaySidePlaysAtTheHomeTeamsStadium)
{
    auto data = NewTestData();
    OBTeam home;
    home.name = ZXStringW(u"홈팀");
    home.homeStadium = 120;
    data->m_teams.SetAt(21, home);
    // The local user leads the home side: the room keeps its stadium.
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 2002, u"이감독")));
    EXPECT_EQ(Sent(59), 0);
    // On the away side the stadium becomes the home team's, once.
    room->OnInitialUpdate();
    Feed(RoomOf(0, 0, true, 2002));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 2002, u"이감독")));
    Feed(ob2test::MakeRoomUserAdd(UserAt(5, 1001, u"박감독")));
    ASSERT_EQ(Sent(59), 1);
    EXPECT_EQ(room->Model().settings.stadium, 120u);
    // Title and password (u16 count, characters), four bytes, the ball
    // index, then the stadium.
    std::vector<std::uint8_t> const body = LastBody(59);
    std::size_t at = 0;
    for (int text = 0; text < 2; ++text) {
        ASSERT_GE(body.size(), at + 2);
        at += 2 + 2 * std::size_t(body[at] | body[at + 1] << 8);
    }
    at += 4 + 4;
    ASSERT_GE(body.size(), at + 4);
    EXPECT_EQ(body[at], 120);
    room->OnUpdate();
    EXPECT_EQ(Sent(59), 1);
}

TEST_F(waitingroom_Pane, AHomeLeadShortOfStarPointsIsOfferedThemInsteadOfTheTeam)
{
    struct CRepurchaseServices : IScreenServices {
        std::vector<std::uint32_t> opened, added;
        std::u16string message;
        void OpenRepurchase(std::uint32_t item, std::u16string const& text, std::u16string const&,
                            std::u16string const&) override
        {
            opened.push_back(item);
            message = text;
        }
        void AddRepurchaseItem(std::uint32_t item) override { added.push_back(item); }
    } shop;
    SetScreenServices(&shop);
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    STeamChoiceInput in;
    in.team.teamId = 40;
    in.team.teamSerial = 0;
    in.teamCost = 30.f;
    in.starPoints = 29;
    EXPECT_FALSE(room->ChooseTeam(in));
    EXPECT_EQ(shop.opened, (std::vector<std::uint32_t> {610100}));
    EXPECT_EQ(shop.added, (std::vector<std::uint32_t> {610100}));
    EXPECT_EQ(shop.message, u"스타포인트가 부족하여 해당팀을 고를 수 없습니다.\n 구매 하시려면 구매 버튼을 눌러주세요.");
    EXPECT_EQ(Sent(58), 0);
    in.starPoints = 30;
    EXPECT_TRUE(room->ChooseTeam(in));
    EXPECT_EQ(Sent(58), 1);
    SetScreenServices(&services);
}

TEST_F(waitingroom_Pane, TheBallComboNamesTheBallsByTheirItems)
{
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    OBItemInfo p;
    p.key = p.itemCode = 270900;
    p.name = u"별빛 공";
    shop.AddItemInfo(p);
    Feed(RoomOf(0, 0, true, 1001, 2));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    // A ball the catalogue names by its item's name, with its games left;
    // an unlimited ball the catalogue lacks by its kind.
    EXPECT_EQ(ComboTexts({2, 1, 15}), (std::vector<std::u16string> {u"별빛 공 (3경기)", u"공 2 (무제한)"}));
}

TEST_F(waitingroom_Pane, TheRoomVetsTheMatchItemsAndTheDifficultyItem)
{
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    for (std::int32_t code : {21000, 270100}) {
        OBItemInfo p;
        p.key = code;
        p.itemCode = code;
        shop.AddItemInfo(p);
    }
    // A plain multi-play room lets the match item go and refuses the
    // difficulty item.
    Feed(RoomOf(0, 0, true, 1001));
    Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
    EXPECT_EQ(UseItem(room.get(), 21000, 1), 1);
    EXPECT_EQ(Sent(89), 1);
    EXPECT_EQ(UseItem(room.get(), 270100, 1), 0);
    EXPECT_EQ(Count(u"PvP와 컵 모드에서는 사용할 수 없습니다."), 1);
    EXPECT_EQ(Sent(89), 1);
    // A league room refuses the match item; its lead at the easiest
    // difficulty is told so; nothing goes out.
    Feed(RoomOf(0, 0, false, 1001));
    EXPECT_EQ(UseItem(room.get(), 21000, 1), 0);
    EXPECT_EQ(UseItem(room.get(), 270100, 1), 0);
    EXPECT_EQ(Count(u"이미 가장 쉬운 난이도입니다."), 1);
    EXPECT_EQ(Sent(89), 1);
    // Another item is not the room's to vet.
    EXPECT_EQ(room->OnUseItem(400100, 1), 0);
}

TEST_F(waitingroom_Pane, AWorldCupPvpRoomPicksAmongTheRegionsWorldCupTeams)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    CWorldCupTeamData& worldCup = *CWorldCupTeamData::GetInstance();
    const auto held = worldCup.m_teams;
    worldCup.m_teams.RemoveAll();
    for (auto [zone, team] : {std::pair {1, 30}, {1, 31}, {4, 40}}) {
        SWorldcupTeam t;
        t.zone = zone;
        t.teamId = team;
        t.countryId = team + 100;
        worldCup.m_teams.SetAt(team, t);
    }
    ctx.worldCupPvpValues[0] = ctx.worldCupPvpValues[1] = 1;
    ctx.roomKind = 2;
    room->OnInitialUpdate();
    EXPECT_EQ(ComboTexts({2, 4, 2}), (std::vector<std::u16string> {u"32강 본선 진출국", u"유럽", u"북아메리카, 카리브",
                                                                  u"남아메리카", u"아시아", u"아프리카", u"오세아니아"}));
    Feed(RoomOf(2, 0, true, 1001));
    RoomUser me = UserAt(0, 1001, u"박감독");
    me.teamId = 31;
    Feed(ob2test::MakeRoomUserAdd(me));
    auto* combo = dynamic_cast<CComboCtrl*>(At({2, 4, 2}));
    ASSERT_TRUE(combo);
    combo->SelectByData(1, 0);
    room->OnUpdate();
    ASSERT_TRUE(ctx.FindMyUser());
    EXPECT_EQ(ctx.FindMyUser()->baseTeamId, 31);
    ASSERT_EQ(room->TeamList().rows.size(), 2u);
    EXPECT_EQ(room->TeamList().rows[0].teamId + room->TeamList().rows[1].teamId, 30 + 31);
    EXPECT_EQ(room->TeamList().selected.teamId, 31);
    combo->SelectByData(4, 0);
    room->OnUpdate();
    ASSERT_EQ(room->TeamList().rows.size(), 1u);
    EXPECT_EQ(room->TeamList().rows[0].teamId, 40);
    worldCup.m_teams = held;
    ctx.worldCupPvpValues[0] = ctx.worldCupPvpValues[1] = 0;
    ctx.roomKind = 8;
}

// A room of the champions-league (game type 2) or World Cup single-player
// (3) mode moves on to its mode's team management in the waiting-room form:
// not the own saved team (the season's copy stays as it was), a room's
// screen whose bar action is the room's ready, and its move button goes
// back to the room without the takers (68) that the lobby's form sends.
// The lobby's switch keeps to its own form.
TEST_F(waitingroom_Pane, TheModeRoomsMoveToTheirTeamManagementsWaitingRoomForm)
{
    RegisterModeTeamMgmtPanes();
    RegisterWaitingRoom();
    struct Case {
        std::uint8_t gameType;
        EMainScreen lobbyForm;
    };
    for (Case const c : {Case {2, EMainScreen::AFCTeamMgmt}, Case {3, EMainScreen::WorldCupPveTeamMgmt}}) {
        ZRef<CPane> held = SwitchToWaitingRoom();
        auto* waiting = dynamic_cast<CWaitingRoomPane*>(held.get());
        ASSERT_NE(waiting, nullptr);
        OutMessage const settings = RoomOf(0, 0, false, 1001, 1, 0, 2, c.gameType);
        CInPacket in = CInPacket::FromPayload(settings.payload.data(), settings.payload.size());
        const int id = in.ReadU16();
        waiting->OnPacket(id, in);
        CGameContext::GetInstance()->SetLocalUsn(1001);
        Feed(ob2test::MakeRoomUserAdd(UserAt(0, 1001, u"박감독")));
        waiting->MoveToTeamManagement();
        CPane* screen = GetMainScreen();
        auto* mode = dynamic_cast<CModeRoomTeamMgmtPane*>(screen);
        ASSERT_NE(mode, nullptr) << int(c.gameType);
        if (c.gameType == 2)
            EXPECT_NE(dynamic_cast<TAFCTeamMgmtPaneUnSave<CWaitingRoomPane>*>(screen), nullptr);
        else
            EXPECT_NE(dynamic_cast<TWorldCupPveTeamMgmtPaneUnSave<CWaitingRoomPane>*>(screen), nullptr);
        EXPECT_EQ(mode->IsOwnSavedTeam(), 0);
        EXPECT_EQ(mode->GetScreenMode(), 0) << "a room's screen";
        EXPECT_FALSE(IsMainScreenOf(c.lobbyForm, screen));
        // A room's screen: the bar's action is the room's ready (58).
        const int readies = Sent(58);
        EXPECT_EQ(mode->OnAppEvent2050(0), 1);
        EXPECT_EQ(Sent(58), readies + 1) << "the ready goes to the room";
        EXPECT_TRUE(mode->IsReady());
        const int takers = Sent(kTeamEditMessage);
        EXPECT_EQ(mode->OnAppEvent2049(0), 1);
        EXPECT_EQ(Sent(kTeamEditMessage), takers) << "the move button sends nothing";
        EXPECT_NE(dynamic_cast<CWaitingRoomPane*>(GetMainScreen()), nullptr) << "back to the room";
        // The lobby's switch makes its own form, not the room's.
        CPane* lobbyForm = SwitchToMainScreen(c.lobbyForm);
        ASSERT_NE(dynamic_cast<CModeTeamMgmtPane*>(lobbyForm), nullptr);
        EXPECT_EQ(dynamic_cast<CModeTeamMgmtPane*>(lobbyForm)->IsOwnSavedTeam(), 1) << int(c.gameType);
    }
    CGameContext::GetInstance()->SetLocalUsn(0);
}
