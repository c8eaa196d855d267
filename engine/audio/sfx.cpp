// The sound-effect system: start and shutdown, the 16 bank kinds, sound
// events, looping slots, delayed events, lock-outs, menu sounds and the
// listener-relative position.
#include "engine/audio/sfx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/catalogue.h"
#include "engine/audio/modplayer.h"
#include "engine/audio/module.h"
#include "engine/audio/qorm.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"

// While this is null, SfxOn is false and nearly every function here returns without doing
// anything.
PitchSoundSystem* g_pitchSound = nullptr;

namespace {

// Every hook starts as null, so each one is tested before it is called, and each caller decides
// what a missing hook means.
SfxMatchHooks g_hooks{};
float g_listenerX = 0.0f, g_listenerZ = 0.0f;
// Lives at file scope because the subscription made in SFX_init lasts until SFX_shutdown.
QormListener g_elementWatch{};
bool g_elementWatched = false;

bool SfxOn() { return g_sfxOn && g_pitchSound; }

void Raise(AudioEvent e, std::int32_t a = 0, std::int32_t b = 0) {
  const std::int32_t args[2] = {a, b};
  AUDIOMSG_raise(e, args, 2);
}

// Passes four words whatever the class uses; the ones a caller leaves out are zero.
void Once(AudioClass c, std::int32_t a = 0, std::int32_t b = 0, std::int32_t cc = 0, std::int32_t d = 0) {
  const std::int32_t args[4] = {a, b, cc, d};
  AUDIOMSG_postOnce(c, args, 4);
}

// Indexed by region in step with kElementStems, so both tables must keep the same order. The last
// entry, index 8, serves any region outside 0 to 7.
const AudioClass kElementClasses[9] = {ACL_elements_CentralAmerica, ACL_elements_CentralAsia, ACL_elements_DarkAfrica,
                                       ACL_elements_FarEast,        ACL_elements_MiddleEast,  ACL_elements_NorthAmerica,
                                       ACL_elements_ScandanavianEurope, ACL_elements_SouthAmerica,
                                       ACL_elements_StandardEurope};
const char* const kElementStems[9] = {"elements_CentralAmerica",    "elements_CentralAsia", "elements_DarkAfrica",
                                      "elements_FarEast",           "elements_MiddleEast",  "elements_NorthAmerica",
                                      "elements_ScandinavianEurope", "elements_SouthAmerica", "elements_StandardEurope"};
// The index is the kind passed to SFX_playMenuSound, so changing the order changes which sound a
// menu plays.
const AudioClass kMenuClasses[13] = {ACL_confirm, ACL_updown,    ACL_leftright, ACL_sideselect, ACL_fadein,
                                     ACL_fadeout, ACL_cancel,    ACL_whoosh,    ACL_keyboard,   ACL_paper,
                                     ACL_signature, ACL_paneselect, ACL_error};

void OnElementOn(std::int32_t* value, void*) {
  if (g_pitchSound && value) g_pitchSound->elementsEnabled = *value != 0;
}

// Allocates the block a bank will live in and notes it in loadingModule, which is how SFX_loadBank
// learns its address and can keep or free it.
void* PlaceModule(const void*, std::size_t total, std::uint32_t alignment, void*) {
  // An alignment below 16, or one that is not a power of two, becomes 16: 24 has two bits set, so
  // it falls back.
  std::size_t align = alignment >= 16 && !(alignment & (alignment - 1)) ? alignment : 16;
  // The size is rounded up to a multiple of the alignment for aligned_alloc: 100 bytes at 16
  // become 112. A total of zero asks for one alignment unit instead.
  const std::size_t rounded = (total + align - 1) / align * align;
  void* memory = std::aligned_alloc(align, rounded ? rounded : align);
  if (g_pitchSound) g_pitchSound->loadingModule = memory;
  return memory;
}

// Starts a loop slot's class instance and keeps its record.
void Keep(int slot, AudioClass c, std::int32_t a = 0, std::int32_t b = 0) {
  AudioRequest* r = AUDIOMSG_alloc();
  // With no request to be had the slot stays empty, so a later start can try again.
  if (!r) return;
  const std::int32_t args[2] = {a, b};
  AUDIOMSG_post(c, r, args, 2);
  // A filled slot is what marks a loop as running: SFX_startLoop refuses it and SFX_stopLoop
  // requires it.
  g_pitchSound->loopSlots[slot] = r;
}

void Drop(int slot) {
  AUDIOMSG_release(g_pitchSound->loopSlots[slot]);
  g_pitchSound->loopSlots[slot] = nullptr;
}

void RunDelayed() {
  for (SfxDelayed& d : g_pitchSound->delayed) {
    // Type 0 marks a free slot. The countdown drops before it is tested, so an event queued with
    // one tick fires on the next update.
    if (d.type == 0 || --d.countdown > 0) continue;
    // The slot is copied and cleared before the event runs, so it is already free for reuse by
    // whatever the event sets off.
    const SfxDelayed fire = d;
    d = SfxDelayed{};
    // Type 38 is a loop with a slot of its own, so it has to go through SFX_startLoop; SFX_event
    // has no case for it.
    if (fire.type == 38) {
      SFX_startLoop(fire.words[0], 38, fire.words[1]);
    } else if (fire.type == 39) {
      // Asked when the delay ends, not when the event was queued. If the hook is missing or says
      // no, the event is lost, because its slot has already been cleared.
      if (g_hooks.homeAttackOn && g_hooks.homeAttackOn()) SFX_event(39, fire.words[0], fire.words[1], 0, 0);
    } else {
      SFX_event(fire.type, fire.words[0], fire.words[1], fire.words[2], fire.words[3]);
    }
  }
}

bool Loaded(int kind) { return g_pitchSound->banks[kind].state == SFX_BANK_LOADED; }

// Stops at zero, the value the lock-out tests read as open.
void Countdown(std::int32_t& c) {
  if (c > 0) --c;
}

}  // namespace

