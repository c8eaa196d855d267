// The region selection popup on the sample layout, headless: opened from
// the deferred queue, driven through its combos and buttons inside its
// modal loop, with the city going to the session and message 159.
#include "client/screens/login/regionselect.h"

#include "client/core/app/mainqueue.h"
#include "client/data/managers/session.h"
#include "client/data/region/regioninfo.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace {

int g_clock = 1000;

struct SCityRow {
    std::int32_t id;
    const char16_t *region, *province, *city;
};
const SCityRow kThreeRegions[] = {
    {1001, u"서울특별시", u"강남구", u"역삼동"}, {1002, u"서울특별시", u"강남구", u"삼성동"},
    {1003, u"서울특별시", u"종로구", u"혜화동"}, {2001, u"경기도", u"수원시", u"팔달구"},
    {2002, u"경기도", u"성남시", u"분당구"},     {3001, u"England", u"Greater London", u"Westminster"},
};

class RegionSelectPopup : public GraphSuite, public ScriptedModalLoop {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        files["xml/_regionselect.xml"] = SampleLayoutWithTestImages("_regionselect.xml");
        ASSERT_NE(files["xml/_regionselect.xml"], "");
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_clock); });
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        InstallModalLoop();
        SetHeadlessBoxAnswering(true);
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        delete CRegionInfo::Published();
        me = CMyInfo::GetInstance();
        me->SetSelectedValue(0, false);
        me->m_sink = [this](CPane*, const CSendPacket& p, int, int) {
            sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
        };
        // The account screen enables the queue when it opens.
        GetDeferredMessageQueue().entries.clear();
        GetDeferredMessageQueue().enabled = true;
    }
    void TearDown() override
    {
        GetDeferredMessageQueue().entries.clear();
        GetDeferredMessageQueue().enabled = false;
        me->m_sink = SendRequest;
        me->SetSelectedValue(0, false);
        delete CRegionInfo::Published();
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        SetModalLoop({});
        DeletePaneSingletons();
        region.reset();
    }

    template <size_t N>
    void Cities(const SCityRow (&rows)[N])
    {
        for (SCityRow const& r : rows)
            CRegionInfo::GetInstance()->AddCity(r.id, r.region, r.province, r.city);
    }
    // Opens the popup as the main loop would and runs `steps` in its modal
    // loop; the popup must have ended when they are done.
    void Open(std::function<void(PRegionSelect&)> steps)
    {
        ShowRegionSelect();
        ASSERT_EQ(PRegionSelect::Current(), nullptr) << "nothing opens before the queue runs";
        ASSERT_EQ(GetDeferredMessageQueue().entries.size(), 1u);
        bool ran = false;
        Then([&] {
            PRegionSelect* popup = PRegionSelect::Current();
            ASSERT_NE(popup, nullptr);
            ran = true;
            steps(*popup);
        });
        RunDeferredMessages(GetDeferredMessageQueue());
        EXPECT_TRUE(ran);
        EXPECT_TRUE(script.empty()) << "the popup ended before its steps were done";
        script.clear();
        EXPECT_EQ(PRegionSelect::Current(), nullptr);
    }
    static CComboCtrl* Combo(PRegionSelect& p, int i) { return p.GetChild<CComboCtrl>(i); }
    static std::vector<std::u16string> Texts(CComboCtrl* c)
    {
        std::vector<std::u16string> out;
        for (auto const& row : c->Items())
            out.push_back(row.text);
        return out;
    }
    static std::u16string Chosen(CComboCtrl* c)
    {
        return c->GetCurSel() < 0 ? u"" : c->Items()[static_cast<size_t>(c->GetCurSel())].text;
    }
    // Picks the item with this text as the user does: the combo reports the
    // change to the popup.
    static void Pick(PRegionSelect& p, int combo, std::u16string const& text) { Combo(p, combo)->SelectByText(text, 1); }
    void Click(PRegionSelect& p, int child)
    {
        const PANERECT r = p.GetChildByIndex(child)->GetRectOnRoot();
        const int x = r.left + 3, y = r.top + 3;
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        g_clock += 1000;
    }
    // The city ids of the messages sent, read by the test server's reader
    // of message 159; anything else sent fails.
    std::vector<std::uint32_t> SentCities() const
    {
        std::vector<std::uint32_t> ids;
        for (ob2test::Bytes const& b : sent) {
            EXPECT_TRUE(b.size() >= 2 && (b[0] | b[1] << 8) == CMyInfo::kSelectedValueMessage);
            if (auto id = ob2test::ReadSelectedValue(ob2test::Bytes(b.begin() + 2, b.end())))
                ids.push_back(*id);
        }
        return ids;
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CMyInfo* me = nullptr;
    std::vector<std::u16string> boxes;
    std::vector<ob2test::Bytes> sent;
};

