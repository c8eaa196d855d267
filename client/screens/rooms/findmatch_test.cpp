// The search waiting dialogs on their sample layout: message 78's category
// table, the start and cancel bodies, the helper request, the co-op
// search's team mates and widening, and the 1:1 challenge's withdrawal.
#include "client/screens/rooms/findmatch.h"

#include "client/core/app/mainqueue.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/worldcup/ultimatematch.h"
#include "client/handlers/clubmessages.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"
#include "platform/msgbox/msgbox.h"
#include "client/bridge/gamecontext.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/screens.h"

namespace {

class CTestFindMatchHost : public IFindMatchHost {
public:
    int ChannelKind() override { return channel; }
    std::int32_t LocalAddress() override { return 0x0100007F; }
    bool ShowBox(std::u16string const& text, int kind, ZRef<COBMessageBox>* pending) override
    {
        boxes.push_back(text);
        kinds.push_back(kind);
        if (realBoxes)
            return IFindMatchHost::ShowBox(text, kind, pending);
        return answer;
    }
    void PostBox(std::u16string const& text) override { posted.push_back(text); }
    SCoopSearch CoopSearch() override { return realCoop ? IFindMatchHost::CoopSearch() : coop; }

    int channel = 0;
    bool answer = true;
    // The program's own boxes and co-op fields in place of the recorded ones.
    bool realBoxes = false, realCoop = false;
    SCoopSearch coop;
    std::vector<std::u16string> boxes, posted;
    std::vector<int> kinds;
};

class findmatch_Dialogs : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetFindMatchHost(&fm);
        MatchingParams() = SMatchingParams {};
        SetInvitationBusy(false);
    }
    void TearDown() override
    {
        SetFindMatchHost(nullptr);
        MatchingParams() = SMatchingParams {};
        SetInvitationBusy(false);
        LobbySuite::TearDown();
    }
    template <class T>
    ZRef<T> Open(T* dialog)
    {
        ZRef<T> d(dialog);
        // Opening runs the initial update.
        EXPECT_TRUE(d->Create());
        return d;
    }
    int Feed(CPane& d, WORD id, std::vector<std::uint8_t> const& body)
    {
        CSendPacket p(id);
        if (!body.empty())
            p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in = Incoming(p);
        return d.OnPacket(id, in);
    }
    static std::vector<std::uint8_t> U32(std::uint32_t v)
    {
        return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    }
    static std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts)
    {
        std::vector<std::uint8_t> out;
        for (auto const& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    // A wide string as packets carry it (u16 length, then UTF-16LE).
    static std::vector<std::uint8_t> Str(std::u16string const& s)
    {
        CSendPacket p(0);
        p.WriteString(s.c_str(), s.size());
        CInPacket in = Incoming(p);
        std::vector<std::uint8_t> out;
        while (in.GetRemaining())
            out.push_back(in.ReadU8());
        return out;
    }
    std::vector<std::vector<std::uint8_t>> Bodies(WORD id) const
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (auto const& s : connection.sent)
            if (s.id == id)
                out.push_back(s.fields);
        return out;
    }

    CTestFindMatchHost fm;
};

TEST(findmatch_Kinds, CategoryTable)
{
    struct SCase {
        int kind, channel;
        int category;
        std::uint32_t field;
        bool known;
    } cases[] = {
        {21, 0, 6, 0, true}, {5, 3, 0, 8, true},    {8, 0, 0, 8, true},   {18, 0, 2, 18, true},
        {19, 0, 2, 19, true}, {0, 0, 1, 0, true},   {7, 0, 1, 7, true},   {9, 0, 0, 9, false},
        {20, 0, 0, 20, false}, {30, 4, 0, 34, true}, {5, 12, 1, 5, true}, {3, 10, 1, 3, true},
    };
    for (SCase const& c : cases) {
        const SSearchKind k = SearchKindOf(c.kind, c.channel);
        EXPECT_EQ(k.category, c.category) << c.kind << "/" << c.channel;
        EXPECT_EQ(k.kindField, c.field) << c.kind << "/" << c.channel;
        EXPECT_EQ(k.known, c.known) << c.kind << "/" << c.channel;
    }
}

