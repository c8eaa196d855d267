// Tests of the camera record, the camera data files and the camera system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/math/quatmath.h"
#include "engine/presentation/camera/cameramatch.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/camera/cameratoolkit.h"
#include "engine/sim/match/eventbus.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/xml/config.h"
#include "engine/sim/players/ssrand.h"
#include "tools/camerabuild/camerabuild.h"
#include "platform/testing/sourcedir.h"

namespace {

constexpr float kPi = 3.14159265f;

// Turns a camera text file from the sample folder into the binary form that AddFile takes, passing
// it through the same parser and writer as the inline texts below. The folder path is built once,
// on the first call. A parse error is reported through EXPECT_TRUE, which does not stop the test,
// so the function still returns whatever records were parsed.
std::vector<std::uint8_t> SampleFile(const char* name) {
  static const std::string kDir = (TestSourceDir() / "data" / "sample" / "camera").string() + "/";
  std::ifstream in(kDir + name);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<CameraSourceRecord> records;
  std::string error;
  EXPECT_TRUE(CAMERABUILD_parseText(text.str(), &records, &error)) << error;
  return CAMERABUILD_write(records);
}

// Inline counterpart of SampleFile: one string holds one definition per line, with grid cells on
// following lines that start with "+". The order of the lines becomes the order of the definition
// indexes, and several tests below rely on that.
std::vector<std::uint8_t> FromText(const std::string& text) {
  std::vector<CameraSourceRecord> records;
  std::string error;
  EXPECT_TRUE(CAMERABUILD_parseText(text, &records, &error)) << error;
  return CAMERABUILD_write(records);
}

// The load order fixes the numbering: the second file's definitions continue after the first
// file's. ASSERT_TRUE inside a helper returns from the helper alone, so a calling test goes on
// with whatever had been loaded by then.
void LoadSamples(CameraToolkit& tk) {
  tk.BeginLoad();
  const char* const sources[3] = {"camera.txt", "replay.txt", "spectator_camera.txt"};
  for (int i = 0; i < 3; ++i) {
    auto const bytes = SampleFile(sources[i]);
    ASSERT_TRUE(tk.AddFile(i, bytes.data(), bytes.size()));
  }
}

// A scripted match: the ball, who attacks which way, the restart.
struct ScriptedMatch : CameraMatchView {
  // The defaults describe a dead ball at the origin with nobody near it, so a test sets just the
  // fields it is about. These are plain values that the overrides read at each call; a change
  // therefore reaches the camera on its next query.
  float ball[3] = {0, 0, 0};
  float peak = 0;
  CameraBallFlight flight;
  int tick = 0;
  int side = 1;
  int restartType = 0;
  bool hasTaker = false;
  float taker[3] = {0, 0, 0};
  int takerSide = 0;
  bool foot = false;
  bool hasPossessor = false, firstTouch = false, hasLastPossessor = false;
  float possessor[3] = {0, 0, 0}, possessorVelocity[3] = {0, 0, 0}, lastPossessor[3] = {0, 0, 0};
  std::intptr_t focusPlayer = 0;
  float focusPlayerAt[3] = {0, 0, 0};
  // sizeof is taken of the member array, 12 bytes. Taken of the out parameter it would be the size
  // of a pointer, because an array parameter decays to one.
  void BallPosition(float out[3]) const override { std::memcpy(out, ball, sizeof ball); }
  // Returning false leaves the four outputs unwritten, so a caller may read them only after true.
  // The id is a fixed 7.
  bool Possessor(float p[3], float v[3], int* id, bool* first) const override {
    if (!hasPossessor) return false;
    std::memcpy(p, possessor, sizeof possessor);
    std::memcpy(v, possessorVelocity, sizeof possessorVelocity);
    *id = 7;
    *first = firstTouch;
    return true;
  }
  bool LastPossessor(float p[3]) const override {
    if (!hasLastPossessor) return false;
    std::memcpy(p, lastPossessor, sizeof lastPossessor);
    return true;
  }
  // Player 0 stands for nobody and is refused even while focusPlayer still has its default of 0;
  // without the first check those two zeros would match and yield a position.
  bool PlayerPosition(std::intptr_t player, float out[3]) const override {
    if (player == 0 || player != focusPlayer) return false;
    std::memcpy(out, focusPlayerAt, sizeof focusPlayerAt);
    return true;
  }
  float BallFlightPeak() const override { return peak; }
  void BallFlight(CameraBallFlight* out) const override { *out = flight; }
  int MatchTick() const override { return tick; }
  int AttackingSide() const override { return side; }
  int RestartType() const override { return restartType; }
  bool RestartTaker(float p[3], int* s, bool* f) const override {
    if (!hasTaker) return false;
    std::memcpy(p, taker, sizeof taker);
    *s = takerSide;
    *f = foot;
    return true;
  }
};

}  // namespace

// Checks both directions of the angle conversion. Straight down comes out as 3 pi / 2 (4.712389)
// and not as -pi / 2: the same direction one full turn apart, so code that compares pitches has to
// allow for either form. Straight up is pi / 2, and in both vertical cases the heading is 0
// because atan2 gets two zero differences.
TEST(BasicCameraTest, AnglesFromPositionAndTarget) {
  struct Case {
    const char* what;
    float pos[3], target[3];
    float heading, pitch;
  } const cases[] = {
      {"the default looks down at 45 degrees", {0, 100, 100}, {0, 0, 0}, 0.0f, -kPi / 4},
      {"straight down", {5, 100, 7}, {5, 0, 7}, 0.0f, 4.712389f},
      {"straight up", {5, 0, 7}, {5, 100, 7}, 0.0f, 1.5707964f},
      {"from the side, level", {100, 0, 0}, {0, 0, 0}, kPi / 2, 0.0f},
  };
  for (const Case& c : cases) {
    // Zeroing the record first keeps the fields that UpdateAngles does not compute from holding
    // indeterminate values.
    BasicCamera cam = {};
    std::memcpy(cam.position, c.pos, sizeof c.pos);
    std::memcpy(cam.target, c.target, sizeof c.target);
    cam.UpdateAngles();
    EXPECT_NEAR(cam.heading, c.heading, 1e-6f) << c.what;
    EXPECT_NEAR(cam.pitch, c.pitch, 1e-6f) << c.what;
  }
  BasicCamera d;
  d.SetDefault();
  EXPECT_NEAR(d.pitch, -kPi / 4, 1e-6f);
  EXPECT_FLOAT_EQ(d.lensAngle, 0.3926991f);
  EXPECT_EQ(d.nearClip, 15.0f);
  EXPECT_EQ(d.farClip, 15000.0f);
  // AimFromAngles is the inverse of UpdateAngles.
  BasicCamera a = d;
  // Heading and pitch of the default camera are already set, so aiming over its own distance has
  // to land on the target it had. The tolerance is a thousandth of a unit because sine and cosine
  // are applied to rounded angles over a distance of about 141.
  a.AimFromAngles(a.Distance());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.target[i], d.target[i], 1e-3f);
  // Looking straight up from (0, 100, 100) over a distance of 10 must raise the target to y = 110
  // and leave x and z at the camera's own. A cosine that does not quite vanish at pi / 2 would
  // show up in z.
  a.pitch = kPi / 2;
  a.AimFromAngles(10);
  EXPECT_NEAR(a.target[1], 110.0f, 1e-4f);
  EXPECT_NEAR(a.target[0], 0.0f, 1e-4f);
  EXPECT_NEAR(a.target[2], 100.0f, 1e-4f);
}

// Loads the three sample files into one toolkit and checks that names resolve to indexes in load
// order, that the lookup is case-sensitive and accepts null, and that a sample grid interpolates
// as expected.
TEST(CameraToolkitTest, SampleFilesLoadAndShareOneNumbering) {
  CameraToolkit tk;
  LoadSamples(tk);
  int const tele = tk.FindDefinition("Tele Pos");
  int const replay = tk.FindDefinition("Replay Behind");
  int const spec = tk.FindDefinition("Sideline Pos Spec");
  ASSERT_GE(tele, 0);
  EXPECT_GT(replay, tele);
  EXPECT_GT(spec, replay);
  EXPECT_EQ(tk.FindDefinition("tele pos"), -1);  // case-sensitive
  EXPECT_EQ(tk.FindDefinition(nullptr), -1);
  // "Tele Pos" is a grid across the pitch's width: 3000 back from play on
  // the far touch line, 1300 on the near one (over the near stand, not
  // behind it), in between in proportion; the lens in steps of pi/32768.
  struct Case {
    float focusX, cameraX;
  } const cases[] = {{1632, -1368}, {-1632, -2932}, {100, 100 - 1300 - 1700 * (100 + 1632) / 3264.0f}, {-2000, -3300}};
  for (Case const& k : cases) {
    float const at[3] = {k.focusX, 0, 200};
    const BasicCamera& t = *tk.EvaluateDefinition(tele, at);
    EXPECT_NEAR(t.position[0], k.cameraX, 0.01f) << k.focusX;
    EXPECT_FLOAT_EQ(t.target[0], k.focusX);
  }
  float const focus[3] = {100, 0, 200};
  const BasicCamera& c = *tk.EvaluateDefinition(tele, focus);
  EXPECT_FLOAT_EQ(c.position[1], 1350.0f);
  EXPECT_FLOAT_EQ(c.position[2], 200.0f);
  EXPECT_FLOAT_EQ(c.target[2], 200.0f);
  // The file stores the lens as a whole number of steps of pi / 32768. 0.55 radians is about
  // 5736.7 steps, so the value read back may differ by up to one step and an exact comparison
  // would fail.
  EXPECT_NEAR(c.lensAngle, 0.55f, 3.14159265f / 32768);
  // A bad index leaves the last result unchanged.
  BasicCamera const before = c;
  // One index below the range and one just past it; Count() itself is the first invalid index. The
  // comparison is by bytes, so a change in any of the twelve floats would be noticed.
  tk.EvaluateDefinition(-1, focus);
  tk.EvaluateDefinition(tk.Count(), focus);
  EXPECT_EQ(std::memcmp(&before, &tk.Output(), sizeof before), 0);
}

// Counts real table searches to see through the cache. The loop makes ten calls but two searches,
// one per name. The unknown name takes a third search and pushes out "Tele Pos", the older entry,
// while "Focus float" still answers from the cache. Asking for "Tele Pos" again therefore costs
// the fourth.
TEST(CameraToolkitTest, NameCacheHoldsTwoNamesAndEvictsTheOlder) {
  CameraToolkit tk;
  LoadSamples(tk);
  int const base = tk.TableLookups();
  for (int i = 0; i < 5; ++i) {
    tk.FindDefinition("Tele Pos");
    tk.FindDefinition("Focus float");
  }
  EXPECT_EQ(tk.TableLookups(), base + 2);
  EXPECT_EQ(tk.FindDefinition("No Such Camera"), -1);  // evicts "Tele Pos"
  EXPECT_EQ(tk.TableLookups(), base + 3);
  EXPECT_EQ(tk.FindDefinition("No Such Camera"), -1);  // cached as missing
  EXPECT_EQ(tk.TableLookups(), base + 3);
  tk.FindDefinition("Focus float");
  EXPECT_EQ(tk.TableLookups(), base + 3);
  tk.FindDefinition("Tele Pos");
  EXPECT_EQ(tk.TableLookups(), base + 4);
}

// Two definitions may share a name. The search by name returns index 1, the later one, yet the
// earlier record keeps its slot, so indexes handed out before stay valid: index 0 still evaluates
// to x = 1 and not 7.
TEST(CameraToolkitTest, LaterDuplicateWinsByNameEarlierStaysByIndex) {
  auto const bytes = FromText(
      "offset \"Same\" 1 1 1 2 3 0 0 0 0 0.5 10 100\n"
      "offset \"Same\" 1 1 7 8 9 0 0 0 0 0.5 10 100\n");
  CameraToolkit tk;
  ASSERT_TRUE(tk.AddFile(0, bytes.data(), bytes.size()));
  EXPECT_EQ(tk.FindDefinition("Same"), 1);
  float const f[3] = {0, 0, 0};
  EXPECT_EQ(tk.EvaluateDefinition(0, f)->position[0], 1.0f);
}