TEST_F(RegionSelectPopup, ChoosingACityStoresItAndTellsTheServer)
{
    Cities(kThreeRegions);
    Open([this](PRegionSelect& p) {
        CComboCtrl* regions = Combo(p, PRegionSelect::kRegionCombo);
        const std::vector<std::u16string> names = Texts(regions);
        EXPECT_EQ(std::set<std::u16string>(names.begin(), names.end()),
                  (std::set<std::u16string> {u"서울특별시", u"경기도", u"England"}));
        EXPECT_EQ(names.size(), 3u);
        EXPECT_TRUE(p.GetChildByIndex(PRegionSelect::kRegionCombo)->IsVisible());
        EXPECT_EQ(regions->GetCurSel(), -1) << "no city held: nothing chosen";
        EXPECT_TRUE(Texts(Combo(p, PRegionSelect::kProvinceCombo)).empty());
        EXPECT_TRUE(Texts(Combo(p, PRegionSelect::kCityCombo)).empty());
        EXPECT_EQ(p.GetChild<CTxtCtrl>(PRegionSelect::kInstruction)->GetText(), kRegionSelectInstruction);

        Pick(p, PRegionSelect::kRegionCombo, u"경기도");
        const std::vector<std::u16string> provinces = Texts(Combo(p, PRegionSelect::kProvinceCombo));
        EXPECT_EQ(std::set<std::u16string>(provinces.begin(), provinces.end()),
                  (std::set<std::u16string> {u"수원시", u"성남시"}));
        Pick(p, PRegionSelect::kProvinceCombo, u"성남시");
        EXPECT_EQ(Texts(Combo(p, PRegionSelect::kCityCombo)), std::vector<std::u16string> {u"분당구"});
        Pick(p, PRegionSelect::kCityCombo, u"분당구");
        // A new region empties the rows below it.
        Pick(p, PRegionSelect::kRegionCombo, u"England");
        EXPECT_EQ(Texts(Combo(p, PRegionSelect::kProvinceCombo)), std::vector<std::u16string> {u"Greater London"});
        EXPECT_TRUE(Texts(Combo(p, PRegionSelect::kCityCombo)).empty());
        EXPECT_EQ(Combo(p, PRegionSelect::kCityCombo)->GetCurSel(), -1);
        Pick(p, PRegionSelect::kRegionCombo, u"경기도");
        Pick(p, PRegionSelect::kProvinceCombo, u"성남시");
        Pick(p, PRegionSelect::kCityCombo, u"분당구");
        Click(p, PRegionSelect::kConfirm);
    });
    EXPECT_EQ(me->GetSelectedValue(), 2002);
    EXPECT_EQ(SentCities(), std::vector<std::uint32_t> {2002});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RegionSelectPopup, TheHeldCityIsPreselectedAndConfirmingItSendsNothing)
{
    Cities(kThreeRegions);
    me->SetSelectedValue(1003, false);
    Open([this](PRegionSelect& p) {
        EXPECT_EQ(Chosen(Combo(p, PRegionSelect::kRegionCombo)), u"서울특별시");
        EXPECT_EQ(Chosen(Combo(p, PRegionSelect::kProvinceCombo)), u"종로구");
        EXPECT_EQ(Chosen(Combo(p, PRegionSelect::kCityCombo)), u"혜화동");
        Click(p, PRegionSelect::kConfirm);
    });
    EXPECT_EQ(me->GetSelectedValue(), 1003);
    EXPECT_TRUE(sent.empty());
}

