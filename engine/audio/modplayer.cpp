// Module players: the control primitive, the bank-sound and stream kinds,
// and the stream-player pool with its per-frame service.
#include "engine/audio/modplayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/bank.h"
#include "engine/audio/module_internal.h"
#include "engine/audio/snd.h"
#include "engine/audio/stream.h"
#include "engine/audio/voice.h"

namespace {

using Lock = SndLock;

// ---- stream players ---------------------------------------------------------------

struct StreamPlayer {
  // Links of the busy list headed by g_busy, newest first; both are null while the player is free.
  StreamPlayer *next, *prev;
  // The low seven bits are the player's index in g_players, the bits above count its allocations.
  // Player 5 starts at 5 and gets 133, then 261.
  std::int32_t handle;
  int priority;
  std::uint32_t startTick;
  int stream;
  bool busy, started;
  std::uint8_t mode;
  std::uint32_t start, loop;
  // Borrowed from the module's streamName, so players of a module have to be stopped before
  // FreeModule releases that string.
  const char* file;
  std::uint32_t arg;
  // The queued intro's item, by which Update1 tells it from the loop; stays -1 for a play-once
  // sound.
  std::int32_t firstItem;
  std::uint32_t firstFrames;
  // Raw values last sent through SendParam. They outlive an allocation because the stream does,
  // which lets Start1 send just the differences.
  std::int32_t cached[9];
};

StreamPlayer g_players[STRMPLAYER_MAX];
int g_playerCount = 0;
StreamPlayer* g_busy = nullptr;
bool g_serviceOn = false;

// Leaves the handle in place, since Allocate counts on from it; PlayerOf rejects it meanwhile
// because busy is false. A second call does nothing.
void Unlink(StreamPlayer* p) {
  if (!p->busy) return;
  if (p->prev)
    p->prev->next = p->next;
  else
    g_busy = p->next;
  if (p->next) p->next->prev = p->prev;
  p->next = p->prev = nullptr;
  p->busy = false;
}

// Comparing the whole handle catches stale ones: 133 & 127 picks player 5, but once that player
// has been given out again as 261, 133 yields null.
StreamPlayer* PlayerOf(std::int32_t handle) {
  if (handle < 0 || g_playerCount == 0) return nullptr;
  StreamPlayer* p = &g_players[handle & 127];
  return (handle & 127) < g_playerCount && p->busy && p->handle == handle ? p : nullptr;
}

void SendParam(StreamPlayer* p, int index, std::int32_t v) {
  const int s = p->stream;
  switch (index) {
    // The cap of 0x4000 is four times the default pitch of 4096.
    case 0: Snd::STRM_setPitch(s, std::min(std::clamp(v, 0, 65535), 0x4000)); break;
    case 1: Snd::STRM_setTempo(s, v); break;
    case 2: Snd::STRM_setVolume(s, -1, float(std::clamp(v, 0, 32767)) / 32767.0f); break;
    // The cast to 16 bits wraps the angle: 16384 becomes 90 degrees, and -16384 becomes 49152, so
    // 270.
    case 3: Snd::STRM_turn(s, -1, int(std::int64_t(std::uint16_t(v)) * 360 / 65536)); break;
    case 5: Snd::STRM_setSend(s, std::clamp(v, 0, 32767) >> 8); break;
    case 6: Snd::STRM_setLowPass(s, v); break;
    case 7: Snd::STRM_setHighPass(s, v); break;
    case 8: Snd::STRM_setChannelVolume(s, std::clamp(v, 0, 32767) >> 8); break;
    default: break;
  }
  // Keeps the value as given, before clamping, because Start1 compares it with unclamped record
  // values.
  if (index >= 0 && index < 9) p->cached[index] = v;
}

// Takes the first free player, or else steals one of strictly lower priority: the lowest, and
// among equals the oldest. With busy priorities 10, 20 and 20, a request at 20 takes the 10, and a
// request at 10 fails with SND_ERR_NOSLOT.
std::int32_t Allocate(int priority) {
  StreamPlayer* pick = nullptr;
  for (int i = 0; i < g_playerCount && !pick; ++i)
    if (!g_players[i].busy) pick = &g_players[i];
  if (!pick) {
    for (StreamPlayer* p = g_busy; p; p = p->next) {
      if (p->priority >= priority) continue;
      if (!pick || p->priority < pick->priority ||
          (p->priority == pick->priority && std::int32_t(p->startTick - pick->startTick) < 0))
        pick = p;
    }
    if (!pick) return SND_ERR_NOSLOT;
    // The former owner is not told: its handle stops matching, so its next Update1 returns 0 and
    // its record goes idle.
    Snd::STRM_stop(pick->stream);
    Unlink(pick);
  }
  // Adding 128 leaves the index bits alone, and the mask keeps the sum positive, as negative
  // results mean errors.
  pick->handle = (pick->handle & 0x3FFFFFFF) + 128;
  pick->startTick = SND_state().ticks;
  pick->priority = priority;
  pick->busy = true;
  pick->started = false;
  pick->prev = nullptr;
  pick->next = g_busy;
  if (g_busy) g_busy->prev = pick;
  g_busy = pick;
  return pick->handle;
}

// ---- player records -------------------------------------------------------------------

struct Record {
  ModContext& c;
  // Offset of the player record in the instance's data.
  std::uint32_t r;
  std::int32_t handle() const { return ModR32(c, r + ABK_PLAYER_HANDLE); }
  // Read as signed, so the idle mark 0xFF comes back as -1, which Ops turns down.
  int kind() const { return std::int8_t(ModR8(c, r + ABK_PLAYER_KIND)); }
  int paramCount() const { return ModR8(c, r + ABK_PLAYER_PARAM_COUNT); }
  // Each parameter holds its index in the first byte, the value last applied at +4 and the wanted
  // value at +8. Update compares the two words to find changes.
  std::uint64_t param(int i) const { return r + std::uint64_t(ABK_PLAYER_PARAMS) + std::uint64_t(i) * ABK_PLAYER_PARAM_BYTES; }
  // The two output words follow the last parameter, so their place depends on the parameter count.
  std::uint64_t outputs() const { return param(paramCount()); }
  bool hasOutputs() const { return ModR8(c, r + ABK_PLAYER_HAS_OUTPUTS) != 0; }
  void setOutputs(std::int32_t remaining, std::int32_t played) {
    if (!hasOutputs()) return;
    ModW32(c, outputs(), remaining);
    ModW32(c, outputs() + 4, played);
  }
  // The selected sound list entry's offset in the resident part; 0 none.
  std::uint32_t entry() const {
    const ModModule* m = c.module;
    if (!m) return 0;
    const std::uint32_t list = std::uint32_t(ModR32(c, r + ABK_PLAYER_LIST));
    const std::int64_t count = ModResident32(m, list);
    if (count <= 0) return 0;
    // An out-of-range selector picks the nearest entry: with three entries, 7 gives 2 and -1 gives
    // 0.
    const std::int64_t sel = std::clamp<std::int64_t>(ModR32(c, r + ABK_PLAYER_SELECTOR), 0, count - 1);
    const std::uint64_t at = std::uint64_t(list) + 4 + std::uint64_t(sel) * ABK_SOUND_ENTRY_BYTES;
    return ModFits(m->residentSize, at, ABK_SOUND_ENTRY_BYTES) ? std::uint32_t(at) : 0;
  }
};

// Kind 0: a sound of the module's first bank.
std::int32_t Start0(Record& p, std::uint32_t entry) {
  const ModModule* m = p.c.module;
  SndPlayParams params{};
  SND_initPlayParams(&params);
  // A record without parameter 5 therefore plays with no send.
  params.sendLevel = 0;
  for (int i = 0; i < p.paramCount(); ++i) {
    const std::int32_t v = ModR32(p.c, p.param(i) + 8);
    // Marks the value as applied, so Update0 passes on later changes alone.
    ModW32(p.c, p.param(i) + 4, v);
    switch (ModR8(p.c, p.param(i))) {
      case 0: params.pitch = std::uint16_t(std::clamp(v, 0, 65535)); break;
      case 1: params.tempo = std::uint16_t(std::clamp(v, 2048, 8192)); break;
      case 2: params.volume = std::uint8_t(std::clamp(v, 0, 32767) >> 8); break;
      case 3: params.panAngle = std::uint16_t(v); break;
      case 4: params.panValue = std::int16_t(std::clamp(v, -16384, 16383)); break;
      case 5: params.sendLevel = std::uint8_t(std::clamp(v, 0, 32767) >> 8); break;
      case 6: params.lowPass = std::uint16_t(std::clamp(v, 0, 65535)); break;
      case 7: params.highPass = std::uint16_t(std::clamp(v, 0, 65535)); break;
      case 8: params.channelVolume = std::uint8_t(std::clamp(v, 0, 32767) >> 8); break;
      default: break;
    }
  }
  const std::int32_t h = m ? BANK_play(m->bankSlotA, std::int32_t(ModResident32(m, entry + 4)), &params) : SND_ERR_HANDLE;
  if (h >= 0) ModW32(p.c, p.r + ABK_PLAYER_HANDLE, h);
  return h;
}
void Stop0(Record& p) { VOICE_stop(p.handle()); }
// The voice is silenced rather than stopped, and the record keeps its handle so that Resume0 can
// find it again.
void Pause0(Record& p) {
  VOICE_setVolumeByHandle(p.handle(), 0);
  VOICE_setPitchMultiplier(p.handle(), 0);
}
// Restores pitch and volume from the wanted values, with full volume and 4096 for a record that
// lacks them. Other parameters changed during the pause still differ from their applied word, so
// the Update0 that follows sends them.
void Resume0(Record& p) {
  std::int32_t pitch = 4096, volume = 32767;
  for (int i = 0; i < p.paramCount(); ++i) {
    const int index = ModR8(p.c, p.param(i));
    const std::int32_t v = ModR32(p.c, p.param(i) + 8);
    if (index == 0) pitch = v;
    if (index == 2) volume = v;
    if (index == 0 || index == 2) ModW32(p.c, p.param(i) + 4, v);
  }
  const int slot = VOICE_fromHandle(p.handle());
  if (slot < 0) return;
  VOICE_setPitch(slot, std::clamp(pitch, 0, 65535));
  VOICE_setVolume(slot, volume);
}
// Returns 0 once the voice is gone, which makes MODPLAYER_control mark the record idle.
std::int32_t Update0(Record& p) {
  const int slot = VOICE_fromHandle(p.handle());
  if (slot < 0) return 0;
  for (int i = 0; i < p.paramCount(); ++i) {
    const std::int32_t v = ModR32(p.c, p.param(i) + 8);
    if (v == ModR32(p.c, p.param(i) + 4)) continue;
    ModW32(p.c, p.param(i) + 4, v);
    const int index = ModR8(p.c, p.param(i));
    if (index < VOICE_LIVE_PARAMS) VOICE_liveParams[index](slot, v);
  }
  if (p.hasOutputs()) {
    const SndVoice& v = VOICE_table()[slot];
    // A rate of 1 stands in for zero to keep the divisions below valid.
    const double rate = v.sampleRate ? v.sampleRate : 1;
    const std::int32_t pos = std::max(0, VOICE_position(slot));
    // A looping voice reports no remaining time. Otherwise 48000 samples at 48000 Hz, with the
    // position at 12000, give 750 ms remaining and 250 ms played.
    p.setOutputs(v.loopEnd > 0 ? 0 : std::int32_t(std::lround(std::max(0, v.length - pos) * 1000.0 / rate)),
                 std::int32_t(std::lround(pos * 1000.0 / rate)));
  }
  return 1;
}

// Kind 1: a part of the module's stream file.
std::int32_t Start1(Record& p, std::uint32_t entry) {
  // Claims and sets up a stream player but queues nothing: clearing started makes
  // STRMPLAYER_service queue the file on its next pass, with the lock released.
  const ModModule* m = p.c.module;
  if (!m) return SND_ERR_HANDLE;
  const std::uint8_t mode = m->base[entry];
  const std::int32_t h = Allocate(m->base[entry + 1]);
  if (h < 0) return h;
  StreamPlayer* sp = PlayerOf(h);
  Snd::STRM_stop(sp->stream);
  Snd::STRM_turn(sp->stream, -1, VOICE_TURN_DEFAULT);
  sp->mode = mode;
  sp->start = ModResident32(m, entry + 4);
  sp->loop = ModResident32(m, entry + 8);
  sp->file = m->streamName;
  sp->arg = m->streamArg;
  sp->started = false;
  sp->firstItem = -1;
  sp->firstFrames = 0;
  // Starting from the defaults keeps a previous user's settings from leaking into parameters this
  // record does not list.
  std::int32_t values[9];
  std::copy(std::begin(STRMPLAYER_DEFAULTS), std::end(STRMPLAYER_DEFAULTS), values);
  for (int i = 0; i < p.paramCount(); ++i) {
    const int index = ModR8(p.c, p.param(i));
    const std::int32_t v = ModR32(p.c, p.param(i) + 8);
    ModW32(p.c, p.param(i) + 4, v);
    if (index < 9) values[index] = v;
  }
  for (int i = 0; i < 9; ++i)
    if (values[i] != sp->cached[i]) SendParam(sp, i, values[i]);
  ModW32(p.c, p.r + ABK_PLAYER_HANDLE, h);
  // The largest value stands for a remaining time not known yet.
  p.setOutputs(0x7FFFFFFF, 0);
  return h;
}
void Pause1(Record& p) {
  if (StreamPlayer* sp = PlayerOf(p.handle())) {
    // Set directly rather than through SendParam, so cached keeps the values from before the
    // pause.
    Snd::STRM_setVolume(sp->stream, -1, 0.0f);
    Snd::STRM_setPitch(sp->stream, 0);
  }
}
void Resume1(Record& p) {
  StreamPlayer* sp = PlayerOf(p.handle());
  if (!sp) return;
  std::int32_t pitch = 4096, volume = 32767;
  for (int i = 0; i < p.paramCount(); ++i) {
    const int index = ModR8(p.c, p.param(i));
    if (index == 0) pitch = ModR32(p.c, p.param(i) + 8);
    if (index == 2) volume = ModR32(p.c, p.param(i) + 8);
  }
  Snd::STRM_setPitch(sp->stream, std::min(std::clamp(pitch, 0, 65535), 0x4000));
  Snd::STRM_setVolume(sp->stream, -1, float(std::clamp(volume, 0, 32767)) / 32767.0f);
}
void Stop1(Record& p) {
  StreamPlayer* sp = PlayerOf(p.handle());
  if (!sp) return;
  // Pause1 zeroed the stream without touching cached. Without this restore, a later Start1 whose
  // values equal cached would send nothing and leave the stream silent.
  if (ModR8(p.c, p.r + ABK_PLAYER_STATE) == 2) Resume1(p);
  Snd::STRM_stop(sp->stream);
  Unlink(sp);
}
std::int32_t Update1(Record& p) {
  StreamPlayer* sp = PlayerOf(p.handle());
  if (!sp) return 0;
  // An empty queue ends a play-once sound, but only after the service has started it; before that
  // the queue is empty as well.
  if (sp->started && sp->mode == 1 && Snd::STRM_queuedItems(sp->stream) <= 0) {
    Snd::STRM_stop(sp->stream);
    Unlink(sp);
    return 0;
  }
  for (int i = 0; i < p.paramCount(); ++i) {
    const std::int32_t v = ModR32(p.c, p.param(i) + 8);
    if (v == ModR32(p.c, p.param(i) + 4)) continue;
    ModW32(p.c, p.param(i) + 4, v);
    SendParam(sp, ModR8(p.c, p.param(i)), v);
  }
  if (p.hasOutputs()) {
    const int rate = Snd::STRM_rate(sp->stream);
    const std::int32_t first = Snd::STRM_firstItem(sp->stream);
    std::uint32_t played = 0, total = 0;
    if (!sp->started || rate <= 0 || first < 0 || !Snd::STRM_itemFrames(first, &played, &total)) {
      if (!sp->started) p.setOutputs(0x7FFFFFFF, 0);
    } else if (first == sp->firstItem) {
      // During the intro only the played time moves; its length is kept for the items that follow.
      sp->firstFrames = total;
      p.setOutputs(ModR32(p.c, p.outputs()), std::int32_t(std::uint64_t(played) * 1000 / std::uint32_t(rate)));
    } else {
      // Remaining time belongs to the current item, while played time includes the intro. At 48000
      // Hz, after a 96000-frame intro, an item at 24000 of 48000 frames gives 500 ms remaining and
      // 2500 ms played.
      p.setOutputs(std::int32_t(std::uint64_t(total - std::min(played, total)) * 1000 / std::uint32_t(rate)),
                   std::int32_t((std::uint64_t(played) + sp->firstFrames) * 1000 / std::uint32_t(rate)));
    }
  }
  return 1;
}

struct KindOps {
  std::int32_t (*start)(Record&, std::uint32_t);
  void (*stop)(Record&);
  void (*pause)(Record&);
  void (*resume)(Record&);
  std::int32_t (*update)(Record&);
};
// Indexed by kind. An empty start marks a kind as unsupported, and Ops returns null for it.
const KindOps kKinds[4] = {{Start0, Stop0, Pause0, Resume0, Update0}, {Start1, Stop1, Pause1, Resume1, Update1}, {}, {}};

const KindOps* Ops(int kind) { return kind >= 0 && kind < 4 && kKinds[kind].start ? &kKinds[kind] : nullptr; }

void MakeIdle(Record& p) {
  ModW8(p.c, p.r + ABK_PLAYER_KIND, 0xFF);
  p.setOutputs(0, 0);
}

}  // namespace