// The first number after a grid's name selects relative (0) or absolute (1) placement, then come
// the counts along x and z, and then the coordinates. Cells are listed with x running fastest: the
// first two belong to z = -200, the last two to z = 200.
TEST(CameraToolkitTest, GridNodesAreExactAndRelativeGridsFollowXZOnly) {
  auto const bytes = FromText(
      "grid \"G\" 0 2 2 -100 100 -200 200\n"
      "+ 10 500 20  1 2 3  0 16384 10 9000\n"
      "+ 30 600 40  4 5 6  0 16384 10 9000\n"
      "+ 50 700 60  7 8 9  0 16384 10 9000\n"
      "+ 70 800 80  1 1 1  0 16384 10 9000\n"
      "grid \"A\" 1 2 1 -100 100 0\n"
      "+ 10 500 20  1 2 3  0 16384 10 9000\n"
      "+ 30 600 40  4 5 6  0 16384 10 9000\n");
  CameraToolkit tk;
  ASSERT_TRUE(tk.AddFile(0, bytes.data(), bytes.size()));
  int const g = tk.FindDefinition("G");
  // Each expected position is the blended cell plus the focus on x and z. Halfway along x at z =
  // -200 the first two cells average to (20, 550, 30), and the focus (0, 0, -200) turns that into
  // (20, 550, -170). At (-500, 0, -900) the first cell is used unblended, but the offset still
  // comes from the real focus: 10 - 500 = -490.
  struct Case {
    float focus[3];
    float pos[3];
  } const cases[] = {
      {{-100, 0, -200}, {-90, 500, -180}},  // the first node: weight 1
      {{100, 55, 200}, {170, 800, 280}},    // the last node; y not moved by the focus
      {{-500, 0, -900}, {-490, 500, -880}}, // below the first coordinate
      {{0, 0, -200}, {20, 550, -170}},      // halfway along x
      {{0, 0, 0}, {40, 650, 50}},           // the centre of the four cells
  };
  for (const Case& c : cases) {
    const BasicCamera& cam = *tk.EvaluateDefinition(g, c.focus);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(cam.position[a], c.pos[a], 1e-3f) << c.focus[0] << "," << c.focus[2];
    // The cells store the lens as 16384 steps of pi / 32768, which is pi / 2.
    EXPECT_NEAR(cam.lensAngle, kPi / 2, 1e-6f);
  }
  // The absolute grid uses the focus just to choose the cell. x = 100 picks the second one, so the
  // camera stands at 30; a relative grid would have put it at 130. With a single z coordinate
  // there is nothing to blend along z.
  float const f[3] = {100, 0, 0};
  const BasicCamera& abs = *tk.EvaluateDefinition(tk.FindDefinition("A"), f);
  EXPECT_FLOAT_EQ(abs.position[0], 30.0f);
  EXPECT_FLOAT_EQ(abs.target[2], 6.0f);
}

// The two codes after the kind say where the focus should sit in the picture; with 4 and 4 the
// camera aims straight at it. "Wide" also turns on a span, which replaces the stored lens angle of
// 0.8 with one that just covers the span at the focus.
TEST(CameraToolkitTest, FramingPlacesTheFocusByItsCodes) {
  auto const bytes = FromText(
      "framing \"Above\" 1 2 2 0 0 0 100 -1000 0 0.8 10 9000\n"
      "framing \"Centred\" 1 4 4 0 0 0 100 -1000 0 0.8 10 9000\n"
      "framing \"Wide\" 1 4 4 1 500 0 0 -1000 0 0.8 10 9000\n");
  CameraToolkit tk;
  ASSERT_TRUE(tk.AddFile(0, bytes.data(), bytes.size()));
  float const focus[3] = {0, 0, 0};
  // The result is copied by value here and below, so that evaluating the next definition cannot
  // change a camera that is still to be compared.
  BasicCamera const centred = *tk.EvaluateDefinition(tk.FindDefinition("Centred"), focus);
  EXPECT_NEAR(centred.target[0], 0.0f, 1e-3f);
  EXPECT_NEAR(centred.target[1], 0.0f, 1e-3f);
  BasicCamera const above = *tk.EvaluateDefinition(tk.FindDefinition("Above"), focus);
  // Aiming lower than the focus puts it above the view's centre.
  EXPECT_LT(above.pitch, centred.pitch);
  EXPECT_NEAR(above.target[0], 0.0f, 1e-3f);
  BasicCamera const wide = *tk.EvaluateDefinition(tk.FindDefinition("Wide"), focus);
  // Half the span over the distance gives half the angle: the camera stands 1000 from the focus
  // and the span is 500, so the lens is 2 atan(0.25), about 0.49 radians.
  EXPECT_NEAR(wide.lensAngle, 2.0f * std::atan(250.0f / 1000.0f), 1e-5f);
}

// Damages a two-record file in one place per case and counts what survives. Records are accepted
// from the front and loading ends at the first broken one, so damage in the second record keeps
// one definition and damage in the first or in the header keeps none. A count that claims too much
// does no harm to the records that are really there.
TEST(CameraToolkitTest, BadFilesKeepWhatIsWhole) {
  auto good = FromText(
      "offset \"One\" 1 1 1 2 3 0 0 0 0 0.5 10 100\n"
      "offset \"Two\" 1 1 1 2 3 0 0 0 0 0.5 10 100\n");
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int kept;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, 0});
  cases.push_back({"only the header size", {8, 0, 0, 0}, 0});
  {
    auto b = good;
    // Taking 10 bytes off the end cuts into the second body, while the first record remains
    // complete.
    b.resize(b.size() - 10);
    cases.push_back({"the last body cut short", b, 1});
  }
  {
    auto b = good;
    b[8] = 9;  // R = 9 with two records present
    cases.push_back({"more records claimed than present", b, 2});
  }
  {
    auto b = good;
    // With the 12 bytes before the first record, offset 68 inside its 96-byte head is the low part
    // of the body size. Once that size is wrong the start of the second record cannot be found
    // either, so nothing is kept, although the second record itself is intact.
    b[12 + 68] = 0xff;  // the first body size runs past the end
    b[12 + 69] = 0xff;
    cases.push_back({"a body size past the end", b, 0});
  }
  {
    auto b = good;
    // Skips the leading 12 bytes, the first record's 96-byte head and its 48-byte body, then fills
    // the full 64 bytes of the second name. Reading such a name as a C string would run on into
    // the fields behind it.
    std::memset(b.data() + 12 + 96 + 48, 'x', 64);  // the second name without a NUL
    cases.push_back({"a name with no NUL", b, 1});
  }
  {
    auto b = good;
    b[0] = 200;
    cases.push_back({"a header size above 24", b, 0});
  }
  {
    // A grid that claims more cells than its body holds.
    std::vector<std::uint8_t> body(36 + 8 + 20, 0);
    // Counts of 2 by 2 ask for four 4-byte coordinates and four 20-byte cells, 96 bytes in total,
    // whereas 28 bytes follow the 36-byte head.
    body[16] = 2;
    body[20] = 2;
    cases.push_back({"grid counts past the body", CAMERABUILD_write({CAMERABUILD_raw("G", 2, body)}), 0});
  }
  {
    std::vector<std::uint8_t> body(36 + 8 + 40, 0);  // x = {0, 0}: not ascending
    body[16] = 2;
    body[20] = 1;
    cases.push_back({"grid coordinates not ascending", CAMERABUILD_write({CAMERABUILD_raw("G", 2, body)}), 0});
  }
  {
    std::vector<std::uint8_t> body(36 + 8 + 20, 0);  // one node at x = NaN
    body[16] = 1;
    body[20] = 1;
    // Writes 0x7fc00000, low byte first, into the first coordinate: a quiet NaN. Comparisons with
    // NaN come out false, and with a single node there is no neighbour to compare with, so an
    // ordering check alone would not catch it.
    body[36 + 2] = 0xc0;
    body[36 + 3] = 0x7f;
    cases.push_back({"a grid coordinate that is not a number", CAMERABUILD_write({CAMERABUILD_raw("G", 2, body)}), 0});
  }
  for (Case& c : cases) {
    CameraToolkit tk;
    // The return value is left aside on purpose: a damaged file may still contribute definitions,
    // and the count is what later lookups depend on.
    tk.AddFile(0, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(tk.Count(), c.kept) << c.what;
    // "Two" is the second record of the good file, so it is found at index 1 exactly when both
    // records were kept. The single-grid cases do not contain the name at all.
    EXPECT_EQ(tk.FindDefinition("Two"), c.kept >= 2 ? 1 : -1) << c.what;
  }
}

// Two files of 150 records meet the limit of 200. The second file gets indexes 150 to 199, which
// are its C0 to C49, so C49 now resolves to 199. Its C50 and later are dropped, and a search for
// C149 still finds the first file's copy at 149.
TEST(CameraToolkitTest, StopsAtTwoHundredDefinitions) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += "offset \"C" + std::to_string(i) + "\" 1 1 1 2 3 0 0 0 0 0.5 10 100\n";
  auto const bytes = FromText(text);
  CameraToolkit tk;
  tk.AddFile(0, bytes.data(), bytes.size());
  tk.AddFile(1, bytes.data(), bytes.size());
  EXPECT_EQ(tk.Count(), CameraToolkit::kMaxDefinitions);
  EXPECT_EQ(tk.FindDefinition("C49"), 199);  // the second file's 50th record
  EXPECT_EQ(tk.FindDefinition("C149"), 149);  // the 51st of the second file is not there
}

// The sway draws from the toolkit's own generator: the match's seeded
// sequence must not move, whatever camera a peer watches through.
TEST(CameraToolkitTest, SwayWithAmountZeroStillDrawsButNotFromTheMatch) {
  CameraToolkit tk;
  SSRand::Seed(1234);
  BasicCamera c;
  c.SetDefault();
  BasicCamera const before = c;
  // Both the draw counter and the first word of the generator's state are recorded before the sway
  // runs. The counter would reveal draws made through the normal entry, the state word a change
  // made past it.
  std::int32_t const matchDraws = SSRand::DrawCount();
  std::uint32_t const matchNext = [] {
    std::uint32_t w[6];
    SSRand::GetState(w);
    return w[0];
  }();
  // The true flag starts a new sway, which costs ten draws even at amount 0, so the number of
  // draws does not depend on the amount. With amount 0 the angles have to come back as they were.
  tk.ApplyDrunkenFactor(&c, true, 0.0f);
  EXPECT_EQ(tk.SwayDraws(), 2 + 4 + 4);
  EXPECT_FLOAT_EQ(c.heading, before.heading);
  EXPECT_FLOAT_EQ(c.pitch, before.pitch);
  tk.ApplyDrunkenFactor(&c, false, 50.0f);
  EXPECT_EQ(tk.SwayDraws(), 10);  // mid-segment: no new draws
  EXPECT_NE(c.heading, before.heading);
  // Restarts the sway on every seventh call and lets it run on in between, so both ways of drawing
  // new values are used many times before the match's generator is compared again.
  for (int i = 0; i < 500; ++i) tk.ApplyDrunkenFactor(&c, i % 7 == 0, 80.0f);
  EXPECT_GT(tk.SwayDraws(), 10);
  EXPECT_EQ(SSRand::DrawCount(), matchDraws);
  std::uint32_t w[6];
  SSRand::GetState(w);
  EXPECT_EQ(w[0], matchNext);
}

// ---------------------------------------------------------------------------

class CameraSystemTest : public ::testing::Test {
 protected:
  // The order matters: Create loads the camera files and may query the match, so the data folder
  // and the match view must be in place first. If Open fails, ASSERT_TRUE ends SetUp, the test
  // body is skipped and TearDown still runs.
  void SetUp() override {
    EVENTBUS_clear();
    auto const camera = SampleFile("camera.txt");
    auto const replay = SampleFile("replay.txt");
    auto const spectator = SampleFile("spectator_camera.txt");
    ASSERT_TRUE(data_.Open("ob2_camera_"));
    data_.Put("camera.dat", std::string(camera.begin(), camera.end()));
    data_.Put("Replay.dat", std::string(replay.begin(), replay.end()));
    // The "zdata/" copy wins over the plain one.
    data_.Put("spectator_camera.dat", "junk");
    data_.Put("zdata/spectator_camera.dat", std::string(spectator.begin(), spectator.end()));
    CAMERA_setMatchView(&match_);
    system_ = CameraSystem::Create();
  }
  // The view is taken away first because match_ is a member of the fixture and its address must
  // not stay registered after the test. Clearing the bus at the end drops the handlers registered
  // by a test; some of them reach locals of the test function through static pointers and must not
  // be called later.
  void TearDown() override {
    CAMERA_setMatchView(nullptr);
    CameraSystem::Destroy();
    data_.Close();
    EVENTBUS_clear();
  }
  // One tick is an update of a sixtieth of a second. Tests that speak of seconds convert by this:
  // 30 ticks are half a second.
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) system_->Update(1.0f / 60.0f);
  }
  EngineDataFolder data_;
  CameraSystem* system_ = nullptr;
  ScriptedMatch match_;
};

