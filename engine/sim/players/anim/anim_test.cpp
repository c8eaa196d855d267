/*
 * Checks record addressing, binding and unbinding through the published accessor, handler look-up,
 * input switching and the renderer's buffers. The evaluator tests use fake operations that append
 * to a shared log, so a test can compare which calls ran and in what order. The evaluate fakes
 * take their input from a global, because their signature carries only the node. Log and global
 * outlive a single step, so they are set again before each one.
 */
#include "engine/sim/players/anim/anim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/ebo/ebolinks.h"

namespace {

using GwglAnim::Evaluator;
using GwglAnim::EvaluatorDescriptor;
using GwglAnim::HandlerTable;
using GwglAnim::Input;
using GwglAnim::InputTypeHandler;
using GwglAnim::InputTypeOperations;

// Record 3 lies at 24 + 3 * 20 = 84, the start of the last of the four records the buffer has room
// for.
TEST(ReferenceTables, GetExternalVariableAddressesRecordsFromByte24) {
  alignas(8) std::uint8_t table[24 + 20 * 4] = {};
  auto* t = reinterpret_cast<EboReferenceTable*>(table);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(Evaluator::GetExternalVariable(t, 0)), table + 24);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(Evaluator::GetExternalVariable(t, 3)), table + 84);
}

// The instance tree reaches a table's records only through the accessor the
// publication makes importable; unloading the table's owner unbinds them all.
TEST(ReferenceTables, PublishedAccessorBindsAndUnloadUnbindsEveryRecord) {
  EboManager manager;
  manager.AddBuiltInRules();
  ASSERT_EQ(manager.AddRules("EvalA { i32 a; }\nGwglAnim::SkelAnimCacheEval_0 { i32 b; }\n"), 1);
  // One listed type has no definition; publication must pass over it without creating one, which
  // the null look-up further down confirms.
  GwglAnim::PublishReferenceTableRoutines(manager, {"EvalA", "NotDefined"});

  void* data = nullptr;
  EboSymbol ns("GwglAnim::Evaluator::GetExternalVariable");
  ASSERT_EQ(manager.GetVariable(EboSymbol("ptr"), ns.Handle(), &data), 1);
  // The variable's data is the address of the array entry that holds the accessor, so one more
  // read is needed to get the function.
  ASSERT_EQ(data, &GwglAnim::kReferenceAccessors[0]);
  EXPECT_EQ(*static_cast<EboReferenceAccessor*>(data), &Evaluator::GetExternalVariable);
  for (const char* name : {"EvalA", "GwglAnim::SkelAnimCacheEval_0"}) {
    ASSERT_NE(manager.FindStructDefinition(name), nullptr) << name;
    EXPECT_EQ(manager.FindStructDefinition(name)->onUnload, &GwglAnim::ReferenceTableOnUnload) << name;
    EXPECT_NE(manager.FindStructDefinition(name)->onLoad, nullptr) << name;
  }
  EXPECT_EQ(manager.FindStructDefinition("NotDefined"), nullptr);

  EboInstanceTree* tree = nullptr;
  ASSERT_EQ(CreateInstanceTree(&tree), 1);
  EboFolder* folder = nullptr;
  ASSERT_EQ(CreateFolder("f", tree->root.get(), &folder), 1);
  EboSymbol type("float");
  float speed = 3, weight = 4;
  EboInstance* made = nullptr;
  ASSERT_EQ(folder->CreateInstance(type, EboSymbol("speed"), 0x11, &speed, 4, 1, EBO_VALUE, nullptr, &made), 1);
  ASSERT_EQ(folder->CreateInstance(type, EboSymbol("weight"), 0x11, &weight, 4, 1, EBO_VALUE, nullptr, &made), 1);

  struct {
    EboReferenceTable table;
    EboExternalVariable records[2];
  } refs{};
  // The accessor finds records at byte 24, so the table header must be exactly that long for the
  // array behind it to line up.
  static_assert(sizeof(refs.table) == 24);
  refs.table.count = 2;
  // What registering the image writes into the import word of the table.
  std::uint32_t link = EboLinkAdd(data);
  refs.table.accessor = link;
  // The names match the two float instances made above; that is how each record finds its target.
  refs.records[0] = {type.Handle(), EboSymbol("speed").Retain(), 0x11, 0, 0};
  refs.records[1] = {type.Handle(), EboSymbol("weight").Retain(), 0x11, 0, 0};
  ASSERT_EQ(folder->CreateInstance(type, EboSymbol("user"), 0x11, &refs.table, 24, 1, EBO_REFERRING, nullptr, &made),
            1);
  EXPECT_TRUE(tree->ResolvePending().empty());
  // A bound record stores a link, not an address, so it has to go through EboLinkGet before it can
  // be compared with the variable.
  EXPECT_EQ(EboLinkGet(refs.records[0].mData), &speed);
  EXPECT_EQ(EboLinkGet(refs.records[1].mData), &weight);
  EboInstance* target = EboInstanceTree::TargetOf(&refs.records[1]);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->references.size(), 1u);

  // Called through the definition rather than directly, so this covers the registered callback as
  // well as the unbinding.
  manager.FindStructDefinition("EvalA")->onUnload(&refs.table);
  for (const EboExternalVariable& r : refs.records) {
    EXPECT_EQ(r.mData, 0u);
    EXPECT_EQ(r.mVariable, 2u);
  }
  EXPECT_TRUE(target->references.empty());
  EXPECT_TRUE(folder->listed);  // the owner waits to be resolved again
  // The answer is the table's count, not the number of records that were still bound: both are
  // unbound by now and it is still 2.
  EXPECT_EQ(ReferenceTable_UnbindAll(&refs.table), 2u);

  // Without a published accessor the tree sees no records to bind.
  refs.table.accessor = 0;
  EXPECT_TRUE(tree->ResolvePending().empty());
  EXPECT_EQ(refs.records[0].mData, 0u);
  DestroyInstanceTree(tree);
  // The test added this link itself, so it also releases it, after the tree is gone.
  EboLinkRelease(link);
}

