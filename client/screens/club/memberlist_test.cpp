// The club member list on its sample layouts: paging, the comparator list
// of the sort headers, the rows' texts (the last-seen texts and the sort
// strings against Python's datetime), markup in names, and the double and
// right clicks. With OB2_CLUB_SHOTS naming a folder (under an X server)
// the list is drawn and grabbed there.
#include "client/screens/club/memberlist.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/text_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Club;

namespace {

// Builds a member list host from the sample layouts, fills it with made-up members and drives it
// through the same handlers that header presses, page changes and row clicks use. SetUp points the
// list's service callbacks at the fixture's own fields and sends at a recorder, so a test can read
// back the item order, the row texts, the opened menus and the sent packets. Most tests call Fill
// first and then look at the list through Names, for the whole item order, or Row and Text, for
// what the current page shows. The sort strings and the menu entries are also checked by calling
// their functions directly.
constexpr char kShotsVariable[] = "OB2_CLUB_SHOTS";
// SetUp copies each of these into the test's file map under xml/. The host's layout is the one the
// tests load by name.
constexpr char const* kLayouts[] = {"_club_member_host.xml", "_club_member_list.xml", "_club_member_row.xml",
                                    "_club_member_pager.xml"};
// Both are 1001 because Member writes one number to head[1] and head[2] alike, so the user's own
// row matches whichever of the two is compared.
constexpr std::uint32_t kMyAccount = 1001, kMyCsn = 1001;

// Registers the two child classes in its constructor, so they are known before LoadLayout builds
// the children. List and Pager fetch them by the same ids, 12 and 13, which must agree with the
// layout.
class PTestMemberHost : public PClubMemberListHost {
public:
    PTestMemberHost()
    {
        RegisterChildCreator(&NewPane<PClubMyClubMemberInfoList>, SStaticID {12});
        RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {13});
    }
    PClubMyClubMemberInfoList* List() { return GetChild<PClubMyClubMemberInfoList>(12); }
    PPrevNext* Pager() { return GetChild<PPrevNext>(13); }
};

// Months count from 1, as SYSTEMTIME has them. The weekday and the milliseconds stay zero from the
// empty initialiser, so a value from here does not suit code that reads either.
SYSTEMTIME Time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    return t;
}

// Puts csn into both head[1] and head[2]. A test that must tell the user key (head[1]) from the
// user number (head[2]) overwrites head[1] afterwards.
SClubMemberInfo Member(int row, std::uint32_t csn, const char16_t* name, std::uint32_t grade = 3)
{
    SClubMemberInfo m;
    m.row = row;
    m.head[1] = csn;
    m.head[2] = csn;
    m.name = ZXStringW(name);
    m.SetGrade(grade);
    return m;
}

// Runs Python with the program on stdin-less -c and gives its stdout lines.
std::vector<std::string> Python(const std::string& program)
{
    std::vector<std::string> lines;
    // The program stands between double quotes on a shell line: it may hold newlines and single
    // quotes, but a double quote, a dollar sign or a backquote in it would be taken by the shell.
    std::FILE* p = popen(("python3 -c \"" + program + "\"").c_str(), "r");
    // No pipe gives no lines, which the caller's check of the line count then reports.
    if (!p)
        return lines;
    // A line of more than 255 characters would arrive as two entries; the programs run here print
    // far shorter ones.
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string l(buf);
        if (!l.empty() && l.back() == '\n')
            l.pop_back();
        lines.push_back(l);
    }
    // popen succeeds even when the shell finds no python3; that, or an error in the program, shows
    // only here, as a non-zero exit status.
    EXPECT_EQ(pclose(p), 0);
    return lines;
}

// Cuts each unit down to one byte, so it is right for ASCII only. That is enough for the sort
// strings, which are digits.
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += static_cast<char>(c);
    return out;
}

