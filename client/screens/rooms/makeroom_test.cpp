// The make-room dialog on the sample layout: default titles, the title
// length rule, the simulation match's play time, the invitation places,
// the forbidden panel and the flag dialog.
#include "client/screens/rooms/makeroom.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/session.h"
#include "client/screens/rooms/inviteuser.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/listctrl.h"

#include <set>

namespace {

// Runs both dialogs through their own event handlers and then checks the controls, the caller's
// record and the shared game context. The fixture's host supplies the clock, the feature switches
// and the list of message boxes. Time stands still unless a test advances host.ms, and the slide
// moves only when OnTimer is called after that. Tests that need a dialog result queue their clicks
// on the loop before DoModal, then read what OK wrote.
class makeroom_Dialog : public LobbySuite {
protected:
    // The dialog keeps the address of the record, so the record must outlive it. A failed Create
    // is reported, but the dialog is still returned.
    ZRef<CMakeRoomDialog> Open(SMakeRoomSettings& s, int noInvites = 0)
    {
        ZRef<CMakeRoomDialog> d = new CMakeRoomDialog(&s, noInvites);
        EXPECT_TRUE(d->Create());
        return d;
    }
    static void Click(CPane* pane, std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        pane->OnChildBtnClicked(id.get(), 0);
    }
    // Tests look rows up by data word because hidden kinds change the row numbers; -1 means the
    // kind is not offered.
    static int IndexOfData(CListCtrl* list, std::int32_t data)
    {
        for (int i = 0; i < list->ItemCount(); ++i)
            if (list->GetItem(i).data == data)
                return i;
        return -1;
    }
    // The limit is a time on the host's clock, not a duration, and it ends the loop if the slide
    // never finishes. A full slide takes 51 steps: those at 10 to 500 ms move the row and the one
    // at 510 ends it.
    void Ticks(CMakeRoomDialog* d, DWORD until)
    {
        while (d->Sliding() && host.ms < until) {
            host.ms += 10;
            d->OnTimer(kInvitePanelSlideTimer, 0);
        }
    }
};

TEST_F(makeroom_Dialog, AnEmptyTitleOpensWithOneOfTheSlogansAndAGivenTitleStays)
{
    std::set<std::u16string> slogans;
    for (int i = 0; i < kRoomSloganCount; ++i)
        slogans.insert(RoomSloganSource(i));
    // A set drops duplicates, so a size of 33 shows that no two slogans are equal.
    EXPECT_EQ(slogans.size(), 33u) << "33 different slogans";
    EXPECT_EQ(std::u16string(RoomSloganSource(33)), u"");
    // The drawn title has been through Localize, so the match needs this host to return the source
    // text unchanged.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(slogans.count(MakeRandomRoomTitle()));
    SMakeRoomSettings empty;
    ZRef<CMakeRoomDialog> d = Open(empty);
    ASSERT_TRUE(d->TitleEdit());
    EXPECT_TRUE(slogans.count(d->TitleEdit()->GetText()));
    d->Close();
    SMakeRoomSettings given;
    given.title = u"우리 방";
    given.password = u"1234";
    d = Open(given);
    EXPECT_EQ(d->TitleEdit()->GetText(), u"우리 방");
    EXPECT_EQ(d->PasswordEdit()->GetText(), u"1234");
}

TEST_F(makeroom_Dialog, TitlesOfOneToFortyCharactersAreAcceptedOnlyByOk)
{
    struct Case {
        std::u16string title;
        char16_t const* refusal;
    } const cases[] = {
        {u"", kRoomTitleEmpty},
        {std::u16string(40, u'가'), nullptr},
        {std::u16string(41, u'가'), kRoomTitleTooLong},
        {u"a", nullptr},
    };
    for (Case const& c : cases) {
        SMakeRoomSettings s;
        ZRef<CMakeRoomDialog> d = Open(s);
        host.boxes.clear();
        // The clicks are queued first because DoModal does not return until the dialog ends. A
        // refused OK leaves it open, so those cases need the Cancel as well.
        loop.Then([&] {
            d->TitleEdit()->SetText(c.title, 0);
            Click(d.get(), {kMakeRoomButtons, kMakeRoomOk});
            if (c.refusal)
                Click(d.get(), {kMakeRoomButtons, kMakeRoomCancel});
        });
        const int r = d->DoModal();
        EXPECT_EQ(r, c.refusal ? kMakeRoomCancel : kMakeRoomOk) << c.title.size();
        EXPECT_EQ(s.title, c.title) << "the record takes the text even when refused";
        if (c.refusal) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0], c.refusal);
            EXPECT_EQ(host.kinds[0], 1);
        } else {
            EXPECT_TRUE(host.boxes.empty());
        }
    }
}

