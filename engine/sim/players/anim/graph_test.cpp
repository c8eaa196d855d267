/*
 * Checks the animation graph through its public calls and compares the results with hand-worked
 * numbers, pool counts and Eigen's transforms. Pose tests build trees from clip nodes, blend or
 * turn them, and evaluate them into a matrices node. A recording sampler stands in for the layer
 * evaluators, so the order of sampled clips shows which branches were visited. The graph is one
 * per process, so a test that creates it also destroys it, and the holds on nodes and trees are
 * given back first. The last tests build small animation banks from text and read the sequences
 * back.
 */
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "tools/animbank-build/animbank.h"

namespace {

// Counts the clip samples the graph asks for.
struct Sampling {
  std::vector<std::string> clips;
  // Records the clip's name and reports success without writing any pose floats, so an evaluation
  // sees whatever the test itself put into PoseFloats().
  static bool Sample(void* self, int, const AnimClip* clip, float, bool, float*) {
    static_cast<Sampling*>(self)->clips.push_back(clip->name);
    return true;
  }
};

// Owns the process-wide graph for one test, with the recording sampler and three clips. The graph
// keeps pointers to the sampler context and the record bytes, both members here. The destructor
// body runs before members are destroyed, so the graph is gone before they are.
struct Graph {
  Sampling sampling;
  std::uint8_t bytes[32] = {};
  const AnimClip* a;
  const AnimClip* b;
  const AnimClip* face;
  Graph() {
    AnimGraph* g = AnimGraph::Create(AnimGraphConfig{});
    g->SetLayerSampler(Sampling::Sample, &sampling);
    a = g->AddClip("A", bytes, 32);
    b = g->AddClip("B", bytes, 32);
    face = g->AddClip("F", bytes, 32);
  }
  ~Graph() { AnimGraph::Destroy(); }
};

TEST(AnimGraph, PoolSizesAndLimits) {
  AnimGraphConfig config;
  EXPECT_EQ(config.poseTreeCount, 107u);
  EXPECT_EQ(config.poseNodeCount, 664u);
  EXPECT_EQ(config.matricesNodeCount, 25u);
  EXPECT_EQ(MOVERT::SequenceInstancePool::kSlotCount, 125u);
  EXPECT_EQ(MOVERT::BankRegistry::kMaxBanks, 5);
  EXPECT_EQ(MOVERT::MoveGroup::kPhaseTableSize, 128);
  EXPECT_EQ(MOVERT::CameraSequencePlayer::kMaxKeys, 20);
  EXPECT_EQ(MOVERT::CameraSequencePlayer::kChannels, 13);
  // 51 bones of three four-float vectors, 48 bytes each, make 2448 bytes with no padding.
  EXPECT_EQ(sizeof(MatricesNode), 51u * 48u);
}

// The weight is the right child's share. With threshold 0.05, weight 0.97 leaves the left child
// 0.03, so only B is sampled; weight 0.03 drops B in the same way. When both are sampled, the left
// child comes first.
TEST(AnimGraph, BlendThresholdSkipsANegligibleBranch) {
  Graph g;
  struct Case {
    float weight, threshold;
    std::vector<std::string> sampled;
  } const cases[] = {
      {0.97f, 0.05f, {"B"}},       // 1 - w below the threshold: the right child alone
      {0.97f, 0.0f, {"A", "B"}},   // full quality: both
      {0.03f, 0.05f, {"A"}},
      {0.5f, 0.05f, {"A", "B"}},
      {1.0f, 0.0f, {"B"}},         // at the end of the range: one child
  };
  for (const Case& c : cases) {
    PoseTree* tree = PoseTree::Acquire(1);
    PoseTree* other = PoseTree::Acquire(1);
    // CreateClipNode's result is not kept here; the pointer is fetched from the blend node later
    // so that its creation hold can be released.
    PoseTree::AddClipSample(tree, 1, PoseNode::CreateClipNode(1, {g.a, nullptr}, 1), 0, false, 0);
    PoseTree::AddClipSample(other, 1, PoseNode::CreateClipNode(1, {g.b, nullptr}, 1), 0, false, 0);
    PoseTree::BlendWith(tree, other, c.weight);
    EXPECT_EQ(other->roots[0], nullptr) << "the other tree is emptied";
    MatricesNode* node = MatricesNode::Acquire();
    // The list grows with each evaluation, so it is emptied to keep the previous case's clips out
    // of this comparison.
    g.sampling.clips.clear();
    PoseTree::EvaluateInto(tree, node, false, c.threshold);
    EXPECT_EQ(g.sampling.clips, c.sampled) << c.weight << " " << c.threshold;
    MatricesNode::Release(node);
    // The clip nodes were made with one hold each; the trees took another.
    PoseNode* left = tree->roots[0]->blend.left;
    PoseNode* right = tree->roots[0]->blend.right;
    PoseNode::Release(left);
    PoseNode::Release(right);
    // The tree goes after the creation holds, because left and right were read through it and its
    // own holds kept them alive until now. The emptied other tree still occupies a pool slot and
    // needs its own release.
    PoseTree::Release(tree);
    PoseTree::Release(other);
  }
  // Counted after all the cases, so one hold left over in any round would show up here.
  EXPECT_EQ(AnimGraph::Instance()->NodesInUse(), 0u);
  EXPECT_EQ(AnimGraph::Instance()->TreesInUse(), 0u);
}

// With no pose buffers left for its two children a blend shows its dominant child.
TEST(AnimGraph, BlendWithoutFreeMatricesNodesShowsTheDominantChild) {
  // The pool is drained first, and one of the held nodes then serves as the destination. Weight
  // 0.6 gives B the larger share against A's 0.4, and threshold 0 rules out a skip by weight, so
  // sampling B alone comes from the lack of buffers.
  Graph g;
  std::vector<MatricesNode*> held;
  while (MatricesNode* n = MatricesNode::Acquire()) held.push_back(n);
  ASSERT_EQ(held.size(), 25u);
  PoseTree* tree = PoseTree::Acquire(1);
  PoseTree* other = PoseTree::Acquire(1);
  PoseNode* na = PoseNode::CreateClipNode(1, {g.a, nullptr}, 1);
  PoseNode* nb = PoseNode::CreateClipNode(1, {g.b, nullptr}, 1);
  PoseTree::AddClipSample(tree, 1, na, 0, false, 0);
  PoseTree::AddClipSample(other, 1, nb, 0, false, 0);
  PoseTree::BlendWith(tree, other, 0.6f);
  PoseTree::EvaluateInto(tree, held[0], false, 0);
  EXPECT_EQ(g.sampling.clips, std::vector<std::string>{"B"});
  PoseNode::Release(na);
  PoseNode::Release(nb);
  PoseTree::Release(tree);
  PoseTree::Release(other);
  for (MatricesNode* n : held) MatricesNode::Release(n);
}

// Mask 3 covers layer bits 1 and 2, and bit 2 lives in roots[1]. The times 5.0 and 5.0005 are not
// equal but count as the same, so the match has a small tolerance.
TEST(AnimGraph, LayerClipsOfTheSameClipAndTimeKeepOneNode) {
  Graph g;
  PoseTree* tree = PoseTree::Acquire(3);
  PoseTree* other = PoseTree::Acquire(3);
  PoseNode* f1 = PoseNode::CreateClipNode(2, {g.face, nullptr}, 3);
  PoseNode* f2 = PoseNode::CreateClipNode(2, {g.face, nullptr}, 3);
  PoseTree::AddClipSample(tree, 2, f1, 0, false, 5.0f);
  PoseTree::AddClipSample(other, 2, f2, 0, false, 5.0005f);
  PoseTree::BlendWith(tree, other, 0.5f);
  EXPECT_EQ(tree->roots[1], f1) << "no blend node for the same face clip at the same time";
  PoseTree::Release(other);
  PoseNode::Release(f2);
  // Only f1 is left: f2 has lost its holds, and neither the face layer nor the empty body layer
  // got a blend node.
  EXPECT_EQ(AnimGraph::Instance()->NodesInUse(), 1u);
  PoseTree::Release(tree);
  PoseNode::Release(f1);
  EXPECT_EQ(AnimGraph::Instance()->NodesInUse(), 0u);
}

// Nodes from Get belong to the cache, so the test never releases them itself. DestroySet gives
// them back, and must run before the graph goes because the nodes live in its pool.
TEST(ClipNodeCache, SharingWithinAFrameAndAgeing) {
  Graph g;
  ClipNodeCache* set = ClipNodeCache::CreateSet(AnimGraph::Instance());
  // A layer is named by exactly one of the bits 1, 2, 4 and 8: 3 combines two bits and 16 lies
  // past the last.
  EXPECT_EQ(ClipNodeCache::ForLayer(set, 3), nullptr);
  EXPECT_EQ(ClipNodeCache::ForLayer(set, 16), nullptr);
  ClipNodeCache* body = ClipNodeCache::ForLayer(set, 1);
  ClipNodeCache* faces = ClipNodeCache::ForLayer(set, 2);
  PoseNode* first = ClipNodeCache::Get(body, {g.a, nullptr}, 1);
  PoseNode* second = ClipNodeCache::Get(body, {g.a, nullptr}, 1);
  EXPECT_NE(first, second) << "an entry used this frame is not shared again";
  ClipNodeCache::Age(set);
  // Both entries now match the key and are free for use again; the search answers the earlier one.
  EXPECT_EQ(ClipNodeCache::Get(body, {g.a, nullptr}, 1), first) << "next frame the first entry comes back";
  PoseNode* face = ClipNodeCache::Get(faces, {g.face, nullptr}, 3);
  // A tree's hold keeps a node alive after the cache lets it go.
  PoseTree* tree = PoseTree::Acquire(3);
  PoseTree::AddClipSample(tree, 2, face, 0, false, 1);
  for (int frame = 0; frame < 20; ++frame) ClipNodeCache::Age(set);
  EXPECT_NE(faces->entries[0].node, nullptr) << "20 frames unasked: kept";
  ClipNodeCache::Age(set);
  EXPECT_EQ(faces->entries[0].node, nullptr) << "the 21st frame drops a face entry";
  EXPECT_NE(body->entries[0].node, nullptr) << "body entries never expire by age";
  EXPECT_EQ(face->kind, PoseNode::kLayerClip) << "the tree still holds it";
  PoseTree::Release(tree);
  // The tree's hold was the last, so the node is back in the pool. Its kind can still be read
  // because the pool's storage lasts as long as the graph.
  EXPECT_EQ(face->kind, PoseNode::kFree);
  ClipNodeCache::DestroySet(set);
  EXPECT_EQ(AnimGraph::Instance()->NodesInUse(), 0u);
}

TEST(AnimGraph, ClipLookupFallsBackToTheDefaultClips) {
  Graph g;
  AnimGraph::Instance()->AddClip("AAAAAA", g.bytes, 32);
  AnimGraph::Instance()->AddClip("AAAAAA.root", g.bytes, 32);
  ClipKey k = AnimGraph::FindClip("MISSING", true);
  ASSERT_NE(k.clip, nullptr);
  EXPECT_EQ(k.clip->name, "AAAAAA");
  EXPECT_EQ(k.root->name, "AAAAAA.root");
  // A clip that exists is answered itself; the default replaces only a missing name.
  EXPECT_EQ(AnimGraph::FindClip("A", true).clip, g.a);
  EXPECT_EQ(AnimGraph::DefaultClip(1).clip->name, "AAAAAA");
  EXPECT_EQ(AnimGraph::DefaultClip(2).clip->name, "AAAAAA") << "no FACEDFLT loaded: the body default";
  // Angles are in turns and wrap into the range from -0.5 up to but not including 0.5: a half turn
  // becomes -0.5, and -0.75 gains a whole turn to give 0.25.
  EXPECT_EQ(ANIM_wrapTurns(0.5f), -0.5f);
  EXPECT_EQ(ANIM_wrapTurns(-0.75f), 0.25f);
}

TEST(AnimGraph, SetsTakeFourSlotsAndTheirClipsHaveNoFallback) {
  Graph g;
  AnimGraph* graph = AnimGraph::Instance();
  // The default clip is loaded so that the null answers below really show the missing fallback,
  // not just an absent default.
  graph->AddClip("AAAAAA", g.bytes, 32);
  graph->AddClip("crowd.WAVE", g.bytes, 32);
  for (int i = 0; i < AnimGraph::kSetSlots; ++i) EXPECT_EQ(graph->RegisterSet("set" + std::to_string(i)), i);
  EXPECT_EQ(graph->RegisterSet("fifth"), -1);
  graph->UnregisterSet("set1");
  EXPECT_EQ(graph->RegisterSet("crowd"), 1) << "the first free slot";
  EXPECT_EQ(AnimGraph::FindClipInSet("crowd", "WAVE", true).clip->name, "crowd.WAVE");
  // The root was asked for, but no "crowd.WAVE.root" is loaded, so the key has a clip and a null
  // root.
  EXPECT_EQ(AnimGraph::FindClipInSet("crowd", "WAVE", true).root, nullptr);
  EXPECT_EQ(AnimGraph::FindClipInSet("crowd", "CHEER", false).clip, nullptr) << "no fallback within a set";
}

// The 26 body matrices: each bone's local rotation and translation,
// concatenated down a branching skeleton and placed at the root; a bone query
// walks the bone's ancestors instead and must give the same matrix. Both are
// checked against Eigen's transforms (column vectors: our matrices are their
// transposes).
TEST(MatricesNode, BodyMatricesAndBoneQueriesAgreeWithEigen) {
  Graph g;
  std::int16_t parents[kPoseBones];
  // Every fourth bone hangs from b / 2 and the others from the bone before, so 4 and 5 have
  // parents 2 and 4. A parent's index is always lower than its child's, which ends the ancestor
  // walk below at the root's -1.
  for (int b = 0; b < kPoseBones; ++b) parents[b] = static_cast<std::int16_t>(b == 0 ? -1 : b % 4 == 0 ? b / 2 : b - 1);
  AnimGraph::Instance()->SetSkeleton(parents, nullptr, nullptr);
  // Eigen's random functions draw from std::rand, so a fixed seed repeats the same poses on a
  // given platform.
  std::srand(5);
  MatricesNode node;
  // Supplies the scale of 1; the loop below overwrites every rotation and translation.
  node.Reset();
  std::vector<Eigen::Affine3f> local(kPoseBones);
  for (int b = 0; b < kPoseBones; ++b) {
    Eigen::Quaternionf q = Eigen::Quaternionf::UnitRandom();
    Eigen::Vector3f t = Eigen::Vector3f::Random() * 10;
    float* r = node.bones[b].rotation;
    r[0] = q.x(), r[1] = q.y(), r[2] = q.z(), r[3] = q.w();
    float* p = node.bones[b].translation;
    p[0] = t.x(), p[1] = t.y(), p[2] = t.z(), p[3] = 1;
    local[b] = Eigen::Translation3f(t) * q;
  }
  const COORD3 root{100, 2, -50};
  float out[kBodyBones][16];
  MatricesNode::ToBoneMatrices(&node, root, out);
  for (int b = 0; b < kBodyBones; ++b) {
    Eigen::Affine3f world = local[b];
    // Each ancestor is multiplied on the left, from the bone up to the root. Bone 5 gives local[0]
    // * local[1] * local[2] * local[4] * local[5], and the root position is then applied
    // outermost.
    for (int a = parents[b]; a >= 0; a = parents[a]) world = local[a] * world;
    world = Eigen::Translation3f(root.x, root.y, root.z) * world;
    const Eigen::Matrix4f& w = world.matrix();
    float query[16], moved[3];
    const float in[3] = {1, -2, 3};
    MatricesNode::QueryBone(&node, b, root, in, moved, query);
    Eigen::Vector3f expected = world * Eigen::Vector3f(1, -2, 3);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        // The tolerance grows with the value, since translations near 100 carry a larger float
        // error than rotation terms. The swapped indices (c, r) do the transposing: row 3 of our
        // matrix is Eigen's translation column.
        float scale = 1 + std::fabs(w(c, r));
        EXPECT_NEAR(out[b][4 * r + c], w(c, r), 1e-4f * scale) << "bone " << b << " row " << r << " col " << c;
        EXPECT_NEAR(query[4 * r + c], w(c, r), 1e-4f * scale) << "query of bone " << b;
      }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(moved[k], expected[k], 1e-3f) << "bone " << b;
  }
}

