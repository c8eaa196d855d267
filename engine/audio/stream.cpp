// Stream channels: the item queue, header parsing, the data entries that
// feed the stream decoders, voice starts and format switches, volumes and
// fades per speaker position, and the per-frame service.
#include "engine/audio/stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/audio/decode.h"
#include "engine/audio/format/banktags.h"
#include "engine/audio/mixer.h"
#include "engine/audio/snd.h"
#include "engine/audio/snd_internal.h"
#include "engine/audio/tempo.h"
#include "engine/platform/sys/filesys.h"
#include "engine/audio/voice.h"
#include "engine/platform/sys/fileload.h"

namespace Snd {
namespace {

using Lock = SndLock;

// Also bounds the speaker positions, so pos and the per-channel arrays share one size.
constexpr int kChannels = 6;
constexpr std::uint32_t kBufferedCap = 4000000;

// The tempo blocks are owned through plain pointers and a Header copies shallowly. Assigning one
// hands the blocks over, so the source must then be cleared with Header{}, not passed to
// FreeHeader.
struct Header {
  bool valid;
  std::uint32_t rate;
  int channels, format, option, classFlags, bendRange;
  std::int32_t frames;
  int angles[kChannels];
  std::uint8_t* tempo[kChannels];  // engine copies, or null
  std::uint32_t tempoBytes[kChannels];
  std::int32_t timing[6];
  bool bigEndian;
};

// An item sits in exactly one list, the stream's queue or its free list, linked through the same
// next. It is finished when dataEnded is set and framesPlayed has reached framesQueued.
struct Item {
  Item* next;
  std::int32_t id;
  std::uint32_t request;
  std::uint32_t framesQueued, framesPlayed;
  std::int32_t startMs;
  std::uint32_t rate, headerFrames;
  bool headerSeen, firstQueued, dataEnded, bigEndian;
};

// One data chunk split by channel. The data pointers point into the chunk, so it may go back to
// the reader only after every channel's decoder is done with it.
struct Entry {
  STRM_CHUNK* chunk;
  const std::uint8_t* data[kChannels];
  std::uint32_t bytes[kChannels];
  std::uint32_t frames;
  bool continuation;
};

// Volumes run from 0 to 1. step is what Ramps adds on each update, and 0 means that no fade runs
// here.
struct Position {
  float angle;
  bool explicitAngle;
  float volume, target, step;
};

struct Channel {
  bool used;
  int index;
  STRM_CHANNEL* reader;
  bool ownReader;
  std::int32_t voice;
  int state;  // 0 idle, 1 playing, 2 switching
  // Grows by 256 per item, which leaves the low byte of an item id free for the stream index.
  std::int32_t idCounter;
  Header current, next;
  SndPlayParams params;
  float sendGain;
  Item* items;
  int itemCount;
  Item* queue;    // waiting and playing, in order
  Item* free;
  Item* reading;  // the item whose header came last
  bool skipping;  // the reading item's header was refused: its data go unread
  Position pos[kChannels];
  bool ramping;
  Entry* entries;
  // A ring starting at head: the first fed of its count entries are already with the decoders, the
  // rest wait. fed never exceeds count, and count stays below capacity.
  int capacity, head, count, fed;
  STRM_CHUNK* held;  // a data chunk the full queue left for the next pass
  SndStreamQueue queues[kChannels];
  // Both count from the last ResetQueues, as the decoder queues' own counters do, so they must be
  // reset together.
  std::uint32_t released, consumedSeen;
};

// The channels live in memory the creator handed in; a null slot is free.
Channel* g_streams[STRM_MAX_STREAMS] = {};
bool g_hooked = false;

// Turns a caller's index into a channel, or null when it is out of range or not in use.
Channel* Get(int stream) {
  return stream >= 0 && stream < STRM_MAX_STREAMS && g_streams[stream] && g_streams[stream]->used ? g_streams[stream]
                                                                                                   : nullptr;
}

// Assembled byte by byte, so neither the alignment of p nor the byte order of the machine matters.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24;
}
// Only the low 24 bits hold the size. It counts from the start of the chunk, its 8 bytes of id and
// size included.
std::uint32_t SizeOf(const STRM_CHUNK* c) { return c->size & 0xFFFFFF; }
const std::uint8_t* Bytes(const STRM_CHUNK* c) { return reinterpret_cast<const std::uint8_t*>(c); }

// Clearing the pointers makes a second call harmless.
void FreeHeader(Header& h) {
  for (int c = 0; c < kChannels; ++c) {
    SND_free(h.tempo[c]);
    h.tempo[c] = nullptr;
  }
}

// These values stand for whatever tags a header leaves out; valid stays false until ParseHeader
// has checked the result.
Header DefaultHeader() {
  Header h{};
  h.rate = 22050;
  h.channels = 1;
  h.format = SND_FMT_ADPCM;
  return h;
}

// The item header of a "SCHl" chunk; invalid with 0 or more than 6
// channels or a rate of 0.
Header ParseHeader(const STRM_CHUNK* chunk) {
  Header h = DefaultHeader();
  const std::uint8_t* p = Bytes(chunk) + 8;
  const std::uint8_t* end = Bytes(chunk) + SizeOf(chunk);
  BankTagReader r{};
  // Two openings are known: "PT" with 4 bytes before the tags, and "GSTR" with 8. With neither,
  // the default header goes back with valid still false.
  if (end - p >= 4 && p[0] == 'P' && p[1] == 'T') {
    r = BankTagReader{p + 4, end};
  } else if (end - p >= 8 && std::memcmp(p, "GSTR", 4) == 0) {
    h.rate = 48000;
    h.classFlags = 4;
    h.option = 2;
    // Remembered per item, because QueueData must read the words of its data chunks in the same
    // byte order.
    h.bigEndian = true;
    r = BankTagReader{p + 8, end};
  } else {
    return h;
  }
  const bool gstr = h.bigEndian;
  BankTag t{};
  // Stops at the end-of-layer tag, or as soon as the reader yields no further tag.
  while (r.Next(t) == 1 && t.tag != TAG_END_LAYER) {
    const std::int32_t v = t.value;
    switch (t.tag) {
      case BTAG_CHANNELS: h.channels = v; break;
      case BTAG_RATE: h.rate = std::uint32_t(v); break;
      case BTAG_LENGTH: h.frames = v; break;
      case BTAG_FORMAT: h.format = v; break;
      default: break;
    }
    // A GSTR header takes only the four tags above, so the option and class flags preset for it
    // cannot be overridden.
    if (gstr) continue;
    switch (t.tag) {
      case BTAG_BEND_RANGE: h.bendRange = v; break;
      case BTAG_OPTION: h.option = v; break;
      case BTAG_CLASS: h.classFlags = v; break;
      case 136: h.timing[0] = v; break;
      case 137: h.timing[1] = v; break;
      case 148: h.timing[2] = v; break;
      case 149: h.timing[3] = v; break;
      case 162: h.timing[4] = v; break;
      case 163: h.timing[5] = v; break;
      default:
        for (int c = 0; c < kChannels; ++c) {
          if (t.tag == kBankAngleTags[c]) h.angles[c] = v;
          // The first block for a channel wins. An empty block or a failed allocation leaves null,
          // and the channel then plays without a tempo stage.
          if (t.tag == kBankTempoTags[c] && t.length && !h.tempo[c]) {
            if ((h.tempo[c] = static_cast<std::uint8_t*>(SND_alloc(t.length)))) {
              std::memcpy(h.tempo[c], t.data, t.length);
              h.tempoBytes[c] = t.length;
            }
          }
        }
        break;
    }
  }
  // The rate must fit the voice's 16-bit sampleRate. A negative tag value turns into a huge
  // unsigned one and is refused here too.
  h.valid = h.channels >= 1 && h.channels <= kChannels && h.rate > 0 && h.rate <= 65535;
  return h;
}

bool HasTempo(const Header& h) {
  for (auto* t : h.tempo)
    if (t) return true;
  return false;
}

// Compares what the running voices were set up with. Length and timing may differ, and tempo data
// is left to the caller, which asks HasTempo.
bool SameFormat(const Header& a, const Header& b) {
  if (a.rate != b.rate || a.channels != b.channels || a.format != b.format || a.option != b.option ||
      a.classFlags != b.classFlags || a.bendRange != b.bendRange || a.bigEndian != b.bigEndian)
    return false;
  for (int c = 0; c < kChannels; ++c)
    if (a.angles[c] != b.angles[c]) return false;
  return true;
}

// Counts at least one channel, so a header without any does not ask for the rate of zero channels.
std::uint32_t ByteRate(const Header& h) {
  return SND_formatByteRate(h.format, h.rate, std::uint32_t(std::max(1, h.channels)));
}

// Bytes of one channel's data of `frames` frames, where the format fixes it.
std::uint32_t ExpectedBytes(const Header& h, std::uint32_t frames) {
  // Formats with no fixed size answer the largest value, so the min in QueueData leaves their span
  // alone. Frame counts come masked to 31 bits, so doubling them for 16-bit samples cannot
  // overflow.
  switch (h.format) {
    case SND_FMT_PCM16: return frames * 2;
    case SND_FMT_PCM8: return frames;
    default: return 0xFFFFFFFFu;
  }
}

// ---- positions and voices ---------------------------------------------------------

float ChannelVolume(const Channel& s, int c, int n) {
  // Volumes are kept per speaker position but voices play channels, so this looks for the first
  // position that an n-channel layout feeds from channel c. If there is none, the channel's own
  // number serves as the position.
  for (int p = 0; p < kChannels; ++p)
    if (VOICE_positionChannel(n, p) == c) return s.pos[p].volume;
  return s.pos[std::min(c, kChannels - 1)].volume;
}

void ApplyVolumes(Channel& s) {
  if (s.voice < 0) return;
  const int master = VOICE_fromHandle(s.voice);
  // The handle can outlive its voice; a negative slot means there is nothing left to set.
  if (master < 0) return;
  const SndVoice& m = VOICE_table()[master];
  for (int c = 0; c < m.channelCount; ++c)
    if (m.channelSlots[c] >= 0) VOICE_setSlotVolume(m.channelSlots[c], ChannelVolume(s, c, m.channelCount));
}

void StopVoices(Channel& s) {
  // Dropping the handle as well keeps later setters from reaching for a stopped voice.
  if (s.voice >= 0) VOICE_stop(s.voice);
  s.voice = -1;
}

void ResetQueues(Channel& s) {
  for (auto& q : s.queues) SND_streamQueueInit(&q);
  s.released = 0;
  s.consumedSeen = 0;
}

// Starts voices for the current header; the handle, or -1.
void StartVoices(Channel& s) {
  // The old decoders read from s.queues, so they have to be stopped before the queues are cleared.
  StopVoices(s);
  ResetQueues(s);
  const Header& h = s.current;
  if (!h.valid) return;
  const SndConfig& config = SND_engine().active;
  // Tries the pools in order and takes the first that accepts the class flags and has enough
  // voices. If none does, s.voice stays -1.
  for (int pool = 0; pool < config.voicePoolCount; ++pool) {
    std::uint8_t flags = 0;
    if (!VOICE_matchPool(std::uint16_t(h.classFlags), config.voicePoolMasks[pool], &flags)) continue;
    std::int32_t handle = -1;
    const int master = VOICE_allocate(h.channels, STRM_VOICE_PRIORITY, &handle, 0, VOICE_count());
    if (master < 0) continue;
    SndVoice* voices = VOICE_table();
    SndVoice& m = voices[master];
    bool built = true;
    for (int c = 0; c < h.channels; ++c) {
      const int slot = m.channelSlots[c];
      SndVoice& v = voices[slot];
      v.flags = flags;
      v.volume = ChannelVolume(s, c, h.channels);
      v.velocityVolume = 127;
      v.channelVolume = std::uint8_t(std::min<int>(s.params.channelVolume, 127));
      v.sendLevel = std::uint8_t(std::min<int>(s.params.sendLevel, 127));
      // Only the sixth channel is marked, so items with fewer channels have none.
      v.lowFrequency = c == 5 ? 1 : 0;
      v.bankSlot = -1;
      v.sampleRate = std::uint16_t(h.rate);
      v.format = std::uint8_t(h.format);
      v.channelCount = std::uint8_t(h.channels);
      // Parameters set while nothing was playing take effect here, because each setter also stores
      // its value in s.params.
      v.tempo = std::uint16_t(std::clamp<int>(s.params.tempo, 2048, 8192));
      v.channelAngles[c] = std::int16_t(h.angles[c]);
      VOICE_startEnvelope(slot, nullptr, 0, 127);
      SndDecoderArgs a{};
      // Every channel gets its own mono decoder fed from its own queue, whatever the item's
      // channel count.
      a.channels = 1;
      a.length = 0;
      a.sixteenBit = h.format != SND_FMT_PCM8;
      a.voiceSlot = slot;
      a.cpuFeatures = SND_state().cpuFeatures;
      a.option = h.option;
      // The decoder keeps reading through this address, so the Channel must stay where it is while
      // voices run.
      a.stream = &s.queues[c];
      SndStage* decoder = SND_createDecoder(h.format, a);
      if (!decoder) {
        built = false;
        break;
      }
      SndStage* tempo = h.tempo[c] ? SND_createTempoStage(h.tempo[c], h.tempoBytes[c], v.tempo) : nullptr;
      MIX_prepareChannel(slot, decoder, tempo);
    }
    if (!built) {
      // Gives back the whole set, including channels already prepared. s.voice is still -1 from
      // the stop at the top.
      VOICE_stop(handle);
      return;
    }
    m.basePitch = 0;
    m.pitchBend = s.params.pitchBend;
    // Scaled by 100 and cut to 16 bits: a range of 2 becomes 200, while 400 would give 40000 and
    // becomes 32767.
    m.bendRange = std::int16_t(std::clamp(h.bendRange * 100, -32768, 32767));
    m.pitchMultiplier = s.params.pitch;
    m.cachedPitch = 0;
    if (h.channels == 1) {
      // A single channel has no positions to turn; the header's angle is simply added to the
      // requested pan.
      m.panAngle = std::int16_t(std::uint16_t(s.params.panAngle + h.angles[0]));
    } else {
      const bool stereoPair = h.channels == 2 && SND_state().speakerLayout == 1;
      for (int p = 0; p < kChannels; ++p) {
        // Angles given through STRM_turn survive a format switch this way. Positions without one,
        // or beyond the item's channels, go to the default.
        if (s.pos[p].explicitAngle && p < h.channels)
          VOICE_turn(handle, p, int(s.pos[p].angle));
        else
          VOICE_turn(handle, p, VOICE_TURN_DEFAULT);
      }
      // Applied after the turns, since it adds to the panAngle they leave. A pair under speaker
      // layout 1 keeps its turned angles alone.
      if (!stereoPair)
        for (int c = 0; c < h.channels; ++c) {
          SndVoice& v = voices[m.channelSlots[c]];
          v.panAngle = std::int16_t(std::uint16_t(v.panAngle + h.angles[c]));
        }
    }
    // Comes last, once each channel has its decoder, volume and angle. The handle is stored after
    // it, so s.voice names only a complete set.
    VOICE_begin(master, s.params.lowPass, s.params.highPass);
    s.voice = handle;
    return;
  }
}

// ---- the entries and what the decoders consumed ----------------------------------------------

void Release(Channel& s, STRM_CHUNK* chunk) {
  // Accepts null, so callers can pass a held chunk without checking.
  if (chunk && s.reader) STRM_releasechunk(s.reader, chunk);
}

// Items play in queue order, so the first one whose header has arrived is the current one.
Item* PlayingItem(Channel& s) {
  for (Item* i = s.queue; i; i = i->next)
    if (i->headerSeen) return i;
  return nullptr;
}

void RemoveItem(Channel& s, Item* item) {
  for (Item** p = &s.queue; *p; p = &(*p)->next)
    if (*p == item) {
      *p = item->next;
      break;
    }
  // Without this, reading would point at a recycled item. SwitchItem copes with null by searching
  // from the front of the queue.
  if (s.reading == item) s.reading = nullptr;
  item->next = s.free;
  s.free = item;
}

// Releases the entries every channel's decoder has finished, advances the
// items by the frames consumed, and hands waiting entries to the decoders.
void Pump(Channel& s) {
  const int n = std::max(1, s.current.valid ? s.current.channels : 1);
  // A chunk carries the data of all channels, so the slowest decoder decides: with 5, 5 and 4
  // buffers done, only 4 chunks may be released.
  std::uint32_t done = s.queues[0].buffersDone;
  for (int c = 1; c < n; ++c) done = std::min(done, s.queues[c].buffersDone);
  while (s.released < done && s.count > 0 && s.fed > 0) {
    Release(s, s.entries[s.head].chunk);
    s.head = (s.head + 1) % s.capacity;
    --s.count;
    --s.fed;
    ++s.released;
  }
  // Channel 0 stands for all channels here. The unsigned difference stays right when the counter
  // wraps.
  std::uint32_t frames = s.queues[0].framesConsumed - s.consumedSeen;
  s.consumedSeen = s.queues[0].framesConsumed;
  // The new frames are dealt out across items. With 480 frames, an ended item with 300 left takes
  // 300 and is removed, and the next takes 180. An item with nothing queued is removed as soon as
  // it is at the front with its data ended.
  for (int removed = 0; removed < 200;) {
    Item* i = s.queue;
    if (!i || !i->headerSeen) break;
    // The inner min keeps the subtraction from going below zero.
    const std::uint32_t take = std::min(frames, i->framesQueued - std::min(i->framesPlayed, i->framesQueued));
    i->framesPlayed += take;
    frames -= take;
    if (!(i->dataEnded && i->framesPlayed >= i->framesQueued)) break;
    RemoveItem(s, i);
    ++removed;
  }
  while (s.fed < s.count) {
    const Entry& e = s.entries[(s.head + s.fed) % s.capacity];
    bool room = true;
    // An entry goes to all channels or to none, which keeps their queues in step and lets a single
    // fed counter serve them all.
    for (int c = 0; c < n; ++c) room = room && s.queues[c].count < SndStreamQueue::kCapacity;
    if (!room) break;
    for (int c = 0; c < n; ++c) SND_streamQueuePush(&s.queues[c], e.data[c], e.bytes[c], e.continuation);
    ++s.fed;
  }
}

// Queues one data chunk of the reading item; false when the queue is full.
bool QueueData(Channel& s, STRM_CHUNK* chunk) {
  Item* item = s.reading;
  // Between formats the data belongs to the header still waiting in s.next.
  const Header& h = s.current.valid && s.state != 2 ? s.current : s.next;
  const std::uint32_t size = SizeOf(chunk);
  const int n = h.channels;
  // The chunk must hold its id and size, the frame count and one offset per channel, which makes
  // 20 bytes for stereo. True is returned because the chunk has been dealt with, even though
  // nothing was queued.
  if (!item || s.skipping || !h.valid || size < 12 + 4u * std::uint32_t(n)) {
    Release(s, chunk);
    return true;
  }
  // Nothing has been touched or released yet, so the caller can keep the chunk and offer it again.
  if (s.count >= s.capacity - 1) return false;
  const std::uint8_t* p = Bytes(chunk);
  auto word = [&](std::uint32_t at) { return item->bigEndian ? Be32(p + at) : Le32(p + at); };
  Entry e{};
  e.chunk = chunk;
  e.frames = word(8) & 0x7FFFFFFF;
  const std::uint32_t dataAt = 12 + 4 * std::uint32_t(n);
  std::uint32_t starts[kChannels];
  for (int c = 0; c < n; ++c) {
    // Offsets count from the end of the offset table: for stereo, 0 and 100 mean bytes 20 and 120.
    // The sum is 64 bits wide so that a huge offset cannot wrap back into the chunk.
    const std::uint64_t start = std::uint64_t(dataAt) + word(12 + 4 * std::uint32_t(c));
    if (start >= size) {
      // Channel data outside the chunk: released unread.
      Release(s, chunk);
      return true;
    }
    starts[c] = std::uint32_t(start);
  }
  for (int c = 0; c < n; ++c) {
    std::uint32_t end = size;
    // A channel's data runs to the nearest later start, or to the end of the chunk. The channels
    // may therefore lie in any order, and those with equal starts share the same bytes.
    for (int d = 0; d < n; ++d)
      if (starts[d] > starts[c] && starts[d] < end) end = starts[d];
    e.data[c] = p + starts[c];
    // Trims padding where the size is known: 100 frames of 16-bit samples take 200 bytes even if
    // the span is 204.
    e.bytes[c] = std::min(end - starts[c], ExpectedBytes(h, e.frames));
  }
  // False only for the item's first entry, which tells the decoder that a new run of data begins.
  e.continuation = item->firstQueued;
  item->firstQueued = true;
  item->framesQueued += e.frames;
  s.entries[(s.head + s.count) % s.capacity] = e;
  ++s.count;
  return true;
}

// A header chunk: the next queued item becomes the reading item.
void SwitchItem(Channel& s, STRM_CHUNK* chunk) {
  // A new header also closes the item before it, in case no end chunk came.
  if (s.reading) s.reading->dataEnded = true;
  Item* item = s.reading ? s.reading->next : s.queue;
  while (item && item->headerSeen) item = item->next;
  Header h = ParseHeader(chunk);
  // Can go back already: ParseHeader has copied the tempo data, and nothing else in h points into
  // the chunk.
  Release(s, chunk);
  if (!item) {
    FreeHeader(h);
    s.skipping = true;
    return;
  }
  item->headerSeen = true;
  s.reading = item;
  if (!h.valid) {
    // An item whose header cannot be played is skipped: its data go unread.
    FreeHeader(h);
    // With no frames queued and its data ended, Pump drops the item once it reaches the front.
    item->dataEnded = true;
    s.skipping = true;
    return;
  }
  s.skipping = false;
  item->rate = h.rate;
  item->headerFrames = std::uint32_t(std::max(0, h.frames));
  item->bigEndian = h.bigEndian;
  // Same format while playing: the voices carry on and the new item's data follows in the same
  // queues, without a restart. A header with tempo data always takes the long way, since the tempo
  // stage is built only in StartVoices.
  if (s.current.valid && SameFormat(h, s.current) && !HasTempo(h) && s.voice >= 0 && s.state == 1) {
    FreeHeader(h);
    return;
  }
  FreeHeader(s.next);
  s.next = h;
  if (s.voice >= 0 && s.state == 1) {
    // The old voices still have entries to play. ServiceOne makes the change once these are used
    // up.
    s.state = 2;
    return;
  }
  FreeHeader(s.current);
  // The tempo blocks move along with the copy, so s.next is cleared and not freed.
  s.current = s.next;
  s.next = Header{};
  StartVoices(s);
  s.state = 1;
}

}  // namespace

