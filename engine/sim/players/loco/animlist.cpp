// The animation-list load, the global bank and pool, the turn table and the
// engine set-up's animation step.
#include "engine/sim/players/loco/animlist.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/data/ebo/ebodefs.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/sys/datablocks.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/xml/config.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/anim/animdata.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/gwgl_eval.h"
#include "engine/sim/players/anim/gwgl_names.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/idletable.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/typereg.h"

namespace {

std::unique_ptr<MOVERT::AnimBank> g_bank;
bool g_bankSound = false;
std::vector<TurnTableEntry> g_turnTable;
std::vector<const char*> g_missing;
// The match set-up read for the bank and found none it could use.
bool g_bankFailed = false;
// The image a set-up without the file system loads (ANIM_setHeadlessBank).
std::vector<std::uint8_t> g_headlessBank;

constexpr const char* kFrontEndFile = "fe_anims.bin";
constexpr const char* kAnimListKey = "motion.big|animlist.bin";
constexpr const char* kAnimListTag = "Animation::animlist";
constexpr std::size_t kAnimListAlignment = 256;
constexpr const char* kStructureKey = "motion.big|anmstruc.txt";

// The first rig the engine set-up was given (three words), and the
// data-object system whose rules the structure set-up last completed.
std::int32_t g_rig[3] = {0, 0, 0};
const void* g_structureSystem = nullptr;
constexpr std::uint32_t kTurnTableFlag = 1u << 20;

// The graph's copy of the animation data block, registered in place (so
// that start-up's block stays in file form), with the graph and the loader
// it was given to.
struct EvaluatorDataCopy {
  std::uint8_t* bytes = nullptr;
  std::uint32_t size = 0;
  AnimGraph* graph = nullptr;
  EboManager* loader = nullptr;
};
EvaluatorDataCopy g_evaluatorData;
constexpr std::size_t kEvaluatorDataAlignment = 128;

// The skeleton images start-up loads beside the animation data, registered
// with the loader as copies of their blocks (the loader turns an image into
// live data in place).
struct SkeletonImageCopy {
  const char* name;
  std::uint8_t* bytes = nullptr;
  EboManager* loader = nullptr;
};
SkeletonImageCopy g_skeletonImages[] = {{kSkeletonBlocks[0]}, {kSkeletonBlocks[1]}};

// A copy of a start-up block on the data images' alignment, or null.
std::uint8_t* AlignedCopy(const void* block, std::size_t size) {
  const std::size_t rounded = (size + kEvaluatorDataAlignment - 1) & ~(kEvaluatorDataAlignment - 1);
  auto* copy = static_cast<std::uint8_t*>(std::aligned_alloc(kEvaluatorDataAlignment, rounded));
  if (copy) std::memcpy(copy, block, size);
  return copy;
}

void LogMissingNames() {
  if (g_missing.empty()) return;
  std::string list;
  for (const char* n : g_missing) {
    if (!list.empty()) list += ", ";
    list += n;
  }
  PRINT_printf(PRINT_GENERAL, "Animation bank lacks %u named sequences: %s\n",
               static_cast<unsigned>(g_missing.size()), list.c_str());
}

}  // namespace

namespace MOVERT {
AnimBank* MatchBank() { return g_bank.get(); }
}  // namespace MOVERT

void ANIM_noteMissingName(const char* name) {
  for (const char* n : g_missing)
    if (std::strcmp(n, name) == 0) return;
  g_missing.push_back(name);
}
const std::vector<const char*>& ANIM_missingNames() { return g_missing; }

const MOVERT::CannedSequence* SEQ_asCanned(const MOVERT::Sequence* s) {
  return s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
}

SeqMotion SEQ_getMotion(const MOVERT::Sequence* s) {
  SeqMotion m;
  if (!s) return m;
  s->GetTaggedSpeed(&m.speed);
  if (s->GetTaggedDirection(&m.direction)) m.direction = MATH_wrapTurns(m.direction);
  if (const MOVERT::SequenceTag* t = s->FindTag(42)) m.phase = t->F32(4);
  return m;
}

