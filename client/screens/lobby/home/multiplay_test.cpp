// The multi-play lobby on its sample layout: the entry's messages in order
// (95 only for a report of 0 or more, 178 only once), the season and cup
// flow, the roster-update paths, the music playlist table and the removal
// notice of the 'chpp' timer.
#include "client/screens/lobby/home/multiplay.h"

#include "client/core/app/nation.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/options.h"
#include "client/bridge/gamecontext.h"
#include "client/data/managers/worldcup.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/worldcup/ultimatematch.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"
#include "client/screens/lobby/specialevent.h"
#include "platform/registry/registry.h"
#include "platform/testing/scopedenv.h"

#include <filesystem>

namespace {

class CTestMultiPlayHost : public IMultiPlayHost {
public:
    bool HasLeague() override { return league; }
    bool SeasonOver() override { return seasonOver; }
    int CupKind() override { return cupKind; }
    int CupStage() override { return cupStage; }
    int CupState() override { return cupState; }
    int CupResultShown() override { return cupShown; }
    int SquadSize() override { return 17; }
    bool SuperLeagueStart() override { return superLeague; }
    int GameType() override { return 0; }
    std::int32_t TeamId() override { return teamId; }
    std::int32_t TeamLeague() override { return teamLeague; }
    void ResetGameContext() override
    {
        ++resets;
        if (realReset)
            IMultiPlayHost::ResetGameContext();
    }
    void Open(char const* what) override { opened.push_back(what); }
    bool ShowRosterRecords() override
    {
        ++rosterShows;
        return true;
    }
    bool ReadLeagueData(CInPacket&) override { return leagueDataGood; }
    void CommitLobbyOptions() override { ++commits; }
    std::vector<std::u16string> MusicTitles() override { return {u"a", u"b", u"c"}; }
    std::u16string FeaturedTrack() override { return u"c"; }
    void SetPlaylist(std::list<std::u16string> const& files) override { playlist = files; }
    CStateRegistry* Registry() override { return &registry; }

    bool league = true, seasonOver = false, superLeague = false, leagueDataGood = true, realReset = false;
    std::int32_t teamId = 0, teamLeague = 0;
    int cupKind = 0, cupStage = 0, cupState = 0, cupShown = 0;
    int resets = 0, rosterShows = 0, commits = 0;
    std::vector<std::string> opened;
    std::list<std::u16string> playlist;
    CStateRegistry registry;
};

void ClearJump()
{
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    jump.league = 0;
    jump.team = 0;
    jump.followUp = 0;
    jump.seasonQuery = jump.superLeague = false;
}

class multiplay_Lobby : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        state = MultiPlayState();
        MultiPlayState() = SMultiPlayState {};
        ClearJump();
        mp = std::make_unique<CTestMultiPlayHost>();
        SetMultiPlayHost(mp.get());
        RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
    }
    void TearDown() override
    {
        pane = nullptr;
        SetMultiPlayHost(nullptr);
        mp.reset();
        MultiPlayState() = state;
        TakeRemovedForWaiting();
        WorldTourMatchingFlag() = false;
        CGameContext::GetInstance()->Reset();
        ClearJump();
        LobbySuite::TearDown();
    }
    void Enter()
    {
        if (!pane) {
            pane = new CMultiPlayPane();
            ASSERT_TRUE(pane->Create(0));
            pane->Show(1, 0);
        }
        pane->OnInitialUpdate();
    }
    std::vector<WORD> Ids() const
    {
        std::vector<WORD> ids;
        for (auto const& s : connection.sent)
            ids.push_back(s.id);
        return ids;
    }
    // The ids sent, in order, of the given set only.
    std::vector<WORD> IdsOf(std::set<WORD> const& which) const
    {
        std::vector<WORD> ids;
        for (WORD id : Ids())
            if (which.count(id))
                ids.push_back(id);
        return ids;
    }
    int Feed(WORD id, std::vector<std::uint8_t> const& body = {})
    {
        CSendPacket p(id);
        if (!body.empty())
            p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in = Incoming(p);
        return pane->OnPacket(id, in);
    }

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ob2mp." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "." +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Gone after everything that may write there (declared before them).
    struct RemoveAtEnd {
        std::filesystem::path const& p;
        ~RemoveAtEnd()
        {
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
    } removeDir {dir};
    ScopedEnv registryDir {"OB2_REGISTRY_DIR", dir.string()};
    SMultiPlayState state;
    std::unique_ptr<CTestMultiPlayHost> mp;
    ZRef<CMultiPlayPane> pane;
};

