// Sample bank slots: the bank check, adding, removing, moving, and the
// reading of a sound's layers.
#include "engine/audio/bank.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/bank_internal.h"
#include "engine/audio/decode.h"
#include "engine/audio/snd_internal.h"
#include "engine/audio/voice.h"
#include "engine/platform/sys/print.h"

namespace {

std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

int IndexOf(const int (&tags)[6], int tag) {
  for (int c = 0; c < 6; ++c)
    if (tags[c] == tag) return c;
  return -1;
}

void Apply(BankLayer& l, const BankTag& t) {
  const std::int32_t v = t.value;
  int c;
  switch (t.tag) {
    case BTAG_VEL_LOW: l.velLow = v; return;
    case BTAG_VEL_HIGH: l.velHigh = v; return;
    case BTAG_KEY_LOW: l.keyLow = v; return;
    case BTAG_KEY_HIGH: l.keyHigh = v; return;
    case BTAG_PRIORITY: l.priority = v; return;
    case BTAG_ROOT_KEY: l.rootKey = v; return;
    case BTAG_LOOP_MODE: l.loopMode = v; return;
    case BTAG_ENV_COUNT: l.envelopeCount = v; return;
    case BTAG_BEND_RANGE: l.bendRange = v; return;
    case BTAG_PAN: l.pan = v; return;
    case BTAG_PAN_RANGE: l.panRange = v; return;
    case BTAG_VOLUME: l.volume = v; return;
    case BTAG_VOLUME_RANGE: l.volumeRange = v; return;
    case BTAG_FINE_TUNE: l.fineTune = v; return;
    case BTAG_TUNE_RANGE: l.tuneRange = v; return;
    case BTAG_VOLUME_CURVE: l.volumeCurve = t.data; l.volumeCurveBytes = t.length; return;
    case BTAG_STORED19: l.stored19 = v; return;
    case BTAG_PIECE:
      if (l.pieceCount < kBankMaxPieces) l.pieces[l.pieceCount++] = {t.data, t.length};
      return;
    case BTAG_BEND_CURVE: l.bendCurve = t.data; l.bendCurveBytes = t.length; return;
    case BTAG_ENVELOPE: l.envelope = t.data; l.envelopeBytes = t.length; return;
    case BTAG_ENV_START: l.envelopeStart = v; return;
    case BTAG_VOLUME_TABLE: l.volumeTable = t.data; l.volumeTableBytes = t.length; return;
    case BTAG_VOLUME_TABLE_LENGTH: l.volumeTableLength = v; return;
    case BTAG_VOLUME_TABLE_RANDOM: l.volumeTableRandom = v; return;
    case BTAG_PITCH_TABLE: l.pitchTable = t.data; l.pitchTableBytes = t.length; return;
    case BTAG_PITCH_TABLE_LENGTH: l.pitchTableLength = v; return;
    case BTAG_PITCH_DEPTH: l.pitchDepth = v; return;
    case BTAG_PITCH_RANDOM: l.pitchRandom = v; return;
    case BTAG_SOUND_PITCH_RANDOM: l.soundPitchRandom = v; return;
    case BTAG_STORED37: l.stored37 = v; return;
    case BTAG_OPTION: l.option = v; return;
    case BTAG_CHANNELS: l.channels = v; return;
    case BTAG_RATE: l.rate = v; return;
    case BTAG_LENGTH: l.length = v; return;
    case BTAG_LOOP_START: l.loopStart = v; return;
    case BTAG_LOOP_END: l.loopEnd = v; return;
    case BTAG_STORED138: l.stored138 = t.data; return;
    case BTAG_CLASS: l.classFlags = v; return;
    case BTAG_FORMAT: l.format = v; return;
    default: break;
  }
  if ((c = IndexOf(kBankDataOffsetTags, t.tag)) >= 0) l.dataOffset[c] = v;
  else if ((c = IndexOf(kBankSecondOffsetTags, t.tag)) >= 0) l.secondOffset[c] = v;
  else if ((c = IndexOf(kBankTempoTags, t.tag)) >= 0) l.tempo[c] = {t.data, t.length};
  else if ((c = IndexOf(kBankAngleTags, t.tag)) >= 0) l.angle[c] = v;
  // Every other tag is read and has no effect.
}

// Bytes the data of `frames` frames take at least, per channel.
std::int64_t MinimumBytes(int format, std::int64_t frames, int channels) {
  if (frames <= 0) return 0;
  switch (format) {
    case SND_FMT_PCM16: return ((frames - 1) * channels + 1) * 2;
    case SND_FMT_PCM8: return (frames - 1) * channels + 1;
    case SND_FMT_ADPCM: return (frames + kAdpcmBlockSamples - 1) / kAdpcmBlockSamples * kAdpcmBlockBytes;
    case SND_FMT_SPEECH:
    case SND_FMT_SPEECH_WIDE: return 1;
    default: return 0;
  }
}

bool Inside(std::int64_t offset, std::int64_t bytes, std::size_t bankBytes) {
  return offset >= 0 && offset + bytes <= std::int64_t(bankBytes);
}

}  // namespace

