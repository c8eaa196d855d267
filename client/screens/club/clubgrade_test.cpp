// The member grade page on its sample layouts inside the club lobby: the
// listed members, search and clear, the row tools (raise and lower within
// 2-4, apply one row, the master's hand-over, expel) and apply-all's batch
// with its last flags, the answers 300 and 306, and the permission popup.
#include "client/screens/club/clubgrade.h"

#include "client/screens/club/clublobby_test_support.h"
#include "client/ui/common/panesearch.h"

namespace {

class club_Grade : public club_Lobby {
protected:
    // The master of a club of six: 김부장 2, 이선수 3, 최신입 4, 정코치 1
    // (a second master, as the sample holds him) and 한주장 2.
    PClubManagementGrade* OpenGradePage()
    {
        JoinClub(1);
        Open();
        auto* page = lobby->GetChild<PClubManagement>(kLobbyManagement)->GetChild<PClubManagementGrade>(2);
        EXPECT_NE(page, nullptr);
        told.clear(); // the appointment notice
        return page;
    }
    static std::vector<std::u16string> Names(PClubManagementGrade* page)
    {
        std::vector<std::u16string> out;
        for (int i = 0; i < page->List()->ItemCount(); ++i)
            out.push_back(ToU16String(page->List()->Items()[i]->text1));
        // The member map's order is the model's own.
        std::sort(out.begin(), out.end());
        return out;
    }
    static int RowOf(PClubManagementGrade* page, const std::u16string& name)
    {
        for (int i = 0; i < page->List()->ItemCount(); ++i)
            if (ToU16String(page->List()->Items()[i]->text1) == name)
                return i;
        return -1;
    }
    static void PressRow(PClubManagementGrade* page, int row, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({row, child});
        page->List()->OnChildBtnClicked(id.get(), 0);
    }
    static void Press(CPane* pane, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    // 248's body: last flag, account, character, name, old and new grade.
    static std::vector<std::uint8_t> Change(std::uint32_t last, std::uint32_t i, const std::u16string& name,
                                            std::uint32_t from, std::uint32_t to)
    {
        CSendPacket p(0);
        p.WriteU32(last);
        p.WriteU32(kMyAccount + i);
        p.WriteU32(kMe + i);
        p.WriteString(name.c_str(), name.size());
        p.WriteU32(from);
        p.WriteU32(to);
        const std::uint8_t* b = p.GetPayload();
        return std::vector<std::uint8_t>(b + 2, b + p.GetLength());
    }
    std::vector<std::vector<std::uint8_t>> All(WORD id) const
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& s : connection.sent)
            if (s.id == id)
                out.push_back(s.fields);
        return out;
    }
};

} // namespace

