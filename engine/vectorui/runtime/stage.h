#pragma once
// The stage: character instances and their handles (KelCIH), the
// depth-ordered display lists, the levels, the action queue, the interval
// timers and the per-frame work of the animation pool.
#include <cstdint>

#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/kelapi.h"
#include "engine/vectorui/runtime/nativehash.h"

class KelMovieImage;
class KelCIH;
struct MovieLoadHandle;

// Depths from here up belong to script.
constexpr int kKelScriptDepth = 16384;
// How deep instances may nest in each other.
constexpr int kKelMaxNesting = 64;
// Clip-event flags used by the timeline.
enum : std::uint32_t {
  KEL_EVENT_LOAD = 0x1,
  KEL_EVENT_ENTER_FRAME = 0x2,
  KEL_EVENT_UNLOAD = 0x4,
  KEL_EVENT_KEY_PRESS = 0x20000,
  KEL_EVENT_INITIALIZE = 0x200,
  KEL_EVENT_CONSTRUCT = 0x40000,
  KEL_EVENT_ROLL_OVER = 0x2000,
  KEL_EVENT_ROLL_OUT = 0x4000,
  // The input events that make a clip one of the event clips.
  KEL_EVENT_INPUT = 0x3FCF8,
};

// A display list: instances through their prev and next links, ascending depth.
struct KelDisplayList {
  KelCIH* first = nullptr;
};

// The character an instance shows: its record in the image that defines it.
struct KelCharacterRef {
  KelMovieImage* movie = nullptr;
  int index = -1;
  std::uint32_t offset = 0;
  int Type() const;
};

class KelCharacterInst {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);
  virtual void ReleaseChildren() {}
  virtual ~KelCharacterInst();
  virtual void ClearVariables();

  int clipDepth = -1;
  int placedFrame = -1;
  KelCharacterRef character;
  KelNativeHash* variables = nullptr;
  bool released = false;
  // The character is one the runtime made (an owned image): this instance
  // holds one count of it.
  bool holdsOwned = false;
};

class KelCharacterShapeInst : public KelCharacterInst {};
class KelCharacterStaticTextInst : public KelCharacterInst {};
class KelCharacterTextInst : public KelCharacterInst {
 public:
  // Change flags.
  static constexpr std::uint32_t kLayoutValid = 0x1, kTextChanged = 0x2, kLayoutNeeded = 0x4;
  // Options.
  static constexpr std::uint32_t kOwnsCharacter = 0x1, kBorder = 0x2, kBackground = 0x4, kWheel = 0x8;
  ~KelCharacterTextInst() override;

  GWStringC text;
  GWStringC variable;
  // The host's layout, the empty-layout marker for an empty text, or null
  // before the first layout.
  void* layout = nullptr;
  std::uint32_t textColour = 0;
  int maxScroll = 1;
  int scroll = 1;
  std::uint32_t backgroundColour = 0xffffffffu;
  std::uint32_t borderColour = 0xff000000u;
  int autoSize = 3;  // 0 left, 1 right, 2 center, 3 none
  std::uint32_t fontHeight = 0;
  float textWidth = 0, textHeight = 0;
  std::int32_t extra = 0;
  float bounds[4] = {0, 0, 0, 0};
  float size = 12;
  int fontIndex = -1;
  // A script-made field's font: the name of the first font its maker's
  // movie defines (its own character is in no movie to look it up in).
  GWStringC fontName;
  // The format setTextFormat gave it, or null.
  struct KelTextFormatRecord* format = nullptr;
  std::uint32_t changeFlags = kTextChanged | kLayoutNeeded;
  std::uint32_t options = 0;
};
class KelCharacterMorphInst : public KelCharacterInst {
 public:
  float ratio = 0.0f;
};

class KelCharacterButtonInst : public KelCharacterInst {
 public:
  void ReleaseChildren() override;
  std::uint32_t handlerMask = 0;
  int state = 0;
  KelDisplayList list;
};

