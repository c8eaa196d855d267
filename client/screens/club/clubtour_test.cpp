// The club league tour tab on its sample layouts: the rooms three a page,
// the players column with its bounds, the refresh by visibility, joining
// with the password, the league panel's progress (a stage that needs no
// points is full), the late joiner's warning once per join date, the
// information popup's stop box and the stage shown for a league no stage
// holds.
#include "client/screens/club/clubtour.h"

#include "client/data/static/moderecords.h"
#include "client/data/static/tableload.h"
#include "client/screens/club/clubtourstate.h"
#include "client/screens/club/clublobby_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"

namespace {

// Stands in for the lobby's host and records a join instead of carrying it out: the override does
// not call the base version. A room's number and its password land at the same index of the two
// lists, so a test can check which rooms were joined, in what order and with which password.
class CJoinHost : public CHost {
public:
    using CHost::CHost;
    void JoinTourRoom(const SClubLeagueTourRoom& room, const std::u16string& password) override
    {
        joined.push_back(room.number);
        passwords.push_back(password);
    }
    std::vector<std::uint32_t> joined;
    std::vector<std::u16string> passwords;
};

// Puts the tour tab on the lobby fixture with a stage table of two: `spain` needs 1000 points,
// `first` needs none. The tables have gaps on purpose: league 77 has a name but no stage, league
// 78 a stage but no name, and the league panel's test relies on both.
class club_Tour : public club_Lobby {
protected:
    void SetUp() override
    {
        club_Lobby::SetUp();
        model.SetHost(&joinHost);
        spain.id = 2;
        spain.name = u"스페인";
        spain.valueC = 1000;
        first.id = 9;
        first.name = u"첫 무대";
        first.valueC = 0;
        SClubLobbyServices& s = ClubLobbyServices();
        // Leagues 16 and 78 share one stage and 65 has the other. The null for the rest is what
        // sends the club's tour back to league 65.
        s.tourStage = [this](std::int32_t league) -> const OBClubLeagueTour* {
            return league == 16 || league == 78 ? &spain : league == kClubTourFirstLeague ? &first : nullptr;
        };
        s.leagueName = [](std::int32_t league) {
            return league == 16 ? std::u16string(u"리가 프리메라") : league == 77 ? u"먼 리그" : u"";
        };
        s.tourSquadReady = [](CPane*) { return true; };
        // The answer is read from the fixture at the moment of the question, so a test changes
        // `typedPassword` and `answerPassword` between two double clicks. False stands for a
        // cancelled question; the typed text is filled in even then, so the caller has to go by
        // the return value.
        s.askPassword = [this](const std::u16string&, std::u16string& typed) {
            typed = typedPassword;
            return answerPassword;
        };
    }
    // The model and the published stage hold plain pointers into this fixture (`joinHost`,
    // `spain`, `first`), so both are cleared before it is destroyed; otherwise the next test could
    // read a dead object.
    void TearDown() override
    {
        if (pane)
            pane->Close();
        pane = nullptr;
        // The information popup is opened on the root, not through `pane`, so closing the pane is
        // not relied on to close it. This catches one left open by a test that stopped halfway.
        if (CPane* info = FindTopmost<PClubMyClubLeagueTourInfo>(pm->GetRoot(), false))
            info->Close();
        model.SetHost(nullptr);
        ClubTour::SetCurrentStage(nullptr);
        club_Lobby::TearDown();
    }
    // Returns null when the layout does not load, which callers assert before going on. The club
    // is joined, and any model value the first draw should see is set, before this call, because
    // InitialUpdateAll already runs over the panel's parts.
    PClubMyClubLeagueTour* OpenTour()
    {
        pane = new PClubMyClubLeagueTour();
        if (LoadLayout(pane.get(), u"xml\\_club_myclub_tour.xml", pm->GetRoot(), 6, -1, 0) != 1)
            return nullptr;
        pane->InitialUpdateAll();
        return pane.get();
    }
    PClubMyClubLeagueTourRoom* Rooms() { return pane->GetChild<PClubMyClubLeagueTourRoom>(kTourRooms); }
    PClubMyClubLeagueTourEnemy* Enemy() { return pane->GetChild<PClubMyClubLeagueTourEnemy>(kTourEnemy); }
    CPane* Row(int j) { return Rooms()->List()->GetChildByIndex(j); }
    // The new rooms go straight into the model's list; nothing is drawn until Received324. Numbers
    // start at 7801 on every call, so a second call in one test would repeat them. No password is
    // set here, which makes each room free to enter until the test gives it one.
    void AddRooms(int n)
    {
        for (int i = 0; i < n; ++i) {
            SClubLeagueTourRoom* r = model.Room().tourRooms.AddTailNew();
            r->number = 7801 + static_cast<std::uint32_t>(i);
            r->open = 1;
            r->kind = 2;
            r->state = SClubLeagueTourRoom::kWaiting;
            r->users = 1;
            r->title = u"방";
        }
    }
    // Makes the room list refill from the model. The packet carries just a zero, since the rooms
    // shown are those the test put into `tourRooms`.
    void Received324()
    {
        CSendPacket p(324);
        p.WriteU32(0);
        CInPacket in(p);
        // The message number is the first thing in the packet and OnPacket gets it as an argument,
        // so it is read off here; left in, the handler would take it for the start of the body.
        in.ReadU16();
        Rooms()->List()->OnPacket(324, in);
    }

