// track-encode OUTDIR: writes a fixture of every compressed track format
// (NAME.bin) with its inputs and what the engine's decoders read back from
// it (NAME.json), for the independent decoder to check both.
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sim/players/anim/gwgl_tracks.h"
#include "tools/track-encode/trackenc.h"

namespace {

using GwglAnim::Bytes;

// Builds small synthetic tracks, encodes them with trackenc, reads most of them back with the
// GwglAnim decoders and stores the bytes beside a JSON description. A fixture function makes its
// inputs from simple formulas, so a run needs nothing but an output directory. List formats the
// float arrays and Write stores the .bin and .json pair under one name. The fixture functions
// return false on failure, and main stops at the first one that does.
std::string List(const std::vector<float>& v) {
  std::ostringstream o;
  // Nine significant digits are enough for a 32-bit float to survive the trip through text
  // unchanged.
  o.precision(9);
  o << "[";
  for (std::size_t i = 0; i < v.size(); ++i) o << (i ? "," : "") << v[i];
  o << "]";
  return o.str();
}

// Does not create the directory, so a missing one makes both streams fail and the result false.
bool Write(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bin,
           const std::string& json) {
  std::ofstream b(dir + "/" + name + ".bin", std::ios::binary);
  b.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  std::ofstream j(dir + "/" + name + ".json");
  j << json;
  return b && j;
}

// Hands over the vector's own pointer with a 32-bit length, so the vector must stay alive and keep
// its size during the decoder call.
Bytes View(const std::vector<std::uint8_t>& v) { return {v.data(), static_cast<std::uint32_t>(v.size())}; }

// Variants 0, 1 and 2 give 9, 13 and 17 keys of 3, 4 and 5 channels, in blocks of 2, 4 and 8 keys.
// No key count is a multiple of its block size, so the encoder has to pad: 9 keys become 10, 13
// become 16 and 17 become 24.
bool DeltaF1Fixture(const std::string& dir, int variant) {
  std::vector<std::vector<float>> values;
  int keys = 9 + 4 * variant, channels = 3 + variant;
  for (int k = 0; k < keys; ++k) {
    std::vector<float> row;
    for (int c = 0; c < channels; ++c) row.push_back(std::sin(0.3f * k + c) * (10.0f + c) + 0.25f * k * c);
    values.push_back(row);
  }
  std::uint8_t shift = static_cast<std::uint8_t>(1 + variant);
  auto track = trackenc::DeltaF1(values, shift);
  GwglAnim::F1Header h;
  if (!GwglAnim::ReadF1Header(View(track), &h)) return false;
  std::vector<float> range(2 * h.numChannels), key(h.numChannels), decoded, inputs;
  GwglAnim::F1RangeTable(View(track), h, range.data());
  // Runs over the header's key count, while "keys" in the JSON is the count before padding; do not
  // assume that decoded and inputs have the same length.
  for (std::uint32_t k = 0; k < h.keyCount; ++k) {
    GwglAnim::F1DecodeKey(View(track), h, range.data(), static_cast<std::int32_t>(k), nullptr, 0, key.data());
    decoded.insert(decoded.end(), key.begin(), key.end());
  }
  for (const auto& row : values) inputs.insert(inputs.end(), row.begin(), row.end());
  std::ostringstream j;
  j << "{\"kind\":\"deltaf1\",\"channels\":" << channels << ",\"keys\":" << keys << ",\"inputs\":" << List(inputs)
    << ",\"decoded\":" << List(decoded) << "}\n";
  return Write(dir, "deltaf1_" + std::to_string(variant), track, j.str());
}

// The variant is also the number of nibble channels, so 0 stores all three channels in the wide
// form and 2 leaves only the last one wide. Blocks hold four keys; the 8, 11 and 14 keys therefore
// cover one exact fit and two padded cases.
bool DeltaQFixture(const std::string& dir, int variant) {
  std::vector<std::vector<std::array<float, 4>>> quats;
  int keys = 8 + 3 * variant, channels = 3;
  for (int k = 0; k < keys; ++k) {
    std::vector<std::array<float, 4>> row;
    for (int c = 0; c < channels; ++c) {
      // Channel c turns about its own axis, and a unit quaternion takes half the angle. For k = 4
      // and c = 1, a is 0.4 and the quaternion is (0, sin 0.2, 0, cos 0.2).
      float a = 0.05f * k * (c + 1), h = a / 2;
      float ax = c == 0 ? 1.0f : 0.0f, ay = c == 1 ? 1.0f : 0.0f, az = c == 2 ? 1.0f : 0.0f;
      row.push_back({ax * std::sin(h), ay * std::sin(h), az * std::sin(h), std::cos(h)});
    }
    quats.push_back(row);
  }
  std::uint16_t nibbles = static_cast<std::uint16_t>(variant);
  auto track = trackenc::DeltaQ(quats, 2, nibbles);
  GwglAnim::QHeader h;
  if (!GwglAnim::ReadQHeader(View(track), &h)) return false;
  std::vector<float> range(4 * h.numChannels), key(4 * h.numChannels), decoded, inputs;
  GwglAnim::QRangeTable(View(track), h, range.data());
  for (std::uint32_t k = 0; k < h.keyCount; ++k) {
    GwglAnim::QDecodeKey(View(track), h, range.data(), static_cast<std::int32_t>(k), nullptr, 0, key.data());
    decoded.insert(decoded.end(), key.begin(), key.end());
  }
  for (const auto& row : quats)
    for (const auto& q : row) inputs.insert(inputs.end(), q.begin(), q.end());
  std::ostringstream j;
  j << "{\"kind\":\"deltaq\",\"channels\":" << channels << ",\"keys\":" << keys << ",\"inputs\":" << List(inputs)
    << ",\"decoded\":" << List(decoded) << "}\n";
  return Write(dir, "deltaq_" + std::to_string(variant), track, j.str());
}

bool ConstFixtures(const std::string& dir) {
  std::vector<float> values{1.5f, -2.25f, 1e3f};
  auto f = trackenc::ConstF1(values);
  std::ostringstream jf;
  // ConstF1 stores the floats bit for bit, so the inputs also serve as the decoded values and no
  // decoder is called. The quaternions below are quantised and do go through one.
  jf << "{\"kind\":\"constf1\",\"inputs\":" << List(values) << ",\"decoded\":" << List(values) << "}\n";
  std::vector<std::array<float, 4>> quats{{0, 0, 0, 1}, {0.5f, -0.5f, 0.5f, 0.5f}, {0, 0.70710677f, 0, 0.70710677f}};
  auto q = trackenc::ConstQ(quats);
  std::vector<float> table(12), inputs;
  GwglAnim::DecodeConstQuats(View(q), table.data(), 3);
  for (const auto& x : quats) inputs.insert(inputs.end(), x.begin(), x.end());
  std::ostringstream jq;
  jq << "{\"kind\":\"constq\",\"inputs\":" << List(inputs) << ",\"decoded\":" << List(table) << "}\n";
  return Write(dir, "constf1", f, jf.str()) && Write(dir, "constq", q, jq.str());
}

bool RootFixture(const std::string& dir) {
  std::vector<float> x, z, f;
  for (int i = 0; i < 12; ++i) {
    x.push_back(3.0f * i);
    z.push_back(-1.5f * i);
    // The facing is in turns, from 0.9 to 1.12. The encoder keeps only the fraction, so the stored
    // values drop from near 1 to near 0 partway through.
    f.push_back(0.9f + 0.02f * i);  // crosses the seam
  }
  auto track = trackenc::Root(2.0f, 0.01f, x, z, f);
  // Twelve samples at rate 2 end at 11 / 2 = 5.5, so 5.75 and 40 ask for times past the end.
  std::vector<float> times{0, 0.2f, 1.3f, 2.5f, 5.75f, 40}, decoded;
  for (float t : times) {
    for (bool m : {false, true}) {
      float p[3] = {0, 0, 0};
      GwglAnim::SampleRootPosition(View(track), t, m, p);
      // Three floats per time and flag value: facing, x, z. Readers of the JSON rely on this
      // order, with the false flag first.
      decoded.push_back(GwglAnim::SampleRootFacing(View(track), t, m));
      decoded.push_back(p[0]);
      decoded.push_back(p[2]);
    }
  }
  std::ostringstream j;
  j << "{\"kind\":\"root\",\"times\":" << List(times) << ",\"decoded\":" << List(decoded) << "}\n";
  return Write(dir, "root", track, j.str());
}

// Collects fired events through a plain function pointer and a void* context. A record becomes ten
// floats, four fields and six parameters, with zeros for unused parameters so that the list can be
// cut into equal rows.
struct Collect {
  std::vector<float> out;
  static void Take(void* c, const GwglAnim::EventRecord& r) {
    auto* self = static_cast<Collect*>(c);
    self->out.push_back(r.id);
    self->out.push_back(r.typeCode);
    self->out.push_back(r.frame);
    self->out.push_back(r.countCode);
    // The same rule as in trackenc::Events: a count code outside 1 to 6 means no parameters.
    int count = r.countCode >= 1 && r.countCode <= 6 ? r.countCode : 0;
    for (int i = 0; i < 6; ++i) self->out.push_back(i < count ? static_cast<float>(r.params[i]) : 0.0f);
  }
};

bool EventFixture(const std::string& dir) {
  // Two index bits are just enough for four types. The last type has count code 7 and so carries
  // no parameters, and -2 checks a negative type code.
  std::vector<trackenc::EventType> types = {{3, 17, 2, {4, 9}}, {-2, 99, 0, {}}, {8, 4000, 3, {1, 13, 5}}, {1, 5, 7, {}}};
  // Values must fit their type's bit widths: 15 and 511 are the largest for widths 4 and 9. The
  // second key is empty on purpose.
  std::vector<std::vector<trackenc::Event>> keys = {
      {{0, {9, 300}}}, {}, {{1, {}}, {2, {1, 8000, 17}}}, {{3, {}}, {0, {15, 511}}}, {{2, {0, 1, 2}}}};
  auto track = trackenc::Events(types, 2, keys);
  // Five keys but four times: the first key has no stored time and stands at frame 0 in the JSON.
  auto times = trackenc::TimeData(true, false, {4, 8, 12, 16});
  Collect c;
  GwglAnim::EventRecord record;
  GwglAnim::FireEvents(View(track), View(times), 0, 4, &record, Collect::Take, &c, nullptr, nullptr);
  std::ostringstream j;
  j << "{\"kind\":\"events\",\"frames\":[0,4,8,12,16],\"decoded\":" << List(c.out) << "}\n";
  return Write(dir, "events", track, j.str());
}

bool RawFixture(const std::string& dir) {
  // 5 samples, 1 rotation, 1 translation, 1 scale, 2 floats A, 1 float B, looping.
  const int f = 5, r = 1, t = 1, s = 1, a = 2, b = 1;
  // Samples are grouped by kind, with all frames of one kind before the next begins. That makes 5
  // * (4 + 3 + 3 + 2 + 1) = 65 floats, or 260 bytes after the 48-byte header.
  std::vector<float> samples;
  for (int k = 0; k < f; ++k) {
    float h = 0.1f * k;
    for (float v : {0.0f, std::sin(h), 0.0f, std::cos(h)}) samples.push_back(v);
  }
  for (int k = 0; k < f; ++k)
    for (float v : {1.0f * k, 2.0f, -3.0f * k}) samples.push_back(v);
  for (int k = 0; k < f; ++k)
    for (float v : {1.0f, 1.0f + 0.1f * k, 1.0f}) samples.push_back(v);
  for (int k = 0; k < f; ++k)
    for (float v : {0.5f * k, -0.25f * k}) samples.push_back(v);
  for (int k = 0; k < f; ++k) samples.push_back(7.0f + k);
  std::vector<std::uint8_t> bin(48, 0);
  auto put16 = [&](std::size_t at, int v) {
    bin[at] = static_cast<std::uint8_t>(v);
    bin[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(20, f);
  put16(22, r);
  put16(24, t);
  put16(26, s);
  put16(28, a);
  put16(30, b);
  bin[36] = 1;
  std::size_t at = bin.size();
  bin.resize(at + 4 * samples.size());
  std::memcpy(bin.data() + at, samples.data(), 4 * samples.size());
  // Destinations: rotation 0, translation 4, scale 8, floats A 12 and 13, float B 16.
  std::vector<std::uint16_t> map{0, 4, 8, 12, 13, 16};
  std::vector<std::uint8_t> mapBytes(2 * map.size());
  std::memcpy(mapBytes.data(), map.data(), mapBytes.size());
  std::vector<float> times{0, 1.25f, 3.5f, 4.5f, 7.0f, -0.5f}, decoded;
  for (float time : times) {
    // A fresh zeroed pose for each time, so nothing carries over from the previous sample. The
    // highest destination is 16, hence the 17 floats recorded.
    float pose[20] = {};
    GwglAnim::RawAnimSample(View(bin), {}, View(mapBytes), time, false, true, nullptr, 0, {}, {pose, 20});
    decoded.insert(decoded.end(), pose, pose + 17);
  }
  std::ostringstream j;
  j << "{\"kind\":\"raw\",\"times\":" << List(times) << ",\"map\":[0,4,8,12,13,16],\"decoded\":" << List(decoded)
    << "}\n";
  return Write(dir, "raw", bin, j.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: track-encode OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  bool ok = true;
  // The && chain skips the remaining fixtures after a failure, but files already written stay in
  // the directory.
  for (int v = 0; v < 3; ++v) ok = ok && DeltaF1Fixture(dir, v) && DeltaQFixture(dir, v);
  ok = ok && ConstFixtures(dir) && RootFixture(dir) && EventFixture(dir) && RawFixture(dir);
  if (!ok) {
    std::fprintf(stderr, "track-encode: a fixture could not be written\n");
    return 1;
  }
  return 0;
}