class KelCharacterSpriteInstBase : public KelCharacterInst {
 public:
  static constexpr std::uint32_t kFirstFramePending = 1u << 24;
  static constexpr std::uint32_t kPlaying = 1u << 25;
  void ReleaseChildren() override;
  int FrameCount() const;
  bool Playing() const { return (flags & kPlaying) != 0; }
  void SetPlaying(bool on) { flags = on ? (flags | kPlaying) : (flags & ~kPlaying); }

  int currentFrame = -1;
  std::uint32_t flags = kFirstFramePending | kPlaying;
  // The placement's clip-action list (an offset in clipActionMovie), 0 for none.
  KelMovieImage* clipActionMovie = nullptr;
  std::uint32_t clipActions = 0;
  KelDisplayList list;
  int actionStamp = 0;
  bool ownsCharacter = false;
};

class KelCharacterSpriteInst : public KelCharacterSpriteInstBase {};

class KelCharacterAnimationInst : public KelCharacterSpriteInstBase {
 public:
  ~KelCharacterAnimationInst() override;
  int carriedTime = 0;
  MovieLoadHandle* movieEntry = nullptr;  // one reference
};

// The value of a placed instance.
class KEL_API KelCIH : public KelValueGC {
 public:
  // Bits 0-15 count the script functions defined by a level's code.
  static constexpr std::uint32_t kFunctionCountMask = 0xffffu;
  static constexpr std::uint32_t kScriptTransform = 1u << 16;
  static constexpr std::uint32_t kInherits = 1u << 17;
  static constexpr std::uint32_t kKeptMask = 3u << 18;
  static constexpr std::uint32_t kKept = 1u << 18;      // unloaded level kept for its functions
  static constexpr std::uint32_t kNotKept = 2u << 18;   // level that could not be kept
  static constexpr std::uint32_t kVisible = 1u << 20;
  static constexpr int kNoFrame = 0x3fff;

  // A new handle of a type code (13 sprite, 19 waiting level ...), count 0.
  static KelCIH* Create(int type);
  void SetTypeCode(int type) { word_ = (word_ & ~KelWord::kTypeMask) | static_cast<std::uint32_t>(type); }

  void Destroy() override;
  KelNativeHash* GetHash() override;
  bool HasHash() override { return GetHash() != nullptr; }
  int GetInheritsFlag() override { return (state & kInherits) ? 1 : 0; }
  void SetInheritsFlag(int on) override { state = on ? (state | kInherits) : (state & ~kInherits); }
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  bool SetBuiltinMember(KelValue* owner, const GWStringC& name, KelValue* value) override;
  void ReleaseChildren() override;
  void ClearReferences() override;
  void Trace() override;
  ~KelCIH() override;

  int Depth() const;
  void SetDepth(int depth);
  int PlacedFrame() const { return (placement >> 17) & kNoFrame; }
  void SetPlacedFrame(int frame) {
    placement = (placement & 0x1ffffu) | ((static_cast<std::uint32_t>(frame) & kNoFrame) << 17);
  }
  // The sprite or movie instance, or null.
  KelCharacterSpriteInstBase* Sprite() const;
  KelCharacterButtonInst* Button() const;
  // The display list of a sprite, movie or button, or null.
  KelDisplayList* Children() const;
  int FunctionCount() const { return static_cast<int>(state & kFunctionCountMask); }
  bool Kept() const { return (state & kKeptMask) == kKept; }
  // True while alive on a stage with an instance.
  bool Live() const { return IsDefined() && instance != nullptr; }

  GWStringC name;
  float matrix[6] = {1, 0, 0, 1, 0, 0};
  float colour[8] = {1, 1, 1, 1, 0, 0, 0, 0};
  KelCIH* parent = nullptr;  // one reference
  KelCharacterInst* instance = nullptr;
  KelCIH* prev = nullptr;
  KelCIH* next = nullptr;
  std::uint32_t placement = 0xfffe0000u;
  std::uint32_t state = kVisible;
  bool hasRotation = false;
  float rotation = 0.0f;

 private:
  explicit KelCIH(int type);
};

