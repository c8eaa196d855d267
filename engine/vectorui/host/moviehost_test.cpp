// The movie host against archives built in a temporary FE_DIR: the preload,
// FE_DIR, asynchronous reads, notfound with its match end, checksums, path
// confinement, full tables, meshes and deferred frees.
#include "engine/vectorui/host/moviehost.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/filesys.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/stage.h"
#include "tools/archive/archivewriter.h"
#include "tools/kelasm/kelasm.h"
#include "tools/shapewriter/shapewriter.h"

namespace fs = std::filesystem;

namespace {

// These are globals because the host's services are plain function pointers, so the lambdas that
// fill them cannot capture the fixture. SetUp clears them for each test.
std::vector<std::string> g_traces;
std::vector<int> g_endings;
// Render objects now alive: the fake create adds one, the fake destroy takes one away, and
// TearDown expects 0. Its address also serves as the object handed to the host.
int g_meshes = 0;
std::vector<std::uint32_t> g_meshHashes;

// Keeps each formatted trace as it came, line end included, which Script relies on. A text longer
// than 1023 characters is cut.
void Trace(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_traces.emplace_back(line);
}

// Builds an archive holding a one-frame movie that traces the text once and stops, so a test can
// tell from the traces which archive was played. The text is pasted between quotes in the
// assembler source, so it must not hold a quote itself. The two entries carry the movie name
// without any folder.
archivewriter::Bytes Movie(const std::string& name, const std::string& text, bool mesh = false) {
  std::string source = "movie duration 40\nframe\nactions\n  Push \"" + text + "\"\n  Trace\n  Stop\nend\n";
  kelasm::Output out;
  std::string error;
  EXPECT_TRUE(kelasm::Assemble(source, &out, &error)) << error;
  std::vector<archivewriter::Member> members = {{name + ".kel", out.kel},
                                                                       {name + ".const", out.constants}};
  // The twelve bytes need not be a real mesh, since the fake createRenderObject looks only at the
  // hash.
  if (mesh) members.push_back({"7.em", archivewriter::Bytes(12, 1)});
  return archivewriter::WriteBig(members);
}

// Gives each test its own movie folder, a fresh host and a fresh runtime. A test that shuts the
// runtime down itself starts it again before it ends, because TearDown shuts it down once more.
class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("ob2_moviehost_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "fe" / "gui_new");
    // The closing slash matters: names are appended to this text directly, both here in Write and
    // in the paths the tests expect.
    fe_ = (dir_ / "fe").string() + "/";
    Settings::Instance().SetString("FE_DIR", fe_.c_str());
    FILESYS_init(0, 0, 0);
    ASYNCFILE_init(64, 0);
    g_traces.clear();
    g_endings.clear();
    g_meshes = 0;
    g_meshHashes.clear();
    KelHostServices& s = KelGetHostServices();
    // Empties the whole table first, so a service a test does not install, such as findTexture, is
    // null and nothing carries over from an earlier test.
    s = KelHostServices();
    s.endMatch = [](int reason) { g_endings.push_back(reason); };
    s.createRenderObject = [](const void*, std::size_t, std::uint32_t hash) -> void* {
      ++g_meshes;
      g_meshHashes.push_back(hash);
      return &g_meshes;
    };
    s.destroyRenderObject = [](void*) { --g_meshes; };
    Write("gui_new/notfound.big", Movie("notfound", "notfound"));
    // The table must be cleared before KelHostStart, which installs the host's own entries in it;
    // clearing it afterwards would wipe them.
    g_KelUserFunctions = {};
    // A request for 0 bytes asks for 1, because malloc(0) may return null and would look like a
    // failed allocation.
    g_KelUserFunctions.memAlloc = [](unsigned n) { return std::malloc(n ? n : 1); };
    g_KelUserFunctions.memFree = std::free;
    g_KelUserFunctions.trace = Trace;
    KelHostStart(false);
    KelInitialize(nullptr);
  }
  // The order matters. The runtime goes first, as its shutdown gives the host slots back, then the
  // host stops, and only then is the mesh count checked. The service table is emptied after that,
  // since destroyRenderObject is needed until the host has stopped.
  void TearDown() override {
    KelShutdown();
    KelHostStop();
    EXPECT_EQ(g_meshes, 0) << "every render object destroyed";
    ASYNCFILE_shutdown();
    FILESYS_shutdown();
    KelGetHostServices() = KelHostServices();
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const archivewriter::Bytes& bytes) {
    std::ofstream(fe_ + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Returns what the movies' own Trace actions printed, leaving out the host's messages. The
  // prefix is 10 characters and the line end 1, so "KelTrace: menu" plus its line end is 15 long
  // and gives substr(10, 4), "menu".
  std::vector<std::string> Script() {
    std::vector<std::string> out;
    for (const std::string& t : g_traces)
      if (!t.compare(0, 10, "KelTrace: ")) out.push_back(t.substr(10, t.size() - 11));
    return out;
  }
  bool Traced(const std::string& part) {
    for (const std::string& t : g_traces)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  // One host frame. The flush comes before the update, so blocks released during KelUpdate stay
  // waiting until the next call.
  void Frame() {
    KelHostPollLoads();
    KelHostFlushFrees();
    KelUpdate(40);
  }
  // The reads finish on the file layer's threads; the poll delivers them.
  static void WaitForReads() {
    // The limit on spins keeps a read that never finishes from hanging the run. Reaching it is not
    // a failure here, so a caller that depends on the result checks KelHostPendingReads
    // afterwards.
    for (long spins = 0; KelHostPendingReads() && spins < 100000000; ++spins) {
      std::this_thread::yield();
      KelHostPollLoads();
    }
  }
  // With the synchronous loader one frame is enough to read the movie, link it and run its first
  // frame's actions, so callers look at Script right away.
  void Load(const char* name, const char* target = "_level0") {
    KelLoadMovieInto(name, target);
    Frame();
  }
  TestSettingsStore settings_;
  fs::path dir_;
  std::string fe_;
};

using Texts = std::vector<std::string>;

TEST_F(Host, LoadsFromTheMovieFolderAndReleasesTheArchiveAFrameLater) {
  Write("menu.big", Movie("menu", "menu", true));
  Load("menu");
  EXPECT_EQ(Script(), (Texts{"menu"}));
  EXPECT_EQ(KelHostSlotsInUse(), 1);
  EXPECT_EQ(g_meshes, 1);
  // The mesh hash: "menu\\7.em", h = h * 65599 + byte, folded.
  std::uint32_t h = 0;
  // The arithmetic wraps at 32 bits. It starts with 'm' = 109, then 'e' gives 109 * 65599 + 101 =
  // 7150392, and so on. The separator hashed is a backslash, unlike the slash in image keys.
  for (char c : std::string("menu\\7.em")) h = h * 65599u + static_cast<std::uint32_t>(static_cast<signed char>(c));
  EXPECT_EQ(g_meshHashes, (std::vector<std::uint32_t>{h ^ (h >> 16)}));
  // Shutting down empties the slot at once, but the archive's memory only joins the waiting blocks
  // until a flush.
  KelShutdown();
  EXPECT_EQ(KelHostSlotsInUse(), 0);
  EXPECT_GE(KelHostDeferredFrees(), 1) << "the archive waits one frame";
  KelHostFlushFrees();
  EXPECT_EQ(KelHostDeferredFrees(), 0);
  KelInitialize(nullptr);
}

TEST_F(Host, ThePreloadedArchiveComesFirstAndIsNotOwned) {
  // The member is named by the full archive path, FE_DIR included. No pre.big is written to the
  // folder, so the traced text can only come from the preload.
  std::vector<archivewriter::Member> inner = {{fe_ + "pre.big", Movie("pre", "preloaded")}};
  archivewriter::Bytes preload = archivewriter::WriteBig(inner);
  archivewriter::Bytes before = preload;
  KelHostSetPreload(preload.data(), preload.size());
  Load("pre");
  EXPECT_EQ(Script(), (Texts{"preloaded"}));
  KelShutdown();
  KelHostFlushFrees();
  // Not freed (the sanitizers would see that), and back in its file form.
  EXPECT_EQ(preload, before);
  KelInitialize(nullptr);
}

TEST_F(Host, AMissingArchiveLoadsNotfoundAndEndsTheMatchForPauseMenus) {
  // The pairs show that both folder and name count: PauseMenu ends the match under gui_new but not
  // under popups, and gui_new alone is not enough, as gui_new/other shows.
  struct Case {
    const char* name;
    bool ends;
  } cases[] = {{"gui_new/PauseMenu_x", true}, {"gui_new/Msgbox", true}, {"mainBE", true},
               {"popups/PauseMenu", false}, {"gui_new/other", false}};
  int level = 1;
  for (const Case& c : cases) {
    g_traces.clear();
    g_endings.clear();
    char target[16];
    // Each case gets a level of its own, _level1 to _level5, so no load replaces the clip of an
    // earlier case.
    std::snprintf(target, sizeof target, "_level%d", level++);
    Load(c.name, target);
    EXPECT_EQ(Script(), (Texts{"notfound"})) << c.name;
    EXPECT_TRUE(Traced("Cannot find " + fe_ + c.name + ".big")) << c.name;
    EXPECT_EQ(g_endings, c.ends ? std::vector<int>{1} : std::vector<int>{}) << c.name;
  }
}

TEST_F(Host, AChecksumMismatchEndsTheMatchButTheMovieStillLoads) {
  archivewriter::Bytes bytes = Movie("checked", "checked");
  Write("checked.big", bytes);
  // The checksum covers the archive's bytes as they lie in the file, not the movie inside.
  KelHostExpectCrc("checked", CRC32_block(bytes.data(), bytes.size()));
  Load("checked", "_level1");
  EXPECT_TRUE(g_endings.empty());
  // Flipping one bit of the right checksum guarantees a mismatch whatever the archive holds.
  KelHostExpectCrc("other", CRC32_block(bytes.data(), bytes.size()) ^ 1);
  Write("other.big", Movie("other", "other"));
  Load("other", "_level2");
  EXPECT_EQ(g_endings, std::vector<int>{1});
  EXPECT_EQ(Script(), (Texts{"checked", "other"}));
}

// With the movie folder inside the data folders, the checksum is taken of
// the archive the data files give (an override copy under "zdata/" first),
// while the movie itself is still read from the movie folder.
TEST_F(Host, TheChecksumIsTakenOfTheDataFilesOverrideCopy) {
  const fs::path before = fs::current_path();
  // The relative "fe/" set next now reaches the same files that Write creates through the absolute
  // fe_.
  fs::current_path(dir_);
  Settings::Instance().SetString("FE_DIR", "fe/");
  archivewriter::Bytes shipped = Movie("checked", "checked");
  // Both archives hold a movie of the same name but trace different words, so the checksum and the
  // trace each tell which copy was used.
  archivewriter::Bytes changed = Movie("checked", "changed");
  Write("checked.big", shipped);
  // A fresh runtime each time, so that the host is asked for the movie again.
  auto load = [&](std::uint32_t expected) {
    KelShutdown();
    KelInitialize(nullptr);
    g_endings.clear();
    KelHostExpectCrc("checked", expected);
    Load("checked");
  };
  load(CRC32_block(shipped.data(), shipped.size()));
  EXPECT_TRUE(g_endings.empty()) << "no override: the file itself is checked";
  fs::create_directories(dir_ / "zdata" / "fe");
  std::ofstream(dir_ / "zdata" / "fe" / "checked.big", std::ios::binary)
      .write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
  load(CRC32_block(shipped.data(), shipped.size()));
  EXPECT_EQ(g_endings, std::vector<int>{1}) << "the override copy does not match";
  load(CRC32_block(changed.data(), changed.size()));
  EXPECT_TRUE(g_endings.empty()) << "the override copy matches";
  // Every load plays the movie folder's archive, not the override.
  EXPECT_EQ(Script(), (Texts{"checked", "checked", "checked"}));
  // The working folder belongs to the whole process, so it is put back before TearDown deletes the
  // folder and before other tests run.
  fs::current_path(before);
}

TEST_F(Host, PackedArchivesAreUnpackedAndOneThatDoesNotDecodeIsAFailedRead) {
  Write("packed.big", archivewriter::Pack(Movie("packed", "packed")));
  Load("packed", "_level1");
  EXPECT_EQ(Script(), (Texts{"packed"}));
  archivewriter::Bytes damaged = archivewriter::Pack(Movie("damaged", "damaged"));
  // Half of the packed bytes leave the file present but impossible to unpack fully.
  damaged.resize(damaged.size() / 2);
  Write("damaged.big", damaged);
  Load("damaged", "_level2");
  // Unlike a missing archive, a failed read does not bring in notfound: the entry stays in the
  // loading state and nothing new is traced.
  EXPECT_EQ(KelFindMovie("damaged", false)->state, KEL_MOVIE_LOADING);
  EXPECT_EQ(Script(), (Texts{"packed"}));
}

TEST_F(Host, HostTextsForScripts) {
  // The answer is allocated with malloc because the service hands over a C-heap text. One answer
  // already begins with "rtype=" and the other is a bare value, to exercise both forms.
  KelGetHostServices().dispatch = [](const char* request) -> char* {
    std::string answer = std::string(request) == "GuiObj" ? "rtype=obj&x=1" : "42";
    char* text = static_cast<char*>(std::malloc(answer.size() + 1));
    std::memcpy(text, answer.c_str(), answer.size() + 1);
    return text;
  };
  char* t = g_KelUserFunctions.loadVariables("GuiInt?x=1");
  // A bare answer is wrapped as a simple value, "42" becoming "rtype=simple&val=42", while the
  // answer below that has its own rtype passes through unchanged.
  EXPECT_STREQ(t, "rtype=simple&val=42");
  std::free(t);
  t = g_KelUserFunctions.loadVariables("GuiObj");
  EXPECT_STREQ(t, "rtype=obj&x=1");
  std::free(t);
  t = g_KelUserFunctions.loadVariablesNoUrl();
  EXPECT_STREQ(t, "");
  std::free(t);
  EXPECT_TRUE(Traced("loadVariables: called with NULL parameters"));
  g_KelUserFunctions.sendVariables("u", "t", "m", "v", 0);
  EXPECT_TRUE(Traced("sendVariables : 'v' at target 't ----m ----u '"));
  archivewriter::Bytes bytes = Movie("sized", "s");
  Write("sized.big", bytes);
  // The movie was never loaded, so the size comes from the archive file itself. The zeros further
  // down cover a nonzero second argument, a refused name and a file that does not exist.
  EXPECT_EQ(g_KelUserFunctions.getBytesTotal("sized", 0), static_cast<int>(bytes.size()));
  EXPECT_EQ(g_KelUserFunctions.getBytesLoaded("sized", 0), static_cast<int>(bytes.size()));
  EXPECT_EQ(g_KelUserFunctions.getBytesTotal("sized", 3), 0);
  EXPECT_EQ(g_KelUserFunctions.getBytesTotal("../sized", 0), 0);
  EXPECT_EQ(g_KelUserFunctions.getBytesTotal("nothing", 0), 0);
}

TEST_F(Host, NamesStayInsideTheMovieFolder) {
  char path[kKelNameRoom];
  ASSERT_TRUE(KelHostArchivePath("$BBPath/x", path, sizeof path));
  EXPECT_EQ(std::string(path), fe_ + "../QarnetInterface/screens/lobbycategories/x.big");
  ASSERT_TRUE(KelHostArchivePath("a\\b", path, sizeof path));
  EXPECT_EQ(std::string(path), fe_ + "a/b.big");
  // Backslashes count as separators here, so "\\x" is absolute and "a/..\\x" climbs. The ".."
  // inside the expansion of $BBPath is accepted, but one that the name adds after it is not.
  for (const char* bad : {"../x", "a/../../x", "/etc/passwd", "\\x", "C:x", "$BBPath/../../x", "a/..\\x"})
    EXPECT_FALSE(KelHostArchivePath(bad, path, sizeof path)) << bad;
  EXPECT_FALSE(KelHostArchivePath(std::string(300, 'a').c_str(), path, sizeof path));
  // Outside the folder: the notfound movie comes instead, with a trace.
  fs::create_directories(dir_ / "outside");
  // The file really exists at that place, so getting notfound shows the name was refused and not
  // merely missing.
  Write("../outside/secret.big", Movie("secret", "secret"));
  Load("../outside/secret");
  EXPECT_EQ(Script(), (Texts{"notfound"}));
  EXPECT_TRUE(Traced("is refused"));
}

TEST_F(Host, AsynchronousReadsFinishOnThePoll) {
  Write("slow.big", Movie("slow", "slow"));
  MovieLoadHandle* entry = nullptr;
  // Replaces the loader that KelHostStart installed, so this must come after SetUp and before the
  // movie is asked for.
  g_KelUserFunctions.loadMovie = [](const char* name, MovieLoadHandle* m) { KelHostLoadMovieAsync(name, m); };
  KelLoadMovieInto("slow", "_level0");
  KelUpdate(40);  // the pump asks for the read
  entry = KelFindMovie("slow", false);
  ASSERT_NE(entry, nullptr);
  // This holds even if the read has already finished on its thread, because a request stays
  // pending until a poll delivers it.
  EXPECT_EQ(KelHostPendingReads(), 1);
  WaitForReads();
  EXPECT_EQ(KelHostPendingReads(), 0);
  Frame();
  EXPECT_EQ(Script(), (Texts{"slow"}));
  // A read of a file that is not there traces and delivers nothing.
  g_traces.clear();
  KelLoadMovieInto("absent", "_level1");
  KelUpdate(40);
  WaitForReads();
  // The asynchronous loader does not fall back to notfound, so the entry is left loading.
  EXPECT_EQ(KelFindMovie("absent", false)->state, KEL_MOVIE_LOADING);
}

TEST_F(Host, StoppingCancelsPendingReadsAndLetsTheirMoviesGo) {
  Write("big.big", Movie("big", "big"));
  std::vector<MovieLoadHandle*> handles;
  for (int i = 0; i < 3; ++i) {
    MovieLoadHandle* m = new MovieLoadHandle();
    // One reference is the test's own, and the one added next is for the request to drop. Keeping
    // its own lets the test read refs after the host is done and delete the handle itself.
    m->refs = 1;
    KelMovieAddRef(m);
    KelHostLoadMovieAsync("big", m);
    handles.push_back(m);
  }
  EXPECT_EQ(KelHostPendingReads(), 3);
  KelShutdown();
  KelHostStop();
  EXPECT_EQ(KelHostPendingReads(), 0);
  for (MovieLoadHandle* m : handles) {
    EXPECT_EQ(m->refs, 1) << "the stop let the request's movie go";
    delete m;
  }
  // The fixture stops again at its end: a second stop does nothing.
  KelHostStart(false);
  KelInitialize(nullptr);
}

TEST_F(Host, FullTablesRefuseTheLoad) {
  // 32 pending reads: the 33rd load is refused with a trace.
  std::vector<MovieLoadHandle*> handles;
  for (int i = 0; i < kKelPendingReads + 1; ++i) {
    MovieLoadHandle* m = new MovieLoadHandle();
    handles.push_back(m);
    m->refs = 1;
    KelMovieAddRef(m);
    KelHostLoadMovieAsync("nothing_here", m);
    // An accepted request holds its reference, leaving 2. The refused one, at i = 32, has dropped
    // it before the call returns, leaving 1.
    EXPECT_EQ(m->refs, i < kKelPendingReads ? 2 : 1) << i;
    if (i >= kKelPendingReads) {
      EXPECT_TRUE(Traced("pending reads are in use"));
    }
  }
  WaitForReads();
  for (MovieLoadHandle* m : handles) {
    EXPECT_EQ(m->refs, 1) << "the host let every handle go";
    delete m;
  }
  EXPECT_EQ(KelHostPendingReads(), 0);
  // 128 host slots: the 129th movie is refused and its clip waits.
  Write("many.big", Movie("many", "m"));
  std::vector<std::string> names;
  for (int i = 0; i < kKelHostSlots + 1; ++i) {
    // Each copy lies in a folder of its own so that the 129 names differ and each needs its own
    // slot, though the entries inside are all called "many".
    std::string n = "dir" + std::to_string(i) + "/many";
    fs::create_directories(dir_ / "fe" / ("dir" + std::to_string(i)));
    Write(n + ".big", Movie("many", "m"));
    names.push_back(n);
  }
  // Each load replaces the one before in _level0; every entry is still read.
  for (const std::string& n : names) KelLoadMovieInto(n.c_str(), "_level0");
  Frame();
  EXPECT_EQ(KelHostSlotsInUse(), kKelHostSlots);
  EXPECT_TRUE(Traced("movie slots are in use"));
}

// Image characters: the image of the movie's ".fsh" entry named by the
// index is found or made as a texture under the hash of "menu/12", put into
// every mesh for the material "12", and the lookup's reference dropped.
struct TextureCall {
  int width, height, bits;
  std::vector<std::uint8_t> pixels;
  std::uint32_t key;
};
std::vector<TextureCall> g_textures;
std::vector<std::string> g_replaced;
// References handed out by the fake findTexture and not yet released. Its address doubles as the
// texture handle, and the test resets it itself because SetUp does not.
int g_textureRefs = 0;

TEST_F(Host, ImageCharactersBindTheirTextureToTheMeshes) {
  g_textures.clear();
  g_replaced.clear();
  g_textureRefs = 0;
  KelHostServices& s = KelGetHostServices();
  s.findTexture = [](int w, int h, int bits, const void* pixels, std::size_t size, std::uint32_t key) -> void* {
    // The pixels are copied during the call, so the checks after the load do not depend on how
    // long the host keeps the image in memory.
    auto* p = static_cast<const std::uint8_t*>(pixels);
    g_textures.push_back({w, h, bits, std::vector<std::uint8_t>(p, p + size), key});
    ++g_textureRefs;
    return &g_textureRefs;
  };
  s.replaceTexture = [](void* object, const char* material, void* texture) {
    EXPECT_EQ(object, &g_meshes);
    EXPECT_EQ(texture, &g_textureRefs);
    g_replaced.emplace_back(material);
  };
  s.releaseTexture = [](void*) { --g_textureRefs; };

  // The three characters cover three outcomes: 12 has a usable image, 13 has one with 8-bit
  // pixels, and 14 has no entry in the image file.
  std::string source = "movie duration 40\nframe\nactions\n  Stop\nend\nimage 12\nimage 13\nimage 14\n";
  kelasm::Output out;
  std::string error;
  ASSERT_TRUE(kelasm::Assemble(source, &out, &error)) << error;
  FshImage argb;
  argb.name = "12  ";
  argb.type = 0x7D;
  argb.width = 2;
  argb.height = 1;
  // 2 x 1 pixels at 4 bytes each make these 8 bytes.
  argb.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  // 8-bit palette indices: not a texture the host can make.
  FshImage indexed;
  indexed.name = "13  ";
  indexed.type = 0x7B;
  indexed.width = 2;
  indexed.height = 1;
  indexed.pixels = {0, 1};
  indexed.paletteCode = 0x2A;
  indexed.palette = {0, 0, 0, 255, 255, 255, 255, 255};
  indexed.paletteEntries = 2;
  std::vector<archivewriter::Member> members = {{"menu.kel", out.kel},
                                                {"menu.const", out.constants},
                                                {"7.em", archivewriter::Bytes(12, 1)},
                                                {"9.em", archivewriter::Bytes(12, 2)},
                                                {"menu.fsh", FSH_file({argb, indexed})}};
  Write("menu.big", archivewriter::WriteBig(members));
  Load("menu");
  // An assertion that stops the test, since the lines below index the first call.
  ASSERT_EQ(g_textures.size(), 1u) << "only the 32-bit image makes a texture; 14 has no entry";
  EXPECT_EQ(g_textures[0].width, 2);
  EXPECT_EQ(g_textures[0].height, 1);
  EXPECT_EQ(g_textures[0].bits, 32);
  EXPECT_EQ(g_textures[0].pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  std::uint32_t h = 0;
  for (char c : std::string("menu/12")) h = h * 65599u + static_cast<std::uint32_t>(static_cast<signed char>(c));
  EXPECT_EQ(g_textures[0].key, h ^ (h >> 16));
  EXPECT_EQ(KelHostImageKey("menu", 12), h ^ (h >> 16));
  EXPECT_EQ(g_replaced, (std::vector<std::string>{"12", "12"})) << "both meshes";
  // One lookup took one reference and one release gave it back, although the texture went into two
  // meshes.
  EXPECT_EQ(g_textureRefs, 0) << "the lookup's reference is dropped";
  EXPECT_TRUE(Traced("image 13 of 'menu' has 8-bit pixels"));
}

TEST_F(Host, ADamagedImageFileBindsNothing) {
  // Being called at all is the failure: the damage must be noticed before any pixels are handed to
  // the renderer.
  KelGetHostServices().findTexture = [](int, int, int, const void*, std::size_t, std::uint32_t) -> void* {
    ADD_FAILURE() << "no texture from a damaged file";
    return nullptr;
  };
  std::string source = "movie duration 40\nframe\nactions\n  Stop\nend\nimage 12\n";
  kelasm::Output out;
  std::string error;
  ASSERT_TRUE(kelasm::Assemble(source, &out, &error)) << error;
  FshImage argb;
  argb.name = "12  ";
  argb.type = 0x7D;
  argb.width = 64;
  argb.height = 64;
  argb.pixels.assign(64 * 64 * 4, 9);
  archivewriter::Bytes fsh = FSH_file({argb});
  // The pixels need 64 * 64 * 4 = 16384 bytes, and about half remain. Only this member is cut; the
  // archive around it is well formed, so the movie's other entries are still found.
  fsh.resize(fsh.size() / 2);  // the pixels run past the end
  Write("menu.big", archivewriter::WriteBig({{"menu.kel", out.kel}, {"menu.const", out.constants}, {"menu.fsh", fsh}}));
  Load("menu");
  EXPECT_TRUE(Traced("the image file of 'menu' is damaged"));
}

}  // namespace