// A node with two input types; the operations log what they were asked.
struct Log {
  std::vector<std::string> calls;
};
Log g_log;
void BindA(const InputTypeHandler*, Evaluator*) { g_log.calls.push_back("bindA"); }
void BindB(const InputTypeHandler*, Evaluator*) { g_log.calls.push_back("bindB"); }
const Input* g_running = nullptr;
// The evaluate function runs RebindInput itself, as the evaluators do;
// that nested call must return false.
void EvalA(Evaluator* n) {
  // The outer call has raised kEvaluating, so the nested one returns false and "evalA" is logged.
  // "nested ran" in the log would mean the guard had failed.
  g_log.calls.push_back(Evaluator::RebindInput(n->lastInput, g_running, n) ? "nested ran" : "evalA");
  // RebindInput doesn't record the input; without this the next step would compare against an
  // outdated one.
  n->lastInput = g_running;
}
void EvalB(Evaluator* n) {
  g_log.calls.push_back("evalB");
  n->lastInput = g_running;
}
// Bind is the second entry and evaluate the fourth; the null entries are never called by
// RebindInput.
const InputTypeOperations kOpsA{nullptr, BindA, nullptr, EvalA};
const InputTypeOperations kOpsB{nullptr, BindB, nullptr, EvalB};
const InputTypeHandler kHandlerA{0, &kOpsA};
const InputTypeHandler kHandlerB{0, &kOpsB};

struct Descriptor {
  alignas(8) std::uint8_t bytes[64] = {};
  // Lays the descriptor out by the same rule GetHandlerTable reads it. With bit 0 set, lengths
  // must hold four values, since 8 bytes are copied from it.
  HandlerTable* Table(std::uint16_t flags, const std::vector<std::uint16_t>& lengths = {}) {
    std::memcpy(bytes, &flags, 2);
    std::size_t at = 8;
    if (flags & 1) {
      std::memcpy(bytes + 4, lengths.data(), 8);
      at = 12;
      for (std::uint16_t n : lengths) at += 2u * n;
      at = (at + 7) & ~std::size_t{7};
    }
    return reinterpret_cast<HandlerTable*>(bytes + at);
  }
};