const std::set<WORD> kEntryIds {95, 89, 83, 105, 106, 122, 148, 178, 296};

TEST_F(multiplay_Lobby, EntryReportsInOrderWith95ForZeroAnd178Once)
{
    MultiPlayState().pendingReport = 0;
    host.features[11] = 1;
    Enter();
    EXPECT_EQ(IdsOf(kEntryIds), (std::vector<WORD> {95, 89, 148, 83, 122, 178, 296}));
    EXPECT_EQ(LastBody(95), (std::vector<std::uint8_t> {0, 0, 0, 0}));
    EXPECT_EQ(LastBody(89), (std::vector<std::uint8_t> {1}));
    EXPECT_EQ(LastBody(148), (std::vector<std::uint8_t> {14}));
    EXPECT_EQ(LastBody(122), (std::vector<std::uint8_t> {4}));
    EXPECT_EQ(MultiPlayState().pendingReport, -1);
    EXPECT_EQ(mp->commits, 1);
    EXPECT_EQ(mp->resets, 1);
    // The second entry: no report (-1) and no 178; the rest again.
    connection.sent.clear();
    host.features.erase(11);
    Enter();
    EXPECT_EQ(IdsOf(kEntryIds), (std::vector<WORD> {89, 148, 83, 296}));
    EXPECT_EQ(mp->commits, 2);
}

// Entering the lobby from a special-event room ends the event's matching;
// a search that still runs goes on.
TEST_F(multiplay_Lobby, EntryEndsTheSpecialEventRoomState)
{
    CEuro2012ClientMgr& m = *CEuro2012ClientMgr::GetInstance();
    for (auto [before, after] : {std::pair {3, 0}, std::pair {2, 2}, std::pair {1, 1}}) {
        m.m_nState = before;
        Enter();
        EXPECT_EQ(m.m_nState, after) << before;
    }
    m.m_nState = CEuro2012ClientMgr::STATE_IDLE;
}

TEST_F(multiplay_Lobby, SeasonAndCupQueriesAndTheirReplies)
{
    mp->seasonOver = true;
    Enter();
    EXPECT_EQ(IdsOf(kEntryIds), (std::vector<WORD> {89, 105, 83, 178, 296}));
    // The season end asks for the next season (109, awaiting 120).
    EXPECT_EQ(Feed(121), 1);
    EXPECT_EQ(mp->opened, (std::vector<std::string> {"CLeagueFinishDialog"}));
    EXPECT_EQ(Sent(109), 1);
    // A super-league start league goes to the team invitation instead.
    mp->superLeague = true;
    Feed(121);
    EXPECT_EQ(Sent(109), 1);
    EXPECT_EQ(mp->opened.back(), "PSuperLeagueInvite");

    // The cup at its last stage without a shown result asks for it.
    struct SCupCase {
        int kind, stage, state, shown;
        bool asks;
    } cases[] = {{1, 5, 2, 0, true}, {2, 3, 2, 0, true}, {1, 4, 2, 0, false}, {2, 5, 2, 0, false},
                 {1, 5, 1, 0, false}, {1, 5, 2, 1, false}};
    for (SCupCase c : cases) {
        connection.sent.clear();
        mp->seasonOver = mp->superLeague = false;
        mp->cupKind = c.kind;
        mp->cupStage = c.stage;
        mp->cupState = c.state;
        mp->cupShown = c.shown;
        Enter();
        EXPECT_EQ(Sent(106), c.asks ? 1 : 0) << c.kind << " " << c.stage << " " << c.state << " " << c.shown;
        EXPECT_EQ(Sent(148), 1);
    }
    // A won cup shows the victory and leaves (44); a lost one nothing.
    EXPECT_EQ(Feed(122, {0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Sent(44), 0);
    EXPECT_EQ(Feed(122, {1, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Sent(44), 1);
    EXPECT_EQ(mp->opened.back(), "CCupVictoryDialog");
}

TEST_F(multiplay_Lobby, RejectedLeagueDataKeepsTheLobbyWithABox)
{
    Enter();
    const int entries = Sent(89);
    mp->leagueDataGood = false;
    EXPECT_EQ(Feed(120, {1}), 1);
    EXPECT_EQ(Sent(89), entries);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), u"리그 정보를 받지 못했습니다.");
    // Accepted data re-runs the entry and opens the cup-begin dialog.
    mp->leagueDataGood = true;
    EXPECT_EQ(Feed(120, {1}), 1);
    EXPECT_EQ(Sent(89), entries + 1);
    EXPECT_EQ(mp->opened.back(), "CCupBeginDialog");
    // An empty body reads nothing.
    EXPECT_EQ(Feed(120), 1);
    EXPECT_EQ(Sent(89), entries + 1);
}

TEST_F(multiplay_Lobby, RosterUpdateTakesTheDeletedTeamPathAfterTheSquadNotice)
{
    Enter();
    MultiPlayState().rosterBits = kRosterTeamDeleted | kRosterLeagueChanged | kRosterSquadReduced;
    host.boxes.clear();
    EXPECT_EQ(Feed(124), 1);
    ASSERT_EQ(host.boxes.size(), 3u);
    EXPECT_EQ(host.boxes[0], u"로스터업데이트와 함께 삭제된 선수로 인해\n 선수단 숫자가 17명입니다.\n");
    EXPECT_EQ(host.boxes[1], u"로스터업데이트와 함께 삭제된 팀입니다.\n다른 팀으로 리그점프 후 게임을 진행할 수 있습니다.");
    EXPECT_EQ(host.boxes[2], u"리그점프를 진행합니다.");
    EXPECT_EQ(Sent(107), 1);
    EXPECT_EQ(mp->opened, (std::vector<std::string> {"league jump screen"}));

    MultiPlayState().rosterBits = kRosterLeagueChanged;
    host.boxes.clear();
    Feed(124);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0], u"로스터업데이트와 함께 팀의 소속 리그가 변했습니다.\n");
    EXPECT_EQ(Sent(107), 2);
    EXPECT_EQ(mp->opened.back(), "league jump");

    EXPECT_EQ(Feed(336), 1);
    EXPECT_EQ(mp->rosterShows, 1);
    // Not the lobby's: passed on.
    EXPECT_EQ(Feed(116), 0);
}