SeqParams SEQ_getParams(const MOVERT::Sequence* s) {
  SeqParams p;
  MOVERT::SequenceInstanceData* d = s ? s->GetBankEntryData() : nullptr;
  if (d && d->TargetKind() == MOVERT::kKindMoveGroup) {
    const auto* m = static_cast<const MOVERT::MoveGroupInstanceData*>(d);
    p.first = m->speed;
    p.second = m->phase;
    p.facingOffset = m->directionOffset;
  }
  return p;
}

float SEQ_getBlendTimeOf(const MOVERT::Sequence* s) {
  const MOVERT::TransitionRecord* r = s ? s->GetBankEntry() : nullptr;
  return r ? static_cast<float>(r->blendTime) : 0.0f;
}
int SEQ_getBlendModeOf(const MOVERT::Sequence* s) {
  const MOVERT::TransitionRecord* r = s ? s->GetBankEntry() : nullptr;
  return r ? r->curve : 0;
}

float SEQ_getTotalTurn(const MOVERT::CannedSequence* s) {
  return s ? s->TurnBetween(0, s->GetDuration(), false) : 0.0f;
}

void ANIM_startRuntime() {
  MOVERT::AnimBank::CreateOwnerTag();
  ANIM_registerTypes();
  if (!AnimGraph::Instance()) AnimGraph::Create(AnimGraphConfig{});
}

namespace {
void UnloadBank() {
  ANIM_freeTurnTable();
  DRIBBLE_freeTables();
  LOCO_clearTurnRecords();
  IDLES_forgetBank(g_bank.get());
  g_bank.reset();
  g_bankSound = false;
}
}  // namespace

void ANIM_stopRuntime() {
  UnloadBank();
  ANIM_unloadEvaluatorData();
  ANIM_unregisterSkeletonImages();
  MOVERT::SequenceInstancePool::Destroy();
  MOVERT::AnimBank::DestroyOwnerTag();
}

bool ANIM_isBankLoaded() { return g_bank && g_bankSound; }
bool ANIM_bankFailed() { return g_bankFailed; }

bool ANIM_loadAnimList(void* data, std::size_t size, const char* path, bool skipDribbleTables) {
  if (g_bank) {
    // Instances on the actors point into the live pool and bank.
    PRINT_printf(PRINT_GENERAL, "ANIM_loadAnimList: a bank is live; stop the runtime before loading another\n");
    if (data) SHELL_freeFile(data);
    return false;
  }
  std::uint64_t loaded = 0;
  if (!data) {
    std::string name = path ? path : "";
    if (name.find("fe_anims") != std::string::npos) {
      const char* configured = GWLAB::Config::Instance().GetGlobal()->Find(kFrontEndFile);
      if (configured && DATAFILE_resolvePath(&DATAFILE_manager(), configured)) name = configured;
    }
    const char* resolved = FILESYS_initialised() ? DATAFILE_resolvePath(&DATAFILE_manager(), name.c_str()) : nullptr;
    if (resolved) data = DATAFILE_read(kAnimListTag, resolved, 0, &loaded, nullptr, 0, false, kAnimListAlignment, 0);
    if (!data) {
      PRINT_printf(PRINT_GENERAL, "ANIM_loadAnimList: %s could not be read: no animation bank\n", name.c_str());
      return false;
    }
    size = static_cast<std::size_t>(loaded);
  }
  g_bank = std::make_unique<MOVERT::AnimBank>(data, size, nullptr);
  SHELL_freeFile(data);
  g_bankSound = g_bank->SequenceCount() > 0;
  if (!g_bankSound) PRINT_printf(PRINT_GENERAL, "ANIM_loadAnimList: the animation bank image was refused\n");
  if (!MOVERT::SequenceInstancePool::Exists())
    MOVERT::SequenceInstancePool::Create(MOVERT::SequenceInstancePool::kSlotCount);
  g_missing.clear();
  if (!skipDribbleTables) DRIBBLE_initTables(g_bank.get());
  ANIM_buildTurnTable();
  IDLES_buildTable(g_bank.get());
  LOCO_checkBankNames();
  LogMissingNames();
  return g_bankSound;
}