TEST_F(findmatch_Dialogs, Kind21SendsCategory6AndKind0InStartAndCancel)
{
    MatchingParams() = SMatchingParams {1, 2, 1, 0, 0};
    auto d = Open(new CFindMatchDialog(21));
    ASSERT_EQ(Sent(78), 1);
    EXPECT_EQ(LastBody(78), Cat({{6, 0}, U32(0), {1, 2, 1}, U32(0), U32(0), U32(0), U32(0x0100007F)}));
    EXPECT_TRUE(d->SearchStarted());
    d->Close();
    ASSERT_EQ(Sent(78), 2);
    EXPECT_EQ(LastBody(78), Cat({{6, 1}, U32(0)}));
    // Closed once: a second close sends nothing more.
    d->OnClose();
    EXPECT_EQ(Sent(78), 2);
}

TEST_F(findmatch_Dialogs, HelperRequestWaitsFor75AndCancelsNothing)
{
    MatchingParams() = SMatchingParams {1, 0, 1, 55, 0};
    auto d = Open(new CFindMatchDialog(3));
    EXPECT_EQ(Sent(78), 0);
    EXPECT_EQ(LastBody(30), Cat({U32(55), U32(3)}));
    d->Close();
    EXPECT_EQ(Sent(78), 0);
}

// The partner's answer (77, accepted or refused) ends the wait for him: the
// root no longer awaits 75, which the partner's side never sends back, so
// the panes take input again at once instead of after ten minutes.
TEST_F(findmatch_Dialogs, ThePartnersAnswerEndsTheWaitFor75)
{
    for (std::uint8_t accepted : {1, 0}) {
        MatchingParams() = SMatchingParams {1, 0, 1, 55, 0};
        auto d = Open(new CFindMatchDialog(3));
        EXPECT_TRUE(pm->GetRoot()->IsAwaiting(75));
        EXPECT_FALSE(pm->GetRoot()->IsInputActive());
        const int searches = Sent(78);
        Feed(*d, 77, accepted ? std::vector<std::uint8_t> {1} : Cat({{0}, Str(u"거절")}));
        EXPECT_FALSE(pm->GetRoot()->IsAwaiting(75)) << int(accepted);
        EXPECT_TRUE(pm->GetRoot()->IsInputActive()) << int(accepted);
        EXPECT_EQ(Sent(78), searches + accepted) << "the search starts only when accepted";
        d->Close();
    }
}

