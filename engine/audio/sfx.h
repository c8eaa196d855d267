#pragma once
// The sound-effect system: the game side of every sound effect. It loads
// the Kaso message module "Kaso2.csi" and the match's sound banks (code
// modules), and posts requests: one-shot class instances and events by
// sound-event type, looping sounds kept per slot, delayed events, menu
// sounds, with lock-outs and the listener-relative position of pitch sounds.
#include <cstdint>

struct AudioRequest;

constexpr int SFX_BANK_KINDS = 16;
enum : std::int32_t { SFX_BANK_EMPTY = 0, SFX_BANK_LOADED = 3 };
constexpr int SFX_LOOP_SLOTS = 50;
constexpr int SFX_DELAYED_SLOTS = 6;

struct SoundBank {
  std::int32_t moduleId;  // the mixer's module, -1 when none
  void* memory;
  std::int32_t state;
};

struct SfxDelayed {
  std::int32_t countdown;  // ticks
  std::int32_t type;       // 0 free
  std::int32_t words[4];
};

struct PitchSoundSystem {
  void* kasoImage;
  bool kasoRegistered;
  void* streamBuffer;
  AudioRequest* loopSlots[SFX_LOOP_SLOTS];
  SoundBank banks[SFX_BANK_KINDS];
  void* loadingModule;
  float gameLevel;
  std::int32_t loadLoopNumber;
  bool paused, duckerEnabled, elementsEnabled;
  std::int32_t elementRegion, crowdLoopRegion;
  std::int32_t loadLoopCountdown, frontEndCountdown, bankSwapCountdown;
  std::int32_t ohLockout, applauseLockout, passesLockout;
  SfxDelayed delayed[SFX_DELAYED_SLOTS];
};
extern PitchSoundSystem* g_pitchSound;

// What the sound events ask of the match (the match side sets them; by
// default the ball is in play outside a shoot-out and the home team does
// not hold it).
struct SfxMatchHooks {
  bool (*ballInPlay)();
  bool (*inShootout)();
  // The home team holds the ball and its possession timing is below 0.
  bool (*homeAttackOn)();
};
void SFX_setMatchHooks(const SfxMatchHooks& hooks);
// The listener: the match camera's ground position in pitch units.
void SFX_setListener(float x, float z);

struct SfxPosition {
  std::int32_t azimuth;   // 16-bit angle of a full turn
  std::int32_t distance;  // pitch units
};
SfxPosition SFX_soundPosition(float x, float z);

// The image, stream file and module name of a bank kind for the current
// match facts (the crowd-loop and element regions are corrected as the
// table says); false for a kind outside 0..15. Buffers of 128 characters.
bool SFX_bankNames(int kind, char* image, char* stream, char* module);

void SFX_init();
void SFX_shutdown();
void SFX_loadBank(int kind);
void SFX_releaseBank(int kind);
void SFX_releaseAllBanks();
void SFX_unloadMatchBanks();
void SFX_clearBankTable();
void SFX_event(int type, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
void SFX_startLoop(std::int32_t value, int slot, std::int32_t extra);
void SFX_stopLoop(int slot);
void SFX_stopAllLoops();
void SFX_queueDelayed(float seconds, int type, std::int32_t a, std::int32_t b);
void SFX_resetMatchState();
void SFX_update(bool frontEnd);
void SFX_pause();
void SFX_resume();
void SFX_playMenuSound(int kind);