void SFX_setMatchHooks(const SfxMatchHooks& hooks) { g_hooks = hooks; }
void SFX_setListener(float x, float z) {
  g_listenerX = x;
  g_listenerZ = z;
}

SfxPosition SFX_soundPosition(float x, float z) {
  const float dx = x - g_listenerX, dz = z - g_listenerZ;
  SfxPosition p{};
  p.distance = std::int32_t(MATH_sqrt(dx * dx + dz * dz));
  // A full turn is 1024 steps with an offset of 256. A result of -0.5 turns gives 256 - 512 =
  // -256, which wraps to 768 and then scales to an azimuth of 49152.
  std::int32_t a = 256 + std::int32_t(1024.0f * MATH_atan2Turns(dz, dx));
  if (a < 0)
    a += 1024;
  else if (a > 1024)
    a -= 1024;
  p.azimuth = a * 64;
  return p;
}

// Each output must have room for 128 characters, and none is written when the result is false.
// This is more than a lookup: it may correct the stored regions and it picks the loading loop, so
// calling it twice for kind 10 can give two different names.
bool SFX_bankNames(int kind, char* image, char* stream, char* module) {
  if (!g_pitchSound || kind < 0 || kind >= SFX_BANK_KINDS) return false;
  const AudioMatchContext& m = g_audioMatchContext;
  // The stadium size counts only once a match is loaded; until then the full-size names are used.
  const bool small = m.matchLoaded && m.smallStadium;
  // Banks without a stream never write this buffer, so it has to start empty for SFX_loadBank to
  // tell them apart.
  stream[0] = 0;
  auto put = [](char* out, const char* text) { std::snprintf(out, 128, "%s", text); };
  switch (kind) {
    case 0: {
      // A reference, because the last branch stores 2 back for any region without a crowd set of
      // its own. The small-stadium branch leaves the region alone.
      std::int32_t& region = g_pitchSound->crowdLoopRegion;
      const char* s = "crowdloops";
      if (small)
        s = "crowdloopsSmStad";
      else if (region == 0)
        s = "crowdloops_Africa";
      else if (region == 1)
        s = "crowdloops_Asia";
      else if (region == 3)
        s = "crowdloops_SA";
      else
        region = 2;
      std::snprintf(image, 128, "%s.abk", s);
      std::snprintf(stream, 128, "%s.ast", s);
      put(module, small ? "crowdloops_s" : "crowdloops");
      break;
    }
    case 1:
      put(image, small ? "reactionsSmStad_boos.abk" : "crowdreactions_boos.abk");
      put(module, small ? "boos_small" : "boos");
      break;
    case 2: {
      const bool funny = Settings::Instance().GetInt("OPTIONS/ALT_PITCH_SFX") == 1;
      put(image, funny ? "pitch_sfx_funny.abk" : "pitch_sfx_dry.abk");
      put(module, funny ? "pitch_sfx_funny" : "pitch_sfx_dry");
      break;
    }
    case 3:
      put(image, "rainloop.abk");
      put(stream, "rainloop.ast");
      put(module, "rainloop");
      break;
    case 4: {
      std::int32_t& region = g_pitchSound->elementRegion;
      // Writes the fallback back as well, so a region of 12 is stored as 8 and selects the last
      // stem.
      if (region < 0 || region > 7) region = 8;
      std::snprintf(image, 128, "%s.abk", kElementStems[region]);
      std::snprintf(stream, 128, "%s.ast", kElementStems[region]);
      put(module, "elements_home");
      break;
    }
    case 5:
      put(image, "EndMatch_Whistles.abk");
      put(stream, "EndMatch_Whistles.ast");
      put(module, "endmatch_whistles");
      break;
    case 6:
    case 7: {
      const int voice = kind == 6 ? m.homeCrowdVoice : m.awayCrowdVoice;
      // Two digits with a leading zero: voice 3 gives playercalls03.abk.
      std::snprintf(image, 128, "playercalls%02d.abk", voice);
      std::snprintf(stream, 128, "playercalls%02d.ast", voice);
      put(module, kind == 6 ? "player_calls_home" : "player_calls_away");
      break;
    }
    case 8: {
      static const char* const kLanguages[5] = {"ENG", "FRA", "GER", "ITA", "SPA"};
      const int voice = m.homeCrowdVoice;
      if (voice >= 0 && voice <= 4) {
        std::snprintf(image, 128, "Heckles_%s.abk", kLanguages[voice]);
        std::snprintf(stream, 128, "Heckles_%s.ast", kLanguages[voice]);
      } else {
        // The generic bank leaves stream empty, so it is registered without a stream file.
        put(image, "Heckles_Generic.abk");
      }
      put(module, "hecklers");
      break;
    }
    case 9:
      put(image, m.homeCrowdVoice == 0 ? "Ole_Eng.abk" : "Ole.abk");
      put(module, "consecpasses");
      break;
    case 10: {
      if (Settings::Instance().GetInt("DEMO_VAR") != 0) {
        g_pitchSound->loadLoopNumber = 13;
      } else {
        const std::int32_t loops = g_audioTuning.SFX_LOADING_MUSIC_LOOPS;
        // Picks from 1 up to the tuned number of loops: with 5 loops, a random 12 gives 12 % 5 + 1
        // = 3. A setting of 1 or less counts as 1, which also avoids a division by zero.
        g_pitchSound->loadLoopNumber = 1 + std::int32_t(AUDIO_random() % std::uint32_t(loops > 1 ? loops : 1));
      }
      std::snprintf(image, 128, "music_loadloop%02d.abk", g_pitchSound->loadLoopNumber);
      std::snprintf(module, 128, "music_loadloop%02d", g_pitchSound->loadLoopNumber);
      break;
    }
    case 11:
      put(image, "practicepitch.abk");
      put(stream, "practicepitch.ast");
      put(module, "practicepitch");
      break;
    case 12: put(image, "fesfx.abk"), put(module, "fesfx"); break;
    case 13: put(image, "VisualSim.abk"), put(module, "visualsim_sfx"); break;
    case 14: put(image, "besfx.abk"), put(module, "besfx"); break;
    default: put(image, "NIS.abk"), put(module, "NIS"); break;
  }
  return true;
}