// The helper who accepted an invitation searches for the inviter's match
// at once and without a modal loop (the acceptance, 79, goes out after the
// opening returns); the server's end closes it.
TEST_F(findmatch_Dialogs, AnAcceptedHelperInvitationSearchesForTheInviter)
{
    const auto shown = [this]() -> CFindMatchDialog* {
        for (auto const& c : pm->GetRoot()->Children())
            if (auto* d = dynamic_cast<CFindMatchDialog*>(c.get()); d && d->IsVisible())
                return d;
        return nullptr;
    };
    CLobbyScreenServices services;
    services.OpenHelperFindMatch(4242, 8);
    CFindMatchDialog* d = shown();
    ASSERT_TRUE(d);
    ZRef<CFindMatchDialog> keep(d);
    EXPECT_FALSE(d->IsInModalLoop());
    EXPECT_EQ(Sent(kHelperRequestMessage), 0);
    ASSERT_EQ(Sent(78), 1);
    // Kind 8: category 0; set-up 1, room kind 0, no helper flag, the
    // inviter as target.
    EXPECT_EQ(LastBody(78), Cat({{0, 0}, U32(8), {1, 0, 0}, U32(4242), U32(0), U32(0), U32(0x0100007F)}));
    EXPECT_EQ(Feed(*d, 77, Cat({{0}, Str(u"도우미 경기가 없습니다")})), 1);
    EXPECT_EQ(fm.boxes, (std::vector<std::u16string> {u"도우미 경기가 없습니다"}));
    EXPECT_EQ(LastBody(78), Cat({{0, 1}, U32(8)}));
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(findmatch_Dialogs, RetryAndRefusalOf77)
{
    fm.channel = 3;
    auto d = Open(new CFindMatchDialog(5));
    EXPECT_EQ(LastBody(78)[0], 0);
    EXPECT_EQ(LastBody(78)[2], 8);
    EXPECT_EQ(Feed(*d, 77, {1}), 1);
    EXPECT_EQ(Sent(78), 2);
    EXPECT_EQ(Feed(*d, 77, Cat({{0}, Str(u"<b>상대가 없습니다</b>")})), 1);
    // The server's reason as it comes; the started search is cancelled.
    EXPECT_EQ(fm.boxes, (std::vector<std::u16string> {u"<b>상대가 없습니다</b>"}));
    EXPECT_EQ(LastBody(78), Cat({{0, 1}, U32(8)}));
    EXPECT_EQ(Feed(*d, 99, {}), 0);
}

TEST_F(findmatch_Dialogs, CoopHostAloneAndWithThreeMates)
{
    fm.coop.host = true;
    fm.coop.leagueGroup = 4;
    fm.coop.setup = 2;
    fm.coop.roomKind = 6;
    fm.coop.leagueId = 0x12345;
    fm.coop.localAddress = 7;
    {
        auto d = Open(new CFindMatchCoopInstanceGame());
        EXPECT_EQ(LastBody(78), Cat({{5, 0}, U32(4), {2, 6, 1}, U32(0), U32(0), U32(0x2345), U32(7)}));
        EXPECT_EQ(Sent(30), 0);
        d->Close();
        EXPECT_EQ(LastBody(78), Cat({{5, 1}, U32(1)}));
    }
    connection.sent.clear();
    fm.coop.mates = {11, 12, 13};
    auto d = Open(new CFindMatchCoopInstanceGame());
    EXPECT_EQ(LastBody(78), Cat({{5, 0}, U32(4), {2, 6, 1}, U32(11), U32(12), U32(13), U32(0x2345), U32(7)}));
    EXPECT_EQ(Bodies(30), (std::vector<std::vector<std::uint8_t>> {Cat({U32(11), U32(0)}), Cat({U32(12), U32(0)})}));
    // Widening declined: nothing; confirmed: the league field's upper half 1.
    fm.answer = false;
    d->OnTimer(kCoopWidenTimer, 0);
    EXPECT_EQ(Sent(78), 1);
    fm.answer = true;
    d->OnTimer(kCoopWidenTimer, 0);
    ASSERT_EQ(Sent(78), 2);
    EXPECT_EQ(LastBody(78), Cat({{5, 0}, U32(4), {2, 6, 1}, U32(11), U32(12), U32(13), U32(0x12345), U32(7)}));
    EXPECT_EQ(Sent(30), 2);
    // 75 searches again without widening.
    EXPECT_EQ(Feed(*d, 75, {}), 1);
    EXPECT_EQ(Sent(78), 3);
    EXPECT_EQ(Feed(*d, 46, {}), 1);
}

// The co-op search as the room fills it: the room's set-up and kind, the
// co-op league of message 57, and the league group from the league's game
// for two (its match count less 3; 0 without such a game).
TEST_F(findmatch_Dialogs, TheCoopSearchTakesItsFieldsFromTheRoomAndTheStaticData)
{
    fm.realCoop = true;
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->Reset();
    ctx->SetLocalUsn(1001);
    ctx->hostUsn = 1001;
    ctx->roomKind = 6;
    ctx->roomSize = 3;
    ctx->coopInfo.league = 12;
    ctx->AddUser(1001).slot = 1;
    ctx->AddUser(4004).slot = 3;
    ctx->AddUser(2002).slot = 0;
    ctx->AddUser(9009).slot = 5;
    COBPermanentData* data = GetPermanentData();
    SCoopInstanceGame game;
    game.regionId = 12;
    game.keyByte = 2;
    game.matchCount = 5;
    data->m_coopInstanceGames.SetAt(CoopInstanceGameKey(12, 2), game);
    const auto head = [this] {
        std::vector<std::uint8_t> b = LastBody(78);
        return std::vector<std::uint8_t>(b.begin(), b.end() - 4);
    };
    {
        auto d = Open(new CFindMatchCoopInstanceGame());
        EXPECT_EQ(head(), Cat({{5, 0}, U32(2), {3, 6, 1}, U32(2002), U32(4004), U32(12)}));
        EXPECT_EQ(Bodies(30), (std::vector<std::vector<std::uint8_t>> {Cat({U32(2002), U32(0)}),
                                                                       Cat({U32(4004), U32(0)})}));
        d->Close();
    }
    // A game for three only: no group.
    data->m_coopInstanceGames.RemoveKey(CoopInstanceGameKey(12, 2));
    game.keyByte = 3;
    data->m_coopInstanceGames.SetAt(CoopInstanceGameKey(12, 3), game);
    {
        auto d = Open(new CFindMatchCoopInstanceGame());
        EXPECT_EQ(head(), Cat({{5, 0}, U32(0), {3, 6, 1}, U32(2002), U32(4004), U32(12)}));
        d->Close();
    }
    data->m_coopInstanceGames.RemoveKey(CoopInstanceGameKey(12, 3));
    ctx->Reset();
}

// The widening question is the dialog's pending box: the server's end of
// the search (46) closes the dialog and the question with it, and nothing
// is searched from the closed dialog.
TEST_F(findmatch_Dialogs, TheServersEndClosesTheOpenWideningQuestion)
{
    fm.coop.host = true;
    fm.realBoxes = true;
    auto d = Open(new CFindMatchCoopInstanceGame());
    ASSERT_EQ(Sent(78), 1);
    CPane* question = nullptr;
    loop.Then([&] {
        question = pm->GetRoot()->GetNthDescendant<COBMsgModalDlg>(0, true);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(Feed(*d, 46, {}), 1);
    });
    d->OnTimer(kCoopWidenTimer, 0);
    EXPECT_TRUE(loop.script.empty());
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<COBMsgModalDlg>(0, true), nullptr) << "the question stays open";
    ASSERT_EQ(Sent(78), 2) << "the search and its cancel, no wider search";
    EXPECT_EQ(LastBody(78), Cat({{5, 1}, U32(1)}));
    // Confirmed while the dialog is open, the question widens the search.
    connection.sent.clear();
    auto again = Open(new CFindMatchCoopInstanceGame());
    loop.Then([&] {
        auto* box = pm->GetRoot()->GetNthDescendant<COBMsgModalDlg>(0, true);
        ASSERT_NE(box, nullptr);
        box->EndDialog(kMsgButton2);
    });
    again->OnTimer(kCoopWidenTimer, 0);
    ASSERT_EQ(Sent(78), 2);
    EXPECT_EQ(LastBody(78)[2 + 4 + 3 + 8 + 2], 1) << "the league field's upper half";
    again->Close();
}

