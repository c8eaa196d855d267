// The reward popups on the sample layouts: the beginner levels' items and
// the one-item popup's texts, opened through the reward messages (174,
// 171) as the server sends them.
#include "client/screens/results/rewardpopup.h"

#include "client/data/managers/leaguesource.h"
#include "tools/testserver/core/careerbodies.h"
#include "client/data/managers/session.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/results/halvikdialog.h"
#include "client/screens/results/rewardroll.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/modal_test_support.h"
#include "client/screens/login/login_test_support.h"
#include "client/core/app/services.h"
#include "client/handlers/purchasemessages.h"
#include "client/ui/controls/imgctrl.h"

#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/handlers/purchasemessages.h"
#include "client/handlers/rewardmessages.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Drives the reward popups, the letter event's dialog and the reward roll end to end. A test fills
// the catalogue through Add, hands a message to its handler with Deliver or opens a registered
// dialog, then finds the pane under the root with Shown and reads its children by index. Button
// clicks and timer ticks are direct calls, so nothing waits for real time. The connection, lobby
// host, main bar, user data, dialog openers and roll position are shared by the whole process, so
// SetUp and TearDown install and remove them around each test.
constexpr char kRewardShotsVariable[] = "OB2_REWARD_SHOTS";

// With OB2_REWARD_SHOTS naming a folder (under an X server) the popups are
// drawn with the sample pictures and grabbed there.
class rewardpopup_Dialogs : public TGrabSuite<kRewardShotsVariable> {
protected:
    // Builds the layout files first because the region takes them when it is made, and creates the
    // root before any dialog can open. The roll position is a process-wide number that outlives a
    // dialog, so it is set back to 0 here; otherwise the first picture of a roll would depend on
    // which test ran before.
    void SetUp() override
    {
        // Decides both which layouts are loaded below and whether Grab does anything.
        shots = std::getenv(kRewardShotsVariable) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        for (char const* name :
             {"_rewardbeginnerdialog.xml", "_rewardbeginnerdialog2.xml", "_rewardpopup.xml", "_halvikdialog.xml", "_rewarddialog.xml",
              "_rewardpopup3.xml"})
            files[std::string("xml/") + name] = shots ? ReadSampleLayout(name) : SampleLayoutWithTestImages(name);
        // The main bar's layout is needed by the tests that create the bar to see what a closing
        // dialog tells it.
        files["xml/_mainbar.xml"] = SampleLayoutWithTestImages("_mainbar.xml");
        if (shots)
            AddSamplePictures(files);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        RegisterRewardPopups();
        SetClientConnectionForTesting(&connection);
        CRewardDialog::ResetRollPosition();
    }
    // Replaces each opener with an empty one and unhooks what the test lent out. The lobby host is
    // a local of the test body and the connection a member of the fixture, so neither pointer may
    // stay behind. The user data is deleted as well, which drops the letter counts and the manager
    // record before the next test.
    void TearDown() override
    {
        for (char const* name :
             {"CRewardBeginnerLevelUpDialog", "CRewardBeginnerLevelUpDialog2", "CRewardPopup", "CHalvikEventDialog", "CRewardDialog",
              "CRewardPopUp3"})
            RegisterDialogOpener(name, {});
        SetLobbyHost(nullptr);
        CMainBar::Destroy();
        SetClientConnectionForTesting(nullptr);
        delete CMyInfo::Published();
        DeletePaneSingletons();
        region.reset();
    }
    // A product of the catalogue; its product key is the code unless one
    // of its own is given.
    void Add(std::int32_t code, char16_t const* name, std::uint32_t quantity, char16_t const* type = u"1",
             std::int32_t key = 0)
    {
        // Slot 1 is the description the one-item popup shows as its tooltip, slot 8 the type and
        // slot 11 the period. The expected texts show the period for 700100, as in "상자 (7일) 3개",
        // but not for 550201, which reads "쿠폰 3개".
        OBItemInfo item;
        item.key = key ? key : code;
        item.itemCode = code;
        item.name = ZXStringW(name);
        const std::string digits = std::to_string(code);
        item.iconName = ZXStringW((u"i" + std::u16string(digits.begin(), digits.end())).c_str());
        item.texts[1] = ZXStringW(u"설명");
        item.texts[8] = ZXStringW(type);
        item.texts[11] = ZXStringW(u"7일");
        // The quantity is stored as four bytes, lowest first: 5 becomes 5, 0, 0, 0 and 258 becomes
        // 2, 1, 0, 0.
        for (int b = 0; b < 4; ++b) item.block[OBItemInfo::kQuantityAt + b] = static_cast<std::uint8_t>(quantity >> (8 * b));
        shop.AddItemInfo(item);
    }
    template <class T>
    T* Shown()
    {
        // Returns the first match under the root, or null. A test therefore closes one popup
        // before it opens the next of the same type, or it could read the old one.
        return pm->GetRoot()->GetNthDescendant<T>(0, false);
    }
    static std::u16string Text(CPane* dialog, int child)
    {
        // A child that does not exist or is no text control gives "(none)", so an expected empty
        // text cannot pass by a wrong index.
        auto* t = dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(child));
        return t ? t->GetText() : u"(none)";
    }
    // Turns a packet written for sending into a received one. The leading 16 bits are taken off
    // first, so the handler starts at the first field written. The packet is only read from, so
    // one packet can be delivered several times.
    static void Deliver(int (*handler)(CInPacket&), CSendPacket const& p)
    {
        CInPacket in(p);
        in.ReadU16();
        handler(in);
    }
    // Writes the fields in the order the handler of 171 reads them. In the tests a popup opens
    // only with kind 5 and show 1; rewardKind then picks the popup and its message. The fifth
    // field is 0 throughout.
    static CSendPacket Reward(std::uint8_t kind, std::uint8_t rewardKind, std::uint32_t item, std::uint32_t count,
                              std::uint8_t show)
    {
        CSendPacket p(171);
        p.WriteU8(kind);
        p.WriteU8(rewardKind);
        p.WriteU32(item);
        p.WriteU32(count);
        p.WriteU32(0);
        p.WriteU8(show);
        return p;
    }

    void Grab(char const* name)
    {
        if (shots)
            GrabRoot(name);
    }

    // Records what the dialogs send, so a test can check that nothing was sent as well as what
    // was.
    CRecordingConnection connection;
    bool shots = false;
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    // The tests add products here and the dialogs look them up through CShop::GetInstance(). The
    // path is a made-up one, so no file of the machine takes part.
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
};