// Each test gets its own root pane, recorder and callbacks. The callbacks are shared state outside
// the fixture, so what SetUp changes there TearDown has to put back.
class club_MemberList : public TGrabSuite<kShotsVariable> {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files;
        for (char const* name : kLayouts)
            files[std::string("xml/") + name] = ReadSampleLayout(name);
        AddSamplePictures(files);
        // The region goes up before the root pane and is the last thing TearDown takes down, so
        // the layouts and pictures outlast the panes.
        folder = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&connection);
        // The callbacks are copied before they are changed: s is a reference, so the assignments
        // below write into the shared table itself.
        saved = ClubMemberListServices();
        SClubMemberListServices& s = ClubMemberListServices();
        // Reads now at each call, so a change to the field would count from the next call on.
        s.serverTime = [this] { return now; };
        s.ownAccount = [] { return kMyAccount; };
        s.ownCsn = [] { return kMyCsn; };
        s.openOwnInfo = [this] { ++ownInfo; };
        s.openUserMenu = [this](const SClubMemberInfo& m, CPane*) { menus.push_back(m.head[2]); };
        host = new PTestMemberHost();
        // A failed assertion here skips the test body but not TearDown, which is why TearDown asks
        // whether there is a host.
        ASSERT_EQ(LoadLayout(host, u"xml\\_club_member_host.xml", pm->GetRoot(), 6, -1, 0), 1);
        ASSERT_NE(host->List(), nullptr);
        ASSERT_NE(host->Pager(), nullptr);
    }
    void TearDown() override
    {
        // The lambdas hold this fixture's address, so they must be gone from the shared table
        // before the fixture is.
        ClubMemberListServices() = saved;
        if (host)
            host->Close();
        // The reference is dropped before the pane singletons are deleted, so no host is left
        // pointing at them.
        host = nullptr;
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        folder.reset();
    }
    void Fill(const std::vector<SClubMemberInfo>& members)
    {
        // Emptying first lets one test fill the list several times, as the paging test does in its
        // loop.
        host->List()->Items().RemoveAll();
        for (const SClubMemberInfo& m : members)
            host->List()->AddItem(m);
        host->List()->RefreshItems(1);
        host->InitialUpdateAll();
    }
    // Goes by the items, not the rows on screen, so it covers all pages and shows the order the
    // sort left.
    std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> out;
        for (int i = 0; i < host->List()->ItemCount(); ++i)
            out.push_back(ToU16String(host->List()->Items()[i]->name));
        return out;
    }
    // Calls the host's handler with a one-step id, as a click on that header would arrive. The
    // header's id is also its column number: 3 is the name, 4 the grade.
    void Press(int header)
    {
        ZRef<CPaneID> id = CPaneID::Make({header});
        host->OnChildBtnClicked(id.get(), 0);
    }
    // Counts row slots on the current page, not members: after a page change the same slot shows
    // another member.
    CPane* Row(int i) { return host->List()->GetChildByIndex(i); }
    // A missing pane or a child that is no text control gives "?", so a wrong child id fails as a
    // text mismatch instead of a crash, and stays distinct from a control whose text is empty.
    static std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"?";
    }
    std::unique_ptr<TextTestRegion> folder;
    CPaneMan* pm = nullptr;
    CSentRecorder connection;
    SClubMemberListServices saved;
    ZRef<PTestMemberHost> host;
    // The Python program of the last-seen test spells out this same moment; the two have to change
    // together.
    SYSTEMTIME now = Time(2026, 12, 4, 17, 12, 0);
    int ownInfo = 0;
    std::vector<std::uint32_t> menus;
};

} // namespace

TEST_F(club_MemberList, PageCountsAndThePager)
{
    // A page holds ten rows: 10 members still fit on one page, while 11 make pages of 10 and 1. No
    // members at all still count as one page.
    struct Case
    {
        int members, pages;
        bool next;
        int shownOnLastPage;
    };
    for (const Case c : {Case {0, 1, false, 0}, Case {10, 1, false, 10}, Case {11, 2, true, 1}}) {
        std::vector<SClubMemberInfo> members;
        for (int i = 0; i < c.members; ++i)
            members.push_back(Member(i + 1, 2000 + static_cast<std::uint32_t>(i), u"m"));
        Fill(members);
        PClubMyClubMemberInfoList* list = host->List();
        EXPECT_EQ(list->GetPageCount(), c.pages) << c.members;
        EXPECT_EQ(list->HasNextPage(), c.next) << c.members;
        auto* prev = dynamic_cast<CBtnCtrl*>(host->Pager()->GetChildByIndex(0));
        auto* next = dynamic_cast<CBtnCtrl*>(host->Pager()->GetChildByIndex(1));
        ASSERT_TRUE(prev && next);
        // Fill leaves the list on its first page here: the cases before the last have a single
        // page, so their SetPage(0) does not move it.
        EXPECT_FALSE(prev->IsEnabled());
        EXPECT_EQ(next->IsEnabled(), c.next) << c.members;
        // The pager counts pages from 1 in its text and shows nothing when there is only one;
        // SetPage below counts from 0.
        EXPECT_EQ(Text(host->Pager(), 2), c.pages == 1 ? u"" : u"1/2") << c.members;
        list->SetPage(c.pages - 1);
        int shown = 0;
        // Slots without a member stay as children and are hidden, so visibility is what has to be
        // counted.
        for (int r = 0; r < kClubMemberRows; ++r)
            shown += Row(r)->IsVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.shownOnLastPage) << c.members;
    }
}