// The search dialogs are shadowed popups: centred, on the modal dimmer.
TEST_F(findmatch_Dialogs, TheSearchDialogsAreCentredOnTheDimmer)
{
    PopupServices().showModalDimmer = [](CPane* p, int ms) { ShowModalDimmer(p, ms); };
    auto d = Open(new CFindMatchDialog(8));
    EXPECT_EQ(pm->GetModalCount(), 1);
    const PANERECT r = d->GetRect();
    EXPECT_EQ(r.left + r.right, 1024);
    EXPECT_EQ(r.top + r.bottom, 768);
    d->Close();
    PopupServices() = {};
}

TEST_F(findmatch_Dialogs, CoopGuestCannotCancel)
{
    fm.coop.host = false;
    auto d = Open(new CFindMatchCoopInstanceGame());
    ASSERT_NE(d->CloseButton(), nullptr);
    EXPECT_FALSE(d->CloseButton()->IsVisible());
    d->Close();
    EXPECT_EQ(Sent(78), 1);
}

TEST_F(findmatch_Dialogs, ChallengeIsWithdrawnAfterTheTimerAndNotAfterAnAnswer)
{
    auto challenge = [&] {
        ZRef<CChallengeMatchDialog> d(new CChallengeMatchDialog());
        d->StartChallenge(9, 10, u"이감독");
        EXPECT_TRUE(d->Create());
        return d;
    };
    const auto challengeBody = [&](std::uint8_t what) { return Cat({U32(9), U32(10), Str(u"이감독"), {what}}); };
    {
        auto d = challenge();
        EXPECT_TRUE(IsInvitationBusy());
        EXPECT_EQ(LastBody(31), challengeBody(1));
        d->OnTimer(kChallengeTimer, 0);
        ASSERT_EQ(Sent(31), 2);
        EXPECT_EQ(LastBody(31), challengeBody(0));
        EXPECT_FALSE(IsInvitationBusy());
    }
    {
        // 61 with an empty name: no box, closed, no withdrawal.
        auto d = challenge();
        EXPECT_EQ(Feed(*d, 61, Cat({{0}, U32(9), U32(10), Str(u"")})), 1);
        EXPECT_TRUE(fm.boxes.empty());
        EXPECT_EQ(Sent(31), 3);
        EXPECT_FALSE(IsInvitationBusy());
    }
    {
        // 61 state 3 names the user, escaped.
        auto d = challenge();
        Feed(*d, 61, Cat({{3}, U32(9), U32(10), Str(u"<이>")}));
        ASSERT_EQ(fm.boxes.size(), 1u);
        EXPECT_EQ(fm.boxes[0], u"<font color='blue'>&lt;이&gt;</font><font color='red'> 님은 현재 게임중 상태입니다.\n</font>");
        EXPECT_EQ(Sent(31), 4);
    }
    {
        // 60 kind 2: a refusal's text is posted; a non-zero result closes
        // without a box; other kinds are not the dialog's.
        auto d = challenge();
        EXPECT_EQ(Feed(*d, 60, {1, 0}), 0);
        EXPECT_EQ(Feed(*d, 60, {2, 1}), 1);
        EXPECT_TRUE(fm.posted.empty());
        EXPECT_EQ(Sent(31), 5);
        auto e = challenge();
        EXPECT_EQ(Feed(*e, 60, Cat({{2, 0}, Str(u"거절")})), 1);
        EXPECT_EQ(fm.posted, (std::vector<std::u16string> {u"거절"}));
        EXPECT_EQ(Sent(31), 6);
    }
}

} // namespace

