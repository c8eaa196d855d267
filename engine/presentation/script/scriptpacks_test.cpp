// The pack slots: whole buffer or alternating halves, the in-memory archive
// for the first slot, refused packs that do not fit, delayed releases.
#include "engine/presentation/script/scriptpacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/filesys.h"
#include "tools/archive/archivewriter.h"

namespace fs = std::filesystem;

namespace {

class Packs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ob2_scriptpacks_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        FILESYS_init(0, 0, 0);
        ASYNCFILE_init(8, 0);
    }
    void TearDown() override {
        ASYNCFILE_shutdown();
        FILESYS_shutdown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A pack with one member of the given size.
    std::string Write(const std::string& shot, std::size_t bytes) {
        const archivewriter::Bytes big = archivewriter::WriteBig({{shot + ".bnk", archivewriter::Bytes(bytes, 7)}});
        const fs::path p = dir_ / (shot + ".viv");
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
        return p.string();
    }
    std::string Folder() const { return dir_.string() + "/"; }
    fs::path dir_;
};

bool HasMember(const ScriptPackSlot& s, const char* name) {
    return s.archive && ARCHIVE_memberByName(s.archive, s.archiveSize, name) != nullptr;
}

}  // namespace

TEST_F(Packs, OneShotUsesTheWholeBufferTwoShotsAlternateHalves) {
    Write("A", 200000);
    Write("B", 1000);
    Write("C", 1000);
    ScriptPackLoader loader;
    loader.SetPackFolder(Folder());
    loader.LayOut({"A"});
    EXPECT_EQ(loader.ReadSize(), kScriptPackBuffer);
    ASSERT_TRUE(loader.Slot(0).loaded);
    EXPECT_FALSE(loader.Slot(0).refused) << "200000 bytes fit the whole buffer";
    EXPECT_TRUE(HasMember(loader.Slot(0), "A.bnk"));

    loader.LayOut({"B", "C"});
    EXPECT_EQ(loader.ReadSize(), kScriptPackHalf);
    ASSERT_TRUE(loader.Slot(0).loaded);
    EXPECT_EQ(loader.Slot(0).half, 0);
    EXPECT_EQ(loader.Slot(0).archive, loader.Part(0));
    EXPECT_FALSE(loader.Slot(1).loaded) << "one read at a time";
    loader.Pump(true);
    ASSERT_TRUE(loader.Slot(1).loaded);
    EXPECT_EQ(loader.Slot(1).half, 1) << "the next pack reads into the other half";
    EXPECT_EQ(loader.Slot(1).archive, loader.Part(1));
    EXPECT_TRUE(HasMember(loader.Slot(1), "C.bnk"));
}

TEST_F(Packs, APackLargerThanItsPartIsRefused) {
    Write("BIG", 200000);
    Write("D", 1000);
    ScriptPackLoader loader;
    loader.SetPackFolder(Folder());
    loader.LayOut({"BIG", "D"});
    EXPECT_TRUE(loader.Slot(0).loaded);
    EXPECT_TRUE(loader.Slot(0).refused) << "two shots give each pack 169984 bytes";
    EXPECT_EQ(loader.Slot(0).archive, nullptr);
    loader.LayOut({"MISSING"});
    EXPECT_TRUE(loader.Slot(0).refused);
}

TEST_F(Packs, TheFirstSlotComesFromTheMemoryArchive) {
    const archivewriter::Bytes inner = archivewriter::WriteBig({{"M.bnk", archivewriter::Bytes(64, 1)}});
    const archivewriter::Bytes plmotion = archivewriter::WriteBig({{"M.viv", inner}, {"N.viv", inner}});
    ScriptPackLoader loader;
    loader.SetPackFolder(Folder());
    loader.SetMemoryArchive(plmotion.data(), plmotion.size());
    Write("N", 500);
    loader.LayOut({"M", "N"});
    ASSERT_TRUE(loader.Slot(0).loaded);
    EXPECT_TRUE(loader.Slot(0).fromMemory);
    EXPECT_EQ(loader.Slot(0).handle, -1);
    EXPECT_TRUE(HasMember(loader.Slot(0), "M.bnk"));
    loader.Pump(true);
    EXPECT_FALSE(loader.Slot(1).fromMemory) << "only the first slot is taken from memory";
    EXPECT_TRUE(loader.Slot(1).loaded);
    // The release waits 20 pumps; then the memory archive is freed.
    loader.ScheduleRelease(0);
    for (int i = 0; i < kScriptPackReleaseDelay - 1; ++i) loader.Pump(false);
    EXPECT_TRUE(loader.Slot(0).wanted);
    loader.Pump(false);
    EXPECT_FALSE(loader.Slot(0).wanted);
    EXPECT_FALSE(loader.HasMemoryArchive());
}