TEST_F(rewardpopup_Dialogs, TheBeginnerLevelsNameTheirItems)
{
    Add(610504, u"훈련권", 2);
    Add(610204, u"회복제", 1);
    Add(610604, u"계약서", 5);
    // Levels around the two rewarded ones, and between them, must open nothing.
    for (std::uint16_t level : {std::uint16_t(1), std::uint16_t(5), std::uint16_t(11)}) {
        CSendPacket p(174);
        p.WriteU16(level);
        Deliver(OnBeginnerLevelUpReward, p);
        EXPECT_EQ(Shown<CRewardBeginnerLevelUpDialog>(), nullptr) << level;
    }
    CSendPacket three(174);
    three.WriteU16(3);
    Deliver(OnBeginnerLevelUpReward, three);
    auto* dialog = Shown<CRewardBeginnerLevelUpDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Level(), 3);
    EXPECT_EQ(Text(dialog, kBeginnerTitle), u"레벨 3 달성 기념 특별 아이템!");
    EXPECT_EQ(Text(dialog, kBeginnerItems), u"훈련권 2개, 회복제 1개, 계약서 5개");
    EXPECT_EQ(Text(dialog, kBeginnerGreeting), u"축하 드립니다.");
    // The pictures follow the order of kLevel3Rewards, so the third image child shows the third
    // code, 610604.
    EXPECT_EQ(dialog->GetChildByIndex(kBeginnerFirstImage + 2)->GetLastImagePath(), u"item\\i610604.tga");
    // A pane id made of one child index stands for a direct child, which is how the dialog tells
    // its buttons apart.
    ZRef<CPaneID> ok = CPaneID::Make({kBeginnerOk});
    dialog->OnChildBtnClicked(ok.get(), 0);
    EXPECT_EQ(Shown<CRewardBeginnerLevelUpDialog>(), nullptr) << "OK closes it";

    // Level 10: one of its four items is not in the catalogue.
    Add(300102, u"가", 1);
    Add(630103, u"나", 1);
    Add(220101, u"다", 1);
    CSendPacket ten(174);
    ten.WriteU16(10);
    Deliver(OnBeginnerLevelUpReward, ten);
    auto* second = Shown<CRewardBeginnerLevelUpDialog2>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Text(second, kBeginnerTitle), u"레벨 10 달성 기념 특별 아이템!");
    // Three of the four codes are known by now, yet both the list and the first picture stay
    // empty: one unknown item suppresses them all, while title and greeting are still set.
    EXPECT_EQ(Text(second, kBeginnerItems), u"") << "no list without every item";
    EXPECT_EQ(second->GetChildByIndex(kBeginnerFirstImage)->GetLastImagePath(), u"");
    EXPECT_EQ(Text(second, kBeginnerGreeting), u"축하 드립니다.");
    // Closed so that the next Shown finds the dialog opened after the fourth item is added.
    second->Close();
    Add(260101, u"라", 3);
    Deliver(OnBeginnerLevelUpReward, ten);
    second = Shown<CRewardBeginnerLevelUpDialog2>();
    ASSERT_NE(second, nullptr);
    // Four items are split after the second one by a line break, where the three of level 3 stay
    // on one line.
    EXPECT_EQ(Text(second, kBeginnerItems), u"가 1개, 나 1개,\n다 1개, 라 3개");
    EXPECT_EQ(second->GetChildByIndex(kBeginnerFirstImage + 3)->GetLastImagePath(), u"item\\i260101.tga");
    Grab("reward_beginner10.png");
}