namespace {

TEST_F(findmatch_Dialogs, ClubLeagueWaitEndsOnTheServersWordOrWithdrawsOnCancel)
{
    // 283: u32, u32, name, u32 status, u32 end flag, text.
    const auto progress = [&](std::uint32_t status, std::uint32_t end, std::u16string const& text) {
        return Cat({U32(1), U32(2), Str(u"상대 클럽"), U32(status), U32(end), Str(text)});
    };
    {
        // The user's cancel withdraws the wait once.
        auto d = Open(new PNewFindMatchDialog(0));
        EXPECT_EQ(dynamic_cast<CTxtCtrl*>(d->GetChildByIndex(kFindMatchStatusText))->GetText(),
                  u"클럽리그 상대를 찾고 있습니다...");
        d->Close();
        EXPECT_EQ(Bodies(233), (std::vector<std::vector<std::uint8_t>> {{}}));
    }
    {
        // Status 0 goes on; the end flag closes without a withdrawal.
        auto d = Open(new PNewFindMatchDialog(1));
        EXPECT_EQ(Feed(*d, 283, progress(0, 0, u"")), 0) << "never consumed";
        EXPECT_TRUE(d->IsVisible());
        EXPECT_EQ(Feed(*d, 283, progress(0, 1, u"")), 0);
        EXPECT_EQ(Sent(233), 1);
        EXPECT_TRUE(fm.boxes.empty());
    }
    {
        // Status 1: the server's text, one withdrawal, closed.
        auto d = Open(new PNewFindMatchDialog(1));
        Feed(*d, 283, progress(1, 0, u"상대 클럽이 거절했습니다."));
        EXPECT_EQ(fm.boxes, (std::vector<std::u16string> {u"상대 클럽이 거절했습니다."}));
        EXPECT_EQ(Sent(233), 2);
        // Waiting for an acceptance, the member count is not this dialog's.
        auto w = Open(new PNewFindMatchDialog(1));
        Feed(*w, 323, U32(0));
        EXPECT_EQ(fm.boxes.size(), 1u);
        w->Close();
        EXPECT_EQ(Sent(233), 3);
    }
    {
        // Searching, no member can play: closed with the notice, nothing
        // withdrawn; a short body changes nothing.
        auto d = Open(new PNewFindMatchDialog(0));
        EXPECT_EQ(Feed(*d, 283, {1, 2, 3}), 0);
        Feed(*d, 323, U32(0));
        ASSERT_EQ(fm.boxes.size(), 2u);
        EXPECT_EQ(fm.boxes[1].rfind(u"경기 가능한 멤버가 없습니다.", 0), 0u);
        EXPECT_EQ(Sent(233), 3);
    }
}

} // namespace

