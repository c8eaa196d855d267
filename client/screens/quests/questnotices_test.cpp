// The quest completion notices on the sample layouts: the reward lines and
// their order, the dropped fourth line, the badge grade, the follow-up
// rows, the share button's switches and the share post.
#include "client/screens/quests/questnotices.h"

#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/quests/questdata.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// SetUp builds a small quest table in which each entry stands for one path through the notices,
// and adds one item to the shop. The tests then call the text builders directly or open a notice
// through Open and read its child panes by the indices of the layouts.
class questnotices_Notices : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        store = MakeEmptyStaticData();
        // After the name come LP, GP, item, badge and grade, so this quest gives 1000 LP and 500
        // GP and nothing else.
        Define(7001, 2, u"첫 승리", 1000, 500, 0, 0, 0);
        Define(12002, 2, u"결선 진출", 0, 0, 0, 0, 0);
        Define(12003, 2, u"결선 진출 2", 300, 0, 0, 0, 0);
        // Four rewards compete for three lines here, which is what drops the badge line.
        Define(7002, 2, u"모든 보상", 100, 200, 45001, 45501, 3);
        // Grade 10 is one more than kQuestBadgeGrades, the first grade without a picture.
        Define(7003, 2, u"높은 등급", 0, 0, 0, 45502, 10);
        Define(7004, 1, u"기본 퀘스트", 0, 0, 0, 0, 0);
        Define(7005, 1, u"다음 1", 0, 0, 0, 0, 0);
        Define(7006, 1, u"다음 2", 0, 0, 0, 0, 0);
        // Item 45999 is not added to the shop below, so this quest has a reward that cannot be
        // named.
        Define(7007, 2, u"모르는 상품", 0, 0, 45999, 0, 0);
        QUEST_INFO& basic = store->m_quests.GetOrAdd(7004);
        // 7010 has no definition and stands third. The known 7005 after it tells a walk that stops
        // at the gap from one that skips it, because a skip would fill the third row.
        for (std::int32_t id : {7005, 7006, 7010, 7005}) {
            QUEST_INFO f;
            f.id = id;
            basic.followUps.AddTail(f);
        }
        OBItemInfo item;
        item.key = 45001;
        item.name = ZXStringW(u"골드 상자");
        // This text becomes the amount in brackets, so the item line reads "골드 상자(3개)".
        item.texts[10] = ZXStringW(u"3개");
        CShop::GetInstance()->AddItemInfo(item);
    }
    void TearDown() override
    {
        store.reset();
        LobbySuite::TearDown();
    }
    void Define(std::int32_t id, std::int32_t category, char16_t const* name, std::int32_t lp, std::int32_t gp,
                std::int32_t item, std::int32_t badge, std::int32_t grade)
    {
        QUEST_INFO& q = store->m_quests.GetOrAdd(id);
        q.id = id;
        q.kind = category;
        q.title = ZXStringW(name);
        q.description = ZXStringW(u"조건");
        q.textI = ZXStringW(u"설명");
        // These fields are what the reward readers are expected to use: valueB for LP, valueC for
        // GP, valueD for the item, dailySetId for the badge and valueF for its grade.
        q.valueB = lp;
        q.valueC = gp;
        q.valueD = item;
        q.dailySetId = badge;
        q.valueF = grade;
    }
    template <class T>
    ZRef<T> Open(std::int32_t quest)
    {
        ZRef<T> n = new T();
        EXPECT_TRUE(n->Create());
        n->SetQuest(quest);
        return n;
    }
    static std::u16string TextOf(CPane* p, int child)
    {
        auto* t = p->GetChild<CTxtCtrl>(child);
        // The marker text keeps a missing text control from passing as an empty line.
        return t ? t->GetText() : u"(none)";
    }
    static bool Shown(CPane* p, int child) { return p->GetChildByIndex(child)->IsVisible(); }

    std::unique_ptr<COBPermanentData> store;
};

