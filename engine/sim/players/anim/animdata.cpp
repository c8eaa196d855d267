// The data definitions of animation records and the clip exports.
#include "engine/sim/players/anim/animdata.h"

#include <cstring>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/eboimage.h"

namespace GwglAnim {

const char* const kAnimationDataRules =
    // Bytes without links: key-time tables, channel maps, root tracks, run codes...
    "GwglAnim::Bytes_0 { i8 b; }\n"
    // Compressed tracks: the channel map link first.
    "GwglAnim::Track_0 { ptr channelMap; }\n"
    // Compressed animations: type name, object template, last frame, key
    // times and six tracks.
    "GwglAnim::DeltaAnimation_0 { String type; ptr objectInfo; i16 spare; i16 lastFrame; ptr timeData;"
    " ptr t0; ptr t1; ptr t2; ptr t3; ptr t4; ptr t5; }\n"
    // Raw animations: frame times and the channel map.
    "GwglAnim::RawAnimation_0 { String type; ptr objectInfo; i32 spare; ptr frameTimes; ptr channelMap; }\n"
    // DOF maps and skeletons.
    "GwglAnim::PoseDofMap_0 { i32 spare; i16 numRuns; i16 pad; ptr defaults; ptr boneEntries; ptr mirrorTable;"
    " ptr runCodes; ptr layout; }\n"
    "GwglAnim::Skeleton_0 { i32 a; i32 b; i16 c; i16 numBones; ptr parents; }\n"
    // Poses: the DOF map link at offset 12.
    "GwglAnim::Pose_0 { i32 a; ptr objectInfo; i32 b; ptr dofMap; }\n"
    // Evaluator graphs: the evaluator block a template copies (the slot
    // accessor and evaluate function are words an import patches with the
    // links of their published names),
    // the template with its offset tables, plug-in switch table and its
    // children's templates behind it (a blend's sub-evaluators), the
    // switch entries' init records (the plug-in descriptor, an import, and
    // its counts), and the node graph's object.
    "GwglAnim::EvaluatorData_0 { i32 loaderWord; ptr objectInfo; i32 numParams; i32 getParamSlot; i32 evaluateFn;"
    " i32 flags; ExternalVariable slots[numParams]; }\n"
    "GwglAnim::EvalSwitchEntry_0 { String type; ptr init; }\n"
    "GwglAnim::ObjectInfo_0 { i16 infoFlags; i16 numChildren; ptr defaultData; i32 spare; i32 instanceSize;"
    " i16 objectSize; i16 copySize; i16 fillSize; i16 fillCount; i16 numStrings; i16 numSelf; i16 numOther;"
    " i16 numChildOffsets; i16 strings[numStrings]; i16 selfs[numSelf]; i16 others[numOther];"
    " i16 childOffsets[numChildOffsets]; i32 numSwitches; GwglAnim::EvalSwitchEntry_0 switches[numSwitches];"
    " GwglAnim::ObjectInfo_0 children[numChildren]; }\n"
    "GwglAnim::EvalInitData_0 { i32 spare; i32 plugin; i16 c0; i16 c1; i16 c2; i16 c3; }\n"
    "GwglAnim::AnimNodeCg_0 { i32 bodyEvaluators; }\n";

void AddAnimationDataRules(EboManager& manager) {
  if (!manager.FindStructDefinition("GwglAnim::Bytes_0")) manager.AddRules(kAnimationDataRules);
}

namespace {

void ForEachExport(const std::uint8_t* img, std::uint32_t size,
                   const std::function<void(std::string_view, std::string_view, const std::uint8_t*)>& fn) {
  using namespace ebo;
  if (!img || size < kHeaderSize) return;
  std::uint32_t table = Rd32(img + kHdrExports), n = Rd16(img + kHdrExportCount);
  std::uint32_t strings = Rd32(img + kHdrStrings);
  // Names are read from the image's own string table.
  if (!Rd16(img + kHdrStringsInside) || strings >= size) return;
  if (table > size || std::uint64_t{n} * kExportSize > size - table) return;
  auto text = [&](std::uint32_t v) -> std::string_view {
    if (v & 1 || v >= size - strings) return {};
    const char* s = reinterpret_cast<const char*>(img + strings + v);
    const void* end = std::memchr(s, 0, size - strings - v);
    return end ? std::string_view(s, static_cast<const char*>(end) - s) : std::string_view();
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* x = img + table + kExportSize * i;
    std::int64_t data = std::int64_t{table} + kExportSize * i + Rel(x + kExpData);
    std::string_view name = text(Rd32(x + kExpName));
    if (data < 0 || data >= size || name.empty()) continue;
    fn(text(Rd32(x + kExpNamespace)), name, img + data);
  }
}

}  // namespace

void ForEachClip(const std::uint8_t* img, std::uint32_t size,
                 const std::function<void(std::string_view, const std::uint8_t*)>& fn) {
  ForEachExport(img, size, [&](std::string_view ns, std::string_view name, const std::uint8_t* data) {
    if (ns == kClipNamespace) fn(name, data);
  });
}

const std::uint8_t* FindExport(const std::uint8_t* img, std::uint32_t size, std::string_view ns,
                               std::string_view name) {
  const std::uint8_t* found = nullptr;
  ForEachExport(img, size, [&](std::string_view n, std::string_view x, const std::uint8_t* data) {
    if (!found && n == ns && x == name) found = data;
  });
  return found;
}

}  // namespace GwglAnim