namespace {

// The user menu's openers: one wait or challenge at a time under the root,
// installed for the menu with the dialogs' class tests.
TEST_F(findmatch_Dialogs, TheMenusOpenersOpenOneDialogAtATime)
{
    const SUserMenuServices saved = UserMenuServices();
    RegisterMatchSearchDialogs();
    UserMenuServices().openClubLeagueWait(nullptr);
    ZRef<PNewFindMatchDialog> wait = dynamic_cast<PNewFindMatchDialog*>(
        pm->GetRoot()->FindPaneOfClass(EPaneClass::NewFindMatchDialog, true));
    ASSERT_TRUE(wait);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(wait->GetChildByIndex(kFindMatchStatusText))->GetText(),
              u"상대방의 클럽리그 대결 수락을 기다리고 있습니다...");
    EXPECT_EQ(OpenClubLeagueWait(nullptr), nullptr) << "one is shown already";
    wait->Close();
    EXPECT_EQ(Bodies(kClubLeagueCancelMessage).size(), 1u);

    UserMenuServices().openChallengeDialog(nullptr, 6, 10, u"상대", 0);
    ZRef<CChallengeMatchDialog> challenge = dynamic_cast<CChallengeMatchDialog*>(
        pm->GetRoot()->FindPaneOfClass(EPaneClass::ChallengeMatchDialog, true));
    ASSERT_TRUE(challenge);
    EXPECT_TRUE(IsInvitationBusy());
    EXPECT_EQ(OpenChallengeDialog(nullptr, 7, 11, u"둘째"), nullptr);
    EXPECT_EQ(Bodies(kChallengeMessage), (std::vector<std::vector<std::uint8_t>> {
                                             Cat({U32(6), U32(10), Str(u"상대"), {1}})}));
    challenge->Close();
    EXPECT_FALSE(IsInvitationBusy());
    UserMenuServices() = saved;
    for (EPaneClass kind : {EPaneClass::ChallengeMatchDialog, EPaneClass::FindMatchDialog, EPaneClass::CoopMatchDialog,
                            EPaneClass::NewFindMatchDialog})
        SetPaneClassTest(kind, nullptr);
}