    CJoinHost joinHost {connection};
    // Declared before `pane` and therefore destroyed after it: the panel keeps a pointer to its
    // current stage, which is one of these.
    OBClubLeagueTour spain, first;
    ZRef<PClubMyClubLeagueTour> pane;
    std::u16string typedPassword;
    bool answerPassword = true;
};

SClubLeagueTourRoom RoomOf(std::uint8_t kind, std::uint32_t users, std::uint32_t state)
{
    SClubLeagueTourRoom r;
    r.kind = kind;
    r.users = users;
    r.state = state;
    return r;
}

} // namespace

// Covers the functions that need no pane, model or service, so it runs without the fixture.
TEST(ClubTourRules, PlayersColumnProgressAndJoinDates)
{
    struct Case
    {
        std::uint8_t kind;
        std::uint32_t users, state;
        const char16_t* shown;
    };
    // One user of a two-player room shows 1 of 2; none still shows 1; a
    // playing room; a kind past the table has no count.
    const Case cases[] = {{2, 1, 3, u"1 / 2"}, {2, 0, 3, u"1 / 2"}, {4, 3, 3, u"2 / 4"}, {3, 2, 7, u"진행중"},
                          {12, 2, 3, u"1 / -"}, {255, 1, 3, u"1 / -"}};
    // The shown count is one less than `users` but at least 1: 3 users in kind 4 give 2, while 0
    // and 1 both give 1. The kind is cast for the failure text because a std::uint8_t would print
    // as a character.
    for (const Case& c : cases)
        EXPECT_EQ(ClubTour::RoomPlayersText(RoomOf(c.kind, c.users, c.state)), c.shown) << int(c.kind);

    EXPECT_EQ(ClubTour::ProgressPercent(500, 1000), 50);
    // 499 of 1000 is 49.9 percent and the fraction is cut, not rounded. The panel's low and high
    // markers part at 50, so rounding up here would move the switch by a point.
    EXPECT_EQ(ClubTour::ProgressPercent(499, 1000), 49);
    EXPECT_EQ(ClubTour::ProgressPercent(7, 0), 100) << "a stage that needs no points is full";
    EXPECT_EQ(ClubTour::FilledWidth(300, 500, 1000), 150);
    EXPECT_EQ(ClubTour::FilledWidth(300, 7, 0), 300);
    // 2500 of 1000 would fill 750 pixels of a 300 pixel bar, so the result is held at the bar's
    // width.
    EXPECT_EQ(ClubTour::FilledWidth(300, 2500, 1000), 300) << "never past the bar";

    SYSTEMTIME t {};
    // The month, day, hour, minute and second all have one digit, to show that each is padded to
    // two. Without the padding the text would lose its fixed length of 14 and different dates
    // could give the same digits.
    t.wYear = 2026;
    t.wMonth = 2;
    t.wDay = 1;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 7;
    EXPECT_EQ(ClubTour::DateDigits(t), u"20260201090507");
    // One record is built up through the states that matter: as constructed it is off, then it is
    // on but without a date, then it holds the very digits asked about. The check is not due in
    // that last state alone, and another join date makes it due again.
    FreeData stored;
    EXPECT_TRUE(ClubTour::JoinCheckDue(nullptr, u"20260201090507"));
    EXPECT_TRUE(ClubTour::JoinCheckDue(&stored, u"20260201090507")) << "off";
    stored.m_nArg1 = 1;
    EXPECT_TRUE(ClubTour::JoinCheckDue(&stored, u"20260201090507")) << "empty";
    stored.text = u"20260201090507";
    EXPECT_FALSE(ClubTour::JoinCheckDue(&stored, u"20260201090507"));
    EXPECT_TRUE(ClubTour::JoinCheckDue(&stored, u"20260301090507")) << "another join date";
}