// Without a known city the user cannot leave except by choosing one; with
// one, the close button leaves and sends nothing.
TEST_F(RegionSelectPopup, WhoHoldsNoKnownCityMustChoose)
{
    struct Case {
        const char* name;
        bool regions;
        std::int32_t held;
    } const cases[] = {{"no city held", true, 0}, {"a city not in the tree", true, 9999}, {"empty information", false, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        delete CRegionInfo::Published();
        if (c.regions)
            Cities(kThreeRegions);
        me->SetSelectedValue(c.held, false);
        boxes.clear();
        Open([&](PRegionSelect& popup) {
            PRegionSelect* p = &popup;
            for (int combo : {PRegionSelect::kRegionCombo, PRegionSelect::kProvinceCombo, PRegionSelect::kCityCombo})
                EXPECT_EQ(Combo(*p, combo)->GetCurSel(), -1) << "nothing preselected";
            EXPECT_EQ(Texts(Combo(*p, PRegionSelect::kRegionCombo)).size(), c.regions ? 3u : 0u);
            Click(*p, PRegionSelect::kConfirm);
            Then([this, p] {
                Click(*p, PRegionSelect::kClose);
                Then([this, p] {
                    EXPECT_EQ(boxes, (std::vector<std::u16string> {kRegionSelectRequest, kRegionSelectRequest}));
                    // Still open: a real city lets the user out.
                    CRegionInfo::GetInstance()->AddCity(4001, u"제주도", u"제주시", u"연동");
                    p->OnInitialUpdate();
                    Pick(*p, PRegionSelect::kRegionCombo, u"제주도");
                    Pick(*p, PRegionSelect::kProvinceCombo, u"제주시");
                    Pick(*p, PRegionSelect::kCityCombo, u"연동");
                    Click(*p, PRegionSelect::kConfirm);
                });
            });
        });
        EXPECT_EQ(me->GetSelectedValue(), 4001);
        EXPECT_EQ(SentCities(), std::vector<std::uint32_t> {4001});
        sent.clear();
    }

    // Now holding the known city 4001.
    boxes.clear();
    Open([this](PRegionSelect& p) { Click(p, PRegionSelect::kClose); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(me->GetSelectedValue(), 4001);
}

TEST_F(RegionSelectPopup, OneRegionLiftsTheRowsOnce)
{
    const SCityRow one[] = {{1001, u"서울특별시", u"강남구", u"역삼동"}, {1003, u"서울특별시", u"종로구", u"혜화동"}};
    Cities(one);
    // The sample layout's rows lie 32 apart: the province row at 56 moves
    // to 24, where the region row was; each child keeps its x and the
    // buttons stay.
    auto lifted = [](PRegionSelect& p, const char* when) {
        struct Where {
            int child, x, y;
        } const rows[] = {{PRegionSelect::kInstruction, 16, 88},    {PRegionSelect::kCityLabel, 16, 56},
                          {PRegionSelect::kCityCombo, 100, 56},     {PRegionSelect::kProvinceLabel, 16, 24},
                          {PRegionSelect::kProvinceCombo, 100, 24}, {PRegionSelect::kConfirm, 52, 164}};
        EXPECT_TRUE(p.IsLayoutAdjusted()) << when;
        EXPECT_FALSE(p.GetChildByIndex(PRegionSelect::kRegionCombo)->IsVisible()) << when;
        EXPECT_FALSE(p.GetChildByIndex(PRegionSelect::kRegionLabel)->IsVisible()) << when;
        for (Where const& w : rows) {
            const PANERECT r = p.GetChildByIndex(w.child)->GetRect();
            EXPECT_EQ(r.left, w.x) << when << ": child " << w.child;
            EXPECT_EQ(r.top, w.y) << when << ": child " << w.child;
        }
    };
    Open([&](PRegionSelect& p) {
        lifted(p, "first set-up");
        // The one region's provinces are there to choose from.
        const std::vector<std::u16string> provinces = Texts(Combo(p, PRegionSelect::kProvinceCombo));
        EXPECT_EQ(std::set<std::u16string>(provinces.begin(), provinces.end()),
                  (std::set<std::u16string> {u"강남구", u"종로구"}));
        Pick(p, PRegionSelect::kProvinceCombo, u"종로구");
        Pick(p, PRegionSelect::kCityCombo, u"혜화동");
        Click(p, PRegionSelect::kConfirm);
    });
    EXPECT_EQ(SentCities(), std::vector<std::uint32_t> {1003});
    Open([&](PRegionSelect& p) {
        lifted(p, "a new popup");
        p.OnInitialUpdate();
        lifted(p, "set-up again");
        EXPECT_EQ(Chosen(Combo(p, PRegionSelect::kCityCombo)), u"혜화동");
        Click(p, PRegionSelect::kClose);
    });
}

// Opened by name, as the channel selection's region button asks for it.
TEST_F(RegionSelectPopup, OpensByItsNameForOtherScreens)
{
    Cities(kThreeRegions);
    me->SetSelectedValue(1001, false);
    RegisterRegionSelectDialog();
    EXPECT_TRUE(OpenRegisteredDialog({"PRegionSelect", {}, {}}));
    ASSERT_EQ(GetDeferredMessageQueue().entries.size(), 1u);
    bool shown = false;
    Then([&] {
        PRegionSelect* popup = PRegionSelect::Current();
        ASSERT_NE(popup, nullptr);
        shown = true;
        Click(*popup, PRegionSelect::kClose);
    });
    RunDeferredMessages(GetDeferredMessageQueue());
    EXPECT_TRUE(shown);
    RegisterDialogOpener("PRegionSelect", {});
}

TEST_F(RegionSelectPopup, ASecondRequestWhileOneIsShownOpensNothing)
{
    Cities(kThreeRegions);
    me->SetSelectedValue(1001, false);
    Open([this](PRegionSelect& p) {
        ShowRegionSelect();
        EXPECT_TRUE(GetDeferredMessageQueue().entries.empty());
        Click(p, PRegionSelect::kClose);
    });
}

} // namespace