// The club league's end (club notice 307, sub-code 16) closes an open
// club-league wait without its own withdrawal, shows the notice and
// answers 233 once; with no wait open nothing is shown or sent.
TEST_F(findmatch_Dialogs, TheClubLeaguesEndClosesItsWaitAndAnswersOnce)
{
    RegisterMatchSearchDialogs();
    CLobbyScreenServices services;
    SetScreenServices(&services);
    // The club messages' own sends, recorded; the rest as by default.
    struct CSentClubUi : IClubMessageUi {
        std::vector<std::uint16_t> sent;
        void Send(CSendPacket const& p) override
        {
            CInPacket in(p);
            sent.push_back(in.ReadU16());
        }
    } ui;
    SetClubMessageUi(&ui);
    SetHeadlessBoxAnswering(true);
    std::vector<std::u16string> shown;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        shown.emplace_back(text);
        return IDOK;
    });
    const auto ended = [&] {
        CSendPacket p(kClubNotifyMessage);
        for (int i = 0; i < 8; ++i)
            p.WriteU16(0);
        p.WriteU32(16);
        p.WriteU32(0);
        CInPacket in = Incoming(p);
        OnClubNotify(in);
    };
    ZRef<PNewFindMatchDialog> wait(OpenClubLeagueWait(nullptr));
    ASSERT_TRUE(wait);
    ended();
    EXPECT_FALSE(pm->GetRoot()->FindPaneOfClass(EPaneClass::NewFindMatchDialog, true));
    EXPECT_EQ(Sent(kClubLeagueCancelMessage), 0) << "the wait withdraws nothing";
    EXPECT_EQ(ui.sent, (std::vector<std::uint16_t> {kClubLeagueEndRequest}));
    EXPECT_EQ(shown, (std::vector<std::u16string> {u"클럽리그가 종료되었습니다."}));
    ended();
    EXPECT_EQ(ui.sent.size(), 1u);
    EXPECT_EQ(shown.size(), 1u);
    SetClubMessageUi(nullptr);
    SetMessageBoxResponder(nullptr);
    SetScreenServices(nullptr);
    for (EPaneClass kind : {EPaneClass::ChallengeMatchDialog, EPaneClass::FindMatchDialog, EPaneClass::CoopMatchDialog,
                            EPaneClass::NewFindMatchDialog})
        SetPaneClassTest(kind, nullptr);
}

TEST_F(findmatch_Dialogs, TheUltimateEntryHandsOverToAShownSearchOfItsKind)
{
    RegisterMatchSearchDialogs();
    RegisterUltimateMatchPopup();
    const auto ok = [](CPane* d) {
        ZRef<CPaneID> id = CPaneID::Make({kUltimateOk});
        d->OnChildBtnClicked(id.get(), 0);
    };
    ZRef<CUltimateMatchMultiDialog> entry = new CUltimateMatchMultiDialog(kUltimateCareer);
    ASSERT_TRUE(entry->Create());
    loop.Then([&] { ok(entry.get()); });
    EXPECT_EQ(entry->DoModal(), kUltimateOk);
    // The entry closed; the search stays, shown without a loop of its own.
    ZRef<CFindMatchDialog> search = FindOpenFindMatchDialog(nullptr);
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->IsInModalLoop());
    // Kind 18: category 2; no set-up, room kind or helper target.
    EXPECT_EQ(Bodies(78), (std::vector<std::vector<std::uint8_t>> {
                              Cat({{2, 0}, U32(18), {0, 0, 1}, U32(0), U32(0), U32(0), U32(0x0100007F)})}));
    // A second entry while the search is shown opens no second search.
    ZRef<CUltimateMatchMultiDialog> again = new CUltimateMatchMultiDialog(kUltimateCareer);
    ASSERT_TRUE(again->Create());
    loop.Then([&] { ok(again.get()); });
    EXPECT_EQ(again->DoModal(), kUltimateOk);
    EXPECT_EQ(Bodies(78).size(), 1u);
    // Retry, then the reason: closed, withdrawn once.
    EXPECT_EQ(Feed(*search, 77, {1}), 1);
    EXPECT_EQ(Bodies(78).size(), 2u);
    EXPECT_EQ(Feed(*search, 77, Cat({{0}, Str(u"상대를 찾지 못했습니다.")})), 1);
    EXPECT_EQ(fm.boxes, (std::vector<std::u16string> {u"상대를 찾지 못했습니다."}));
    EXPECT_EQ(LastBody(78), Cat({{2, 1}, U32(18)}));
    EXPECT_EQ(Bodies(78).size(), 3u);
    EXPECT_EQ(FindOpenFindMatchDialog(nullptr), nullptr);
    SetUltimateFindMatchSeam({});
    for (EPaneClass kind : {EPaneClass::ChallengeMatchDialog, EPaneClass::FindMatchDialog, EPaneClass::CoopMatchDialog,
                            EPaneClass::NewFindMatchDialog, EPaneClass::UltimateMatchDialog})
        SetPaneClassTest(kind, nullptr);
}

} // namespace