TEST_F(club_Tour, RoomsThreeAPageAndThePageBackWhenTheListShrinks)
{
    JoinClub(3);
    ASSERT_NE(OpenTour(), nullptr);
    Received324();
    EXPECT_EQ(Text(Rooms()->GetChildByIndex(kRoomsPage)), u"1 / 1");
    // With no rooms at all the three rows still carry their numbers, so a row's number is its
    // place in the list and not the room's own number, which starts at 7801 here.
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(Text(Row(j)->GetChildByIndex(kRoomRowNumber)), std::u16string(1, char16_t(u'1' + j)));
        EXPECT_EQ(Text(Row(j)->GetChildByIndex(kRoomRowTitle)), u"");
    }
    AddRooms(4);
    // The tags in the title show that a player's text is not read as markup when drawn. The head
    // room also gets a password, so row 0 must show the lock and row 1 must not.
    model.Room().tourRooms.GetHeadPosition()->title = u"<b>투어</b>";
    model.Room().tourRooms.GetHeadPosition()->password = u"pw";
    Received324();
    EXPECT_EQ(Text(Rooms()->GetChildByIndex(kRoomsPage)), u"1 / 2");
    EXPECT_EQ(Text(Row(0)->GetChildByIndex(kRoomRowTitle)), u"<b>투어</b>") << "shown as typed";
    EXPECT_TRUE(Row(0)->GetChildByIndex(kRoomRowLock)->IsVisible());
    EXPECT_FALSE(Row(1)->GetChildByIndex(kRoomRowLock)->IsVisible());
    EXPECT_EQ(Text(Row(1)->GetChildByIndex(kRoomRowFixed)), u"5");
    ZRef<CPaneID> next = CPaneID::Make({kRoomsNext}), prev = CPaneID::Make({kRoomsPrev});
    // Four rooms make two pages, so the second click has nowhere to go and must stay on the last.
    // Page() counts from 0 and the text from 1: on page index 1 the rows are numbered 3 * 1 + 1 =
    // 4 up to 6, also where no room fills them.
    Rooms()->OnChildBtnClicked(next.get(), 0);
    Rooms()->OnChildBtnClicked(next.get(), 0);
    EXPECT_EQ(Text(Rooms()->GetChildByIndex(kRoomsPage)), u"2 / 2");
    EXPECT_EQ(Text(Row(0)->GetChildByIndex(kRoomRowNumber)), u"4");
    EXPECT_EQ(Text(Row(1)->GetChildByIndex(kRoomRowNumber)), u"5");
    EXPECT_EQ(Text(Row(1)->GetChildByIndex(kRoomRowTitle)), u"");
    EXPECT_EQ(Text(Row(2)->GetChildByIndex(kRoomRowNumber)), u"6");
    // The list shrinks below the page: the next refill shows page 1.
    model.Room().tourRooms.RemoveTail();
    model.Room().tourRooms.RemoveTail();
    // Two rooms are left, which is one page, while the list still stands on page index 1. The
    // refill has to bring the index back into range, or the rows would look for rooms past the
    // end.
    Received324();
    EXPECT_EQ(Text(Rooms()->GetChildByIndex(kRoomsPage)), u"1 / 1");
    // Turning back from the first page must not take the index below 0.
    Rooms()->OnChildBtnClicked(prev.get(), 0);
    EXPECT_EQ(Rooms()->List()->Page(), 0);
}

// The timer is called by hand, so nothing waits for the 5 seconds. The first tick asks although
// the tab is hidden, because the panel starts with its refresh forced; from then on a tick asks if
// the tab is visible. The count of 1 after that first tick also shows that opening the tab sent no
// request of its own.
TEST_F(club_Tour, TheRoomsAreAskedFirstAlwaysThenOnlyWhileShown)
{
    JoinClub(3);
    ASSERT_NE(OpenTour(), nullptr);
    pane->Show(0, 0);
    Rooms()->OnTimer(kClubTourRoomsTimer, 0);
    EXPECT_EQ(Count(kClubTourRoomsRequest), 1);
    Rooms()->OnTimer(kClubTourRoomsTimer, 0);
    EXPECT_EQ(Count(kClubTourRoomsRequest), 1) << "hidden";
    pane->Show(1, 0);
    Rooms()->OnTimer(kClubTourRoomsTimer, 0);
    EXPECT_EQ(Count(kClubTourRoomsRequest), 2);
}

TEST_F(club_Tour, APasswordedRoomAsksAndComparesBeforeJoining)
{
    JoinClub(3);
    ASSERT_NE(OpenTour(), nullptr);
    AddRooms(2);
    model.Room().tourRooms.GetHeadPosition()->password = u"7802";
    Received324();
    ZRef<CPaneID> button = CPaneID::Make({kRoomRowButton});
    auto* row = dynamic_cast<PClubMyClubLeagueTourRoomListItem*>(Row(0));
    ASSERT_NE(row, nullptr);
    // Three tries on the locked room: a cancelled question, a wrong password and the right one.
    // `told` holds a single text after the first two, so cancelling is silent and the wrong
    // password alone is reported; neither reaches the host.
    answerPassword = false;
    row->OnChildDblClicked(button.get(), 0);
    typedPassword = u"0000";
    answerPassword = true;
    row->OnChildDblClicked(button.get(), 0);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"비밀번호가 맞지 않습니다"}));
    EXPECT_TRUE(joinHost.joined.empty());
    typedPassword = u"7802";
    row->OnChildDblClicked(button.get(), 0);
    // The second room has no password. `typedPassword` still holds 7802 at this point, so the
    // empty password the host receives for it shows that the question was not asked.
    dynamic_cast<PClubMyClubLeagueTourRoomListItem*>(Row(1))->OnChildDblClicked(button.get(), 0);
    EXPECT_EQ(joinHost.joined, (std::vector<std::uint32_t> {7801, 7802}));
    EXPECT_EQ(joinHost.passwords, (std::vector<std::u16string> {u"7802", u""}));
}