TEST_F(makeroom_Dialog, TheSimulationMatchDisablesThePlayTimeAndStoresZero)
{
    SMakeRoomSettings s;
    s.title = u"sim";
    s.playTime = 2;
    ZRef<CMakeRoomDialog> d = Open(s);
    CComboCtrl* combo = d->PlayTimeCombo();
    CListCtrl* kinds = d->KindList();
    ASSERT_TRUE(combo && kinds);
    EXPECT_EQ(combo->GetCurSel(), 2) << "the record's play time";
    EXPECT_EQ(kinds->ItemCount(), 5) << "no home and away without the permission";
    // Passing 1 as the second argument makes the choice reach OnChildSelChanged, as a user's pick
    // does; that handler resets and disables the combo.
    kinds->SetCurSel(IndexOfData(kinds, 3), 1);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_FALSE(combo->IsEnabled());
    kinds->SetCurSel(IndexOfData(kinds, 65536), 1);
    EXPECT_TRUE(combo->IsEnabled());
    kinds->SetCurSel(IndexOfData(kinds, 3), 1);
    loop.Then([&] { Click(d.get(), {kMakeRoomButtons, kMakeRoomOk}); });
    EXPECT_EQ(d->DoModal(), kMakeRoomOk);
    // Data word 3 has an empty upper half, hence mode 3 and count 0.
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.playTime, 0);
}

TEST_F(makeroom_Dialog, AKindPickedWithTheMouseStaysWhenTheMouseLeavesTheList)
{
    // The pick is a button release over the row; going on to the OK button
    // leaves the list, which must keep it (a plain list drops its
    // selection then, and every room was made single).
    SMakeRoomSettings s;
    s.title = u"double";
    ZRef<CMakeRoomDialog> d = Open(s);
    CListCtrl* kinds = d->KindList();
    ASSERT_TRUE(kinds);
    const int row = IndexOfData(kinds, 65536);
    ASSERT_GE(row, 0);
    SInputEvent up;
    up.type = IE_LBUTTONUP;
    up.x = 20;
    up.y = -1;
    // Walks down the column at x = 20 to the first height that hits the row. The loop stops on
    // success, and a y still at -1 means none of the 200 heights matched.
    for (int at = 0; at < 200 && up.y < 0; ++at)
        if (kinds->HitTest(up.x, at) == row)
            up.y = at;
    ASSERT_GE(up.y, 0) << "the row is in sight";
    kinds->OnLButtonUp(up);
    kinds->OnChildMouseLeave(nullptr, 0);
    EXPECT_EQ(kinds->GetCurSel(), row);
    loop.Then([&] { Click(d.get(), {kMakeRoomButtons, kMakeRoomOk}); });
    EXPECT_EQ(d->DoModal(), kMakeRoomOk);
    // 65536 splits into mode 0 and count 1. Had the selection been lost, ChosenData would give 0
    // and the count would be 0.
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.count, 1);
}

TEST_F(makeroom_Dialog, FeaturesHideKindsAndTheClosedSimulationIsRefused)
{
    host.features[6] = 1;
    SMakeRoomSettings s;
    ZRef<CMakeRoomDialog> d = Open(s);
    EXPECT_EQ(IndexOfData(d->KindList(), 1), -1);
    EXPECT_EQ(IndexOfData(d->KindList(), 2), -1);
    EXPECT_NE(IndexOfData(d->KindList(), 3), -1);
    d->Close();
    // Assigning the whole map also switches feature 6 off, so the tournaments return while the
    // simulation disappears.
    host.features = {{8, 1}};
    d = Open(s);
    EXPECT_EQ(IndexOfData(d->KindList(), 3), -1);
    EXPECT_NE(IndexOfData(d->KindList(), 2), -1);
}