TEST_F(CameraSystemTest, CreateLoadsTheThreeFiles) {
  CameraToolkit& tk = *CAMERA_toolkit();
  EXPECT_GE(tk.FindDefinition("Tele Pos"), 0);
  EXPECT_GE(tk.FindDefinition("Replay Behind"), 0);  // found although stored as "Replay.dat"
  EXPECT_GE(tk.FindDefinition("Sideline Pos Spec"), 0);
  // Defaults: scheme from "OPTIONS/CAMERA" (not set here: Tele, 8), level 0.
  EXPECT_EQ(CAMERA_scheme(), 8);
  EXPECT_EQ(system_->CurrentLevel(), 0);
}

// There are two levels. Popping at the base and pushing at the top both return false and change
// nothing. A push copies the base controller, so 33 is visible above; the 44 written there does
// not travel back, and the pointer taken before the push still refers to the same base controller.
TEST_F(CameraSystemTest, PushCopiesAndPopReturns) {
  CameraController* base = system_->Current();
  base->modeParameters[17] = 33;
  EXPECT_FALSE(system_->PopLevel());
  ASSERT_TRUE(system_->PushLevel());
  EXPECT_FALSE(system_->PushLevel());
  EXPECT_EQ(system_->CurrentLevel(), 1);
  EXPECT_EQ(system_->Current()->modeParameters[17], 33);
  system_->Current()->modeParameters[17] = 44;
  system_->Current()->StartShake(2.0f);
  ASSERT_TRUE(system_->PopLevel());
  EXPECT_EQ(system_->Current(), base);
  EXPECT_EQ(base->modeParameters[17], 33);
  EXPECT_EQ(system_->Level(1).modeParameters[17], 44);  // the copy stays as it was
  EXPECT_EQ(system_->Level(1).effectKind, 0);            // but its effect is cleared
}

// Parameters 0 to 27 exist. An index outside them is ignored on writing and reads as 0, so 28 and
// -1 may be passed without touching a neighbouring field.
TEST_F(CameraSystemTest, ModeParametersAndOrbitClamps) {
  system_->SetModeParameter(28, 7);
  system_->SetModeParameter(-1, 7);
  EXPECT_EQ(system_->ModeParameter(28), 0);
  EXPECT_EQ(system_->ModeParameter(-1), 0);
  system_->SetModeParameter(27, 9);
  EXPECT_EQ(system_->ModeParameter(27), 9);
  // Pointer-sized: an address survives the round trip.
  static const char kName[] = "Mid Walk Cam";
  system_->SetModeParameter(3, reinterpret_cast<std::intptr_t>(kName));
  EXPECT_EQ(reinterpret_cast<const char*>(system_->ModeParameter(3)), kName);

  // The three amounts are added to parameters 18, 19 and 20. The first has no limits and goes from
  // 0 to -100000. The second is held to 1000..16383 and the third to 1450..16384, so from its
  // reset value 8192 the second stops at 1000 on the way down.
  system_->AdjustOrbit(-100000, -100000, -100000);
  EXPECT_EQ(system_->ModeParameter(18), -100000);
  EXPECT_EQ(system_->ModeParameter(19), 1000);
  EXPECT_EQ(system_->ModeParameter(20), 1450);
  system_->AdjustOrbit(0, 100000, 100000);
  EXPECT_EQ(system_->ModeParameter(19), 16383);
  EXPECT_EQ(system_->ModeParameter(20), 16384);
}

TEST_F(CameraSystemTest, ResetValuesAndModeStorage) {
  CameraController* c = system_->Current();
  EXPECT_EQ(c->modeParameters[1], 50);
  EXPECT_EQ(c->modeParameters[19], 8192);
  EXPECT_EQ(c->modeParameters[20], 11000);
  EXPECT_EQ(c->modeParameters[23], -2);
  EXPECT_EQ(c->modeParameters[21], 10);
  EXPECT_EQ(c->modeParameters[22], 10);
  int const solver = c->solverType;
  // Mode 40 is accepted and reported, but it brings no solver with it: the one chosen earlier
  // stays in force.
  EXPECT_TRUE(system_->SetMode(40, 0));
  EXPECT_EQ(c->mode, 40);
  EXPECT_EQ(c->solverType, solver);
  EXPECT_EQ(CAMERA_mode(), 40);
}

// Each row selects a scheme, then a mode, and reads back which solver and definition name were
// installed. The order is needed because the same mode resolves differently per scheme. Schemes 16
// and -1 have no routine of their own and end at the same "Focus float" default.
TEST_F(CameraSystemTest, SchemeRoutinesAndTheDefault) {
  struct Case {
    int scheme, mode;
    int solver;
    // Null means that the solver must have no definition name, as for scheme 13 in mode 3. It gets
    // its own check because EXPECT_STREQ is for comparing strings.
    const char* name1;
  } const cases[] = {
      {8, 0, 4, "Tele Pos"},        {10, 0, 4, "Dynamic Pos"},     {2, 0, 3, "End to End Pos"},
      {16, 0, 4, "Focus float"},    {-1, 0, 4, "Focus float"},     {0, 32, 4, "Walk Cam"},
      {9, 33, 7, "Corner Action"},  {13, 2, 31, "Throwin Near"},   {13, 3, 15, nullptr},
      {14, 2, 4, "Sideline Spec Throwin"}, {10, 12, 7, "Corner Near Start"}, {8, 23, 8, "Penalty High"},
  };
  for (const Case& k : cases) {
    system_->SetScheme(k.scheme);
    system_->SetMode(k.mode, 0);
    CameraController* c = system_->Current();
    EXPECT_EQ(c->solverType, k.solver) << k.scheme << "/" << k.mode;
    if (k.name1)
      EXPECT_STREQ(c->solverName1, k.name1) << k.scheme << "/" << k.mode;
    else
      EXPECT_EQ(c->solverName1, nullptr);
  }
  system_->SetScheme(8);
  system_->SetMode(32, 0);
  // Mode 32 leaves the name of its intermediate camera in parameter 3 as an address. The text must
  // therefore live as long as the parameter is in use, which holds for a string literal.
  EXPECT_STREQ(reinterpret_cast<const char*>(system_->ModeParameter(3)), "Mid Walk Cam Tele");
}

TEST_F(CameraSystemTest, OutputIsSanitised) {
  CameraController* c = system_->Current();
  // Puts an unusable value into each field that the output stage limits. After one update the lens
  // is 0.0001 instead of -1, near is at least 5, far lies beyond near although it was 0, and the
  // height is 0.0001 instead of -50, so the renderer gets a camera it can project with.
  system_->SetMode(30, 0);  // held camera: the raw camera keeps what we put there
  c->raw.lensAngle = -1;
  c->raw.nearClip = 1;
  c->raw.farClip = 0;
  c->raw.position[1] = -50;
  c->lensKind = 0;
  // Solver type 34 leaves the raw camera alone except near and far.
  Run(1);
  const BasicCamera& o = *system_->Output();
  EXPECT_FLOAT_EQ(o.lensAngle, 0.0001f);
  EXPECT_GE(o.nearClip, 5.0f);
  EXPECT_GT(o.farClip, o.nearClip);
  EXPECT_FLOAT_EQ(o.position[1], 0.0001f);
}

// Parameters 6 and 7 hold the hold and the ease times in tenths of a second, here 5 and 25. The
// camera stays on the high definition for 0.5 s, then moves to the low one until 3 s. The samples
// fall at 29, 89 and 209 updates: 0.48 s, 1.48 s and 3.48 s.
TEST_F(CameraSystemTest, TimedChangeHoldsThenEases) {
  system_->SetScheme(8);
  match_.ball[2] = 500;
  system_->SetMode(4, 0);  // goal kick: type 10, 0.5 s then 2.5 s
  CameraController* c = system_->Current();
  EXPECT_EQ(c->modeParameters[6], 5);
  EXPECT_EQ(c->modeParameters[7], 25);
  CameraToolkit& tk = *CAMERA_toolkit();
  float const f[3] = {0, 0, 500};
  BasicCamera const high = *tk.EvaluateDefinition(tk.FindDefinition("Goalkick Left High Near"), f);
  BasicCamera const low = *tk.EvaluateDefinition(tk.FindDefinition("Goalkick Left Low Near"), f);
  Run(29);  // 0.483 s
  EXPECT_FLOAT_EQ(c->raw.position[1], high.position[1]);
  Run(60);  // about 1.48 s: between the two
  EXPECT_LT(c->raw.position[1], high.position[1]);
  EXPECT_GT(c->raw.position[1], low.position[1]);
  Run(120);  // past 3 s
  EXPECT_FLOAT_EQ(c->raw.position[1], low.position[1]);
}

TEST_F(CameraSystemTest, HeightAndZoomOptions) {
  Settings::Instance().SetFloat("CAMERA_HEIGHT_MODIFIER", 0.1f);
  Settings::Instance().SetFloat("CAMERA_ZOOM_MODIFIER", 0.5f);
  system_->SetScheme(7);  // Sideline: the plain pair of modifiers
  system_->SetMode(0, 0);
  match_.ball[0] = 100;
  CameraToolkit& tk = *CAMERA_toolkit();
  // The dead-zone box of 48 keeps the focus 48 short of the ball.
  float const f[3] = {52, 0, 0};
  BasicCamera const plain = *tk.EvaluateDefinition(tk.FindDefinition("Sideline Pos"), f);
  struct Case {
    int height, zoom;
    float posY, lens, targetX;
  } const cases[] = {
      {0, 7, plain.position[1], plain.lensAngle, 52},
      {10, 7, plain.position[1] * 1.2f, plain.lensAngle, 52},
      // Zoom 2: d = -5, k = 0.5: the lens widens by half; the target moves
      // away from the focus by half their distance (none here: the focus is
      // the target).
      {0, 2, plain.position[1], plain.lensAngle * 1.5f, 52},
  };
  for (const Case& k : cases) {
    // Zoom 7 is the neutral setting and height 0 leaves the height alone, so each row changes at
    // most one of the two. Selecting the mode again after setting the options lets a single update
    // show their effect.
    system_->SetHeight(k.height);
    system_->SetZoom(k.zoom);
    system_->SetMode(0, 0);
    Run(1);
    const BasicCamera& r = system_->Current()->raw;
    EXPECT_NEAR(r.position[1], k.posY, 1e-2f) << k.height << "/" << k.zoom;
    EXPECT_NEAR(r.lensAngle, k.lens, 1e-5f) << k.height << "/" << k.zoom;
    EXPECT_NEAR(r.target[0], k.targetX, 1e-3f);
  }
}

TEST_F(CameraSystemTest, MainCameraFollowsThePlayAndTurnsWithTheAttack) {
  system_->SetScheme(10);
  system_->SetMode(0, 0);
  match_.side = 1;
  // The ball runs along z at 10 units per update and stops at 990 after the hundredth.
  for (int t = 0; t < 100; ++t) {
    match_.ball[2] = float(t) * 10.0f;
    Run(1);
  }
  CameraController* c = system_->Current();
  const BasicCamera& raw = c->raw;
  EXPECT_NEAR(raw.target[2], c->boundedFocus[2], 1e-2f);
  EXPECT_NEAR(raw.position[2], c->boundedFocus[2] - 650.0f, 1e-2f);  // "Dynamic Pos" behind the play
  // The dead-zone box trails the ball by at most its half size (16 for this scheme) plus
  // its smoothing; the spring trails the box a little more.
  EXPECT_LT(c->boundedFocus[2], 990.0f - 16.0f);
  EXPECT_GT(c->boundedFocus[2], 990.0f - 16.0f - 40.0f);
  const BasicCamera& o = *system_->Output();
  EXPECT_LT(o.target[2], c->boundedFocus[2]);
  EXPECT_LT(o.pitch, 0.0f);
  Run(60);
  EXPECT_NEAR(c->boundedFocus[2], 990.0f - 16.0f, 1e-2f);
  EXPECT_NEAR(o.target[2], 990.0f - 16.0f, 0.5f);
  // The other side attacks: the camera swings to the mirror image over
  // 1 / (10 / 1000) = 100 updates.
  match_.side = 0;
  Run(50);
  // The weight drops by 0.01 per update, so after 50 updates it is about 0.5, and after 110 it has
  // reached 0 and stays there. The camera then stands on the other side of the play: 974 + 650 in
  // z, where it stood at 974 - 650 before.
  EXPECT_GT(system_->Current()->sideWeightA, 0.45f);
  EXPECT_LT(system_->Current()->sideWeightA, 0.55f);
  Run(60);
  EXPECT_EQ(system_->Current()->sideWeightA, 0.0f);
  Run(60);
  EXPECT_NEAR(system_->Output()->position[2], 990.0f - 16.0f + 650.0f, 0.5f);
}

