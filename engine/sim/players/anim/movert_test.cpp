#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/compositeinst.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "platform/testing/sourcedir.h"
#include "tools/animbank-build/animbank.h"
#include "tools/track-encode/trackenc.h"

namespace {

using namespace MOVERT;

std::vector<std::uint8_t> MakeBank(const std::string& text) {
  std::vector<std::uint8_t> image;
  std::string error;
  EXPECT_TRUE(animbank::Build(text, &image, &error)) << error;
  return image;
}

// The sample data's bank, written from its description.
std::vector<std::uint8_t> SampleBankImage() {
  std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
  std::stringstream text;
  text << in.rdbuf();
  return MakeBank(text.str());
}

// The graph, the pool and a walk clip whose root moves along +z at one unit
// per sequence tick (the root track is sampled at half the clip time).
struct Runtime {
  std::vector<std::uint8_t> walkRoot, turnRoot;
  Runtime() {
    AnimGraph* g = AnimGraph::Create(AnimGraphConfig{});
    SequenceInstancePool::Create(SequenceInstancePool::kSlotCount);
    std::vector<float> x, z, f;
    for (int i = 0; i <= 40; ++i) {
      x.push_back(2.0f * static_cast<float>(i));  // clip x is the ground's +z (see ClipRootAt)
      z.push_back(0);
      f.push_back(0);
    }
    walkRoot = trackenc::Root(1.0f, 0.01f, x, z, f);
    g->AddClip("WALK.root", walkRoot.data(), static_cast<std::uint32_t>(walkRoot.size()));
    g->AddClip("WALK", walkRoot.data(), static_cast<std::uint32_t>(walkRoot.size()));
    std::vector<float> tz(41, 0), tf;
    for (int i = 0; i <= 40; ++i) tf.push_back(0.25f * static_cast<float>(i) / 40.0f);
    turnRoot = trackenc::Root(1.0f, 0.01f, std::vector<float>(41, 0), tz, tf);
    g->AddClip("TURN.root", turnRoot.data(), static_cast<std::uint32_t>(turnRoot.size()));
  }
  ~Runtime() {
    SequenceInstancePool::Destroy();
    AnimGraph::Destroy();
  }
};

TEST(AnimBank, NameHashTakesBytesAsSigned) {
  std::uint32_t expected = 5381u * 33u + static_cast<std::uint32_t>(0xC3 - 256);
  expected = expected * 33u + 'a';
  EXPECT_EQ(AnimBank::NameHash("\xC3"
                               "a"),
            expected);
  EXPECT_EQ(AnimBank::NameHash(""), 5381u);
}

const char* kSmallBank = R"(
categories 2
seq canned RUN_A category=1 flags=0x3
  key clip=WALK end=40 limit=40 tail=4
seq canned RUN_B category=1 flags=0x0
  key clip=WALK end=20 limit=20
seq canned RUN_C category=1 flags=0x1 variant=RUN_A
  key clip=WALK end=30 limit=30
seq canned IDLE category=0 flags=0x4
  key clip=WALK end=10 limit=10
)";

TEST(AnimBank, FindsByNameHandleAndIndex) {
  Runtime rt;
  auto image = MakeBank(kSmallBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  ASSERT_EQ(bank.SequenceCount(), 4);
  for (const char* name : {"RUN_A", "RUN_B", "RUN_C", "IDLE"}) {
    const Sequence* s = bank.FindSequence(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(BankRegistry::GetSequence(s->Handle()), s);
    EXPECT_STREQ(s->GetName(), "SequenceNameStriped");
  }
  EXPECT_EQ(bank.FindSequence("RUN_D"), nullptr);
  const Sequence* out = reinterpret_cast<const Sequence*>(&bank);
  EXPECT_FALSE(bank.TryFindSequence(&out, "nope"));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(bank.GetCanned(2)->GetVariantCount(), 2u);
  EXPECT_EQ(bank.GetCanned(2)->GetGroupLeader(), bank.GetCanned(0));
  EXPECT_TRUE(bank.GetCanned(0)->IsGroupLeader());
  EXPECT_FALSE(bank.GetCanned(2)->IsGroupLeader());
  EXPECT_EQ(bank.GetCanned(0)->GetVariant(1), bank.GetCanned(2));
  EXPECT_EQ(bank.GetCanned(0)->GetVariant(2), nullptr);
  EXPECT_EQ(BankRegistry::GetSequence((std::uint32_t{bank.Id()} << 16) | 4), nullptr);
  EXPECT_EQ(BankRegistry::GetSequence(((bank.Id() + 1u) << 16) | 0), nullptr);
  EXPECT_EQ(bank.GetMoveGroup(0), nullptr);
}

TEST(AnimBank, CategorySearchFlags) {
  Runtime rt;
  auto image = MakeBank(kSmallBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  struct Case {
    std::int32_t flags;
    bool requireAll;
    std::vector<int> found;
  };
  const Case cases[] = {
      {-1, true, {0, 1, 2}},  // -1 ignores require-all and takes the whole run
      {0, false, {1}},        // 0 takes only sequences without flags
      {1, false, {0, 2}},
      {3, true, {0}},
      {4, false, {}},  // the run of category 1 has no flag 4
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (const Sequence* s = bank.FindFirst(kKindCanned, 1, c.flags, c.requireAll); s; s = bank.FindNext())
      got.push_back(s->index);
    EXPECT_EQ(got, c.found) << "flags " << c.flags;
  }
  EXPECT_EQ(bank.FindFirst(kKindCanned, 1, 4, false), nullptr);
  EXPECT_EQ(bank.FindNext(), nullptr);
  ASSERT_NE(bank.FindFirst(kKindCanned, 0, 4, false), nullptr);
  EXPECT_EQ(bank.FindFirst(kKindCanned, 0, 4, false)->index, 3);
}

TEST(AnimBank, EmptyBankAndRegistryIds) {
  Runtime rt;
  auto empty = MakeBank("");
  auto image = MakeBank(kSmallBank);
  std::uint8_t first = BankRegistry::NextId();
  auto* a = new AnimBank(empty.data(), empty.size(), nullptr);
  EXPECT_EQ(a->Id(), first);
  EXPECT_EQ(a->FindSequence("x"), nullptr);
  EXPECT_EQ(a->FindFirst(kKindCanned, 0, -1, false), nullptr);
  delete a;
  AnimBank b(empty.data(), empty.size(), nullptr);
  EXPECT_EQ(b.Id(), static_cast<std::uint8_t>(first + 1)) << "ids are not reused at once";
  std::vector<std::unique_ptr<AnimBank>> more;
  while (BankRegistry::Count() < BankRegistry::kMaxBanks)
    more.push_back(std::make_unique<AnimBank>(empty.data(), empty.size(), nullptr));
  AnimBank sixth(image.data(), image.size(), nullptr);
  EXPECT_EQ(sixth.SequenceCount(), 0) << "a sixth bank is refused";
  EXPECT_EQ(BankRegistry::Count(), BankRegistry::kMaxBanks);
}

// Damaged images leave the bank empty; nothing is read past the image.
TEST(AnimBank, BadImagesLeaveTheBankEmpty) {
  Runtime rt;
  auto good = MakeBank(kSmallBank);
  auto withTag = MakeBank("seq canned A\n  tag 39 0 4\n  key clip=WALK end=4 limit=4\n");
  auto list = MakeBank("unchecked\nseq list L\n  member B\nseq canned B\n  key end=4 limit=4\n");
  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)});
  cases.push_back({"truncated body", std::vector<std::uint8_t>(good.begin(), good.end() - 9)});
  auto big = good;
  big[4] = 0xFF;  // N far beyond the image
  cases.push_back({"sequence count", big});
  auto negative = good;
  negative[27] = 0x80;  // X negative
  cases.push_back({"negative storage", negative});
  auto small = good;
  std::memset(&small[24], 0, 4);  // X too small for what is placed
  cases.push_back({"storage placements", small});
  auto badTag = withTag;
  // The tag id follows the base fields, the bank entry and the follow-on.
  for (std::size_t i = 0; i + 1 < badTag.size(); ++i)
    if (badTag[i] == 39 && badTag[i + 1] == 0 && badTag[i + 2] == 0) {
      badTag[i] = 59;
      break;
    }
  cases.push_back({"tag id 59", badTag});
  cases.push_back({"member not built", list});
  for (const Case& c : cases) {
    AnimBank bank(c.image.data(), c.image.size(), nullptr);
    EXPECT_EQ(bank.SequenceCount(), 0) << c.name;
    EXPECT_EQ(bank.FindSequence("RUN_A"), nullptr) << c.name;
  }
  AnimBank ok(withTag.data(), withTag.size(), nullptr);
  ASSERT_EQ(ok.SequenceCount(), 1);
  ASSERT_NE(ok.At(0)->FindSpeedTag(), nullptr);
  EXPECT_EQ(ok.At(0)->FindSpeedTag()->I32(4), 4);
}