// Tells whether an item must wait for more data. At 88200 bytes per second and a startMs of 500,
// 22050 buffered bytes are 250 ms and it waits; 44100 bytes are 500 ms and it goes on. A reader
// that is no longer reading ends the wait, as the buffer would not grow.
bool STRM_holdForPreBuffer(int startMs, std::uint64_t bufferedBytes, std::uint32_t byteRate, int readerState) {
  if (startMs <= 0 || readerState != STRM_READING) return false;
  const std::uint64_t ms = byteRate ? bufferedBytes * 1000 / byteRate : 0;
  return ms < std::uint64_t(startMs);
}

namespace {

void ServiceOne(Channel& s) {
  // Runs first so that the checks below see current counts and finished items are already gone.
  Pump(s);
  if (!s.queue) {
    // The voices are kept until the last entry has been released, even when the items are gone.
    if (s.state != 0 && s.count == 0) {
      StopVoices(s);
      s.state = 0;
    }
    return;
  }
  if (s.state == 2) {
    // Restarting clears the decoder queues, so all entries of the old format have to be released
    // first.
    if (s.count > 0) return;
    FreeHeader(s.current);
    s.current = s.next;
    s.next = Header{};
    StartVoices(s);
    s.state = 1;
  }
  // Applies only before the item's first data is queued; after that, a low buffer does not hold
  // the item back again.
  if (Item* r = s.reading; r && !s.skipping && r->startMs > 0 && !r->firstQueued && s.current.valid) {
    if (STRM_holdForPreBuffer(r->startMs, std::min(STRM_buffered(s.reader), kBufferedCap), ByteRate(s.current),
                              STRM_state(s.reader)))
      return;
  }
  // While playing, fetches no more chunks than the ring can take, keeping one place free: a
  // capacity of 8 with 5 entries leaves 2. In other states a pass looks at no more than 8 chunks.
  const int n = s.state == 1 ? s.capacity - 1 - s.count : 8;
  for (int k = 0; k < n; ++k) {
    // The held chunk came out of the reader earlier, so it must go before any new one to keep the
    // data in order.
    STRM_CHUNK* c = s.held ? s.held : STRM_getchunk(s.reader);
    s.held = nullptr;
    if (!c) {
      // A source that ended without its end chunk ends its item.
      if (STRM_state(s.reader) == STRM_IDLE && s.reading && !STRM_available(s.reader)) s.reading->dataEnded = true;
      break;
    }
    // Too short to contain even its id and size.
    if (SizeOf(c) < 8) {
      Release(s, c);
    } else if (c->id == STRM_TAG_DATA) {
      if (!QueueData(s, c)) {
        s.held = c;
        break;
      }
    } else if (c->id == STRM_TAG_HEADER) {
      SwitchItem(s, c);
      // Ends the pass, so the format switch and the pre-buffer test above run before any data of
      // the new item is read.
      break;
    } else {
      if (c->id == STRM_TAG_END && s.reading) s.reading->dataEnded = true;
      Release(s, c);
    }
  }
  // Hands the entries just queued to the decoders without waiting for another pass.
  Pump(s);
}

void ResetChannel(Channel& s) {
  // The voices go first, because their decoders read straight from the chunks released below.
  StopVoices(s);
  Release(s, s.held);
  s.held = nullptr;
  for (int k = 0; k < s.count; ++k) Release(s, s.entries[(s.head + k) % s.capacity].chunk);
  s.head = s.count = s.fed = 0;
  if (s.reader) STRM_flush(s.reader);
  FreeHeader(s.current);
  FreeHeader(s.next);
  s.current = Header{};
  s.next = Header{};
  s.queue = nullptr;
  s.free = nullptr;
  s.reading = nullptr;
  s.skipping = false;
  // Rebuilds the free list from the whole array, whichever list each item was in. All earlier item
  // ids stop resolving.
  for (int i = 0; i < s.itemCount; ++i) {
    s.items[i] = Item{};
    s.items[i].next = s.free;
    s.free = &s.items[i];
  }
  ResetQueues(s);
  s.state = 0;
}

void Ramps() {
  for (Channel* s : g_streams) {
    if (!s || !s->used || !s->ramping) continue;
    bool any = false;
    for (Position& p : s->pos) {
      if (p.step == 0.0f) continue;
      p.volume += p.step;
      // A step rarely lands exactly on the target, so reaching or passing it in the direction of
      // travel ends the fade there.
      if ((p.step > 0 && p.volume >= p.target) || (p.step < 0 && p.volume <= p.target)) {
        p.volume = p.target;
        p.step = 0.0f;
      } else {
        any = true;
      }
    }
    ApplyVolumes(*s);
    // Cleared once no position moves, so later updates skip this stream.
    s->ramping = any;
  }
}

void ShutdownAll() {
  for (int i = 0; i < STRM_MAX_STREAMS; ++i)
    if (g_streams[i]) STRM_destroy(i);
}

bool AnyStream() {
  for (Channel* s : g_streams)
    if (s && s->used) return true;
  return false;
}

// Rounds up to a multiple of 16: 16 stays 16 and 17 becomes 32.
std::size_t Align16(std::size_t n) { return (n + 15) & ~std::size_t(15); }

// Shared by files and memory; for memory, position carries the block's length.
std::int32_t Queue(int stream, int startMs, const char* file, const void* memory, std::uint32_t position) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  Channel* s = Get(stream);
  if (!s) return SND_ERR_HANDLE;
  // Checked before the reader is asked, so no request is made that has no item to track it.
  if (!s->free) return SND_ERR_QUEUE;
  std::uint32_t request = 0;
  if (file) {
    if (!FILESYS_initialised() || !FILE_exists(file)) return SND_ERR_DEVICE;
    request = STRM_queuefile(s->reader, file, position, STRM_TAG_END);
  } else {
    request = STRM_queuememory(s->reader, memory, position, STRM_TAG_END);
  }
  if (!request) return SND_ERR_DEVICE;
  Item* item = s->free;
  // The item leaves the free list only now that the request exists, so a failure above changes
  // nothing.
  s->free = item->next;
  *item = Item{};
  s->idCounter += 256;
  if (s->idCounter < 0) s->idCounter = 0;
  // Stream 2 with a counter of 768 gives id 770, and 770 & 0xFF leads back to stream 2. Stream
  // indices must therefore fit in one byte.
  item->id = s->idCounter | s->index;
  item->request = request;
  item->startMs = startMs;
  Item** tail = &s->queue;
  while (*tail) tail = &(*tail)->next;
  *tail = item;
  return item->id;
}