// The shake event carries two integers, a key and a strength in thousandths: 500 becomes a
// magnitude of 0.5. The stop event has to name the same key, so 4 is ignored and 5 ends the shake.
// The later two events switch the mode directly to 23 and back to 0.
TEST_F(CameraSystemTest, EventsDriveModesAndShake) {
  system_->SetScheme(8);
  std::int32_t const shake[2] = {5, 500};
  EVENTBUS_send(172, shake, sizeof shake);
  EXPECT_EQ(system_->Current()->effectKind, 1);
  EXPECT_FLOAT_EQ(system_->Current()->effectMagnitude, 0.5f);
  std::int32_t const other = 4;
  EVENTBUS_send(173, &other, sizeof other);
  EXPECT_EQ(system_->Current()->effectKind, 1);
  std::int32_t const five = 5;
  EVENTBUS_send(173, &five, sizeof five);
  EXPECT_EQ(system_->Current()->effectKind, 0);
  EVENTBUS_send(168);
  EXPECT_EQ(CAMERA_mode(), 23);
  EVENTBUS_send(170);
  EXPECT_EQ(CAMERA_mode(), 0);
}

// Mode 27 shows the script's shot through the controller's stages: a shake
// moves it, the sway of lens kind 5 turns it, and without a shot the last
// camera stays.
BasicCamera g_testShot;
bool g_testShotPlays = false;
// Returning false leaves the output unwritten, which is how the script says that it has no shot at
// the moment.
bool TestShot(BasicCamera* out) {
  if (!g_testShotPlays) return false;
  *out = g_testShot;
  return true;
}

TEST_F(CameraSystemTest, ThePresentationCameraRunsThroughTheStages) {
  g_testShot = BasicCamera{};
  const float at[3] = {300, 120, -900}, to[3] = {0, 40, -1800};
  for (int a = 0; a < 3; ++a) g_testShot.position[a] = at[a], g_testShot.target[a] = to[a];
  g_testShot.lensAngle = 0.6f;
  g_testShot.nearClip = 30.0f;
  g_testShot.farClip = 9000.0f;
  g_testShotPlays = true;
  CAMERA_setScriptHooks(CameraScriptHooks{&TestShot});
  CameraController* c = system_->Current();
  system_->SetMode(kCameraModeScript, 0);
  Run(1);
  const BasicCamera* out = CAMERA_outputCamera();
  EXPECT_FLOAT_EQ(out->position[0], 300.0f);
  EXPECT_FLOAT_EQ(out->target[2], -1800.0f);
  EXPECT_FLOAT_EQ(out->lensAngle, 0.6f);
  EXPECT_FLOAT_EQ(out->farClip, 9000.0f);
  // Angles of the undisturbed shot, the reference for the shake. They are taken before the shake
  // starts and copied, because the output camera is updated in place.
  const float shotHeading = out->heading, shotPitch = out->pitch;

  c->StartShake(2.0f);
  float moved = 0.0f;
  for (int i = 0; i < 5; ++i) {
    Run(1);
    // The deviations are summed as absolute values over five updates. A shake swings both ways and
    // may pass near zero in a single update, so one sample could miss it and signed values could
    // cancel out.
    moved += std::fabs(CAMERA_outputCamera()->heading - shotHeading) +
             std::fabs(CAMERA_outputCamera()->pitch - shotPitch);
  }
  EXPECT_GT(moved, 0.01f);
  c->ClearEffect();

  // Parameter 15 turns the sway on, 16 asks for a fresh start and 17 is its amount. The start
  // request is used up by the updates and reads 0 afterwards, while the sway itself goes on until
  // 15 is cleared.
  c->modeParameters[15] = 1;
  c->modeParameters[16] = 1;
  c->modeParameters[17] = 80;
  Run(40);
  EXPECT_EQ(c->modeParameters[16], 0);
  BasicCamera still = g_testShot;
  // The shot record was filled with positions and targets alone, so its heading and pitch have to
  // be worked out before they can be compared with the output.
  still.UpdateAngles();
  EXPECT_GT(std::fabs(CAMERA_outputCamera()->heading - still.heading) +
                std::fabs(CAMERA_outputCamera()->pitch - still.pitch),
            1e-5f);
  c->modeParameters[15] = 0;

  g_testShotPlays = false;
  Run(1);
  const BasicCamera kept = *CAMERA_outputCamera();
  // Changes the shot while the hook reports none. If the stage still read the record, the camera
  // would jump to x = -700.
  g_testShot.position[0] = -700.0f;
  Run(5);
  EXPECT_FLOAT_EQ(CAMERA_outputCamera()->position[0], kept.position[0]);
  // The hooks are global and outlive the fixture; left in place they would feed this shot to a
  // later test that selects the script mode.
  CAMERA_setScriptHooks(CameraScriptHooks{});
}

// The follow camera (mode 25): the match names the player of the variant;
// the camera stays where it stood and aims and zooms on him.
struct FollowMatch : ScriptedMatch {
  std::intptr_t target = 0;
  float bone[3] = {0, 0, 0};
  float remaining = 20.0f;
  // Mutable because the overrides are const yet have to note how they were called. The variant and
  // the bone start at -1, a value that would show they had never been asked for.
  mutable int askedVariant = -1, askedBone = -1, cuts = 0, sentOff = 0;
  std::intptr_t FollowTarget(int variant) const override {
    askedVariant = variant;
    return target;
  }
  bool PlayerBone(std::intptr_t player, int which, float out[3]) const override {
    if (player != target) return false;
    askedBone = which;
    std::memcpy(out, bone, sizeof bone);
    return true;
  }
  float PlayerAnimationRemaining(std::intptr_t) const override { return remaining; }
  // Adds 1 for the followed player and 100 for another one, so that a total of 1 proves both a
  // single call and the right player.
  void SendOthersOff(std::intptr_t player) const override { sentOff += player == target ? 1 : 100; }
  void MarkCameraCut() const override { ++cuts; }
};
int g_followDoneEvents = 0;

TEST_F(CameraSystemTest, TheFollowCameraAimsAtItsPlayerFromWhereItStands) {
  FollowMatch follow;
  follow.target = 0x1234;
  follow.focusPlayer = follow.target;
  const float feet[3] = {200, 0, 900}, head[3] = {205, 170, 902};
  std::memcpy(follow.focusPlayerAt, feet, sizeof feet);
  std::memcpy(follow.bone, head, sizeof head);
  // The view points at a local object, so the fixture's own match has to be put back at the end of
  // the test, before this one goes out of scope.
  CAMERA_setMatchView(&follow);
  g_followDoneEvents = 0;
  EVENTBUS_register(149, 0, [](std::int32_t, const void*) { ++g_followDoneEvents; });
  CameraController* c = system_->Current();
  system_->SetScheme(8);
  system_->SetMode(0, 0);
  Run(5);
  const BasicCamera before = c->raw;

  // Variant 5, the kick at goal's kicker: his hips, a span of 128, a cut on
  // the first update and the pitch cleared around him.
  c->modeParameters[8] = 5;
  system_->SetMode(25, 0);
  EXPECT_EQ(c->solverType, 14);
  EXPECT_EQ(follow.askedVariant, 5);
  EXPECT_EQ(follow.sentOff, 1);
  // The length comes from the player's remaining animation, here 20 updates. The follow is not
  // finished on update 20 but on update 21, which is why the runs below are split into 1 + 19 and
  // one more.
  EXPECT_EQ(c->followLength, 20);
  Run(1);
  EXPECT_EQ(follow.askedBone, 1);
  EXPECT_EQ(follow.cuts, 1);
  for (int a = 0; a < 3; ++a) {
    EXPECT_FLOAT_EQ(c->raw.position[a], before.position[a]);
    EXPECT_NEAR(c->raw.target[a], head[a], 0.1f) << "the sway of amount 2 only";
  }
  const float dx = head[0] - before.position[0], dy = head[1] - before.position[1],
              dz = head[2] - before.position[2];
  // The span of 128 must fill the picture at the bone's distance, so half of it, 64, over that
  // distance gives the tangent of half the lens angle.
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  EXPECT_NEAR(c->raw.lensAngle, 2.0f * std::atan(64.0f / distance), 1e-4f);
  Run(19);
  EXPECT_FALSE(c->followDone);
  EXPECT_EQ(g_followDoneEvents, 0);
  Run(1);
  EXPECT_TRUE(c->followDone);
  Run(2);
  EXPECT_EQ(g_followDoneEvents, 3) << "event 149 on every update once the length has run out";
  EXPECT_EQ(follow.cuts, 1);

  // Variant 0, a point: the aim eases on by 0.006 an update, a span of 560,
  // 15 updates; nobody is sent off.
  float point[3] = {-600, 30, -300};
  c->modeParameters[8] = 0;
  // Variant 0 takes the address of a point from parameter 10, so the array has to stay alive for
  // as long as the mode runs.
  c->modeParameters[10] = reinterpret_cast<std::intptr_t>(point);
  follow.sentOff = 0;
  system_->SetMode(0, 0);
  Run(3);
  system_->SetMode(25, 0);
  EXPECT_EQ(c->followLength, 15);
  Run(1);
  EXPECT_FLOAT_EQ(c->followRamp, 0.006f);
  Run(1);
  EXPECT_FLOAT_EQ(c->followRamp, 0.012f);
  EXPECT_EQ(follow.sentOff, 0);
  // Two updates have already run; 14 more make 16, one past the length of 15. The event counter
  // stays at 3 because a followed point, unlike the kicker before it, sends no event when its
  // length has run out.
  Run(14);
  EXPECT_TRUE(c->followDone);
  EXPECT_EQ(g_followDoneEvents, 3);

  // Variants 8 and 9 follow nothing; 10 asks for the situation's second
  // player (as 3) and clears the pitch only with a player to follow.
  follow.askedVariant = -1;
  // The recorded variant was set back to -1, so finding it unchanged proves that the match was not
  // asked at all, and the followed actor must be 0. For variant 10 the question arrives as 3, and
  // with no player returned nobody is sent off.
  c->modeParameters[8] = 8;
  system_->SetMode(25, 0);
  EXPECT_EQ(follow.askedVariant, -1);
  EXPECT_EQ(c->followActor, 0);
  follow.target = 0;
  c->modeParameters[8] = 10;
  system_->SetMode(25, 0);
  EXPECT_EQ(follow.askedVariant, 3);
  EXPECT_EQ(follow.sentOff, 0);
  CAMERA_setMatchView(&match_);
}

// The accessors can be called before a system is created or after it is destroyed. The fallback
// scheme is 5, not the 8 a created system starts with, and -1 for height and zoom marks them as
// not available.
TEST(CameraAccessorsTest, DefaultsWithoutASystem) {
  ASSERT_EQ(CAMERA_system(), nullptr);
  EXPECT_EQ(CAMERA_outputCamera(), nullptr);
  EXPECT_EQ(CAMERA_mode(), 0);
  EXPECT_EQ(CAMERA_scheme(), 5);
  EXPECT_EQ(CAMERA_heightForSolvers(), -1);
  EXPECT_EQ(CAMERA_zoomForSolvers(), -1);
}