TEST(MatricesNode, TurnsLookAndLean) {
  Graph g;
  float* f = AnimGraph::Instance()->PoseFloats();
  f[3] = 1;  // bone 0: no rotation, one unit along x
  f[4] = 1;
  // The height of bone 0. A turn about y leaves it alone, so the lean check at the end can start
  // from 2.
  f[5] = 2;
  f[27] = 1;  // bone 5 unturned
  MatricesNode* m = MatricesNode::Acquire();
  m->Reset();
  PoseTree* tree = PoseTree::Acquire(1);
  PoseTree::AddClipSample(tree, 1, PoseNode::CreateClipNode(1, {g.a, nullptr}, 1), 0.25f, false, 0);
  PoseTree::RotateRoot(tree, 0.25f);
  PoseTree::EvaluateInto(tree, m, false, 0);
  // The sample's facing 0.25 cancels the quarter the clip is authored at;
  // the turn node adds a quarter turn about y.
  const float* q = m->bones[0].rotation;
  // q and t point into the node rather than copying it, so the checks after ApplyLean read the
  // changed values.
  const float* t = m->bones[0].translation;
  // A quarter turn about y is (0, sin 45°, 0, cos 45°), and it carries the offset (1, 0, 0) to (0,
  // 0, -1).
  EXPECT_NEAR(q[1], 0.70710677f, 1e-6f);
  EXPECT_NEAR(q[3], 0.70710677f, 1e-6f);
  EXPECT_NEAR(t[0], 0, 1e-6f);
  EXPECT_NEAR(t[2], -1, 1e-6f);
  MatricesNode::ApplyLook(m, 0, 0, true);
  EXPECT_NEAR(m->bones[5].rotation[3], 1, 1e-6f) << "no look changes nothing";
  MatricesNode::ApplyLean(m, 0.1f, 0);
  // q x (0, sin(pi a), 0, cos(pi a)) and the hips sink by cos(2 pi a).
  float s = std::sin(3.14159265f * 0.1f), c = std::cos(3.14159265f * 0.1f);
  // Adding half-angles, 45° plus 18° gives sin 63°, about 0.891. The height becomes 2 * cos 36°,
  // about 1.618.
  EXPECT_NEAR(q[1], 0.70710677f * c + 0.70710677f * s, 1e-5f);
  EXPECT_NEAR(t[1], 2 * std::cos(2 * 3.14159265f * 0.1f), 1e-5f);
  // The clip node's creation hold is reached through the turn node, so it has to be released while
  // the tree still holds that turn node.
  PoseNode::Release(tree->roots[0]->turn.child);
  PoseTree::Release(tree);
  MatricesNode::Release(m);
}

