// The prize icon: a player card's face, crest and plus, an item's picture
// and tooltip, LP, the zoom of 0.8 that moves the marks in (another only
// zooms), and the tooltip over the zoomed area only.
#include "client/ui/common/cardfaceicon.h"

#include "client/core/app/log.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char16_t kIconLayout[] =
    u"<p><inr sel=0 pane=_tfaceicon x=100 y=50 visible=1/></p>";
constexpr char kIcon[] = "<pane width=80 height=100>"
                         "<img x=0 y=0 width=80 height=100 visible=1/><img x=4 y=4 width=20 height=20 visible=1/>"
                         "<img x=10 y=10 width=60 height=60 visible=1/><img x=10 y=10 width=60 height=80 visible=1/>"
                         "<img x=50 y=70 width=20 height=20 visible=1/><txt x=50 y=80 width=30 height=16 visible=1/>"
                         "<img x=20 y=60 width=40 height=30 visible=1/></pane>";

class faceicon_Pane : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("faceicon");
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}, {"xml/_tfaceicon.xml", kIcon}});
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        OBPlayer p;
        p.displayName = ZXStringW(u"J. Park");
        p.blocks.SetAt(0, OBPlayerVarAttrAndPosition {});
        data->m_players.SetAt(98301, p);
        OBTeam t;
        t.name = ZXStringW(u"서울");
        data->m_teams.SetAt(20, t);
        OBItemInfo item;
        item.key = 98401;
        item.itemCode = 98401;
        item.name = ZXStringW(u"에너지 드링크");
        item.iconName = ZXStringW(u"use_98401");
        item.iconName2 = ZXStringW(u"[소모] ");
        CShop::GetInstance()->AddItemInfo(item);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        host = new CPane();
        host->RegisterChildCreator(&NewPane<CPlayerCardFaceIconPane>, SStaticID {0});
        ASSERT_EQ(LoadLayoutText(host.get(), kIconLayout, u"t", pm->GetRoot(), 0, -1, 0), 1);
        host->InitialUpdateAll();
        icon = host->GetChild<CPlayerCardFaceIconPane>(0);
        ASSERT_NE(icon, nullptr);
    }
    void TearDown() override
    {
        icon = nullptr;
        host = nullptr;
        delete CShop::Published();
        data.reset();
        DeletePaneSingletons();
        folder.reset();
    }
    bool Shown(int child) { return icon->GetChildByIndex(child)->IsVisible() != 0; }
    int State(int child) { return icon->GetChild<CImgCtrl>(child)->TStateTrigger<int>::GetState(); }
    std::pair<int, int> At(int child)
    {
        int x = 0, y = 0;
        icon->GetChildByIndex(child)->GetPosition(x, y);
        return {x, y};
    }
    std::u16string TooltipAt(int x, int y)
    {
        SInputEvent e;
        e.x = x;
        e.y = y;
        icon->OnMouseMove(e);
        return e.tooltipText;
    }

    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    ZRef<CPane> host;
    CPlayerCardFaceIconPane* icon = nullptr;
};

