// The club visit popup on its sample layouts: the membership buttons by
// grade and page, a club the model does not hold asked for (274) and shown
// from its answer (327) with its name literal in the title, a dissolved
// club told and closed only for the visited club, and the member page
// without applicants.
#include "client/screens/club/clubvisit.h"

#include "client/screens/club/clubinfo.h"
#include "client/screens/club/clublobby_test_support.h"

namespace {

// Checks the visit popup by building server packets by hand, sending them through the pane manager
// and looking at the panes, the packets sent and the messages told. WriteMember and WriteClub lay
// out records field by field in the order the readers expect, so a change in the record format has
// to be made here too. Deliver feeds such a packet to one popup. The tests go from the button rule
// alone to the unknown club, the dissolved club and the member list.
constexpr std::uint32_t kVisited = 69131;

void WriteMember(CSendPacket& out, std::uint32_t user, const std::u16string& name, std::uint32_t grade,
                 std::uint32_t state)
{
    for (std::uint32_t v : {kVisited, user + 1000, user, 3000u})
        out.WriteU32(v);
    out.WriteString(name.c_str(), name.size());
    // The grade, then 5, 1 and 2 games, 8 together; the member page test expects its 62 from
    // these.
    for (std::uint32_t v : {grade, 5u, 1u, 2u})
        out.WriteU32(v);
    out.WriteU32(0);
    // The three dates are 1, 2 and 3 December 2026 at 09:00. The third becomes dates[2], the one
    // the visit rows show.
    for (int i = 0; i < 3; ++i)
        WriteTime(out, Time(2026, 12, 1 + i, 9));
    FreeData().Write(out);
    // The state comes after the free data, far from the grade; both decide whether a row is kept.
    out.WriteU32(state);
    out.WriteU32(0);
    out.WriteU32(0);
    out.WriteString(u"", 0);
    out.WriteU32(0);
    out.WriteU32(0);
}

void WriteClub(CSendPacket& out, const std::u16string& name)
{
    out.WriteU32(kVisited);
    out.WriteString(name.c_str(), name.size());
    for (std::uint32_t v : {2u, 3u, 4u, 5u})  // mark, background, insignia, skin
        out.WriteU32(v);
    out.WriteString(u"번개장", 3);
    out.WriteU32(12);
    out.WriteU32(0);
    out.WriteString(u"소개", 2);
    out.WriteString(u"공지", 2);
    WriteTime(out, Time(2025, 3, 1));
    out.WriteU32(4242);
}

class club_Visit : public club_Lobby {
protected:
    void Deliver(PClubVisitPopup* popup, const CSendPacket& p)
    {
        // A sent packet begins with its 16-bit type. It is taken off first, because the handlers
        // expect the read position at the body.
        CInPacket in(p);
        const WORD id = in.ReadU16();
        pm->DispatchPacket(id, in, popup);
    }
};

} // namespace

TEST(ClubRules, VisitButtonsByGradeAndPage)
{
    struct Case {
        std::int32_t grade;
        std::uint32_t myClub;
        int tab, button;
    } const cases[] = {
        {-1, 0, 0, 1}, {0, kVisited, 0, 2}, {0, kVisited + 1, 0, 0}, {3, kVisited, 0, 0}, {-1, 0, 1, 0}, {0, kVisited, 1, 0},
    };
    // The third case is an application to another club, the fourth a full member of the visited
    // one; neither gets a button. The last two repeat the apply and withdraw cases on the member
    // page, where the tab wins.
    for (const Case& c : cases)
        EXPECT_EQ(ClubRules::VisitButton(c.grade, c.myClub, kVisited, c.tab), c.button) << c.grade << " " << c.tab;
}