TEST_F(multiplay_Lobby, RemovalNoticeShowsOnceAndStopsTheTimer)
{
    Enter();
    host.boxes.clear();
    pane->OnTimer(kMultiPlayNoticeTimer, 0);
    EXPECT_TRUE(host.boxes.empty());
    MarkRemovedForWaiting();
    pane->OnTimer(kMultiPlayNoticeTimer, 0);
    EXPECT_EQ(host.boxes, (std::vector<std::u16string> {u"대기 시간이 초과하여 방에서 강제퇴장 되었습니다."}));
    EXPECT_FALSE(TakeRemovedForWaiting());
}

TEST(multiplay_Playlist, SelectionTable)
{
    struct SCase {
        std::u16string stored;
        int count;
        std::vector<int> tracks;
    } cases[] = {
        {u"", 3, {0, 1, 2}},
        {u"000003007", 40, {0, 3, 7}},
        // "003007" holds 30 at offset 1: not an index.
        {u"003007", 40, {3, 7}},
        {u"000", 40, {0}},
        {u"|003|007", 40, {3, 7}},
        {u"|0030|007", 40, {7}},
        {u"NONE", 5, {}},
        {u"009", 5, {}},
        {u"00a003", 5, {3}},
        {u"0000", 5, {0}},
    };
    for (SCase const& c : cases)
        EXPECT_EQ(SelectMusicTracks(c.stored, c.count), c.tracks) << std::string(c.stored.begin(), c.stored.end());
}