TEST(Evaluators, HandlerTableLayoutsAndMoveToFront) {
  alignas(8) std::uint8_t bytes[64] = {};
  auto* d = reinterpret_cast<EvaluatorDescriptor*>(bytes);
  d->flags = 0;
  EXPECT_EQ(EvaluatorDescriptor::GetHandlerTable(d), nullptr);
  d->flags = 1;  // arrays but no table
  EXPECT_EQ(EvaluatorDescriptor::GetHandlerTable(d), nullptr);
  d->flags = 2;
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(EvaluatorDescriptor::GetHandlerTable(d)), bytes + 8);
  d->flags = 3;
  const std::uint16_t lengths[4] = {1, 2, 0, 3};  // 12 + 12 bytes of arrays: 24
  std::memcpy(bytes + 4, lengths, sizeof lengths);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(EvaluatorDescriptor::GetHandlerTable(d)), bytes + 24);

  struct {
    HandlerTable header;
    HandlerTable::Entry entries[3];
  } table{};
  EboSymbol a("TypeA"), b("TypeB"), c("TypeC");
  table.header.count = 3;
  table.entries[0] = {a.Handle(), &kHandlerA};
  table.entries[1] = {b.Handle(), &kHandlerB};
  table.entries[2] = {c.Handle(), &kHandlerA};
  // The hit at index 2 moves to the front and the two entries before it shift down by one, keeping
  // their order.
  EXPECT_EQ(HandlerTable::Find(&table.header, EboSymbol("TypeC")), &kHandlerA);
  EXPECT_EQ(table.entries[0].type, c.Handle());
  EXPECT_EQ(table.entries[1].type, a.Handle());
  EXPECT_EQ(table.entries[2].type, b.Handle());
  // A miss must leave the order alone, so TypeC is still first afterwards.
  EXPECT_EQ(HandlerTable::Find(&table.header, EboSymbol("TypeD")), nullptr);
  EXPECT_EQ(table.entries[0].type, c.Handle());
}

TEST(Evaluators, RebindInputInstallsOnANewTypeAndOnlyRebindsTheSameType) {
  Descriptor desc;
  EboSymbol a("TypeA"), b("TypeB");
  HandlerTable* t = desc.Table(2);
  t->count = 2;
  t->Entries()[0] = {a.Handle(), &kHandlerA};
  t->Entries()[1] = {b.Handle(), &kHandlerB};
  Evaluator node;
  node.descriptor = reinterpret_cast<EvaluatorDescriptor*>(desc.bytes);
  // Two inputs share TypeA because RebindInput compares addresses before types: inA1 and inA2
  // differ as inputs but not in type.
  Input inA1{a.Handle()}, inA2{a.Handle()}, inB{b.Handle()};

  struct Step {
    const char* name;
    const Input* next;
    bool result;
    std::vector<std::string> calls;
  };
  const Step steps[] = {
      {"first input installs and runs once", &inA1, true, {"bindA", "evalA"}},
      {"the same input again does nothing", &inA1, false, {}},
      {"another input of the type only rebinds", &inA2, false, {"bindA"}},
      {"an input of another type installs and runs", &inB, true, {"bindB", "evalB"}},
  };
  for (const Step& s : steps) {
    g_log.calls.clear();
    g_running = s.next;
    EXPECT_EQ(Evaluator::RebindInput(node.lastInput, s.next, &node), s.result) << s.name;
    EXPECT_EQ(g_log.calls, s.calls) << s.name;
    // Exactly kBound: the evaluating bit has to be down again after a step that ran the function.
    EXPECT_EQ(node.flags, std::uint32_t{Evaluator::kBound}) << s.name;
    // On true the evaluate function has already recorded the input; on false that falls to the
    // caller, whose part the loop plays here.
    if (!s.result) node.lastInput = s.next;  // the caller evaluates and records
  }
  EXPECT_EQ(node.evaluate, &EvalB);
  // Raises the bit by hand to show that it wins over a change of type: no bind, no evaluation, and
  // false.
  node.flags |= Evaluator::kEvaluating;
  g_log.calls.clear();
  EXPECT_FALSE(Evaluator::RebindInput(&inB, &inA1, &node));
  EXPECT_TRUE(g_log.calls.empty());
}

TEST(BoneMatrices, TheRenderersTwoBuffersAre128Aligned) {
  EXPECT_EQ(kBoneMatrixCount, 102);
  // Relies on no earlier allocation in this process; the free at the end puts that state back.
  EXPECT_EQ(ANIM_getBoneMatrixBuffer(0), nullptr);
  ANIM_allocBoneMatrixBuffers();
  float* m = ANIM_getBoneMatrixBuffer(0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m) % 128, 0u);
  // Index 16 * 102 - 1 = 1631, the last float the buffer must have room for.
  m[16 * kBoneMatrixCount - 1] = 1;  // the last float of matrix 101
  float* nodes = ANIM_getBoneMatrixBuffer(1);
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(nodes) % 128, 0u);
  // Index 4896 / 4 - 1 = 1223, the last float of the nodes' bytes before the rounding.
  nodes[kMatricesNodeBufferBytes / 4 - 1] = 1;
  EXPECT_EQ(ANIM_getBoneMatrixBuffer(2), nullptr);
  ANIM_freeBoneMatrixBuffers();
  EXPECT_EQ(ANIM_getBoneMatrixBuffer(0), nullptr);
}

}  // namespace
