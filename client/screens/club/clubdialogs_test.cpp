// The club invitation and the league opening dialog on their sample
// layouts: the three fields' steps, clamps and messages, the permission
// check, what 265 and 253 carry, and when the user menu offers the
// invitation.
#include "client/screens/club/clubdialogs.h"

#include "client/screens/club/clublobby_test_support.h"
#include "client/data/managers/namecheck.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/panesearch.h"

namespace {

class club_Dialogs : public club_Lobby, protected ScriptedModalLoop {
protected:
    void TearDown() override
    {
        SetModalLoop({});
        club_Lobby::TearDown();
    }
    // Runs the opening dialog with the step given the open dialog; the code
    // it ended with.
    int RunLeague(const std::function<void(PClubLeagueOpenPopup&)>& step)
    {
        InstallModalLoop();
        Then([&] {
            auto* popup = FindTopmost<PClubLeagueOpenPopup>(pm->GetRoot(), true);
            ASSERT_NE(popup, nullptr);
            step(*popup);
            if (!ended) {
                ZRef<CPaneID> cancel = CPaneID::Make({kLeagueOpenCancel});
                popup->OnChildBtnClicked(cancel.get(), 0);
            }
        });
        return RunClubLeagueOpenPopup();
    }
    static void Type(PClubLeagueOpenCheck* field, const std::u16string& text)
    {
        auto* edit = dynamic_cast<CEditCtrl*>(field->GetChildByIndex(kOpenCheckValue));
        ASSERT_NE(edit, nullptr);
        edit->SetText(text, 0);
        ZRef<CPaneID> id = CPaneID::Make({kOpenCheckValue});
        field->OnChildTextChanged(id.get(), 0);
    }
    static std::u16string Value(PClubLeagueOpenCheck* field)
    {
        auto* edit = dynamic_cast<CEditCtrl*>(field->GetChildByIndex(kOpenCheckValue));
        return edit ? edit->GetText() : u"?";
    }
    static void Press(CPane* pane, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
};

std::vector<std::uint8_t> U32s(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> b;
    for (std::uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

std::vector<std::uint8_t> Name(const std::u16string& name)
{
    std::vector<std::uint8_t> b {static_cast<std::uint8_t>(name.size()), static_cast<std::uint8_t>(name.size() >> 8)};
    for (char16_t c : name) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return b;
}

} // namespace

TEST_F(club_Dialogs, FieldsStartAtTheirMinimumAndTheMasterSendsThemAtOnce)
{
    JoinClub(1);
    const int result = RunLeague([&](PClubLeagueOpenPopup& popup) {
        EXPECT_EQ(Text(popup.GetChildByIndex(kLeagueOpenTitle)), u"클럽 리그 개최");
        EXPECT_EQ(Text(popup.GetChildByIndex(kLeagueOpenQuestion)), u"리그를 개최하시겠습니까?");
        EXPECT_NE(Text(popup.GetChildByIndex(kLeagueOpenCondition)).find(u"4명"), std::u16string::npos);
        struct Row
        {
            int child;
            const char16_t *label, *unit, *hint, *start, *plusTip;
        };
        const Row rows[] = {
            {kLeagueOpenFee, u"리그 참가비", u"LP", u"최대 30,000 LP까지 설정 가능", u"1000", u"+500"},
            {kLeagueOpenApply, u"리그 신청 기간", u"시간", u"최대 200 시간까지 설정 가능", u"1", u"+1"},
            {kLeagueOpenDays, u"리그 진행 기간", u"일", u"최소 3일,최대 30일까지 가능", u"3", u"+1"},
        };
        for (const Row& r : rows) {
            PClubLeagueOpenCheck* f = popup.Field(r.child);
            ASSERT_NE(f, nullptr) << r.child;
            EXPECT_EQ(Text(f->GetChildByIndex(kOpenCheckLabel)), r.label);
            EXPECT_EQ(Text(f->GetChildByIndex(kOpenCheckUnit)), r.unit);
            EXPECT_EQ(Text(f->GetChildByIndex(kOpenCheckHint)), r.hint);
            EXPECT_EQ(Value(f), r.start);
            auto* box = dynamic_cast<CEditCtrl*>(f->GetChildByIndex(kOpenCheckValue));
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->IsNumberMode()) << "an amount box";
            EXPECT_EQ(f->GetChildByIndex(kOpenCheckPlus)->GetTooltipText(), r.plusTip);
        }
        GrabRoot("club_league_open.png");
        Press(&popup, kLeagueOpenOk);
    });
    EXPECT_EQ(result, kLeagueOpenOk);
    ASSERT_EQ(Count(kClubLeagueOpenRequest), 1);
    EXPECT_EQ(Last(kClubLeagueOpenRequest), U32s({1000, 1, 3}));
    EXPECT_TRUE(told.empty());
}

TEST_F(club_Dialogs, ValuesOffTheStepOrOutOfRangeAreRefusedWithTheirMessages)
{
    JoinClub(2);
    struct Case
    {
        int child;
        const char16_t* typed;
        const char16_t* message; // nullptr: accepted
    };
    const char16_t kFeeStep[] = u"리그 참가비의 단위는 500LP입니다.\n500LP 단위로 입력해 주세요";
    const Case cases[] = {
        {kLeagueOpenFee, u"1200", kFeeStep},
        {kLeagueOpenFee, u"31000", u"리그 참가비 설정이 올바르지 않습니다."},
        {kLeagueOpenFee, u"500", u"리그 참가비 설정이 올바르지 않습니다."},
        {kLeagueOpenFee, u"12345678901", kFeeStep}, // eleven digits read as -1
        {kLeagueOpenFee, u"1000", nullptr},
        {kLeagueOpenFee, u"1500", nullptr},
        {kLeagueOpenFee, u"30000", nullptr},
        {kLeagueOpenApply, u"0", u"리그 신청 기간 설정이 올바르지 않습니다."},
        {kLeagueOpenApply, u"201", u"리그 신청 기간 설정이 올바르지 않습니다."},
        {kLeagueOpenApply, u"200", nullptr},
        {kLeagueOpenDays, u"2", u"리그 진행 기간 설정이 올바르지 않습니다."},
        {kLeagueOpenDays, u"3", nullptr},
        {kLeagueOpenDays, u"30", nullptr},
        {kLeagueOpenDays, u"31", u"리그 진행 기간 설정이 올바르지 않습니다."},
    };
    for (const Case& c : cases) {
        told.clear();
        connection.sent.clear();
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        const int result = RunLeague([&](PClubLeagueOpenPopup& popup) {
            Type(popup.Field(c.child), c.typed);
            Press(&popup, kLeagueOpenOk);
            if (c.message)
                EXPECT_FALSE(ended) << "the dialog stays open";
        });
        if (c.message) {
            EXPECT_EQ(told, (std::vector<std::u16string> {c.message}));
            EXPECT_EQ(Count(kClubLeagueOpenRequest), 0);
            EXPECT_EQ(result, kLeagueOpenCancel);
        } else {
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(Count(kClubLeagueOpenRequest), 1);
        }
    }
}

TEST_F(club_Dialogs, TheFirstFailingFieldStopsTheCheck)
{
    JoinClub(1);
    RunLeague([&](PClubLeagueOpenPopup& popup) {
        Type(popup.Field(kLeagueOpenFee), u"1200");
        Type(popup.Field(kLeagueOpenDays), u"2");
        Press(&popup, kLeagueOpenOk);
    });
    ASSERT_EQ(told.size(), 1u) << "the duration is not checked after the fee failed";
    EXPECT_EQ(told[0].rfind(u"리그 참가비의 단위는", 0), 0u);
}

TEST_F(club_Dialogs, StepButtonsClampAndLettersAreDropped)
{
    JoinClub(1);
    RunLeague([&](PClubLeagueOpenPopup& popup) {
        PClubLeagueOpenCheck* fee = popup.Field(kLeagueOpenFee);
        struct Case
        {
            const char16_t* typed;
            int button;
            const char16_t* shown;
        };
        const Case cases[] = {
            {u"29800", kOpenCheckPlus, u"30000"}, {u"0", kOpenCheckMinus, u"1000"},
            {u"1200", kOpenCheckPlus, u"1700"},   {u"1200", kOpenCheckMinus, u"1000"},
            {u"30000", kOpenCheckPlus, u"30000"},
        };
        for (const Case& c : cases) {
            Type(fee, c.typed);
            Press(fee, c.button);
            EXPECT_EQ(Value(fee), c.shown) << "typed " << std::string(c.typed, c.typed + 5);
        }
        Type(fee, u"2a5b00");
        EXPECT_EQ(Value(fee), u"2500") << "letters dropped as the text changes";
        Type(fee, u"abc");
        EXPECT_EQ(Value(fee), u"0");
    });
}

TEST_F(club_Dialogs, AFullMemberGetsThePermissionMessageAndNothingIsSent)
{
    JoinClub(3);
    RunLeague([&](PClubLeagueOpenPopup& popup) {
        Press(&popup, kLeagueOpenOk);
        EXPECT_FALSE(ended);
    });
    EXPECT_EQ(asked, (std::vector<std::u16string> {u"클럽 리그는 클럽장과 부클럽장이 개최할 수 있습니다."}));
    EXPECT_EQ(Count(kClubLeagueOpenRequest), 0);
}

TEST_F(club_Dialogs, InvitationFromTheUserMenuCarriesTheUsersIdsAndLocksTheName)
{
    JoinClub(1);
    ASSERT_TRUE(ShowClubInvitePopup(777, 888, u"손님감독"));
    auto* popup = FindTopmost<PClubInvitePopup>(pm->GetRoot(), true);
    ASSERT_NE(popup, nullptr);
    auto* edit = dynamic_cast<CEditCtrl*>(popup->GetChildByIndex(kInviteName));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), u"손님감독");
    EXPECT_FALSE(edit->IsEnabled()) << "the name cannot be changed";
    GrabRoot("club_invite.png");
    Press(popup, kInviteOk);
    std::vector<std::uint8_t> want = Name(u"손님감독");
    const std::vector<std::uint8_t> ids = U32s({777, 888});
    want.insert(want.end(), ids.begin(), ids.end());
    EXPECT_EQ(Last(kClubInviteRequest), want);
    EXPECT_EQ(FindTopmost<PClubInvitePopup>(pm->GetRoot(), true), nullptr) << "closed once sent";
}