// Only resets the records; it frees no memory and releases no request. Anything still loaded or
// playing has to be let go first, or its last pointer is lost.
void SFX_clearBankTable() {
  if (!g_pitchSound) return;
  for (SoundBank& b : g_pitchSound->banks) b = SoundBank{-1, nullptr, SFX_BANK_EMPTY};
  for (AudioRequest*& r : g_pitchSound->loopSlots) r = nullptr;
}

void SFX_init() {
  Settings& s = Settings::Instance();
  // Bound ahead of the SfxOn test, which reads g_sfxOn.
  s.BindInt("SFX", &g_sfxOn);
  if (!SfxOn()) return;
  PitchSoundSystem& p = *g_pitchSound;
  p.duckerEnabled = !s.Exists("KASO_DUCKER_OFF");
  p.gameLevel = 0.0f;
  p.paused = false;
  p.loadLoopNumber = 0;
  p.loadLoopCountdown = p.frontEndCountdown = p.bankSwapCountdown = 0;
  std::uint32_t size = 0;
  p.kasoImage = AUDIO_loadModuleMember("Kaso2.csi", 0, &size, 1024);
  // The image stays allocated after registration, since SFX_shutdown unregisters it by this same
  // address.
  p.kasoRegistered = p.kasoImage && QORM_registerModule(p.kasoImage, size) == QORM_OK;
  if (p.kasoImage && !p.kasoRegistered) PRINT_printf(PRINT_SYSTEM, "Audio: Kaso2.csi refused\n");
  // Comes after the registration, because a name resolves only while its module is registered.
  AUDIO_resolveAllMessages();
  SFX_clearBankTable();
  // Has to be set before the subscription below: subscribing calls OnElementOn at once with the
  // current value, and a later reset would wipe that out.
  p.elementsEnabled = false;
  g_elementWatch = QormListener{nullptr, nullptr, QORM_callback(&OnElementOn), nullptr};
  g_elementWatched = QORM_subscribeVariable(AUDIOMSG_variableHandle(AVAR_Element_On), &g_elementWatch) == QORM_OK;
  const std::int32_t bytes = g_audioTuning.STREAM_SIZE_KASO;
  // A tuned size of zero or less means no buffer, and then the stream player is not started.
  p.streamBuffer = bytes > 0 ? std::malloc(std::size_t(bytes)) : nullptr;
  if (p.streamBuffer) STRMPLAYER_init(p.streamBuffer, std::size_t(bytes), g_audioTuning.STREAM_KASO_STREAMS);
}