// Home and away: an account of grade 5 or 6 with the permission, and then
// it is the first choice.
TEST_F(makeroom_Dialog, HomeAndAwayIsOfferedToGradesFiveAndSixWithThePermission)
{
    CMyInfo* me = CMyInfo::GetInstance();
    struct Case {
        std::int32_t grade, permission;
        bool offered;
    } const cases[] = {{5, 1, true}, {6, 1, true}, {4, 1, false}, {7, 1, false}, {5, 0, false}};
    // The account fields belong to a shared instance, so each case sets both, and they go back to
    // 0 after the loop to keep later tests unaffected.
    for (Case const& c : cases) {
        me->m_accountGrade = c.grade;
        me->m_homeAwayPermission = c.permission;
        SMakeRoomSettings s;
        ZRef<CMakeRoomDialog> d = Open(s);
        const int at = IndexOfData(d->KindList(), 5);
        EXPECT_EQ(at != -1, c.offered) << c.grade << "/" << c.permission;
        EXPECT_EQ(d->KindList()->GetCurSel(), c.offered ? at : 0) << c.grade << "/" << c.permission;
        d->Close();
    }
    me->m_accountGrade = 0;
    me->m_homeAwayPermission = 0;
}

TEST_F(makeroom_Dialog, TheInvitationPanelOffersTheCapacityLessTheMaster)
{
    struct Case {
        std::int32_t data;
        bool coop;
        int places;
    } const cases[] = {
        {0, false, 1}, {65536, false, 3}, {1, false, 3}, {2, false, 7}, {3, false, 1},
        {5, false, 3}, {131078, true, 1}, {196614, true, 2}, {262150, true, 3}, {0x7FFF, false, 0},
    };
    // 196614 is mode 6 with count 3: a capacity of 4 less two leaves 2. 65536 is mode 0 with count
    // 1: a capacity of 4 less one leaves 3. 0x7FFF is mode 32767, which offers no places.
    for (Case const& c : cases)
        EXPECT_EQ(InvitePlaces(c.data, c.coop), c.places) << c.data;

    SMakeRoomSettings s;
    ZRef<CMakeRoomDialog> d = Open(s);
    CInviteUser* panel = d->InvitePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->MaxInvites(), 1) << "single";
    d->KindList()->SetCurSel(IndexOfData(d->KindList(), 65536), 1);
    EXPECT_EQ(panel->MaxInvites(), 3) << "double";
    d->KindList()->SetCurSel(IndexOfData(d->KindList(), 2), 1);
    EXPECT_EQ(panel->MaxInvites(), 7) << "eight-team tournament";
    auto* limit = panel->GetChild<CTxtCtrl>(kInviteLimitText);
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->GetText(), u"최대 7명까지 초대할 수 있습니다.");
    // Each count asks for the candidates: 48 with u8 1, u16 0.
    EXPECT_GE(Sent(kInviteCandidatesMessage), 3);
    EXPECT_EQ(LastBody(kInviteCandidatesMessage), (std::vector<std::uint8_t> {1, 0, 0}));
}