Item* FindItem(std::int32_t id, Channel** owner) {
  // The low byte picks the stream. Only queued items are searched, so the id of a finished item
  // finds nothing.
  Channel* s = Get(id & 0xFF);
  if (!s || id < 0) return nullptr;
  for (Item* i = s->queue; i; i = i->next)
    if (i->id == id) {
      *owner = s;
      return i;
    }
  return nullptr;
}

// Runs f on the stream under the lock and needs no playing voice; f must check s.voice itself.
template <class F>
int OnVoice(int stream, F&& f) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  Channel* s = Get(stream);
  if (!s) return SND_ERR_HANDLE;
  f(*s);
  return 0;
}

template <class F>
void EachSlot(const Channel& s, F&& f) {
  // Without a live voice f is not called at all, so setters store their parameter first and
  // StartVoices picks it up later.
  const int master = s.voice >= 0 ? VOICE_fromHandle(s.voice) : -1;
  if (master < 0) return;
  const SndVoice& m = VOICE_table()[master];
  for (int c = 0; c < m.channelCount; ++c)
    if (m.channelSlots[c] >= 0) f(int(m.channelSlots[c]));
}

}  // namespace

// Must mirror the layout STRM_create carves out, minimums included. The last 16 bytes cover what
// aligning the caller's block can cost.
std::size_t STRM_memoryNeeded(int items, int entries) {
  return Align16(sizeof(Channel)) + Align16(sizeof(Item) * std::size_t(std::max(items, 1))) +
         Align16(sizeof(Entry) * std::size_t(std::max(entries, 2))) + STRM_overhead(std::clamp(items, 2, 256), 1, 1) +
         16;
}