TEST_F(club_Dialogs, InvitationFromManagementSendsZeroIdsAndRefusesBadNames)
{
    JoinClub(2);
    struct Case
    {
        const char16_t* typed;
        bool sends;
    };
    const Case cases[] = {{u"", false}, {u"김 감독", false}, {u"가", false}, {u"새감독", true}};
    for (const Case& c : cases) {
        told.clear();
        connection.sent.clear();
        ASSERT_TRUE(ShowClubInvitePopup());
        auto* popup = FindTopmost<PClubInvitePopup>(pm->GetRoot(), true);
        ASSERT_NE(popup, nullptr);
        auto* edit = dynamic_cast<CEditCtrl*>(popup->GetChildByIndex(kInviteName));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->IsEnabled());
        edit->SetText(c.typed, 0);
        Press(popup, kInviteOk);
        const std::u16string expected =
            ToU16String(ValidateNameText(ZXStringW(c.typed), ZXStringW(u"감독 이름")));
        if (c.sends) {
            EXPECT_TRUE(told.empty());
            std::vector<std::uint8_t> want = Name(c.typed);
            const std::vector<std::uint8_t> ids = U32s({0, 0});
            want.insert(want.end(), ids.begin(), ids.end());
            EXPECT_EQ(Last(kClubInviteRequest), want);
        } else {
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(told, (std::vector<std::u16string> {expected}));
            EXPECT_EQ(Count(kClubInviteRequest), 0);
            EXPECT_NE(FindTopmost<PClubInvitePopup>(pm->GetRoot(), true), nullptr) << "stays open";
            Press(popup, kInviteCancel);
        }
        EXPECT_EQ(FindTopmost<PClubInvitePopup>(pm->GetRoot(), true), nullptr);
    }
}

TEST_F(club_Dialogs, TheUserMenuOffersTheInvitationToManagersForOutsiders)
{
    struct Case
    {
        std::uint32_t grade;
        std::uint32_t user;
        bool serviceOn, lockerShown, offered;
    };
    const Case cases[] = {
        {1, 12345, true, false, true},   {2, 12345, true, false, true},   {3, 12345, true, false, false},
        {4, 12345, true, false, false},  {1, kMe + 1, true, false, false}, {1, 12345, false, false, false},
        {1, 12345, true, true, false},
    };
    for (const Case& c : cases) {
        JoinClub(c.grade);
        EXPECT_EQ(ClubRules::OffersClubInvite(model, c.serviceOn, c.user, c.lockerShown), c.offered)
            << "grade " << c.grade << " user " << c.user;
    }
    JoinClub(1);
    model.SetMyClubId(0);
    EXPECT_FALSE(ClubRules::OffersClubInvite(model, true, 12345, false)) << "without a club";
}