// A display list as the host may walk it: its first instance and the clip
// that owns it (none for the list of levels). The runtime itself never
// walks through it.
using KelPseudoCIH_t = KelCIH;
class KEL_API KelPseudoDisplayList {
 public:
  KelPseudoDisplayList(const KelDisplayList* list, KelCIH* parent) : list_(list), parent_(parent) {}
  // The list of a sprite, movie or button; an empty view for other kinds.
  static KelPseudoDisplayList Of(KelCIH* owner) { return {owner ? owner->Children() : nullptr, owner}; }
  KelPseudoCIH_t* GetFirstItem() const { return list_ ? list_->first : nullptr; }
  KelCIH* GetParentSprite() const { return parent_; }

 private:
  const KelDisplayList* list_;
  KelCIH* parent_;
};

// The interval-timer record.
struct KelIntervalTimer {
  bool inUse = false;
  KelValue* function = nullptr;
  float interval = 0;
  float remaining = 0;
  KelValue* thisObject = nullptr;
  int argc = 0;
  int argCapacity = 6;
  KelValue** args = nullptr;
};

// --- the stage's services ---------------------------------------------------------

// Installs the stage's steps into the runtime's life cycle and its hooks
// (special names, display texts); KelInitialize calls it.
KEL_API void KelInstallStage();
// The animation pool exists between KelInitialize and KelShutdown.
KEL_API bool KelStageExists();
// The level at depth n, made as a waiting level when missing; null without
// a stage.
KEL_API KelCIH* KelLevel(int n);
KEL_API KelDisplayList* KelRootList();
// Place: answers the handle (null when nothing could be placed) and, in
// *made, whether it was created or revived.
struct KelPlaceArgs {
  int depth = 0;
  KelCharacterRef character;
  const char* name = nullptr;
  bool replace = false;
  int clipDepth = -1;
  const float* colour = nullptr;
  const float* matrix = nullptr;
  KelMovieImage* clipActionMovie = nullptr;
  std::uint32_t clipActions = 0;
  const float* ratio = nullptr;
  KelValue* initObject = nullptr;
};
KEL_API KelCIH* KelPlace(KelCIH* parent, const KelPlaceArgs& args, bool* made);
KEL_API void KelRemove(KelCIH* instance);
// Remove, after the instance's name leaves its parent's variables.
KEL_API void KelRemoveClip(KelCIH* instance);
KEL_API void KelUnload(KelCIH* instance, bool withEvents);
KEL_API void KelAdvance(KelCIH* instance);
KEL_API void KelGoTo(KelCIH* instance, int frame);
KEL_API KelCIH* KelDuplicate(KelCIH* source, const GWStringC& name, int depth, KelValue* initObject);
KEL_API void KelRunQueue();
KEL_API void KelProcessNewInstances();
// Event dispatch of the timeline; answers whether anything ran or was queued.
KEL_API bool KelDispatch(KelCIH* instance, std::uint32_t flag, std::uint32_t word, bool withMembers);
// Queues: kind 0 (a frame's block) and kind 1 (a call), at the back or front.
KEL_API bool KelQueueBlock(KelCIH* target, KelMovieImage* movie, std::uint32_t block, bool front);
KEL_API bool KelQueueCall(KelValue* thisValue, KelValue* function, int argc, bool front);
// Attaches a linked movie to a waiting target (the movie manager's step).
KEL_API void KelAttachMovie(KelCIH* target, MovieLoadHandle* movie);
// Empties a target that a load replaces (its content unloaded, a waiting
// level) and answers the placeholder: the target itself, or a new handle in
// its place when the unload kept the target for its script functions.
KEL_API KelCIH* KelMakePlaceholder(KelCIH* target);
// The level a script function defined on a target counts against: the top of
// a clip's parent chain, else level 0; null without a stage.
KEL_API KelCIH* KelFunctionLevelRoot(KelValue* target);
// A script function of the level's code was made or let go. The last one of
// a level in the removed-sprite cache finalises it.
KEL_API void KelCountLevelFunction(KelCIH* root);
KEL_API void KelUncountLevelFunction(KelCIH* root);
// The levels the removed-sprite cache holds (0 without a cache).
KEL_API int KelSpriteCacheCount();
KEL_API KelCIH* KelSpriteCacheAt(int index);
// The dot path of an instance ("_level0.a.b") and its slash path ("/a/b",
// "_level2/a"; "/" for level 0). An unnamed instance on the way is named
// "instance" and its depth.
KEL_API void KelTargetPath(KelCIH* instance, GWStringC& out);
KEL_API void KelSlashPath(KelCIH* instance, GWStringC& out);
// Renames an instance: the old name leaves its parent's variables, the new
// one enters them.
KEL_API void KelRenameClip(KelCIH* instance, const GWStringC& name);
// The instance at a depth of a parent's display list (the level list for
// null), defined or not; null when none.
KEL_API KelCIH* KelChildAtDepth(KelCIH* parent, int depth);
// Gives an instance another depth and moves it to its place in its list.
KEL_API void KelRelink(KelCIH* instance, int depth);
// The clip methods' natives, made on first use; released at shutdown.
void KelReleaseClipMethods();
// The interval timers: adds one (a copy of the arguments is kept), answers its id or -1.
KEL_API int KelAddIntervalTimer(KelValue* function, KelValue* thisObject, float interval, KelValue** args, int argc);
KEL_API void KelClearIntervalTimer(int id);
KEL_API int KelIntervalTimerSlots();
// The button hit list the drawing walk fills: every button drawn, with the
// world matrix it was drawn under (a full list refuses the add).
KEL_API void KelClearButtonHits();
KEL_API void KelAddButtonHit(KelCIH* button, const float* matrix);
KEL_API int KelButtonHitCount();
KEL_API KelCIH* KelButtonHitAt(int index, const float** matrix);
// The runtime's clock (milliseconds of movie time).
KEL_API std::uint32_t& KelRuntimeClock();
// The animation pool's trace (the collector's stage roots).
void KelTraceStage();
// The drag state the drag opcodes keep (the input part reads it).
struct KelDragState {
  KelValue* clip = nullptr;  // one reference, or null
  float grabX = 0, grabY = 0;
  float left = -9999, top = -9999, right = -9999, bottom = -9999;
};
KEL_API KelDragState& KelDrag();
KEL_API int& KelMouseX();
KEL_API int& KelMouseY();
// The host's next background colour reaches it again (after a load into a target).
void KelResetBackgroundColour();
// Teardown helpers: the queue and the new-instance list released unrun.
void KelRunQueueDiscard();
void KelProcessNewInstancesDiscard();
// The stage's member hooks (_root, _parent, _levelN, display texts); the
// interpreter's set-up calls it after its own.
void KelInstallStageHooks();
// Builds a button's display list for state 1, 2 or 4 (nothing when it is
// in that state already).
KEL_API void KelSetButtonState(KelCIH* button, int state);
// Whether the instance's clip actions or handler members (own or inherited)
// answer any of the events.
KEL_API bool KelHasEventHandler(KelCIH* instance, std::uint32_t events);