TEST_F(club_Tour, TheLeaguePanelsMarkerByHalfAndAFullBarForNoNeed)
{
    JoinClub(3);
    model.Room().first = 16;
    ASSERT_NE(OpenTour(), nullptr);
    struct Case
    {
        std::uint32_t points;
        bool high;
    };
    // The model does not tell the panel about a change, so the test runs OnUpdate after setting
    // the points. With 1000 needed, 500 is 50 percent and lights the high marker, 499 is 49 and
    // lights the low one; exactly one of the two is visible each time.
    for (const Case& c : {Case {500, true}, Case {499, false}, Case {0, false}}) {
        model.Room().second = c.points;
        pane->OnUpdate();
        EXPECT_EQ(Enemy()->GetChildByIndex(kEnemyMarkerHigh)->IsVisible(), c.high) << c.points;
        EXPECT_EQ(Enemy()->GetChildByIndex(kEnemyMarkerLow)->IsVisible(), !c.high) << c.points;
    }
    EXPECT_EQ(Text(Enemy()->GetChildByIndex(kEnemyName)), u"리가 프리메라");
    // The small flag of the stage's country (Spain's stage, country 2).
    EXPECT_EQ(Enemy()->GetChildByIndex(kEnemyFlag)->GetLastImagePath(), u"worldcup\\flags\\small\\2.tga");
    EXPECT_EQ(Text(Enemy()->GetChildByIndex(kEnemyPoints)), u"0  / 1000");
    // Level 3: all four marks; level 0 only the first.
    model.Room().values[0] = 3;
    pane->OnUpdate();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Enemy()->GetChildByIndex(kEnemyMark1 + k)->IsVisible()) << k;
    EXPECT_EQ(Text(Enemy()->GetChildByIndex(kEnemyConquests)), u"3회");
    model.Room().values[0] = 0;
    pane->OnUpdate();
    EXPECT_TRUE(Enemy()->GetChildByIndex(kEnemyMark1)->IsVisible());
    EXPECT_FALSE(Enemy()->GetChildByIndex(kEnemyMark1 + 1)->IsVisible());

    // A league no stage holds: the club's tour starts again on the first
    // league (65) with no points, record, conquests or start date; its
    // stage is shown.
    model.Room().first = 77;
    model.Room().second = 40;
    model.Room().values[0] = 2;
    model.Room().values[1] = 5;
    model.Room().date = Time(2026, 12, 1);
    // This update changes the club's record in the model and not just what is drawn: the 40
    // points, the level and the start date set above are gone afterwards, and the stage is looked
    // up again for league 65.
    pane->OnUpdate();
    EXPECT_EQ(ClubTour::CurrentStage(), &first);
    EXPECT_EQ(model.Room().CurrentLeague(), 65);
    EXPECT_EQ(model.Room().LeaguePoints(), 0);
    EXPECT_EQ(model.Room().ConquestLevel(), 0);
    EXPECT_EQ(model.Room().Wins(), 0u);
    EXPECT_EQ(model.Room().LeagueStart().wYear, 0);
    // A league of a stage that the league table lacks leaves the panel as
    // it was.
    const std::u16string name = Text(Enemy()->GetChildByIndex(kEnemyName));
    const std::u16string points = Text(Enemy()->GetChildByIndex(kEnemyPoints));
    model.Room().first = 78;
    model.Room().second = 41;
    pane->OnUpdate();
    EXPECT_EQ(ClubTour::CurrentStage(), &spain);
    EXPECT_EQ(model.Room().CurrentLeague(), 78);
    EXPECT_EQ(Text(Enemy()->GetChildByIndex(kEnemyName)), name);
    EXPECT_EQ(Text(Enemy()->GetChildByIndex(kEnemyPoints)), points);
}

// The warning needs a join date later than the league's start, here the 10th against the 1st. The
// join date's digits are stored under FreeData 10013, and that record is what keeps the next
// update quiet.
TEST_F(club_Tour, ALateJoinerIsWarnedOncePerJoinDate)
{
    JoinClub(3);
    model.FindMember(kMe)->dates[1] = Time(2026, 12, 10);
    model.Room().date = Time(2026, 12, 1);
    ASSERT_NE(OpenTour(), nullptr);
    pane->OnUpdate();
    // Same join date as a moment ago: this update finds the digits stored by the first one, so
    // there is still one text and one request.
    pane->OnUpdate();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], u"이미 진행 중인 리그가 있습니다.\n 이번 리그의 성과에 대한 보상은 받을 수 없습니다");
    EXPECT_EQ(Count(kFreeDataRequest), 1);
    EXPECT_EQ(ToU16String(freeData[kClubTourJoinedFreeData].text), u"20261210000000");
    EXPECT_EQ(freeData[kClubTourJoinedFreeData].m_nArg1, 1);
    // A new join date, with no league start: nothing shown, the date kept.
    model.FindMember(kMe)->dates[1] = Time(2026, 12, 20);
    model.Room().date = SYSTEMTIME {};
    // The date is stored even when there is no warning to give; otherwise the check would come due
    // again on every update until a league started.
    pane->OnUpdate();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(ToU16String(freeData[kClubTourJoinedFreeData].text), u"20261220000000");
    // Hidden: no check.
    pane->Show(0, 0);
    model.FindMember(kMe)->dates[1] = Time(2026, 12, 21);
    pane->OnUpdate();
    // The second request was the one for the 20th. The 21st, set while the tab is hidden, added
    // none, so that date is still to be checked when the tab is shown again.
    EXPECT_EQ(Count(kFreeDataRequest), 2);
}