TEST(AnimBank, ReloadRebuildsInPlaceAndKeepsIdAndNames) {
  Runtime rt;
  auto image = MakeBank(kSmallBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  std::uint8_t id = bank.Id();
  int registered = BankRegistry::Count();
  const Sequence* before = bank.FindSequence("RUN_B");
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(bank.Load(image.data(), image.size(), nullptr, true));
  EXPECT_EQ(bank.Id(), id);
  EXPECT_EQ(BankRegistry::Count(), registered) << "not registered again";
  EXPECT_EQ(bank.FindSequence("RUN_B"), before) << "the same sequence, rebuilt where it was";
  EXPECT_EQ(static_cast<const CannedSequence*>(before)->GetEndTime(), 20);
}

// The sample data's bank is written by the bank tool from its description
// and holds what the players' choosers look up: the walk and dribble move
// groups, the turn table's flagged turns, dribble touches and ground traps
// with their ball contacts, and a pass and a shot kick for the default
// contact choice (category 15, flag 0x4, shots 0x400).
TEST(AnimBank, TheSampleBankLoads) {
  Runtime rt;
  auto image = SampleBankImage();
  AnimBank bank(image.data(), image.size(), nullptr);
  ASSERT_GT(bank.SequenceCount(), 0);
  for (const char* group : {"PLAYER_WALK_MG", "DRIBBLE_MOVEGROUP_VARIATION1", "PHASE_MOVEGROUP_07"}) {
    const Sequence* s = bank.FindSequence(group);
    ASSERT_NE(s, nullptr) << group;
    EXPECT_EQ(s->GetKind(), kKindMoveGroup) << group;
  }
  EXPECT_FLOAT_EQ(bank.GetMoveGroup(bank.FindSequence("DRIBBLE_MOVEGROUP_VARIATION1")->index)->GetMaxSpeed(0), 9);
  EXPECT_NE(bank.FindFirst(kKindCanned, 1, 1 << 20, true), nullptr) << "the turn table's turns";
  for (const char* contact : {"6SP_DRIBBLE_TOUCH", "8SP_DRIBBLE_TOUCH", "0SP_FOOT_TRAPG", "3SP_FOOT_TRAPG_BI_CHASE",
                              "7SP_FOOT_TRAPG_BI_CHASE", "PASS_KICK", "SHOT_KICK"}) {
    const Sequence* s = bank.FindSequence(contact);
    ASSERT_NE(s, nullptr) << contact;
    EXPECT_NE(s->FindContactTag(), nullptr) << contact;
  }
  const auto* pass = static_cast<const CannedSequence*>(bank.FindSequence("PASS_KICK"));
  const auto* shot = static_cast<const CannedSequence*>(bank.FindSequence("SHOT_KICK"));
  EXPECT_EQ(pass->category, 15);
  EXPECT_EQ(pass->flags & 0x404, 0x4u);
  EXPECT_EQ(shot->flags & 0x404, 0x404u);
  EXPECT_NE(bank.FindSequence("DEFAULT_IDLE"), nullptr);
}

// A stop, a turn on the spot or a run turn of the sample bank hands the
// player back to his move group when it ends, and the fallback idle is an
// idle (a walk order ends it). Without a follow-on a canned sequence loops:
// players who stopped or turned stood in that loop for the rest of the
// match while their orders asked them to run.
TEST(AnimBank, SampleStopsAndTurnsEndInTheMoveGroup) {
  Runtime rt;
  auto image = SampleBankImage();
  AnimBank bank(image.data(), image.size(), nullptr);
  const Sequence* own = bank.FindSequence("PHASE_MOVEGROUP_07");
  ASSERT_NE(own, nullptr);
  int checked = 0;
  for (std::int32_t i = 0; i < bank.SequenceCount(); ++i) {
    const CannedSequence* c = bank.GetCanned(i);
    if (!c || c->category < 1 || c->category > 3) continue;
    SeqInstPtr inst = MakeInstance<CannedSequenceInstance>(c, 1.0f, 0.0f, false);
    ASSERT_TRUE(inst);
    SeqInstPtr next = inst->NextInstance();
    ASSERT_TRUE(next) << "category " << c->category << " sequence " << i;
    EXPECT_EQ(next->GetSequence(), own) << "category " << c->category << " sequence " << i;
    ++checked;
  }
  EXPECT_GE(checked, 20);
  const Sequence* idle = bank.FindSequence("DEFAULT_IDLE");
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->category, 16);
}

// A trap or a volley, header or first-time contact of the sample bank taken
// on the run carries the root at its travel's velocity (the travel to the
// contact over the contact's frames) to its end, and hands the player on to
// his move group at that speed; before, the running traps crept and every
// one of them handed on at 0, so the receiver stopped dead after each touch.
TEST(AnimBank, SampleTouchesOnTheRunHandOnAtTheirSpeed) {
  Runtime rt;
  // A match plays without clip data: the root moves by the ramps alone.
  AnimGraph::Instance()->RemoveClips();
  auto image = SampleBankImage();
  AnimBank bank(image.data(), image.size(), nullptr);
  int checked = 0;
  for (std::int32_t i = 0; i < bank.SequenceCount(); ++i) {
    const CannedSequence* c = bank.GetCanned(i);
    if (!c || (c->category != 6 && c->category != 7)) continue;
    const SequenceTag* contact = c->FindContactTag();
    const COORD3 end = c->GetEndOffset();
    const float frame = contact ? static_cast<float>(contact->U16(2)) : 0.0f;
    const float speed = frame > 0 ? std::sqrt(end.x * end.x + end.z * end.z) / frame : 0.0f;
    if (speed < 1) continue;  // standing touches and turns back
    const COORD3 at = c->RootOffsetAt(frame, false);
    EXPECT_NEAR(at.x, end.x, 0.01f) << i;
    EXPECT_NEAR(at.z, end.z, 0.01f) << i;
    EXPECT_NEAR(c->GetSpeedAt(c->GetDuration()), speed, 0.01f) << i;
    SeqInstPtr inst = MakeInstance<CannedSequenceInstance>(c, 1.0f, 0.0f, false);
    ASSERT_TRUE(inst);
    SeqInstPtr next = inst->NextInstance();
    ASSERT_TRUE(next) << i;
    EXPECT_EQ(next->GetSequenceKind(), kKindMoveGroup) << i;
    next->Start(COORD3{0, 0, 0}, 0);
    EXPECT_NEAR(next->GetSpeed(), speed, 0.01f) << i;
    ++checked;
  }
  EXPECT_GE(checked, 60) << "the running traps and the contact sets' members";
}

