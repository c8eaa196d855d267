// Reward, event and card-result messages as the test server writes them.
#include "client/handlers/rewardmessages.h"

#include "client/core/app/nation.h"
#include "client/data/managers/session.h"
#include "client/ui/common/handlertest_util.h"
#include "client/handlers/purchasemessages.h"
#include "tools/testserver/lobby/lobbymessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Recorder : IPurchaseUi {
    std::vector<std::u16string> shown;
    std::vector<SDialogRequest> dialogs;
    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    void OpenDialog(const SDialogRequest& r) override { dialogs.push_back(r); }
};

using Values = std::vector<std::int64_t>;
using Texts = std::vector<std::u16string>;

struct Case {
    const char* name;
    int nation;
    std::function<ob2test::OutMessage()> message;
    int (*handler)(CInPacket&);
    std::string dialog; // empty: none opened
    Values values;
    Texts texts;
    Texts shown;
};

class RewardMessages : public ::testing::Test {
protected:
    void SetUp() override { SetPurchaseUi(&ui); }
    void TearDown() override
    {
        SetPurchaseUi(nullptr);
        SetNationCodeForTesting(-1);
    }
    void Run(const Case& c)
    {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        SetNationCodeForTesting(c.nation);
        const ob2test::OutMessage m = c.message();
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(m, static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8), wire);
        c.handler(in);
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(ui.shown, c.shown);
        if (c.dialog.empty()) {
            EXPECT_TRUE(ui.dialogs.empty());
            return;
        }
        ASSERT_EQ(ui.dialogs.size(), 1u);
        EXPECT_EQ(ui.dialogs[0].name, c.dialog);
        EXPECT_EQ(ui.dialogs[0].values, c.values);
        EXPECT_EQ(ui.dialogs[0].texts, c.texts);
    }
    Recorder ui;
};

ob2test::CardFields Card()
{
    ob2test::CardFields c;
    c.id = 501;
    c.serial = 9;
    c.player = 123456;
    c.grade = 3;
    c.games = 40;
    c.price = 9000;
    c.rate = 50;
    c.kind = 3;
    return c;
}

} // namespace