TEST_F(rewardpopup_Dialogs, TheRewardPopupByKind)
{
    Add(700100, u"상자", 1);
    Add(550201, u"쿠폰", 1);
    // The first three rows cover the messages of the known reward kinds. Kind 3 counts 0 matches
    // because this test sets up no league context and no manager record. An unknown reward kind
    // (4) or an unknown product (999999) still opens the popup, with an empty message. The last
    // two rows open nothing: one has show 0, the other a first field other than 5. Reward kind 0
    // is absent because it opens CRewardPopUp3.
    struct Case {
        std::uint8_t kind, rewardKind;
        std::uint32_t item;
        std::uint8_t show;
        bool opens;
        std::u16string message;
    } const cases[] = {
        {5, 2, 700100, 1, true, u"스페셜 매치 보상으로\n상자 (7일) 3개를 획득하셨습니다."},
        {5, 1, 700100, 1, true, u"슈퍼 토너먼트 보상으로\n상자 (7일) 3개를 획득하셨습니다."},
        {5, 3, 550201, 1, true, u"0경기를 완료하여\n쿠폰 3개를 획득하셨습니다."},
        {5, 4, 700100, 1, true, u""},
        {5, 2, 999999, 1, true, u""},
        {5, 2, 700100, 0, false, u""},
        {4, 2, 700100, 1, false, u""},
    };
    for (Case const& c : cases) {
        Deliver(OnRewardPopup, Reward(c.kind, c.rewardKind, c.item, 3, c.show));
        CRewardPopup* popup = Shown<CRewardPopup>();
        ASSERT_EQ(popup != nullptr, c.opens) << int(c.kind) << " " << int(c.rewardKind);
        if (!popup)
            continue;
        EXPECT_EQ(Text(popup, kRewardPopupMessage), c.message) << int(c.rewardKind);
        // The rows that expect no popup would otherwise find the one left by an earlier row.
        popup->Close();
    }
    Deliver(OnRewardPopup, Reward(5, 2, 700100, 3, 1));
    CPane* image = Shown<CRewardPopup>()->GetChildByIndex(kRewardPopupImage);
    EXPECT_EQ(image->GetLastImagePath(), u"item\\i700100.tga");
    EXPECT_EQ(image->GetTooltipText(), u"상자 (7일) 3개");
    EXPECT_EQ(image->GetTooltipDesc(), u"설명");
    Grab("reward_popup.png");
    // The function itself returns the colour markup around the item text; the text read back from
    // the control in the rows above is without it.
    EXPECT_EQ(RewardPopupMessage(3, u"상자 1개", 30), u"30경기를 완료하여\n<font color=blue>상자 1개</font>를 획득하셨습니다.");
    EXPECT_EQ(RewardPopupMessage(0, u"상자 1개", 30), u"레벨 업 보상으로\n<font color=blue>상자 1개</font>를 획득하셨습니다.");
}