TEST_F(club_Grade, GradesStepWithinTwoToFour)
{
    struct Case
    {
        std::int32_t grade;
        bool up;
        std::int32_t expected;
    };
    const Case cases[] = {{4, true, 3}, {3, true, 2}, {2, true, 2},  {2, false, 3}, {3, false, 4},
                          {4, false, 4}, {1, true, 2}, {0, true, 0}, {5, false, 5}, {-1, false, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ClubGrade::StepGrade(c.grade, c.up), c.expected) << c.grade << (c.up ? " up" : " down");
}

TEST_F(club_Grade, TheMastersAreNeverListedAndTheSearchFilters)
{
    PClubManagementGrade* page = OpenGradePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Names(page), (std::vector<std::u16string> {u"김부장", u"이선수", u"최신입", u"한주장"}));
    CPane* first = page->List()->GetChildByIndex(RowOf(page, u"김부장"));
    EXPECT_EQ(Text(first->GetChildByIndex(kGradeRowNumber)), ClubNumberText(RowOf(page, u"김부장") + 1));
    EXPECT_EQ(Text(first->GetChildByIndex(kGradeRowGrade)), u"부클럽장");
    EXPECT_EQ(first->GetChildByIndex(kGradeRowBack)->GetTooltipText(), u"더블클릭 유저정보, 우클릭 : 메뉴");
    // 최신입 (grade 4): raise on, lower off.
    CPane* third = page->List()->GetChildByIndex(RowOf(page, u"최신입"));
    EXPECT_TRUE(third->GetChildByIndex(kGradeRowRaise)->IsEnabled());
    EXPECT_FALSE(third->GetChildByIndex(kGradeRowLower)->IsEnabled());

    auto* edit = dynamic_cast<CEditCtrl*>(page->GetChildByIndex(kGradeSearchText));
    ASSERT_NE(edit, nullptr);
    edit->SetText(u"  이선 \t", 0);
    Press(page, kGradeSearch);
    EXPECT_EQ(Names(page), (std::vector<std::u16string> {u"이선수"})) << "trimmed, then found inside names";
    edit->SetText(u"없는이름", 0);
    Press(page, kGradeSearch);
    EXPECT_TRUE(Names(page).empty());
    EXPECT_EQ(page->List()->GetPage(), 0);
    edit->SetText(u"   ", 0);
    Press(page, kGradeSearch);
    EXPECT_TRUE(Names(page).empty()) << "a blank search does nothing";
    Press(page, kGradeClear);
    EXPECT_EQ(Names(page).size(), 4u);
    EXPECT_EQ(edit->GetText(), u"");
}

TEST_F(club_Grade, ApplyAllSendsEachChangeWithTheLastFlagOnTheLast)
{
    PClubManagementGrade* page = OpenGradePage();
    ASSERT_NE(page, nullptr);
    Press(page, kGradeApplyAll);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"변경 된 내용이 없습니다."}));
    EXPECT_EQ(Count(kClubGradeChangeRequest), 0);
    // 김부장 2 -> 3, 이선수 3 -> 4, 최신입 4 -> 3; 한주장 raised stays 2.
    PressRow(page, RowOf(page, u"김부장"), kGradeRowLower);
    PressRow(page, RowOf(page, u"이선수"), kGradeRowLower);
    PressRow(page, RowOf(page, u"최신입"), kGradeRowRaise);
    PressRow(page, RowOf(page, u"한주장"), kGradeRowRaise);
    EXPECT_EQ(Count(kClubGradeChangeRequest), 0) << "the row buttons change the list alone";
    Press(page, kGradeApplyAll);
    EXPECT_EQ(All(kClubGradeChangeRequest),
              (std::vector<std::vector<std::uint8_t>> {Change(0, 1, u"김부장", 2, 3), Change(0, 2, u"이선수", 3, 4),
                                                       Change(1, 3, u"최신입", 4, 3)}));
    // Each change is answered; the last alone shows a box.
    told.clear();
    for (std::uint32_t last : {0u, 0u, 1u}) {
        CSendPacket a(kClubGradeChangeReply);
        a.WriteString(u"", 0);
        a.WriteU32(last);
        Deliver(a);
    }
    EXPECT_EQ(told, (std::vector<std::u16string> {u"변경된 등급 설정이 적용되었습니다."}));
    // Reload drops the edits unsent.
    PressRow(page, RowOf(page, u"김부장"), kGradeRowLower);
    Press(page, kGradeReload);
    EXPECT_EQ(page->List()->Items()[RowOf(page, u"김부장")]->value, 2u);
}