TEST_F(CameraSystemTest, CrossFadeStartsOnTheDeliveredCameraAndEndsOnTheNew) {
  system_->SetScheme(8);
  system_->SetMode(0, 0);
  match_.ball[2] = 300;
  Run(120);
  BasicCamera const before = *system_->Output();
  int cuts = 0;
  // The handlers are lambdas without captures, so a static pointer carries the address of the
  // local counter to them. It is set on each run of the test, and the fixture's TearDown clears
  // the handlers after the local is gone.
  static int* s_cuts;
  s_cuts = &cuts;
  EVENTBUS_register(158, 0, [](std::int32_t, const void*) { ++*s_cuts; });
  system_->SetScheme(7);  // a scheme change always cuts
  Run(1);
  EXPECT_EQ(cuts, 1);
  system_->SetScheme(8);
  Run(1);
  cuts = 0;
  BasicCamera const tele = *system_->Output();
  system_->SetMode(22, 2);  // cross-fade over parameter 1 / 10 = 5 s
  Run(1);
  EXPECT_EQ(cuts, 0);  // a cross-fade is no cut
  // The first update of the fade has to show the camera that was last delivered. A jump here would
  // be the visible cut that the fade is meant to avoid.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(system_->Output()->position[i], tele.position[i], 1e-2f);
  EXPECT_EQ(system_->Output()->roll, 0.0f);
  CameraToolkit& tk = *CAMERA_toolkit();
  float const f[3] = {0, 0, 300};
  BasicCamera const target = *tk.EvaluateDefinition(tk.FindDefinition("Indirect FK Generic"), f);
  Run(150);  // 2.5 s: halfway on the smoothstep
  // After 151 updates the fade is 2.52 s into its 5 s. A smoothstep at one half is one half, so
  // the height must be near the mean of the two cameras; the tolerance of 20 covers the extra
  // update and the play's own motion.
  float const mid = (tele.position[1] + target.position[1]) / 2;
  EXPECT_NEAR(system_->Output()->position[1], mid, 20.0f);
  Run(250);  // past 5 s: the new mode's camera
  EXPECT_NEAR(system_->Output()->position[1], target.position[1], 1.0f);
  (void)before;
}

// A two-leg move goes from the delivered camera through an intermediate one to the mode's camera.
// How the time is divided between the legs is worked out on the first update after SetLens, so the
// split is unknown until then and lies in 0..1 afterwards.
TEST_F(CameraSystemTest, TwoLegSplitFromTheDistances) {
  CameraController* c = system_->Current();
  system_->SetScheme(8);
  system_->SetMode(0, 0);
  Run(10);
  // Mode 32: walk camera via "Mid Walk Cam Tele"; none of the sample names
  // exist for Tele, so the via camera is the last evaluation.
  system_->SetModeParameter(3, reinterpret_cast<std::intptr_t>("Mid Walk Cam"));
  c->SetLens(2, 3, 0, 0);
  EXPECT_GT(c->legRemaining, 0.0f);
  EXPECT_FALSE(c->legSplitKnown);
  Run(1);
  EXPECT_TRUE(c->legSplitKnown);
  EXPECT_GE(c->legSplit, 0.0f);
  EXPECT_LE(c->legSplit, 1.0f);
  // All three cameras over one ground point: the split falls back to 0.5.
  c->delivered = c->raw;
  system_->SetModeParameter(3, 0);
  c->SetLens(2, 3, 0, 0);
  // With start, middle and end at one place both legs have length 0 and their ratio has no value.
  // The middle camera is overwritten after SetLens and before the update, because the update is
  // what computes the split.
  c->legVia = c->raw;
  Run(1);
  EXPECT_FLOAT_EQ(c->legSplit, 0.5f);
}

// The second argument 1 keeps the running camera when the mode is already the current one.
// Argument 0 starts it afresh and sends the cut event even for the same mode, so the count goes 1,
// 1, 2.
TEST_F(CameraSystemTest, KeepWhenUnchangedSendsNoCut) {
  int cuts = 0;
  static int* s_cuts;
  s_cuts = &cuts;
  EVENTBUS_register(158, 0, [](std::int32_t, const void*) { ++*s_cuts; });
  system_->SetMode(0, 0);
  Run(1);
  system_->SetMode(0, 1);
  Run(1);
  EXPECT_EQ(cuts, 1);
  system_->SetMode(0, 0);
  Run(1);
  EXPECT_EQ(cuts, 2);
}

TEST_F(CameraSystemTest, OptionsAtMatchStart) {
  Settings& s = Settings::Instance();
  // The stored height is a percentage and the option counts in tens. The rows agree with (height +
  // 1) / 10 rounded down: 38 gives 3, 39 gives 4. The upper limit is 10 for somebody who plays and
  // 20 for somebody who watches, so 199 gives 10 or 20, and a negative height gives 0.
  struct Case {
    int height;
    bool watches;
    int option;
  } const cases[] = {{38, false, 3}, {39, false, 4}, {99, false, 10}, {199, false, 10}, {189, true, 19}, {199, true, 20},
                     {-20, false, 0}};
  static bool watches = false;
  CameraBackEndHooks hooks;
  hooks.localUserWatches = [] { return watches; };
  CAMERA_setBackEndHooks(hooks);
  for (const Case& c : cases) {
    watches = c.watches;
    s.SetInt("OPTIONS/CAMERA_HEIGHT", c.height);
    system_->Reset();
    EXPECT_EQ(system_->HeightOption(), c.option) << c.height << " " << c.watches;
  }
  CAMERA_setBackEndHooks({});
  s.SetInt("OPTIONS/CAMERA", 13);
  system_->Reset();
  EXPECT_EQ(CAMERA_scheme(), 13);  // the orbit camera
  // As soon as "CAMERA_SCHEME" is set it takes the place of the player's options. Height and zoom
  // both return to 5, although SetHeight(2) was called and a zoom of 60 is stored, and a scheme
  // outside 0 to 12 becomes 0.
  s.SetInt("OPTIONS/CAMERA_ZOOM", 60);
  s.SetInt("CAMERA_SCHEME", 13);
  system_->SetHeight(2);
  system_->Reset();
  EXPECT_EQ(CAMERA_scheme(), 0);  // outside 0..12: scheme 0
  EXPECT_EQ(system_->HeightOption(), 5);
  EXPECT_EQ(system_->ZoomOption(), 5);
  s.SetInt("CAMERA_SCHEME", 12);
  system_->Reset();
  EXPECT_EQ(CAMERA_scheme(), 12);
  static int events;
  events = 0;
  EVENTBUS_register(167, 0, [](std::int32_t, const void*) { ++events; });
  system_->SetScheme(12);  // the same scheme still re-applies and notifies
  EXPECT_EQ(events, 1);
}

// Works through three layers: the built-in view, the configured override and the top-down capture.
// The override also switches the debug camera on by itself. The capture is applied over the
// override's values, which are still set at that point: pitch 30 gives way to 90 and height 900 to
// 3400.
TEST_F(CameraSystemTest, DebugViewOverrides) {
  Settings& s = Settings::Instance();
  s.SetInt("USE_DEBUG_CAMERA", 0);
  CAMERA_applyOverrides();
  EXPECT_FLOAT_EQ(DEBUGCAM_record().heading, -165.9f);
  EXPECT_FLOAT_EQ(DEBUGCAM_record().farDist, 17500.0f);
  EXPECT_EQ(s.GetInt("USE_DEBUG_CAMERA"), 0);
  s.SetInt("CAMERA/OVERRIDE", 1);
  s.SetFloat("CAMERA/PITCH", 30.0f);
  s.SetFloat("CAMERA/Y", 900.0f);
  CAMERA_applyOverrides();
  EXPECT_FLOAT_EQ(DEBUGCAM_record().pitch, 30.0f);
  EXPECT_FLOAT_EQ(DEBUGCAM_record().position[1], 900.0f);
  EXPECT_EQ(s.GetInt("USE_DEBUG_CAMERA"), 1);
  s.SetInt("PITCH_SHADOW_CAPTURE", 1);
  CAMERA_applyOverrides();  // the top-down view wins
  EXPECT_FLOAT_EQ(DEBUGCAM_record().pitch, 90.0f);
  EXPECT_FLOAT_EQ(DEBUGCAM_record().position[1], 3400.0f);
  EXPECT_TRUE(FILE_createEmpty("finished.txt"));
  EXPECT_TRUE(std::filesystem::exists("finished.txt"));
  EXPECT_EQ(std::filesystem::file_size("finished.txt"), 0u);
  // 255 characters fit; one more is refused rather than cut to another name.
  std::filesystem::create_directory("marker");
  // The lengths are built exactly: 7 + 244 + 4 = 255 characters, and one more f makes 256. The
  // third name is what remains if the longer one is cut to 255, and finding that file would show
  // that the name had been shortened silently.
  const std::string fits = "marker/" + std::string(244, 'f') + ".txt";
  const std::string longer = "marker/f" + fits.substr(7);
  const std::string cut = longer.substr(0, 255);
  EXPECT_TRUE(FILE_createEmpty(fits.c_str()));
  EXPECT_TRUE(std::filesystem::exists(fits));
  EXPECT_FALSE(FILE_createEmpty(longer.c_str()));
  EXPECT_FALSE(std::filesystem::exists(longer));
  EXPECT_FALSE(std::filesystem::exists(cut));
  std::filesystem::remove_all("marker");
}

TEST_F(CameraSystemTest, DeadZoneBoxHalfSize) {
  CameraController* c = system_->Current();
  Settings& s = Settings::Instance();
  struct Case {
    int a;
    int overrideBox;  // -1: no key
    float half;
  } const cases[] = {{0, -1, 48}, {3, -1, 48}, {1, -1, 16}, {0, 2, 32}, {5, 2, 32}};
  // The half size is 16 times the selector, with 0 standing for 3: 0 and 3 give 48, 1 gives 16.
  // The setting overrides the selector, so 2 gives 32 whatever was selected. Once written, the key
  // stays set for the following rows, so the rows without it must come first.
  for (const Case& k : cases) {
    if (k.overrideBox >= 0) s.SetInt("CAM_OVERRIDE_BOUNDING_BOX", k.overrideBox);
    system_->SetMode(30, 0);  // held: focus kind 0 would pin the focus; use the ball
    c->SetFocus(16, 0, 0, 0);
    c->SetBounding(5, k.a, 0, 0);
    match_.ball[0] = 0;
    Run(1);
    float const start = c->boundedFocus[0];
    // Moving less than the box's half size leaves the box where it was.
    match_.ball[0] = c->boxCentre[0] + k.half - 1;
    // One unit inside the edge nothing moves, even after 30 updates. The two units added below
    // take the ball one unit past the edge, and the box then follows until the ball is back on its
    // rim, which puts the centre at the ball less the half size.
    Run(30);
    EXPECT_NEAR(c->boundedFocus[0], start, 1e-3f) << k.a << " " << k.overrideBox;
    match_.ball[0] += 2;
    Run(60);
    EXPECT_NEAR(c->boxCentre[0], match_.ball[0] - k.half, 1e-3f) << k.a << " " << k.overrideBox;
  }
}

// The goal line is at 2520 and the margin is 320, so the focus stops at 2840 while the ball is at
// 2920. The latch closes on update 101, not 100. After that the returning ball no longer moves the
// focus; selecting the bounding again is what opens the latch.
TEST_F(CameraSystemTest, LatchWaitsAHundredUpdatesAndNeedsTheBallOut) {
  CameraController* c = system_->Current();
  system_->SetMode(30, 0);
  c->SetFocus(16, 0, 0, 0);
  c->SetBounding(4, 320, 0, 0);
  match_.ball[2] = 2520 + 400;  // the ball (and so the focus) well out
  Run(100);
  EXPECT_FALSE(c->latched);
  Run(1);
  EXPECT_TRUE(c->latched);
  EXPECT_FLOAT_EQ(c->boundedFocus[2], 2520 + 320);
  match_.ball[2] = 0;
  Run(5);
  EXPECT_FLOAT_EQ(c->boundedFocus[2], 2520 + 320);  // held until selected again
  c->SetBounding(4, 320, 0, 0);
  Run(1);
  EXPECT_FLOAT_EQ(c->boundedFocus[2], 0);
}