// Kind 3 counts the league context's record 10008 (its second number), and
// only while the user's data holds a manager record.
TEST_F(rewardpopup_Dialogs, TheMatchesRewardCountsTheRecordOnlyWithAManagerRecord)
{
    Add(550201, u"쿠폰", 1);
    // A local object lent to the user data below, so it has to outlive each popup opened in this
    // test.
    CLeagueContextSource source(nullptr, [] { return false; });
    const ob2test::Bytes context = ob2test::WriteLeagueContext({});
    CInPacket in = CInPacket::FromPayload(context.data(), context.size());
    ASSERT_TRUE(source.ReadAndCheck(in));
    FreeData matches;
    matches.id = 10008;
    matches.arg2 = 12;
    source.SetFreeData(matches);
    CMyInfo::GetInstance()->m_league = &source;
    // The record of 12 matches stays the same in both passes and only the user record changes, so
    // the step from 0 to 12 in the message can come from nothing else.
    for (bool manager : {false, true}) {
        if (manager)
            CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
        else
            CMyInfo::GetInstance()->m_user.reset();
        Deliver(OnRewardPopup, Reward(5, 3, 550201, 3, 1));
        CRewardPopup* popup = Shown<CRewardPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Text(popup, kRewardPopupMessage),
                  manager ? u"12경기를 완료하여\n쿠폰 3개를 획득하셨습니다." : u"0경기를 완료하여\n쿠폰 3개를 획득하셨습니다.")
            << manager;
        popup->Close();
    }
    // Taken back before source goes out of scope, since the user data itself lives on until
    // TearDown.
    CMyInfo::GetInstance()->m_league = nullptr;
    CMyInfo::GetInstance()->m_user.reset();
}

namespace {
// Supplies the manager level the level-up popup works from. The test changes the field before each
// message, so one host serves all cases.
class CLevelHost : public ILobbyHost {
public:
    int ManagerLevel() override { return level; }
    int level = 1;
};
} // namespace

