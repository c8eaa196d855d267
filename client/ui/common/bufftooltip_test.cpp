// The buff tooltips on their sample layouts: the background and body size
// a body's line count picks, the pane kept in place and left alone for the
// same texts, the rollover lookups, and the hover path from the pointer on
// a name to its tooltip.
#include "client/ui/common/bufftooltip.h"

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/cursorhost.h"
#include "client/ui/panes/pane_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

std::u16string Lines(int n)
{
    std::u16string body = u"<font color=white>모든 스탯 +3</font>";
    for (int i = 1; i < n; ++i)
        body += u"\n둘째 줄";
    return body;
}

// A list that hands its rows' buff texts to the tooltip of the name (child
// 1 of a row), as the player lists do.
class CNameList : public CInrCtrl {
public:
    SpecialPlayerBuffInfo info;
    int entered = 0;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override
    {
        if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 1) == 1)
            entered += ShowRowBuffTooltip(GetChildByIndex(CPaneID::GetIndex(id, 0))->GetChildByIndex(1), info) ? 1 : 0;
        return CInrCtrl::OnChildMouseEnter(id, param);
    }
};

} // namespace

class bufftooltip_Panes : public PackRootSuite {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files {
            {"xml/_legendarybuffinfo.xml", ReadSampleLayout("_legendarybuffinfo.xml")},
            {"xml/_orbaworld11buffinfo.xml", ReadSampleLayout("_orbaworld11buffinfo.xml")},
            {"xml/_namerow.xml", "<pane><txt x=0 y=0 width=100 height=30 visible=1/>"
                                 "<txt x=100 y=0 width=200 height=30 visible=1 text='name'/></pane>"},
        };
        // The sample's own pictures: their sizes are the tooltip's.
        for (char const* name : {"offline_buff_world11_bg", "offline_buff_world11_bg2", "offline_buff_legendary_bg",
                                 "offline_buff_legendary_bg2", "offline_buff_legendary_bg3"}) {
            const std::string file = std::string("teammanagement/") + name + ".tga.bmp";
            std::ifstream in(TestSourceDir() / "data/sample/img" / file, std::ios::binary);
            files["img/" + file] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        OpenPack(files);
    }
    template <class T>
    T* Open(CPane* owner = nullptr)
    {
        T* pane = TRolloverPane<T>::Create(T::kLayout, owner, pm->GetRoot());
        EXPECT_NE(pane, nullptr);
        return pane;
    }
};

TEST_F(bufftooltip_Panes, TheBodysLineCountPicksTheBackgroundAndTheBodysRectangle)
{
    struct SCase {
        bool legendary;
        int lines;
        char16_t const* background;
        PANERECT body;
        int w, h;
    };
    const SCase cases[] = {
        {false, 1, u"teammanagement\\offline_buff_world11_bg.tga", {4, 36, 197, 68}, 201, 72},
        {false, 2, u"teammanagement\\offline_buff_world11_bg.tga", {4, 36, 197, 68}, 201, 72},
        {false, 3, u"teammanagement\\offline_buff_world11_bg2.tga", {4, 36, 330, 106}, 334, 110},
        {false, 5, u"teammanagement\\offline_buff_world11_bg2.tga", {4, 36, 330, 106}, 334, 110},
        // The world-eleven tooltip has no third picture of its own.
        {false, 6, u"teammanagement\\offline_buff_legendary_bg3.tga", {4, 36, 197, 195}, 201, 206},
        {true, 1, u"teammanagement\\offline_buff_legendary_bg.tga", {4, 43, 197, 75}, 201, 79},
        {true, 2, u"teammanagement\\offline_buff_legendary_bg.tga", {4, 43, 197, 75}, 201, 79},
        {true, 3, u"teammanagement\\offline_buff_legendary_bg2.tga", {4, 43, 330, 110}, 334, 114},
        {true, 4, u"teammanagement\\offline_buff_legendary_bg2.tga", {4, 43, 330, 110}, 334, 114},
        {true, 5, u"teammanagement\\offline_buff_legendary_bg3.tga", {4, 43, 197, 202}, 201, 206},
        {true, 9, u"teammanagement\\offline_buff_legendary_bg3.tga", {4, 43, 197, 202}, 201, 206},
    };
    for (SCase const& c : cases) {
        PBuffInfoBase* pane = c.legendary ? static_cast<PBuffInfoBase*>(Open<PLegendaryBuffInfo>())
                                          : Open<POrbaWorld11BuffInfo>();
        ASSERT_NE(pane, nullptr);
        pane->SetPosition(40, 50, 0);
        const std::u16string body = Lines(c.lines);
        pane->SetBuffText(u"<font color=lemon>전설</font>", body);
        const std::string at = std::string(c.legendary ? "legendary " : "world eleven ") + std::to_string(c.lines);
        EXPECT_EQ(pane->GetChildByIndex(PBuffInfoBase::kBackground)->GetLastImagePath(), c.background) << at;
        EXPECT_EQ(pane->GetChildByIndex(PBuffInfoBase::kBody)->GetRect(), c.body) << at;
        // The pane takes the picture's size; its corner stays.
        EXPECT_EQ(pane->GetRect(), (PANERECT {40, 50, 40 + c.w, 50 + c.h})) << at;
        // The texts go in as markup.
        EXPECT_EQ(pane->Body(), body) << at;
        EXPECT_EQ(pane->GetChild<CTxtCtrl>(PBuffInfoBase::kTitle)->GetText(), u"전설") << at;
        pane->Close();
    }
}