TEST_F(club_Tour, TheInformationOnEntryUntilTickedOff)
{
    JoinClub(3);
    ASSERT_TRUE(ShowTourInfoOnEntry(pm->GetRoot()));
    auto* info = FindTopmost<PClubMyClubLeagueTourInfo>(pm->GetRoot(), false);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(ShowTourInfoOnEntry(pm->GetRoot())) << "one is open";
    auto* stop = info->GetChild<CBtnCtrl>(kTourInfoStop);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->IsVisible());
    // Ticking the box stores nothing by itself; the choice is written as the popup closes, which
    // is why the request is counted after the close button.
    stop->SetCheck(1, 0);
    ZRef<CPaneID> close = CPaneID::Make({kTourInfoClose1});
    info->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(FindTopmost<PClubMyClubLeagueTourInfo>(pm->GetRoot(), false), nullptr);
    EXPECT_EQ(Count(kFreeDataRequest), 1);
    EXPECT_EQ(freeData[kClubTourInfoFreeData].m_nArg1, 1);
    // The earlier refusal came from the open popup. That one is closed now, so this refusal comes
    // from the stored record.
    EXPECT_FALSE(ShowTourInfoOnEntry(pm->GetRoot()));
    // From the league panel: no stop box, nothing stored.
    ShowTourInfo(pm->GetRoot());
    info = FindTopmost<PClubMyClubLeagueTourInfo>(pm->GetRoot(), false);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->GetChildByIndex(kTourInfoStop)->IsVisible());
    // The hidden box is ticked on purpose: a popup opened from the league panel must ignore its
    // state on closing, so the request count stays at 1.
    info->GetChild<CBtnCtrl>(kTourInfoStop)->SetCheck(1, 0);
    info->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(Count(kFreeDataRequest), 1);
}

TEST_F(club_Tour, ANewRoomsChecksAndItsRequestAsPythonsStructReadsIt)
{
    const ZXStringW curse(u"바보");
    // The banned word is searched for by the caller and handed in, null meaning none was found.
    // Either text with '<' or '>' is refused, and a found word is named in its own refusal.
    EXPECT_EQ(ClubTour::RoomFormRefusal(u"a<b", u"", nullptr), u"사용할 수 없는 문자가 포함되어 있습니다.");
    EXPECT_EQ(ClubTour::RoomFormRefusal(u"ab", u"p>w", nullptr), u"사용할 수 없는 문자가 포함되어 있습니다.");
    EXPECT_EQ(ClubTour::RoomFormRefusal(u"바보방", u"", &curse), u"[바보]은/는 사용할 수 없는 단어입니다.");
    EXPECT_EQ(ClubTour::RoomFormRefusal(u"투어방", u"7", nullptr), u"");

    // The address value differs from end to end, so a swapped byte order would show: it goes out
    // as 7f 00 00 01 and Python reads back 0x100007f.
    const CSendPacket p = ClubTour::TourRoomCreateRequest(u"투어방", u"77", 2, 0x0100007Fu);
    std::string hex;
    const std::uint8_t* b = p.GetPayload();
    for (std::uint32_t i = 0; i < p.GetLength(); ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b[i]);
        hex += two;
    }
    // The packet is decoded by a separate reader, so an error shared by the client's own writer
    // and reader cannot hide. Each text is a 16-bit count of UTF-16 units followed by the units;
    // '<' means little-endian without padding. The size is 2 + (2 + 6) + (2 + 4) + 13 = 29 bytes,
    // and the last printed value shows that nothing is left over. The title is printed escaped to
    // keep the output plain ASCII.
    const std::vector<std::string> lines = PythonLines(
        "import struct\n"
        "b = bytes.fromhex('" + hex + "')\n"
        "(mid,) = struct.unpack_from('<H', b, 0); at = 2\n"
        "def text():\n"
        "    global at\n"
        "    (n,) = struct.unpack_from('<H', b, at); at += 2\n"
        "    s = b[at:at + 2 * n].decode('utf-16-le'); at += 2 * n\n"
        "    return s\n"
        "title = text(); password = text()\n"
        "one, kind, option, zero, ip, z1, z2, nine = struct.unpack_from('<BBBBIBHB', b, at)\n"
        "at += struct.calcsize('<BBBBIBHB')\n"
        "print(mid, title.encode('unicode_escape').decode(), password, one, kind, option, zero, hex(ip), z1, z2, nine, at == len(b))\n");
    ASSERT_EQ(lines.size(), 1u) << "python3 did not run";
    EXPECT_EQ(lines[0], "52 \\ud22c\\uc5b4\\ubc29 77 1 6 2 0 0x100007f 0 0 9 True");
}