TEST_F(multiplay_Lobby, PlaylistRepairsTheStoredCountAndPutsTheFeaturedTrackFirst)
{
    CStateRegistry& r = mp->registry;
    std::vector<std::u16string> titles {u"a", u"b", u"c", u"d"};
    // A missing count: N written, the selection reset to track 0.
    RegDeleteValueW(r.Key(), u"MP3ListDefaultCnt");
    WriteRegistryText(&r, u"MP3List", u"001002");
    EXPECT_EQ(BuildMusicPlaylist(&r, titles, u"", 0), (std::list<std::u16string> {u"mp3\\a.mp3"}));
    EXPECT_EQ(ReadRegistryDword(&r, u"MP3ListDefaultCnt", 99), 4u);
    EXPECT_EQ(ReadRegistryText(&r, u"MP3List", u"x"), u"000");
    // A count of 0: N written, the selection kept.
    WriteRegistryDword(&r, u"MP3ListDefaultCnt", 0);
    WriteRegistryText(&r, u"MP3List", u"001003");
    EXPECT_EQ(BuildMusicPlaylist(&r, titles, u"d", 0), (std::list<std::u16string> {u"mp3\\d.mp3", u"mp3\\b.mp3"}));
    EXPECT_EQ(ReadRegistryDword(&r, u"MP3ListDefaultCnt", 99), 4u);
    EXPECT_EQ(ReadRegistryText(&r, u"MP3List", u"x"), u"001003");
    // Nation 1 keeps the featured track in its place.
    EXPECT_EQ(BuildMusicPlaylist(&r, titles, u"d", 1), (std::list<std::u16string> {u"mp3\\b.mp3", u"mp3\\d.mp3"}));
    // A count stored as text reads as missing.
    WriteRegistryText(&r, u"MP3ListDefaultCnt", u"4");
    WriteRegistryText(&r, u"MP3List", u"");
    BuildMusicPlaylist(&r, titles, u"", 0);
    EXPECT_EQ(ReadRegistryText(&r, u"MP3List", u"x"), u"000");

    // The lobby builds it once per process.
    WriteRegistryDword(&r, u"MP3ListDefaultCnt", 3);
    WriteRegistryText(&r, u"MP3List", u"");
    Enter();
    EXPECT_EQ(mp->playlist, (std::list<std::u16string> {u"mp3\\c.mp3", u"mp3\\a.mp3", u"mp3\\b.mp3"}));
    mp->playlist.clear();
    Enter();
    EXPECT_TRUE(mp->playlist.empty());
}

} // namespace

// The lobby takes invitations (the room's host invites from it): a match
// invitation is not refused as coming to a screen that takes none.
TEST_F(multiplay_Lobby, TakesInvitations)
{
    Enter();
    connection.sent.clear();
    CSendPacket p(59);
    p.WriteU8(0);
    p.WriteU32(1001);
    p.WriteU32(1001);
    p.WriteString(u"박감독");
    p.WriteU32(0);
    p.WriteU32(0);
    p.WriteString(u"");
    for (std::uint32_t v : {0u, 3001u, 3001u})
        p.WriteU32(v);
    for (int i = 0; i < 3; ++i)
        p.WriteU8(0);
    CInPacket in = Incoming(p);
    pane->OnPacket(59, in);
    for (auto const& s : connection.sent) {
        if (s.id != 34)
            continue;
        // The text at either byte alignment, as UTF-16LE.
        for (std::size_t at : {0u, 1u}) {
            std::u16string text;
            for (std::size_t i = at; i + 1 < s.fields.size(); i += 2)
                text.push_back(static_cast<char16_t>(s.fields[i] | s.fields[i + 1] << 8));
            EXPECT_EQ(text.find(u"초대받을 수 없는"), std::u16string::npos) << "refused as a screen that takes none";
        }
    }
}

TEST_F(multiplay_Lobby, TheUltimateMatchPanelIsChildFiveAndFollowsFeature14)
{
    for (int on : {0, 1}) {
        host.features[kMultiPlayUltimateFeature] = on;
        pane = new CMultiPlayPane();
        ASSERT_TRUE(pane->Create(0));
        pane->Show(1, 0);
        // As the screen switch enters it: the whole tree's initial update.
        pane->InitialUpdateAll();
        auto* panel = dynamic_cast<CUltimateMatchMultiPane*>(pane->GetChildByIndex(kMultiPlayUltimateChild));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->IsVisible() != 0, on == 1);
        auto* title = dynamic_cast<CTxtCtrl*>(panel->GetChildByIndex(kUltimatePanelTitle));
        auto* subtitle = dynamic_cast<CTxtCtrl*>(panel->GetChildByIndex(kUltimatePanelSubtitle));
        ASSERT_TRUE(title && subtitle);
        EXPECT_EQ(title->GetText(), u"Ultimate Match");
        EXPECT_EQ(subtitle->GetText(), u"짜릿한 경기! 더 큰 보상을 경험하세요!");
        // Without the user's league the click ends silently, taken.
        ZRef<CPaneID> id = CPaneID::Make({kUltimatePanelButton});
        EXPECT_EQ(panel->OnChildBtnClicked(id.get(), 0), 1);
        pane->Close();
    }
}