// The level-up reward (171, kind 0): the received item alone, or beside the
// level table's reward of the level reached; the next reward; the top
// level's notice.
TEST_F(rewardpopup_Dialogs, TheLevelUpRewardShowsTheLevelAndNextRewards)
{
    Add(700100, u"상자", 1);
    Add(550201, u"쿠폰", 1);
    // Type 3 makes this the short kind: its text is the name and the period without a count,
    // "훈련권\n7일".
    Add(300102, u"훈련권", 1, u"3");
    Add(630103, u"계약서", 1);
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    // Builds a row of the level table: a is the level, b the product given at it and text the line
    // shown for it.
    auto row = [](std::int32_t level, std::int32_t product, char16_t const* text) {
        SLevelUpReward2 r;
        r.a = level;
        r.b = product;
        r.text = ZXStringW(text);
        return r;
    };
    // Levels 20, 50 and 100 leave gaps on purpose. The next reward is the first row above the
    // current level: 19 gives 20, 20 gives 50, 60 gives 100, and 999 finds none and shows 0.
    data.m_levelUpRewards2.Add(row(20, 300102, u"20레벨 보상"));
    data.m_levelUpRewards2.Add(row(50, 630103, u"50레벨 보상"));
    data.m_levelUpRewards2.Add(row(100, 550201, u"100레벨 보상"));
    CLevelHost host;
    SetLobbyHost(&host);
    // Creates the main bar ahead of the popups, so that a closing popup has a bar to tell.
    CMainBar::GetInstance();
    // Add leaves slot 2 unset. This popup takes its tooltip description from slot 2, where the
    // one-item popup uses slot 1, so the two slots get different words. FindItemInfo works here
    // with the code because Add made the key equal to it.
    CShop::GetInstance()->FindItemInfo(700100)->texts[2] = ZXStringW(u"둘째 칸");
    CShop::GetInstance()->FindItemInfo(300102)->texts[2] = ZXStringW(u"훈련 설명");

    auto at = [](CPane* p) {
        int x = 0, y = 0;
        p->GetPosition(x, y);
        return std::pair<int, int>(x, y);
    };
    struct Case {
        int level;
        std::uint32_t product;
        bool levelPart;
        std::u16string received, levelText, nextLevel, nextText;
        bool top;
    } const cases[] = {
        // No record for level 19: the received item alone, in the middle.
        {19, 700100, false, u"상자\n(7일) 2개", u"", u"20", u"20레벨 보상", false},
        // Level 20 has its record: both items, the received one moved left;
        // the level reward is of a short kind, so its own text is its name
        // and its amount text.
        {20, 550201, true, u"쿠폰\n2개", u"훈련권\n7일", u"50", u"50레벨 보상", false},
        // The next reward at level 100 is set smaller; an unknown product
        // leaves the received item's picture and text empty.
        {60, 999999, false, u"", u"", u"100", u"100레벨 보상", false},
        // Past the table: next level 0; at 999 the notice replaces the
        // next-level part.
        {999, 700100, false, u"상자\n(7일) 2개", u"", u"0", u"", true},
    };
    for (Case const& c : cases) {
        host.level = c.level;
        // Reward kind 0 with a count of 2, hence the "2개" in the expected texts.
        Deliver(OnRewardPopup, Reward(5, 0, c.product, 2, 1));
        auto* popup = Shown<CRewardPopUp3>();
        ASSERT_NE(popup, nullptr) << c.level;
        EXPECT_EQ(Text(popup, kLevelRewardReceivedText), c.received) << c.level;
        EXPECT_EQ(Text(popup, kLevelRewardLevelText), c.levelText) << c.level;
        EXPECT_EQ(Text(popup, kLevelRewardNextLevel), c.nextLevel) << c.level;
        EXPECT_EQ(Text(popup, kLevelRewardNextText), c.nextText) << c.level;
        // These five children belong to the reward of the level reached and must appear or vanish
        // together.
        for (int child : {kLevelRewardLevelLabel, kLevelRewardLevelText, kLevelRewardLevelIcon, kLevelRewardFrameA,
                          kLevelRewardFrameB})
            EXPECT_EQ(popup->GetChildByIndex(child)->IsVisible() != 0, c.levelPart) << c.level << " child " << child;
        // The received item's icon, frame and text move as a group. Alone they stand in the
        // middle, with the icon at x 184; beside the level's reward they go left, with the icon at
        // x 75. Frame and text keep their height and the icon differs by one pixel.
        const auto icon = at(popup->GetChildByIndex(kLevelRewardReceivedIcon));
        const auto frame = at(popup->GetChildByIndex(kLevelRewardReceivedFrame));
        const auto text = at(popup->GetChildByIndex(kLevelRewardReceivedText));
        if (c.levelPart) {
            EXPECT_EQ(icon, std::make_pair(75, 114));
            EXPECT_EQ(frame, std::make_pair(65, 103));
            EXPECT_EQ(text, std::make_pair(20, 213));
        } else {
            EXPECT_EQ(icon, std::make_pair(184, 113)) << c.level;
            EXPECT_EQ(frame, std::make_pair(173, 103)) << c.level;
            EXPECT_EQ(text, std::make_pair(127, 213)) << c.level;
        }
        // The notice and the next-level part exclude each other, and the background changes its
        // state with them.
        EXPECT_EQ(popup->GetChildByIndex(kLevelRewardTopNotice)->IsVisible() != 0, c.top) << c.level;
        EXPECT_EQ(popup->GetChildByIndex(kLevelRewardNextText)->IsVisible() != 0, !c.top) << c.level;
        EXPECT_EQ(popup->GetChildByIndex(kLevelRewardNextIcon)->IsVisible() != 0, !c.top) << c.level;
        EXPECT_EQ(dynamic_cast<CImgCtrl*>(popup->GetChildByIndex(kLevelRewardBackground))->TStateTrigger<int>::GetState(),
                  c.top ? 1 : 0)
            << c.level;
        // Only a level of three digits is set in the small font: 20, 50 and the 0 past the table
        // keep the normal size, 100 does not.
        EXPECT_EQ(dynamic_cast<CTxtCtrl*>(popup->GetChildByIndex(kLevelRewardNextLevel))->GetFontSize() ==
                      kLevelRewardSmallFont,
                  c.nextLevel == u"100")
            << c.level;
        if (c.level == 20) {
            CPane* own = popup->GetChildByIndex(kLevelRewardLevelIcon);
            EXPECT_EQ(own->GetLastImagePath(), u"item\\i300102.tga");
            EXPECT_EQ(own->GetTooltipText(), u"훈련권\n7일");
            EXPECT_EQ(own->GetTooltipDesc(), u"훈련 설명");
            // The frame's tooltip carries the level table's own text, while the icon beside it
            // describes the product.
            EXPECT_EQ(popup->GetChildByIndex(kLevelRewardFrameB)->GetTooltipDesc(), u"20레벨 보상");
            EXPECT_EQ(popup->GetChildByIndex(kLevelRewardNextIcon)->GetLastImagePath(), u"item\\i630103.tga");
            Grab("reward_levelup.png");
        }
        if (c.level == 19) {
            CPane* received = popup->GetChildByIndex(kLevelRewardReceivedIcon);
            EXPECT_EQ(received->GetLastImagePath(), u"item\\i700100.tga");
            EXPECT_EQ(received->GetTooltipText(), u"상자\n(7일) 2개");
            EXPECT_EQ(received->GetTooltipDesc(), u"둘째 칸") << "the tooltip's description is text slot 2";
        }
        if (c.product == 999999) {
            EXPECT_EQ(popup->GetChildByIndex(kLevelRewardReceivedIcon)->GetLastImagePath(), u"");
        }
        // Cleared on every pass, so the 1 checked below must come from this popup and not from the
        // one before.
        CMainBar::GetInstance()->SetLevelRewardSeen(0);
        ZRef<CPaneID> close = CPaneID::Make({kLevelRewardClose});
        popup->OnChildBtnClicked(close.get(), 0);
        EXPECT_EQ(Shown<CRewardPopUp3>(), nullptr);
        EXPECT_EQ(CMainBar::GetInstance()->LevelRewardSeen(), 1) << "the popup tells the main bar as it goes";
    }
}