// Compatible members: the same sequence, or turn, relative travel direction
// and facing offset each within 5 degrees.
bool ANIM_membersCompatible(const MOVERT::CannedSequence* a, const MOVERT::CannedSequence* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  constexpr float kTol = 0.013888889f;
  const float turn = MATH_absWrappedTurns(SEQ_getTotalTurn(a) - SEQ_getTotalTurn(b));
  const float dir = MATH_absWrappedTurns(SEQ_getMotion(a).direction - SEQ_getMotion(b).direction);
  const float off = MATH_absWrappedTurns(SEQ_getParams(a).facingOffset - SEQ_getParams(b).facingOffset);
  return turn <= kTol && dir <= kTol && off <= kTol;
}

void ANIM_buildTurnTable() {
  ANIM_freeTurnTable();
  MOVERT::AnimBank* bank = g_bank.get();
  if (!bank) return;
  for (const MOVERT::Sequence* s = bank->FindFirst(MOVERT::kKindCanned, 1, static_cast<std::int32_t>(kTurnTableFlag), true);
       s; s = bank->FindNext()) {
    const MOVERT::CannedSequence* c = SEQ_asCanned(s);
    if (!c || !(c->flags & kTurnTableFlag)) continue;
    const MOVERT::CannedSequence* leader = c->GetGroupLeader();
    if (leader && leader != c && ANIM_membersCompatible(leader, c)) continue;
    TurnTableEntry e;
    e.sequence = c;
    const SeqMotion m = SEQ_getMotion(c);
    const SeqParams p = SEQ_getParams(c);
    e.speed = m.speed;
    e.startDirection = m.direction;
    e.phase = m.phase;
    e.endSpeed = p.first;
    e.totalTurn = SEQ_getTotalTurn(c);
    e.endDirection = p.facingOffset;
    const COORD3 d = c->RootOffsetAt(c->GetDuration(), false);
    e.displacementX = d.x;
    e.displacementZ = d.z;
    g_turnTable.push_back(e);
  }
  // Equal speeds keep the bank's order, so every peer walks the same table.
  std::stable_sort(g_turnTable.begin(), g_turnTable.end(),
                   [](const TurnTableEntry& a, const TurnTableEntry& b) { return a.speed < b.speed; });
}

void ANIM_freeTurnTable() { g_turnTable.clear(); }
const std::vector<TurnTableEntry>& ANIM_turnTable() { return g_turnTable; }

void* ANIM_preloadAnimList(std::size_t* size) {
  *size = 0;
  if (!FILESYS_initialised()) return nullptr;
  const char* configured = GWLAB::Config::Instance().GetGlobal()->Find(kAnimListKey);
  const char* resolved = configured ? DATAFILE_resolvePath(&DATAFILE_manager(), configured) : nullptr;
  if (!resolved) return nullptr;
  std::uint64_t loaded = 0;
  void* data = DATAFILE_read(kAnimListTag, resolved, 0, &loaded, nullptr, 0, false, kAnimListAlignment, 0);
  if (data && loaded == 0) {
    SHELL_freeFile(data);
    data = nullptr;
  }
  *size = static_cast<std::size_t>(loaded);
  return data;
}

