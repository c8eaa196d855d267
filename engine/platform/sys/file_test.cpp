#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/fatal_testing.h"
#include "engine/platform/sys/fhandle.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/thread.h"
#include "platform/base/lasterror.h"
#include "tools/archive/archivewriter.h"

namespace fs = std::filesystem;

namespace {

using archivewriter::Bytes;

Bytes Pattern(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = std::uint8_t(rng());
  return b;
}

class FileTest : public ::testing::Test {
 protected:
  // A fatal-error test runs the test again in a child process, SetUp
  // included, which never reaches TearDown: the child uses its parent's
  // folder (named in the environment it inherits) and leaves it to the
  // parent to remove.
  void SetUp() override {
    if (const char* inherited = std::getenv(kDirVariable)) {
      dir_ = inherited;
      fs::create_directories(dir_);
    } else {
      dir_ = fs::temp_directory_path() /
             ("ob2_files_" + std::to_string(std::random_device{}()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      setenv(kDirVariable, dir_.c_str(), 1);
      owner_ = true;
    }
    FILESYS_init(0, 0, 0);
  }
  void TearDown() override {
    FILESYS_shutdown();
    if (owner_) {
      fs::remove_all(dir_);
      unsetenv(kDirVariable);
    }
  }
  static constexpr const char* kDirVariable = "OB2_FILE_TEST_DIR";
  bool owner_ = false;
  std::string Write(const std::string& name, const Bytes& data) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return path;
  }
  fs::path dir_;
};

// ---------------------------------------------------------------------------

TEST_F(FileTest, HandlesReadsSeeksAndInvalidHandles) {
  std::string path = Write("nine.bin", Pattern(9000, 1));
  FHANDLE h = 0;
  ASSERT_EQ(FHANDLE_open(path.c_str(), FOPEN_READONLY, &h), 1);
  EXPECT_EQ(h, -1);  // the first record
  Bytes buf(10000);
  std::uint64_t before = FHANDLE_systemTransfers();
  EXPECT_EQ(FHANDLE_read(h, buf.data(), 10000), 9000u);
  EXPECT_EQ(FHANDLE_systemTransfers() - before, 2u);  // 8192 + 808
  EXPECT_EQ(0, std::memcmp(buf.data(), Pattern(9000, 1).data(), 9000));
  FHANDLE_seek(h, -5);
  EXPECT_EQ(FHANDLE_read(h, buf.data(), 4), 4u);
  EXPECT_EQ(buf[0], Pattern(9000, 1)[0]);
  FHANDLE_seek(h, 100000);
  EXPECT_EQ(FHANDLE_read(h, buf.data(), 10), 0u);
  std::uint32_t flags = 0;
  std::uint64_t size = 0;
  EXPECT_EQ(FHANDLE_info(h, &flags, &size), 1);
  EXPECT_EQ(size, 9000u);
  EXPECT_EQ(FHANDLE_close(h), 1);
  for (FHANDLE bad : {0, 5, -1, -1000}) {
    SetLastError(0);
    EXPECT_EQ(FHANDLE_read(bad, buf.data(), 1), 0u) << bad;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  FHANDLE missing = 7;
  EXPECT_EQ(FHANDLE_open((dir_ / "nope").string().c_str(), FOPEN_READONLY, &missing), 0);
  EXPECT_EQ(missing, 0);
}

TEST_F(FileTest, MappedAndMemoryRecords) {
  std::string path = Write("map.bin", Pattern(5000, 2));
  FHANDLE h = 0;
  ASSERT_EQ(FHANDLE_open(path.c_str(), FOPEN_READONLY | FOPEN_MAP, &h), 1);
  ASSERT_NE(FHANDLE_memory(h), nullptr);
  EXPECT_EQ(0, std::memcmp(FHANDLE_memory(h), Pattern(5000, 2).data(), 5000));
  FHANDLE_close(h);
  std::string empty = Write("empty.bin", Bytes());
  EXPECT_EQ(FHANDLE_open(empty.c_str(), FOPEN_READONLY | FOPEN_MAP, &h), 0);  // no mapping of nothing
  ASSERT_NE(h, 0);
  std::uint32_t flags = 0;
  FHANDLE_info(h, &flags, nullptr);
  EXPECT_FALSE(flags & FOPEN_MAP);
  FHANDLE_close(h);

  Bytes block = Pattern(100, 3);
  ASSERT_EQ(FHANDLE_openMemory(block.data(), block.size(), 4, &h), 1);
  EXPECT_TRUE(FHANDLE_isMemory(h));
  EXPECT_EQ(FHANDLE_device(h), 4);
  Bytes out(200);
  EXPECT_EQ(FHANDLE_read(h, out.data(), 200), 100u);
  FHANDLE_seek(h, 90);
  EXPECT_EQ(FHANDLE_write(h, out.data(), 50), 10u);  // a memory block cannot grow
  FHANDLE_close(h);
}

TEST(Paths, DevicesAndRoots) {
  EXPECT_EQ(PATH_device("C:\\data\\x.big"), 3);
  EXPECT_EQ(PATH_device("a:/x"), 1);
  EXPECT_EQ(PATH_device("C:\\data.big|member.txt"), 0);
  EXPECT_EQ(PATH_device("relative\\x"), 0);
  EXPECT_EQ(PATH_device(nullptr), 0);
  char root[260];
  PATH_root("\\\\server\\share\\folder\\file.txt", root, sizeof(root));
  EXPECT_STREQ(root, "\\\\server\\share\\");
  PATH_root("C:\\data\\file", root, sizeof(root));
  EXPECT_STREQ(root, "C:\\");
  PATH_root("/usr/share", root, sizeof(root));
  EXPECT_STREQ(root, "/");
  char full[512];
  EXPECT_EQ(PATH_canonical("a\\..\\b\\c.txt", full, sizeof(full)), 1);
  EXPECT_EQ(std::string(full), (fs::current_path() / "b" / "c.txt").string());
  char dir[512];
  getdirectory(dir);
  EXPECT_EQ(std::string(dir), fs::current_path().string());
  EXPECT_GT(FILE_diskFree("/"), 0u);
}

// ---------------------------------------------------------------------------

std::mutex g_orderLock;
std::vector<std::intptr_t> g_order;
void Record(FILEOP, int, void* user) {
  std::lock_guard<std::mutex> l(g_orderLock);
  g_order.push_back(reinterpret_cast<std::intptr_t>(user));
}

struct QueueArgs {
  FHANDLE file;
  std::uint8_t* buffer;
  FILEOP ops[3];
};

TEST_F(FileTest, PriorityOrderOfQueuedReads) {
  std::string path = Write("p.bin", Pattern(64, 4));
  FHANDLE f = 0;
  ASSERT_TRUE(FILE_openWait(path.c_str(), FOPEN_READONLY, 100, &f));
  std::uint8_t buf[64];
  QueueArgs args{f, buf, {}};
  g_order.clear();
  // While a section at priority 10 holds the device, three reads queue up.
  FILESYS_atomic(
      [](int, void* a) {
        auto* q = static_cast<QueueArgs*>(a);
        q->ops[0] = FILE_queueRead(q->file, 0, q->buffer, 8, 100, reinterpret_cast<void*>(1));
        q->ops[1] = FILE_queueRead(q->file, 8, q->buffer + 8, 8, 100, reinterpret_cast<void*>(2));
        q->ops[2] = FILE_queueRead(q->file, 16, q->buffer + 16, 8, 50, reinterpret_cast<void*>(3));
        for (FILEOP op : q->ops) FILESYS_callbackop(op, Record);
        THR_sleep(20);
        EXPECT_EQ(FILESYS_status(q->ops[0]), FILESTATUS_PENDING);
        return 0;
      },
      0, 10, &args);
  for (FILEOP op : args.ops) {
    EXPECT_EQ(FILESYS_waitop(op), FILESTATUS_DONE);
    EXPECT_EQ(FILESYS_completeop(op), 8);
  }
  EXPECT_EQ(g_order, (std::vector<std::intptr_t>{3, 1, 2}));
  EXPECT_EQ(0, std::memcmp(buf, Pattern(64, 4).data(), 24));
  EXPECT_TRUE(FILE_closeWait(f, 100));
}

TEST_F(FileTest, AtomicSectionRunsItsOwnPrioritiesOnly) {
  std::string path = Write("a.bin", Pattern(64, 5));
  FHANDLE f = 0;
  ASSERT_TRUE(FILE_openWait(path.c_str(), FOPEN_READONLY, 100, &f));
  struct Ctx {
    FHANDLE f;
    std::uint8_t buf[64];
    FILEOP late;
  } ctx{f, {}, 0};
  FILESYS_atomic(
      [](int priority, void* a) {
        auto* c = static_cast<Ctx*>(a);
        c->late = FILE_queueRead(c->f, 0, c->buf, 4, 150, nullptr);
        EXPECT_EQ(FILE_readWait(c->f, 0, c->buf, 8, priority), 8u);
        EXPECT_EQ(FILE_readWait(c->f, 8, c->buf + 8, 8, priority - 1), 8u);
        EXPECT_EQ(FILESYS_status(c->late), FILESTATUS_PENDING);
        return 0;
      },
      0, 100, &ctx);
  EXPECT_EQ(FILESYS_waitop(ctx.late), FILESTATUS_DONE);
  EXPECT_EQ(FILESYS_completeop(ctx.late), 4);
  FILE_closeWait(f, 100);
}

int g_cbStatus = -1;
void SaveStatus(FILEOP, int status, void*) { g_cbStatus = status; }

TEST_F(FileTest, CallbacksCancelAndCollect) {
  std::string path = Write("c.bin", Pattern(32, 6));
  FHANDLE f = 0;
  ASSERT_TRUE(FILE_openWait(path.c_str(), FOPEN_READONLY, 100, &f));
  std::uint8_t buf[32];
  FILEOP op = FILE_queueSize(f, 100, nullptr);
  FILESYS_waitop(op);
  g_cbStatus = -1;
  FILESYS_callbackop(op, SaveStatus);  // already finished: called at once
  EXPECT_EQ(g_cbStatus, FILESTATUS_DONE);
  EXPECT_EQ(FILESYS_completeop(op), 32);
  EXPECT_EQ(FILESYS_status(op), FILESTATUS_UNKNOWN);

  struct Ctx {
    FHANDLE f;
    std::uint8_t* buf;
    FILEOP op;
  } ctx{f, buf, 0};
  FILESYS_atomic(
      [](int, void* a) {
        auto* c = static_cast<Ctx*>(a);
        c->op = FILE_queueRead(c->f, 0, c->buf, 8, 200, nullptr);
        FILESYS_callbackop(c->op, SaveStatus);
        g_cbStatus = -1;
        EXPECT_EQ(FILESYS_cancelop(c->op), 1);
        EXPECT_EQ(g_cbStatus, FILESTATUS_CANCELLED);
        EXPECT_EQ(FILESYS_status(c->op), FILESTATUS_CANCELLED);
        return 0;
      },
      0, 50, &ctx);
  EXPECT_EQ(FILESYS_completeop(ctx.op), 0);
  FILEOP close = FILE_queueClose(f, 100, nullptr);
  EXPECT_EQ(FILESYS_cancelop(close), 0);  // a close cannot be cancelled
  FILESYS_waitop(close);
  EXPECT_EQ(FILESYS_completeop(close), 1);
  EXPECT_EQ(FILESYS_waitop(0), -3);
  EXPECT_EQ(FILESYS_setpriority(close, 5), 0u);
}

TEST_F(FileTest, DoubleCollectIsFatal) {
  std::string path = Write("d.bin", Pattern(8, 7));
  EXPECT_FATAL(
      {
        FILEOP op = FILE_queueExists(path.c_str(), 100, nullptr);
        FILESYS_waitop(op);
        FILESYS_completeop(op);
        FILESYS_completeop(op);
      },
      "FILESYS_completeop - OPERATION NOT FOUND IN COMPLETED LIST");
  EXPECT_FATAL(FILESYS_callbackop(FILE_queueExists(path.c_str(), 100, nullptr), nullptr),
               "can not specify a NULL callback");
}

TEST_F(FileTest, MountedArchivesServeMembers) {
  std::vector<archivewriter::Member> one = {{"shared.txt", {'o', 'n', 'e'}}, {"only1.txt", {'1'}}};
  std::vector<archivewriter::Member> two = {{"shared.txt", {'t', 'w', 'o'}}, {"Sub\\Only2.txt", {'2', '2'}}};
  std::string a = Write("one.big", archivewriter::WriteBig(one));
  std::string b = Write("two.big", archivewriter::WriteC0FB(two));
  int idA = 0, idB = 0;
  ASSERT_TRUE(FILE_mountWait(a.c_str(), 0, 100, &idA));
  ASSERT_TRUE(FILE_mountWait(b.c_str(), 0, 100, &idB));
  EXPECT_EQ(idA, -1);
  EXPECT_EQ(idB, -2);
  int bad = 0;
  EXPECT_FALSE(FILE_mountWait((dir_ / "missing.big").string().c_str(), 0, 100, &bad));

  auto read = [](const std::string& name, std::uint32_t flags = FOPEN_READONLY) {
    FHANDLE f = 0;
    if (!FILE_openWait(name.c_str(), flags, 100, &f)) return std::string("<none>");
    EXPECT_EQ(FHANDLE_device(f), 0);
    std::string s(16, 0);
    s.resize(FILE_readWait(f, 0, s.data(), 16, 100));
    FILE_closeWait(f, 100);
    return s;
  };
  EXPECT_EQ(read(b + "|shared.txt"), "two");
  EXPECT_EQ(read(a + "|SHARED.TXT"), "one");
  EXPECT_EQ(read(a + "|sub/only2.txt"), "<none>");  // that archive lacks it
  EXPECT_EQ(read("sub/only2.txt"), "22");           // any mount, in order
  EXPECT_EQ(read("shared.txt"), "one");
  EXPECT_EQ(read("shared.txt", FOPEN_READONLY | FOPEN_NOMOUNTS), "<none>");
  EXPECT_EQ(FILE_existsWait("only1.txt", 100), 1);

  EXPECT_EQ(FILE_unmountWait(idA, 100), 1);
  EXPECT_EQ(read("shared.txt"), "two");
  EXPECT_EQ(FILE_queueUnmount(idA, 100, nullptr), 0u);
}

TEST_F(FileTest, DamagedArchiveGivesNotFound) {
  Bytes big = archivewriter::WriteBig({{"m.txt", Bytes(100, 'x')}});
  big[16 + 4] = 0x7F;  // member size far past the end of the file
  std::string a = Write("bad.big", big);
  int id = 0;
  ASSERT_TRUE(FILE_mountWait(a.c_str(), 0, 100, &id));
  FHANDLE f = 0;
  EXPECT_FALSE(FILE_openWait((a + "|m.txt").c_str(), FOPEN_READONLY, 100, &f));
  std::string cut = Write("cut.big", Bytes(big.begin(), big.begin() + 20));
  EXPECT_EQ(FILE_loadArchiveHeader(cut.c_str()), nullptr);
}

// ---------------------------------------------------------------------------

TEST_F(FileTest, WholeFileLoadsAndSaves) {
  Bytes data = Pattern(3000, 8);
  std::string path = Write("w.bin", data);
  std::uint64_t size = 0;
  auto* p = static_cast<std::uint8_t*>(FILE_loadfile(path.c_str(), &size, FILELOAD_PAD2048));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 3000u);
  EXPECT_EQ(0, std::memcmp(p, data.data(), 3000));
  p[4095] = 1;  // the buffer is rounded to 4096 (ASan checks the bound)
  FILE_free(p);
  EXPECT_EQ(FILE_getsize(path.c_str()), 3000u);
  EXPECT_EQ(FILE_getsizeQuiet((dir_ / "none").string().c_str()), 0u);
  EXPECT_EQ(FILE_loadfileQuiet((dir_ / "none").string().c_str(), &size, 0), nullptr);
  EXPECT_TRUE(FILE_exists(path.c_str()));
  EXPECT_FALSE(FILE_exists((dir_ / "none").string().c_str()));
  // Without the file system set up a file that is there is not found, and
  // asking is no error.
  FILESYS_shutdown();
  EXPECT_FALSE(FILE_exists(path.c_str()));
  FILESYS_init(0, 0, 0);
  EXPECT_TRUE(FILE_exists(path.c_str()));

  Bytes big = Pattern(2621440 + 77, 9);
  std::string out = (dir_ / "saved.bin").string();
  ASSERT_TRUE(FILE_savefile(out.c_str(), big.data(), big.size()));
  p = static_cast<std::uint8_t*>(FILE_loadfile(out.c_str(), &size, 0));
  ASSERT_EQ(size, big.size());
  EXPECT_EQ(0, std::memcmp(p, big.data(), big.size()));
  FILE_free(p);
}

// A save replaces the file: another name of the same data (a hard link, as
// a program folder made of links to the build's files holds) keeps what it
// had, and no work file is left beside the saved one.
TEST_F(FileTest, ASaveReplacesTheFileAndLeavesItsOtherNamesAlone) {
  const std::filesystem::path original = dir_ / "input_user.ini";
  const std::filesystem::path linked = dir_ / "linked.ini";
  {
    std::ofstream(original, std::ios::binary) << "shipped";
  }
  std::filesystem::create_hard_link(original, linked);
  const std::string changed = "changed by the user";
  ASSERT_TRUE(FILE_savefile(linked.string().c_str(), changed.data(), changed.size()));
  std::uint64_t size = 0;
  auto* p = static_cast<char*>(FILE_loadfile(linked.string().c_str(), &size, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p, std::size_t(size)), changed);
  FILE_free(p);
  std::ifstream in(original, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "shipped");
  EXPECT_FALSE(std::filesystem::exists(linked.string() + ".saving"));
  // A save that cannot be made (its folder is missing) fails and leaves
  // nothing behind.
  const std::string nowhere = (dir_ / "missing" / "x.ini").string();
  EXPECT_FALSE(FILE_savefile(nowhere.c_str(), changed.data(), changed.size()));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(FileTest, PackedFiles) {
  Bytes data = Pattern(5000, 10);
  data.insert(data.end(), 3000, 'z');
  Bytes packed = archivewriter::Pack(data, true);
  EXPECT_EQ(packed[0], 0x11);  // bit 0: a skipped size field
  std::string path = Write("packed.bin", packed);
  std::uint64_t size = 0;
  auto* p = static_cast<std::uint8_t*>(FILE_loadpack(path.c_str(), 0, &size));
  ASSERT_EQ(size, data.size());
  EXPECT_EQ(0, std::memcmp(p, data.data(), data.size()));
  FILE_free(p);
  std::string plain = Write("plain.bin", Bytes{'a', 'b'});
  p = static_cast<std::uint8_t*>(FILE_loadunpacked(plain.c_str(), 0, &size));
  ASSERT_EQ(size, 2u);
  FILE_free(p);
  std::string k18 = Write("k18.bin", Bytes{0x18, 0xFB, 0, 0, 9, 1, 2, 3});
  EXPECT_EQ(FILE_loadunpacked(k18.c_str(), 0), nullptr);
  EXPECT_FATAL(FILE_loadpack(k18.c_str(), 0), "FILE_loadpack - unable to unpack file .*k18.bin");
  EXPECT_FATAL(FILE_loadfile((dir_ / "none").string().c_str(), nullptr, 0), "FILE_load - unable to open file");
}

TEST_F(FileTest, ArchiveHeadersShortAndLong) {
  std::vector<archivewriter::Member> few = {{"a", Bytes(10, 1)}};
  std::string small = Write("small.big", archivewriter::WriteBig(few));
  int before = FILESYS_executedCount(0);
  std::size_t size = 0;
  void* h = FILE_loadArchiveHeader(small.c_str(), &size);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(FILESYS_executedCount(0) - before, 4);  // open, one read, size, close
  EXPECT_EQ(ARCHIVE_count(h, size), 1u);
  FILE_free(h);

  std::vector<archivewriter::Member> many;
  for (int i = 0; i < 300; ++i) many.push_back({"member_number_" + std::to_string(i) + ".dat", Bytes(3, std::uint8_t(i))});
  std::string large = Write("large.big", archivewriter::WriteBig(many));
  h = FILE_loadArchiveHeader(large.c_str(), &size);
  ASSERT_NE(h, nullptr);
  EXPECT_GT(size, 2704u);
  EXPECT_EQ(ARCHIVE_count(h, size), 300u);
  char name[64];
  ASSERT_TRUE(ARCHIVE_memberName(h, size, 299, name, sizeof(name)));
  EXPECT_STREQ(name, "member_number_299.dat");
  FILE_free(h);
  std::string text = Write("text.txt", Bytes(5000, 'q'));
  EXPECT_EQ(FILE_loadArchiveHeader(text.c_str()), nullptr);
}

// ---------------------------------------------------------------------------

class AsyncTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    ASYNCFILE_init(20, 0);
  }
  void TearDown() override {
    ASYNCFILE_shutdown();
    FileTest::TearDown();
  }
};

TEST_F(AsyncTest, LoadsInOneMebibyteReads) {
  Bytes data = Pattern(2621440, 11);
  std::string path = Write("async.bin", data);
  ASYNCFILE_ID id = ASYNCFILE_load(path.c_str(), 0);
  EXPECT_GE(id, 256);
  void* buffer = nullptr;
  std::uint32_t size = 0;
  EXPECT_EQ(ASYNCFILE_release(id, &buffer, &size), 1);
  std::uint32_t reads[8];
  ASSERT_EQ(ASYNCFILE_lastReads(reads, 8), 3);
  EXPECT_EQ(reads[0], 1048576u);
  EXPECT_EQ(reads[1], 1048576u);
  EXPECT_EQ(reads[2], 524288u);
  ASSERT_EQ(size, 2621440u);
  EXPECT_EQ(0, std::memcmp(buffer, data.data(), size));
  FILE_free(buffer);

  // Exactly 1 MiB ends with a read of nothing.
  std::string exact = Write("exact.bin", Pattern(1048576, 12));
  id = ASYNCFILE_load(exact.c_str(), 0);
  EXPECT_EQ(ASYNCFILE_release(id, &buffer, &size), 1);
  EXPECT_EQ(ASYNCFILE_lastReads(reads, 8), 2);
  EXPECT_EQ(reads[1], 0u);
  EXPECT_EQ(size, 1048576u);
  FILE_free(buffer);
}

TEST_F(AsyncTest, LoadAtMissingFilesAndStaleIds) {
  Bytes data = Pattern(1000, 13);
  std::string path = Write("at.bin", data);
  Bytes mine(600);
  ASYNCFILE_ID id = ASYNCFILE_loadat(path.c_str(), mine.data(), 600);
  while (ASYNCFILE_isdone(id) == 0) THR_sleep(1);
  EXPECT_EQ(ASYNCFILE_isdone(id), 1);
  void* buffer = nullptr;
  std::uint32_t size = 0;
  EXPECT_EQ(ASYNCFILE_release(id, &buffer, &size), 1);
  EXPECT_EQ(buffer, mine.data());
  EXPECT_EQ(size, 600u);
  EXPECT_EQ(0, std::memcmp(mine.data(), data.data(), 600));
  EXPECT_EQ(ASYNCFILE_isdone(id), -1);
  // The block is reused, the stale id stays dead.
  ASYNCFILE_ID again = ASYNCFILE_load((dir_ / "missing").string().c_str(), 0);
  EXPECT_NE(again, id);
  EXPECT_EQ(ASYNCFILE_isdone(id), -1);
  EXPECT_EQ(ASYNCFILE_release(id, &buffer, &size), -1);
  EXPECT_EQ(ASYNCFILE_release(again, &buffer, &size), 1);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(ASYNCFILE_isdone(123), -1);
}

TEST_F(AsyncTest, AbortFreesTheRequest) {
  std::string path = Write("abort.bin", Pattern(8 << 20, 14));
  ASYNCFILE_ID id = ASYNCFILE_load(path.c_str(), 0);
  std::uint32_t reads[8];
  while (ASYNCFILE_lastReads(reads, 8) < 2 && ASYNCFILE_isdone(id) == 0) THR_sleep(0);
  EXPECT_EQ(ASYNCFILE_abort(id), 1);
  EXPECT_EQ(ASYNCFILE_abort(id), -1);
  void* buffer = nullptr;
  std::uint32_t size = 0;
  EXPECT_EQ(ASYNCFILE_release(id, &buffer, &size), -1);
  while (ASYNCFILE_isdone(id) == 0) THR_sleep(1);
  EXPECT_EQ(ASYNCFILE_isdone(id), -1);  // the block went back to the free list
  // An idle request is freed at once.
  std::string small = Write("small.bin", Pattern(10, 15));
  id = ASYNCFILE_load(small.c_str(), 0);
  while (ASYNCFILE_isdone(id) == 0) THR_sleep(1);
  EXPECT_EQ(ASYNCFILE_abort(id), 1);
  EXPECT_EQ(ASYNCFILE_isdone(id), -1);
}

TEST_F(AsyncTest, TwentyFirstRequestAndSecondReleaseAreFatal) {
  std::string path = Write("f.bin", Pattern(10, 16));
  EXPECT_FATAL(
      {
        for (int i = 0; i < 21; ++i) ASYNCFILE_load(path.c_str(), 0);
      },
      "ASYNCFILE_load - out of async request blocks");
  EXPECT_FATAL(ASYNCFILE_init(1, 0), "ASYNCFILE_init - already initialized");
}

}  // namespace