int STRM_create(const SndPlayParams* params, int items, int entries, void* memory, std::size_t size,
                STRM_CHANNEL* reader, bool useReader) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  items = std::max(items, 1);
  entries = std::max(entries, 2);
  auto* base = reinterpret_cast<std::uint8_t*>(Align16(reinterpret_cast<std::uintptr_t>(memory)));
  const std::size_t lost = memory ? std::size_t(base - static_cast<std::uint8_t*>(memory)) : 0;
  const std::size_t own = Align16(sizeof(Channel)) + Align16(sizeof(Item) * std::size_t(items)) +
                          Align16(sizeof(Entry) * std::size_t(entries));
  // Checks only the stream's own part; a reader made here has to fit in what is left.
  if (!memory || size < lost + own) return SND_ERR_QUEUE;
  Lock lock;
  int index = -1;
  // Takes the lowest free slot, then refuses it if it lies beyond the configured stream count,
  // which counts as at least 1.
  for (int i = 0; i < STRM_MAX_STREAMS && index < 0; ++i)
    if (!g_streams[i]) index = i;
  if (index < 0 || index >= std::max<int>(1, std::min<int>(SND_engine().active.streamCount, STRM_MAX_STREAMS)))
    return SND_ERR_NOSLOT;
  STRM_CHANNEL* r = useReader ? reader : nullptr;
  if (!r) {
    std::uint8_t* readerBlock = base + own;
    const std::size_t readerSize = size - lost - own;
    r = ::STRM_create(std::clamp(items, 2, 256), 1, 1, readerBlock, readerSize);
    if (!r) return SND_ERR_QUEUE;
  }
  auto* s = new (base) Channel{};
  s->used = true;
  s->index = index;
  s->reader = r;
  s->ownReader = !useReader;
  s->voice = -1;
  s->items = reinterpret_cast<Item*>(base + Align16(sizeof(Channel)));
  s->itemCount = items;
  s->entries = reinterpret_cast<Entry*>(base + Align16(sizeof(Channel)) + Align16(sizeof(Item) * std::size_t(items)));
  s->capacity = entries;
  if (params)
    s->params = *params;
  else
    SND_initPlayParams(&s->params);
  s->sendGain = float(s->params.sendLevel) / 127.0f;
  for (Position& p : s->pos) p = Position{STRM_NO_ANGLE, false, float(s->params.volume) / 127.0f, 0.0f, 0.0f};
  // Asked before the new stream is listed, since it would otherwise count itself.
  const bool first = !AnyStream();
  g_streams[index] = s;
  // The callbacks serve all streams together, so they are added with the first and removed with
  // the last.
  if (first) {
    SND_addService(&STRM_service);
    SND_addRenderNotify(&STRM_deliver);
    SND_addRamp(&Ramps);
    if (!g_hooked) {
      SND_setShutdownHook(2, &ShutdownAll);
      g_hooked = true;
    }
  }
  STRM_setwatermark(r, STRM_buffersize(r) / 3);
  // Besides clearing, this builds the free list, without which nothing could be queued.
  ResetChannel(*s);
  return index;
}