TEST_F(club_Visit, AnUnknownClubIsAskedForAndShownFromItsAnswer)
{
    Open();
    model.SetMyGrade(-1, false);
    PClubVisitPopup* popup = ShowClubVisitPopup(kVisited);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(Count(kClubVisitRequest), 1);
    // 69131 is 0x00010E0B, sent with the lowest byte first.
    EXPECT_EQ(Last(kClubVisitRequest), std::vector<std::uint8_t>({0x0b, 0x0e, 0x01, 0x00}));
    EXPECT_EQ(Text(popup->GetChildByIndex(kVisitTitle)), u"클럽방문");
    EXPECT_FALSE(popup->GetChildByIndex(kVisitApply)->IsVisible()) << "nothing until the answer";

    CSendPacket answer(kClubVisitReply);
    // 0 means the club still exists; the club record follows it.
    answer.WriteU32(0);
    // A name with tags in it, to prove that the title shows it letter by letter.
    WriteClub(answer, u"<b>번개</b> 클럽");
    Deliver(popup, answer);
    EXPECT_EQ(popup->Club().clubId, kVisited);
    EXPECT_NE(Text(popup->GetChildByIndex(kVisitTitle)).find(u"<b>번개</b> 클럽"), std::u16string::npos)
        << "the name is text";
    EXPECT_TRUE(popup->GetChildByIndex(kVisitApply)->IsVisible());
    EXPECT_FALSE(popup->GetChildByIndex(kVisitWithdraw)->IsVisible());
    EXPECT_EQ(Last(CClubManager_Client::kClubInfoRequest),
              std::vector<std::uint8_t>({1, 0, 0, 0, 0x0b, 0x0e, 0x01, 0x00})) << "the visited club's members";
    EXPECT_EQ(Count(CClubManager_Client::kLeagueRecordRequest), 1);
    EXPECT_EQ(Count(CClubManager_Client::kLeagueRankingRequest), 1);
    auto* page = popup->GetChild<PClubVisitPopupClubInfo>(kVisitClubPage);
    ASSERT_NE(page, nullptr);
    auto* board = page->GetChild<PClubSkin>(kVisitSkin);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->GetChildByIndex(5)->IsVisible() && !board->GetChildByIndex(0)->IsVisible()) << "skin 5";
    auto* notice = page->GetChild<PClubNotice>(kVisitNotice);
    EXPECT_EQ(notice->Text(), u"공지");
    EXPECT_FALSE(notice->GetChildByIndex(kNoticeEdit)->IsVisible()) << "read only";

    // The member page hides both buttons.
    popup->GetChild<CSelCtrl>(kVisitTabs)->SelectItem(kVisitMemberPage, 1, 0);
    EXPECT_FALSE(popup->GetChildByIndex(kVisitApply)->IsVisible());
    EXPECT_TRUE(popup->GetChildByIndex(kVisitMemberPage)->IsVisible());
    EXPECT_FALSE(popup->GetChildByIndex(kVisitClubPage)->IsVisible());
}

TEST_F(club_Visit, OnlyTheVisitedClubsDissolutionClosesThePopup)
{
    Open();
    PClubVisitPopup* popup = ShowClubVisitPopup(kVisited);
    CSendPacket answer(kClubVisitReply);
    answer.WriteU32(0);
    WriteClub(answer, u"번개 클럽");
    Deliver(popup, answer);
    CSendPacket other(kClubMemberListMessage);
    // A removal notice for a different club: the popup has to stay open and tell nothing.
    other.WriteU32(kVisited + 5);
    other.WriteU32(1);
    other.WriteU32(0);
    Deliver(popup, other);
    EXPECT_FALSE(popup->Closed());
    EXPECT_TRUE(told.empty());
    CSendPacket gone(kClubMemberListMessage);
    gone.WriteU32(kVisited);
    gone.WriteU32(1);
    gone.WriteU32(0);
    // The popup closes while it handles this packet, so a reference is held for the check of
    // Closed() afterwards.
    ZRef<PClubVisitPopup> held(popup);
    Deliver(popup, gone);
    EXPECT_TRUE(popup->Closed());
    EXPECT_EQ(told, (std::vector<std::u16string> {u"해체한 클럽 입니다."}));

    told.clear();
    // This club is not in the model, so the popup is still empty when the answer comes. A removal
    // flag in the answer has to close it as well.
    ZRef<PClubVisitPopup> second(ShowClubVisitPopup(kVisited + 7));
    CSendPacket removed(kClubVisitReply);
    removed.WriteU32(1);
    WriteClub(removed, u"옛 클럽");
    Deliver(second.get(), removed);
    EXPECT_TRUE(second->Closed());
    EXPECT_EQ(told, (std::vector<std::u16string> {u"해체한 클럽 입니다."}));
}

TEST_F(club_Visit, TheMemberPageLeavesApplicantsOut)
{
    Open();
    SClubInfo known;
    known.clubId = kVisited;
    known.name = u"번개 클럽";
    // Deliberately different from the list below, so that the change of the count to 2 can be
    // seen.
    known.memberCount = 9;
    model.StoreClub(known);
    PClubVisitPopup* popup = ShowClubVisitPopup(kVisited);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Count(kClubVisitRequest), 0) << "held by the model";
    CSendPacket members(kClubMemberListMessage);
    members.WriteU32(kVisited);
    members.WriteU32(0);
    members.WriteU32(4);
    // Four members, two of them kept: 7001 and 7003 pass, 7002 falls out by grade 0, and 7004
    // falls out by state 3 in spite of its grade.
    WriteMember(members, 7001, u"가", 1, 2);
    WriteMember(members, 7002, u"나", 0, 2);
    WriteMember(members, 7003, u"다", 3, 1);
    WriteMember(members, 7004, u"라", 3, 3);
    Deliver(popup, members);
    auto* page = popup->GetChild<PClubVisitPopupMemberInfo>(kVisitMemberPage);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->List()->ItemCount(), 2);
    EXPECT_EQ(model.FindClub(kVisited)->memberCount, 2u);
    for (int i = 0; i < 2; ++i) {
        const SClubMemberInfo& row = *page->List()->Items()[i];
        EXPECT_NE(row.UserId(), 7002u);
        EXPECT_EQ(row.row, i + 1);
        // 5 of 8 is 62.5 percent, cut to 62.
        EXPECT_EQ(row.gap, 62u) << "5 of 8 games";
        EXPECT_EQ(ToU16String(row.screenTexts[1]), u"202612030900");
    }
}