namespace {

// Replaces the two-stage table by 26 stages with the awkward cases among the first five. The
// services hand out pointers into `stages`, so it is sized once in SetUp and must not grow later,
// which would move its elements.
class club_TourStages : public club_Tour {
protected:
    void SetUp() override
    {
        club_Tour::SetUp();
        // 26 stages: the third without leagues, the fourth with a negative
        // id, the fifth with five leagues; league ids 100 + 10 * stage + k.
        stages.resize(26);
        for (int s = 0; s < 26; ++s) {
            OBClubLeagueTour& t = stages[static_cast<std::size_t>(s)];
            // Stage 1 gets id 201, the one country the name service below knows, so its row shows
            // a name while other rows fall back to the general caption.
            t.id = s == 3 ? -4 : 200 + s;
            t.valueC = 100;
            // The region, 0 to 6 in turn: stages 3, 10 and 17 all fall into region 3. The two
            // pairs after it are places on the region map and on the conquest map, scaled by the
            // stage so that a test can tell from a position which stage was drawn.
            t.valueH = s % 7;
            t.pair1[0] = 10 * s;
            t.pair1[1] = 5 * s;
            t.pair2[0] = 20 * s;
            t.pair2[1] = 7 * s;
            // Stage 7 gets 1 + 3 = 4 leagues and stage 1 gets two. With at most five leagues to a
            // stage and ids ten apart, no league id belongs to two stages.
            const int n = s == 2 ? 0 : s == 4 ? 5 : 1 + s % 4;
            std::vector<std::int32_t> ids;
            for (int k = 0; k < n; ++k)
                ids.push_back(100 + 10 * s + k);
            AssignArray(t.leagues, std::move(ids));
        }
        SClubLobbyServices& s = ClubLobbyServices();
        s.tourStages = [this] {
            std::vector<const OBClubLeagueTour*> out;
            for (const OBClubLeagueTour& t : stages)
                out.push_back(&t);
            return out;
        };
        s.tourStage = [this](std::int32_t league) -> const OBClubLeagueTour* {
            for (const OBClubLeagueTour& t : stages)
                for (int i = 0; i < t.leagues.GetCount(); ++i)
                    if (t.leagues[i] == league)
                        return &t;
            return nullptr;
        };
        s.leagueName = [](std::int32_t league) { return ToU16String(ZXStringW::Formatted(u"리그%d", league)); };
        s.countryName = [](std::int32_t country) {
            return country == 201 ? std::u16string(u"스페인") : std::u16string();
        };
    }
    PClubMyClubLeagueTourCountryList* List()
    {
        return pane->GetChild<PClubMyClubLeagueTourCountryList>(kTourCountryList);
    }
    // The question mark sets a missing button apart from a button with an empty caption.
    static std::u16string Caption(PClubMyClubLeagueTourCountryListItem* row)
    {
        auto* b = row->GetChild<CBtnCtrl>(kStageRowAhead);
        return b ? b->GetText() : u"?";
    }
    std::vector<OBClubLeagueTour> stages;
};

} // namespace

TEST_F(club_TourStages, TwentyTwoRowsFromTheBottomWithTheirStates)
{
    JoinClub(3);
    // The current league: the second league of stage 7 (row 7: stages 0,
    // 1 in rows 2, 3; stage 2 takes no row; stage 3's row 4 stays empty).
    model.Room().first = 100 + 10 * 7 + 1;
    ASSERT_NE(OpenTour(), nullptr);
    pane->OnUpdate();
    PClubMyClubLeagueTourCountryList* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Row(2)->Stage(), &stages[0]);
    EXPECT_EQ(list->Row(3)->Stage(), &stages[1]);
    EXPECT_EQ(Caption(list->Row(3)), u"스페인");
    EXPECT_EQ(Caption(list->Row(2)), u"국가대표") << "no country of that id";
    EXPECT_EQ(list->Row(4)->Stage(), nullptr) << "a negative id leaves its row untouched";
    EXPECT_EQ(list->Row(5)->Stage(), &stages[4]);
    EXPECT_EQ(list->Row(5)->GetRect().top, kTourStageRowBottom - 3 * kTourStageRowStep) << "the gap stays";
    // 22 rows: the stages up to the 23rd of the table (one skipped).
    EXPECT_EQ(list->Row(kTourLastStageRow)->Stage(), &stages[22]);
    EXPECT_EQ(ClubTour::CurrentStage(), &stages[7]);
    for (int row = kTourFirstStageRow; row <= kTourLastStageRow; ++row) {
        // League 171 belongs to stage 7 in row 8. Rows below it count as conquered, row 4 included
        // although it has no stage, and rows above it are still ahead.
        const int want = row < 8 ? 2 : row == 8 ? 1 : 0;
        EXPECT_EQ(list->Row(row)->State(), want) << row;
    }
    // In the stage in progress (leagues A B C D, B current): A ahead, B in
    // progress, C and D conquered.
    PClubMyClubLeagueTourCountryListItem* playing = list->Row(8);
    ASSERT_EQ(playing->Stage(), &stages[7]);
    std::vector<int> states;
    for (int i = 0; i < kTourStageLeagues; ++i)
        states.push_back(playing->League(i)->State());
    EXPECT_EQ(states, (std::vector<int> {0, 1, 2, 2}));
    // State numbers and child ids differ: state 1, in progress, is drawn by child 2, and state 2,
    // conquered, by child 1.
    EXPECT_TRUE(playing->GetChildByIndex(kStageRowInProgress)->IsVisible());
    EXPECT_FALSE(playing->GetChildByIndex(kStageRowAhead)->IsVisible());
    EXPECT_TRUE(list->Row(2)->GetChildByIndex(kStageRowConquered)->IsVisible());
    EXPECT_TRUE(list->GetChildByIndex(kStageListCover)->IsVisible()) << "not the last stage";
}