TEST_F(club_MemberList, NameSortsPutEmptyNamesLastThenFirst)
{
    Fill({Member(1, 2001, u"나"), Member(2, 2002, u""), Member(3, 2003, u"가"), Member(4, 2004, u"다")});
    // An empty name compares lowest, so it ends last in the descending order of the first press
    // and first in the ascending order of the second.
    Press(3);
    EXPECT_EQ(Names(), (std::vector<std::u16string> {u"다", u"나", u"가", u""}));
    Press(3);
    EXPECT_EQ(Names(), (std::vector<std::u16string> {u"", u"가", u"나", u"다"}));
    // The second press turned the direction of the entry for column 3 rather than adding another;
    // false stands for ascending.
    EXPECT_EQ(host->List()->Comparators(), (std::vector<std::pair<int, bool>> {{3, false}}));
}

TEST_F(club_MemberList, EveryColumnSortsDescendingFirst)
{
    // Five members whose value in the column is their running number
    // reversed; a first press on the column orders them by it, descending.
    for (int column = 1; column <= kClubMemberSortColumns; ++column) {
        std::vector<SClubMemberInfo> members;
        for (int i = 0; i < 5; ++i) {
            SClubMemberInfo m = Member(i + 1, 2000 + static_cast<std::uint32_t>(i), u"x");
            // The values run from 10 to 14, all of two digits, so the name column's "n10" to "n14"
            // sort as text just as the numbers do.
            const std::uint32_t v = static_cast<std::uint32_t>(10 + i);
            switch (column) {
            case 1: m.row = static_cast<std::int32_t>(v); break;
            case 2: m.head[3] = v; break;
            case 3: m.name = ZXStringW::Formatted(u"n%d", v); break;
            case 4: m.values[0] = v; break;
            // Columns 5, 6 and 7 read values[1], values[2] and values[3].
            case 5: case 6: case 7: m.values[column - 4] = v; break;
            case 8: m.gap = v; break;
            case 9: m.afterGap = v; break;
            // From column 10 on, the sort goes by prepared date strings. They have a fixed width
            // with the year first, so text order is time order.
            default: m.screenTexts[column - 10] = ZXStringW(ClubMemberSortString(Time(2020 + i, 1, 1)).c_str()); break;
            }
            members.push_back(m);
        }
        // A new host for each column, since presses add up in a list: a comparator left from the
        // column before could settle the order instead.
        ZRef<PTestMemberHost> fresh = new PTestMemberHost();
        ASSERT_EQ(LoadLayout(fresh, u"xml\\_club_member_host.xml", pm->GetRoot(), 6, -1, 0), 1);
        for (const SClubMemberInfo& m : members)
            fresh->List()->AddItem(m);
        ZRef<CPaneID> id = CPaneID::Make({column});
        fresh->OnChildBtnClicked(id.get(), 0);
        std::vector<std::uint32_t> order;
        for (int i = 0; i < fresh->List()->ItemCount(); ++i)
            order.push_back(fresh->List()->Items()[i]->head[2]);
        // The members went in as 2000 to 2004, so a press that did nothing would leave the reverse
        // of this and fail.
        EXPECT_EQ(order, (std::vector<std::uint32_t> {2004, 2003, 2002, 2001, 2000})) << "column " << column;
        fresh->Close();
    }
}

TEST_F(club_MemberList, EarlierSortsBreakTies)
{
    // Grades 1, 3, 3, 4 with names; name first, then grade: among the two
    // grade-3 members the name order stays under the ascending pass and is
    // reversed under the descending one.
    Fill({Member(1, 2001, u"b", 3), Member(2, 2002, u"a", 3), Member(3, 2003, u"c", 1), Member(4, 2004, u"d", 4)});
    Press(3); // names descending: d c b a
    Press(3); // ascending: a b c d
    Press(4); // grades descending: d(4), then b, a reversed from a b, c(1)
    EXPECT_EQ(Names(), (std::vector<std::u16string> {u"d", u"b", u"a", u"c"}));
    Press(4); // grades ascending: c(1), a b as placed before, d
    // The members went in with b before a, so a before b can only come from the earlier name sort,
    // not from the order of adding.
    EXPECT_EQ(Names(), (std::vector<std::u16string> {u"c", u"a", u"b", u"d"}));
    // Comparators stand in the order their columns were first pressed, each with its latest
    // direction.
    EXPECT_EQ(host->List()->Comparators(), (std::vector<std::pair<int, bool>> {{3, false}, {4, false}}));
}