int BANK_readLayer(BankTagReader& reader, BankLayer& layer) {
  layer = BankLayer{};
  BankTag tag{};
  for (;;) {
    const int r = reader.Next(tag);
    if (r <= 0) return r;
    if (tag.tag == TAG_END_LAYER) return 1;
    if (tag.tag != TAG_MARK) Apply(layer, tag);
  }
}

const char* BANK_layerFault(const BankLayer& l, std::size_t bankBytes) {
  if (l.channels < 1 || l.channels > 6) return "channel count outside 1..6";
  if (MinimumBytes(l.format, 1, 1) == 0) return "format without a decoder";
  if (l.rate <= 0) return "rate not above 0";
  if (l.length <= 0) return "no length";
  if (l.loopEnd > 0 && (l.loopStart < 0 || l.loopStart > l.loopEnd || l.loopEnd >= l.length))
    return "loop points outside the length";
  if (l.envelope ? (l.envelopeCount < 1 || std::uint64_t(l.envelopeCount) * 8 > l.envelopeBytes)
                 : l.envelopeCount != 1)
    return "envelope point count beyond its data";
  if (l.envelope) {
    // The voices read the points in place as 32-bit pairs.
    if (reinterpret_cast<std::uintptr_t>(l.envelope) % alignof(std::int32_t)) return "envelope points not 4-byte aligned";
    for (int i = 0; i < l.envelopeCount; ++i) {
      std::int32_t level;
      std::memcpy(&level, l.envelope + 8 * i + 4, 4);
      if (level < 0 || level > 127) return "envelope level outside 0..127";
    }
  }
  if (l.volumeCurve && l.volumeCurveBytes < 128) return "volume curve shorter than 128";
  if (l.bendCurve && l.bendCurveBytes < 128) return "bend curve shorter than 128";
  if (l.volumeTableLength < 0 || l.volumeTableLength > 255 ||
      (l.volumeTableLength > 0 && (!l.volumeTable || std::uint32_t(l.volumeTableLength) > l.volumeTableBytes)))
    return "volume table length beyond its data";
  if (l.pitchTableLength < 0 || l.pitchTableLength > 255 ||
      (l.pitchTableLength > 0 && (!l.pitchTable || std::uint32_t(l.pitchTableLength) > l.pitchTableBytes)))
    return "pitch table length beyond its data";
  // Data: the first part (all of it, or what precedes a separately stored
  // loop body) at each channel's offset, the body at its second offset.
  const bool separateBody = l.loopEnd > 0 && (l.format == SND_FMT_SPEECH || l.format == SND_FMT_SPEECH_WIDE ||
                                              (l.format == SND_FMT_ADPCM && l.option > 1));
  const std::int64_t first = separateBody ? l.loopStart : l.length;
  for (int c = 0; c < l.channels; ++c) {
    if (!Inside(l.dataOffset[c], MinimumBytes(l.format, first, l.channels), bankBytes))
      return "channel data outside the bank";
    if (separateBody &&
        !Inside(std::int64_t(l.dataOffset[0]) + l.secondOffset[c],
                MinimumBytes(l.format, std::int64_t(l.loopEnd) - l.loopStart + 1, l.channels), bankBytes))
      return "loop body outside the bank";
  }
  return nullptr;
}

// ---- slots -------------------------------------------------------------------------------