TEST_F(CameraSystemTest, InAirFactor) {
  Settings& s = Settings::Instance();
  s.SetFloat("INAIR_CAMERA_RATIO", 0.55f);
  s.SetFloat("INAIR_CAMERA_UPFLIGHT_FACTOR", 0.8f);
  s.SetFloat("INAIR_CAMERA_RATIO_POST_CUT", 0.45f);
  s.SetFloat("INAIR_CAMERA_UPFLIGHT_FACTOR_POST_CUT", 0.6f);
  CameraController* c = system_->Current();
  match_.tick = 1000;
  // Parameter 27 holds the tick of the last cut. With 0 against the current tick 1000 the cut is
  // long past, so the normal pair of settings applies; the last check sets it to 999 to get the
  // post-cut pair.
  system_->SetModeParameter(27, 0);
  struct Case {
    const char* what;
    float peak;
    int sinceKick, toApex;
    float vy, landingZ;
    // While rising the factor grows with the share of the climb, reaching full at 80 %: 8 of 20
    // ticks is 0.4, over 0.8 is one half. An apex at tick 0 counts as full and must not divide by
    // zero. While falling, a landing beyond the goal line lowers it, in line with 1 - distance /
    // 960: 480 gives 0.5 and 672 gives 0.3.
    float factor;
  } const cases[] = {
      {"a low ball", 128, 10, 20, 1, 0, 0.0f},
      {"rising, 40 % to the apex", 300, 8, 20, 1, 0, 0.55f * 0.5f},
      {"rising past 80 %", 300, 18, 20, 1, 0, 0.55f},
      {"an apex at the kick", 300, 0, 0, 1, 0, 0.55f},
      {"falling onto the pitch", 300, 30, 20, -1, 0, 0.55f},
      {"landing 672 beyond the goal line", 300, 30, 20, -1, 2520 + 672, 0.55f * 0.3f},
      {"landing 480 beyond it", 300, 30, 20, -1, 2520 + 480, 0.55f * 0.5f},
  };
  match_.ball[1] = 100;
  for (const Case& k : cases) {
    match_.flight = CameraBallFlight {};
    match_.flight.peak = k.peak;
    match_.flight.ticksSinceKick = k.sinceKick;
    match_.flight.ticksToApex = k.toApex;
    match_.flight.verticalVelocity = k.vy;
    match_.flight.landing[2] = k.landingZ;
    EXPECT_NEAR(c->InAirFactor(), k.factor, 1e-5f) << k.what;
  }
  // Just after a cut: the post-cut pair.
  match_.flight = CameraBallFlight {};
  match_.flight.peak = 300;
  match_.flight.ticksSinceKick = 3;
  match_.flight.ticksToApex = 20;
  match_.flight.verticalVelocity = 1;
  system_->SetModeParameter(27, 999);
  // 3 of 20 ticks is 0.15, and over the post-cut 0.6 that is a quarter, so the factor is 0.45 x
  // 0.25 = 0.1125.
  EXPECT_NEAR(c->InAirFactor(), 0.45f * (3.0f / 20.0f / 0.6f), 1e-5f);
}

// The input is shortened so that input times lead factor stays within the limit: 300 becomes 50,
// and 50 x 2 is the 100 read at the end. The blend takes four Advance calls from zero to the new
// value, so nothing is visible directly after Update. GetScaled works on the blended 50 without
// the lead factor.
TEST(FocusSmootherTest, LeadBlendsAndLimits) {
  FocusSmoother f;
  f.Reset();
  f.SetLength(4);
  f.leadFactor = 2;
  f.leadLimit = 100;
  float const v[3] = {300, 0, 0};  // |v| x factor = 600 > 100: scaled to 50
  float out[3];
  f.Update(v);
  f.Get(out);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  for (int i = 0; i < 4; ++i) f.Advance();
  f.Get(out);
  EXPECT_FLOAT_EQ(out[0], 100.0f);
  f.GetScaled(0.5f, out);
  EXPECT_FLOAT_EQ(out[0], 25.0f) << "half the blended offset of 50";
  float const near[3] = {50.1f, 0, 0};  // within 0.2: no restart
  f.Update(near);
  // A restart would set the blend position back towards 0. Staying at 1 or above shows that so
  // small a change of input is absorbed, which keeps a steady runner's lead from starting over at
  // each update.
  EXPECT_GE(f.t, 1.0f);
  FocusSmoother z;
  z.Reset();
  z.leadLimit = 100;
  z.Update(v);
  z.Advance();
  z.Get(out);
  EXPECT_EQ(out[0], 0.0f);  // a lead factor of 0: no offset
}

// The angles, aiming, framing and grid weights against the NumPy model in
// double precision.
TEST(CameraModelTest, AgreesWithTheNumPyModel) {
  std::filesystem::path const script = TestSourceDir() / "engine" / "presentation" / "camera" / "testdata" / "camera_model.py";
  std::filesystem::path const cases =
      std::filesystem::temp_directory_path() / ("ob2_camera_model_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  std::ofstream out(cases);
  // Nine significant digits are enough to write a float and read the same float back, so the
  // script checks the values the engine really computed.
  out.precision(9);
  AddCarryRandom r;
  r.Seed(5);
  // Picks one of a million equally spaced values starting at lo. The generator has a fixed seed,
  // so the cases are the same on each run and a mismatch can be reproduced.
  auto uni = [&](float lo, float hi) { return lo + (hi - lo) * float(r.Next() % 1000000u) / 1000000.0f; };
  for (int i = 0; i < 200; ++i) {
    BasicCamera c = {};
    for (int a = 0; a < 3; ++a) {
      c.position[a] = uni(-3000, 3000);
      c.target[a] = uni(-3000, 3000);
    }
    c.UpdateAngles();
    out << "angles " << c.position[0] << " " << c.position[1] << " " << c.position[2] << " " << c.target[0] << " "
        << c.target[1] << " " << c.target[2] << " " << c.heading << " " << c.pitch << "\n";
    float const dist = uni(1, 4000);
    // Replaces the target by one at a random distance along the angles just written. The "aim"
    // line therefore shares its position and angles with the "angles" line before it.
    c.AimFromAngles(dist);
    out << "aim " << c.position[0] << " " << c.position[1] << " " << c.position[2] << " " << c.heading << " "
        << c.pitch << " " << dist << " " << c.target[0] << " " << c.target[1] << " " << c.target[2] << "\n";
  }
  // Kind-1 framing of absolute cameras around random focus points.
  std::string text;
  // i % 4 and (i / 4) % 3 step through all twelve pairs of the two framing codes, and forty
  // definitions cover each pair at least three times. Every fifth one has no roll, so the unrolled
  // case is checked as well.
  for (int i = 0; i < 40; ++i) {
    char line[256];
    std::snprintf(line, sizeof line, "framing \"F%d\" 1 %d %d 0 0 %.3f %.3f %.3f %.4f %.4f 10 9000\n", i, i % 4, (i / 4) % 3,
                  double(uni(-2000, 2000)), double(uni(50, 1500)), double(uni(-2000, 2000)),
                  double(i % 5 == 0 ? 0.0f : uni(-0.3f, 0.3f)), double(uni(0.3f, 1.2f)));
    text += line;
  }
  // The coordinates along x are unevenly spaced, 900 and then 1000 apart, so weights that assumed
  // equal cells would not agree with the model. The grid is appended after the forty framings and
  // gets index 40.
  text += "grid \"G\" 0 3 2 -1000 -100 900 -2000 2000\n";
  int const cellValues[6][10] = {{10, 500, 20, 0, 0, 0, 0, 16384, 10, 9000},   {30, 600, 40, 0, 0, 0, 0, 16384, 10, 9000},
                                 {-50, 700, 60, 0, 0, 0, 0, 16384, 10, 9000},  {70, 800, -80, 0, 0, 0, 0, 16384, 10, 9000},
                                 {90, 900, 100, 0, 0, 0, 0, 16384, 10, 9000},  {-110, 1000, 120, 0, 0, 0, 0, 16384, 10, 9000}};
  for (const auto& cell : cellValues) {
    text += "+";
    for (int v : cell) text += " " + std::to_string(v);
    text += "\n";
  }
  auto const bytes = FromText(text);
  CameraToolkit tk;
  ASSERT_TRUE(tk.AddFile(0, bytes.data(), bytes.size()));
  for (int i = 0; i < 40; ++i) {
    const CameraDefinition* d = tk.Definition(i);
    float focus[3] = {uni(-1500, 1500), uni(0, 200), uni(-2400, 2400)};
    BasicCamera const c = *tk.EvaluateDefinition(i, focus);
    float w[15];
    std::memcpy(w, d->body, sizeof w);
    // The definition's body begins with three 32-bit integers, of which the second and third are
    // the framing codes. They are copied out with memcpy because the body is raw bytes and need
    // not be aligned or typed as integers.
    std::int32_t codes[3];
    std::memcpy(codes, d->body, sizeof codes);
    out << "framing " << c.position[0] << " " << c.position[1] << " " << c.position[2] << " " << focus[0] << " "
        << focus[1] << " " << focus[2] << " " << c.lensAngle << " " << c.roll << " " << codes[1] << " " << codes[2]
        << " " << c.target[0] << " " << c.target[1] << " " << c.target[2] << "\n";
  }
  int const g = tk.FindDefinition("G");
  for (int i = 0; i < 60; ++i) {
    // The ranges reach past the grid's outermost coordinates on both axes, so the clamping at the
    // edges is compared with the model along with the blending inside.
    float focus[3] = {uni(-1500, 1500), 0, uni(-2600, 2600)};
    BasicCamera const c = *tk.EvaluateDefinition(g, focus);
    out << "grid 3 2 -1000 -100 900 -2000 2000";
    for (const auto& cell : cellValues)
      for (int v : cell) out << " " << v;
    out << " " << focus[0] << " " << focus[1] << " " << focus[2] << " " << c.position[0] << " " << c.position[1] << " "
        << c.position[2] << "\n";
  }
  // Closing flushes the stream. The script runs as a separate process and would otherwise read an
  // incomplete file.
  out.close();
  std::string const cmd = "/usr/bin/python3 '" + script.string() + "' '" + cases.string() + "'";
  // The comparison itself happens in the script; an exit status other than 0 is what fails the
  // test here.
  EXPECT_EQ(0, std::system(cmd.c_str()));
  std::filesystem::remove(cases);
}

// ShowDefinition selects a named definition under mode 26. "Down" stands 1500 above and 300 behind
// its target, atan(1500 / 300) or about 79 degrees, and keeps following the play. "Top" has no
// horizontal offset at all, and the camera then freezes where it is after the first update.
TEST_F(CameraSystemTest, ReplayDefinitionFreezesWhenLookingStraightDown) {
  CameraToolkit& tk = *CAMERA_toolkit();
  tk.BeginLoad();
  auto const bytes = FromText(
      "offset \"Down\" 0 0 0 1500 -300 0 0 0 0 0.8 10 9000\n"  // ~79 degrees down: no freeze
      "offset \"Top\" 0 0 1 2000 0 0 0 0 0 0.8 10 9000\n");   // straight down
  ASSERT_TRUE(tk.AddFile(0, bytes.data(), bytes.size()));
  CameraController* c = system_->Current();
  match_.ball[2] = 100;
  c->ShowDefinition("Down", 0);
  EXPECT_EQ(c->mode, 26);
  EXPECT_EQ(c->solverType, 13);
  EXPECT_EQ(c->boundingKind, 4);
  EXPECT_EQ(c->boundingA, 320);
  Run(3);
  EXPECT_FALSE(c->frozen);
  c->ShowDefinition("Top", 0);
  Run(1);
  EXPECT_TRUE(c->frozen);
  BasicCamera const frozen = c->raw;
  match_.ball[0] = 700;  // the play moves on; the frozen camera stays
  Run(30);
  // Compares the bytes of the position alone, after 30 updates during which the ball is 700 units
  // away along x.
  EXPECT_EQ(std::memcmp(&c->raw.position, &frozen.position, sizeof frozen.position), 0);
  c->ShowDefinition("Top", 0);  // set again: thawed
  EXPECT_FALSE(c->frozen);
}

// Mode 26 takes over the custom selection field by field. Kind 36 is past the last solver and is
// skipped, leaving the earlier solver in place, while focus, bounding and lens are valid and still
// applied; one bad field does not discard the others.
TEST_F(CameraSystemTest, CustomSelectionSkipsKindsOutOfRange) {
  CameraController* c = system_->Current();
  system_->SetScheme(8);
  system_->SetMode(0, 0);
  int const solver = c->solverType;
  c->custom = CameraSelection {};
  c->custom.focusKind = 3;
  c->custom.boundingKind = 3;
  c->custom.boundingA = 48;
  c->custom.solverType = 36;
  c->custom.lensKind = 0;
  system_->SetMode(26, 0);
  EXPECT_EQ(c->focusKind, 3);
  EXPECT_EQ(c->boundingKind, 3);
  EXPECT_EQ(c->solverType, solver);
  EXPECT_EQ(c->lensKind, 0);
}

TEST_F(CameraSystemTest, FreeCameraOnlyWithTheDebugSwitch) {
  // Static because the hooks keep the addresses of these two values and write to them from inside
  // the system's updates, after the lines that set the hooks have run.
  static std::int32_t hold = 0, rate = 0;
  CameraBackEndHooks hooks;
  hooks.hold = &hold;
  hooks.tickRate = &rate;
  hooks.ticksPerSecond = [] { return std::int32_t(53); };
  CAMERA_setBackEndHooks(hooks);
  system_->SetScheme(13);
  system_->SetMode(0, 0);
  Run(2);
  BasicCamera const own = *system_->Output();
  EXPECT_EQ(hold, 0);
  // The rate is a 16.16 fixed-point number, so 53 ticks per second is written as 53 x 65536.
  EXPECT_EQ(rate, 53 * 65536) << "every solver update sets the loop's full rate";
  EXPECT_EQ(std::memcmp(&own, &system_->Current()->delivered, sizeof own), 0);  // the scheme's own camera
  // Until this switch is set scheme 13 behaves like an ordinary scheme: the output equals the
  // delivered camera and the match is not held. With it set, the next update holds the match and
  // moves the output by the buttons, with a lens of 60 degrees and a target 500 units ahead.
  g_cameraFreeCameraAllowed = true;
  g_cameraFreeInput = CameraFreeInput {};
  g_cameraFreeInput.buttons = 0x20 | 0x2000;  // up by 5, one unit forwards
  BasicCamera const before = *system_->Output();
  Run(1);
  const BasicCamera& o = *system_->Output();
  EXPECT_EQ(hold, 1);
  EXPECT_FLOAT_EQ(o.lensAngle, 1.0471976f);
  EXPECT_FLOAT_EQ(o.farClip, 6000.0f);
  EXPECT_NEAR(o.Distance(), 500.0f, 0.05f);
  float const dx = o.position[0] - before.position[0], dz = o.position[2] - before.position[2];
  // Forwards is (sin(pi - yaw) sin(b), cos(b), cos(pi - yaw) sin(b)) with
  // b = tilt - pi/2 and tilt = -pitch.
  EXPECT_NEAR(o.position[1] - before.position[1], 5.0f + std::cos(-before.pitch - kPi / 2), 1e-3f);
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), std::fabs(std::sin(-before.pitch - kPi / 2)), 1e-3f);
  // Cleared so that the check below can only pass if leaving the scheme writes the rate again.
  rate = 0;
  system_->SetScheme(8);  // leaving the free camera lets the match run again
  EXPECT_EQ(hold, 0);
  EXPECT_EQ(rate, 53 * 65536);
  // The switch and the hooks are global. Both are put back so that later tests do not run with the
  // free camera enabled.
  g_cameraFreeCameraAllowed = false;
  CAMERA_setBackEndHooks({});
}

