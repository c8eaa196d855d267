// The join request page on its sample layouts inside the club lobby: the
// requests listed with their win rates (checked against Python's single
// precision), marking, the batch of 243 with its last flags, the member
// limit and a missing club record, the answer 295 and club events.
#include "client/screens/club/clubjoin.h"

#include "client/screens/club/clublobby_test_support.h"

namespace {

class club_Join : public club_Lobby {
protected:
    // The master of a club of `members` (by its record) with the six
    // members and `requests` join requests 가입1, 가입2, ...
    PClubManagementJoin* OpenJoinPage(int requests, std::uint32_t members = 6)
    {
        JoinClub(1);
        SClubInfo club = *model.FindClub(kMyClub);
        std::vector<SClubMemberInfo> all;
        for (auto& p : model.Members())
            all.push_back(p.value);
        for (int i = 0; i < requests; ++i) {
            SClubMemberInfo m;
            m.head[1] = 80000 + static_cast<std::uint32_t>(i);
            m.head[2] = 83000 + static_cast<std::uint32_t>(i);
            m.name = ZXStringW((u"가입" + ClubNumberText(i + 1)).c_str());
            m.values[1] = 1;
            m.values[2] = 1;
            m.values[3] = 1;
            m.dates[0].wYear = 2026;
            m.dates[0].wMonth = 12;
            m.dates[0].wDay = 5;
            all.push_back(m);
        }
        model.SetMyMembers(all);
        Open();
        told.clear(); // the appointment notice
        // The club record's count as the test wants it (the member data
        // recount it).
        club.memberCount = members;
        model.StoreClub(club);
        lobby->Tabs()->SelectItem(kLobbyManagement, 1, 0);
        auto* management = lobby->GetChild<PClubManagement>(kLobbyManagement);
        management->GetChild<CSelCtrl>(3)->SelectItem(1, 1, 0);
        auto* page = management->GetChild<PClubManagementJoin>(1);
        EXPECT_NE(page, nullptr);
        return page;
    }
    static void Press(CPane* pane, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    static void Toggle(PClubManagementJoin* page, int row)
    {
        ZRef<CPaneID> id = CPaneID::Make({row, kJoinRowBack});
        page->List()->OnChildBtnClicked(id.get(), 0);
    }
    std::vector<std::uint32_t> LastFlags() const
    {
        std::vector<std::uint32_t> out;
        for (const auto& s : connection.sent)
            if (s.id == kClubJoinDecisionRequest && s.fields.size() >= 4) {
                const auto* b = &s.fields[s.fields.size() - 4];
                out.push_back(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
            }
        return out;
    }
    void Answer(std::uint32_t decision, const std::u16string& text, std::uint32_t last)
    {
        CSendPacket a(kClubJoinDecisionReply);
        a.WriteU32(decision);
        a.WriteString(text.c_str(), text.size());
        a.WriteU32(last);
        Deliver(a);
    }
};

} // namespace

// The rate as the client computes it, in single precision: Python's struct
// rounds each step to a 32-bit float.
TEST_F(club_Join, WinRatesAgreeWithPythonsSinglePrecision)
{
    struct Case
    {
        std::uint32_t w, d, l;
    };
    const Case cases[] = {{1, 1, 1}, {0, 5, 2}, {0, 0, 0}, {53, 47, 0}, {59, 0, 41}, {2, 1, 0}, {7, 0, 0}, {29, 71, 0}};
    std::string program = "import struct\nf = lambda x: struct.unpack(\"<f\", struct.pack(\"<f\", x))[0]\n";
    for (const Case& c : cases) {
        const std::uint32_t g = c.w + c.d + c.l;
        program += g == 0 || c.w == 0 ? "print(0)\n"
                                      : "print(int(f(f(f(" + std::to_string(c.w) + ") / f(" + std::to_string(g) +
                                            ")) * 100)))\n";
    }
    std::vector<int> python;
    for (const std::string& line : PythonLines(program))
        python.push_back(std::stoi(line));
    ASSERT_EQ(python.size(), std::size(cases)) << "python3 must run";
    for (std::size_t i = 0; i < python.size(); ++i)
        EXPECT_EQ(ClubJoin::JoinWinRate(cases[i].w, cases[i].d, cases[i].l), python[i]) << "case " << i;
    EXPECT_EQ(ClubJoin::JoinWinRate(1, 1, 1), 33);
    EXPECT_EQ(ClubJoin::JoinWinRate(53, 47, 0), 52) << "single precision, not 53";
}

TEST_F(club_Join, RequestsAreListedAndMarkedOneByOneOrAll)
{
    PClubManagementJoin* page = OpenJoinPage(3);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->List()->ItemCount(), 3);
    CPane* row = page->List()->GetChildByIndex(0);
    EXPECT_EQ(Text(row->GetChildByIndex(kJoinRowRate)), u"33%");
    EXPECT_EQ(Text(row->GetChildByIndex(kJoinRowApplied)), u"2026.12. 5");
    EXPECT_EQ(Text(row->GetChildByIndex(kJoinRowWins)), u"1");
    EXPECT_TRUE(page->GetChildByIndex(kJoinMarkAll)->IsVisible());
    EXPECT_FALSE(page->GetChildByIndex(kJoinUnmarkAll)->IsVisible());
    // Nothing marked: the choose messages, nothing sent.
    Press(page, kJoinApprove);
    Press(page, kJoinReject);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"가입을 승인할 감독을 선택해 주세요.", u"가입을 거부할 감독을 선택해 주세요."}));
    EXPECT_EQ(Count(kClubJoinDecisionRequest), 0);
    // One marked and its check shown; then all marked; then none.
    Toggle(page, 1);
    EXPECT_TRUE(ClubJoin::Marked(*page->List()->Items()[1]));
    auto* check = dynamic_cast<CImgCtrl*>(page->List()->GetChildByIndex(1)->GetChildByIndex(kJoinRowCheck));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->TStateTrigger<int>::GetState(), 1);
    Press(page, kJoinMarkAll);
    EXPECT_FALSE(page->GetChildByIndex(kJoinMarkAll)->IsVisible());
    EXPECT_TRUE(page->GetChildByIndex(kJoinUnmarkAll)->IsVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ClubJoin::Marked(*page->List()->Items()[i]));
    Press(page, kJoinUnmarkAll);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ClubJoin::Marked(*page->List()->Items()[i]));
    // A club event 13 rebuilds the list: marks are lost.
    Toggle(page, 0);
    CSendPacket ev(kClubNotifyMessage);
    WriteTime(ev, Time(2026, 12, 31, 12));
    ev.WriteU32(13);
    Deliver(ev);
    EXPECT_FALSE(ClubJoin::Marked(*page->List()->Items()[0]));
}

