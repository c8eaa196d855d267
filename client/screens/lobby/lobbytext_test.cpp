// The lobby's texts on its background: the colour inverted on the dark
// skins and following each skin change, and the cash text that the cash
// manager writes while it is open.
#include "client/screens/lobby/lobbytext.h"

#include "client/screens/login/option_test_support.h"
#include "client/screens/shop/cashmgr.h"
#include "client/core/app/nation.h"
#include "platform/testing/capture.h"

#include <climits>

namespace {

class inversetext_Ctrl : public OptionScreenSuite {
protected:
    template <class T>
    ZRef<T> Load(char16_t const* element)
    {
        ZRef<T> ctrl = new T();
        CMarkup m(element);
        EXPECT_TRUE(m.FindElem());
        EXPECT_TRUE(ctrl->LoadFromXml(m, pm->GetRoot()));
        ctrl->SetText(u"12", 1);
        return ctrl;
    }
    static std::uint32_t Drawn(CTxtCtrl& ctrl) { return ctrl.m_styleFont->MainFont()->Colour(); }
};

TEST_F(inversetext_Ctrl, DarkSkinsInvertTheColourAndKeepItsAlpha)
{
    EXPECT_EQ(SkinTextColour(0xFF000000u, 4), 0xFF000000u);
    EXPECT_EQ(SkinTextColour(0xFF000000u, 5), 0xFFFFFFFFu);
    EXPECT_EQ(SkinTextColour(0x80123456u, 11), 0x80EDCBA9u);
    ZRef<CInverseTxtCtrl> text =
        Load<CInverseTxtCtrl>(u"<txt x=0 y=0 width=100 height=20 visible=1 font_size=12 font_color=black/>");
    struct Case {
        std::uint32_t skin, colour;
    } const cases[] = {{4, 0xFF000000u}, {5, 0xFFFFFFFFu}, {11, 0xFFFFFFFFu}, {0, 0xFF000000u}};
    for (Case const& c : cases) {
        // The skin change reaches every control through the pane tree.
        Live().skin = c.skin;
        pm->GetRoot()->WalkDepthFirst(false, [&](CPane* p) {
            p->OnAppEvent2051(c.skin);
            return false;
        });
        EXPECT_EQ(Drawn(*text), c.colour) << c.skin;
    }
}

TEST_F(inversetext_Ctrl, TheCashTextShowsTheCashUntilItCloses)
{
    COBCashMgr* cash = COBCashMgr::GetInstance();
    cash->SetCash(1234567);
    ZRef<CCashCtrl> text = Load<CCashCtrl>(u"<txt x=0 y=0 width=100 height=20 visible=1 font_size=12 font_color=white/>");
    EXPECT_EQ(text->m_fontColor, kCashTextColour);
    ASSERT_EQ(cash->CashCtrls().size(), 1u);
    cash->SetCash(1234567);
    EXPECT_EQ(text->GetText(), u"1,234,567");
    cash->SetCash(98);
    EXPECT_EQ(text->GetText(), u"98");
    text->Close();
    EXPECT_TRUE(cash->CashCtrls().empty());
    cash->SetCash(5);
    EXPECT_EQ(text->GetText(), u"98");
    // One destroyed without closing leaves the list as well.
    {
        ZRef<CCashCtrl> other = Load<CCashCtrl>(u"<txt x=0 y=0 width=100 height=20 visible=1/>");
        EXPECT_EQ(cash->CashCtrls().size(), 1u);
        CPane::RemoveChild(pm->GetRoot(), other.get());
    }
    EXPECT_TRUE(cash->CashCtrls().empty());
    delete COBCashMgr::Published();
}

// Which list a cash text joins follows the nation's billing kind; nation 2
// and unknown nations list it nowhere, and its text never changes.
TEST_F(inversetext_Ctrl, TheCashTextJoinsTheListOfTheNationsBillingKind)
{
    struct Case {
        int nation;
        int kind;
    } const cases[] = {{0, 1}, {3, 1}, {1, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {2, 0}, {8, 0}};
    for (Case const& c : cases) {
        SetNationCodeForTesting(c.nation);
        COBCashMgr* cash = COBCashMgr::GetInstance();
        cash->SetCash(4321);
        ZRef<CCashCtrl> text = Load<CCashCtrl>(u"<txt x=0 y=0 width=100 height=20 visible=1/>");
        // Loading the layout again without closing keeps one entry.
        CMarkup again(u"<txt x=0 y=0 width=100 height=20 visible=1/>");
        ASSERT_TRUE(again.FindElem());
        ASSERT_TRUE(text->LoadFromXml(again, pm->GetRoot()));
        text->SetText(u"12", 1);
        cash->SetCash(1000);
        const auto& own = cash->DisplaysOfKind(COBCashMgr::kBillingAgent)->Controls();
        const auto& server = cash->DisplaysOfKind(COBCashMgr::kServerCash)->Controls();
        EXPECT_EQ(std::count(own.begin(), own.end(), text.get()), c.kind == 1 ? 1 : 0) << c.nation;
        EXPECT_EQ(std::count(server.begin(), server.end(), text.get()), c.kind == 2 ? 1 : 0) << c.nation;
        EXPECT_EQ(cash->DisplaysOfKind(COBCashMgr::kNoService), nullptr);
        EXPECT_EQ(text->GetText(), c.kind ? u"1,000" : u"12") << c.nation;
        // A text that was never listed closes without changing the lists.
        ZRef<CCashCtrl> stray = new CCashCtrl();
        stray->Close();
        EXPECT_EQ(own.size() + server.size(), c.kind ? 1u : 0u) << c.nation;
        text->Close();
        EXPECT_TRUE(own.empty() && server.empty()) << c.nation;
        delete COBCashMgr::Published();
    }
    SetNationCodeForTesting(-1);
}

// The grouping of the cash texts against Python's format(n, ',').
TEST_F(inversetext_Ctrl, TheCashGroupingMatchesPython)
{
    SetNationCodeForTesting(0);
    const std::int32_t amounts[] = {0, 999, 1000, 1234567, INT_MAX};
    std::string list;
    for (std::int32_t n : amounts)
        list += std::to_string(n) + ",";
    int status = -1;
    const std::string python =
        CommandOutput("python3 -c \"print('\\n'.join(format(n, ',') for n in [" + list + "]))\"", &status);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> lines = OutputLines(python);
    ASSERT_EQ(lines.size(), std::size(amounts));
    COBCashMgr* cash = COBCashMgr::GetInstance();
    ZRef<CCashCtrl> text = Load<CCashCtrl>(u"<txt x=0 y=0 width=100 height=20 visible=1/>");
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
        cash->SetCash(amounts[i]);
        std::string expected = lines[i];
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r'))
            expected.pop_back();
        EXPECT_EQ(text->GetText(), std::u16string(expected.begin(), expected.end())) << amounts[i];
    }
    text->Close();
    delete COBCashMgr::Published();
    SetNationCodeForTesting(-1);
}

} // namespace