TEST_F(club_MemberList, LastSeenTextsAndSortStringsAgreeWithPythonsDatetime)
{
    // Seen 59 s, 60 min and 24 h before now, and 3 minutes after it.
    const std::vector<std::string> lines = Python(
        "import datetime as d\n"
        "n=d.datetime(2026,12,4,17,12,0)\n"
        "for s in (59,3600,86400,-180,3599,172799):\n"
        " t=n-d.timedelta(seconds=s); print(t.year,t.month,t.day,t.hour,t.minute,t.second,t.strftime('%Y%m%d%H%M'))");
    // Must stop the test when it fails: the loop uses the line's index on the six expected texts.
    ASSERT_EQ(lines.size(), 6u);
    // Units are cut down, not rounded: 3599 s is 59 minutes and 172799 s, one second short of two
    // days, is 1 day. One minute is the least shown, for 59 s as for a time 180 s ahead of the
    // clock.
    const char16_t* expected[] = {u"1분전", u"1시간전", u"1일전", u"1분전", u"59분전", u"1일전"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int y, mo, da, h, mi, s;
        char key[32];
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d %d %d %d %d %d %31s", &y, &mo, &da, &h, &mi, &s, key), 7);
        const SYSTEMTIME seen = Time(y, mo, da, h, mi, s);
        EXPECT_EQ(ClubLastSeenText(false, seen, now), expected[i]) << lines[i];
        // The key has no seconds: 59 s before the clock is 17:11:01, which gives 202612041711.
        EXPECT_EQ(Narrow(ClubMemberSortString(seen)), key) << lines[i];
    }
    // The on-line flag goes before the time, so a date of 2001 makes no difference.
    EXPECT_EQ(ClubLastSeenText(true, Time(2001, 1, 1), now), u"접속중");
}

TEST_F(club_MemberList, RowsShowTheMemberAndNamesStayLiteral)
{
    // The csn is the user's own, which makes this the own row; the name carries markup that must
    // come out as plain characters.
    SClubMemberInfo me = Member(1, kMyCsn, u"<font color='red'>박</font>", 1);
    me.values[1] = 12;
    me.values[2] = 3;
    me.values[3] = 5;
    // 60 fits the counts above: 12 wins in 12 + 3 + 5 = 20 games.
    me.gap = 60;
    me.afterGap = 40;
    me.dates[1] = Time(2026, 2, 1);
    // dates[2] is left unset: an on-line member's text does not depend on it.
    me.online = 1;
    SClubMemberInfo other = Member(2, 47001, u"김부장", 2);
    other.dates[2] = Time(2026, 12, 4, 17, 15, 0); // after the server clock
    Fill({me, other});
    EXPECT_EQ(Text(Row(0), kMemberRowName), u"<font color='red'>박</font>") << "shown as typed";
    EXPECT_EQ(Text(Row(0), kMemberRowNumber), u"1");
    EXPECT_EQ(Text(Row(0), kMemberRowGrade), u"클럽장");
    EXPECT_EQ(Text(Row(0), kMemberRowCount1), u"12");
    EXPECT_EQ(Text(Row(0), kMemberRowPercent), u"60%");
    EXPECT_EQ(Text(Row(0), kMemberRowWorldTour), u"40");
    EXPECT_EQ(Text(Row(0), kMemberRowJoined), u"2026. 2. 1");
    EXPECT_EQ(Text(Row(0), kMemberRowSeen), u"접속중");
    EXPECT_EQ(Text(Row(1), kMemberRowGrade), u"부클럽장");
    EXPECT_EQ(Text(Row(1), kMemberRowSeen), u"1분전");
    auto* mine = dynamic_cast<CTxtCtrl*>(Row(0)->GetChildByIndex(kMemberRowName));
    auto* theirs = dynamic_cast<CTxtCtrl*>(Row(1)->GetChildByIndex(kMemberRowName));
    ASSERT_TRUE(mine && theirs);
    // Colour and tooltip both follow whose row it is, since a double click does different things
    // on the two.
    EXPECT_EQ(mine->m_fontColor, kOwnRowColour);
    EXPECT_EQ(theirs->m_fontColor, kOtherRowColour);
    EXPECT_EQ(Row(0)->GetChildByIndex(kMemberRowButton)->GetTooltipText(), u"더블클릭 내 정보 확인, 우클릭 : 메뉴");
    EXPECT_EQ(Row(1)->GetChildByIndex(kMemberRowButton)->GetTooltipText(), u"더블클릭 유저정보, 우클릭 : 메뉴");
    // A grade without a name gives an empty text.
    EXPECT_EQ(ClubGradeName(5), u"");
    GrabRoot("club_member_list.png");
}