TEST_F(RewardMessages, UniformBonuses)
{
    using namespace ob2test;
    const UniformExtra extra {u"마법 유니폼", 7, 8};
    const Case cases[] = {
        {"100 plain", 0, [] { return MakeUniformBonus(1, 2, 0, nullptr); }, OnUniformBonus,
         "CMagicUniformBonusDialog", {1, 2}, {}, {}},
        {"100 flag outside nation 5 reads no text", 4, [] { return MakeUniformBonus(1, 2, 1, nullptr); },
         OnUniformBonus, "CMagicUniformBonusDialog", {1, 2}, {}, {}},
        {"100 flag in nation 5", 5, [&] { return MakeUniformBonus(1, 2, 1, &extra); }, OnUniformBonus,
         "CMagicUniformBonusDialog", {1, 2, 1, 7, 8}, {u"마법 유니폼"}, {}},
        {"101 with its list", 0,
         [] { return MakeUniformBonusList(1, 0, 10, 20, 30, 40, {5, 6, 7}, 1, nullptr); }, OnUniformBonusList,
         "CMagicUniformBonusDialog2", {1, 0, 10, 20, 30, 40, 1, 0, 0, 3, 5, 6, 7}, {}, {}},
        {"101 in nation 5", 5, [&] { return MakeUniformBonusList(0, 1, 10, 20, 30, 40, {}, 1, &extra); },
         OnUniformBonusList, "CMagicUniformBonusDialog2", {0, 1, 10, 20, 30, 40, 1, 7, 8, 0}, {u"마법 유니폼"}, {}},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(RewardMessages, EventStepsCountOnlyElevenToNineteen)
{
    CMyInfo* me = CMyInfo::GetInstance();
    // One counter for each of the steps 11 to 19.
    ASSERT_EQ(std::size(me->m_eventStepCounts), 9u);
    for (std::int32_t& n : me->m_eventStepCounts)
        n = 0;
    struct Step {
        std::uint16_t step;
        int counter; // -1: none
    } steps[] = {{10, -1}, {11, 0}, {15, 4}, {19, 8}, {20, -1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.step);
        std::vector<std::int32_t> before(std::begin(me->m_eventStepCounts), std::end(me->m_eventStepCounts));
        Run({"150", 0, [&] { return ob2test::MakeEventStep(s.step); }, OnEventStep, "CHalvikEventDialog",
             {s.step, me->m_event.index}, {}, {}});
        if (s.counter >= 0)
            ++before[static_cast<std::size_t>(s.counter)];
        EXPECT_EQ(std::vector<std::int32_t>(std::begin(me->m_eventStepCounts), std::end(me->m_eventStepCounts)),
                  before);
    }
}

TEST_F(RewardMessages, EventRewards)
{
    using namespace ob2test;
    const std::u16string item = u"<font color ='blue'>봄맞이</font> 이벤트로 아이템을 드립니다.";
    const Case cases[] = {
        {"4 with LP", 0, [] { return MakeEventRewardLP(300, u"봄맞이"); }, OnEventReward, "", {}, {},
         {u"<font color ='blue'>봄맞이</font> 이벤트로 300 LP를 드립니다."}},
        {"4 without LP", 0, [] { return MakeEventRewardLP(0, u"봄맞이"); }, OnEventReward, "", {}, {}, {}},
        {"5 item", 0, [] { return MakeEventRewardItem(700, 3, 0, u"", u"봄맞이", 0, 0); }, OnEventReward,
         "CItemInfoDialog", {700, 3}, {item}, {}},
        {"5 item after today's games", 0, [] { return MakeEventRewardItem(700, 3, 1, u"", u"봄맞이", 1, 5); },
         OnEventReward, "CItemInfoDialog", {700, 3}, {u"오늘  <font color ='red'>5판</font> 완료해서 " + item}, {}},
        {"5 refused", 0, [] { return MakeEventRewardItem(700, 3, -2, u"이미 받았습니다", u"봄맞이", 1, 5); },
         OnEventReward, "", {}, {}, {u"이미 받았습니다"}},
        {"other kind reads nothing", 0, [] { return OutMessage::Make(152, {9}); }, OnEventReward, "", {}, {}, {}},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(RewardMessages, RewardPopupsAndChoices)
{
    using namespace ob2test;
    const Case cases[] = {
        {"171 variant 2", 0, [] { return MakeRewardPopup(5, 2, 10, 20, 1); }, OnRewardPopup, "CRewardPopup",
         {2, 10, 20}, {}, {}},
        {"171 variant 0", 0, [] { return MakeRewardPopup(5, 0, 10, 20, 1); }, OnRewardPopup, "CRewardPopUp3",
         {0, 10, 20}, {}, {}},
        {"171 not shown", 0, [] { return MakeRewardPopup(5, 2, 10, 20, 0); }, OnRewardPopup, "", {}, {}, {}},
        {"171 other kind", 0, [] { return MakeRewardPopup(4, 0, 0, 0, 0); }, OnRewardPopup, "", {}, {}, {}},
        {"172 list", 0, [] { return MakeWinRewardChoice(0, 0, {{1, 2}, {3, 4}}); }, OnWinRewardChoice,
         "ShowRewardList", {1, 2, 3, 4}, {}, {}},
        // Kind 2 opens the special-match candidate popup, not a dialog seam.
        {"172 choice after a win", 0, [] { return MakeWinRewardChoice(2, 55, {{7, 8}}); }, OnWinRewardChoice, "", {},
         {}, {}},
        {"172 team 0 ends", 0, [] { return MakeWinRewardChoice(2, 0, {}); }, OnWinRewardChoice, "", {}, {}, {}},
        {"173 shown", 0, [] { return MakeItemRewardInfo(5, 800, 2, 1); }, OnItemRewardInfo, "CItemInfoDialog",
         {800, 2}, {}, {}},
        {"173 not shown", 0, [] { return MakeItemRewardInfo(5, 800, 2, 0); }, OnItemRewardInfo, "", {}, {}, {}},
        {"174 kind 3", 0, [] { return MakeBeginnerLevelUpReward(3); }, OnBeginnerLevelUpReward,
         "CRewardBeginnerLevelUpDialog", {}, {}, {}},
        {"174 kind 10", 0, [] { return MakeBeginnerLevelUpReward(10); }, OnBeginnerLevelUpReward,
         "CRewardBeginnerLevelUpDialog2", {}, {}, {}},
        {"174 kind 4 opens nothing", 0, [] { return MakeBeginnerLevelUpReward(4); }, OnBeginnerLevelUpReward, "",
         {}, {}, {}},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(RewardMessages, CardResults)
{
    using namespace ob2test;
    // Id, serial, player, grade, games and the kind the frame is drawn by.
    const Values card {501, 9, 123456, 3, 40, 3};
    auto with = [&](Values head) {
        head.insert(head.end(), card.begin(), card.end());
        return head;
    };
    const Case cases[] = {
        {"233 opened", 0, [] { return MakeCardOpenResult(233, true, Card()); }, OnCardContinueOpenResult,
         "CCardContinueOpenDetailDlg", with({5, 6}), {}, {}},
        {"234 opened", 0, [] { return MakeCardOpenResult(234, true, Card()); }, OnCardContinueOpenResult2,
         "CCardContinueOpenDetailDlg", with({6, 5}), {}, {}},
        {"233 refused", 0, [] { return MakeCardOpenResult(233, false, Card(), u"카드가 없습니다"); },
         OnCardContinueOpenResult, "", {}, {}, {u"카드가 없습니다"}},
        {"247 converted", 0, [] { return MakeCardConvertResult(1, 2, Card()); }, OnCardConvertResult,
         "CCCardConvertDlg", with({1, 2}), {}, {}},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(RewardMessages, ShortMessagesThrow)
{
    struct Short {
        std::uint16_t id;
        int (*handler)(CInPacket&);
        ob2test::Bytes fields;
    } cases[] = {
        {100, OnUniformBonus, {1, 0, 0, 0}},
        {101, OnUniformBonusList, {1, 1}},
        {150, OnEventStep, {11}},
        {152, OnEventReward, {5, 1, 0}},
        {171, OnRewardPopup, {5, 1}},
        {172, OnWinRewardChoice, {2, 1, 0, 0}},
        {173, OnItemRewardInfo, {5}},
        {174, OnBeginnerLevelUpReward, {3}},
        {233, OnCardContinueOpenResult, {1, 0, 0}},
        {247, OnCardConvertResult, {1, 1, 0}},
    };
    for (const Short& s : cases) {
        SCOPED_TRACE(s.id);
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(ob2test::OutMessage::Make(s.id, s.fields), s.id, wire);
        ExpectShortRead([&] { s.handler(in); });
    }
}

namespace {

TEST_F(RewardMessages, TheLevelUpOfferGoesToTheRegisteredChoiceInsteadOfTheDialogSeam)
{
    std::vector<STierItemList::STierItem> offered;
    SetLevelUpRewardOpener([&](std::vector<STierItemList::STierItem> c) { offered = std::move(c); });
    const ob2test::OutMessage m = ob2test::MakeWinRewardChoice(0, 0, {{11, 1}, {12, 2}, {13, 3}});
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(m, 172, wire);
    OnWinRewardChoice(in);
    SetLevelUpRewardOpener(nullptr);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_TRUE(ui.dialogs.empty());
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[2].id, 13);
    EXPECT_EQ(offered[2].value, 3);
}

} // namespace