bool ANIM_setupStructure(const std::int32_t* rigs, std::int32_t rigCount) {
  for (int i = 0; i < 3; ++i) g_rig[i] = rigs && rigCount > 0 ? rigs[i] : 0;
  // The first rig's words are the handles of the graph's evaluator data.
  if (AnimGraph* graph = AnimGraph::Instance()) graph->RegisterEvaluatorData(g_rig);
  GwglAnim::CreateDataObjectSystem();
  EboManager* manager = GwglAnim::GetLoader();
  if (!manager) return false;
  if (g_structureSystem == GwglAnim::GetDataObjectSystem() && manager->FindStructDefinition("GwglAnim::Bytes_0"))
    return true;
  // The data's rules come first: the definitions the engine carries for
  // the animation records fill in only what the data leaves undefined.
  bool sound = true;
  const char* configured = GWLAB::Config::Instance().GetGlobal()->Find(kStructureKey);
  const char* resolved =
      configured && FILESYS_initialised() ? DATAFILE_resolvePath(&DATAFILE_manager(), configured) : nullptr;
  std::uint64_t size = 0;
  char* text = resolved ? static_cast<char*>(DATAFILE_read("Animation::anmstruc", resolved, 0, &size, nullptr, 0,
                                                           false, 16, 0))
                        : nullptr;
  if (text) {
    if (manager->AddRules(text, static_cast<std::uint32_t>(size)) <= 0) {
      PRINT_printf(PRINT_GENERAL, "Animation structure %s: its rules stop at an error\n", configured);
      sound = false;
    }
    SHELL_freeFile(text);
  } else if (configured && FILESYS_initialised()) {
    PRINT_printf(PRINT_GENERAL, "Animation structure %s could not be read\n", configured);
    sound = false;
  }
  GwglAnim::AddAnimationDataRules(*manager);
  GwglAnim::PublishPlugins(*manager);
  g_structureSystem = GwglAnim::GetDataObjectSystem();
  return sound;
}

bool ANIM_loadEvaluatorData() {
  AnimGraph* graph = AnimGraph::Instance();
  EboManager* loader = GwglAnim::GetLoader();
  if (!graph || !loader) return false;
  if (g_evaluatorData.bytes && g_evaluatorData.graph == graph && g_evaluatorData.loader == loader &&
      graph->HoldsImage(g_evaluatorData.bytes))
    return true;
  ANIM_unloadEvaluatorData();
  const void* block = nullptr;
  std::size_t size = 0;
  if (!STARTUP_getDataBlock(kAnimDataBlock, &block, &size) || !block || size == 0) return false;
  if (size > 0xFFFFFFFFu) {
    PRINT_printf(PRINT_GENERAL, "Animation data %s: %zu bytes, too large\n", kAnimDataBlock, size);
    return false;
  }
  std::uint8_t* copy = AlignedCopy(block, size);
  if (!copy) return false;
  const std::int32_t code = graph->LoadData(*loader, copy, static_cast<std::uint32_t>(size));
  if (code < 1) {
    PRINT_printf(PRINT_GENERAL, "Animation data %s is no animation data image (%d); the graph's own evaluators sample\n",
                 kAnimDataBlock, code);
    std::free(copy);
    return false;
  }
  g_evaluatorData = {copy, static_cast<std::uint32_t>(size), graph, loader};
  PRINT_printf(PRINT_GENERAL, "Animation data %s: %s, %d of %d body evaluators, %u objects missing\n", kAnimDataBlock,
               graph->EvaluatorsFromData() ? "evaluators from its graphs" : "no evaluator graphs",
               graph->EvaluatorsFromData() ? graph->BodyEvaluatorsAvailable() : 0, AnimGraph::kBodyEvaluators,
               graph->MissingEvaluatorObjects());
  return true;
}

void ANIM_unloadEvaluatorData() {
  if (!g_evaluatorData.bytes) return;
  // The graph gives its images back to the loader; a graph made since
  // holds none of this copy, and a loader made since never had it.
  EboManager* loader = GwglAnim::GetLoader();
  if (g_evaluatorData.loader == loader && loader) {
    if (AnimGraph::Instance() == g_evaluatorData.graph) g_evaluatorData.graph->UnloadData(*loader);
    else loader->Unregister(g_evaluatorData.bytes);
  }
  std::free(g_evaluatorData.bytes);
  g_evaluatorData = {};
}

void ANIM_registerSkeletonImages() {
  EboManager* loader = GwglAnim::GetLoader();
  if (!loader) return;
  for (SkeletonImageCopy& image : g_skeletonImages) {
    if (image.bytes && image.loader == loader && loader->IsRegistered(image.bytes)) continue;
    const void* block = nullptr;
    std::size_t size = 0;
    if (!STARTUP_getDataBlock(image.name, &block, &size) || !block || size == 0 || size > 0xFFFFFFFFu) continue;
    std::uint8_t* copy = AlignedCopy(block, size);
    if (!copy) continue;
    const std::int32_t code = loader->Register(copy, size);
    if (code < 1) {
      PRINT_printf(PRINT_GENERAL, "Animation data %s is no data image (%d); left out\n", image.name, code);
      std::free(copy);
      continue;
    }
    image.bytes = copy;
    image.loader = loader;
  }
}

