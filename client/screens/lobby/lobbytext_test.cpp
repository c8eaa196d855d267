// The lobby's texts on its background: the colour inverted on the dark
// skins and following each skin change, and the cash text that the cash
// manager writes while it is open.
#include "client/screens/lobby/lobbytext.h"

#include "client/screens/login/option_test_support.h"
#include "client/screens/shop/cashmgr.h"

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

} // namespace