// The lens stage's render switches: only right after set-piece framing, a
// corner hides the sideline elements in the listed stadiums, and a free kick
// in stadium 9 hides the crowd nets of the end the taker aims at.
namespace {
struct AimingMatch : ScriptedMatch {
  bool aiming = false;
  float aim = 0.0f;
  // The heading is written only while he is aiming, so a caller must look at the return value
  // before using it.
  bool TakerAimHeading(float* h) const override {
    if (aiming) *h = aim;
    return aiming;
  }
};
}  // namespace

// Each row builds its own controller and calls the switch stage directly, without a full update.
// Framing one tick ago still counts and two ticks ago does not. A negative aim hides the east nets
// and a positive one the west nets, in stadium 9 alone.
TEST_F(CameraSystemTest, RenderSwitchesFollowSetPieceFraming) {
  Settings& s = Settings::Instance();
  AimingMatch m;
  CAMERA_setMatchView(&m);
  struct Case {
    const char* what;
    int stadium, restart, sinceFraming;
    bool aiming;
    float aim;
    int sideline, east, west;
  } const cases[] = {
      {"corner, listed stadium", 5, 2, 1, false, 0, 0, 1, 1},
      {"corner, last of the list", 155, 2, 0, false, 0, 0, 1, 1},
      {"corner, stadium not listed", 9, 2, 1, false, 0, 1, 1, 1},
      {"corner, framing two ticks ago", 5, 2, 2, false, 0, 1, 1, 1},
      {"free kick in 9, aiming east", 9, 5, 1, true, -0.2f, 1, 0, 1},
      {"free kick in 9, aiming west", 9, 5, 1, true, 0.25f, 1, 1, 0},
      {"free kick in 9, not aiming", 9, 5, 1, false, 0, 1, 1, 1},
      {"free kick elsewhere", 5, 5, 1, true, 0.0f, 1, 1, 1},
  };
  for (const Case& c : cases) {
    s.SetInt("STADIUM", c.stadium);
    m.restartType = c.restart;
    m.aiming = c.aiming;
    m.aim = c.aim;
    m.tick = 1000;
    CameraController ctl;
    ctl.Reset();
    ctl.lastFramingTick = m.tick - c.sinceFraming;
    // 7 is neither on nor off, so the checks also prove that each of the three switches is written
    // on every call, including the rows where nothing is hidden.
    g_cameraRenderSwitches = {7, 7, 7};
    ctl.ApplyRenderSwitches();
    EXPECT_EQ(g_cameraRenderSwitches.sideline, c.sideline) << c.what;
    EXPECT_EQ(g_cameraRenderSwitches.crowdNetsEast, c.east) << c.what;
    EXPECT_EQ(g_cameraRenderSwitches.crowdNetsWest, c.west) << c.what;
  }
  CAMERA_setMatchView(nullptr);
  s.SetInt("STADIUM", 0);
}

// Set-piece framing follows the taker's aim: selecting the framing lens
// measures his aim from the reference 2 x start aim - target aim, each
// update moves the offsets 6 % of the way to his aim, the walk-up mode (22)
// steers the heading by his stick instead, and the free-kick camera stands
// his star distance further back.
namespace {
struct TakerAimMatch : ScriptedMatch {
  CameraTakerAim takerAim;
  float spot[3] = {0, 0, 2000};
  // The answer depends on the base struct's hasTaker, so one flag controls both the restart's
  // taker and his aim.
  bool TakerAim(CameraTakerAim* out) const override {
    *out = takerAim;
    return hasTaker;
  }
  void RestartSpot(float out[3]) const override { std::memcpy(out, spot, sizeof spot); }
};
}  // namespace

TEST_F(CameraSystemTest, SetPieceFramingFollowsTheTakersAim) {
  TakerAimMatch m;
  m.hasTaker = true;
  m.restartType = 5;
  m.takerAim.startAim = 0.10f;
  m.takerAim.targetAim = 0.12f;
  m.takerAim.aim = 0.11f;
  m.takerAim.elevation = 0.05f;
  CAMERA_setMatchView(&m);
  CameraController& ctl = *system_->Current();
  ctl.SetLens(4, 0, 0, 0);
  // The reference is 2 x 0.10 - 0.12 = 0.08, and his aim of 0.11 then lies 0.03 from it. The
  // elevation is measured from a reference 1/24 below his own.
  EXPECT_NEAR(ctl.framingHeadingRef, 0.08f, 1e-6f);
  EXPECT_NEAR(ctl.framingHeading, 0.03f, 1e-6f);
  EXPECT_NEAR(ctl.framingElevationRef, 0.05f - 1.0f / 24.0f, 1e-6f);
  EXPECT_NEAR(ctl.framingElevation, 0.0f, 1e-6f);
  // A corner's framing starts 0.014 lower.
  m.restartType = 2;
  ctl.SetLens(4, 0, 0, 0);
  EXPECT_NEAR(ctl.framingElevation, -0.014f, 1e-6f);
  // Without a taker the framing starts centred.
  m.hasTaker = false;
  ctl.SetLens(4, 0, 0, 0);
  EXPECT_EQ(ctl.framingHeading, 0.0f);
  EXPECT_EQ(ctl.framingHeadingRef, 0.0f);
  // The free kick's camera (mode 18): he turns his aim, and each update
  // takes the heading offset 6 % of the way to it.
  m.hasTaker = true;
  m.restartType = 5;
  // Selecting the mode runs the lens setup again and measures the reference anew. The aim has not
  // changed, so the offset starts at 0.03 as before.
  ASSERT_TRUE(system_->SetMode(18, 0));
  ASSERT_EQ(ctl.lensKind, 4);
  EXPECT_NEAR(ctl.framingHeading, 0.03f, 1e-6f);
  m.takerAim.aim = 0.18f;
  Run(1);
  // His aim of 0.18 lies 0.10 from the reference. One update covers 6 % of the remaining 0.07,
  // which takes the offset from 0.03 to 0.0342.
  EXPECT_NEAR(ctl.framingHeading, 0.03f + (0.10f - 0.03f) * 0.06f, 1e-5f);
  // In the walk-up's mode (22) the stick steers: fully up asks for -0.0785.
  ctl.mode = 22;
  m.takerAim.hasStick = true;
  m.takerAim.stickY = 128.0f;
  const float before = ctl.framingHeading;
  Run(1);
  // In this mode the target comes from the stick and not from the aim, which is still at 0.18. The
  // step starts at the offset already reached, so changing the source of the steering causes no
  // jump.
  EXPECT_NEAR(ctl.framingHeading, before + (-0.07853982f - before) * 0.06f, 1e-5f);
  CAMERA_setMatchView(&match_);
}

TEST_F(CameraSystemTest, TheFreeKickCameraStandsAStarsDistanceBack) {
  TakerAimMatch m;
  m.hasTaker = true;
  m.restartType = 5;
  CAMERA_setMatchView(&m);
  float distance[2] = {};
  for (int i = 0; i < 2; ++i) {
    m.takerAim.cameraDistance = i == 0 ? 0 : 240;
    CameraController& ctl = *system_->Current();
    ctl.Reset();
    ASSERT_TRUE(system_->SetMode(18, 0));
    Run(1);
    // Measured on the ground plane from the bounded focus. The distances are taken from two runs
    // that differ in the star distance alone, so their difference isolates it from the rest of the
    // camera's placement.
    distance[i] = std::hypot(ctl.lens.position[0] - ctl.boundedFocus[0], ctl.lens.position[2] - ctl.boundedFocus[2]);
  }
  EXPECT_NEAR(distance[1] - distance[0], 240.0f, 0.5f);
  CAMERA_setMatchView(&match_);
}

// The camera's reset turns the renderer's depth of field off, and the focus
// call hands the ranges at the depth-of-field point back with no fixed blur.
namespace {
struct DofCalls {
  int resets = 0, sets = 0;
  float point[3] = {};
  float set[4] = {};
};
// The hooks are lambdas without captures and find the test's record through this pointer. It must
// be set before the hooks are installed and may be cleared only after they are removed, since they
// use it without a null check.
DofCalls* g_dofCalls = nullptr;
}  // namespace

TEST_F(CameraSystemTest, DepthOfFieldResetAndFocus) {
  DofCalls calls;
  g_dofCalls = &calls;
  CameraDepthOfFieldHooks hooks;
  hooks.reset = [] { ++g_dofCalls->resets; };
  hooks.focusAt = [](const float p[3], float* f, float* n, float* r) {
    std::memcpy(g_dofCalls->point, p, sizeof g_dofCalls->point);
    *f = 1500.0f;
    *n = 300.0f;
    *r = 90.0f;
  };
  hooks.set = [](float f, float n, float r, float blur) {
    ++g_dofCalls->sets;
    g_dofCalls->set[0] = f, g_dofCalls->set[1] = n, g_dofCalls->set[2] = r, g_dofCalls->set[3] = blur;
  };
  CAMERA_setDepthOfFieldHooks(hooks);
  system_->Reset();
  // A system reset may reach more than one controller, so at least one call is expected here; the
  // single controller below must add exactly one.
  EXPECT_GE(calls.resets, 1);
  int const before = calls.resets;
  CameraController controller;
  controller.Reset();
  EXPECT_EQ(calls.resets, before + 1);
  g_cameraDofPoint[0] = 10.0f;
  // Only x and z are set and the focusAt hook receives them. The three ranges it returns must go
  // to set in the same order, followed by a blur of 0.
  g_cameraDofPoint[2] = -40.0f;
  CAMERA_depthOfFieldFocus();
  EXPECT_EQ(calls.sets, 1);
  EXPECT_EQ(calls.point[0], 10.0f);
  EXPECT_EQ(calls.point[2], -40.0f);
  EXPECT_EQ(calls.set[0], 1500.0f);
  EXPECT_EQ(calls.set[1], 300.0f);
  EXPECT_EQ(calls.set[2], 90.0f);
  EXPECT_EQ(calls.set[3], 0.0f);
  CAMERA_setDepthOfFieldHooks({});
  g_dofCalls = nullptr;
  g_cameraDofPoint[0] = g_cameraDofPoint[2] = 0.0f;
}