TEST_F(rewardpopup_Dialogs, TheLetterEventCountsAndNamesTheLetter)
{
    struct Case {
        std::uint16_t letter;
        std::u16string name;
        std::uint32_t colour;
    } const cases[] = {
        {11, u"회색 H 알파벳", 0xff666666}, {12, u"파랑 A 알파벳", 0xff4d7cce}, {16, u"오렌지 K 알파벳", 0xffee6100},
        {17, u"", 0},
    };
    // Letter 17 has neither name nor colour although it lies within the counted range of 11 to 19.
    for (Case const& c : cases) {
        SHalvikLetter look = HalvikLetter(c.letter);
        EXPECT_EQ(look.name, c.name) << c.letter;
        EXPECT_EQ(look.colour, c.colour) << c.letter;
    }
    // Letters are counted from 11, so letter 12 is slot 1. It starts at 4 and must show 5 once the
    // message has arrived.
    CMyInfo::GetInstance()->m_eventStepCounts[1] = 4;
    CSendPacket p(150);
    p.WriteU16(12);
    Deliver(OnEventStep, p);
    auto* dialog = Shown<CHalvikEventDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, kHalvikFirstCount + 1), u"5") << "the letter found is counted first";
    EXPECT_EQ(Text(dialog, kHalvikFirstCount), u"0");
    EXPECT_EQ(Text(dialog, kHalvikName), u"파랑 A 알파벳");
    // The picture's state uses the same offset: 12 minus 11 is 1.
    EXPECT_EQ(dynamic_cast<CImgCtrl*>(dialog->GetChildByIndex(kHalvikLetter))->TStateTrigger<int>::GetState(), 1);
    EXPECT_EQ(Text(dialog, kHalvikNotice), u"홈페이지에서 'HAL~VIK를 찾GO! 모으GO! 아이템받GO!'\n이벤트의 자세한 내용을 확인해보세요.");
    Grab("reward_halvik.png");
    ZRef<CPaneID> ok = CPaneID::Make({kHalvikOk});
    dialog->OnChildBtnClicked(ok.get(), 0);
    EXPECT_EQ(Shown<CHalvikEventDialog>(), nullptr);
    CSendPacket outside(150);
    outside.WriteU16(25);
    Deliver(OnEventStep, outside);
    ASSERT_NE(Shown<CHalvikEventDialog>(), nullptr) << "opens whatever the letter";
    int total = 0;
    // Adds up every slot, so a count that landed in any other slot for letter 25 would show too.
    // The 5 is the 4 set above plus the one letter 12.
    for (std::int32_t n : CMyInfo::GetInstance()->m_eventStepCounts) total += n;
    EXPECT_EQ(total, 5) << "and counts nothing for a letter outside 11 to 19";
}