TEST_F(club_MemberList, DoubleClickAsksForOthersAndOpensMyOwn)
{
    SClubMemberInfo other = Member(2, 47001, u"김부장", 2);
    // Set apart from head[2], so the packet check below can tell which number went where.
    other.head[1] = 7001;
    Fill({Member(1, kMyCsn, u"박감독", 1), other});
    ZRef<CPaneID> button = CPaneID::Make({kMemberRowButton});
    auto* own = dynamic_cast<PClubMyClubMemberInfoListItem*>(Row(0));
    auto* theirs = dynamic_cast<PClubMyClubMemberInfoListItem*>(Row(1));
    ASSERT_TRUE(own && theirs);
    // The own row is answered locally: the callback runs and nothing is sent.
    EXPECT_EQ(own->OnChildDblClicked(button.get(), 0), 1);
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(ownInfo, 1);
    EXPECT_EQ(theirs->OnChildDblClicked(button.get(), 0), 1);
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, 49);
    // The body starts with head[1], 7001 or 0x1B59, low byte first, and carries head[2], 47001 or
    // 0xB799, as 99 b7 0 0 near its end.
    const std::vector<std::uint8_t> body = {0x59, 0x1b, 0, 0, 11, 0, 1, 0x99, 0xb7, 0, 0, 1};
    EXPECT_EQ(connection.sent[0].fields, body);
    EXPECT_EQ(theirs->OnChildRClicked(button.get(), 0), 1);
    // The callback of SetUp noted head[2] of the member whose row was clicked.
    EXPECT_EQ(menus, (std::vector<std::uint32_t> {47001}));

    // On the program's own services the own row opens the screens' own
    // information popup.
    struct SOwnInfo : IScreenServices {
        int opened = 0;
        void OpenUserInfo() override { ++opened; }
    } screens;
    SetScreenServices(&screens);
    // Puts back only this callback, as it was before SetUp; the other test callbacks stay, so the
    // row is still recognised as the user's own.
    ClubMemberListServices().openOwnInfo = saved.openOwnInfo;
    EXPECT_EQ(own->OnChildDblClicked(button.get(), 0), 1);
    // screens is a local object, so the pointer to it must be withdrawn before the test ends.
    SetScreenServices(nullptr);
    EXPECT_EQ(screens.opened, 1);
    // Still the one packet from the other member's row.
    EXPECT_EQ(connection.sent.size(), 1u);
}

// A member row's menu: the member's experience rides in the fellowship slot
// and the row's flags offer the challenge, never the fellowship information.
TEST_F(club_MemberList, RightClickMenuTellsTheMenuTheRowsFlagsAndExperience)
{
    SClubMemberInfo m = Member(2, 47001, u"김부장", 2);
    m.head[1] = 7001;
    m.head[3] = 125000;
    const SUserMenuTarget t = ClubMemberMenuTarget(m);
    EXPECT_EQ(t.userKey, 7001u);
    EXPECT_EQ(t.userNumber, 47001u);
    EXPECT_EQ(t.playerId, 0u);
    EXPECT_EQ(t.name, u"김부장");
    // head[3], the member's experience, arrives in the fellowship slot.
    EXPECT_EQ(t.fellowshipNumber, 125000);

    // The challenge follows matchOff alone. The fellowship invitation appears only in the third
    // case, where the experience, and with it the fellowship slot, is 0.
    struct Case {
        bool matchOff;
        std::uint32_t experience;
        bool challenge, fellowshipInvite;
    };
    for (const Case& c : {Case {true, 125000, true, false}, Case {false, 125000, false, false},
                          Case {true, 0, true, true}}) {
        m.head[3] = c.experience;
        SUserMenuState s;
        // Neither the key nor the number matches the member's 7001 and 47001, so the menu is built
        // for somebody else.
        s.myKey = 1;
        s.myNumber = kMyCsn;
        s.matchFeatureOff = c.matchOff;
        // Allowed in all three cases, so a missing invitation comes from the target and not from
        // the user's rights.
        s.canInviteToFellowship = true;
        const std::vector<std::u16string> e = BuildUserMenuEntries(ClubMemberMenuTarget(m), s);
        // Compares whole entries, so a text that is only part of an entry does not count.
        auto has = [&e](const char16_t* text) { return std::find(e.begin(), e.end(), text) != e.end(); };
        EXPECT_EQ(has(u"1:1 대결"), c.challenge) << c.matchOff;
        EXPECT_EQ(has(u"원정대 초대"), c.fellowshipInvite) << c.experience;
        EXPECT_FALSE(has(u"원정대 정보"));
        EXPECT_TRUE(has(u"유저정보"));
    }
}
