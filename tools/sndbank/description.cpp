// The description reader and the bank it builds: sample data first (PCM
// interleaved, adaptive PCM per channel), then each sound's layer tags.
#include "tools/sndbank/description.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/audio/format/banktags.h"
#include "tools/sndbank/adpcmencode.h"
#include "tools/sndbank/bankwriter.h"
#include "tools/sndbank/wav.h"

namespace {

// One layer block as read, before its WAV file is opened. The initial values stand for words the
// description leaves out. -1 in classFlags, envelopeStart and the loop fields means "not given",
// which keeps a written "class 0" apart from no class line. An empty wav is how Parse notices at
// "end" that the file name is missing.
struct LayerDesc {
  int line = 0;
  std::string wav;
  int format = SND_FMT_ADPCM, option = 0;
  int keyLow = 0, keyHigh = 127, velLow = 0, velHigh = 127, root = 60, priority = 0;
  int volume = 127, volumeRandom = 0, pan = 64, panRandom = 0, tune = 0, tuneRandom = 0;
  int soundPitchRandom = 0, bend = 0, classFlags = -1, envelopeStart = -1;
  bool loopWhole = false;
  int loopStart = -1, loopEnd = -1;
  std::vector<int> envelope, volumeTable, pitchTable;
  int volumeTableRandom = 0, pitchDepth = 0, pitchRandom = 0;
};
// The position in the sounds vector becomes the sound's number in the bank. The name goes no
// further than error messages, so it may be empty or repeated.
struct SoundDesc {
  std::string name;
  std::vector<LayerDesc> layers;
};

// A file that cannot be opened comes back as an empty vector. AddLayer needs no separate check,
// because ParseWav refuses anything shorter than 12 bytes.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// A file name from the description stays inside its folder.
bool Confined(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  std::stringstream parts(name);
  // The name is split at each slash, so "a/../b" fails on its middle part and "a//b" on the empty
  // one.
  for (std::string part; std::getline(parts, part, '/');)
    if (part == ".." || part.empty()) return false;
  return true;
}

// Reads line by line, with the two pointers below as the nesting state: both null outside a sound,
// sound alone set inside one, both set inside a layer. Stops at the first error. Numbers are
// checked here for count and form, while the loop range waits for AddLayer, which knows the
// sample's length.
bool Parse(const std::string& path, std::vector<SoundDesc>& sounds, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  // Both pointers point into vectors that can move their elements when they grow. They stay valid
  // because a sound is added only while sound is null, and a layer only while layer is null.
  LayerDesc* layer = nullptr;
  SoundDesc* sound = nullptr;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    // The cut happens before the words are split, so a '#' also ends a name it stands in. Blank
    // and comment lines have already been counted, which keeps the reported line numbers true.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    std::vector<int> nums;
    bool numeric = true;
    for (const std::string& w : rest) {
      try {
        std::size_t used = 0;
        // Base 0 lets the prefix choose the base: "36" is 36, "0x24" is also 36, and "010" is 8.
        // Comparing used with the word's length refuses a number with trailing text, such as
        // "12ab".
        nums.push_back(std::stoi(w, &used, 0));
        numeric = numeric && used == w.size();
      } catch (...) {
        numeric = false;
      }
    }
    // Must succeed before nums is indexed: a word that is no number adds nothing to nums, and a
    // bare key leaves it empty with numeric still true, hence the test of both.
    auto need = [&](std::size_t n) {
      if (numeric && nums.size() == n) return true;
      error = where + "\"" + key + "\" takes " + std::to_string(n) + " number(s)";
      return false;
    };
    // "volume 100 random 10": a value with an optional random range.
    auto valueAndRandom = [&](int& value, int& random) {
      // Works from the words and not from nums, since "random" itself makes the line non-numeric.
      // With a single word the random range keeps its former value.
      if (rest.size() == 1 || (rest.size() == 3 && rest[1] == "random")) {
        try {
          value = std::stoi(rest[0], nullptr, 0);
          if (rest.size() == 3) random = std::stoi(rest[2], nullptr, 0);
          return true;
        } catch (...) {
        }
      }
      error = where + "\"" + key + "\" takes a value and optionally \"random\" and a range";
      return false;
    };
    if (key == "sound") {
      if (sound) {
        error = where + "\"sound\" inside a sound";
        return false;
      }
      sounds.push_back({rest.empty() ? "" : rest[0], {}});
      sound = &sounds.back();
      continue;
    }
    if (key == "layer") {
      if (!sound || layer) {
        error = where + "\"layer\" belongs inside a sound";
        return false;
      }
      sound->layers.emplace_back();
      layer = &sound->layers.back();
      // Kept so that a missing wav, found only at "end", and a bad WAV file, found only in
      // AddLayer, can still be reported against the line that opened the layer.
      layer->line = lineNo;
      continue;
    }
    if (key == "end") {
      // "end" closes the innermost open block, so the layer is tested before the sound that holds
      // it.
      if (layer) {
        if (layer->wav.empty()) {
          error = path + ":" + std::to_string(layer->line) + ": the layer names no wav file";
          return false;
        }
        layer = nullptr;
      } else if (sound) {
        sound = nullptr;
      } else {
        error = where + "\"end\" without a sound or layer";
        return false;
      }
      continue;
    }
    // From here on every word sets a field of the open layer, so the dereference below relies on
    // this check.
    if (!layer) {
      error = where + "\"" + key + "\" belongs inside a layer";
      return false;
    }
    LayerDesc& l = *layer;
    bool ok = true;
    if (key == "wav") {
      if (rest.size() != 1 || !Confined(rest[0])) {
        error = where + "\"wav\" takes one file name inside the wav folder";
        return false;
      }
      l.wav = rest[0];
    } else if (key == "format") {
      const std::string f = rest.empty() ? "" : rest[0];
      // An unknown name becomes -1, which the next test turns into the error.
      l.format = f == "pcm16" ? SND_FMT_PCM16 : f == "pcm8" ? SND_FMT_PCM8 : f == "adpcm" ? SND_FMT_ADPCM : -1;
      if (rest.size() != 1 || l.format < 0) {
        error = where + "\"format\" is pcm16, pcm8 or adpcm";
        return false;
      }
    } else if (key == "loop" && rest.size() == 1 && rest[0] == "whole") {
      // The length is unknown until the WAV file is read, so a flag is kept and AddLayer works out
      // the two frames.
      l.loopWhole = true;
    } else if (key == "loop") {
      ok = need(2);
      if (ok) l.loopStart = nums[0], l.loopEnd = nums[1];
    } else if (key == "option") {
      // The && keeps nums[0] from being read when the count is wrong, and the closing "true" keeps
      // a value of 0 from counting as a failure. The one-line cases below follow the same pattern.
      ok = need(1) && ((l.option = nums[0]), true);
    } else if (key == "key") {
      ok = need(2) && ((l.keyLow = nums[0]), (l.keyHigh = nums[1]), true);
    } else if (key == "velocity") {
      ok = need(2) && ((l.velLow = nums[0]), (l.velHigh = nums[1]), true);
    } else if (key == "root") {
      ok = need(1) && ((l.root = nums[0]), true);
    } else if (key == "priority") {
      ok = need(1) && ((l.priority = nums[0]), true);
    } else if (key == "bend") {
      ok = need(1) && ((l.bend = nums[0]), true);
    } else if (key == "class") {
      ok = need(1) && ((l.classFlags = nums[0]), true);
    } else if (key == "sound_pitch_random") {
      ok = need(1) && ((l.soundPitchRandom = nums[0]), true);
    } else if (key == "envelope_start") {
      ok = need(1) && ((l.envelopeStart = nums[0]), true);
    } else if (key == "volume_table_random") {
      ok = need(1) && ((l.volumeTableRandom = nums[0]), true);
    } else if (key == "pitch_table_random") {
      ok = need(1) && ((l.pitchRandom = nums[0]), true);
    } else if (key == "volume") {
      ok = valueAndRandom(l.volume, l.volumeRandom);
    } else if (key == "pan") {
      ok = valueAndRandom(l.pan, l.panRandom);
    } else if (key == "tune") {
      ok = valueAndRandom(l.tune, l.tuneRandom);
    } else if (key == "envelope") {
      // Duration and level alternate, so "0 127 20 127 50 0" is six numbers and three points.
      ok = numeric && !nums.empty() && nums.size() % 2 == 0;
      if (!ok) error = where + "\"envelope\" takes pairs of duration and level";
      l.envelope = nums;
    } else if (key == "volume_table") {
      ok = numeric && !nums.empty() && nums.size() <= 255;
      if (!ok) error = where + "\"volume_table\" takes 1 to 255 values";
      l.volumeTable = nums;
    } else if (key == "pitch_table") {
      // The first number is the depth, which is why the limit is one above that of the volume
      // table. "50 64 70 64 58" gives depth 50 and a table of four entries.
      ok = numeric && nums.size() >= 2 && nums.size() <= 256;
      if (!ok) error = where + "\"pitch_table\" takes a depth and 1 to 255 values";
      if (ok) {
        l.pitchDepth = nums[0];
        l.pitchTable.assign(nums.begin() + 1, nums.end());
      }
    } else {
      error = where + "unknown word \"" + key + "\"";
      return false;
    }
    if (!ok) return false;
  }
  if (layer || sound) {
    error = path + ": a sound or layer is not ended";
    return false;
  }
  return true;
}