namespace {

BankSlot* Slots() { return static_cast<BankSlot*>(SND_engine().bankSlots); }
int SlotCount() { return SND_engine().bankSlots ? SND_engine().active.bankCount : 0; }
BankSlot* Slot(int slot) { return slot >= 0 && slot < SlotCount() ? &Slots()[slot] : nullptr; }

// The sound's tag stream, or false.
bool SoundTags(const std::uint8_t* bank, std::size_t bytes, int index, BankTagReader& reader) {
  const std::uint32_t count = Le16(bank + 6);
  if (index < 0 || std::uint32_t(index) >= count) return false;
  const std::size_t entry = kBankHeaderBytes + 4 * std::size_t(index);
  const std::uint32_t offset = Le32(bank + entry);
  if (offset == 0) return false;
  const std::uint64_t at = std::uint64_t(entry) + offset + 4;
  if (at > bytes) return false;
  reader = BankTagReader{bank + at, bank + bytes};
  return true;
}

// Walks every layer of every sound. -1 when a sound's stream is cut or its
// position lies outside the bank; else the count of playable layers.
int Walk(const std::uint8_t* bank, std::size_t bytes, bool log) {
  const std::uint32_t count = Le16(bank + 6);
  int playable = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t offset = Le32(bank + kBankHeaderBytes + 4 * std::size_t(i));
    if (offset == 0) continue;
    BankTagReader reader{};
    if (!SoundTags(bank, bytes, int(i), reader)) return -1;
    BankLayer layer;
    int r, n = 0;
    while ((r = BANK_readLayer(reader, layer)) == 1) {
      if (const char* fault = BANK_layerFault(layer, bytes)) {
        if (log) PRINT_printf(PRINT_GENERAL, "sample bank: sound %u layer %d skipped: %s\n", i, n, fault);
      } else {
        ++playable;
      }
      ++n;
    }
    if (r < 0) return -1;
  }
  return playable;
}

// The bank's own size when the block holds its header, its offset table and
// that size; else 0.
std::size_t CheckedSize(const std::uint8_t* bank, std::size_t bytes) {
  if (!bank || bytes < kBankHeaderBytes) return 0;
  const std::uint64_t size = std::uint64_t(Le32(bank + 8)) + Le32(bank + 12);
  if (size > bytes || size < kBankHeaderBytes + 4 * std::uint64_t(Le16(bank + 6))) return 0;
  return std::size_t(size);
}

void RemoveAll() { BANK_remove(-1); }

}  // namespace

bool BANK_soundTags(int slot, int index, BankTagReader& reader) {
  const BankSlot* s = Slot(slot);
  return s && s->bank && SoundTags(s->bank, s->bytes, index, reader);
}

const std::uint8_t* BANK_address(int slot) {
  const BankSlot* s = Slot(slot);
  return s ? s->bank : nullptr;
}

std::size_t BANK_bytes(int slot) {
  const BankSlot* s = Slot(slot);
  return s && s->bank ? s->bytes : 0;
}

bool BANK_busy(int slot) {
  const BankSlot* s = Slot(slot);
  return s && s->busy;
}

void BANK_setBusyForTesting(int slot, bool busy) {
  if (BankSlot* s = Slot(slot)) s->busy = busy ? 1 : 0;
}

int BANK_add(int* out, const void* bankBlock, std::size_t bytes) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  const auto* bank = static_cast<const std::uint8_t*>(bankBlock);
  const std::size_t size = CheckedSize(bank, bytes);
  if (!size || Walk(bank, size, false) < 0) {
    PRINT_printf(PRINT_GENERAL, "sample bank refused: its header, sounds or tags leave the block\n");
    return SND_ERR_HANDLE;
  }
  SND_lock();
  int slot = -1;
  for (int i = 0; i < SlotCount() && slot < 0; ++i)
    if (!Slots()[i].bank) slot = i;
  if (slot < 0) {
    SND_unlock();
    return SND_ERR_NOSLOT;
  }
  BankSlot& s = Slots()[slot];
  s.bank = bank;
  s.bytes = size;
  s.busy = 1;
  SND_unlock();
  SND_setShutdownHook(3, &RemoveAll);
  Walk(bank, size, true);
  SND_lock();
  s.busy = 0;
  SND_unlock();
  if (out) *out = slot;
  return 8;
}

int BANK_remove(int slot) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  if (slot == -1) {
    for (int i = 0; i < SlotCount(); ++i)
      if (Slots()[i].bank) BANK_remove(i);
    return 0;
  }
  BankSlot* s = Slot(slot);
  if (!s || !s->bank) return SND_ERR_HANDLE;
  if (s->busy) return SND_ERR_BUSY;
  SND_lock();
  VOICE_stopBank(slot);
  s->busy = 1;
  Walk(s->bank, s->bytes, false);
  *s = BankSlot{};
  SND_unlock();
  return 0;
}

std::uint32_t BANK_size(int slot) {
  const BankSlot* s = Slot(slot);
  return s && s->bank ? Le32(s->bank + 8) + Le32(s->bank + 12) : 0;
}

int BANK_move(void* to, int slot) {
  BankSlot* s = Slot(slot);
  if (!s || !s->bank || !to) return SND_ERR_HANDLE;
  SND_lock();
  // Playing voices read the bank where it was.
  VOICE_stopBank(slot);
  std::memmove(to, s->bank, s->bytes);
  s->bank = static_cast<const std::uint8_t*>(to);
  SND_unlock();
  return 0;
}
