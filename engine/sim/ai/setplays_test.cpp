// The set-play catalogue over fixtures written by a separate script from
// the file layout: a corner read and mirrored into each quadrant, the
// penalty-box distances kept on a pitch of another length, a second read
// over the first, the whole archive packed, damaged indexes and members
// answered with null, and a bounded random-mutation loop over the reader.
#include "engine/sim/ai/setplays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/sys/archive.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/match/pitch.h"
#include "platform/paths/paths.h"
#include "platform/testing/child.h"
#include "platform/testing/sourcedir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class teamai_services_SetPlays : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new std::string(CreateTemporaryFolder("setplays"));
    ASSERT_FALSE(folder->empty());
    const std::string script = (TestSourceDir() / "engine/sim/ai/testdata/setplay_fixture.py").string();
    const ChildEnd end = RunProgram({"python3", script, *folder});
    ASSERT_TRUE(end.exited && end.code == 0);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(*folder, ec);
    delete folder;
    folder = nullptr;
  }
  static Bytes Read(const char* name) {
    std::ifstream f(*folder + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }
  void TearDown() override { PITCH_setup(AiScene::kPitchWidth, AiScene::kPitchLength, 0, 0); }
  bool LoadWith(const char* indexName, const char* archiveName) {
    index = Read(indexName);
    archive = Read(archiveName);
    return catalogue.Load(index.data(), index.size(), archive.data(), archive.size());
  }
  static std::string* folder;
  AiScene scene;
  Bytes index, archive;
  SetPlayCatalogue catalogue;
};
std::string* teamai_services_SetPlays::folder = nullptr;

constexpr std::int32_t Key(std::int32_t type, std::int32_t routine) { return type * 65536 + routine; }

TEST_F(teamai_services_SetPlays, ACornerIsReadAndMirroredIntoEachQuadrant) {
  ASSERT_TRUE(LoadWith("index.bin", "archive.big"));
  EXPECT_EQ(catalogue.Count(), 4);
  EXPECT_EQ(catalogue.FirstIndex(0), 0);
  EXPECT_EQ(catalogue.FirstIndex(1), 2);
  EXPECT_EQ(catalogue.FirstIndex(2), -1);
  EXPECT_EQ(catalogue.FirstIndex(3), 3);
  const SetPlay* p = catalogue.Find(Key(0, 3), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, 0);
  EXPECT_EQ(p->word1, 11);
  EXPECT_EQ(p->word2, 22);
  ASSERT_EQ(p->playerCount, 2);
  // The reference lies outside the box region: scaled by 5040 / 6450.
  const float f = 5040.0f / 6450.0f;
  EXPECT_NEAR(p->reference.x, 3000 * f, 0.01f);
  EXPECT_NEAR(p->reference.z, 3100 * f, 0.01f);
  const SetPlayPlayer& a = *p->players[0];
  EXPECT_EQ(a.kind, 1);
  EXPECT_TRUE(a.flag);
  EXPECT_FLOAT_EQ(a.value, 0.5f);
  EXPECT_NEAR(a.position.x, 1000 * f, 0.01f);  // plain scaling
  EXPECT_NEAR(a.position.z, 2000 * f, 0.01f);
  ASSERT_EQ(a.stepCount, 1);
  const SetPlayStep& s = *a.steps[0];
  EXPECT_EQ(s.word0, 1);
  EXPECT_EQ(s.word2, 3);
  EXPECT_EQ(s.word4, 4);
  ASSERT_EQ(s.pointCount, 2);
  EXPECT_EQ(s.points[0].word0, 7);
  EXPECT_FLOAT_EQ(s.points[0].value, 1.5f);
  EXPECT_EQ(s.points[0].word1, 8);
  EXPECT_NEAR(s.points[1].position.x, -300 * f, 0.01f);
  EXPECT_FALSE(p->players[1]->flag);
  EXPECT_EQ(p->players[1]->stepCount, 0);
  const struct {
    float x, z, sx, sz;
  } quadrants[] = {{1, 1, 1, 1}, {-1, 1, -1, 1}, {1, -1, 1, -1}, {-1, -1, -1, -1}, {0, 0, 1, 1}};
  for (const auto& q : quadrants) {
    const COORD3 restart{q.x * 1600, 0, q.z * 2500};
    COORD3 out{};
    EXPECT_EQ(p->ResolvePoint(&out, &restart), &out);
    EXPECT_FLOAT_EQ(out.x, q.sx * p->reference.x) << q.x << " " << q.z;
    EXPECT_FLOAT_EQ(out.z, q.sz * p->reference.z) << q.x << " " << q.z;
    EXPECT_EQ(out.y, 0);
  }
  // Missing entries and types out of range: null.
  EXPECT_EQ(catalogue.Find(Key(0, 3), 1), nullptr);
  EXPECT_EQ(catalogue.Find(Key(2, 2), 5), nullptr);
  EXPECT_EQ(catalogue.Find(Key(4, 0), 0), nullptr);
  EXPECT_EQ(catalogue.Find(Key(-1, 0), 0), nullptr);
  // Listed in the index, absent from the archive.
  EXPECT_EQ(catalogue.Find(Key(3, 7), 2), nullptr);
}