void SFX_shutdown() {
  if (!SfxOn()) return;
  PitchSoundSystem& p = *g_pitchSound;
  // Loops go before the banks that hold their sounds, and the stream player stops before its
  // buffer is freed. The Element_On listener comes off while its module is still registered, and
  // the image is freed only after it has been unregistered.
  SFX_stopAllLoops();
  SFX_releaseAllBanks();
  STRMPLAYER_shutdown();
  std::free(p.streamBuffer);
  p.streamBuffer = nullptr;
  if (g_elementWatched) QORM_unsubscribeVariable(AUDIOMSG_variableHandle(AVAR_Element_On), &g_elementWatch);
  g_elementWatched = false;
  if (p.kasoRegistered) QORM_unregisterModule(p.kasoImage);
  p.kasoRegistered = false;
  SHELL_freeFile(p.kasoImage);
  p.kasoImage = nullptr;
}

void SFX_loadBank(int kind) {
  if (!SfxOn() || kind < 0 || kind >= SFX_BANK_KINDS) return;
  char image[128], stream[128], module[128];
  // The result can be ignored, since the line above has already ruled out everything that makes it
  // false.
  SFX_bankNames(kind, image, stream, module);
  std::uint32_t size = 0;
  void* data = AUDIO_loadModuleMember(image, 0, &size, 1280);
  if (!data) {
    PRINT_printf(PRINT_SYSTEM, "Audio: bank %s not found\n", image);
    return;
  }
  char streamPath[521] = {};
  // A path is passed on only if the bank names a stream and that file's path was found; otherwise
  // the bank is registered without one.
  const bool hasStream = stream[0] && AUDIO_audioPath(streamPath, sizeof streamPath, stream);
  // Cleared first, so that a non-null value after MOD_register is the block PlaceModule allocated
  // during this call.
  g_pitchSound->loadingModule = nullptr;
  const int id = MOD_register(data, size, hasStream ? streamPath : nullptr, 0, &PlaceModule, nullptr);
  SoundBank& b = g_pitchSound->banks[kind];
  if (id > 0) {
    b = SoundBank{id, g_pitchSound->loadingModule, SFX_BANK_LOADED};
  } else {
    PRINT_printf(PRINT_SYSTEM, "Audio: bank %s (%s) refused (%d)\n", image, module, id);
    // Still null if PlaceModule was not called or could not allocate, which free accepts.
    std::free(g_pitchSound->loadingModule);
  }
  g_pitchSound->loadingModule = nullptr;
  // The file data goes on both paths; a loaded bank keeps only the block from PlaceModule.
  SHELL_freeFile(data);
}