TEST(MoveGroup, PhaseTableIsCutAt128Entries) {
  AnimGraph::Create(AnimGraphConfig{});
  MOVERT::SequenceInstancePool::Create(125);
  std::vector<std::uint8_t> image;
  std::string error;
  ASSERT_TRUE(animbank::Build(R"(
seq canned SLOW
  tag 39 0 1
  key end=40 limit=40
seq canned FAST
  tag 39 0 40
  key end=40 limit=40
seq phase P
  member SLOW
  member FAST
seq move M
  mgmember P
)",
                              &image, &error))
      << error;
  MOVERT::AnimBank bank(image.data(), image.size(), nullptr);
  // Sequences are numbered in the order of the text: SLOW 0, FAST 1, P 2 and M 3.
  ASSERT_NE(bank.GetMoveGroup(3), nullptr);
  EXPECT_EQ(bank.GetMoveGroup(3)->phaseTableCount, 128u) << "a maximum speed of 40 would need 203 entries";
  MOVERT::SequenceInstancePool::Destroy();
  AnimGraph::Destroy();
}

TEST(CameraSequencePlayer, KeysBeyondTwentyAChannelAreDropped) {
  AnimGraph::Create(AnimGraphConfig{});
  std::string text = "seq camera C\n";
  for (int i = 0; i < 23; ++i) text += "  camkey time=" + std::to_string(i) + " channel=2 in=1 out=1\n";
  // Channels run from 0 to 12, so this key is dropped for its channel. With the three keys beyond
  // twenty on channel 2, that makes the four dropped keys expected below.
  text += "  camkey time=3 channel=13 in=1 out=1\n";
  std::vector<std::uint8_t> image;
  std::string error;
  ASSERT_TRUE(animbank::Build(text, &image, &error)) << error;
  MOVERT::AnimBank bank(image.data(), image.size(), nullptr);
  MOVERT::CameraSequencePlayer player;
  player.Setup(static_cast<const MOVERT::CameraSequence*>(bank.At(0)), 0, {0, 0, 0}, false);
  EXPECT_EQ(player.DroppedKeys(), 4u);
  // Time 25 lies after every key, and the kept keys all carry 1, so the channel holds that value
  // past its end.
  EXPECT_FLOAT_EQ(player.Evaluate(2, 25), 1);
  AnimGraph::Destroy();
}