TEST_F(teamai_services_SetPlays, BoxDistancesStayOnAPitchOfAnotherLength) {
  ASSERT_TRUE(LoadWith("index.bin", "archive.big"));
  for (float length : {5040.0f, 6000.0f, 6450.0f}) {
    PITCH_setup(AiScene::kPitchWidth, length, 0, 0);
    const float H = length / 2;
    const SetPlay* p = catalogue.Find(Key(0, 3), 0);
    ASSERT_NE(p, nullptr);
    // 500 in front of the stored goal line, x unscaled.
    EXPECT_NEAR(p->players[0]->steps[0]->points[0].position.z, H - 500, 0.01f) << length;
    EXPECT_FLOAT_EQ(p->players[0]->steps[0]->points[0].position.x, 100) << length;
    // A start position in the box at the other end: 425 from that line.
    EXPECT_NEAR(p->players[1]->position.z, -(H - 425), 0.01f) << length;
    EXPECT_FLOAT_EQ(p->players[1]->position.x, 500) << length;
  }
  // The band around the box blends: just outside its side the stored x
  // moves a fraction toward the scaled x.
  PITCH_setup(AiScene::kPitchWidth, 5040, 0, 0);
  const float f = 5040.0f / 6450.0f;
  const float storedX = (1056 + 80) / f;  // scaled to the band's middle
  const COORD3 c = SETPLAY_convertPosition(storedX, 2725, false);
  EXPECT_NEAR(c.x, storedX + (1136 - storedX) * 0.5f, 0.01f);
  EXPECT_NEAR(c.z, 2020, 0.01f);
}

TEST_F(teamai_services_SetPlays, ASecondReadOverwritesTheFirstAndAPackedArchiveServes) {
  ASSERT_TRUE(LoadWith("index.bin", "archive_packed.big"));
  ASSERT_GT(PACK_unpackedSize(archive.data(), archive.size()), 0u);
  const SetPlay* first = catalogue.Find(Key(0, 3), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->playerCount, 2);
  const SetPlay* second = catalogue.Find(Key(0, 1), 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, first);  // the one buffer
  EXPECT_EQ(first->kind, 3);
  EXPECT_EQ(first->playerCount, 1);
  EXPECT_TRUE(first->players[0]->flag);  // stored 2: greater than 0
  // Kind 3 takes the restart point itself, 96 inside the lines.
  const COORD3 restart{-1679, 0, 2519};
  COORD3 out{};
  first->ResolvePoint(&out, &restart);
  EXPECT_FLOAT_EQ(out.x, -(1680 - 96));
  EXPECT_FLOAT_EQ(out.z, 2520 - 96);
  EXPECT_NE(catalogue.Find(Key(1, 2), 5), nullptr);
}