// Can be called on an empty bank: id -1 skips the unregister and free accepts null. For a loaded
// one the module is unregistered before its memory goes.
void SFX_releaseBank(int kind) {
  if (!g_pitchSound || kind < 0 || kind >= SFX_BANK_KINDS) return;
  SoundBank& b = g_pitchSound->banks[kind];
  if (b.moduleId != -1) MOD_unregister(b.moduleId);
  std::free(b.memory);
  b = SoundBank{-1, nullptr, SFX_BANK_EMPTY};
}

void SFX_releaseAllBanks() {
  for (int kind = 0; kind < SFX_BANK_KINDS; ++kind) SFX_releaseBank(kind);
}

void SFX_unloadMatchBanks() {
  SFX_stopAllLoops();
  // Kind 14, the besfx bank, stays loaded; SFX_update releases it later when it swaps in kind 12.
  for (int kind = 0; kind < SFX_BANK_KINDS; ++kind)
    if (kind != 14) SFX_releaseBank(kind);
}

void SFX_event(int type, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  if (!SfxOn()) return;
  PitchSoundSystem& p = *g_pitchSound;
  switch (type) {
    case 3: Raise(AEV_pause_BEGIN); break;
    case 4: Raise(AEV_pause_END); break;
    case 5:
      if (p.duckerEnabled) Raise(AEV_ducker_BEGIN);
      break;
    case 6:
      if (p.duckerEnabled) Raise(AEV_ducker_END);
      break;
    case 8: Once(ACL_visim_goal); break;
    case 9: Once(ACL_visim_applause, a); break;
    case 10: Once(ACL_visim_boos, a); break;
    case 11: Once(ACL_visim_cheer); break;
    case 12: Once(ACL_visim_oh); break;
    case 14: Once(ACL_visim_whistle, a); break;
    case 15: Once(ACL_sfx_kick, a, b, c); break;
    case 17: Once(ACL_sfx_bounce, a, b, c); break;
    case 18: Once(ACL_sfx_chest, a, b, c); break;
    case 19: Once(ACL_sfx_head, a, b, c, d); break;
    case 20: Once(ACL_sfx_catch, a, b, c); break;
    case 21: Once(ACL_sfx_net, a, b, c); break;
    case 22: Once(ACL_sfx_pass, a, b, c); break;
    case 23: Once(ACL_sfx_post, a, b, c); break;
    case 24: Once(ACL_sfx_punch, a, b, c, d); break;
    case 25: Once(ACL_sfx_slide, a, b); break;
    case 26: Once(ACL_sfx_trap, a, b, c); break;
    case 27: Once(ACL_sfx_whistle, a, b, c); break;
    case 28: Once(ACL_sfx_collision, a, b); break;
    case 29:
      // The class is found by adding c to the first one, so the fourteen playercalls values must
      // stay consecutive in AudioClass. Any other c is ignored.
      if (c >= 0 && c <= 13) Once(AudioClass(ACL_playercalls00 + c), a, b);
      break;
    case 30: Once(ACL_Crowdevt_Cheer, a); break;
    case 31:
      if (p.applauseLockout == 0) {
        Once(ACL_Crowdevt_Applause, a);
        // Blocks further applause until SFX_update has counted this down to zero. Only match
        // updates that are not paused count, so a pause stretches the wait.
        p.applauseLockout = g_audioTuning.SFX_APPLAUSE_REACTION_TIME_DELAY;
      }
      break;
    case 32: Once(ACL_Crowdevt_Boos, a); break;
    case 33: Once(ACL_Crowdevt_Oh_Long, a); break;
    case 34: {
      const bool shootout = g_hooks.inShootout && g_hooks.inShootout();
      // Without the hook the ball counts as in play, whereas a missing inShootout hook counts as
      // no shootout.
      const bool inPlay = !g_hooks.ballInPlay || g_hooks.ballInPlay();
      if (p.ohLockout == 0 && (shootout || inPlay)) {
        Once(ACL_Crowdevt_Oh_Short, a, b);
        p.ohLockout = g_audioTuning.SFX_OH_REACTION_TIME_DELAY;
      }
      break;
    }
    case 35: Once(ACL_Crowdevt_jeers, a); break;
    case 36: Once(ACL_Crowdevt_Whistles, a); break;
    case 39:
      if (p.passesLockout == 0) {
        Once(ACL_crowdevt_multiplepasses, a);
        // In updates, not seconds: 1.5 seconds at the 50 per second that SFX_queueDelayed reckons
        // with.
        p.passesLockout = 75;
      }
      break;
    case 40: Once(ACL_crowdevt_angry); break;
    case 41: Raise(AEV_Crowdevt_Shot_BEGIN, a); break;
    case 42: Raise(AEV_Crowdevt_HomeGoal_BEGIN, a); break;
    case 43: Raise(AEV_Crowdevt_HomeGoal_END); break;
    case 44: Once(ACL_Crowdevt_Heckles, a); break;
    case 48:
      if (p.elementsEnabled) {
        // The same fallback as in SFX_bankNames, repeated because the region may not have been
        // corrected if bank 4 was never loaded.
        const int region = p.elementRegion >= 0 && p.elementRegion <= 7 ? p.elementRegion : 8;
        Once(kElementClasses[region], a);
      }
      break;
    case 50: Raise(AEV_Tunnel_EQ_On, a, b); break;
    case 51: Raise(AEV_Tunnel_EQ_Off, a); break;
    case 52: Once(ACL_NIS_FLASH); break;
    default: break;
  }
}