// Moves a record towards the requested state, 0 stopped, 1 playing or 2 paused, then updates it if
// playing. A start happens on a change of state, so a sound that has ended stays silent until the
// request leaves 1 and comes back. Returns 0 when nothing plays and 2 while paused.
std::int32_t MODPLAYER_control(ModContext& c, std::uint32_t r) {
  Record p{c, r};
  const int a = std::clamp(ModR32(c, r + ABK_PLAYER_CONTROL), 0, 2);
  const int state = ModR8(c, r + ABK_PLAYER_STATE), previous = ModR8(c, r + ABK_PLAYER_PREVIOUS);
  if (a != state) {
    const KindOps* ops = Ops(p.kind());
    if (a == 1) {
      if (ops) {
        // A kind that is still set means the sound was paused, not ended.
        ops->resume(p);
      } else if (!(previous == 1 && state == 2)) {
        // Not reached when a sound ended before its pause was requested (1, then 2, now idle), so
        // lifting the pause does not replay it. A request that went from 0 to 2 and then 1 does
        // start here.
        const std::uint32_t entry = p.entry();
        const std::uint8_t byte = entry ? c.module->base[entry] : 0xFF;
        const int kind = byte == 0 ? 0 : byte == 1 || byte == 2 ? 1 : -1;
        const KindOps* k = Ops(kind);
        ModW8(c, r + ABK_PLAYER_KIND, std::uint8_t(kind));
        if (!k || k->start(p, entry) < 0) MakeIdle(p);
      }
    } else if (ops) {
      if (a == 2) {
        ops->pause(p);
      } else {
        ops->stop(p);
        MakeIdle(p);
      }
    }
    // Recorded even when the start failed, so a failing sound is not tried again on each run.
    ModW8(c, r + ABK_PLAYER_PREVIOUS, std::uint8_t(state));
    ModW8(c, r + ABK_PLAYER_STATE, std::uint8_t(a));
  }
  const KindOps* ops = Ops(p.kind());
  if (!ops) return 0;
  if (a != 1) return a;
  const std::int32_t result = ops->update(p);
  if (result == 0) MakeIdle(p);
  return result;
}

