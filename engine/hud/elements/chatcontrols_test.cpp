// The chat controls' defaults, the input-method fallbacks and binding, the
// input-language list's limit and the chat pool records.
#include "engine/hud/elements/chatcontrols.h"
#include "engine/hud/elements/chateditbox.h"
#include "engine/hud/elements/chatimebox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives the pieces the chat builds on through their public calls: the base control's flags and
// rectangle, the table of input-method functions, the input-language list and the pool's line
// slots. The function table and the language list live outside the tests, so the tests that use
// them reset them at the start and again at the end. The controls and slots are locals and need no
// such care.
TEST(ChatControls, BuiltControlsAreVisibleAndEnabledAndEditBoxesNeedBoth) {
  ChatSystem::Control c;
  EXPECT_TRUE(c.QueryReady());
  EXPECT_TRUE(c.IsVisible());
  EXPECT_TRUE(c.IsEnabled());
  EXPECT_FALSE(c.hot);
  EXPECT_FALSE(c.HandleWindowMessage(0x100, 65, 0));
  c.GainFocus();
  EXPECT_TRUE(c.focus);
  c.LoseFocus();
  EXPECT_FALSE(c.focus);
  ChatSystem::EditBox e;
  EXPECT_TRUE(e.CanTakeFocus());
  e.SetEnabled(false);
  EXPECT_FALSE(e.CanTakeFocus());
  e.SetEnabled(true);
  e.SetVisible(false);
  EXPECT_FALSE(e.CanTakeFocus());
  e.SetTextColour(7);
  EXPECT_EQ(e.textColour, 7u);
  c.x = 10, c.y = 20, c.width = 30, c.height = 5;
  c.UpdateLayout();
  // 10 + 30 across and 20 + 5 down: the rectangle holds edges, not sizes.
  EXPECT_EQ(c.rect.right, 40);
  EXPECT_EQ(c.rect.bottom, 25);
}

TEST(ChatControls, FallbacksAnswerTheirFixedValuesUntilBoundAndAfterUnbinding) {
  IME_unbind();
  // The reference is taken once and read again after IME_bind and IME_unbind, so both must change
  // this table in place.
  ImeFunctions& f = IME_functions();
  EXPECT_EQ(f.ImmGetCompositionStringW(1, GCS_COMPSTR, nullptr, 0), -2);
  EXPECT_EQ(f.ImmDisableTextFrameService(0), 1);
  EXPECT_EQ(f.ImmGetContext(nullptr), 0);
  EXPECT_EQ(f.ImmGetCandidateListW(1, 0, nullptr, 0), 0u);
  EXPECT_EQ(f.ImmLockIMC(1), nullptr);
  EXPECT_EQ(f.GetFileVersionInfoSizeA("x", nullptr), 0u);
  IME_bind();
  EXPECT_TRUE(IME_bound());
  EXPECT_EQ(f.ImmGetCompositionStringW, &ImmGetCompositionStringW);
  EXPECT_EQ(f.ImmLockIMC(1), nullptr);  // no counterpart: still the fallback
  IME_unbind();
  EXPECT_EQ(f.ImmGetCompositionStringW(1, GCS_COMPSTR, nullptr, 0), -2);
}

TEST(ChatControls, TheSixteenthInputLanguageIsRefused) {
  InputLocales_clear();
  InputLocale l;
  for (int i = 0; i < kInputLocalesMax; ++i) {
    // Each round uses another layout, 1 to 15, so that only the limit could stop an addition.
    l.layout = HKL(i + 1);
    EXPECT_TRUE(InputLocales_add(l)) << i;
  }
  EXPECT_FALSE(InputLocales_add(l));
  EXPECT_EQ(InputLocales_count(), 15);
  InputLocales_clear();
  InputLocales_fill("ko_KR.UTF-8");
  InputLocales_fill("ko_KR.UTF-8");  // the layout is listed already
  ASSERT_EQ(InputLocales_count(), 1);
  EXPECT_STREQ(InputLocales_at(0).indicator, "KO");
  EXPECT_STREQ(InputLocales_at(0).name, "ko_KR.UTF-8");
  InputLocales_clear();
}

TEST(ChatControls, PoolSlotsStartEmptyAndCopyWhole) {
  ChatSystem::ChatLineSlot slots[ChatSystem::kChatPoolSlots];
  // A leftover kind shows that ChatLines_init resets a used slot; a fresh one might pass without
  // it.
  slots[2].kind = 4;
  ChatSystem::ChatLines_init(slots);
  for (const auto& s : slots) EXPECT_EQ(s.kind, 0);
  ChatSystem::ChatLineSlot a;
  a.kind = 2;
  a.text = InlineWString(u"hello");
  a.values[0] = 5, a.values[1] = 6;
  ChatSystem::ChatLine_copy(slots[0], a);
  EXPECT_EQ(slots[0].kind, 2);
  EXPECT_EQ(slots[0].values[1], 6);
  EXPECT_EQ(std::u16string(slots[0].text.c_str()), u"hello");
  ChatSystem::ChatLine_free(slots[0]);
  EXPECT_EQ(slots[0].text.size(), 0);
}

}  // namespace