int STRM_destroy(int stream) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  Channel* s = Get(stream);
  if (!s) return SND_ERR_HANDLE;
  // Needs the reader alive, as it returns chunks to it and flushes it. The memory block itself
  // stays with the caller.
  ResetChannel(*s);
  if (s->ownReader) ::STRM_destroy(s->reader);
  s->used = false;
  s->~Channel();
  g_streams[stream] = nullptr;
  if (!AnyStream()) {
    SND_removeService(&STRM_service);
    SND_removeRenderNotify(&STRM_deliver);
    SND_removeRamp(&Ramps);
  }
  return 0;
}

std::int32_t STRM_queueFile(int stream, int startMs, const char* file, std::uint32_t startPosition) {
  if (!file) return SND_ERR_DEVICE;
  return Queue(stream, startMs, file, nullptr, startPosition);
}

std::int32_t STRM_queueMemory(int stream, int startMs, const void* address, std::uint32_t length) {
  if (!address) return SND_ERR_DEVICE;
  return Queue(stream, startMs, nullptr, address, length);
}

int STRM_stop(int stream) {
  // Drops every queued item, not just the playing one; the stream and its parameters remain
  // usable.
  return OnVoice(stream, [](Channel& s) {
    Pump(s);
    ResetChannel(s);
  });
}