void MODPLAYER_stop(ModContext& c, std::uint32_t r) {
  Record p{c, r};
  if (const KindOps* ops = Ops(p.kind())) ops->stop(p);
  MakeIdle(p);
}

std::int32_t MODPLAYER_streamParam(int index, std::int32_t handle, std::int32_t value) {
  StreamPlayer* sp = PlayerOf(handle);
  if (!sp || index == 4 || index >= 9) return 0;
  SendParam(sp, index, value);
  return 0;
}

int STRMPLAYER_init(void* memory, std::size_t size, int count) {
  // Drops an earlier pool first, since its streams use the memory handed over then.
  STRMPLAYER_shutdown();
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  count = std::clamp(count, 0, STRMPLAYER_MAX);
  if (!memory || count == 0) return SND_ERR_ALLOC;
  SND_setShutdownHook(1, [] { STRMPLAYER_shutdown(); });
  // Rounded down to a multiple of four: 100003 bytes for 3 players give 33332 each.
  const std::size_t area = (size / std::size_t(count)) & ~std::size_t(3);
  SndPlayParams params{};
  SND_initPlayParams(&params);
  params.sendLevel = 0;
  Lock lock;
  g_busy = nullptr;
  g_playerCount = 0;
  for (int i = 0; i < count; ++i) {
    StreamPlayer& p = g_players[i];
    p = StreamPlayer{};
    p.handle = i;
    std::copy(std::begin(STRMPLAYER_DEFAULTS), std::end(STRMPLAYER_DEFAULTS), p.cached);
    p.stream = Snd::STRM_create(&params, 3, 45, static_cast<std::uint8_t*>(memory) + area * std::size_t(i), area,
                                nullptr, false);
    // Players made so far are kept, so the pool may be smaller than asked.
    if (p.stream < 0) break;
    g_playerCount = i + 1;
  }
  if (g_playerCount == 0) return SND_ERR_ALLOC;
  SND_addService(&STRMPLAYER_service);
  g_serviceOn = true;
  return int(area - Snd::STRM_memoryNeeded(3, 45));
}

