// The stream file writer.
#include "tools/astbuild/astwriter.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/format/banktags.h"
#include "tools/sndbank/adpcmencode.h"

namespace ast {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Le32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
void Word(Bytes& b, std::size_t at, std::uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * (big ? 3 - i : i)));
}

void Chunk(Bytes& out, const char* tag, const Bytes& body) {
  const std::size_t at = out.size();
  const std::size_t size = (8 + body.size() + 3) / 4 * 4;
  out.resize(at + size, 0);
  std::memcpy(out.data() + at, tag, 4);
  Le32(out, at + 4, std::uint32_t(size));
  if (!body.empty()) std::memcpy(out.data() + at + 8, body.data(), body.size());
}

// One channel's encoded data, frame by frame (adaptive PCM in whole blocks).
Bytes Channel(const Item& item, int c, std::uint32_t from, std::uint32_t frames, AdpcmEncoder& enc) {
  Bytes b;
  const int n = item.wav.channels;
  std::vector<std::int16_t> pcm(frames);
  for (std::uint32_t f = 0; f < frames; ++f)
    pcm[f] = item.wav.samples[std::size_t(from + f) * std::size_t(n) + std::size_t(c)];
  if (item.format == SND_FMT_ADPCM) {
    enc.Encode(pcm.data(), pcm.size(), b);
  } else if (item.format == SND_FMT_PCM8) {
    for (std::int16_t s : pcm) b.push_back(std::uint8_t(s >> 8));
  } else {
    for (std::int16_t s : pcm) {
      b.push_back(std::uint8_t(s));
      b.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
  }
  return b;
}

}  // namespace

std::vector<std::uint8_t> Write(const std::vector<Item>& items) {
  Bytes out;
  for (const Item& item : items) {
    const int n = std::clamp(item.wav.channels, 1, 6);
    const std::uint32_t frames = std::uint32_t(item.wav.Frames());
    BankTagWriter tags;
    tags.Value(BTAG_CHANNELS, n);
    tags.Value(BTAG_RATE, item.wav.rate);
    tags.Value(BTAG_LENGTH, std::int32_t(frames));
    tags.Value(BTAG_FORMAT, item.format);
    if (!item.gstr && item.format == SND_FMT_ADPCM) tags.Value(BTAG_OPTION, 2);
    tags.Marker(TAG_END);
    Bytes header(item.gstr ? 8 : 4, 0);
    std::memcpy(header.data(), item.gstr ? "GSTR" : "PT", item.gstr ? 4 : 2);
    header.insert(header.end(), tags.Bytes().begin(), tags.Bytes().end());
    Chunk(out, "SCHl", header);
    std::vector<AdpcmEncoder> encoders;
    encoders.resize(std::size_t(n));
    const std::uint32_t step = std::max<std::uint32_t>(28, item.chunkFrames / 28 * 28);
    for (std::uint32_t at = 0; at < frames; at += step) {
      const std::uint32_t count = std::min(step, frames - at);
      std::vector<Bytes> data;
      for (int c = 0; c < n; ++c) data.push_back(Channel(item, c, at, count, encoders[std::size_t(c)]));
      Bytes body(4 + 4 * std::size_t(n), 0);
      Word(body, 0, count, item.gstr);
      std::uint32_t offset = 0;
      for (int c = 0; c < n; ++c) {
        Word(body, 4 + 4 * std::size_t(c), offset, item.gstr);
        offset += std::uint32_t(data[std::size_t(c)].size());
      }
      for (const Bytes& d : data) body.insert(body.end(), d.begin(), d.end());
      Chunk(out, "SCDl", body);
    }
    Chunk(out, "SCEl", {});
  }
  return out;
}

}  // namespace ast