TEST_F(club_TourStages, HoverUnfoldsTheStagesLeaguesFourAtMost)
{
    JoinClub(3);
    model.Room().first = 100;
    ASSERT_NE(OpenTour(), nullptr);
    pane->OnUpdate();
    const auto shown = [](PClubMyClubLeagueTourCountryListItem* row) {
        int n = 0;
        for (int i = 0; i < kTourStageLeagues; ++i)
            n += row->GetChildByIndex(kTourFirstLeagueItem + i)->IsVisible() ? 1 : 0;
        return n;
    };
    ZRef<CPaneID> button = CPaneID::Make({kStageRowAhead});
    // Stage 4 holds five leagues (row 5), stage 1 two (row 3).
    for (auto [row, want] : {std::pair {5, 4}, std::pair {3, 2}}) {
        // Both rows start folded, open on the pointer's entry and fold again when it leaves. Row 5
        // has five leagues but four items, so the fifth is dropped; row 3 must leave its two
        // unused items hidden.
        PClubMyClubLeagueTourCountryListItem* item = List()->Row(row);
        EXPECT_EQ(shown(item), 0);
        item->OnChildMouseEnter(button.get(), 0);
        EXPECT_EQ(shown(item), want) << row;
        item->OnChildMouseLeave(button.get(), 0);
        EXPECT_EQ(shown(item), 0);
    }
    // The fourth league of stage 4 has id 100 + 10 * 4 + 3 = 143.
    EXPECT_EQ(Text(List()->Row(5)->League(3)->GetChildByIndex(kStageLeagueName)), u"리그143");
    // The league's badge: none for a league without a badge number, the
    // numbered picture for one with (league 1, badge 301).
    PClubMyClubLeagueTourCountryListItemLeague* league = List()->Row(5)->League(3);
    EXPECT_EQ(league->GetChildByIndex(kStageLeagueBadge)->GetLastImagePath(), u"");
    league->SetLeague(u"리그1", 1);
    EXPECT_EQ(league->GetChildByIndex(kStageLeagueBadge)->GetLastImagePath(), u"quest\\badge\\badge_301.tga");
}

TEST_F(club_TourStages, TheMapsShowTheRegionsStagesWithTheirFlags)
{
    JoinClub(3);
    // Stage 10 (row 11) in progress: region 3.
    model.Room().first = 100 + 10 * 10;
    ASSERT_NE(OpenTour(), nullptr);
    pane->OnUpdate();
    auto* map = pane->GetChild<PClubMyClubLeagueTourWorldMap>(kTourWorldMap);
    ASSERT_NE(map, nullptr);
    // The map's first seven children are the region pictures, of which one is visible. Nothing was
    // clicked yet, so region 3 was chosen from the current stage: 10 % 7 = 3.
    for (int i = 0; i < kTourRegions; ++i)
        EXPECT_EQ(map->GetChildByIndex(i)->IsVisible(), i == 3) << i;
    // Region 3 holds stages 3 (no row), 10 (row 11, in progress) and 17
    // (row 18, ahead: its name without a flag).
    EXPECT_TRUE(map->GetChildByIndex(11 + 27)->IsVisible());
    EXPECT_EQ(map->GetChildByIndex(11 + 27)->GetRect().left, 100);
    EXPECT_TRUE(map->GetChildByIndex(11 + 5)->IsVisible());
    EXPECT_EQ(map->GetChildByIndex(11 + 5)->GetRect().left, 111);
    EXPECT_FALSE(map->GetChildByIndex(18 + 27)->IsVisible()) << "still ahead";
    EXPECT_TRUE(map->GetChildByIndex(18 + 5)->IsVisible());
    EXPECT_FALSE(map->GetChildByIndex(5 + 27)->IsVisible()) << "another region";
    EXPECT_EQ(ClubTour::FlagImage(1), u"club\\league_tour\\flag_3.tga");
    EXPECT_EQ(ClubTour::FlagImage(2), u"club\\league_tour\\flag_1.tga");
    EXPECT_EQ(ClubTour::FlagTooltip(2), u"정복된 국가 입니다");
    auto* small = pane->GetChild<PClubMyClubLeagueTourConquer>(kTourConquer);
    ASSERT_NE(small, nullptr);
    for (int i = 0; i < kTourRegions; ++i)
        EXPECT_EQ(small->GetChildByIndex(kConquerFirstRegion + i)->IsVisible(), i == 3) << i;
    // A click on row 3 (stage 1, region 1) shows region 1.
    ZRef<CPaneID> button = CPaneID::Make({kStageRowConquered});
    // A click on a stage row moves both maps to that stage's region, though the club's current
    // stage stays where it was.
    List()->Row(3)->OnChildBtnClicked(button.get(), 0);
    EXPECT_TRUE(map->GetChildByIndex(1)->IsVisible());
    EXPECT_TRUE(small->GetChildByIndex(kConquerFirstRegion + 1)->IsVisible());
    EXPECT_TRUE(map->GetChildByIndex(3 + 27)->IsVisible()) << "stage 1 conquered";

    // The conquest map: every drawn stage at its world place; none with the
    // stage list hidden.
    pane->Show(0, 0);
    // The conquest map finds the stage list by looking for a visible one in the pane tree. With
    // the tab hidden there is none, and the map draws no flags instead of failing.
    ZRef<PClubMyClubLeagueTourConquerMap> hidden = new PClubMyClubLeagueTourConquerMap();
    ASSERT_TRUE(hidden->Create());
    hidden->OnUpdate();
    EXPECT_FALSE(hidden->GetChildByIndex(11 + 25)->IsVisible());
    hidden->Close();
    pane->Show(1, 0);
    ZRef<PClubMyClubLeagueTourConquerMap> world = new PClubMyClubLeagueTourConquerMap();
    ASSERT_TRUE(world->Create());
    world->OnUpdate();
    EXPECT_TRUE(world->GetChildByIndex(11 + 25)->IsVisible());
    // The conquest map takes the second pair of coordinates: 20 * 10 = 200, where the region map
    // had 100 for the same stage.
    EXPECT_EQ(world->GetChildByIndex(11 + 25)->GetRect().left, 200);
    EXPECT_TRUE(world->GetChildByIndex(2 + 25)->IsVisible()) << "every region";
    ZRef<CPaneID> close = CPaneID::Make({kConquerMapClose1});
    world->OnChildBtnClicked(close.get(), 0);
    // `world` still holds a reference, so the closed pane can be asked for its parent.
    EXPECT_EQ(world->GetParent(), nullptr);
}