int STRMPLAYER_shutdown() {
  if (!g_serviceOn && g_playerCount == 0) return 0;
  Lock lock;
  SND_removeService(&STRMPLAYER_service);
  g_serviceOn = false;
  for (int i = 0; i < g_playerCount; ++i) {
    Snd::STRM_destroy(g_players[i].stream);
    g_players[i] = StreamPlayer{};
  }
  g_busy = nullptr;
  g_playerCount = 0;
  return 0;
}

// Stops the streams but leaves the players busy; a started play-once player is freed when its
// record's Update1 sees the empty queue.
int STRMPLAYER_stopAll() {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  for (int i = 0; i < g_playerCount; ++i) Snd::STRM_stop(g_players[i].stream);
  return 0;
}

void STRMPLAYER_service() {
  SND_lock();
  // The lock is let go around queueing. In that gap a player is marked started with nothing
  // queued, which Update1 would take for a finished sound, so instance runs are counted instead of
  // carried out.
  MOD_setInService(true);
  for (int i = 0; i < g_playerCount; ++i) {
    StreamPlayer& p = g_players[i];
    if (!p.busy || !p.file) continue;
    // Copied out because the player may change while the lock is released.
    const int stream = p.stream;
    const char* file = p.file;
    if (!p.started) {
      const bool once = p.mode == 1;
      const std::uint32_t at = p.start + p.arg;
      p.started = true;
      SND_unlock();
      const std::int32_t item = Snd::STRM_queueFile(stream, once ? 0 : 1000, file, at);
      SND_lock();
      // Only an intro is told apart from what follows it: a play-once
      // item's outputs count down its own remaining time.
      if (!once) p.firstItem = item;
    } else if (p.mode == 2 && Snd::STRM_freeItems(stream) > 0) {
      // Queues the loop part again whenever the stream has a free item, one per pass.
      const std::uint32_t at = p.loop + p.arg;
      SND_unlock();
      Snd::STRM_queueFile(stream, 0, file, at);
      SND_lock();
    }
  }
  // Cleared before MOD_catchUp, whose runs would otherwise be counted as missed again.
  MOD_setInService(false);
  SND_unlock();
  MOD_catchUp();
}

int STRMPLAYER_busyCount() {
  Lock lock;
  int n = 0;
  for (StreamPlayer* p = g_busy; p; p = p->next) ++n;
  return n;
}

int STRMPLAYER_stream(std::int32_t handle) {
  Lock lock;
  StreamPlayer* p = PlayerOf(handle);
  return p ? p->stream : -1;
}