int STRM_status(int stream, StreamStatus* out) {
  return OnVoice(stream, [&](Channel& s) {
    // With no item started, currentItem stays -1 and the position 0.
    StreamStatus st{0, -1, 0};
    for (Item* i = s.queue; i; i = i->next) ++st.items;
    if (Item* i = PlayingItem(s)) {
      st.currentItem = i->id;
      const std::uint32_t rate = i->rate ? i->rate : s.current.rate;
      st.positionMs = rate ? std::int32_t(std::uint64_t(i->framesPlayed) * 1000 / rate) : 0;
      // Until the first frames are consumed, the position shows the buffered data as milliseconds
      // instead.
      if (st.positionMs == 0 && s.current.valid && ByteRate(s.current))
        st.positionMs = std::int32_t(std::uint64_t(std::min(STRM_buffered(s.reader), kBufferedCap)) * 1000 / ByteRate(s.current));
    }
    if (out) *out = st;
  });
}

int STRM_itemStatus(std::int32_t id, StreamItemStatus* out) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  if (!Get(id & 0xFF) || id < 0) return SND_ERR_HANDLE;
  Channel* s = nullptr;
  Item* i = FindItem(id, &s);
  // An id the stream no longer holds is not an error: the call returns 0 with this empty state.
  StreamItemStatus st{STRM_ITEM_NONE, 0, 0, 0};
  if (i) {
    const std::uint32_t rate = i->rate ? i->rate : (s->current.valid ? s->current.rate : 0);
    // The header may give no length or too short a one, so the frames already queued set a lower
    // bound.
    const std::uint32_t total = std::max(i->headerFrames, i->framesQueued);
    st.state = i == PlayingItem(*s) ? (i->firstQueued ? STRM_ITEM_PLAYING : STRM_ITEM_WAITING) : STRM_ITEM_QUEUED;
    if (rate) {
      st.positionMs = std::int32_t(std::uint64_t(i->framesPlayed) * 1000 / rate);
      st.totalMs = std::int32_t(std::uint64_t(total) * 1000 / rate);
      st.remainingMs = std::max(0, st.totalMs - st.positionMs);
    }
  }
  if (out) *out = st;
  return 0;
}