TEST_F(club_Tour, TheConquestNoticesNameTheLeagueOrItsCountryAndCountTheWorld)
{
    SClubLobbyServices& s = ClubLobbyServices();
    int movedFor16 = 0;
    // `movedFor16` is captured by reference, so the test can later turn the same league into the
    // last of its stage, and the open notice picks that up on its next OnUpdate.
    s.nextTourLeague = [&](std::int32_t, int& moved) {
        moved = movedFor16;
        return 13;
    };
    s.leagueCountry = [](std::int32_t league) { return league == 16 ? 2 : 0; };
    s.countryName = [](std::int32_t country) { return country == 2 ? std::u16string(u"스페인") : u""; };
    model.Room().value = 16;
    model.Room().values[0] = 2;
    // Both notices are of one class and are told apart by World(). The search takes the first
    // match among the root's children, hidden ones included.
    const auto notice = [this](bool world) -> PClubMyClubLeagueTourConquerNotice* {
        for (const ZRef<CPane>& c : pm->GetRoot()->Children())
            if (auto* n = dynamic_cast<PClubMyClubLeagueTourConquerNotice*>(c.get()); n && n->World() == world)
                return n;
        return nullptr;
    };
    OpenConquestNoticePopups(pm->GetRoot(), false);
    ASSERT_NE(notice(false), nullptr);
    EXPECT_EQ(notice(true), nullptr);
    EXPECT_EQ(Text(notice(false)->GetChildByIndex(kConquestNoticeText)), u"리가 프리메라을(를) 정복하였습니다.");
    // The last league of its stage: the country.
    movedFor16 = 1;
    notice(false)->OnUpdate();
    EXPECT_EQ(Text(notice(false)->GetChildByIndex(kConquestNoticeText)), u"스페인을(를) 정복하였습니다.");
    EXPECT_EQ(notice(false)->GetChildByIndex(kConquestNoticeFlag)->GetLastImagePath(), u"worldcup\\flags\\big\\2.tga");
    // A world conquest adds the second; the first is not opened twice.
    OpenConquestNoticePopups(pm->GetRoot(), true);
    ASSERT_NE(notice(true), nullptr);
    EXPECT_EQ(Text(notice(true)->GetChildByIndex(kConquestNoticeText)), u"통산 정복 횟수 2 회");
    int firsts = 0;
    for (const ZRef<CPane>& c : pm->GetRoot()->Children())
        if (auto* n = dynamic_cast<PClubMyClubLeagueTourConquerNotice*>(c.get()); n && !n->World())
            ++firsts;
    EXPECT_EQ(firsts, 1);
    // Only a notice on screen stops another: a hidden one does not.
    ZRef<CPane> hidden = notice(false);
    hidden->Show(0, 0);
    OpenConquestNoticePopups(pm->GetRoot(), false);
    firsts = 0;
    for (const ZRef<CPane>& c : pm->GetRoot()->Children())
        if (auto* n = dynamic_cast<PClubMyClubLeagueTourConquerNotice*>(c.get()); n && !n->World())
            ++firsts;
    EXPECT_EQ(firsts, 2) << "a hidden notice does not count";
    CPane::RemoveChild(pm->GetRoot(), hidden.get());
    hidden = nullptr;
    ZRef<CPaneID> close = CPaneID::Make({kConquestNoticeClose2});
    notice(true)->OnChildBtnClicked(close.get(), 0);
    notice(false)->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(notice(false), nullptr);
    // A league the table lacks shows nothing.
    model.Room().value = 99;
    // The notice still opens for a league without a name, with its text left empty.
    OpenConquestNoticePopups(pm->GetRoot(), false);
    ASSERT_NE(notice(false), nullptr);
    EXPECT_EQ(Text(notice(false)->GetChildByIndex(kConquestNoticeText)), u"");
    notice(false)->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(ConquestNoticeName(u"리그", u"", true), u"리그") << "an unknown country keeps the league";
}
