// The locker-room popup on its sample layout: its two forms with the
// process-wide flag, the right-edge clamp at 1024 pixels, and a category
// button stored and sent.
#include "client/screens/club/lockerroompopup.h"

#include "client/screens/club/clublobby_test_support.h"
#include "client/ui/common/panesearch.h"

namespace {

class club_LockerPopup : public club_Lobby {
protected:
    void SetUp() override
    {
        club_Lobby::SetUp();
        LockerRoomPopupExpanded = 1;
    }
    void TearDown() override
    {
        if (PClubLockerRoomPopup* p = Popup())
            p->Close();
        LockerRoomPopupExpanded = 1;
        club_Lobby::TearDown();
    }
    PClubLockerRoomPopup* Popup() { return FindPane<PClubLockerRoomPopup>(pm->GetRoot(), false); }
    static void Press(CPane* pane, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    static int Width(CPane* p)
    {
        const PANERECT r = p->GetRect();
        return r.right - r.left;
    }
    static bool Shown(CPane* p, int child) { return p->GetChildByIndex(child)->IsVisible(); }
};

} // namespace

TEST_F(club_LockerPopup, TheRightEdgeIsHeldAt1024)
{
    struct Case
    {
        int left, width, expected;
    };
    const Case cases[] = {{100, 1000, 24}, {0, 1000, 0}, {300, 790, 234}, {234, 790, 234}, {24, 1000, 24}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampLockerPopupLeft(c.left, c.width), c.expected) << c.left << "+" << c.width;
}

TEST_F(club_LockerPopup, OpensExpandedFirstAndCollapsedAfterACollapse)
{
    JoinClub(3);
    ASSERT_TRUE(ShowClubLockerRoomPopup());
    PClubLockerRoomPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup->GetChildByIndex(kLockerPopupTitle)), u"라커룸");
    EXPECT_EQ(Width(popup), 1000);
    EXPECT_TRUE(Shown(popup, kLockerPopupMembers));
    EXPECT_TRUE(Shown(popup, kLockerPopupCollapse));
    EXPECT_FALSE(Shown(popup, kLockerPopupExpand));
    EXPECT_TRUE(ShowClubLockerRoomPopup());
    EXPECT_EQ(CountPanes<PClubLockerRoomPopup>(pm->GetRoot(), false), 1) << "a second press opens no second one";
    GrabRoot("club_locker_popup_expanded.png");

    Press(popup, kLockerPopupCollapse);
    EXPECT_EQ(LockerRoomPopupExpanded, 0);
    EXPECT_EQ(Width(popup), 790);
    EXPECT_FALSE(Shown(popup, kLockerPopupMembers));
    EXPECT_FALSE(Shown(popup, kLockerPopupMemberCaption));
    EXPECT_TRUE(Shown(popup, kLockerPopupExpand));
    EXPECT_TRUE(Shown(popup, kLockerPopupCloseCollapsed));
    EXPECT_FALSE(Shown(popup, kLockerPopupCloseExpanded));
    Press(popup, kLockerPopupCloseCollapsed);
    EXPECT_EQ(Popup(), nullptr);

    ASSERT_TRUE(ShowClubLockerRoomPopup());
    popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Width(popup), 790) << "the flag outlives the popup";
    EXPECT_FALSE(Shown(popup, kLockerPopupMembers));
    // Dragged near the right edge, then expanded: moved left to end at 1024.
    const PANERECT r = popup->GetRect();
    popup->SetRect(1, 200, r.top, 990, r.bottom);
    Press(popup, kLockerPopupExpand);
    EXPECT_EQ(popup->GetRect().left, 24);
    EXPECT_EQ(popup->GetRect().right, 1024);
    EXPECT_TRUE(Shown(popup, kLockerPopupMembers));
}

TEST_F(club_LockerPopup, UncheckingMemberPostsStoresAndSendsTheMask)
{
    JoinClub(3);
    ASSERT_TRUE(ShowClubLockerRoomPopup());
    PClubLockerRoomPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    auto* members = dynamic_cast<CRawBtnCtrl*>(popup->GetChildByIndex(kLockerPopupCategories)->GetChildByIndex(6));
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->GetCheck(), 1) << "no stored entry: all shown";
    members->SetCheck(0, 1);
    const std::vector<std::uint8_t> body = Last(kFreeDataRequest);
    ASSERT_GE(body.size(), 8u);
    EXPECT_EQ(body[0] | body[1] << 8, ClubRules::kCategoryFreeData);
    EXPECT_EQ(body[4] | body[5] << 8, 0xFFE) << "kind 0 (member posts) off";
    EXPECT_EQ(model.GetNoticeFilter() & 1u, 0u);
    popup->UpdateAll();
    EXPECT_EQ(members->GetCheck(), 0) << "stored locally: the next update keeps it";
}