TEST_F(teamai_services_SetPlays, DamagedIndexesLeaveAnEmptyCatalogue) {
  for (const char* name : {"index_negative.bin", "index_overlong.bin", "index_type4.bin", "index_ungrouped.bin"}) {
    EXPECT_FALSE(LoadWith(name, "archive.big")) << name;
    EXPECT_EQ(catalogue.Count(), 0) << name;
    EXPECT_EQ(catalogue.Find(Key(0, 3), 0), nullptr) << name;
  }
  // No index block, or no archive block: every lookup is null.
  EXPECT_FALSE(catalogue.Load(nullptr, 0, nullptr, 0));
  EXPECT_EQ(catalogue.Find(Key(0, 3), 0), nullptr);
  index = Read("index.bin");
  ASSERT_TRUE(catalogue.Load(index.data(), index.size(), nullptr, 0));
  EXPECT_EQ(catalogue.Find(Key(0, 3), 0), nullptr);
  const std::uint8_t three[3] = {1, 0, 0};
  EXPECT_FALSE(catalogue.Load(three, sizeof three, nullptr, 0));
}

TEST_F(teamai_services_SetPlays, DamagedMembersGiveNull) {
  for (const char* name : {"archive_truncated.big", "archive_players_overrun.big", "archive_steps_overrun.big",
                           "archive_negative_points.big", "archive_nan.big", "archive_infinite.big",
                           "archive_too_big.big", "archive_huge.big", "archive_short.big", "archive_raw.big"}) {
    ASSERT_TRUE(LoadWith("index.bin", name)) << name;
    EXPECT_EQ(catalogue.Find(Key(0, 3), 0), nullptr) << name;
  }
}

TEST_F(teamai_services_SetPlays, NamesAreBoundedToThirtyTwoCharacters) {
  char name[64];
  ASSERT_TRUE(SetPlayFileName({0, 3, 0}, name, sizeof name));
  EXPECT_STREQ(name, "CRNRL0I3.FKS");
  ASSERT_TRUE(SetPlayFileName({3, 12, -4}, name, sizeof name));
  EXPECT_STREQ(name, "DeepFKL-4I12.FKS");
  // "DeepFK" with two 11-character numbers needs 34 characters.
  EXPECT_FALSE(SetPlayFileName({3, -2147483647 - 1, -2147483647 - 1}, name, sizeof name));
  EXPECT_STREQ(name, "");
  EXPECT_FALSE(SetPlayFileName({4, 0, 0}, name, sizeof name));
  EXPECT_FALSE(SetPlayFileName({-1, 0, 0}, name, sizeof name));
  EXPECT_FALSE(SetPlayFileName({0, 3, 0}, name, 8));
}

TEST_F(teamai_services_SetPlays, RandomMutationsOfTheStreamAndIndexAreSurvived) {
  const Bytes corner = Read("corner.fks");
  const Bytes goodIndex = Read("index.bin");
  ASSERT_FALSE(corner.empty());
  std::vector<unsigned char> arena;
  ASSERT_NE(SETPLAY_parseDefinition(corner.data(), corner.size(), &arena), nullptr);
  // A fixed-seed linear congruential sequence: the same mutations every run.
  std::uint32_t state = 12345;
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  int parsed = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes m = corner;
    const int edits = 1 + int(next() % 6);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = next() % m.size();
      switch (next() % 3) {
        case 0: m[at] = std::uint8_t(next()); break;
        case 1: m[at] ^= std::uint8_t(1u << (next() % 8)); break;
        default: m.resize(at); break;
      }
      if (m.empty()) break;
    }
    parsed += SETPLAY_parseDefinition(m.data(), m.size(), &arena) != nullptr;
    Bytes ix = goodIndex;
    ix[next() % ix.size()] = std::uint8_t(next());
    if (catalogue.Load(ix.data(), ix.size(), nullptr, 0)) EXPECT_GE(catalogue.Count(), 0);
  }
  // Mutations of the values alone still parse: the loop is not all refusals.
  EXPECT_GT(parsed, 0);
}

}  // namespace