TEST(CameraAccessorsTest, DepthOfFieldFocusNeedsTheSystem) {
  // Static so that the hook can count without a capture, and set to 0 in the body because a static
  // keeps its value if the test is repeated in one process.
  static int sets;
  sets = 0;
  CameraDepthOfFieldHooks hooks;
  hooks.focusAt = [](const float*, float* f, float* n, float* r) { *f = *n = *r = 1.0f; };
  hooks.set = [](float, float, float, float) { ++sets; };
  CAMERA_setDepthOfFieldHooks(hooks);
  ASSERT_EQ(CAMERA_system(), nullptr);
  CAMERA_depthOfFieldFocus();
  EXPECT_EQ(sets, 0);
  CAMERA_setDepthOfFieldHooks({});
}

namespace {
bool CamTestReplayBall(float out[3]) {
  out[0] = 11, out[1] = 22, out[2] = 33;
  return true;
}
bool CamTestReplayTarget(float out[3]) {
  out[0] = -7, out[1] = 8, out[2] = -9;
  return true;
}
}  // namespace

TEST_F(CameraSystemTest, ReplayFocusAndTargetFollowTheReplay) {
  CameraController* c = system_->Current();
  system_->SetMode(30, 0);
  match_.ball[0] = 500, match_.ball[2] = 600;
  struct Case {
    int kind;
    int replayFocus;  // mode parameter 0
    float x;
  } const cases[] = {{19, 0, 500}, {19, 1, 11}, {16, 1, 11}, {23, 1, 11}, {21, 0, -7}, {21, 1, -7}, {2, 1, 0}};
  CameraReplayHooks hooks;
  hooks.focus = &CamTestReplayBall;
  hooks.target = &CamTestReplayTarget;
  CAMERA_setReplayHooks(hooks);
  for (const Case& k : cases) {
    c->SetFocus(k.kind, 0, 0, 0);
    system_->SetModeParameter(0, k.replayFocus);
    Run(1);
    EXPECT_FLOAT_EQ(c->focus[0], k.x) << k.kind << " " << k.replayFocus;
  }
  // Without the replay's points kind 21 stays on the ball.
  CAMERA_setReplayHooks({});
  // Parameter 0 is still 1 from the last row, but with the hooks gone there is no replay point to
  // take, so the match ball at 500 is used.
  c->SetFocus(21, 0, 0, 0);
  Run(1);
  EXPECT_FLOAT_EQ(c->focus[0], 500);
}

TEST_F(CameraSystemTest, FocusKindsTakeTheirPoints) {
  CameraController* c = system_->Current();
  system_->SetMode(30, 0);
  match_.ball[0] = 500, match_.ball[1] = 30, match_.ball[2] = 600;
  int const player = 0x1234;
  struct Case {
    const char* what;
    int kind;
    bool possessor, lastPossessor;
    std::intptr_t focusPlayer;
    float x, y, z;
  } const cases[] = {
      {"17 without anyone: the origin", 17, false, false, 0, 0, 0, 0},
      {"18 without anyone: the origin", 18, false, false, 0, 0, 0, 0},
      {"17 the last possessor at ball height", 17, false, true, 0, -40, 30, 70},
      {"18 the last possessor's body", 18, false, true, 0, -40, 5, 70},
      {"17 the possessor before the last", 17, true, true, 0, 100, 30, 200},
      {"24 the focus player", 24, false, false, player, 9, 10, 11},
      {"24 naming nobody: the ball", 24, false, false, 0, 500, 30, 600},
      {"25 and above: the origin", 25, true, false, 0, 0, 0, 0},
      {"16 the ball", 16, true, false, 0, 500, 30, 600},
  };
  match_.possessor[0] = 100, match_.possessor[1] = 4, match_.possessor[2] = 200;
  match_.lastPossessor[0] = -40, match_.lastPossessor[1] = 5, match_.lastPossessor[2] = 70;
  match_.focusPlayer = player;
  match_.focusPlayerAt[0] = 9, match_.focusPlayerAt[1] = 10, match_.focusPlayerAt[2] = 11;
  for (const Case& k : cases) {
    match_.hasPossessor = k.possessor;
    match_.hasLastPossessor = k.lastPossessor;
    c->SetFocus(k.kind, 0, 0, 0);
    system_->SetModeParameter(25, k.focusPlayer);
    Run(1);
    EXPECT_FLOAT_EQ(c->focus[0], k.x) << k.what;
    EXPECT_FLOAT_EQ(c->focus[1], k.y) << k.what;
    EXPECT_FLOAT_EQ(c->focus[2], k.z) << k.what;
  }
}

// Kind 23 blends from the taker to the ball as they draw apart. With the taker at the origin and
// the ball 200 away the weight is one half, so the focus is at 100; at 500 the weight is 1 and the
// focus is on the ball.
TEST_F(CameraSystemTest, HeldFocusFreezesOnlyTheTakerBlend) {
  CameraController* c = system_->Current();
  system_->SetMode(30, 0);
  match_.hasTaker = true;
  match_.taker[0] = 0, match_.taker[2] = 0;
  match_.ball[0] = 200, match_.ball[2] = 0;  // 200 units: halfway
  c->SetFocus(23, 0, 0, 0);
  Run(1);
  EXPECT_FLOAT_EQ(c->focus[0], 100);
  match_.ball[0] = 500;  // 500 units: on the ball
  Run(1);
  EXPECT_FLOAT_EQ(c->focus[0], 500);
  EVENTBUS_send(169);  // hold the point reached
  match_.ball[0] = 300;
  Run(3);
  EXPECT_FLOAT_EQ(c->focus[0], 500);
  // The hold is the blend's own: the ball focus goes on following.
  system_->SetModeParameter(26, 1);
  // The field is written directly because SetFocus would end the hold that the test wants to keep
  // active.
  c->focusKind = 16;
  Run(1);
  EXPECT_FLOAT_EQ(c->focus[0], 300);
  // Setting a focus kind ends the hold.
  c->SetFocus(23, 0, 0, 0);
  Run(1);
  // Between 240 and 400 units the weight goes from 0.5 to 1 with the square of the distance: 57600
  // is 240 squared and 102400 is 400 squared less that. At 300 it is 0.5 + 0.3164 x 0.5 = 0.658,
  // which puts the focus near 197.5.
  EXPECT_FLOAT_EQ(c->focus[0], 300 * (0.5f + (90000.0f - 57600.0f) / 102400.0f * 0.5f));
}

TEST_F(CameraSystemTest, LeadFollowsTheDribblerWithinReach) {
  CameraController* c = system_->Current();
  system_->SetMode(30, 0);
  match_.ball[0] = 100, match_.ball[1] = 11, match_.ball[2] = 0;
  match_.hasPossessor = true;
  match_.possessor[0] = 0, match_.possessor[2] = 0;  // 100 units off the ball
  match_.possessorVelocity[2] = 10;
  // The lead factor travels in the upper 16 bits of the first argument. The first update shows the
  // dribbler's own x and z at the ball's height, the second adds the lead: a velocity of 10 times
  // 2 gives z = 20.
  c->SetFocus(20, (2 << 16) + 350, 0, 1);  // lead factor 2, blend of one update
  Run(1);
  EXPECT_FLOAT_EQ(c->focus[0], 0);
  EXPECT_FLOAT_EQ(c->focus[1], 11);
  EXPECT_FLOAT_EQ(c->focus[2], 0);  // the blend starts from no lead
  Run(1);
  EXPECT_FLOAT_EQ(c->focus[2], 20);  // two times his running velocity
  // During a first touch the possessor does not hold the focus.
  match_.firstTouch = true;
  Run(1);
  EXPECT_FLOAT_EQ(c->focus[0], 100);
}

TEST_F(CameraSystemTest, CrowdNetsFollowTheModeTheSchemeAndTheReplay) {
  Settings& s = Settings::Instance();
  static bool replaying = false;
  CameraReplayHooks hooks;
  hooks.playing = [] { return replaying; };
  CAMERA_setReplayHooks(hooks);
  struct Case {
    int scheme, mode;
    bool replay;
    int nets;
  } const cases[] = {{8, 0, false, 1}, {2, 0, false, 0}, {2, 31, false, 1}, {8, 0, true, 0},
                     {8, 31, true, 1}, {8, 40, false, 1}, {2, 26, false, 0}};
  for (const Case& k : cases) {
    system_->SetScheme(k.scheme);
    replaying = k.replay;
    // Reset to 7 before each mode change, so that a 0 or 1 found afterwards was written by this
    // SetMode and is not left over from the previous row.
    s.SetInt("RMCONFIG_DATA/CROWD_NETS_RENDER", 7);
    EXPECT_TRUE(system_->SetMode(k.mode, 0));
    EXPECT_EQ(s.GetInt("RMCONFIG_DATA/CROWD_NETS_RENDER"), k.nets) << k.scheme << " " << k.mode << " " << k.replay;
    EXPECT_EQ(CAMERA_mode(), k.mode);
  }
  CAMERA_setReplayHooks({});
}

// The lens stage's render switches: a change in an update asks the renderer
// to rebuild its scene state; an update that leaves them asks nothing.
TEST_F(CameraSystemTest, ChangedRenderSwitchesAskForARebuild) {
  Settings& s = Settings::Instance();
  s.SetInt("STADIUM", 5);
  system_->SetMode(0, 0);
  // The first updates may still change the switches, so they run before the flag is cleared. The
  // three updates after that repeat the same state and must leave the flag down.
  Run(2);
  g_cameraRenderConfigChanged = false;
  Run(3);
  EXPECT_FALSE(g_cameraRenderConfigChanged);
  // The corner framing of a listed stadium hides the sideline boards.
  match_.restartType = 2;
  system_->SetMode(12, 0);
  g_cameraRenderConfigChanged = false;
  // Written after SetMode and equal to the current match tick, so that the next update counts as
  // directly following set-piece framing, which the corner's switch requires.
  system_->Current()->lastFramingTick = match_.tick;
  Run(1);
  EXPECT_EQ(g_cameraRenderSwitches.sideline, 0);
  EXPECT_TRUE(g_cameraRenderConfigChanged);
  s.SetInt("STADIUM", 0);
}

// The toolkit takes its three paths from the configuration's path table
// when it is made; a name the table lacks is read as it stands.
TEST(CameraToolkitTest, PathsComeFromTheConfiguration) {
  EngineDataFolder data;
  ASSERT_TRUE(data.Open("ob2_camerapaths_"));
  auto const camera = SampleFile("camera.txt");
  auto const replay = SampleFile("replay.txt");
  data.Put("data2/camera.dat", std::string(camera.begin(), camera.end()));
  data.Put("replay.dat", std::string(replay.begin(), replay.end()));
  GWLAB::Config& config = GWLAB::Config::Instance();
  config.Clear();
  // Only one of the names gets an entry, so the same toolkit shows both routes: the mapped path
  // and the bare name. The entry has to be added before the toolkit is made, since the paths are
  // looked up at construction.
  config.GetGlobal()->Add("camera.dat", "data2/camera.dat");
  {
    CameraToolkit tk;
    EXPECT_STREQ(tk.Path(0), "data2/camera.dat");
    EXPECT_STREQ(tk.Path(1), "replay.dat");
    tk.LoadFiles();
    EXPECT_GE(tk.FindDefinition("Tele Pos"), 0);      // camera.dat, from data2/
    EXPECT_GE(tk.FindDefinition("Replay Behind"), 0);  // replay.dat, by its name
  }
  // The configuration is a process-wide instance; leaving the entry in it would redirect
  // "camera.dat" for toolkits made by later tests.
  config.Clear();
  data.Close();
}