TEST_F(club_Grade, RowToolsHandOverApplyAndExpel)
{
    PClubManagementGrade* page = OpenGradePage();
    ASSERT_NE(page, nullptr);
    const int row = RowOf(page, u"이선수");
    // Apply without a change: told; after a raise: one 248 with last 1.
    PressRow(page, row, kGradeRowApply);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"변경 된 내용이 없습니다."}));
    PressRow(page, row, kGradeRowRaise);
    PressRow(page, row, kGradeRowApply);
    EXPECT_EQ(Last(kClubGradeChangeRequest), Change(1, 2, u"이선수", 3, 2));
    // The hand-over: new grade 1 from the row's grade, after the question.
    asked.clear();
    PressRow(page, RowOf(page, u"최신입"), kGradeRowHandOver);
    EXPECT_EQ(asked, (std::vector<std::u16string> {u"클럽장을 위임하고 부클럽장으로 강등됩니다.\n정말 위임하시겠습니까?"}));
    EXPECT_EQ(Last(kClubGradeChangeRequest), Change(1, 3, u"최신입", 4, 1));
    // Expel: the name escaped in the question, 254 with the ids and name.
    model.FindMember(kMe + 5)->name = u"<b>한</b>";
    Press(page, kGradeReload);
    asked.clear();
    PressRow(page, RowOf(page, u"<b>한</b>"), kGradeRowExpel);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"<font color ='blue'>&lt;b&gt;한&lt;/b&gt;</font>님을 클럽에서 추방 하시겠습니까?");
    CSendPacket want(0);
    want.WriteU32(kMyAccount + 5);
    want.WriteU32(kMe + 5);
    want.WriteString(u"<b>한</b>", 8);
    EXPECT_EQ(Last(kClubExpelRequest), std::vector<std::uint8_t>(want.GetPayload() + 2, want.GetPayload() + want.GetLength()));
    // 306: the name escaped into the default text; a refusal as it stands.
    told.clear();
    CSendPacket done(kClubExpelReply);
    done.WriteString(u"", 0);
    done.WriteString(u"<b>한</b>", 8);
    Deliver(done);
    CSendPacket refused(kClubExpelReply);
    refused.WriteString(u"<font color='red'>추방할 수 없습니다.</font>", 36);
    Deliver(refused);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"<font color='blue'>&lt;b&gt;한&lt;/b&gt;</font>님이 클럽에서 추방 되었습니다.",
                                                  u"<font color='red'>추방할 수 없습니다.</font>"}));
}

TEST_F(club_Grade, OnlyTheMastersRowButtonsAct)
{
    PClubManagementGrade* page = OpenGradePage();
    ASSERT_NE(page, nullptr);
    model.SetMyGrade(2, false);
    const int row = RowOf(page, u"최신입");
    PressRow(page, row, kGradeRowRaise);
    PressRow(page, row, kGradeRowHandOver);
    PressRow(page, row, kGradeRowExpel);
    Press(page, kGradeApplyAll);
    EXPECT_EQ(page->List()->Items()[row]->value, 4u);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(Count(kClubGradeChangeRequest) + Count(kClubExpelRequest), 0);
}

TEST_F(club_Grade, PermissionPopupPutsABulletAfterEveryLine)
{
    ASSERT_TRUE(ShowClubGradeInfoPopup());
    auto* popup = FindTopmost<PClubManagementGradeInfoPopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup->GetChildByIndex(1)), u"등급별 권한 안내");
    EXPECT_EQ(Text(popup->GetChildByIndex(2)), u"클럽장 권한");
    // The text control holds the markup's plain text: the image's path.
    const std::u16string dot = u"club\\new\\dot.tga";
    const std::pair<int, std::size_t> bullets[] = {{3, 5}, {5, 9}, {7, 2}, {9, 2}};
    for (const auto& b : bullets) {
        const std::u16string body = Text(popup->GetChildByIndex(b.first));
        std::size_t n = 0;
        for (std::size_t at = body.find(dot); at != std::u16string::npos; at = body.find(dot, at + 1))
            ++n;
        EXPECT_EQ(n, b.second) << "child " << b.first;
        EXPECT_EQ(body.size() >= dot.size() ? body.substr(body.size() - dot.size()) : u"", dot);
    }
    EXPECT_EQ(Text(popup->GetChildByIndex(7)),
              u"준멤버가 가지는 모든 권한이 부여됩니다.\n" + dot + u"라커룸 게시물의 배경 : 녹색\n" + dot);
    Press(popup, 10);
    EXPECT_EQ(FindTopmost<PClubManagementGradeInfoPopup>(pm->GetRoot(), true), nullptr);
}
