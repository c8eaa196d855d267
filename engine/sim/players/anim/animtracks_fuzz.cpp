// Fuzz target: the track decoders and object templates on damaged records.
// The first bytes choose the record kind and four links into the input;
// nothing is read outside the input or written outside the pose.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/data/ebo/ebolinks.h"
#include "engine/sim/players/anim/gwgl_eval.h"
#include "engine/sim/players/anim/gwgl_ik.h"
#include "engine/sim/players/anim/gwgl_pose.h"
#include "engine/sim/players/anim/gwgl_tracks.h"
#include "platform/testing/fuzzreach.h"

using namespace GwglAnim;

namespace {
void Ignore(void*, const EventRecord&) {}
// Passes odd ids only, so the event walk meets both kept and dropped records.
bool Filter(const void*, std::uint16_t id) { return id & 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first 12 bytes are control: byte 0 picks the case, byte 1 tunes it, bytes 2 to 9 hold four
  // 16-bit link offsets and bytes 10 and 11 the time. The rest is the image.
  if (size < 12) return 0;
  // A copy is needed because pointer words are patched below and the input itself is const.
  std::vector<uint8_t> bytes(data + 12, data + size);
  Image image{bytes.data(), static_cast<uint32_t>(bytes.size())};
  // Links 1..4 of this run point at offsets the input chooses.
  uint32_t links[4];
  for (int i = 0; i < 4; ++i) {
    uint16_t off;
    std::memcpy(&off, data + 2 + 2 * i, 2);
    // The remainder keeps each link inside the image: offset 300 in a 100-byte image gives 0. The
    // empty test also avoids a division by zero.
    links[i] = EboLinkAdd(bytes.empty() ? nullptr : bytes.data() + off % bytes.size());
  }
  // Pointer words in the record name those links.
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    uint32_t w;
    std::memcpy(&w, bytes.data() + at, 4);
    // The low two bits pick the link: 0xFFFFFFF6 becomes links[2]. Other words stay as the input
    // has them.
    if (w >= 0xFFFFFFF0u) std::memcpy(bytes.data() + at, &links[w & 3], 4);
  }
  Bytes rec = image.Whole();
  float time;
  // Signed little-endian sixteenths, so negative times are tried too: bytes 0x18 0x00 give 24 / 16
  // = 1.5.
  time = static_cast<float>(static_cast<int16_t>(data[10] | data[11] << 8)) / 16.0f;
  std::vector<float> poseFloats(96, 0);
  PoseOut pose{poseFloats.data(), 96};
  std::vector<uint16_t> subset{0, 2, 5, 1000};
  switch (data[0] % 8) {
    case 0: {
      KeyPair kp;
      FindKeys(rec, time, data[1], data[1] / 3, &kp);
      break;
    }
    case 1: {
      F1Header h;
      if (!ReadF1Header(rec, &h)) break;
      FuzzReached();
      std::vector<float> range(2 * h.numChannels), a(h.numChannels), b(h.numChannels);
      F1RangeTable(rec, h, range.data());
      // The cache starts with no key held. The loop asks for pairs 0-1, 3-4 and so on up to 39-40,
      // so no pair shares a key with the one before it.
      KeyCache cache{-1, -1, a.data(), b.data()};
      for (int32_t k = 0; k < 40; k += 3) DecodePairF1(rec, h, range.data(), &cache, k, k + 1, false, nullptr, 0);
      DecodePairF1(rec, h, range.data(), &cache, 1, 2, true, subset.data(), 4);
      ChannelMap map{image.Deref(rec, 0)};
      uint16_t mirror[24] = {};
      WriteFloatChannels(h, map, a.data(), b.data(), 0.5f, {{reinterpret_cast<uint8_t*>(mirror), 48}}, nullptr, 0, pose);
      break;
    }
    case 2: {
      QHeader h;
      if (!ReadQHeader(rec, &h)) break;
      FuzzReached();
      // Four floats per channel here, against one value and a two-float range per channel in the
      // case above.
      std::vector<float> range(4 * h.numChannels), a(4 * h.numChannels), b(4 * h.numChannels);
      QRangeTable(rec, h, range.data());
      KeyCache cache{-1, -1, a.data(), b.data()};
      for (int32_t k = 0; k < 40; k += 3) DecodePairQ(rec, h, range.data(), &cache, k, k + 1, false, subset.data(), 3);
      WriteRotationChannels(h.numChannels, ChannelMap{image.Deref(rec, 0)}, a.data(), b.data(), 0.5f, true, {},
                            nullptr, 0, pose);
      break;
    }
    case 3: {
      RawSubset s;
      s.list[0] = subset.data();
      s.count[0] = 4;
      uint16_t mirror[24] = {};
      // Byte 1 supplies all the switches: 45 sets bits 0 and 2, leaves bit 1 clear and passes 45
      // >> 3 = 5.
      RawAnimSample(rec, image.Deref(rec, 12), image.Deref(rec, 16), time, data[1] & 1, data[1] & 2, (data[1] & 4) ? &s : nullptr,
                    data[1] >> 3, {{reinterpret_cast<uint8_t*>(mirror), 48}}, pose);
      break;
    }
    case 4: {
      EventRecord r;
      FireEvents(rec, image.Deref(rec, 0), data[1] & 15, data[1] >> 4, &r, Ignore, nullptr, Filter, &r);
      float p[3] = {};
      SampleRootFacing(rec, time, data[1] & 1);
      SampleRootPosition(rec, time, data[1] & 1, p);
      break;
    }
    case 5: {
      std::vector<uint8_t> out(2048);
      uint32_t used;
      InstantiatedRefs taken;
      InstantiateObject(image, ObjectInfo{rec}, out.data(), static_cast<uint32_t>(out.size()), &used, &taken);
      // Runs whatever InstantiateObject returned, so references taken before a failure are given
      // back as well.
      ReleaseInstantiated(&taken);
      UserAttributeBlock(ObjectInfo{rec});
      // An evaluator made from the template, run on nothing it is bound to.
      int32_t code = 0;
      if (auto e = MakeEvaluatorFromData(image, ObjectInfo{rec}, &code)) e->Run();
      break;
    }
    case 6: {
      DofMap map;
      Skeleton skel;
      // Neither resolve result is checked, so the calls below also run on a map or skeleton that
      // was not filled.
      ResolveDofMap(image, rec, &map);
      ResolveSkeleton(image, rec.From(28), &skel);
      Pose p{poseFloats.data(), 96, &map};
      float m[16][16];
      PoseToMatrices(p, m, 16, nullptr);
      PoseToMatrices(p, m, 16, &map.layout);
      ConcatHierarchy(skel, m, 16, &map.layout);
      ApplyInverseBind(skel, m, 16, nullptr);
      AccumulatePose(map.layout, 0.5f, p, p);
      ClearPose(p, map.layout);
      map.layout.HasId(data[1]);
      float targets[8] = {1, 2, 3, 1, 0, 1, 0, 1};
      SolveIk(rec, targets, 2, skel, p);
      break;
    }
    default: {
      // The width is 1 to 31 bits, never 0: byte 40 gives 1 + 9 = 10. The loop ends when ReadBits
      // reports failure.
      uint32_t pos = 0, v;
      while (ReadBits(rec, &pos, 1 + data[1] % 31, &v)) FuzzReached();
      break;
    }
  }
  // The links point into bytes, which dies on return, so each run must release the four it added.
  for (uint32_t l : links) EboLinkRelease(l);
  return 0;
}
