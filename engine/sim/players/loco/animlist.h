#pragma once
// The engine's one animation bank: the animation-list load that builds it
// with the 125-slot instance pool, the turn table and the dribble tables;
// the runtime's start and stop; the engine set-up's animation step
// (ANIM_setup of engine/sim/game/subsystems.h). Queries shared by the
// locomotion and dribble code read a sequence's motion record, instance
// parameters and bank timing here.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MOVERT {
class AnimBank;
class Sequence;
class CannedSequence;
// The global bank, or null when none is loaded.
AnimBank* MatchBank();
// The data-file name of the match bank.
inline constexpr const char* kMatchBankFile = "data\\cmn\\be\\animlist.bin";
}  // namespace MOVERT

// Starts the runtime (the animation graph that every bank's clips join).
void ANIM_startRuntime();
// Frees the turn table, then the global bank and the instance pool.
void ANIM_stopRuntime();
// Loads an animation list into the global bank. With data (size bytes) the
// image is used and freed here (ownership passes, SHELL_freeFile); without
// it the path is read (a path naming "fe_anims" is replaced by the
// configured front-end file when that resolves). A second load while a bank
// is live is refused. False when no bank could be built.
bool ANIM_loadAnimList(void* data, std::size_t size, const char* path, bool skipDribbleTables);
// Reads the configured animation list (the path table's
// "motion.big|animlist.bin", an archive member) whole into a buffer aligned
// to 256; the caller passes it to ANIM_loadAnimList. Null (size 0) when the
// file system is down, the key is missing or the member cannot be read.
void* ANIM_preloadAnimList(std::size_t* size);
// The animation structure: the data-object system (made when absent), the
// rules text the path table configures as "motion.big|anmstruc.txt" given to
// its loader, the animation record definitions the data leaves undefined and
// the evaluator plug-ins published; the first of the rigs (three words each)
// is kept and registered with the graph, when there is one, as the handles
// of its evaluator data. Once per data-object system. False when the configured rules
// cannot be read or stop at an error (logged; the built-in ones still hold).
bool ANIM_setupStructure(const std::int32_t* rigs, std::int32_t rigCount);
// The animation data start-up loaded whole as "ai.ebo" (its evaluator
// graphs, skeleton, pose and clips): a copy of the block is registered with
// the data-object system's loader and given to the graph, which builds its
// evaluators from the graphs (AnimGraph::LoadData). Once per graph and
// loader; a block that is no animation data image is logged and left out.
// True when the graph holds the data.
bool ANIM_loadEvaluatorData();
// Takes the data back from the graph and the loader and frees the copy.
void ANIM_unloadEvaluatorData();
inline constexpr const char* kAnimDataBlock = "ai.ebo";
// The skeleton images start-up loads whole ("skl.ebo", "skin_skl.ebo"):
// copies of the blocks registered with the data-object system's loader,
// once per loader; a block that is no data image is logged and left out.
inline constexpr const char* kSkeletonBlocks[2] = {"skl.ebo", "skin_skl.ebo"};
void ANIM_registerSkeletonImages();
void ANIM_unregisterSkeletonImages();
// The registered copy of a skeleton image, or null.
const void* ANIM_skeletonImage(const char* name);
// The match bank image of a set-up that runs without the file system (the
// headless match driver and benchmark): each later ANIM_setup without the
// file system loads a copy of it. Null (or size 0) forgets it.
void ANIM_setHeadlessBank(const void* data, std::size_t size);
const std::int32_t* ANIM_firstRig();
// Whether the global bank is live and was built from a sound image.
bool ANIM_isBankLoaded();
// The engine set-up found the match bank and could not use it (short,
// damaged or empty): a match must not start on it.
bool ANIM_bankFailed();

struct TurnTableEntry {
  const MOVERT::CannedSequence* sequence = nullptr;
  float speed = 0;           // travel speed
  float startDirection = 0;  // travel direction relative to the facing at the start
  float phase = 0;
  float endSpeed = 0;        // first instance parameter
  float totalTurn = 0;       // root turn over the whole length
  float endDirection = 0;    // third instance parameter
  float displacementX = 0, displacementZ = 0;
};
void ANIM_buildTurnTable();
void ANIM_freeTurnTable();
const std::vector<TurnTableEntry>& ANIM_turnTable();

// A sequence's motion record: travel speed (tag 39), gait phase (tag 42),
// travel direction relative to the facing (tag 40, degrees), each 0 when
// the tag is missing.
struct SeqMotion {
  float speed = 0, phase = 0, direction = 0;
};
SeqMotion SEQ_getMotion(const MOVERT::Sequence* s);
// The three instance parameters of the sequence's bank entry (the move-group
// entry's speed, phase and direction offset), zeros otherwise.
struct SeqParams {
  float first = 0, second = 0, facingOffset = 0;
};
SeqParams SEQ_getParams(const MOVERT::Sequence* s);
// The bank timing record: blend time and blend mode.
float SEQ_getBlendTimeOf(const MOVERT::Sequence* s);
int SEQ_getBlendModeOf(const MOVERT::Sequence* s);
// The total root turn of a canned sequence over its whole length.
float SEQ_getTotalTurn(const MOVERT::CannedSequence* s);
// The canned sequence, or null for another kind.
const MOVERT::CannedSequence* SEQ_asCanned(const MOVERT::Sequence* s);

// Members of a variant group that a phase choice may swap for each other:
// the same sequence, or total turn, travel direction and facing offset each
// within 5 degrees.
bool ANIM_membersCompatible(const MOVERT::CannedSequence* a, const MOVERT::CannedSequence* b);

// Names a chooser looks up that the bank lacks: noted while the tables are
// built, logged once per load in one line.
void ANIM_noteMissingName(const char* name);
const std::vector<const char*>& ANIM_missingNames();