TEST(rewardroll_Pace, TheRollSlowsAndEndsAfter55Pictures)
{
    // Follows the pace as the dialog does, passing each tick's next value into the following call.
    std::uint32_t v = 1;
    int ticks = 0;
    std::vector<std::uint32_t> firstValues, intervals;
    for (SRollTick t; NextRollTick(v, t); v = t.next) {
        if (ticks < 6)
            firstValues.push_back(v);
        intervals.push_back(t.intervalMs);
        ++ticks;
    }
    EXPECT_EQ(ticks, 55);
    // Each value is the last times 4 divided by 3 in whole numbers, and at least 3: 1 gives 1 and
    // is raised to 3, then 4, 16/3 = 5, 20/3 = 6 and 24/3 = 8.
    EXPECT_EQ(firstValues, (std::vector<std::uint32_t> {1, 3, 4, 5, 6, 8}));
    EXPECT_EQ(intervals.front(), 30u);
    // After the loop v is the value that was refused, one step beyond the last tick. Taking 3/4 of
    // it leads back to the last accepted value, whose ten-thousandth part was the last pause.
    EXPECT_EQ(intervals.back(), v * 3 / 4 / 10000) << "the last pause is the pace's step";
    EXPECT_GT(v / 10000, 870u);
    long total = 0;
    for (std::uint32_t ms : intervals) total += ms;
    EXPECT_NEAR(total, 4650, 50) << "about 4.65 s";
}

TEST_F(rewardpopup_Dialogs, TheTreasureRollWalksTheSharedListAndShowsTheReward)
{
    // Products whose keys are not their item codes: the dialog's codes are
    // item codes.
    Add(700100, u"상자", 2, u"1", 801);
    Add(700200, u"열쇠", 1, u"1", 802);
    auto open = [&](std::vector<std::int64_t> values) {
        // The numbers are the reward's code, its amount and then the list of codes to roll
        // through; the three texts fill the opening lines.
        EXPECT_TRUE(OpenRegisteredDialog({"CRewardDialog", std::move(values), {u"제목", u"머리", u"본문"}}));
        return Shown<CRewardDialog>();
    };
    // The result refills the main bar's item list, which walks the owned
    // items once.
    static int refills;
    refills = 0;
    SetBarSources({nullptr, [] {
                       ++refills;
                       return std::vector<SBarOwned> {};
                   }});
    ASSERT_NE(CMainBar::GetInstance(), nullptr);
    // Taken after the bar exists, so a fill made while creating it is not counted as the dialog's.
    const int before = refills;
    CRewardDialog* dialog = open({700200, 3, 700100, 999, 700200});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, kRollText1), u"제목");
    EXPECT_FALSE(dialog->GetChildByIndex(kRollClose)->IsVisible());
    ZRef<CPaneID> receive = CPaneID::Make({kRollReceive});
    dialog->OnChildBtnClicked(receive.get(), 0);
    EXPECT_FALSE(dialog->GetChildByIndex(kRollReceive)->IsVisible());
    // Four pictures: the list's codes in turn, an unknown one as LP, and
    // round again.
    std::vector<std::u16string> pictures;
    std::uint32_t v = 1;
    // Plays the timer by hand with the values the dialog would arm itself with. List positions 0,
    // 1 and 2 give 700100, the unknown 999 and 700200, and the fourth tick starts again at 0.
    for (int i = 0; i < 4; ++i) {
        dialog->OnTimer(kRewardRollTimer, v);
        pictures.push_back(dialog->GetChildByIndex(kRollImage)->GetLastImagePath());
        SRollTick t;
        NextRollTick(v, t);
        v = t.next;
    }
    EXPECT_EQ(pictures, (std::vector<std::u16string> {u"item\\i700100.tga", u"item\\lp.tga", u"item\\i700200.tga",
                                                       u"item\\i700100.tga"}));
    EXPECT_EQ(refills, before) << "not while rolling";
    // A tenth of a thousandth of 9000000 is 900, past the end of the pace, so this tick shows the
    // result at once.
    dialog->OnTimer(kRewardRollTimer, 9000000);
    EXPECT_EQ(refills, before + 1);
    SetBarSources({});
    // The tick that ends the roll shows no rolled picture and is not counted.
    EXPECT_EQ(dialog->Ticks(), 4);
    EXPECT_EQ(Text(dialog, kRollReward), u"열쇠 3개");
    EXPECT_EQ(Text(dialog, kRollGreeting), u"축하드립니다.");
    EXPECT_TRUE(dialog->GetChildByIndex(kRollClose)->IsVisible());
    EXPECT_FALSE(dialog->GetChildByIndex(kRollBar)->IsVisible());
    EXPECT_TRUE(connection.sent.empty()) << "an item reward sends nothing";
    ZRef<CPaneID> close = CPaneID::Make({kRollClose});
    ASSERT_NE(CMainBar::GetInstance(), nullptr);
    // Checked before the click to show that the mark comes from the dialog's going and not from
    // its result.
    EXPECT_EQ(CMainBar::GetInstance()->RefreshMarked(), 0);
    dialog->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(Shown<CRewardDialog>(), nullptr);
    EXPECT_EQ(CMainBar::GetInstance()->RefreshMarked(), 1) << "the dialog marks the main bar as it goes";

    // A second dialog goes on where the first stopped; a reward the
    // catalogue does not know is LP, and its showing sends 44.
    dialog = open({555, 12345, 700100, 999, 700200});
    ASSERT_NE(dialog, nullptr);
    // The id only names a child position, so the one made for the first dialog works for the
    // second.
    dialog->OnChildBtnClicked(receive.get(), 0);
    dialog->OnTimer(kRewardRollTimer, 1);
    // Four ticks over three codes left the shared position at 1, which is 999 in this list, so the
    // LP picture comes first.
    EXPECT_EQ(dialog->GetChildByIndex(kRollImage)->GetLastImagePath(), u"item\\lp.tga");
    dialog->OnTimer(kRewardRollTimer, 9000000);
    EXPECT_EQ(Text(dialog, kRollReward), u"12,345 LP");
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, 44);
    EXPECT_TRUE(connection.sent[0].fields.empty());
    Grab("reward_roll.png");
}