TEST_F(club_Join, MarkAllOnAnEmptyListStillSwapsTheButtons)
{
    PClubManagementJoin* page = OpenJoinPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->List()->ItemCount(), 0);
    Press(page, kJoinMarkAll);
    EXPECT_FALSE(page->GetChildByIndex(kJoinMarkAll)->IsVisible());
    EXPECT_TRUE(page->GetChildByIndex(kJoinUnmarkAll)->IsVisible());
}

TEST_F(club_Join, TheMemberLimitRefusesApprovalButNotRejection)
{
    // 98 members and three marked: approving would make 101.
    PClubManagementJoin* page = OpenJoinPage(3, 98);
    ASSERT_NE(page, nullptr);
    Press(page, kJoinMarkAll);
    Press(page, kJoinApprove);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"최대 100명까지만 클럽에 가입할 수 있습니다.\n멤버 수를 확인해 주세요"}));
    EXPECT_EQ(Count(kClubJoinDecisionRequest), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ClubJoin::Marked(*page->List()->Items()[i])) << "the marks stay";
    Press(page, kJoinReject);
    EXPECT_EQ(LastFlags(), (std::vector<std::uint32_t> {0, 0, 1}));
    // The first request's whole body: reject, ids, name, last flag 0.
    const SClubJoinMember& first = *page->List()->Items()[0];
    CSendPacket want(0);
    want.WriteU32(0);
    want.WriteU32(ClubJoin::Account(first));
    want.WriteU32(ClubJoin::Character(first));
    want.WriteString(first.text1.c_str(), static_cast<std::size_t>(first.text1.GetLength()));
    want.WriteU32(0);
    ASSERT_FALSE(connection.sent.empty());
    EXPECT_EQ(connection.sent[connection.sent.size() - 3].fields,
              std::vector<std::uint8_t>(want.GetPayload() + 2, want.GetPayload() + want.GetLength()));
    // 97 members: exactly 100 is allowed.
    connection.sent.clear();
    SClubInfo club = *model.FindClub(kMyClub);
    club.memberCount = 97;
    model.StoreClub(club);
    Press(page, kJoinApprove);
    EXPECT_EQ(LastFlags(), (std::vector<std::uint32_t> {0, 0, 1}));
}

TEST_F(club_Join, WithoutTheClubsRecordTheServerDecides)
{
    PClubManagementJoin* page = OpenJoinPage(2, 99);
    ASSERT_NE(page, nullptr);
    Press(page, kJoinMarkAll);
    // The model no longer holds the record of the club it names.
    model.SetMyClubId(kMyClub + 1);
    ASSERT_EQ(model.GetMyClub(), nullptr);
    Press(page, kJoinApprove);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(LastFlags(), (std::vector<std::uint32_t> {0, 1}));
}

TEST_F(club_Join, OnlyTheLastAnswerShowsABox)
{
    PClubManagementJoin* page = OpenJoinPage(1);
    ASSERT_NE(page, nullptr);
    Answer(1, u"", 0);
    EXPECT_TRUE(told.empty());
    Answer(1, u"", 1);
    Answer(0, u"", 1);
    Answer(1, u"<font color='red'>이미 다른 클럽에 가입했습니다.</font>", 1);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"가입을 승인하였습니다.", u"가입 승인을 거부하였습니다.",
                                                  u"<font color='red'>이미 다른 클럽에 가입했습니다.</font>"}));
    told.clear();
    model.SetMyGrade(3, false);
    Answer(1, u"", 1);
    EXPECT_TRUE(told.empty()) << "a member who is no manager any more sees nothing";
}

TEST_F(club_Join, TheSecondPageNumbersOnFromTheFirst)
{
    PClubManagementJoin* page = OpenJoinPage(19);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->List()->ItemCount(), 19);
    CPane* next = page->GetChildByIndex(kJoinPager)->GetChildByIndex(1);
    ASSERT_NE(next, nullptr);
    pm->RouteNotify(next->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    EXPECT_EQ(page->List()->GetPage(), 1);
    EXPECT_EQ(PClubManagementJoin::CurrentPage, 1);
    EXPECT_EQ(Text(page->List()->GetChildByIndex(0)->GetChildByIndex(kJoinRowNumber)), u"19");
    EXPECT_FALSE(page->List()->GetChildByIndex(1)->IsVisible());
}