TEST_F(bufftooltip_Panes, TheSameTextsLeaveThePaneAloneANewBodyLaysItOutAgain)
{
    auto* pane = Open<PLegendaryBuffInfo>();
    ASSERT_NE(pane, nullptr);
    pane->SetBuffText(u"이름", Lines(1));
    CPane* body = pane->GetChildByIndex(PBuffInfoBase::kBody);
    // A layout change by hand shows whether the pane was laid out again.
    body->SetRect(0, 0, 0, 10, 10);
    pane->SetBuffText(u"이름", Lines(1));
    EXPECT_EQ(body->GetRect(), (PANERECT {0, 0, 10, 10}));
    pane->SetBuffText(u"이름", Lines(3));
    EXPECT_EQ(body->GetRect(), (PANERECT {4, 43, 330, 110}));
    EXPECT_EQ(pane->Body(), Lines(3));
    // A new title alone lays it out as well.
    body->SetRect(0, 0, 0, 10, 10);
    pane->SetBuffText(u"다른 이름", Lines(3));
    EXPECT_EQ(body->GetRect(), (PANERECT {4, 43, 330, 110}));
}

TEST_F(bufftooltip_Panes, RolloverPanesAreFoundByTheirKind)
{
    ZRef<CPane> owner = new CPane();
    ASSERT_EQ(LoadLayoutText(owner.get(), u"<pane x=0 y=0 width=50 height=20 visible=1/>", u"o", pm->GetRoot(), 0, -1, 0),
              1);
    auto* legendary = Open<PLegendaryBuffInfo>(owner.get());
    ASSERT_NE(legendary, nullptr);
    // Hidden, attached to its owner, and only its own kind is found there.
    EXPECT_FALSE(legendary->IsVisible());
    // On layer kind 7, over the screens and the dialogs (kind 2) whose rows show it.
    ASSERT_NE(legendary->GetLayer(), nullptr);
    EXPECT_EQ(legendary->GetLayer()->GetDepth(), 7);
    EXPECT_EQ(GetLegendaryBuffTooltip(owner.get()), legendary);
    EXPECT_EQ(GetOrbaWorld11BuffTooltip(owner.get()), nullptr);
    EXPECT_EQ(FindLegendaryBuffInfoIn(pm->GetRoot(), false), legendary);
    EXPECT_EQ(FindLegendaryBuffInfoIn(pm->GetRoot(), true), nullptr);
    EXPECT_EQ(FindOrbaWorld11BuffInfoIn(pm->GetRoot(), false), nullptr);
    auto* eleven = Open<POrbaWorld11BuffInfo>(owner.get());
    EXPECT_EQ(GetOrbaWorld11BuffTooltip(owner.get()), eleven);
    EXPECT_EQ(GetLegendaryBuffTooltip(owner.get()), nullptr);
    EXPECT_EQ(GetLegendaryBuffTooltip(nullptr), nullptr);
}

TEST_F(bufftooltip_Panes, ThePointerOnANameShowsItsTooltipWithTheRowsTexts)
{
    CPaneCursorHost host;
    host.SetBoxBuilder([](std::u16string const&, std::u16string const&, IOBPaneLayer*) { return ZRef<IOBPaneLayer>(); });
    auto* cursor = new CCursor(&host);
    ZRef<CNameList> list = new CNameList();
    ASSERT_EQ(LoadLayoutText(list.get(),
                             u"<pane x=0 y=0 width=300 height=100 visible=1>"
                             u"<inr sel=0 pane=_namerow x=0 y=0 width=300 height=30 visible=1/></pane>",
                             u"l", pm->GetRoot(), 0, -1, 0),
              1);
    CPane* name = list->GetChildByIndex(0)->GetChildByIndex(1);
    auto* tooltip = Open<POrbaWorld11BuffInfo>(name);
    ASSERT_NE(tooltip, nullptr);
    // A row of another kind reaches no tooltip.
    list->info = {3, u"월드 일레븐", u"한 줄\n두 줄\n세 줄"};
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 10));
    EXPECT_EQ(list->entered, 0);
    EXPECT_EQ(tooltip->Body(), u"");
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 80));
    EXPECT_FALSE(tooltip->IsVisible());
    list->info.buffKind = 4;
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 10));
    EXPECT_EQ(list->entered, 1);
    EXPECT_TRUE(tooltip->IsVisible());
    EXPECT_EQ(tooltip->Title(), u"월드 일레븐");
    EXPECT_EQ(tooltip->GetChildByIndex(PBuffInfoBase::kBackground)->GetLastImagePath(),
              u"teammanagement\\offline_buff_world11_bg2.tga");
    // The first name child is not the name: no tooltip texts from there.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    EXPECT_EQ(list->entered, 1);
    EXPECT_FALSE(tooltip->IsVisible());
    delete cursor;
    delete CCanvasLib::Published();
}