// --- input (input.cpp) ---------------------------------------------------------
// Moves the drag target to the mouse, within the drag rectangle.
KEL_API void KelDragStep();
// Replays the tick's input log against the stage, then empties it.
KEL_API void KelReplayInput();
// A member write (value) or delete (null) of a button's handler name sets or
// clears that event's bit of its handler mask.
void KelNoteButtonHandler(KelCharacterButtonInst* button, const GWStringC& name, bool set);
// The Key and Mouse listener sets: add ignores a value already present or
// not defined; remove answers whether it found the value.
KEL_API void KelAddListener(bool mouse, KelValue* listener);
KEL_API bool KelRemoveListener(bool mouse, KelValue* listener);
// Makes an instance one of the event clips (once).
KEL_API void KelEnrolEventClip(KelCIH* instance);
// When set, input reaches only this instance's subtree (null clears it).
KEL_API void KelSetModalRoot(KelValue* root);
// The focused instance (a counted hold of the pool), the hit target of the
// tick's first input word, and the pressed and over clips; null when none.
KEL_API KelValue* KelFocus();
KEL_API KelValue* KelHitTarget();
// Whether a stage point lies inside the triangles of a button's hit area
// drawn under the matrix.
KEL_API bool KelButtonHitTest(KelCIH* button, const float* world, float x, float y);

// Set when the stage must hear of a member assignment (onEnterFrame and the
// other handler names make a clip one of the event clips).
void KelNoteMemberSet(KelValue* target, const GWStringC& name, KelValue* value);
