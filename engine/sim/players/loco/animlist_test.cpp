/*
 * Loads small animation banks built from text and checks what the engine derives from them: the
 * instance pool, the turn, idle and dribble tables, the missing-name list, the graph's evaluators
 * and the type registry. Banks are either given to the loader directly or read by the match set-up
 * from a file system started in a temporary folder. The state under test is global to the process,
 * and a bank left live makes the next load fail, so tests stop the runtime, disconnect callbacks
 * and restore the current directory around their work.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/data/ebo/ebodefs.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/sys/datablocks.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/xml/config.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/gwgl_eval.h"
#include "engine/sim/players/anim/gwgl_names.h"
#include "engine/sim/players/anim/anim.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/idletable.h"
#include "engine/sim/players/loco/loco_testing.h"
#include "engine/sim/players/loco/turn.h"
#include "engine/sim/players/loco/typereg.h"
#include "platform/base/threads.h"
#include "tools/archive/archivewriter.h"
#include "tools/ebo-write/ebowriter.h"

namespace {

using locotest::Scene;

// Returns the image in a malloc block of its own, so the bytes outlive the vector they came from.
// In the second-load test that vector is a temporary, gone at the end of the statement.
void* Copy(const std::vector<std::uint8_t>& image) {
  void* c = std::malloc(image.size());
  std::memcpy(c, image.data(), image.size());
  return c;
}

TEST(AnimList, LoadsBankPoolAndTables) {
  Scene scene;
  ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
  EXPECT_TRUE(ANIM_isBankLoaded());
  EXPECT_EQ(MOVERT::SequenceInstancePool::SlotCount(), 125u);
  // A slot has to be at least as large as the instances placed in it; a field that makes either
  // type outgrow the slot size fails here.
  EXPECT_GE(MOVERT::SequenceInstancePool::SlotSize(), sizeof(MOVERT::DribbleInstance));
  EXPECT_GE(MOVERT::SequenceInstancePool::SlotSize(), sizeof(MOVERT::TurnInstance));
  EXPECT_NE(DRIBBLE_dribbleGroup(), nullptr);
  EXPECT_NE(DRIBBLE_walkGroup(), nullptr);
  EXPECT_NE(DRIBBLE_touchRecord(TOUCH_RUN)->data.sequence, nullptr);
  // The turn table: the flagged category-1 sequences, slowest first, without
  // the compatible variant, equal speeds in bank order.
  const std::vector<TurnTableEntry>& t = ANIM_turnTable();
  // Only the sequence pointers are compared, which checks order, membership and length in one
  // step: an extra entry fails as surely as a swapped pair.
  std::vector<const MOVERT::Sequence*> order;
  for (const TurnTableEntry& e : t) order.push_back(e.sequence);
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const std::vector<const MOVERT::Sequence*> want = {bank->FindSequence("TT_SLOW_L"), bank->FindSequence("TT_SLOW_R"),
                                                     bank->FindSequence("TT_BACK"), bank->FindSequence("TT_FAST_L")};
  EXPECT_EQ(order, want);
  // By the order just checked, index 0 is TT_SLOW_L and index 2 is TT_BACK. The total turn gets an
  // explicit tolerance of 1e-4, where EXPECT_FLOAT_EQ allows four units in the last place.
  EXPECT_FLOAT_EQ(t[0].endSpeed, 5);
  EXPECT_NEAR(t[0].totalTurn, 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(t[2].endDirection, 0.5f);
  EXPECT_TRUE(ANIM_missingNames().empty()) << ANIM_missingNames().size();
}

TEST(AnimList, SecondLoadIsRefusedWhileABankIsLive) {
  Scene scene;
  ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
  MOVERT::AnimBank* first = MOVERT::MatchBank();
  // An instance in use points into the bank's sequences, so a second load that replaced the bank
  // would leave it dangling. Holding one across the attempt shows that neither the bank nor the
  // pool was touched.
  MOVERT::SeqInstPtr held =
      MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(SEQ_asCanned(first->FindSequence("TT_BACK")), 1.0f, 0.0f, false);
  ASSERT_TRUE(held);
  // The image is well formed, so the refusal comes from the live bank and not from a parse error.
  EXPECT_FALSE(ANIM_loadAnimList(Copy(locotest::BuildBank("seq canned X\n  key end=4 limit=4\n")), 0, nullptr, false));
  EXPECT_EQ(MOVERT::MatchBank(), first) << "the live bank and pool stay";
  EXPECT_EQ(held->GetSequence(), first->FindSequence("TT_BACK"));
  // Released before the runtime stops, because stopping removes the pool that holds the instance's
  // slot.
  held.Release();
  ANIM_stopRuntime();
  EXPECT_EQ(MOVERT::MatchBank(), nullptr);
  EXPECT_FALSE(MOVERT::SequenceInstancePool::Exists());
  EXPECT_TRUE(ANIM_turnTable().empty());
}

TEST(AnimList, FrontEndLoadSkipsTheDribbleTables) {
  Scene scene;
  ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank, true));
  EXPECT_EQ(DRIBBLE_dribbleGroup(), nullptr);
  EXPECT_EQ(DRIBBLE_touchRecord(TOUCH_RUN)->data.sequence, nullptr);
  EXPECT_FALSE(ANIM_turnTable().empty()) << "the turn table is built in both cases";
}

// The idle table is filled from the loaded bank, the viewer's load
// included, and emptied with the bank when the runtime stops.
TEST(AnimList, EveryLoadFillsTheIdleTable) {
  // Each pass has its own Scene and its own load, one with the front-end flag off and one with it
  // on; the expected table is the same for both.
  for (bool frontEnd : {false, true}) {
    Scene scene;
    // Of the three added sequences only the two of category 16 should enter the table. Flags 0x3
    // split into bit 0, which becomes anySide, and the rest, 0x2, which becomes kinds. The last
    // value of tag 38, 25, becomes the weight.
    ASSERT_TRUE(locotest::LoadBank(std::string(locotest::kFixtureBank) + R"(
categories 17
seq canned IDLE_ONE category=16 flags=0x3
  tag 38 0 25
  key end=40 limit=40
seq canned IDLE_TWO category=16 flags=0x4
  key end=60 limit=60
seq canned NOT_AN_IDLE category=15
  key end=40 limit=40
)", frontEnd));
    // An ASSERT, since entries 0 and 1 are dereferenced right after it.
    ASSERT_EQ(IDLES_count(), 2) << frontEnd;
    EXPECT_EQ(IDLES_entry(0)->sequence, MOVERT::MatchBank()->FindSequence("IDLE_ONE"));
    EXPECT_EQ(IDLES_entry(0)->anySide, 1);
    EXPECT_EQ(IDLES_entry(0)->kinds, 0x2u);
    EXPECT_EQ(IDLES_entry(0)->weight, 25);
    EXPECT_EQ(IDLES_entry(1)->weight, 0) << "no weight tag: weight 0";
    ANIM_stopRuntime();
    // The entries hold plain pointers to the bank's sequences, so the table has to be emptied
    // together with the bank.
    EXPECT_EQ(IDLES_count(), 0) << "no entry outlives its bank";
  }
}

TEST(AnimList, MissingNamesAreListedOnceAndChoosersAnswerNone) {
  Scene scene;
  // A bank with a single sequence that no table asks for, so the lookups by name made during the
  // load fail and land in the list.
  ASSERT_TRUE(locotest::LoadBank("seq canned ONLY\n  key end=4 limit=4\n"));
  const std::vector<const char*>& missing = ANIM_missingNames();
  // Compares the text, since the list holds C strings and equal names need not share an address.
  auto has = [&](const char* n) {
    for (const char* m : missing)
      if (std::strcmp(m, n) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("0SP_FWD_TURN"));
  EXPECT_TRUE(has("5SP_BP_STOP"));
  EXPECT_TRUE(has("6SP_DRIBBLE_TOUCH"));
  EXPECT_TRUE(has("DRIBBLE_MOVEGROUP_VARIATION1"));
  // Each comparison adds 0 or 1, so the sum is the number of times the name is listed; a name
  // recorded at each failed lookup would give more than 1.
  int zeros = 0;
  for (const char* m : missing) zeros += std::strcmp(m, "5SP_FWD_STOP") == 0;
  EXPECT_EQ(zeros, 1) << "each name once";
  // The pointer starts as a non-null dummy that is never dereferenced. A null afterwards proves
  // that the chooser wrote its answer and did not merely leave the argument alone.
  const MOVERT::Sequence* s = reinterpret_cast<const MOVERT::Sequence*>(&scene);
  LOCO_chooseStopByIndex(&s, 1);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(LOCO_chooseTurn(LOCO_turnRecord(0), 0.3f, 0, -1, nullptr, 0), nullptr);
}

TEST(AnimList, BadImagesGiveNoBankAndNoCrash) {
  Scene scene;
  std::vector<std::uint8_t> image = locotest::BuildBank(locotest::kFixtureBank);
  // The cuts cover an empty image, one of three bytes, one broken off in the middle and one that
  // lacks only its last byte.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, image.size() / 2, image.size() - 1}) {
    // A live bank makes a load fail whatever the image, so the runtime is stopped first to tie the
    // failure to the cut.
    ANIM_stopRuntime();
    std::vector<std::uint8_t> part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
    // malloc(0) may return null, and a null image means that the path is to be read. The extra
    // byte keeps the pointer non-null for the empty cut, while the size passed on stays 0.
    void* c = std::malloc(part.size() + 1);
    // The data() of an empty vector may be null, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (!part.empty()) std::memcpy(c, part.data(), part.size());
    EXPECT_FALSE(ANIM_loadAnimList(c, part.size(), nullptr, false)) << cut;
    EXPECT_FALSE(ANIM_isBankLoaded());
    EXPECT_TRUE(ANIM_turnTable().empty());
    const MOVERT::Sequence* s = nullptr;
    LOCO_chooseStopByIndex(&s, 2);
    EXPECT_EQ(s, nullptr);
  }
  ANIM_stopRuntime();
  EXPECT_FALSE(ANIM_loadAnimList(nullptr, 0, "no/such/animlist.bin", false)) << "a missing file";
}

TEST(AnimList, AMatchSetUpOnADamagedBankIsMarkedFailed) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const fs::path root = fs::temp_directory_path() / ("ob2_badbank_" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(root);
  // Remembered before the change, because it has to be restored before the folder is deleted.
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  FILESYS_init(0, 0, 0);
  ANIM_stopRuntime();
  ANIM_setup(nullptr, 0, "");
  // An absent bank and an unreadable one are different results: the first leaves the failed mark
  // clear, the second sets it. The pool exists even after a failure.
  EXPECT_FALSE(ANIM_bankFailed()) << "no bank in the data: the match plays without animations";
  // The bank is there, cut short.
  std::vector<std::uint8_t> image = locotest::BuildBank(locotest::kFixtureBank);
  fs::create_directories(root / "data/cmn/be");
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // set-up reads the file. Only the first third of the image is written.
  std::ofstream(root / "data/cmn/be/animlist.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size() / 3));
  ANIM_stopRuntime();
  ANIM_setup(nullptr, 0, "");
  EXPECT_TRUE(ANIM_bankFailed());
  EXPECT_FALSE(ANIM_isBankLoaded());
  EXPECT_TRUE(MOVERT::SequenceInstancePool::Exists()) << "the pool is there all the same";
  // Whole, it loads.
  std::ofstream(root / "data/cmn/be/animlist.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // The same path now holds the full image. The set-up has to read it afresh and clear the mark
  // left by the damaged one.
  ANIM_stopRuntime();
  ANIM_setup(nullptr, 0, "");
  EXPECT_FALSE(ANIM_bankFailed());
  EXPECT_TRUE(ANIM_isBankLoaded());
  // The file system is shut down and the current directory moved away first, since Windows does
  // not delete a folder that is some process's current directory.
  FILESYS_shutdown();
  fs::current_path(previous);
  fs::remove_all(root);
  ANIM_stopRuntime();
}

// A data folder with the file system started in it and the path table
// holding one key; the motion archive is written there from its members.
struct ConfiguredDataRoot {
  std::filesystem::path root, previous;
  // The directory changes before the file system starts, so relative names are looked up under
  // root. Clearing the path table first removes entries left by earlier tests, which could
  // otherwise redirect a name.
  ConfiguredDataRoot(const char* name, const char* key, const char* value) {
    root = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(root / "data2");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    FILESYS_init(0, 0, 0);
    GWLAB::Config::Instance().Clear();
    GWLAB::Config::Instance().GetGlobal()->Add(key, value);
  }
  // Undoes the constructor and leaves the folder before deleting it. Being a destructor, it also
  // runs when a failed ASSERT returns from the test early.
  ~ConfiguredDataRoot() {
    GWLAB::Config::Instance().Clear();
    FILESYS_shutdown();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(root);
  }
  // Replaces any earlier archive, as opening the stream truncates the file, and closes it before
  // returning, so it can be mounted straight after the call.
  void WriteMotionArchive(const std::vector<archivewriter::Member>& members) const {
    const std::vector<std::uint8_t> archive = archivewriter::WriteBig(members);
    std::ofstream(root / "data2/motion.big", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  }
};

// The front-end viewer's load names "fe_anims.bin": the path table's entry
// for that name is read instead when it resolves; a path without
// "fe_anims" is read as given even with the entry there, and an entry that
// does not resolve leaves the given path.
TEST(AnimList, TheViewersBankNameGoesThroughThePathTable) {
  // configured is the path table's value for "fe_anims.bin", path is what the loader is asked for,
  // and found is the one sequence that tells which file was read.
  struct Row {
    const char* what;
    const char* configured;
    const char* path;
    const char* found;
  } rows[] = {
      {"the configured file replaces fe_anims", "viewer.bin", "fe_anims.bin", "VIEWER_ONLY"},
      {"another path is read unchanged", "viewer.bin", "plain.bin", "PLAIN_ONLY"},
      {"an entry that does not resolve", "absent.bin", "fe_anims.bin", "FE_ONLY"},
  };
  for (const Row& r : rows) {
    // Declared before the Scene and so destroyed after it: the folder and the file system are
    // there for as long as the Scene.
    ConfiguredDataRoot data("ob2_feanims_", "fe_anims.bin", r.configured);
    auto write = [&](const char* file, const char* seq) {
      const std::vector<std::uint8_t> image =
          locotest::BuildBank(std::string("seq canned ") + seq + "\n  key end=4 limit=4\n");
      std::ofstream(data.root / file, std::ios::binary)
          .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    };
    // All three files exist in every row, so the choice between them depends on the path table and
    // not on which file happens to be there.
    write("viewer.bin", "VIEWER_ONLY");
    write("plain.bin", "PLAIN_ONLY");
    write("fe_anims.bin", "FE_ONLY");
    Scene scene;
    ASSERT_TRUE(ANIM_loadAnimList(nullptr, 0, r.path, true)) << r.what;
    // Exactly one of the three lookups should succeed, which rules out both a wrong file and a
    // mixture of files.
    for (const char* seq : {"VIEWER_ONLY", "PLAIN_ONLY", "FE_ONLY"})
      EXPECT_EQ(MOVERT::MatchBank()->FindSequence(seq) != nullptr, std::strcmp(seq, r.found) == 0) << r.what << " " << seq;
    // Without this the next row's load would be refused because a bank is live.
    ANIM_stopRuntime();
  }
}

// The match set-up reads the bank the path table configures, a member of the
// mounted motion archive; a configured bank that cannot be read stops the
// match start even with no loose file under the engine's name.
TEST(AnimList, TheMatchSetUpReadsTheConfiguredArchiveMember) {
  // The part before the bar names the archive and the part after it the member; the table maps the
  // engine's name to the one under data2.
  ConfiguredDataRoot data("ob2_bankmember_", "motion.big|animlist.bin", "data2/motion.big|animlist.bin");
  const std::vector<std::uint8_t> image = locotest::BuildBank(locotest::kFixtureBank);
  const std::vector<archivewriter::Member> members = {{"anmstruc.txt", {'#', '\n'}}, {"animlist.bin", image}};

  // Writing and mounting vary separately, to show that an archive on disk is not enough. Unlike
  // the set-up with no entry in the path table, a configured bank that is absent counts as failed.
  struct Row {
    const char* what;
    bool write, mount;
    bool loaded, failed;
  } rows[] = {
      {"configured but the archive is absent", false, false, false, true},
      {"the archive on disk, not mounted", true, false, false, true},
      {"the archive mounted", true, true, true, false},
  };
  for (const Row& r : rows) {
    // Takes away the previous row's archive; removing a file that does not exist is no error, so
    // the first row passes through as well.
    std::filesystem::remove(data.root / "data2/motion.big");
    if (r.write) data.WriteMotionArchive(members);
    const int mount = r.mount ? SHELL_mountResolved("data2/motion.big") : 0;
    if (r.mount) {
      ASSERT_NE(mount, 0) << r.what;
    }
    ANIM_stopRuntime();
    ANIM_setup(nullptr, 0, "");
    EXPECT_EQ(ANIM_isBankLoaded(), r.loaded) << r.what;
    EXPECT_EQ(ANIM_bankFailed(), r.failed) << r.what;
    if (r.loaded) {
      EXPECT_NE(MOVERT::MatchBank()->FindSequence("TT_BACK"), nullptr);
      EXPECT_FALSE(ANIM_turnTable().empty());
    }
    // A handle of 0 means that nothing was mounted. The others are unmounted here, so that the
    // next row starts without the archive.
    if (mount) FILE_unmountWait(mount, 100);
  }
  ANIM_stopRuntime();
}

// The structure set-up gives the configured rules text to the data-object
// loader before the engine's own record definitions, and attaches the
// reference-table callbacks to the evaluator records the text defines.
TEST(AnimList, TheStructureSetUpAddsTheConfiguredRules) {
  std::string sample;
  {
    // Binary mode hands the text over byte for byte, with its line ends unchanged.
    std::ifstream in(OB2_SAMPLE_ANMSTRUC, std::ios::binary);
    sample.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(sample.empty());
  ConfiguredDataRoot data("ob2_anmstruc_", "motion.big|anmstruc.txt", "data2/motion.big|anmstruc.txt");
  // sound is the result of the whole set-up, evaluatorDefined whether the evaluator record exists
  // afterwards. They differ in the second row: the record before the error is kept although the
  // text as a whole is refused.
  struct Row {
    const char* what;
    std::string rules;
    bool sound, evaluatorDefined;
  } rows[] = {
      {"the sample's rules", sample, true, true},
      {"rules that stop at an error", "GwglAnim::SkelAnimCacheEval_0 { i32 a; }\nBroken { i32 }\n", false, true},
      {"rules of an unknown type", "GwglAnim::SkelAnimCacheEval_0 { NoSuchType a; }\n", false, false},
  };
  const std::int32_t rig[3] = {7, 8, 9};
  // Notes whether a graph existed beforehand, so that the test destroys only one it made itself.
  const bool ownGraph = AnimGraph::Instance() == nullptr;
  AnimGraph* graph = AnimGraph::Create(AnimGraphConfig{});
  for (const Row& r : rows) {
    data.WriteMotionArchive({{"anmstruc.txt", std::vector<std::uint8_t>(r.rules.begin(), r.rules.end())}});
    const int mount = SHELL_mountResolved("data2/motion.big");
    ASSERT_NE(mount, 0);
    // Definitions stay with the data-object system, and a set-up on an existing system adds
    // nothing, so each row needs a new one to have its own rules read.
    GwglAnim::DestroyDataObjectSystem();
    EXPECT_EQ(ANIM_setupStructure(rig, 1), r.sound) << r.what;
    EXPECT_EQ(ANIM_firstRig()[2], 9);
    EXPECT_EQ(graph->EvaluatorData(0), 7) << "the first rig holds the graph's evaluator data handles";
    EXPECT_EQ(graph->EvaluatorData(2), 9);
    EboManager* manager = GwglAnim::GetLoader();
    ASSERT_NE(manager, nullptr);
    // Checked in every row: the engine's own records must be defined even when the configured text
    // fails.
    EXPECT_NE(manager->FindStructDefinition("GwglAnim::Bytes_0"), nullptr) << r.what << ": the engine's records";
    const EboStructDefinition* eval = manager->FindStructDefinition("GwglAnim::SkelAnimCacheEval_0");
    EXPECT_EQ(eval != nullptr, r.evaluatorDefined) << r.what;
    if (eval) {
      EXPECT_EQ(eval->onUnload, &GwglAnim::ReferenceTableOnUnload) << r.what;
    }
    if (eval && r.sound) {
      // The record is laid out as the evaluator block the unload callback
      // reads: its slot count at byte 8, the slots from byte 24, then the
      // cache (12 bytes), whatever the loader's word at byte 0 holds.
      std::vector<std::uint8_t> block(24 + 3 * 20 + 12, 0);
      // The block is 24 + 3 * 20 + 12 = 96 bytes. The 77 at byte 0 is a decoy: taken as the slot
      // count it would ask for 24 + 77 * 20 + 12 = 1576 bytes, far past the end of the block.
      const std::uint32_t loaderWord = 77, slots = 3;
      std::memcpy(&block[0], &loaderWord, 4);
      std::memcpy(&block[8], &slots, 4);
      EboWalk walk;
      walk.end = block.data() + block.size();
      walk.budget = 1000;
      std::uint64_t bytes = 0;
      EXPECT_TRUE(eval->SizeOf(walk, block.data(), 1, &bytes)) << r.what;
      EXPECT_EQ(bytes, block.size()) << r.what << ": the slot count is read at byte 8";
    }
    // Compared after another set-up, to show that the definitions are not entered twice.
    const std::size_t count = manager->DefinitionCount();
    EXPECT_TRUE(ANIM_setupStructure(rig, 1)) << "a second set-up on the same system adds nothing";
    EXPECT_EQ(manager->DefinitionCount(), count);
    FILE_unmountWait(mount, 100);
  }
  GwglAnim::DestroyDataObjectSystem();
  if (ownGraph) AnimGraph::Destroy();
}

// The match set-up gives the graph the animation data start-up loaded as
// "ai.ebo": the sample's evaluator graphs make every evaluator of the graph
// and its default clips stand in for the clips the data lacks; a block that
// is no data image, or none at all, leaves the graph's own evaluators.
std::vector<std::uint8_t> g_dataBlock;
// Images by block name, for names other than the animation data's. A name that is not in the map
// counts as not loaded.
std::map<std::string, std::vector<std::uint8_t>> g_skeletonBlocks;
// Stands in for start-up's block lookup. An unknown name or an empty block returns false and
// leaves the outputs untouched. The pointers handed out lead into the global vectors, so those
// must not be changed while someone still reads through them.
bool DataBlock(const char* name, const void** data, std::size_t* size) {
  const std::vector<std::uint8_t>* b = &g_dataBlock;
  if (std::strcmp(name, kAnimDataBlock) != 0) {
    auto it = g_skeletonBlocks.find(name);
    if (it == g_skeletonBlocks.end()) return false;
    b = &it->second;
  }
  if (b->empty()) return false;
  *data = b->data();
  *size = b->size();
  return true;
}

TEST(AnimList, TheMatchSetUpGivesTheGraphTheStartUpAnimationData) {
  std::vector<std::uint8_t> sample;
  {
    std::ifstream in(OB2_SAMPLE_ANIMDATA, std::ios::binary);
    sample.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(sample.empty()) << OB2_SAMPLE_ANIMDATA;
  const std::string placeholder = "OB2 sample placeholder: ai.ebo\n";
  // An empty vector makes the callback answer false, which is the case without a block. The next
  // two rows do supply bytes, but ones that must be refused as a whole.
  struct Row {
    const char* what;
    std::vector<std::uint8_t> block;
    bool loaded;
  } rows[] = {
      {"no block", {}, false},
      {"a block that is no data image", std::vector<std::uint8_t>(placeholder.begin(), placeholder.end()), false},
      {"the sample cut in half", std::vector<std::uint8_t>(sample.begin(), sample.begin() + sample.size() / 2), false},
      {"the sample's animation data", sample, true},
  };
  STARTUP_connectDataBlocks(DataBlock);
  for (const Row& r : rows) {
    g_dataBlock = r.block;
    ANIM_stopRuntime();
    // The graph outlives a stop of the runtime, so it is destroyed separately; the set-up then has
    // to build one from this row's block alone.
    AnimGraph::Destroy();
    ANIM_setup(nullptr, 0, "");
    AnimGraph* graph = AnimGraph::Instance();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->EvaluatorsFromData(), r.loaded) << r.what;
    const ClipKey body = AnimGraph::FindClip("NO_SUCH_CLIP", true);
    EXPECT_EQ(body.clip != nullptr, r.loaded) << r.what << ": a missing clip falls back to the data's AAAAAA";
    EXPECT_EQ(body.root, nullptr) << r.what << ": the data has no root clip, the sequences keep their root motion";
    // The remaining checks need the evaluators and clips that come from the data, and body.clip is
    // null in the other rows.
    if (!r.loaded) continue;
    EXPECT_EQ(graph->BodyEvaluatorsAvailable(), AnimGraph::kBodyEvaluators);
    EXPECT_EQ(graph->MissingEvaluatorObjects(), 0u) << "the face, hand, matrices and 175 body evaluators";
    EXPECT_NE(graph->PoseMatrices(), nullptr);
    EXPECT_NE(AnimGraph::DefaultClip(2).clip, nullptr) << "FACEDFLT";
    EXPECT_NE(AnimGraph::DefaultClip(4).clip, nullptr) << "HANDFTL";
    // The data stays the graph's over the next match's set-up: the clips
    // the actors hold are not taken from under them.
    const std::uint8_t* record = body.clip->record;
    // The same record address before and after shows that the data was kept, not released and
    // loaded again.
    ANIM_setup(nullptr, 0, "");
    EXPECT_TRUE(graph->EvaluatorsFromData());
    EXPECT_EQ(AnimGraph::FindClip("AAAAAA", false).clip->record, record);
    // A body clip sample is taken by a data-built evaluator.
    const std::uint64_t runs = graph->DataEvaluatorRuns();
    PoseNode* node = PoseNode::CreateClipNode(1, AnimGraph::FindClip("AAAAAA", true), 0);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(graph->SampleBodySlot(node->clipSample.slot, node->clipSample.clip, 5, false));
    EXPECT_EQ(graph->DataEvaluatorRuns(), runs + 1);
    PoseNode::Release(node);
  }
  ANIM_stopRuntime();
  EXPECT_FALSE(AnimGraph::Instance()->EvaluatorsFromData()) << "stopping the runtime gives the data back";
  EXPECT_EQ(AnimGraph::FindClip("NO_SUCH_CLIP", false).clip, nullptr);
  // The callback is disconnected before the block it reads is cleared.
  STARTUP_connectDataBlocks(nullptr);
  g_dataBlock.clear();
}

// The skeleton images start-up loaded are registered with the loader as
// copies (start-up's blocks stay in file form); one that is no data image
// is left out; stopping the runtime takes them back.
TEST(AnimList, TheMatchSetUpRegistersTheSkeletonImages) {
  ebowrite::Output image;
  std::string error;
  // Builds the smallest image needed, one record with two integers, to set against the placeholder
  // text that is no image.
  ASSERT_TRUE(ebowrite::Build("type GwglAnim::Bytes_0\nblock\nentry 0\nrecord i32=7 i32=8\n", &image, &error)) << error;
  const std::string placeholder = "OB2 sample placeholder: skin_skl.ebo\n";
  g_skeletonBlocks = {{"skl.ebo", image.image},
                      {"skin_skl.ebo", std::vector<std::uint8_t>(placeholder.begin(), placeholder.end())}};
  STARTUP_connectDataBlocks(DataBlock);
  ANIM_stopRuntime();
  ANIM_setup(nullptr, 0, "");
  const void* skl = ANIM_skeletonImage("skl.ebo");
  ASSERT_NE(skl, nullptr);
  // A different address shows that a copy was made, and the comparison with the built image below
  // shows that start-up's own bytes were not altered.
  EXPECT_NE(skl, g_skeletonBlocks["skl.ebo"].data()) << "a copy is registered";
  EXPECT_TRUE(GwglAnim::GetLoader()->IsRegistered(skl));
  EXPECT_EQ(std::memcmp(g_skeletonBlocks["skl.ebo"].data(), image.image.data(), image.image.size()), 0)
      << "start-up's block stays in file form";
  EXPECT_EQ(ANIM_skeletonImage("skin_skl.ebo"), nullptr) << "no data image";
  ANIM_setup(nullptr, 0, "");
  EXPECT_EQ(ANIM_skeletonImage("skl.ebo"), skl) << "registered once per loader";
  ANIM_stopRuntime();
  EXPECT_EQ(ANIM_skeletonImage("skl.ebo"), nullptr);
  // The pointer is used only as a key here; its image has been given back and must not be read.
  EXPECT_FALSE(GwglAnim::GetLoader()->IsRegistered(skl));
  STARTUP_connectDataBlocks(nullptr);
  g_skeletonBlocks.clear();
}

// --- the type registry ------------------------------------------------------------

struct EvaluatorRow {
  const char* name;
  bool ownStart;
  // Pairs of type name and member name, in the order in which the descriptor has to list them.
  std::vector<std::pair<const char*, const char*>> members;
};

TEST(TypeRegistry, DescriptorsNamesAndDefaults) {
  // Starts from an empty registry, since the counts checked below would include whatever an
  // earlier registration left.
  ANIM_releaseTypes();
  ANIM_registerTypes();
  ANIM_registerTypes();  // a second pass registers nothing again
  const char* V3 = "GW::Math::Vector3";
  const char* V4 = "GW::Math::Vector4";
  const char* M44 = "GW::Math::Matrix44";
  // Seven of the fourteen evaluators are spelled out member by member; for the others only the
  // total is checked.
  const EvaluatorRow rows[] = {
      {"GwglAnim::RootFacingEval_0", false,
       {{"float", "time"}, {"GwglAnim::Animation_0", "animation"}, {"bool", "mirror"}, {"float", "rootFacing"}}},
      {"GwglAnim::RootPosEval_0", false,
       {{"float", "time"}, {"GwglAnim::Animation_0", "animation"}, {"bool", "mirror"}, {V3, "rootPosition"}}},
      {"GwglAnim::IkEval_0", false,
       {{V4, "positions"}, {"GwglAnim::Ik_0", "ik"}, {"GwglAnim::Skeleton_0", "skeleton"}, {"GwglAnim::Pose_0", "pose"}}},
      {"GwglAnim::EventBitPackAnimEval_0", true,
       {{"float", "time"},
        {"float", "previousTime"},
        {"GwglAnim::EventHandler_0", "eventHandler"},
        {"GwglAnim::Animation_0", "animation"},
        {"GwglAnim::DofMask_0", "eventMask"}}},
      {"GwglAnim::RawAnimEval_0", true,
       {{"float", "time"},
        {"GwglAnim::Pose_0", "pose"},
        {"GwglAnim::Animation_0", "animation"},
        {"bool", "mirror"},
        {"GwglAnim::DofMask_0", "boneMask"}}},
      {"GwglAnim::SkelMatricesEval_0", false,
       {{M44, "poseMatrices"},
        {"GwglAnim::Skeleton_0", "skeleton"},
        {"GwglAnim::MatrixTransformMode", "matrixTransformMode"},
        {"GwglAnim::DofMask_0", "boneMask"}}},
      {"GwglAnim::UserAttributeEval_0", false,
       {{"GwglAnim::UserObject_0", "userObject"}, {"GwglAnim::Animation_0", "animation"}}},
  };
  EXPECT_EQ(ANIM_evaluators().size(), 14u);
  for (const EvaluatorRow& r : rows) {
    const EvaluatorDescriptorRecord* d = ANIM_findEvaluator(r.name);
    ASSERT_NE(d, nullptr) << r.name;
    EXPECT_EQ(d->hasStart, r.ownStart) << r.name;
    EXPECT_TRUE(GwglAnim::NameEquals(d->name, r.name));
    // An ASSERT, because the loop indexes the descriptor's members up to the row's length.
    ASSERT_EQ(d->members.size(), r.members.size()) << r.name;
    for (std::size_t i = 0; i < r.members.size(); ++i) {
      EXPECT_TRUE(GwglAnim::NameEquals(d->members[i].typeName, r.members[i].first)) << r.name << " " << i;
      EXPECT_TRUE(GwglAnim::NameEquals(d->members[i].memberName, r.members[i].second)) << r.name << " " << i;
    }
  }
  // The total of 10 also proves that the second registration pass added nothing, as counting it
  // twice would give 20. Three of the seven masks are in the rows above.
  EXPECT_EQ(ANIM_registrationCount("GwglAnim::DofMask_0"), 3 + 7) << "three units plus the seven masks of the descriptors";
  // Interning: the three registrations share one entry.
  EXPECT_EQ(ANIM_registeredName("GwglAnim::DofMask_0"), GwglAnim::InternName("GwglAnim::DofMask_0"));
  // Pairs with the InternName call in the comparison above, so the test leaves the name's
  // reference count as it found it.
  GwglAnim::ReleaseName(ANIM_registeredName("GwglAnim::DofMask_0"));
  EXPECT_NE(ANIM_registeredName("Missing typename function"), 0u);
  EXPECT_NE(ANIM_registeredName("f64"), 0u);
  EXPECT_STREQ(ANIM_windowClassDefaults().className, "GWGL PC");
  EXPECT_FLOAT_EQ(ANIM_rootFacingAngleUnit(), 360.0f / 65535.0f);
  ANIM_releaseTypes();
  EXPECT_FALSE(ANIM_typesRegistered());
  EXPECT_EQ(ANIM_findEvaluator("GwglAnim::IkEval_0"), nullptr);
}

}  // namespace

namespace {

TEST(AnimList, TouchesOfNoLengthAreAbsent) {
  Scene scene;
  std::string text = locotest::kFixtureBank;
  // The plain touch with a key of no length.
  const std::string touch = "seq canned 6SP_DRIBBLE_TOUCH category=15 entry=R_TOUCH end=0,0,6\n  tag 27 12 0.0 20 0\n  tag 42 0 0.0\n  key clip=WALK end=24 limit=24\n";
  // The fixture text is searched for the exact lines to replace. If the fixture changes, the
  // ASSERT stops the test here, where replace would throw on npos.
  const std::size_t at = text.find(touch);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, touch.size(), "seq canned 6SP_DRIBBLE_TOUCH category=15 entry=R_TOUCH\n  tag 27 12 0.0 20 0\n  key clip=WALK end=0 limit=0\n");
  ASSERT_TRUE(locotest::LoadBank(text));
  EXPECT_EQ(DRIBBLE_touchRecord(TOUCH_RUN)->data.sequence, nullptr);
  // The sprint touch is left as it was and must still be found, so the rule drops only the touch
  // without length.
  EXPECT_NE(DRIBBLE_touchRecord(TOUCH_SPRINT)->data.sequence, nullptr);
  int listed = 0;
  for (const char* m : ANIM_missingNames())
    listed += std::strcmp(m, "6SP_DRIBBLE_TOUCH") == 0;
  EXPECT_EQ(listed, 1) << "listed with the missing names";
}

}  // namespace