// The bank tool's shorthands: a sequence's aliases are copies under other
// names; a contact set is a list of one composite whose two members meet
// the ball at the low and the high end of the height window, inside the
// direction window, with the set's travel.
TEST(AnimBank, BankToolAliasesAndContactSets) {
  Runtime rt;
  auto image = MakeBank(R"(
seq canned SAVE_A
  tag 28 12 0.0 30.0 60.0 4 1
  key clip=WALK end=40 limit=40
  alias SAVE_B,SAVE_C
contact HEAD category=6 frame=12 distance=12 low=96 high=136 centre=0.1 below=0.2 above=0.3 end=0,0,60
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  ASSERT_EQ(bank.SequenceCount(), 7);
  for (const char* name : {"SAVE_A", "SAVE_B", "SAVE_C"}) {
    const Sequence* s = bank.FindSequence(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->GetKind(), kKindCanned) << name;
    EXPECT_EQ(s->tagCount, 1) << name;
    EXPECT_EQ(s->tags[0].id(), 28) << name;
  }
  const Sequence* head = bank.FindSequence("HEAD");
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->GetKind(), kKindList);
  EXPECT_FLOAT_EQ(head->GetEndOffset().z, 60);
  EXPECT_EQ(head->category, 6);
  const auto* list = static_cast<const SequenceList*>(head);
  ASSERT_EQ(list->memberCount, 1);
  ASSERT_EQ(list->members[0]->GetKind(), kKindComposite);
  const auto* co = static_cast<const CompositeSequence*>(list->members[0]);
  ASSERT_EQ(co->memberCount, 2);
  EXPECT_NEAR(co->windowLow, -0.1f, 1e-6f);
  EXPECT_NEAR(co->windowHigh, 0.4f, 1e-6f);
  const int heights[2] = {96, 136};
  for (int i = 0; i < 2; ++i) {
    const SequenceTag* t = co->members[i]->FindContactTag();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->U16(2), 12);
    EXPECT_EQ(t->U16(8), 12);
    EXPECT_EQ(t->U16(10), heights[i]);
  }
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_FALSE(animbank::Build("contact\n", &out, &error));
}