TEST(SequenceKinds, BallKeysTagsAndListMembers) {
  AnimGraph::Create(AnimGraphConfig{});
  std::vector<std::uint8_t> image;
  std::string error;
  ASSERT_TRUE(animbank::Build(R"(
record E target=S data=move speed=2.5 phase=0.25 offset=0.125
seq canned S entry=E
  key end=10 limit=10
seq ball B
  paired S
  ballkey time=4 end=9 value=1 x=100 y=0.25 z=30 flag=1
  ballkey time=6 end=6 value=0 x=50 y=0 z=0 flag=0
seq list L
  member S
)",
                              &image, &error))
      << error;
  MOVERT::AnimBank bank(image.data(), image.size(), nullptr);
  // The record E takes no sequence number, so S is 0, B is 1 and L is 2. The casts rely on this
  // order.
  auto* ball = static_cast<const MOVERT::BallSequence*>(bank.At(1));
  EXPECT_EQ(ball->GetPairedCanned(), bank.GetCanned(0));
  const MOVERT::BallKey* k = ball->FindKeyInRange(0, 7);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->time, 6) << "the greatest time in range";
  // The range includes its start and excludes its end: the key at 4 is found with distance 100,
  // while the one at 6, with distance 50, is left out.
  EXPECT_EQ(ball->FindKeyInRange(4, 6)->distance, 100);
  EXPECT_TRUE(ball->FindKeyInRange(4, 6)->launch);
  // A key is matched by its time alone. The first key's end of 9 reaches into this range but does
  // not count.
  EXPECT_EQ(ball->FindKeyInRange(7, 10), nullptr);
  auto* list = static_cast<const MOVERT::SequenceList*>(bank.At(2));
  // The list has no start values of its own in the text; they come from its first member S,
  // through S's entry record E.
  EXPECT_FLOAT_EQ(list->GetFirstMemberStartSpeed(), 2.5f);
  EXPECT_FLOAT_EQ(list->GetFirstMemberStartPhase(), 0.25f);
  EXPECT_FLOAT_EQ(list->GetFirstMemberDirectionOffset(), 0.125f);
  AnimGraph::Destroy();
}

}  // namespace