int STRM_setVolume(int stream, int position, float volume) {
  return OnVoice(stream, [&](Channel& s) {
    const float v = std::clamp(volume, 0.0f, 1.0f);
    // Setting the target too and zeroing the step cancels a running fade. Position -1 means all.
    for (int p = 0; p < kChannels; ++p)
      if (position == -1 || position == p) s.pos[p] = Position{s.pos[p].angle, s.pos[p].explicitAngle, v, v, 0.0f};
    ApplyVolumes(s);
  });
}

int STRM_fadeVolume(int stream, int ms, int volume) {
  if (ms < 1) return STRM_setVolume(stream, -1, float(std::clamp(volume, 0, 127)) / 127.0f);
  return OnVoice(stream, [&](Channel& s) {
    const float target = float(std::clamp(volume, 0, 127)) / 127.0f;
    const float period = SND_engine().active.updatePeriodMs > 0 ? SND_engine().active.updatePeriodMs : 20.0f;
    for (Position& p : s.pos) {
      p.target = target;
      // From 1.0 to 0 in 1000 ms with a 20 ms period, each update adds -0.02 and the fade takes
      // about 50 updates. Every position starts from its own volume, so all arrive together.
      p.step = (target - p.volume) * period / float(ms);
      if (p.step != 0.0f) s.ramping = true;
    }
  });
}