// The process's own seams: the game context is reset for the lobby with
// the match settings of game type 0 and the byte 2, and the options
// commit with the play-mode option of the lobby (1), sending 118 only
// when that changed them.
TEST_F(multiplay_Lobby, TheLobbyResetsTheContextAndCommitsThePlayMode1)
{
    IMultiPlayHost process;
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.SetMatchSettings(5, 1, 2, 3, 4, 0);
    process.ResetGameContext();
    EXPECT_EQ(ctx.gameType, 0);
    EXPECT_EQ(ctx.settingA, 0);
    EXPECT_EQ(ctx.settingD, 0);
    EXPECT_EQ(ctx.settingsByte, 2);
    CSttOptions::GetInstance()->playMode = 0;
    process.CommitLobbyOptions();
    EXPECT_EQ(CDynOptions::GetInstance()->playMode, 1u);
    EXPECT_EQ(CSttOptions::GetInstance()->playMode, 1u);
    EXPECT_EQ(Sent(118), 1);
    process.CommitLobbyOptions();
    EXPECT_EQ(Sent(118), 1) << "unchanged options went out again";
    delete CDynOptions::Instance();
    delete CSttOptions::Instance();
}

// In nation 1 the lobby's entry slides in its warning on the main bar.
TEST_F(multiplay_Lobby, NationOneSlidesInTheWarningOnEveryEntry)
{
    CMainBar* bar = CMainBar::GetInstance();
    ASSERT_NE(bar, nullptr);
    Enter();
    EXPECT_EQ(bar->SlidePane(), nullptr) << "only nation 1 shows it";
    host.nation = 1;
    Enter();
    ASSERT_NE(bar->SlidePane(), nullptr);
    auto* text = dynamic_cast<CTxtCtrl*>(bar->SlidePane()->GetChildByIndex(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), Localized(u"삭이 매시지 믿지 마세요."));
}

namespace {
int g_mpNow = 0;
} // namespace

// The removal notice waits for the timer's first 100 ms tick after the
// entry, on a test clock; shown once, the timer is not started again.
TEST_F(multiplay_Lobby, TheRemovalNoticeComesWithTheFirstTickAfter100Ms)
{
    g_mpNow = 5000;
    CTimerMan::SetClock([] { return g_mpNow; });
    MarkRemovedForWaiting();
    Enter();
    host.boxes.clear();
    g_mpNow += 99;
    CTimerMan::GetInstance()->Tick();
    EXPECT_TRUE(host.boxes.empty());
    g_mpNow += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(pane.get(), kMultiPlayNoticeTimer));
    CTimerMan::SetClock(nullptr);
}

// Every entry marks the main bar as the multi-play lobby's and clears the
// further notice.
TEST_F(multiplay_Lobby, EntryMarksTheMainBarAndClearsTheFurtherNotice)
{
    CMainBar* bar = CMainBar::GetInstance();
    ASSERT_NE(bar, nullptr);
    bar->SetMultiPlay(false);
    MultiPlayState().furtherNotice = true;
    Enter();
    EXPECT_TRUE(bar->MultiPlay());
    EXPECT_FALSE(MultiPlayState().furtherNotice);
}

// The entered world-cup tournament survives the lobby's reset only while a
// tournament match is awaited, and then as a multi-play room of match kind
// D; a tournament of 1 or 2 makes sure the world-cup state object exists.
TEST_F(multiplay_Lobby, TheEnteredTournamentOutlivesTheResetWhileAMatchIsAwaited)
{
    mp->realReset = true;
    CGameContext& ctx = *CGameContext::GetInstance();
    struct SCase {
        std::int32_t kind;
        bool awaited;
        std::int32_t kindAfter, flagsAfter;
        bool holder;
    } cases[] = {{2, true, 2, 1, true}, {1, true, 1, 1, true}, {2, false, 0, 0, true},
                 {0, false, 0, 0, false}, {0, true, 0, 1, false}, {3, false, 0, 0, false}};
    for (SCase c : cases) {
        delete CWorldCupRewardInfo::Published();
        ctx.pvpTournamentKind = c.kind;
        ctx.roomFlagD = ctx.directMatch = 0;
        WorldTourMatchingFlag() = c.awaited;
        Enter();
        EXPECT_EQ(ctx.pvpTournamentKind, c.kindAfter) << c.kind << " " << c.awaited;
        EXPECT_EQ(ctx.roomFlagD, c.flagsAfter) << c.kind << " " << c.awaited;
        EXPECT_EQ(ctx.directMatch, c.flagsAfter) << c.kind << " " << c.awaited;
        EXPECT_EQ(CWorldCupRewardInfo::Published() != nullptr, c.holder) << c.kind;
    }
}

