// The input-method edit box against the scripted input method: the
// input-language request rule, Korean inline composition, candidate pages,
// the made-up Alt key-up, losing the focus mid-composition and the buffers'
// limits.
#include "engine/hud/elements/chatimebox.h"

#include <gtest/gtest.h>

#include "engine/hud/elements/chat_testing.h"
#include "platform/imm/imm.h"
#include "platform/window/window.h"

namespace {

using ChatSystem::ChatImeState;
using ChatSystem::IMEEditBox;

// Drives one IMEEditBox through scripted input-method states and checks the edit text, the shared
// ChatImeState() and the posted messages. The fixture's helpers write the script first and then
// send the message that makes the box read it. These three numbers stand for the region and are
// read by the functions SetUp installs, so a test changes region by assigning them. Because the
// state is shared by the process, it is reset before and after each test.
std::int32_t g_korean = 0, g_chinese = 0, g_japanese = 0;

struct ImeBoxTest : ::testing::Test {
  chattest::ScopedInput input;
  chattest::FakeChat chat;
  std::unique_ptr<IMEEditBox> box;

  // The box is made last, since its constructor loads the library and records the layout of the
  // state just reset.
  void SetUp() override {
    platform::ImeResetForTesting();
    ChatSystem::ResetImeStateForTesting();
    g_korean = g_chinese = g_japanese = 0;
    ChatSystem::ImeRegion& r = ChatSystem::ChatImeRegion();
    // The lambdas capture nothing, as plain function pointers require, and read the number at each
    // call, so a later change takes effect. The post function is left as it was.
    r.koreanOrRoa = [] { return g_korean; };
    r.chinese = [] { return g_chinese; };
    r.japanese = [] { return g_japanese; };
    r.thai = [] { return std::int32_t(0); };
    r.vietnamese = [] { return std::int32_t(0); };
    box = std::make_unique<IMEEditBox>(&chat);
    box->Place(19, 1054);
    // RequestInputLanguage depends on the hook being installed in the dispatch; the Layout helper
    // calls the hook directly.
    ChatSystem::SetImeMessageHook(&IMEEditBox::ImeMessageHook);
  }
  // The hook goes before the box, and the box before the state it uses.
  void TearDown() override {
    ChatSystem::SetImeMessageHook(nullptr);
    box.reset();
    ChatSystem::ResetImeStateForTesting();
    platform::ImeResetForTesting();
  }
  // Sets the layout before the message, because the hook looks up the current layout and ignores
  // the one passed here.
  void Layout(HKL layout) {
    platform::ImeSetKeyboardLayout(layout);
    IMEEditBox::ImeMessageHook(WM_INPUTLANGCHANGE, 0, LPARAM(layout));
  }
  // Starts from the current script, so candidates or other parts set earlier stay. The cursor flag
  // goes along because the inline caret is placed from it.
  void Compose(const std::u16string& text, int cursor) {
    platform::SImeScript s = platform::ImeScriptState();
    s.composition = text;
    s.cursor = cursor;
    platform::ImeScriptSet(s);
    box->HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
  }
  void Commit(const std::u16string& text) {
    platform::ImeScriptCommit(text);
    box->HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
  }
  // selection and pageStart are handed over unchecked, which lets tests pass values outside the
  // list.
  void Candidates(std::vector<std::u16string> rows, DWORD selection, DWORD pageStart, DWORD pageSize) {
    platform::SImeScript s = platform::ImeScriptState();
    s.candidates = platform::MakeCandidateList(rows, selection, pageStart, pageSize);
    platform::ImeScriptSet(s);
    box->HandleWindowMessage(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
  }
};

// Each case gives the region, the current layout and the wanted one. A refused request must post
// exactly one replacement, and an allowed one must post nothing.
TEST_F(ImeBoxTest, LanguageRequestsOutsideTheRegionAreReplaced) {
  struct Case {
    std::int32_t korean, chinese, japanese;
    HKL current, wanted;
    bool handled;
    LPARAM replacement;
  } cases[] = {
      {1, 0, 0, 0x04090409u, 0x04070407u, true, 0x0412},  // German in a Korean region
      {0, 1, 0, 0x04090409u, 0x04070407u, true, 0x0804},
      {0, 0, 1, 0x04090409u, 0x04120412u, true, 0x0411},
      {0, 0, 0, 0x04090409u, 0x04070407u, true, 0x0409},
      {1, 0, 0, 0xE0010412u, 0x04070407u, true, 0x0409},  // not English now
      {1, 0, 0, 0x04090409u, 0xE0010412u, false, 0},
      {0, 0, 0, 0x04120412u, 0x04090409u, false, 0},  // English is always allowed
  };
  for (const Case& c : cases) {
    g_korean = c.korean;
    g_chinese = c.chinese;
    g_japanese = c.japanese;
    // Emptied for each case, so the count below belongs to this request alone.
    chattest::Posted().clear();
    platform::ImeSetKeyboardLayout(c.current);
    EXPECT_EQ(IMEEditBox::ImeMessageHook(ChatSystem::WM_INPUTLANGCHANGEREQUEST, 0, LPARAM(c.wanted)), c.handled)
        << std::hex << c.wanted;
    if (!c.handled) {
      EXPECT_TRUE(chattest::Posted().empty());
      continue;
    }
    ASSERT_EQ(chattest::Posted().size(), 1u);
    EXPECT_EQ(chattest::Posted()[0].message, ChatSystem::WM_INPUTLANGCHANGEREQUEST);
    EXPECT_EQ(chattest::Posted()[0].lParam, c.replacement);
  }
  // An allowed request changes the layout and tells the box.
  g_korean = 1;
  platform::ImeSetKeyboardLayout(0x04090409u);
  // Goes the whole way: the hook allows Korean, the layout changes, and the change message turns
  // on inline composition.
  ChatSystem::RequestInputLanguage(0xE0010412u);
  EXPECT_EQ(GetKeyboardLayout(0), 0xE0010412u);
  EXPECT_TRUE(ChatImeState().koreanInline);
  EXPECT_EQ(std::u16string(ChatImeState().indicator), u"가");
}

// Each Compose removes the previous inline syllable before typing the new one, so the text stays
// at four characters and does not grow to "hi ㅎ하한".
TEST_F(ImeBoxTest, KoreanInlineCompositionIsReplacedOnEveryChangeAndTypedOnce) {
  Layout(0xE0010412u);
  box->GainFocus();
  box->SetText(u"hi ");
  IMEEditBox::ImeMessageHook(WM_IME_STARTCOMPOSITION, 0, 0);
  Compose(u"ㅎ", 1);
  EXPECT_EQ(box->Text().Str(), u"hi ㅎ");
  Compose(u"하", 1);
  EXPECT_EQ(box->Text().Str(), u"hi 하");
  Compose(u"한", 1);
  EXPECT_EQ(box->Text().Str(), u"hi 한");
  EXPECT_EQ(box->Caret(), 4);
  // The commit takes out the inline syllable and types the result once. Were the removal missing,
  // the line would read "hi 한한".
  Commit(u"한");
  EXPECT_EQ(box->Text().Str(), u"hi 한");
  // Nothing is inline any more, so ending the composition must leave the committed syllable in
  // place.
  box->HandleWindowMessage(WM_IME_ENDCOMPOSITION, 0, 0);
  EXPECT_EQ(box->Text().Str(), u"hi 한");
  EXPECT_TRUE(ChatImeState().composition.empty());
}

TEST_F(ImeBoxTest, AKoreanLayoutAtTheStartComposesInline) {
  // No language change is sent after the new box is made, so the flag can only come from the
  // constructor.
  box.reset();
  platform::ImeSetKeyboardLayout(0xE0010412u);
  box = std::make_unique<IMEEditBox>(&chat);
  EXPECT_TRUE(ChatImeState().koreanInline);
  EXPECT_EQ(std::u16string(ChatImeState().indicator), u"가");
}

TEST_F(ImeBoxTest, LosingTheFocusMidCompositionLeavesNoCompositionText) {
  Layout(0xE0010412u);
  box->GainFocus();
  Compose(u"가", 1);
  ASSERT_EQ(box->Text().Str(), u"가");
  // Counted beforehand, so that only the cancel caused by losing the focus is checked.
  const int cancels = platform::ImeRecord().cancels;
  box->LoseFocus();
  EXPECT_EQ(box->Text().Str(), u"");
  EXPECT_TRUE(ChatImeState().composition.empty());
  EXPECT_EQ(platform::ImeRecord().cancels, cancels + 1);
  // A Japanese composition is not in the text, and goes the same way.
  Layout(0xE0010411u);
  box->GainFocus();
  // Japanese is not typed inline: the composition is held in the state and the edit text stays
  // empty.
  Compose(u"にほん", 3);
  EXPECT_EQ(ChatImeState().composition, u"にほん");
  EXPECT_EQ(box->Text().Str(), u"");
  box->LoseFocus();
  EXPECT_TRUE(ChatImeState().composition.empty());
}

TEST_F(ImeBoxTest, JapanesePagesAreNumberedOneToNineThenZero) {
  Layout(0xE0010411u);
  box->GainFocus();
  std::vector<std::u16string> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(u"候" + std::u16string(1, char16_t(u'a' + i)));
  // Selection 3 with ten to a page gives a start of 0, so ten of the twelve rows are shown.
  Candidates(rows, 3, 0, 10);
  const ChatSystem::ImeState& s = ChatImeState();
  ASSERT_EQ(s.candidateCount, 10);
  EXPECT_TRUE(s.candidateWindow);
  EXPECT_EQ(s.candidates[0], u"1 候a");
  EXPECT_EQ(s.candidates[8], u"9 候i");
  EXPECT_EQ(s.candidates[9], u"0 候j");
  EXPECT_EQ(s.selected, 3);
  // The selection on the second page: the page starts at 10.
  Candidates(rows, 11, 0, 10);
  ASSERT_EQ(s.candidateCount, 2);
  EXPECT_EQ(s.candidates[0], u"1 候k");
  EXPECT_EQ(s.selected, 1);
  // With no reading window open, closing the candidates also empties the rows.
  box->HandleWindowMessage(WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 0);
  EXPECT_FALSE(s.candidateWindow);
  EXPECT_EQ(s.candidateCount, 0);
}

TEST_F(ImeBoxTest, NoSelectionForSimplifiedChineseKoreanAndOldTraditionalChinese) {
  // Selection 1 does lie on the page, so the -1 comes from the layout rule and not from the range
  // check.
  for (HKL layout : {0xE0010804u, 0xE0010412u, 0xE0010404u}) {
    Layout(layout);
    box->GainFocus();
    Candidates({u"你", u"好", u"吗"}, 1, 0, 9);
    EXPECT_EQ(ChatImeState().selected, -1) << std::hex << layout;
    EXPECT_EQ(ChatImeState().candidateCount, 3);
    box->LoseFocus();
  }
  // Simplified Chinese lists its candidates vertically: number, blank, text.
  Layout(0xE0010804u);
  box->GainFocus();
  Candidates({u"你", u"好"}, 0, 0, 9);
  EXPECT_EQ(ChatImeState().candidates[1], u"2 好");
  // Korean ones make one line with blanks between.
  Layout(0xE0010412u);
  Candidates({u"韓", u"漢"}, 0, 0, 9);
  // The blank after the last entry is dropped.
  EXPECT_EQ(ChatImeState().candidateLine, u"1韓 2漢");
}

TEST_F(ImeBoxTest, CandidateOffsetsOutsideTheListAreSkipped) {
  Layout(0xE0010411u);
  box->GainFocus();
  std::vector<std::uint8_t> list = platform::MakeCandidateList({u"一", u"二", u"三"}, 0, 0, 10);
  const DWORD far = 0x7fffffff;
  // The offsets are four bytes each and follow the header, so the second lies 4 bytes past it.
  std::memcpy(list.data() + sizeof(CANDIDATELIST) + 4, &far, 4);  // the second entry's offset
  platform::SImeScript s = platform::ImeScriptState();
  s.candidates = list;
  platform::ImeScriptSet(s);
  box->HandleWindowMessage(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
  ASSERT_EQ(ChatImeState().candidateCount, 2);
  // The skipped entry leaves its number unused: the third candidate moves to index 1 but is still
  // numbered 3.
  EXPECT_EQ(ChatImeState().candidates[1], u"3 三");
  // A count beyond the offsets the list holds reads only those.
  DWORD many = 1000000;
  std::memcpy(list.data() + offsetof(CANDIDATELIST, dwCount), &many, 4);
  s.candidates = list;
  platform::ImeScriptSet(s);
  box->HandleWindowMessage(WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 1);
  EXPECT_LE(ChatImeState().candidateCount, 3);
}

// The list's selection and page start come from the input method: they are
// compared with the list before any difference is taken.
TEST_F(ImeBoxTest, SelectionAndPageStartOutsideTheListShowAndSelectNothing) {
  // 0x0C04 is used because it is Chinese with a selection allowed and takes the page start as
  // given, while Japanese works the start out from the selection. In the first case, start 2 of
  // six rows shows four and selects 4 - 2 = 2. In the third, the selection is only 8 past the
  // start, within a page of 10, so just the comparison with the list's length rejects it.
  struct Case {
    HKL layout;
    DWORD selection, pageStart;
    std::int32_t selected, count;
  } const cases[] = {
      {0xE0010C04u, 4, 2, 2, 4},                  // on the page
      {0xE0010C04u, 1, 2, -1, 4},                 // before the page
      {0xE0010C04u, 0x80000000u, 0x7ffffff8u, -1, 0},  // page and selection past the end
      {0xE0010C04u, 2, 0xfffffffeu, -1, 0},        // a page start past the end
      {0xE0010411u, 0x80000000u, 0, -1, 0},        // the page of a selection past the end
      {0xE0010411u, 3, 0, 3, 6},
  };
  const std::vector<std::u16string> rows = {u"一", u"二", u"三", u"四", u"五", u"六"};
  for (Case const& c : cases) {
    Layout(c.layout);
    box->GainFocus();
    Candidates(rows, c.selection, c.pageStart, 10);
    EXPECT_EQ(ChatImeState().selected, c.selected) << c.selection << " " << c.pageStart;
    EXPECT_EQ(ChatImeState().candidateCount, c.count) << c.selection << " " << c.pageStart;
    box->LoseFocus();
  }
}

TEST_F(ImeBoxTest, BuffersCutCompositionAttributesAndClauses) {
  Layout(0xE0010411u);
  box->GainFocus();
  platform::SImeScript s;
  // 300 characters exceed the 256 of the buffer, and the attributes are cut to the same number.
  // The clause data is cut by bytes, to 1024.
  s.composition = std::u16string(300, u'あ');
  s.attributes.assign(300, ChatSystem::ATTR_TARGET_CONVERTED);
  s.clauses.assign(400, 0);
  s.cursor = 5;
  platform::ImeScriptSet(s);
  box->HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS);
  EXPECT_EQ(ChatImeState().composition.size(), 256u);
  EXPECT_EQ(ChatImeState().attributeCount, 256);
  EXPECT_EQ(ChatImeState().clauseBytes, 1024);
  EXPECT_EQ(ChatImeState().compCursor, 5);
}

TEST_F(ImeBoxTest, ReadingTextIsCutAt32Characters) {
  Layout(0xE0010404u);
  box->GainFocus();
  platform::SImeScript s;
  // Forty characters exceed both limits: the one-line reading keeps 32, and the separate rows stop
  // at ten.
  s.reading = std::u16string(40, u'ㄅ');
  platform::ImeScriptSet(s);
  box->HandleWindowMessage(WM_IME_NOTIFY, IMN_PRIVATE, 0);
  EXPECT_TRUE(ChatImeState().readingWindow);
  EXPECT_EQ(ChatImeState().reading.size(), 32u);
}

TEST_F(ImeBoxTest, AnAltKeyUpThatNeverCameIsPostedOnce) {
  box->SetVisible(true);
  // Bit 31 is clear in this lParam, so Alt is recorded as pressed.
  box->HandleWindowMessage(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  chattest::Posted().clear();
  // The key-up of another key is what uncovers the missing one, as Alt is not among the held keys.
  box->HandleWindowMessage(WM_KEYUP, 'A', LPARAM(0xC01E0001u));
  ASSERT_EQ(chattest::Posted().size(), 1u);
  EXPECT_EQ(chattest::Posted()[0].message, WM_KEYUP);
  EXPECT_EQ(chattest::Posted()[0].wParam, WPARAM(VK_MENU));
  // The scan code 0x38 is carried over from the key-down, with a repeat count of 1 and the two top
  // bits set.
  EXPECT_EQ(std::uint32_t(chattest::Posted()[0].lParam), 0xC0380001u);
  // Alt's own key-up arrives: nothing more.
  box->HandleWindowMessage(WM_SYSKEYUP, VK_MENU, LPARAM(0xC0380001u));
  box->HandleWindowMessage(WM_KEYUP, 'B', LPARAM(0xC0300001u));
  EXPECT_EQ(chattest::Posted().size(), 1u);
  // Alt still held: no key-up made up.
  box->HandleWindowMessage(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  // The record again says pressed, but now the keyboard agrees, so nothing is posted.
  chattest::Held().insert(VK_MENU);
  box->HandleWindowMessage(WM_KEYUP, 'C', LPARAM(0xC02E0001u));
  EXPECT_EQ(chattest::Posted().size(), 1u);
}

TEST_F(ImeBoxTest, FinalizeStringRefusesToRunInsideItself) {
  box->GainFocus();
  // Static, because the replacement below has to be a plain function pointer and its lambda can
  // capture nothing.
  static IMEEditBox* inner;
  static int calls;
  inner = box.get();
  calls = 0;
  ImeFunctions& f = IME_functions();
  auto saved = f.ImmNotifyIME;
  // Each notification calls FinalizeString again, as an input method answering a cancel might.
  // Without the guard the calls would nest without end.
  f.ImmNotifyIME = [](HIMC, DWORD, DWORD, DWORD) -> BOOL {
    ++calls;
    inner->FinalizeString();
    return 1;
  };
  box->FinalizeString();
  // The function table is shared, so the real entry is put back before the checks.
  f.ImmNotifyIME = saved;
  EXPECT_EQ(calls, 2) << "the cancel and the candidate close, each once";
  EXPECT_FALSE(ChatImeState().finalizing);
}

TEST_F(ImeBoxTest, IndicatorAndAudienceLabel) {
  Layout(0x04070407u);
  // German is named "DEU", shown as its first letter and a lowered second one.
  EXPECT_EQ(std::u16string(ChatImeState().indicator), u"De");
  Layout(0x041e041eu);
  EXPECT_EQ(std::u16string(ChatImeState().indicator), u"ไท");
  Layout(0xE0010412u);
  box->GainFocus();
  platform::SImeScript s;
  s.open = 1;
  platform::ImeScriptSet(s);
  // Asked for directly here; the closed state below has to arrive through the notification
  // instead.
  IMEEditBox::UpdateImeState();
  EXPECT_EQ(ChatImeState().state, 1);
  s.open = 0;
  platform::ImeScriptSet(s);
  box->HandleWindowMessage(WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  EXPECT_EQ(ChatImeState().state, 0);
  // The indicator's width is measured during this first drawing, so the rectangle is checked only
  // afterwards.
  box->Render();
  EXPECT_GT(box->IndicatorRect().right, box->IndicatorRect().left);
}

}  // namespace