TEST_F(makeroom_Dialog, CoopWithThreePlayersOffersTwoPlacesAndSlidesThePanelOpen)
{
    SMakeRoomSettings s;
    s.coop = 1;
    s.title = u"co-op";
    ZRef<CMakeRoomDialog> d = Open(s);
    // Opening alone sets this; OK has not run yet.
    EXPECT_EQ(s.friendsOnly, 1);
    EXPECT_TRUE(d->PanelOpen());
    EXPECT_FALSE(d->KindList()->IsVisible());
    EXPECT_TRUE(d->CoopCountList()->IsVisible());
    EXPECT_FALSE(d->PlayTimeCombo()->IsEnabled());
    EXPECT_EQ(d->InvitePanel()->MaxInvites(), 1) << "2명";
    EXPECT_EQ(d->InvitePanel()->Tab(), 3);
    d->CoopCountList()->SetCurSel(1, 1);
    EXPECT_EQ(d->InvitePanel()->MaxInvites(), 2) << "3명";
    d->CoopCountList()->SetCurSel(2, 1);
    EXPECT_EQ(d->InvitePanel()->MaxInvites(), 3) << "4명";

    // The button row moves down by the panel's height over 500 ms.
    CPane* row = d->GetChildByIndex(kMakeRoomButtons);
    const int formBottom = d->Form()->GetRect().bottom;
    const PANERECT panelRect = d->InvitePanel()->GetRect();
    const int panelHeight = panelRect.bottom - panelRect.top;
    ASSERT_GT(panelHeight, 0);
    EXPECT_EQ(panelRect.top, formBottom) << "the panel sits below the form";
    ASSERT_TRUE(d->Sliding());
    const DWORD start = host.ms;
    // One tick after a jump of 250 ms is enough, because the row's place comes from the clock. For
    // height h it is 250 * h / 500, the same integer as h / 2.
    host.ms = start + 250;
    d->OnTimer(kInvitePanelSlideTimer, 0);
    EXPECT_EQ(row->GetRect().top, formBottom + panelHeight / 2) << "half way";
    // Carries on from 250 ms; the limit of 1000 leaves ample room for the tick past 500 that ends
    // the slide.
    Ticks(d.get(), start + 1000);
    EXPECT_FALSE(d->Sliding());
    EXPECT_EQ(row->GetRect().top, formBottom + panelHeight);
    EXPECT_TRUE(d->InvitePanel()->IsVisible());

    // Four players were chosen last. Going back to three leaves two places, which the third pick
    // below then exceeds.
    d->CoopCountList()->SetCurSel(1, 1);
    // Rows checked on an offered tab become the room's invitations (co-op
    // offers no friends tab).
    std::vector<SInviteCandidate> rows(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        rows[i].usn = 501 + i;
        rows[i].csn = 4501 + i;
        rows[i].name = u"친구" + std::u16string(1, char16_t(u'1' + i));
    }
    d->InvitePanel()->SetTabRows(kInviteChannelTab, rows);
    ASSERT_TRUE(d->InvitePanel()->TogglePick(kInviteChannelTab, 0));
    ASSERT_TRUE(d->InvitePanel()->TogglePick(kInviteChannelTab, 1));
    EXPECT_FALSE(d->InvitePanel()->TogglePick(kInviteChannelTab, 2)) << "two places";
    loop.Then([&] { Click(d.get(), {kMakeRoomButtons, kMakeRoomOk}); });
    EXPECT_EQ(d->DoModal(), kMakeRoomOk);
    EXPECT_EQ(s.mode, 6);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.playTime, 0);
    EXPECT_EQ(s.friendsOnly, 1);
    // OK has handed both picks to the shared game context, with row 0, csn 4501, at the head.
    ASSERT_EQ(CGameContext::GetInstance()->invitees.GetCount(), 2);
    EXPECT_EQ(CGameContext::GetInstance()->invitees.GetHeadPosition()->csn, 4501u);
}

TEST_F(makeroom_Dialog, TheFriendsOnlyBoxSlidesThePanelUnlessInvitationsAreForbidden)
{
    for (int noInvites : {0, 1}) {
        SMakeRoomSettings s;
        ZRef<CMakeRoomDialog> d = Open(s, noInvites);
        ASSERT_TRUE(d->FriendsCheck());
        d->FriendsCheck()->SetCheck(1, 1);
        EXPECT_EQ(d->PanelOpen(), noInvites == 0) << noInvites;
        EXPECT_EQ(d->Sliding(), noInvites == 0) << noInvites;
        EXPECT_EQ(d->InvitePanel()->IsVisible() != 0, noInvites == 0) << noInvites;
        // With invitations forbidden nothing is sliding and this returns at once; otherwise it
        // completes the opening before the box is cleared.
        Ticks(d.get(), host.ms + 1000);
        if (noInvites == 0) {
            d->FriendsCheck()->SetCheck(0, 1);
            EXPECT_FALSE(d->PanelOpen());
            // The panel stays visible until the row is back, so the slide must finish before
            // visibility is checked.
            Ticks(d.get(), host.ms + 1000);
            EXPECT_FALSE(d->InvitePanel()->IsVisible()) << "hidden once closed";
        }
        d->Close();
    }
}

TEST_F(makeroom_Dialog, TheFlagDialogOnlyAddsBits)
{
    // The start values cover no bits, the bit of the check left unticked, the bit being added and
    // an unrelated bit. So 1 becomes 3, 2 stays 2 and 0x8000 becomes 0x8002.
    for (std::uint16_t start : {0, 1, 2, 0x8000}) {
        std::uint16_t flags = start;
        ZRef<CMakeRoomFlagDialog> d = new CMakeRoomFlagDialog(&flags);
        ASSERT_TRUE(d->Create());
        d->GetChild<CBtnCtrl>(3)->SetCheck(1, 0);
        loop.Then([&] { Click(d.get(), {kMakeRoomFlagOk}); });
        EXPECT_EQ(d->DoModal(), kMakeRoomFlagOk);
        EXPECT_EQ(flags, static_cast<std::uint16_t>(start | 2)) << start;
    }
}

} // namespace