TEST_F(rewardpopup_Dialogs, TheBingoRollDrawsTierItemsAndRunsModally)
{
    Add(700100, u"상자", 2);
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    STierItem boxItem;
    boxItem.value = 700100;
    // Tier 4 holds a single item, so whichever entry is picked from it must be 700100.
    data.m_bingoTiers[4].Add(boxItem);
    std::vector<int> draws;
    // Stands in for the random source: it notes the range asked for and returns 3, which counted
    // from tier 1 is tier 4.
    SetRewardRollRandom([&](int n) {
        draws.push_back(n);
        return 3; // tier 4 of 1 to 5
    });
    ScriptedModalLoop loop;
    loop.InstallModalLoop();
    std::vector<std::u16string> pictures;
    // Opening this dialog does not return until it is ended, so its steps are queued beforehand
    // and run inside the loop. What they find is kept in pictures, outside the dialog, and
    // compared after it has gone.
    loop.Then([&] {
        CRewardDialog* dialog = Shown<CRewardDialog>();
        ASSERT_NE(dialog, nullptr);
        ZRef<CPaneID> receive = CPaneID::Make({kRollReceive});
        dialog->OnChildBtnClicked(receive.get(), 0);
        dialog->OnTimer(kRewardRollTimer, 1);
        pictures.push_back(dialog->GetChildByIndex(kRollImage)->GetLastImagePath());
        dialog->OnTimer(kRewardRollTimer, 9000000);
        pictures.push_back(Text(dialog, kRollReward));
        // Ends the modal run; without it the opening call below would not come back.
        dialog->EndDialog(-1);
    });
    EXPECT_TRUE(OpenRegisteredDialog({"CRewardDialog", {555, 100}, {u"Congratulation!", u"빙고", u"은행"}}));
    // One rolled picture asks for one draw, out of 5 tiers.
    EXPECT_EQ(draws, (std::vector<int> {5}));
    EXPECT_EQ(pictures, (std::vector<std::u16string> {u"item\\i700100.tga", u""}))
        << "an unknown reward of the bingo kind shows no text";
    EXPECT_TRUE(connection.sent.empty()) << "and sends nothing";
    // Both hooks are process-wide and the random one refers to a local of this test, so they are
    // removed before it ends.
    SetRewardRollRandom(nullptr);
    SetModalLoop({});
}

} // namespace