TEST(AnimBank, MirroredMoveGroupRecordAdvancesItsPhase) {
  Runtime rt;
  auto image = MakeBank(R"(
record GO target=MG data=move speed=3 phase=0.9 offset=0.1
seq canned W
  tag 39 0 4
  key clip=WALK end=40 limit=40
seq phase PM
  member W
seq move MG
  mgmember PM
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  ASSERT_EQ(bank.SequenceCount(), 3);
  auto* data = static_cast<MoveGroupInstanceData*>(bank.Record(0)->data);
  ASSERT_NE(data, nullptr);
  SeqInstPtr a = data->CreateInstance(true);
  SeqInstPtr b = data->CreateInstance(true);
  ASSERT_TRUE(a && b);
  a->Start({0, 0, 0}, 0);
  b->Start({0, 0, 0}, 0);
  EXPECT_NEAR(a->GetPhase(), 0.15f, 1e-6f);
  EXPECT_NEAR(b->GetPhase(), 0.4f, 1e-6f) << "0.5 ahead of the stored 0.9, wrapped";
}

// --- instances and the pool ----------------------------------------------------

TEST(SequenceInstancePool, FullPoolCountersAndReuse) {
  Runtime rt;
  auto image = MakeBank(kSmallBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  const CannedSequence* run = bank.GetCanned(0);
  std::vector<SeqInstPtr> held;
  for (std::uint32_t i = 0; i < SequenceInstancePool::kSlotCount; ++i) {
    held.push_back(MakeInstance<CannedSequenceInstance>(run, 1.0f, 0.0f, false));
    ASSERT_TRUE(held.back()) << i;
  }
  std::int32_t serial = SequenceInstancePool::Serial();
  EXPECT_FALSE(MakeInstance<CannedSequenceInstance>(run, 1.0f, 0.0f, false));
  EXPECT_EQ(SequenceInstancePool::Serial(), serial);
  EXPECT_EQ(SequenceInstancePool::InUse(), SequenceInstancePool::kSlotCount);
  void* freed = held[40].get();
  held[40].Release();
  EXPECT_EQ(SequenceInstancePool::InUse(), SequenceInstancePool::kSlotCount - 1);
  SeqInstPtr again = MakeInstance<CannedSequenceInstance>(run, 1.0f, 0.0f, false);
  EXPECT_EQ(again.get(), freed) << "the most recently freed slot comes back first";
  EXPECT_EQ(SequenceInstancePool::Serial(), serial + 1);
  EXPECT_EQ(SequenceInstancePool::Info(static_cast<std::uint32_t>(SequenceInstancePool::SlotOf(freed))).typeHash,
            CannedSequenceInstance::TypeHash());
  held.clear();
  again.Release();
  EXPECT_EQ(SequenceInstancePool::InUse(), 0u);
  EXPECT_EQ(SequenceInstancePool::HighWater(), SequenceInstancePool::kSlotCount);
  EXPECT_EQ(CannedSequenceInstance::TypeHash(), TypeHashOf("CannedSequenceInstance"));
  EXPECT_NE(TypeHashOf("SequenceChannel"), 0u);
}

TEST(SequenceInstance, CountedReferencesDestroyAtZero) {
  Runtime rt;
  auto image = MakeBank(kSmallBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  SeqInstPtr a = MakeInstance<CannedSequenceInstance>(bank.GetCanned(0), 1.0f, 0.0f, false);
  EXPECT_EQ(a->refCount, 1);
  SeqInstPtr b = a;
  EXPECT_EQ(a->refCount, 2);
  b = b;  // self-assignment keeps the count
  EXPECT_EQ(a->refCount, 2);
  a.Release();
  EXPECT_EQ(SequenceInstancePool::InUse(), 1u);
  b.Release();
  EXPECT_EQ(SequenceInstancePool::InUse(), 0u);
}

// --- blend curves, channel and actor -------------------------------------------

TEST(BlendCurves, Values) {
  struct Case {
    int type;
    float x, w, tolerance;
  } const cases[] = {
      {3, 0, 1, 0},      {3, 1, 0, 0},        {3, 0.25f, 0.75f, 0}, {0, 1, 0, 0},       {1, 1, 0, 0},
      {2, 1, 0, 0},      {1, 0.5f, 0.5f, 1e-6f}, {1, 0, 0.98201376f, 1e-6f}, {0, 0, 1, 0}, {2, 0, 1, 0},
      {0, 0.975f, 0.5f * 0.0784591f, 1e-5f},  // between the last sample and 0
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BlendWeight(c.type, c.x), c.w, c.tolerance) << "W(" << c.type << ", " << c.x << ")";
}

const char* kChannelBank = R"(
seq canned A
  key clip=WALK end=20 limit=20 tail=5
seq canned B
  key clip=WALK end=30 limit=30 tail=5
seq canned C
  key clip=WALK end=10 limit=10
)";

TEST(SequenceChannel, PlayBlendsAndReplaces) {
  Runtime rt;
  auto image = MakeBank(kChannelBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  auto make = [&](int i) { return SeqInstPtr(MakeInstance<CannedSequenceInstance>(bank.GetCanned(i), 1.0f, 0.0f, false)); };
  Actor actor(AnimGraph::Instance(), 1);
  SequenceChannel* ch = actor.Channel();
  SeqInstPtr a = make(0), b = make(1), c = make(2);
  actor.PlaySequence(a, 0, 0, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(ch->Current().progress, 1.0f);
  actor.PlaySequence(b, 0, 10, nullptr, nullptr, 0, kCurveLinear, 0);
  EXPECT_EQ(ch->Current().instance.get(), b.get());
  EXPECT_EQ(ch->Previous().instance.get(), a.get());
  EXPECT_TRUE(actor.IsBlending());
  EXPECT_FALSE(actor.IsBlendUnderway());
  actor.Step(3);
  EXPECT_NEAR(ch->GetRemainingBlendTime(), 7, 1e-5f);
  // A second play before the blend is half done replaces the incoming one.
  actor.PlaySequence(c, 0, 4, nullptr, nullptr, 0, kCurveLinear, 0);
  EXPECT_EQ(ch->Current().instance.get(), c.get());
  EXPECT_EQ(ch->Previous().instance.get(), a.get());
  actor.Step(3);
  EXPECT_GT(ch->Current().progress, 0.5f);
  // Past half way the incoming instance becomes the outgoing one.
  SeqInstPtr d = make(0);
  actor.PlaySequence(d, 0, 0, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(ch->Current().instance.get(), d.get());
  EXPECT_FALSE(ch->Previous().instance) << "a play without blend drops the old instance";
}

struct HandlerLog {
  int calls = 0;
  SeqInstPtr nested, returned;
};

SeqInstPtrRet NestedPlayHandler(Actor* actor, const SeqInstPtr&, float*, float*, int*, void**, void* data) {
  auto* log = static_cast<HandlerLog*>(data);
  ++log->calls;
  actor->PlaySequence(log->nested, 0.125f, 0, nullptr, data, 7, 0, 0);
  return log->returned;
}

TEST(Actor, EndOfSequenceHandlersAndTheTwoSegmentStep) {
  Runtime rt;
  auto image = MakeBank(kChannelBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  const CannedSequence* a = bank.GetCanned(0);  // duration 15 (end 20, tail 5)
  ASSERT_EQ(a->GetDuration(), 15.0f);
  Actor actor(AnimGraph::Instance(), 1);
  HandlerLog log;
  log.nested = MakeInstance<CannedSequenceInstance>(bank.GetCanned(1), 1.0f, 0.0f, false);
  actor.PlaySequence(MakeInstance<CannedSequenceInstance>(a, 1.0f, 0.0f, false), 0, 0, NestedPlayHandler, &log, 0, 0, 0);
  actor.Step(14);
  // dt equal to the remaining time does not end the instance.
  actor.PrepareStep(1);
  EXPECT_FALSE(actor.StepEnds());
  actor.Update(actor.FirstStep(), true);
  actor.Update(actor.SecondStep(), false);
  EXPECT_EQ(log.calls, 0);
  actor.PrepareStep(2);
  EXPECT_TRUE(actor.StepEnds());
  EXPECT_EQ(actor.FirstStep(), 0.0f);
  EXPECT_EQ(actor.SecondStep(), 2.0f);
  actor.Update(actor.FirstStep(), true);
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(actor.CurrentInstance().get(), log.nested.get()) << "the nested play is the next one";
  EXPECT_EQ(actor.ExtraValue(), 7u);
  EXPECT_FLOAT_EQ(actor.GetPlayFacing(), 0.125f);
  actor.Update(actor.SecondStep(), false);
  EXPECT_FLOAT_EQ(actor.CurrentInstance()->GetTime(), 2.0f) << "the second segment plays the new instance";

  // A handler that returns an instance wins over its own nested play.
  HandlerLog second;
  second.nested = MakeInstance<CannedSequenceInstance>(bank.GetCanned(1), 1.0f, 0.0f, false);
  second.returned = MakeInstance<CannedSequenceInstance>(bank.GetCanned(2), 1.0f, 0.0f, false);
  actor.PlaySequence(MakeInstance<CannedSequenceInstance>(a, 1.0f, 0.0f, false), 0, 0, NestedPlayHandler, &second, 0, 0,
                     0);
  actor.Step(16);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(actor.CurrentInstance().get(), second.returned.get());
}

TEST(Actor, WithoutAHandlerTheCannedSequenceLoops) {
  Runtime rt;
  auto image = MakeBank(kChannelBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  Actor actor(AnimGraph::Instance(), 1);
  SeqInstPtr first = MakeInstance<CannedSequenceInstance>(bank.GetCanned(0), 2.0f, 0.0f, true);
  actor.PlaySequence(first, 0, 0, nullptr, nullptr, 0, 0, 0);
  EXPECT_FLOAT_EQ(first->GetRemainingTime(), 7.5f);
  actor.Step(8);
  auto* next = static_cast<CannedSequenceInstance*>(actor.CurrentInstance().get());
  ASSERT_NE(next, first.get());
  EXPECT_EQ(next->Canned(), bank.GetCanned(0));
  EXPECT_EQ(next->GetRate(), 2.0f);
  EXPECT_TRUE(next->Mirror());
  EXPECT_FLOAT_EQ(next->GetTime(), 1.0f) << "from time 0, then half a tick at rate 2";
  EXPECT_TRUE(actor.IsBlending()) << "the follow-on blends in over the last key's tail";
}

// A follow-on that the full pool cannot give keeps the ended instance
// playing rather than leaving the actor with nothing.
TEST(Actor, AFullPoolKeepsTheCurrentInstancePlaying) {
  Runtime rt;
  auto image = MakeBank(kChannelBank);
  AnimBank bank(image.data(), image.size(), nullptr);
  Actor actor(AnimGraph::Instance(), 1);
  SeqInstPtr first = MakeInstance<CannedSequenceInstance>(bank.GetCanned(2), 1.0f, 0.0f, false);
  ASSERT_TRUE(first);
  actor.PlaySequence(first, 0, 0, nullptr, nullptr, 0, 0, 0);
  std::vector<SeqInstPtr> held;
  for (;;) {
    SeqInstPtr p = MakeInstance<CannedSequenceInstance>(bank.GetCanned(2), 1.0f, 0.0f, false);
    if (!p) break;
    held.push_back(p);
  }
  ASSERT_EQ(SequenceInstancePool::InUse(), SequenceInstancePool::kSlotCount);
  actor.Step(12);
  EXPECT_EQ(actor.CurrentInstance().get(), first.get()) << "the ended instance stays";
  held.clear();
  actor.Step(1);
  ASSERT_TRUE(actor.CurrentInstance());
  EXPECT_NE(actor.CurrentInstance().get(), first.get()) << "with room again the follow-on starts";
}

// --- canned sequences ------------------------------------------------------------

TEST(CannedSequence, RootMotionFromTheRootClip) {
  Runtime rt;
  auto image = MakeBank(R"(
seq canned S
  key clip=WALK end=40 limit=40
seq canned T
  key clip=TURN end=40 limit=40
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  const CannedSequence* s = bank.GetCanned(0);
  for (float t : {0.0f, 3.0f, 39.0f}) EXPECT_EQ(s->KeyIndexAt(t), 0);
  EXPECT_EQ(s->TurnBetween(5, 5, false), 0);
  COORD3 p = s->RootOffsetAt(10, false);
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.z, 10, 1e-3f);
  EXPECT_NEAR(s->GetSpeedAt(10), 1, 1e-3f);
  const CannedSequence* t = bank.GetCanned(1);
  // The root clip turns a quarter over 80 clip ticks; 40 sequence ticks sample half of it.
  EXPECT_NEAR(t->RootTurnAt(40, false), 0.125f, 1e-4f);
  EXPECT_NEAR(t->RootTurnAt(40, true), -0.125f, 1e-4f) << "mirroring negates every turn";
  SeqInstPtr inst = MakeInstance<CannedSequenceInstance>(s, 1.0f, 0.0f, false);
  inst->Start({100, 0, 50}, 0.25f);
  inst->Advance(10);
  EXPECT_NEAR(inst->GetRootPosition()->x, 110, 1e-3f) << "facing a quarter turn moves along +x";
  EXPECT_NEAR(inst->GetRootPosition()->z, 50, 1e-3f);
  EXPECT_NEAR(inst->GetSpeed(), 1, 1e-4f);
  EXPECT_NEAR(inst->GetMoveDirection(), 0.25f, 1e-5f);
}

// Root-offset ramps add their offset along the ramp's curve (here linear)
// to the analytic root offset; x is negated when mirrored, and a ramp that
// ends where it starts adds nothing.
TEST(CannedSequence, RootOffsetRampsFollowTheirCurve) {
  Runtime rt;
  auto image = MakeBank(R"(
seq canned PLAIN
  key clip=WALK end=40 limit=40
seq canned RAMPED
  key clip=WALK end=40 limit=40
  ramp start=10 end=20 curve=3 x=4 z=2
  ramp start=30 end=30 curve=3 x=100 z=100
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  const CannedSequence* plain = bank.GetCanned(0);
  const CannedSequence* ramped = bank.GetCanned(1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(ramped, nullptr);
  struct Case {
    float t;
    float share;  // of the first ramp's offset
  } const cases[] = {{5, 0}, {10, 0}, {15, 0.5f}, {17.5f, 0.75f}, {20, 1}, {35, 1}};
  for (bool m : {false, true})
    for (const Case& c : cases) {
      COORD3 a = plain->RootOffsetAt(c.t, m), b = ramped->RootOffsetAt(c.t, m);
      EXPECT_NEAR(b.x - a.x, (m ? -4 : 4) * c.share, 1e-4f) << c.t << " mirrored " << m;
      EXPECT_NEAR(b.z - a.z, 2 * c.share, 1e-4f) << c.t << " mirrored " << m;
    }
}

// Overlay spans put face and hand clips on their layers at (t - origin) x
// rate; a layer without an active span is reset, mirroring exchanges the two
// hand layers, and two spans of one layer cross-fade over their overlap.
TEST(CannedSequence, OverlaySpansFillTheFaceAndHandLayers) {
  Runtime rt;
  auto image = MakeBank(R"(
seq canned S
  key clip=WALK end=40 limit=40
  span clip=FACEDFLT mask=2 origin=0 start=0 end=10
  span clip=FACEDFLT mask=2 origin=6 start=6 end=20
  span clip=HANDFTL mask=4 origin=0 start=0 end=30 rate=2
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  const CannedSequence* s = bank.GetCanned(0);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->spanCount, 3);
  ClipNodeCache* caches = ClipNodeCache::CreateSet(AnimGraph::Instance());
  for (bool m : {false, true}) {
    PoseTree* tree = PoseTree::Acquire(15);
    s->EvaluateAt(0, m, 8, tree, caches, 1);
    const PoseNode* face = tree->roots[1];
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->kind, PoseNode::kBlend) << "two face spans are active at 8";
    EXPECT_FLOAT_EQ(face->blend.weight, 0.5f) << "(8 - 6) / (10 - 6)";
    int hand = m ? 3 : 2, empty = m ? 2 : 3;
    const PoseNode* h = tree->roots[hand];
    ASSERT_NE(h, nullptr) << m;
    EXPECT_EQ(h->kind, PoseNode::kLayerClip);
    EXPECT_EQ(h->layerBit, 4);
    EXPECT_EQ(h->mirror, m);
    EXPECT_FLOAT_EQ(h->clipSample.time, 16) << "(8 - 0) x 2";
    ASSERT_NE(tree->roots[empty], nullptr) << m;
    EXPECT_EQ(tree->roots[empty]->kind, PoseNode::kLayerReset);
    EXPECT_EQ(tree->roots[empty]->layerIndex, empty);
    PoseTree::Release(tree);
    ClipNodeCache::Age(caches);
  }
  PoseTree* late = PoseTree::Acquire(15);
  s->EvaluateAt(0, false, 35, late, caches, 1);
  for (int layer = 1; layer <= 3; ++layer) {
    ASSERT_NE(late->roots[layer], nullptr) << layer;
    EXPECT_EQ(late->roots[layer]->kind, PoseNode::kLayerReset) << "no span is active at 35";
  }
  PoseTree::Release(late);
  PoseTree* bodyOnly = PoseTree::Acquire(15);
  s->EvaluateAt(0, false, 8, bodyOnly, caches, 0);
  EXPECT_EQ(bodyOnly->roots[1], nullptr) << "without flags the overlays are not evaluated";
  PoseTree::Release(bodyOnly);
  ClipNodeCache::DestroySet(caches);
}

// --- move groups -----------------------------------------------------------------

const char* kLocomotion = R"(
seq canned WALK_F
  tag 39 0 2
  key clip=WALK end=40 limit=40
seq canned RUN_F
  tag 39 0 6
  key clip=WALK end=24 limit=24
seq canned WALK_S
  tag 39 0 2
  tag 40 0 90
  key clip=WALK end=40 limit=40
seq canned RUN_S
  tag 39 0 6
  key clip=WALK end=24 limit=24
seq phase FORWARD
  member WALK_F
  member RUN_F
seq phase SIDE
  member WALK_S
  member RUN_S
seq move LOCO
  mgmember FORWARD
  mgmember SIDE
)";

TEST(MoveGroup, SelectsByDirectionWithWrap) {
  Runtime rt;
  auto image = MakeBank(kLocomotion);
  AnimBank bank(image.data(), image.size(), nullptr);
  const MoveGroup* g = bank.GetMoveGroup(6);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->entryCount, 3);
  // FORWARD travels at 0 (relative direction 0); SIDE at 0.25, stored as 0.75.
  EXPECT_FLOAT_EQ(g->members[0].direction, 0.0f);
  EXPECT_FLOAT_EQ(g->members[1].direction, 0.75f);
  EXPECT_FLOAT_EQ(g->members[2].direction, 1.0f);
  struct Case {
    float x;
    int lower;
    float blend;
  } const cases[] = {{0, 0, 0}, {0.75f, 0, 1}, {-0.25f, 0, 1}, {-0.125f, 1, 0.5f}, {0.375f, 0, 0.5f}};
  for (const Case& c : cases) {
    g->SelectMembers(c.x);
    EXPECT_EQ(g->lower, c.lower) << c.x;
    EXPECT_NEAR(g->blend, c.blend, 1e-5f) << c.x;
  }
  EXPECT_FLOAT_EQ(g->GetMinSpeed(0), 2);
  EXPECT_FLOAT_EQ(g->GetMaxSpeed(0), 6);
  const PhaseMatchedGroup* forward = static_cast<const PhaseMatchedGroup*>(bank.At(4));
  // Speed 4 lies half way: phase rate = (1/40 + 1/24) / 2 with rate scales 1... the
  // measured speeds (1 per tick) differ from the tagged ones, which scales the rates.
  forward->SelectMembers(4);
  EXPECT_EQ(forward->lower, 0);
  EXPECT_FLOAT_EQ(forward->blend, 0.5f);
  EXPECT_NEAR(forward->phaseRate, 0.5f * (2.0f / 40.0f) + 0.5f * (6.0f / 24.0f), 1e-5f);
  EXPECT_GT(g->phaseTableCount, 30u);
}

// The speed and direction tags hold whole numbers: a walk at 3 units per
// tick and a side member at 45 degrees are read as those integers (not as
// float bits), and a fraction in a description is refused.
TEST(MoveGroup, SpeedAndDirectionTagsAreWholeNumbers) {
  Runtime rt;
  auto image = MakeBank(R"(
seq canned WALK_F
  tag 39 0 3
  tag 40 0 45
  key clip=WALK end=40 limit=40
seq canned RUN_F
  tag 39 0 7
  key clip=WALK end=24 limit=24
seq phase FORWARD
  member RUN_F
  member WALK_F
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  const PhaseMatchedGroup* g = static_cast<const PhaseMatchedGroup*>(bank.At(2));
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->GetMinSpeed(), 3.0f);
  EXPECT_FLOAT_EQ(g->GetMaxSpeed(), 7.0f);
  g->SelectMembers(5.0f);
  EXPECT_FLOAT_EQ(g->blend, 0.5f);
  EXPECT_FLOAT_EQ(g->direction, 0.125f);

  std::vector<std::uint8_t> refused;
  std::string error;
  EXPECT_FALSE(animbank::Build("seq canned W\n  tag 39 0 2.5\n  key clip=WALK end=40 limit=40\n", &refused, &error));
  EXPECT_NE(error.find("whole number"), std::string::npos) << error;
}

// A speed below the first member of a three-member group selects the last
// two members (where the search starts) with the blend clamped to 0.
TEST(MoveGroup, ASpeedBelowTheFirstMemberSelectsTheLastTwo) {
  Runtime rt;
  auto image = MakeBank(R"(
seq canned SLOW
  tag 39 0 2
  key clip=WALK end=40 limit=40
seq canned MID
  tag 39 0 4
  key clip=WALK end=40 limit=40
seq canned FAST
  tag 39 0 6
  key clip=WALK end=40 limit=40
seq phase THREE
  member FAST
  member SLOW
  member MID
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  const auto* g = static_cast<const PhaseMatchedGroup*>(bank.At(3));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->memberCount, 3);
  struct Case {
    float v;
    int lower, upper;
    float blend;
  } const cases[] = {{3, 0, 1, 0.5f}, {1, 1, 2, 0}, {5, 1, 2, 0.5f}, {0.5f, 1, 2, 0}, {7, 1, 2, 1}, {2, 0, 1, 0}};
  for (const Case& c : cases) {
    g->SelectMembers(c.v);
    EXPECT_EQ(g->lower, c.lower) << c.v;
    EXPECT_EQ(g->upper, c.upper) << c.v;
    EXPECT_FLOAT_EQ(g->blend, c.blend) << c.v;
  }
}

// The phase of a move-group instance reaches exactly 1 without wrapping; it
// wraps only once it goes beyond 1.
TEST(MoveGroup, ThePhaseWrapsOnlyBeyondOne) {
  Runtime rt;
  auto image = MakeBank(kLocomotion);
  AnimBank bank(image.data(), image.size(), nullptr);
  const MoveGroup* g = bank.GetMoveGroup(6);
  ASSERT_NE(g, nullptr);
  SeqInstPtr walk = MakeInstance<MoveGroupInstance>(g, 0.0f, 2.0f, 0.5f);
  ASSERT_TRUE(walk);
  walk->Start({0, 0, 0}, 0);
  const float half = 0.5f * g->GetCycleLength(0, 2.0f);
  ASSERT_GT(half, 0);
  walk->Advance(half);
  EXPECT_EQ(walk->GetPhase(), 1.0f);
  walk->Advance(half);
  EXPECT_FLOAT_EQ(walk->GetPhase(), 0.5f);
}

// An actor walking 10 s at speed 4 covers 2000 units along its direction.
TEST(MoveGroup, ActorWalksTenSecondsAtSpeedFour) {
  Runtime rt;
  auto image = MakeBank(kLocomotion);
  AnimBank bank(image.data(), image.size(), nullptr);
  Actor actor(AnimGraph::Instance(), 15);
  const float direction = 0.1f;
  SeqInstPtr walk = MakeInstance<MoveGroupInstance>(bank.GetMoveGroup(6), 0.0f, 4.0f, 0.0f);
  actor.SetPosition({0, 0, 0});
  actor.PlaySequence(walk, direction, 0, nullptr, nullptr, 0, 0, 0);
  for (int tick = 0; tick < 500; ++tick) actor.Step(1);
  const COORD3& p = actor.RootPosition();
  float along = p.x * std::sin(2 * 3.14159265f * direction) + p.z * std::cos(2 * 3.14159265f * direction);
  EXPECT_NEAR(along, 2000.0f, 1.0f);
  EXPECT_NEAR(std::hypot(p.x, p.z), 2000.0f, 1.0f);
  EXPECT_GE(walk->GetPhase(), 0);
  EXPECT_LE(walk->GetPhase(), 1);
  EXPECT_EQ(actor.CurrentInstance().get(), walk.get()) << "a move group never ends";
}

// --- contacts, composites, cameras and branches -----------------------------------

const char* kContacts = R"(
seq canned LOW
  tag 27 10 1.5 2 3
  tag 42 0 0.0
  tag 21 0 0.0 0.1 0.1
  key clip=WALK end=30 limit=30
seq canned HIGH
  tag 27 20 2.5 4 5
  tag 42 0 10.0
  tag 21 0 0.25 0.1 0.1
  key clip=WALK end=40 limit=40
seq contact BC
  member LOW
  member HIGH
seq composite CO
  member LOW
  member HIGH
seq list POLE
  member CO
seq camera CAM
  camparams 7 9
  camkey time=10 channel=6 in=1 out=2 tin=0 tout=0
  camkey time=20 channel=0 in=0 out=10 tin=0 tout=1
  camkey time=40 channel=0 in=30 out=30 tin=1 tout=0 event=1
)";

TEST(BlendedContact, BracketAndWeights) {
  Runtime rt;
  auto image = MakeBank(kContacts);
  AnimBank bank(image.data(), image.size(), nullptr);
  auto* bc = static_cast<const BlendedContact*>(bank.At(2));
  std::int16_t e, l;
  bc->GetContactTimeRange(&e, &l);
  EXPECT_EQ(e, 10);
  EXPECT_EQ(l, 20);
  ContactBracket br;
  EXPECT_FLOAT_EQ(bc->BracketWeight(12.5f, &br), 0.25f);
  EXPECT_EQ(br.lower, bank.GetCanned(0));
  EXPECT_EQ(br.upper, bank.GetCanned(1));
  float a, b, c;
  ASSERT_TRUE(bc->GetContactValues(12.5f, &a, &b, &c));
  EXPECT_FLOAT_EQ(b, 1.5f * 0.75f + 2.5f * 0.25f);
  EXPECT_FLOAT_EQ(a, 2 * 0.75f + 4 * 0.25f);
  // At a member's contact time that member is the lower one, weight 0.
  ContactBracket at;
  EXPECT_EQ(bc->BracketWeight(10, &at), 0);
  EXPECT_EQ(at.lower, bank.GetCanned(0));
  ContactBracket none{nullptr, nullptr, 9};
  EXPECT_EQ(bc->BracketWeight(25, &none), 0);
  EXPECT_EQ(none.lower, nullptr) << "nothing written outside the contact range";
  EXPECT_EQ(none.weight, 9);
  EXPECT_EQ(bc->NearestMember(18), bank.GetCanned(1));
}

TEST(CompositeSequence, ClampsAndPolesChoose) {
  Runtime rt;
  auto image = MakeBank(kContacts);
  AnimBank bank(image.data(), image.size(), nullptr);
  auto* co = static_cast<const CompositeSequence*>(bank.At(3));
  ContactBracket br = co->FindBracket(99);
  EXPECT_EQ(br.lower, bank.GetCanned(1)) << "beyond the range: clamped onto the nearest member";
  EXPECT_EQ(br.weight, 0);
  br = co->FindBracket(2.5f);
  EXPECT_FLOAT_EQ(br.weight, 0.25f);
  EXPECT_FLOAT_EQ(co->windowLow, -0.1f);
  EXPECT_FLOAT_EQ(co->windowHigh, 0.35f);
  auto* pole = static_cast<const SequenceList*>(bank.At(4));
  bool fits = false;
  EXPECT_EQ(ChooseComposite(pole, 8, 0.25f, &fits), co);
  EXPECT_TRUE(fits);
  EXPECT_EQ(ChooseMember(pole, 8, 0.25f, nullptr), bank.GetCanned(1));
  auto inst = MakeInstance<ContactPoleInstance>(pole, 8.0f, 0.25f, 1.0f, 0.0f, false);
  ASSERT_TRUE(inst);
  EXPECT_EQ(inst->GetChosenComposite(), co);
  inst->Start({0, 0, 0}, 0);
  EXPECT_FLOAT_EQ(inst->GetRemainingTime(), 30) << "the chosen composite's first member's duration";
}

// A pole of two composites: the parameter's distance from each range
// decides first; when both contain it, the member window nearer the wanted
// direction, the later composite winning an exact tie. A composite whose
// member has no direction window is never chosen.
TEST(CompositeSequence, PolesChooseByRangeThenDirection) {
  Runtime rt;
  auto image = MakeBank(R"(
seq canned A0
  tag 42 0 0.0
  tag 21 0 0.0 0.1 0.1
  key clip=WALK end=30 limit=30
seq canned A1
  tag 42 0 10.0
  tag 21 0 0.0 0.1 0.1
  key clip=WALK end=30 limit=30
seq canned B0
  tag 42 0 5.0
  tag 21 0 0.25 0.1 0.1
  key clip=WALK end=30 limit=30
seq canned B1
  tag 42 0 20.0
  tag 21 0 0.25 0.1 0.1
  key clip=WALK end=30 limit=30
seq canned N0
  tag 42 0 0.0
  key clip=WALK end=30 limit=30
seq canned N1
  tag 42 0 20.0
  key clip=WALK end=30 limit=30
seq composite CA
  member A0
  member A1
seq composite CB
  member B0
  member B1
seq composite CN
  member N0
  member N1
seq list AB
  member CA
  member CB
seq list BA
  member CB
  member CA
seq list AN
  member CA
  member CN
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  const Sequence* ca = bank.At(6);
  const Sequence* cb = bank.At(7);
  auto* ab = static_cast<const SequenceList*>(bank.At(9));
  auto* ba = static_cast<const SequenceList*>(bank.At(10));
  auto* an = static_cast<const SequenceList*>(bank.At(11));
  ASSERT_EQ(ca->GetKind(), kKindComposite);
  ASSERT_EQ(ab->GetKind(), kKindList);
  struct Case {
    const SequenceList* pole;
    float p, d;
    const Sequence* chosen;
  } const cases[] = {
      {ab, 2, 0.25f, ca},    // only CA's range holds 2, whatever the direction
      {ab, 15, 0.0f, cb},    // only CB's holds 15
      {ab, 7, 0.2f, cb},     // both: CB's window is nearer
      {ab, 7, 0.05f, ca},
      {ab, 7, 0.125f, cb},   // an exact tie: the later one
      {ba, 7, 0.125f, ca},
      {an, 7, 0.0f, ca},     // CN, later, contains 7 too but has no window to test
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseComposite(c.pole, c.p, c.d, nullptr), c.chosen) << c.p << " " << c.d;
}

TEST(BlendedContactInstance, ClampsChoosesAndTimesTheBlend) {
  Runtime rt;
  auto image = MakeBank(kContacts);
  AnimBank bank(image.data(), image.size(), nullptr);
  auto* bc = static_cast<const BlendedContact*>(bank.At(2));
  const CannedSequence* low = bank.GetCanned(0);
  const CannedSequence* high = bank.GetCanned(1);
  struct Case {
    float parameter, clamped;
    const CannedSequence* chosen;
    std::int32_t duration;
  } cases[] = {
      {25, 20, high, 40},   // beyond the range: the nearest end
      {5, 10, low, 30},     // below it
      {15, 15, low, 35},    // a weight of exactly 0.5 takes the second (lower) member
      {17.5f, 17.5f, high, 37},
  };
  for (const Case& c : cases) {
    auto inst = MakeInstance<BlendedContactInstance>(bc, c.parameter, false);
    ASSERT_TRUE(inst);
    EXPECT_FLOAT_EQ(inst->Parameter(), c.clamped) << c.parameter;
    EXPECT_EQ(inst->Chosen(), c.chosen) << c.parameter;
    EXPECT_EQ(inst->Duration(), c.duration) << c.parameter;
    inst->Start({0, 0, 0}, 0);
    EXPECT_FLOAT_EQ(inst->GetRemainingTime(), float(c.duration));
  }
  auto inst = MakeInstance<BlendedContactInstance>(bc, 12.0f, false);
  EXPECT_EQ(inst->GetTypeHash(), TypeHashOf("BlendedContactInstance"));
  EXPECT_EQ(inst->GetSequenceKind(), 4);
  // Without a follow-on the chosen member plays on from its start.
  inst->Start({0, 0, 0}, 0);
  SeqInstPtr next = inst->NextInstance();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->GetSequence(), inst->Chosen());
  EXPECT_EQ(next->GetTime(), 0);
}

TEST(BlendedContactInstance, OneMemberMovesLikeItsCannedInstance) {
  Runtime rt;
  auto image = MakeBank(kContacts);
  AnimBank bank(image.data(), image.size(), nullptr);
  auto* bc = static_cast<const BlendedContact*>(bank.At(2));
  auto blended = MakeInstance<BlendedContactInstance>(bc, 10.0f, false);
  auto canned = MakeInstance<CannedSequenceInstance>(bank.GetCanned(0), 1.0f, 0.0f, false);
  blended->Start({5, 0, 5}, 0.25f);
  canned->Start({5, 0, 5}, 0.25f);
  for (int i = 0; i < 12; ++i) {
    blended->Advance(1);
    canned->Advance(1);
  }
  EXPECT_NEAR(blended->GetRootPosition()->x, canned->GetRootPosition()->x, 1e-3f);
  EXPECT_NEAR(blended->GetRootPosition()->z, canned->GetRootPosition()->z, 1e-3f);
  EXPECT_GT(blended->GetRootPosition()->x, 5.5f) << "it moved along its facing";
  EXPECT_NEAR(blended->GetSpeed(), canned->GetSpeed(), 1e-3f);
  EXPECT_NEAR(blended->GetFacing(), canned->GetFacing(), 1e-5f);
}

TEST(CompositeSequenceInstance, StartTimeClampsAndRepeats) {
  Runtime rt;
  auto image = MakeBank(kContacts);
  AnimBank bank(image.data(), image.size(), nullptr);
  auto* co = static_cast<const CompositeSequence*>(bank.At(3));
  // At 8 the nearest member is HIGH (40 ticks).
  auto late = MakeInstance<CompositeSequenceInstance>(co, 8.0f, 1.0f, 999.0f, false);
  ASSERT_TRUE(late);
  EXPECT_FLOAT_EQ(late->StartTime(), 40) << "started past its length: at its end";
  late->Start({0, 0, 0}, 0);
  EXPECT_FLOAT_EQ(late->GetRemainingTime(), 0);
  auto early = MakeInstance<CompositeSequenceInstance>(co, 8.0f, 2.0f, -5.0f, false);
  EXPECT_FLOAT_EQ(early->StartTime(), 0);
  early->Start({0, 0, 0}, 0);
  EXPECT_FLOAT_EQ(early->GetRemainingTime(), 20) << "(length - time) / rate";
  EXPECT_EQ(early->GetTypeHash(), TypeHashOf("CompositeSequenceInstance"));
  EXPECT_EQ(early->GetSequenceKind(), kKindCanned);
  early->Advance(3);
  EXPECT_FLOAT_EQ(early->GetTime(), 6);
  SeqInstPtr again = early->NextInstance();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetSequence(), co) << "without a follow-on the composite repeats";
  EXPECT_EQ(again->GetTime(), 0);
}

TEST(CameraSequencePlayer, KeysCacheAndEvents) {
  Runtime rt;
  auto image = MakeBank(kContacts);
  AnimBank bank(image.data(), image.size(), nullptr);
  auto* cam = static_cast<const CameraSequence*>(bank.At(5));
  CameraSequencePlayer player;
  player.Setup(cam, 0, {0, 0, 0}, false);
  EXPECT_EQ(player.Parameter(0), 7u);
  EXPECT_FLOAT_EQ(player.Evaluate(6, 5), 1) << "a single key: value in before it";
  EXPECT_FLOAT_EQ(player.Evaluate(6, 15), 2) << "and value out after it";
  EXPECT_FLOAT_EQ(player.Evaluate(1, 15), 500) << "a channel without keys has its default";
  float mid = player.Evaluate(0, 30);
  EXPECT_GT(mid, 10);
  EXPECT_LT(mid, 30);
  EXPECT_FLOAT_EQ(player.Evaluate(0, 30.00005f), mid) << "within 0.0001 the cached values return";
  player.Setup(cam, 0, {100, 0, 0}, true);
  EXPECT_NEAR(player.Evaluate(0, 30.00005f), 100 - mid, 1e-4f) << "a new set-up never answers with old values";
  EXPECT_FALSE(player.PassEvents(39));
  EXPECT_TRUE(player.PassEvents(1));
}

TEST(BranchingTouch, TakesTheBranchWhoseWindowHoldsTheDirection) {
  Runtime rt;
  auto image = MakeBank(R"(
record L target=LEFT time=5 blend=2
record R target=RIGHT time=5 blend=2
record N target=NONE time=5 blend=2
seq canned TOUCH
  branches L,R,N
  key clip=WALK end=30 limit=30
seq canned LEFT
  tag 21 0 -0.25 0.1 0.1
  key clip=WALK end=20 limit=20
seq canned RIGHT
  tag 21 0 0.25 0.1 0.1
  key clip=WALK end=20 limit=20
seq canned NONE
  key clip=WALK end=20 limit=20
)");
  AnimBank bank(image.data(), image.size(), nullptr);
  Actor actor(AnimGraph::Instance(), 1);
  struct Case {
    float direction;
    std::vector<float> steps;
    const Sequence* after;
    float time;
  } const cases[] = {
      {0.25f, {5, 1}, bank.At(2), 1},  // a branch time exactly at the current time is taken
      {-0.25f, {6}, bank.At(1), 1},
      {0.25f, {5}, bank.At(0), 5},  // one at time + dt waits for the next step
      {0.0f, {6}, bank.At(0), 6},   // no window holds the direction; NONE has none to test
  };
  for (const Case& c : cases) {
    auto touch = MakeInstance<BranchingTouch>(bank.GetCanned(0), &bank, AnimGraph::Instance(), &actor);
    ASSERT_TRUE(touch);
    touch->targetDirection = c.direction;
    touch->Start({0, 0, 0}, 0);
    for (float dt : c.steps) touch->Advance(dt);
    EXPECT_EQ(touch->GetSequence(), c.after) << c.direction << " " << c.steps.size();
    EXPECT_FLOAT_EQ(touch->GetTime(), c.time) << c.direction << " " << c.steps.size();
  }
  EXPECT_EQ(FindBranchByDirection(bank.At(0), &bank, 0.24f, 0, 0), bank.GetCanned(2));
  EXPECT_EQ(FindBranchByDirection(bank.At(0), &bank, -0.3f, 0, 0), bank.GetCanned(1));
  ASSERT_NE(bank.GetCanned(3), nullptr);
  EXPECT_NE(FindBranchByDirection(bank.At(0), &bank, 0.0f, 0, 0), bank.GetCanned(3))
      << "a target without a direction window is never chosen";
  // The targets are looked up in the bank given: here one whose same
  // indices hold the windows swapped.
  auto other = MakeBank(R"(
seq canned TOUCH
  key clip=WALK end=30 limit=30
seq canned LEFT2
  tag 21 0 0.25 0.1 0.1
  key clip=WALK end=20 limit=20
seq canned RIGHT2
  tag 21 0 -0.25 0.1 0.1
  key clip=WALK end=20 limit=20
)");
  AnimBank second(other.data(), other.size(), nullptr);
  EXPECT_EQ(FindBranchByDirection(bank.At(0), &second, 0.24f, 0, 0), second.GetCanned(1));
  EXPECT_EQ(FindBranchByDirection(bank.At(0), &second, -0.3f, 0, 0), second.GetCanned(2));
  EXPECT_EQ(FindBranchByDirection(bank.At(0), nullptr, 0.24f, 0, 0), bank.GetCanned(2))
      << "without a bank the sequence's own";
}

}  // namespace