TEST_F(faceicon_Pane, APlayerCardAnItemAndLP)
{
    icon->SetContent(20, 98301, 5, 0, false);
    EXPECT_EQ(icon->GetTooltipText(), u"J. Park");
    EXPECT_EQ(State(kFaceIconBadge), 1) << "plus 5 and more";
    EXPECT_EQ(icon->GetChild<CTxtCtrl>(kFaceIconPlus)->GetText(), u"+5");
    EXPECT_TRUE(Shown(kFaceIconCrest) && Shown(kFaceIconFace) && Shown(kFaceIconBadge));
    EXPECT_FALSE(Shown(kFaceIconPicture));
    EXPECT_FALSE(Shown(kFaceIconLP));
    icon->SetContent(0, 98301, 4, 0, false);
    EXPECT_EQ(State(kFaceIconBadge), 0);
    EXPECT_FALSE(Shown(kFaceIconCrest)) << "no team";

    icon->SetContent(0, 0, 0, 98401, false);
    EXPECT_EQ(icon->GetTooltipText(), u"[소모] 에너지 드링크");
    EXPECT_EQ(icon->GetChildByIndex(kFaceIconPicture)->GetLastImagePath(), u"item\\use_98401.tga");
    EXPECT_TRUE(Shown(kFaceIconPicture));
    EXPECT_FALSE(Shown(kFaceIconFace) || Shown(kFaceIconBadge) || Shown(kFaceIconPlus)) << "no plus";
    icon->SetContent(0, 0, 7, 98401, false);
    EXPECT_TRUE(Shown(kFaceIconBadge) && Shown(kFaceIconPlus));
    EXPECT_EQ(icon->GetChild<CTxtCtrl>(kFaceIconPlus)->GetText(), u"+7");

    // The item cells above hid the LP mark: an LP prize in the same cell
    // shows it again.
    icon->SetContent(0, 0, 0, 0, true);
    EXPECT_EQ(icon->GetChildByIndex(kFaceIconPicture)->GetLastImagePath(), u"shop\\_lp.tga");
    EXPECT_TRUE(Shown(kFaceIconLP)) << "LP shows its decoration";
    EXPECT_EQ(icon->GetTooltipText(), u"[소모] 에너지 드링크") << "an empty tooltip leaves the last";
    icon->SetContent(0, 0, 0, 98401, false);
    icon->SetContent(0, 98301, 3, 0, true);
    EXPECT_TRUE(Shown(kFaceIconLP)) << "a card with LP too";
    icon->SetContent(0, 0, 0, 0, false);
    EXPECT_FALSE(Shown(kFaceIconLP));
    EXPECT_TRUE(Shown(kFaceIconPicture)) << "only the picture, as it was";
}

TEST_F(faceicon_Pane, OnlyTheSmallZoomMovesTheMarksAndTheTooltipFollowsTheZoom)
{
    icon->SetContent(20, 98301, 5, 0, false);
    const auto badge = At(kFaceIconBadge), plus = At(kFaceIconPlus), lp = At(kFaceIconLP), crest = At(kFaceIconCrest),
               face = At(kFaceIconFace);
    GetLog().Init(CLog::kChannels);
    std::vector<std::string> lines;
    CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
    icon->SetZoom(0.9f, 0, 0);
    EXPECT_EQ(At(kFaceIconBadge), badge) << "another factor only zooms";
    icon->SetZoom(kFaceIconSmallZoom, 0, 0);
    CLog::SetLineSink(nullptr);
    EXPECT_EQ(At(kFaceIconBadge), std::make_pair(badge.first - 14, badge.second));
    EXPECT_EQ(At(kFaceIconPlus), std::make_pair(plus.first - 14, plus.second));
    EXPECT_EQ(At(kFaceIconLP), std::make_pair(lp.first - 4, lp.second - 3)) << "a tenth of 40 x 30";
    EXPECT_EQ(At(kFaceIconCrest), std::make_pair(crest.first, crest.second - 3));
    EXPECT_EQ(At(kFaceIconFace), std::make_pair(face.first - 3, face.second));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("Zoom Test 100, 50"), std::string::npos) << lines[1];
    EXPECT_FLOAT_EQ(icon->ZoomFactor(), 0.8f);
    // 80 x 100 at 0.8: the tooltip up to 64 x 80.
    EXPECT_EQ(TooltipAt(63, 79), u"J. Park");
    EXPECT_EQ(TooltipAt(65, 10), u"");
    EXPECT_EQ(TooltipAt(10, 81), u"");
    icon->ReleaseResources();
    EXPECT_FLOAT_EQ(icon->ZoomFactor(), 1.0f);
    EXPECT_EQ(TooltipAt(79, 99), u"J. Park");
}

} // namespace