TEST_F(questnotices_Notices, RewardLinesFollowTheirOrderAndADroppedFourthLeavesTheBadgePicture)
{
    // Quest 12003 appears twice so that the ticket flag is the only difference between its two
    // rows. Quest 7007 expects three empty lines, as its unknown item takes none.
    struct Case {
        std::int32_t quest;
        bool ticket;
        std::u16string lines[3];
    } const cases[] = {
        {7001, true, {u"1000 LP", u"500 GP", u""}},
        {12002, true, {u"결선 토너먼트 티켓 한 장", u"", u""}},
        {12003, true, {u"300 LP", u"결선 토너먼트 티켓 한 장", u""}},
        {12003, false, {u"300 LP", u"", u""}},
        {7002, true, {u"100 LP", u"200 GP", u"골드 상자(3개)"}},
        {7007, true, {u"", u"", u""}},
    };
    for (Case const& c : cases) {
        const auto lines = QuestRewardLines(*store->FindQuestInfo(c.quest), c.ticket);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lines[static_cast<std::size_t>(i)], c.lines[i]) << c.quest << " line " << i;
    }
    ZRef<PQuestCompleteMsg> n = Open<PQuestCompleteMsg>(7002);
    EXPECT_EQ(TextOf(n.get(), 12), u"골드 상자(3개)") << "the badge line is dropped";
    EXPECT_EQ(n->GetChildByIndex(6)->GetLastImagePath(), u"quest\\badge\\badge_45501.tga");
    CPane* box = n->GetChildByIndex(7);
    ASSERT_TRUE(box->IsVisible());
    // Grade 3 must light child 2 alone, so the other eight are checked to be hidden as well.
    for (int g = 0; g < kQuestBadgeGrades; ++g)
        EXPECT_EQ(box->GetChildByIndex(g)->IsVisible(), g == 2) << "grade 3 is the third picture, " << g;
    EXPECT_EQ(TextOf(n.get(), 4), u"모든 보상 퀘스트 완료") << "the plain text of the green-named title";
    for (int image : {1, 2, 11})
        EXPECT_TRUE(Shown(n.get(), image));
}

TEST_F(questnotices_Notices, EmptyLinesHideTheirMarksAndAGradeAboveNineShowsAnEmptyBox)
{
    ZRef<PQuestCompleteMsg> n = Open<PQuestCompleteMsg>(7003);
    EXPECT_EQ(TextOf(n.get(), 8), u"높은 등급 (뱃지)");
    // The badge text is this quest's only line, so it moves up to the first row: mark 1 shows,
    // while marks 2 and 11 stay hidden.
    EXPECT_TRUE(Shown(n.get(), 1));
    EXPECT_FALSE(Shown(n.get(), 2));
    EXPECT_FALSE(Shown(n.get(), 11));
    // A grade above 0 shows the box, but grade 10 would need child 9 while the pictures end at
    // child 8, so none is lit.
    CPane* box = n->GetChildByIndex(7);
    EXPECT_TRUE(box->IsVisible());
    for (int g = 0; g < kQuestBadgeGrades; ++g)
        EXPECT_FALSE(box->GetChildByIndex(g)->IsVisible()) << g;
    ZRef<PQuestCompleteMsg> none = Open<PQuestCompleteMsg>(7001);
    EXPECT_FALSE(none->GetChildByIndex(7)->IsVisible()) << "no badge: the box stays hidden";
}

TEST_F(questnotices_Notices, TheLargeNoticeListsTheFollowUpsUpToTheFirstUnknown)
{
    ZRef<PQuestCompleteLarge> n = Open<PQuestCompleteLarge>(7004);
    EXPECT_EQ(TextOf(n.get(), 18), u"다음 1");
    EXPECT_EQ(TextOf(n.get(), 19), u"다음 2");
    EXPECT_EQ(TextOf(n.get(), 20), u"") << "7010 has no definition: the walk stops";
    // Marks 15 and 16 belong to the two filled rows. Mark 17 stays hidden because the walk ended
    // before the third row.
    EXPECT_TRUE(Shown(n.get(), 15));
    EXPECT_TRUE(Shown(n.get(), 16));
    EXPECT_FALSE(Shown(n.get(), 17));
    EXPECT_EQ(n->GetChildByIndex(18)->GetTooltipDesc(), u"설명");
}