void ANIM_unregisterSkeletonImages() {
  EboManager* loader = GwglAnim::GetLoader();
  for (SkeletonImageCopy& image : g_skeletonImages) {
    if (!image.bytes) continue;
    // A loader made since never had the copy.
    if (loader && image.loader == loader && loader->IsRegistered(image.bytes)) loader->Unregister(image.bytes);
    std::free(image.bytes);
    image.bytes = nullptr;
    image.loader = nullptr;
  }
}

const void* ANIM_skeletonImage(const char* name) {
  for (const SkeletonImageCopy& image : g_skeletonImages)
    if (name && std::strcmp(image.name, name) == 0) return image.bytes;
  return nullptr;
}

const std::int32_t* ANIM_firstRig() { return g_rig; }

void ANIM_setHeadlessBank(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (bytes && size) g_headlessBank.assign(bytes, bytes + size);
  else g_headlessBank.clear();
}

void ANIM_setup(const std::int32_t* rigs, std::int32_t rigCount, const char* animSource) {
  // The actors of an earlier set-up may still hold instances of the pool
  // until they are made again: a pool in use is kept and only the bank is
  // replaced. An unused one is made afresh, sized for every class the
  // runtime's start registers.
  UnloadBank();
  ANIM_startRuntime();
  ANIM_setupStructure(rigs, rigCount);
  // The clips the bank's sequences name come from the animation data, so it
  // is there before the bank.
  ANIM_loadEvaluatorData();
  ANIM_registerSkeletonImages();
  if (MOVERT::SequenceInstancePool::Exists() && MOVERT::SequenceInstancePool::InUse() == 0)
    MOVERT::SequenceInstancePool::Destroy();
  // Data names use backslashes; the data files are looked up with slashes,
  // below the source folder when one is given.
  std::string name = MOVERT::kMatchBankFile;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (animSource && *animSource) name = std::string(animSource) + "/" + name;
  // Headless simulations run without the file system: no bank to read, but
  // the pool is there for the instances the players make.
  g_bankFailed = false;
  if (!FILESYS_initialised() && !g_headlessBank.empty()) {
    // The load takes its copy over and frees it.
    void* copy = std::malloc(g_headlessBank.size());
    std::memcpy(copy, g_headlessBank.data(), g_headlessBank.size());
    if (ANIM_loadAnimList(copy, g_headlessBank.size(), nullptr, false)) LOCO_initTurnRecords();
    else g_bankFailed = true;
  } else if (!FILESYS_initialised()) {
    PRINT_printf(PRINT_GENERAL, "Animation bank %s not read: the file system is not started\n", name.c_str());
  } else {
    // The bank is the configured member of the motion archive; a data set
    // that configures none may carry it as a loose file under the engine's
    // own name. A data set that names a bank (either way) and cannot
    // deliver a sound one stops the match start; one without any plays
    // without animations.
    const bool configured = GWLAB::Config::Instance().GetGlobal()->Find(kAnimListKey) != nullptr;
    bool named = configured;
    std::size_t size = 0;
    void* image = ANIM_preloadAnimList(&size);
    bool loaded = false;
    if (image) {
      loaded = ANIM_loadAnimList(image, size, nullptr, false);
    } else {
      if (configured) PRINT_printf(PRINT_GENERAL, "Animation bank: the configured %s could not be read\n", kAnimListKey);
      const bool present = DATAFILE_resolvePath(&DATAFILE_manager(), name.c_str()) != nullptr;
      loaded = ANIM_loadAnimList(nullptr, 0, name.c_str(), false);
      named = configured || present;
    }
    if (loaded) LOCO_initTurnRecords();
    else g_bankFailed = named;
  }
  if (!MOVERT::SequenceInstancePool::Exists())
    MOVERT::SequenceInstancePool::Create(MOVERT::SequenceInstancePool::kSlotCount);
}