void SFX_startLoop(std::int32_t value, int slot, std::int32_t extra) {
  // A slot already running is left as it is, so repeated starts neither stack loops nor raise the
  // begin event again.
  if (!SfxOn() || slot < 0 || slot >= SFX_LOOP_SLOTS || g_pitchSound->loopSlots[slot]) return;
  switch (slot) {
    case 1:
      if (!g_pitchSound->duckerEnabled) return;
      SFX_event(5, 0, 0, 0, 0);
      Keep(1, ACL_ducker);
      break;
    case 2:
      SFX_event(3, 0, 0, 0, 0);
      Keep(2, ACL_pause);
      break;
    case 7:
      // The bank is loaded and the volume set before the loop is posted, so it starts with its
      // sound present and at the right level.
      SFX_loadBank(10);
      AUDIOMSG_set(AVAR_gMusic_loadloop_volume, value);
      Keep(7, ACL_music_loadloop);
      break;
    case 13: Keep(13, ACL_visim_crowdLoop); break;
    case 37: Keep(37, ACL_Crowdevt_Endmatch_Whistles); break;
    case 38:
      // Raises the goal's begin event ahead of the loop; SFX_stopLoop raises the matching end
      // event, 43, when slot 38 stops.
      SFX_event(42, value, extra, 0, 0);
      Keep(38, ACL_Crowdevt_HomeGoal, value, extra);
      break;
    case 45: Keep(45, ACL_crowd_ramloop, value); break;
    case 46: Keep(46, ACL_crowd_streamloop, value); break;
    case 47: Keep(47, ACL_rainloop); break;
    case 49: Keep(49, ACL_practicepitch, value); break;
    default: break;
  }
}

