#pragma once
// For tests, fuzz targets and benchmarks of code modules: a sample bank of
// two square-wave sounds, and a module image with a bank laid after its
// resident part as bank A.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/format/abkformat.h"
#include "engine/audio/format/banktags.h"
#include "tools/sndbank/bankwriter.h"

// Sound 0 plays `frames` frames of a square wave at 22050 Hz once, sound 1
// loops them.
inline std::vector<std::uint8_t> TwoSoundBank(std::size_t frames = 11025) {
  std::vector<std::int16_t> pcm(frames);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t((i / 20) % 2 ? 8000 : -8000);
  BankWriter w(2);
  const std::uint32_t at = w.AddData(pcm.data(), pcm.size() * 2);
  for (int s = 0; s < 2; ++s) {
    BankTagWriter t;
    t.Value(BTAG_FORMAT, SND_FMT_PCM16);
    t.Value(BTAG_RATE, 22050);
    t.Value(BTAG_LENGTH, std::int32_t(pcm.size()));
    t.Value(BTAG_DATA_OFFSET0, std::int32_t(at));
    if (s == 1) {
      t.Value(BTAG_LOOP_START, 0);
      t.Value(BTAG_LOOP_END, std::int32_t(pcm.size() - 1));
    }
    t.Marker(TAG_END_LAYER);
    t.Marker(TAG_END);
    w.SetSound(s, t.Bytes());
  }
  return w.Build();
}

// Appends the bank after the resident part (16-byte aligned) and names it
// bank A in the header.
inline void AttachBankA(std::vector<std::uint8_t>& image, const std::vector<std::uint8_t>& bank) {
  const std::uint32_t at = std::uint32_t((image.size() + 15) / 16 * 16);
  image.resize(at, 0);
  image.insert(image.end(), bank.begin(), bank.end());
  const std::uint32_t size = std::uint32_t(bank.size());
  std::memcpy(image.data() + ABK_BANK_A, &at, 4);
  std::memcpy(image.data() + ABK_BANK_A_SIZE, &size, 4);
}
