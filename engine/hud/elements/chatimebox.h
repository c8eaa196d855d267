#pragma once
// The chat's entry line with input-method editing: the composition the
// input method builds (its attributes, clauses and cursor, or typed inline
// for Korean), the candidate pages and the reading window, the indicator of
// the input language and the "All"/"Team" label, all drawn by the engine.
// The input-method state is one per process, shared by the one chat box.
//
// The old Chinese input methods that kept their reading in private context
// data are told apart on the other platform by their file names, file
// versions and a registry value; none of that exists here, so the
// identifier is always 0 and the reading comes only from the input
// method's own reading call.
#include <cstdint>
#include <string>

#include "engine/hud/elements/chateditbox.h"

namespace ChatSystem {

constexpr UINT WM_INPUTLANGCHANGEREQUEST = 0x0050;
constexpr DWORD NI_CLOSECANDIDATE = 0x0011, CPS_COMPLETE = 0x0001;
constexpr std::uint8_t ATTR_TARGET_CONVERTED = 1, ATTR_TARGET_NOTCONVERTED = 3;

// Where the input-method rules read the client's region and post the
// messages they make; the engine's by default.
struct ImeRegion {
  std::int32_t (*koreanOrRoa)() = nullptr;
  std::int32_t (*chinese)() = nullptr;
  std::int32_t (*japanese)() = nullptr;
  std::int32_t (*thai)() = nullptr;
  std::int32_t (*vietnamese)() = nullptr;
  void (*post)(UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
};
ImeRegion& ChatImeRegion();

struct ImeState {
  static constexpr int kCompositionMax = 256, kAttributesMax = 256, kClausesMax = 1024;
  static constexpr int kCandidates = 10, kCandidateChars = 256, kReadingMax = 32;

  bool supported = false;
  HKL layout = 0, indicatorLayout = 0xffffffffu;
  std::uint32_t chineseId[2] = {0, 0};
  const char16_t* indicator = u"En";
  const char16_t* allLabel = u"All";
  const char16_t* teamLabel = u"Team";
  char16_t otherIndicator[3] = {u'E', u'n', 0};
  std::int32_t state = 0;
  bool chineseIme = false, verticalCandidates = false, horizontalReading = true, koreanInline = false;
  std::u16string composition;
  std::int32_t compCursor = 0;
  std::uint8_t attributes[kAttributesMax] = {};
  std::int32_t attributeCount = 0;
  std::uint8_t clauses[kClausesMax] = {};
  std::int32_t clauseBytes = 0;
  std::int32_t firstTargetClause = 0;
  bool composing = false, candidateWindow = false, readingWindow = false;
  std::u16string candidates[kCandidates];
  std::int32_t candidateCount = 0, selected = -1, pageSize = 0;
  std::u16string candidateLine;
  std::int32_t selectedStart = 0, selectedLength = 0;
  std::u16string reading;
  std::int32_t readingCaret = 0;
  float compX = 0, compY = 0;
  LPARAM lastShift = LPARAM(0x80000000u), lastCtrl = LPARAM(0x80000000u), lastAlt = LPARAM(0x80000000u);
  bool finalizing = false, nearEdge = false, pendingRead = false;
  HIMC defaultContext = 0;
  bool libraryLoaded = false;
  // Where the Korean inline composition sits in the edit text.
  std::int32_t inlineStart = 0, inlineLength = 0;
};
ImeState& ChatImeState();
// Back to a fresh state, the library unloaded (tests).
void ResetImeStateForTesting();

class IMEEditBox : public EditBox {
 public:
  explicit IMEEditBox(IChatInterface* owner = nullptr);
  ~IMEEditBox() override;

  void Render() override;
  void GainFocus() override;
  void LoseFocus() override;
  bool HandleWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void UpdateLayout() override;

  void FinalizeString();
  // The first stage of message dispatch (installed by the chat manager).
  static bool ImeMessageHook(UINT message, WPARAM wParam, LPARAM lParam);
  static void UpdateImeState();
  static void LoadImeLibrary(HWND window);
  static void UnloadImeLibrary();

  virtual void DrawCandidates(bool reading);
  virtual void DrawComposition();
  virtual void DrawIndicator();
  virtual void DrawAudienceLabel();

  const ChatRect& IndicatorRect() const { return indicatorRect_; }

 private:
  HWND Target() const;
  void RemoveInlineComposition(std::int32_t keep = 0);
  void SendCompositionAsChars(const std::u16string& text, bool asInline);
  void ReadCandidates(HIMC context);
  void FetchReadingString(HIMC context);
  void OnComposition(LPARAM flags);

  IChatInterface* chat_ = nullptr;
  GWLAB::StringSprite compSprite_, indicatorSprite_, labelSprite_, candidateSprite_;
  ChatRect indicatorRect_;
  float indicatorWidth_ = 0;
};

// A change of input language asked of the chat: WM_INPUTLANGCHANGEREQUEST
// through the dispatch; when nothing refused it, the layout changes and
// WM_INPUTLANGCHANGE follows.
void RequestInputLanguage(HKL layout);

}  // namespace ChatSystem