// Picks one channel out of the interleaved samples for frames from up to, but not including, to.
// In a stereo file, channel 1 of frame 3 is sample 3 * 2 + 1 = 7. The range is not checked here;
// AddLayer has already held the loop against the frame count.
std::vector<std::int16_t> Channel(const WavData& w, int c, int from, int to) {
  std::vector<std::int16_t> out;
  for (int f = from; f < to; ++f) out.push_back(w.samples[std::size_t(f) * std::size_t(w.channels) + std::size_t(c)]);
  return out;
}

// Stores the sample data first and writes the tags afterwards, because the tags carry the offsets
// AddData returns. Both failure exits come before the first AddData, so a refused layer leaves
// neither data nor tags behind.
bool AddLayer(const LayerDesc& l, const std::string& wavFolder, BankWriter& bank, BankTagWriter& t,
              std::string& error) {
  const std::string where = "layer of line " + std::to_string(l.line) + ": ";
  WavData w;
  std::string why;
  if (!ParseWav(ReadFile(wavFolder + "/" + l.wav), w, why)) {
    error = where + l.wav + ": " + why;
    return false;
  }
  const int frames = w.Frames();
  int loopStart = l.loopStart, loopEnd = l.loopEnd;
  // The loop end is inclusive, so a sample of 21000 frames loops from 0 to 20999.
  if (l.loopWhole) loopStart = 0, loopEnd = frames - 1;
  // An end of 0 or less means no loop. That covers the -1 of a layer without a loop line, and also
  // "loop whole" on a one-frame file.
  const bool loops = loopEnd > 0;
  if (frames == 0 || (loops && (loopStart < 0 || loopStart > loopEnd || loopEnd >= frames))) {
    error = where + (frames == 0 ? "the wav file holds no frames" : "the loop lies outside the sample");
    return false;
  }
  // Six slots match the most channels ParseWav accepts.
  std::int32_t offsets[6] = {}, second[6] = {};
  bool hasSecond = false;
  if (l.format == SND_FMT_PCM16 || l.format == SND_FMT_PCM8) {
    std::vector<std::uint8_t> data;
    // 16-bit data is stored low byte first, and 8-bit data keeps just the signed high byte: 0x1234
    // becomes 34 12 or 12. The samples stay interleaved.
    for (std::int16_t s : w.samples) {
      if (l.format == SND_FMT_PCM16) data.push_back(std::uint8_t(s));
      data.push_back(std::uint8_t(s >> 8));
    }
    const std::uint32_t base = bank.AddData(data.data(), data.size());
    // All channels share one block, so a channel's offset is its place in the first frame: with
    // base 1000, 16-bit stereo starts at 1000 and 1002.
    for (int c = 0; c < w.channels; ++c) offsets[c] = std::int32_t(base) + c * (l.format == SND_FMT_PCM16 ? 2 : 1);
  } else {
    // Needs both a loop and an option above 1; otherwise the whole sample is encoded in one run.
    const bool separateBody = loops && l.option > 1;
    for (int c = 0; c < w.channels; ++c) {
      AdpcmEncoder enc;
      std::vector<std::uint8_t> blocks;
      // With a separate body the head stops just before the loop start, and frames after the loop
      // end are not stored at all.
      const auto head = Channel(w, c, 0, separateBody ? loopStart : frames);
      enc.Encode(head.data(), head.size(), blocks);
      offsets[c] = std::int32_t(bank.AddData(blocks.data(), blocks.size()));
    }
    if (separateBody) {
      hasSecond = true;
      for (int c = 0; c < w.channels; ++c) {
        AdpcmEncoder enc;
        std::vector<std::uint8_t> blocks;
        // Channel excludes its upper bound while loopEnd is inclusive, hence the + 1: a loop of
        // 1000 to 20999 gives 20000 frames.
        const auto body = Channel(w, c, loopStart, loopEnd + 1);
        enc.Encode(body.data(), body.size(), blocks);
        // The body's offset is relative to the first channel's head, for all channels alike. With
        // that head at 4096 and a body at 9000, the value is 4904.
        second[c] = std::int32_t(bank.AddData(blocks.data(), blocks.size())) - offsets[0];
      }
    }
  }
  t.Value(BTAG_FORMAT, l.format);
  if (l.option) t.Value(BTAG_OPTION, l.option);
  if (w.channels != 1) t.Value(BTAG_CHANNELS, w.channels);
  t.Value(BTAG_RATE, w.rate);
  // The length is the WAV file's full frame count, even when the data was split into head and
  // body.
  t.Value(BTAG_LENGTH, frames);
  if (loops) {
    t.Value(BTAG_LOOP_START, loopStart);
    t.Value(BTAG_LOOP_END, loopEnd);
  }
  for (int c = 0; c < w.channels; ++c) {
    t.Value(kBankDataOffsetTags[c], offsets[c], 4);
    if (hasSecond) t.Value(kBankSecondOffsetTags[c], second[c], 4);
  }
  // Matched by index with defaultValues below, so both lists must keep the same order and length.
  // A new tag goes into both at the same place.
  const std::pair<int, int> values[] = {
      {BTAG_VEL_LOW, l.velLow},   {BTAG_VEL_HIGH, l.velHigh}, {BTAG_KEY_LOW, l.keyLow},     {BTAG_KEY_HIGH, l.keyHigh},
      {BTAG_PRIORITY, l.priority}, {BTAG_ROOT_KEY, l.root},    {BTAG_VOLUME, l.volume},      {BTAG_VOLUME_RANGE, l.volumeRandom},
      {BTAG_PAN, l.pan},           {BTAG_PAN_RANGE, l.panRandom}, {BTAG_FINE_TUNE, l.tune}, {BTAG_TUNE_RANGE, l.tuneRandom},
      {BTAG_BEND_RANGE, l.bend},   {BTAG_SOUND_PITCH_RANDOM, l.soundPitchRandom},
  };
  // The comparison uses BankLayer's own defaults, not those of LayerDesc. A tag is left out
  // exactly when its value equals the BankLayer default.
  const BankLayer defaults;
  const int defaultValues[] = {defaults.velLow, defaults.velHigh, defaults.keyLow,   defaults.keyHigh,   defaults.priority,
                               defaults.rootKey, defaults.volume,  defaults.volumeRange, defaults.pan,    defaults.panRange,
                               defaults.fineTune, defaults.tuneRange, defaults.bendRange, defaults.soundPitchRandom};
  for (std::size_t i = 0; i < std::size(values); ++i)
    if (values[i].second != defaultValues[i]) t.Value(values[i].first, values[i].second);
  if (l.classFlags >= 0) t.Value(BTAG_CLASS, l.classFlags);
  if (l.envelopeStart >= 0) t.Value(BTAG_ENV_START, l.envelopeStart);
  if (!l.envelope.empty()) {
    std::vector<std::uint8_t> points;
    // Each number becomes four bytes, lowest first: 300 is stored as 2C 01 00 00.
    for (int v : l.envelope)
      for (int s = 0; s < 32; s += 8) points.push_back(std::uint8_t(std::uint32_t(v) >> s));
    t.AlignedData(BTAG_ENVELOPE, points.data(), std::uint32_t(points.size()), 4);
    // Counts points, not numbers, so it is half the list's length.
    t.Value(BTAG_ENV_COUNT, int(l.envelope.size() / 2));
  }
  if (!l.volumeTable.empty()) {
    // One byte is kept per entry, the low eight bits of the number, so -1 is stored as 255. The
    // random value further down is written only together with a table.
    std::vector<std::uint8_t> table(l.volumeTable.begin(), l.volumeTable.end());
    t.Data(BTAG_VOLUME_TABLE, table.data(), std::uint32_t(table.size()));
    t.Value(BTAG_VOLUME_TABLE_LENGTH, int(table.size()));
    if (l.volumeTableRandom) t.Value(BTAG_VOLUME_TABLE_RANDOM, l.volumeTableRandom);
  }
  // Depth and random value belong to the table and are dropped without one.
  if (!l.pitchTable.empty()) {
    std::vector<std::uint8_t> table(l.pitchTable.begin(), l.pitchTable.end());
    t.Data(BTAG_PITCH_TABLE, table.data(), std::uint32_t(table.size()));
    t.Value(BTAG_PITCH_TABLE_LENGTH, int(table.size()));
    t.Value(BTAG_PITCH_DEPTH, l.pitchDepth);
    if (l.pitchRandom) t.Value(BTAG_PITCH_RANDOM, l.pitchRandom);
  }
  t.Marker(TAG_END_LAYER);
  return true;
}

}  // namespace

// Parses the whole text before touching a WAV file, then turns each sound into one run of layer
// tags. The out vector is assigned only at the end, so a failure leaves the caller's bytes as they
// were.
bool BuildBankFromDescription(const std::string& path, const std::string& wavFolder, std::vector<std::uint8_t>& out,
                              std::string& error) {
  std::vector<SoundDesc> sounds;
  if (!Parse(path, sounds, error)) return false;
  if (sounds.empty() || sounds.size() > 0xFFFF) {
    error = path + ": a bank holds 1 to 65535 sounds";
    return false;
  }
  BankWriter bank(int(sounds.size()));
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    // A new writer per sound keeps its tags apart from the last one's, while the sample data of
    // all sounds gathers in the one bank. A sound without layers holds nothing but the end marker.
    BankTagWriter t;
    for (const LayerDesc& l : sounds[i].layers)
      if (!AddLayer(l, wavFolder, bank, t, error)) {
        error = path + ": sound " + sounds[i].name + ", " + error;
        return false;
      }
    t.Marker(TAG_END);
    bank.SetSound(int(i), t.Bytes());
  }
  out = bank.Build();
  return true;
}