// With feature 34 the special league's season result is asked once; the
// flag falls again on an entry outside the season's end. Other leagues, or
// the feature off, ask on every entry.
TEST_F(multiplay_Lobby, TheSpecialLeagueAsksTheSeasonResultOncePerSeason)
{
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    struct SCase {
        bool feature;
        std::int32_t league;
        int asked;
    } cases[] = {{true, 900001, 1}, {false, 900001, 3}, {true, 900002, 3}};
    for (SCase c : cases) {
        host.features[34] = c.feature ? 1 : 0;
        mp->teamLeague = c.league;
        mp->seasonOver = true;
        jump.seasonQuery = false;
        connection.sent.clear();
        for (int i = 0; i < 3; ++i)
            Enter();
        EXPECT_EQ(Sent(105), c.asked) << c.feature << " " << c.league;
        EXPECT_EQ(jump.seasonQuery, c.asked == 1) << c.feature << " " << c.league;
    }
    // The season turned: the next season's end asks again.
    host.features[34] = 1;
    mp->teamLeague = 900001;
    mp->seasonOver = false;
    Enter();
    EXPECT_FALSE(jump.seasonQuery);
    mp->seasonOver = true;
    connection.sent.clear();
    Enter();
    EXPECT_EQ(Sent(105), 1);
}

// A season that ends into a new super league marks the jump as one.
TEST_F(multiplay_Lobby, TheSuperLeagueSeasonEndMarksTheJump)
{
    Enter();
    Feed(121);
    EXPECT_FALSE(CLeagueJumpContext::GetInstance()->superLeague);
    mp->superLeague = true;
    Feed(121);
    EXPECT_TRUE(CLeagueJumpContext::GetInstance()->superLeague);
}

// A league change jumps the same team into the league it now belongs to,
// as a plain jump; a deleted team leaves the target alone.
TEST_F(multiplay_Lobby, ALeagueChangeTargetsTheTeamsNewLeague)
{
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    Enter();
    mp->teamId = 1101;
    mp->teamLeague = 17;
    jump.followUp = 2;
    MultiPlayState().rosterBits = kRosterTeamDeleted | kRosterLeagueChanged;
    Feed(124);
    EXPECT_EQ(jump.team, 0u);
    EXPECT_EQ(jump.league, 0);
    EXPECT_EQ(jump.followUp, 2);
    MultiPlayState().rosterBits = kRosterLeagueChanged;
    Feed(124);
    EXPECT_EQ(jump.team, 1101u);
    EXPECT_EQ(jump.league, 17);
    EXPECT_EQ(jump.followUp, 0);
}

// The special-event reset comes late in the entry, after the options went
// out (118 through the commit) and after 296.
TEST_F(multiplay_Lobby, TheSpecialEventResetFollowsTheOptions)
{
    struct CStateAtCommit : CTestMultiPlayHost {
        void CommitLobbyOptions() override { stateAtCommit = CEuro2012ClientMgr::GetInstance()->m_nState; }
        int stateAtCommit = -1;
    } order;
    SetMultiPlayHost(&order);
    CEuro2012ClientMgr::GetInstance()->m_nState = CEuro2012ClientMgr::STATE_ROOM;
    Enter();
    EXPECT_EQ(order.stateAtCommit, CEuro2012ClientMgr::STATE_ROOM);
    EXPECT_EQ(CEuro2012ClientMgr::GetInstance()->m_nState, CEuro2012ClientMgr::STATE_IDLE);
    SetMultiPlayHost(mp.get());
}

// The season end's request for the next season carries the league
// context's list (count, values, completion flag) only with feature 34.
TEST_F(multiplay_Lobby, TheNextSeasonRequestCarriesTheListWithFeature34)
{
    Enter();
    Feed(121);
    ASSERT_EQ(Sent(109), 1);
    EXPECT_TRUE(LastBody(109).empty());
    host.features[34] = 1;
    Feed(121);
    ASSERT_EQ(Sent(109), 2);
    EXPECT_EQ(LastBody(109), (std::vector<std::uint8_t> {0, 0}));
}

TEST_F(multiplay_Lobby, TheLocalUsersRoomRecordIsRebuiltOnEntryAndWhenTheTeamChanges)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.RemoveAllUsers();
    Enter();
    ASSERT_TRUE(ctx.FindMyUser());
    for (WORD id : {116, 117, 223}) {
        ctx.RemoveAllUsers();
        EXPECT_EQ(Feed(id), 0) << id;
        EXPECT_TRUE(ctx.FindMyUser()) << id;
    }
}