namespace {

int g_fmNow = 0;

} // namespace

// The waits run on the pane timers: the challenge is withdrawn after 10
// seconds and the co-op host is offered the wider search after 60, each
// once, measured on a test clock.
TEST_F(findmatch_Dialogs, TheChallengeWaitsTenSecondsAndTheCoopSearchSixty)
{
    g_fmNow = 1000;
    CTimerMan::SetClock([] { return g_fmNow; });
    const auto advance = [](int ms) {
        g_fmNow += ms;
        CTimerMan::GetInstance()->Tick();
    };
    {
        ZRef<CChallengeMatchDialog> d(new CChallengeMatchDialog());
        d->StartChallenge(9, 10, u"이감독");
        ASSERT_TRUE(d->Create());
        advance(9999);
        EXPECT_EQ(Sent(31), 1);
        advance(1);
        EXPECT_EQ(Sent(31), 2) << "no withdrawal 10 s after the challenge";
        advance(10000);
        EXPECT_EQ(Sent(31), 2);
    }
    fm.coop.host = true;
    fm.answer = true;
    auto d = Open(new CFindMatchCoopInstanceGame());
    EXPECT_EQ(Sent(78), 1);
    advance(59999);
    EXPECT_EQ(Sent(78), 1);
    advance(1);
    EXPECT_EQ(Sent(78), 2) << "no wider search 60 s after the first";
    advance(60000);
    EXPECT_EQ(Sent(78), 2) << "the wider search is offered once";
    d->Close();
    CTimerMan::SetClock(nullptr);
}

// The lobby shows the deferred queue's notices as message boxes, in order,
// once the queue runs.
TEST_F(findmatch_Dialogs, TheLobbyShowsDeferredNoticesInMessageBoxes)
{
    RegisterLobbyMain();
    SetHeadlessBoxAnswering(true);
    std::vector<std::u16string> shown;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT type) {
        EXPECT_EQ(type & 0xF, static_cast<UINT>(MB_OK)) << "a notice has one button";
        shown.emplace_back(text);
        return IDOK;
    });
    CDeferredMessageQueue queue;
    queue.enabled = true;
    AddDeferredText(queue, u"입찰하였습니다.");
    AddDeferredText(queue, u"오류가 발생했습니다.");
    EXPECT_TRUE(shown.empty()) << "nothing before the queue runs";
    RunDeferredMessages(queue);
    EXPECT_EQ(shown, (std::vector<std::u16string> {u"입찰하였습니다.", u"오류가 발생했습니다."}));
    EXPECT_TRUE(queue.entries.empty());
    SetMessageBoxResponder(nullptr);
    SetDeferredTextShower({});
}