TEST_F(questnotices_Notices, TheShareButtonFollowsSwitchesTwentyOneAndFortyEight)
{
    // The last two rows have both switches on and differ only in the account. Without one the
    // portal's button and image show; with one the social share comes first and the image stays
    // hidden.
    struct Case {
        int f21, f48;
        char16_t const* account;
        bool share, image;
    } const cases[] = {
        {1, 0, u"portal", true, false}, {1, 0, u"", false, false}, {0, 0, u"portal", false, false},
        {0, 1, u"", true, true},        {1, 1, u"", true, true},   {1, 1, u"portal", true, false},
    };
    for (Case const& c : cases) {
        host.features[kQuestShareFeature] = c.f21;
        host.features[kQuestPortalFeature] = c.f48;
        CMyInfo::GetInstance()->m_portalAccount = ZXStringW(c.account);
        ZRef<PQuestCompleteSmall> n = Open<PQuestCompleteSmall>(7001);
        EXPECT_EQ(Shown(n.get(), 5), c.share) << c.f21 << c.f48;
        EXPECT_EQ(Shown(n.get(), 6), c.image) << c.f21 << c.f48;
        n->Close();
    }
    // The account lives in a shared instance, so it is emptied again for the tests that follow.
    CMyInfo::GetInstance()->m_portalAccount = ZXStringW();
}

TEST_F(questnotices_Notices, TheSharePostNamesTheRewardsByNoticeKind)
{
    QUEST_INFO const& q = *store->FindQuestInfo(7002);
    // The two blanks before the closing phrase are one from the end of the item piece and one from
    // the start of the tail.
    EXPECT_EQ(QuestShareBody(EQuestPopup::CompleteMessage, q),
              u"모든 보상 퀘스트를 달성하여 100 LP ,200 GP ,골드 상자(3개)  보상을 획득했습니다. 퀘스트 달성조건 - 조건");
    EXPECT_EQ(QuestShareBody(EQuestPopup::Large, q),
              u"모든 보상 퀘스트를 달성하여 100 LP,  ,200 GP,  ,골드 상자(3개)  보상을 획득했습니다. 퀘스트 달성조건 - 조건");
    // The small notice's text leaves the rewards out, although this quest has all of them.
    EXPECT_EQ(QuestShareBody(EQuestPopup::Small, q), u"모든 보상 퀘스트를 달성했습니다. 퀘스트 달성조건 - 조건");
}

TEST_F(questnotices_Notices, TheSeamRunsTheNoticeModallyAndItsCloseButtonEndsIt)
{
    CLobbyQuestMessageUi ui;
    std::u16string title;
    // ShowQuestPopup does not return until the notice closes, so the checks and the closing click
    // have to be queued before it is called.
    loop.Then([&] {
        auto* top = dynamic_cast<PQuestNotice*>(questdata::TopPane());
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->Kind(), EQuestPopup::Large);
        title = TextOf(top, 3);
        // Child 1 is the close button in the large layout, and child 3, read just before, is its
        // title.
        ZRef<CPaneID> id = CPaneID::Make({1});
        top->OnChildBtnClicked(id.get(), 0);
    });
    ui.ShowQuestPopup(EQuestPopup::Large, 7004);
    // An empty script shows that the queued step really ran; otherwise the checks inside it could
    // be missed without a failure.
    EXPECT_TRUE(loop.script.empty());
    EXPECT_EQ(title, u"기본 퀘스트 퀘스트 완료");
}

} // namespace