int STRM_getVolume(int stream) {
  if (!SND_isRunning()) return 0;
  Lock lock;
  Channel* s = Get(stream);
  if (!s) return 0;
  const int n = s->current.valid ? s->current.channels : 1;
  // Reads the first position that the current layout feeds, as others may hold a volume nobody
  // hears. Adding 0.5 rounds the result to the nearest step of 0..127.
  int p = 0;
  while (p < kChannels - 1 && VOICE_positionChannel(n, p) < 0) ++p;
  return int(s->pos[p].volume * 127.0f + 0.5f);
}

int STRM_setPitch(int stream, int multiplier) {
  return OnVoice(stream, [&](Channel& s) {
    s.params.pitch = std::uint16_t(std::clamp(multiplier, 0, 0x4000));
    if (s.voice >= 0) VOICE_setPitchMultiplier(s.voice, s.params.pitch);
  });
}

int STRM_setLowPass(int stream, int hz) {
  return OnVoice(stream, [&](Channel& s) {
    s.params.lowPass = std::uint16_t(std::clamp(hz, 0, 0xFFFF));
    EachSlot(s, [&](int slot) { VOICE_setLowPass(slot, s.params.lowPass); });
  });
}

int STRM_setHighPass(int stream, int hz) {
  return OnVoice(stream, [&](Channel& s) {
    s.params.highPass = std::uint16_t(std::clamp(hz, 0, 0xFFFF));
    EachSlot(s, [&](int slot) { VOICE_setHighPass(slot, s.params.highPass); });
  });
}

int STRM_setTempo(int stream, int tempo) {
  return OnVoice(stream, [&](Channel& s) {
    // From half to double speed, with 4096 as normal.
    s.params.tempo = std::uint16_t(std::clamp(tempo, 2048, 8192));
    EachSlot(s, [&](int slot) { VOICE_setTempo(slot, s.params.tempo); });
  });
}

int STRM_setSend(int stream, int level) {
  return OnVoice(stream, [&](Channel& s) {
    s.params.sendLevel = std::uint8_t(std::clamp(level, 0, 127));
    s.sendGain = float(s.params.sendLevel) / 127.0f;
    if (s.voice >= 0) VOICE_setSends(s.voice, 0, s.params.sendLevel);
  });
}

int STRM_setChannelVolume(int stream, int volume) {
  return OnVoice(stream, [&](Channel& s) {
    s.params.channelVolume = std::uint8_t(std::clamp(volume, 0, 127));
    // The voice setter takes the level shifted up by 8 bits, so 100 is passed as 25600.
    EachSlot(s, [&](int slot) { VOICE_setChannelVolume(slot, int(s.params.channelVolume) << 8); });
  });
}

int STRM_turn(int stream, int position, int degrees) {
  return OnVoice(stream, [&](Channel& s) {
    const bool reset = degrees == VOICE_TURN_DEFAULT;
    for (int p = 0; p < kChannels; ++p)
      if (position == -1 || position == p) {
        // Kept per position so that StartVoices can turn the next item's voices the same way.
        s.pos[p].explicitAngle = !reset;
        s.pos[p].angle = reset ? STRM_NO_ANGLE : float(degrees);
      }
    if (s.voice >= 0) VOICE_turn(s.voice, position, degrees);
  });
}

int STRM_queuedItems(int stream) {
  Lock lock;
  Channel* s = Get(stream);
  if (!s) return SND_ERR_HANDLE;
  int n = 0;
  for (Item* i = s->queue; i; i = i->next) ++n;
  return n;
}

int STRM_freeItems(int stream) {
  Lock lock;
  Channel* s = Get(stream);
  if (!s) return SND_ERR_HANDLE;
  int n = 0;
  for (Item* i = s->free; i; i = i->next) ++n;
  return n;
}

int STRM_rate(int stream) {
  Lock lock;
  Channel* s = Get(stream);
  return s && s->current.valid ? int(s->current.rate) : 0;
}

// The front item may still be waiting for its header, so this can name an item while STRM_status
// reports -1.
std::int32_t STRM_firstItem(int stream) {
  Lock lock;
  Channel* s = Get(stream);
  return s && s->queue ? s->queue->id : -1;
}

// Both outputs must be valid pointers; they are left untouched when the id is not found.
bool STRM_itemFrames(std::int32_t id, std::uint32_t* played, std::uint32_t* total) {
  Lock lock;
  Channel* s = nullptr;
  Item* i = FindItem(id, &s);
  if (!i) return false;
  *played = i->framesPlayed;
  *total = std::max(i->headerFrames, i->framesQueued);
  return true;
}

void STRM_service() {
  Lock lock;
  for (Channel* s : g_streams)
    if (s && s->used) ServiceOne(*s);
}

// Only pumps: finished chunks are released and waiting entries passed on, while reading chunks and
// starting voices is left to STRM_service.
void STRM_deliver() {
  for (Channel* s : g_streams)
    if (s && s->used) Pump(*s);
}

}  // namespace Snd