void SFX_stopLoop(int slot) {
  if (!SfxOn() || slot < 0 || slot >= SFX_LOOP_SLOTS || !g_pitchSound->loopSlots[slot]) return;
  // The slot is emptied before the end events below, which undo the begin events that
  // SFX_startLoop raised for slots 1, 2 and 38.
  Drop(slot);
  if (slot == 1) SFX_event(6, 0, 0, 0, 0);
  if (slot == 2) SFX_event(4, 0, 0, 0, 0);
  if (slot == 38) SFX_event(43, 0, 0, 0, 0);
}

void SFX_stopAllLoops() {
  if (!SfxOn()) return;
  SFX_stopLoop(1);
  SFX_stopLoop(2);
  // Raised again whatever the slots held, because ducking and pausing can also begin without a
  // loop: SFX_pause raises event 3 and fills no slot.
  SFX_event(6, 0, 0, 0, 0);
  SFX_event(4, 0, 0, 0, 0);
  for (int slot : {7, 37, 38, 45, 46, 47, 49}) SFX_stopLoop(slot);
}

void SFX_queueDelayed(float seconds, int type, std::int32_t a, std::int32_t b) {
  if (!SfxOn()) return;
  // Truncated to whole ticks: 0.5 seconds gives 25, while 0.01 gives 0 and the event is dropped by
  // the next line.
  const std::int32_t ticks = std::int32_t(seconds * 50.0f);
  if (ticks <= 0) return;
  // Takes the first free slot. If there is none, the event is dropped without a message.
  for (SfxDelayed& d : g_pitchSound->delayed)
    if (d.type == 0) {
      d = SfxDelayed{ticks, type, {a, b, 0, 0}};
      return;
    }
}

void SFX_resetMatchState() {
  if (!SfxOn()) return;
  for (SfxDelayed& d : g_pitchSound->delayed) d = SfxDelayed{};
  CROWDREACT_reset();
  g_pitchSound->ohLockout = g_pitchSound->applauseLockout = g_pitchSound->passesLockout = 0;
}

void SFX_update(bool frontEnd) {
  if (!SfxOn()) return;
  PitchSoundSystem& p = *g_pitchSound;
  if (frontEnd) {
    CROWDREACT_updateVisualSim();
    // Reaches zero just once per countdown, so the banks are released on a single update; a
    // countdown already at zero does nothing.
    if (p.frontEndCountdown > 0 && --p.frontEndCountdown == 0)
      for (int kind : {0, 4, 13})
        if (Loaded(kind)) SFX_releaseBank(kind);
    // The countdown runs whether or not bank 14 is loaded. If it is not loaded when the count
    // ends, the swap is skipped and bank 12 is not loaded here.
    if (p.bankSwapCountdown > 0 && --p.bankSwapCountdown == 0 && Loaded(14)) {
      SFX_releaseBank(14);
      SFX_loadBank(12);
    }
    return;
  }
  if (p.paused) {
    // The pause event is repeated on every update while paused. The early return freezes delayed
    // events, crowd reactions and lock-outs until SFX_resume.
    SFX_event(3, 0, 0, 0, 0);
    return;
  }
  // Runs before the lock-outs are counted down, so a delayed event still meets a lock-out that
  // ends in this same update.
  RunDelayed();
  CROWDREACT_update();
  if (p.loadLoopCountdown > 0 && --p.loadLoopCountdown == 0 && Loaded(10)) SFX_releaseBank(10);
  Countdown(p.ohLockout);
  Countdown(p.applauseLockout);
  Countdown(p.passesLockout);
}

void SFX_pause() {
  if (!SfxOn()) return;
  g_pitchSound->paused = true;
  SFX_event(3, 0, 0, 0, 0);
}

void SFX_resume() {
  if (!SfxOn()) return;
  SFX_event(4, 0, 0, 0, 0);
  g_pitchSound->paused = false;
}

// Menu sounds are wanted even with the effects switched off, but only once
// the message system is up: before that there is nothing to post to.
void SFX_playMenuSound(int kind) {
  if (!QORM_isInitialised() || kind < 0 || kind > 12) return;
  // Posted directly, as SFX_event would drop it when the effects are off.
  Once(kMenuClasses[kind]);
}
