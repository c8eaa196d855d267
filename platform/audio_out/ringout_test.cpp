// The ring-buffer sound output: regions, loss, the WAV back end's file and
// the SDL back end's channel counts.
#include "platform/audio_out/ringout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

struct Backend {
    explicit Backend(platform::RingOutBackend b, std::string const& wav = {}) { platform::RingOutSelect(b, wav); }
    ~Backend() { platform::RingOutSelect(platform::RingOutBackend::Null); }
};

TEST(RingOut, LockSplitsWhereTheRingWraps)
{
    Backend backend(platform::RingOutBackend::Null);
    auto device = platform::RingOutDevice::Create(nullptr);
    ASSERT_TRUE(device);
    ASSERT_EQ(device->CreateRing(2, 44100, 100), platform::RINGOUT_OK); // 400 bytes
    struct Case {
        const char* name;
        std::uint32_t offset, length;
        int result;
        std::uint32_t first, second;
    } cases[] = {{"inside", 0, 400, platform::RINGOUT_OK, 400, 0},
                 {"across the end", 360, 80, platform::RINGOUT_OK, 40, 40},
                 {"past the ring", 400, 4, platform::RINGOUT_ERR_PARAM, 0, 0},
                 {"longer than the ring", 0, 404, platform::RINGOUT_ERR_PARAM, 0, 0},
                 {"half a frame", 2, 4, platform::RINGOUT_ERR_PARAM, 0, 0}};
    for (Case const& c : cases) {
        void *a = nullptr, *b = nullptr;
        std::uint32_t an = 0, bn = 0;
        ASSERT_EQ(device->Lock(c.offset, c.length, &a, &an, &b, &bn), c.result) << c.name;
        if (c.result != platform::RINGOUT_OK)
            continue;
        EXPECT_EQ(an, c.first) << c.name;
        EXPECT_EQ(bn, c.second) << c.name;
        EXPECT_EQ(b != nullptr, c.second != 0) << c.name;
        if (b) {
            EXPECT_EQ(static_cast<std::uint8_t*>(b) + 400, static_cast<std::uint8_t*>(a) + an) << c.name;
        }
        device->Unlock();
    }
    EXPECT_EQ(device->CreateRing(3, 44100, 100), platform::RINGOUT_ERR_PARAM);
}

TEST(RingOut, ALostRingRefusesUntilRestored)
{
    Backend backend(platform::RingOutBackend::Null);
    auto device = platform::RingOutDevice::Create(nullptr);
    ASSERT_TRUE(device);
    ASSERT_EQ(device->CreateRing(1, 22050, 64), platform::RINGOUT_OK);
    EXPECT_EQ(device->Status(), 0u);
    ASSERT_EQ(device->Play(), platform::RINGOUT_OK);
    EXPECT_EQ(device->Status(), platform::RINGOUT_PLAYING | platform::RINGOUT_LOOPING);
    device->LoseForTesting();
    EXPECT_EQ(device->Status(), platform::RINGOUT_LOST);
    void *a, *b;
    std::uint32_t an, bn, play;
    EXPECT_EQ(device->Lock(0, 2, &a, &an, &b, &bn), platform::RINGOUT_ERR_LOST);
    EXPECT_EQ(device->GetCurrentPosition(&play, nullptr), platform::RINGOUT_ERR_LOST);
    EXPECT_EQ(device->Play(), platform::RINGOUT_ERR_LOST);
    ASSERT_EQ(device->Restore(), platform::RINGOUT_OK);
    EXPECT_EQ(device->Status(), 0u);
    EXPECT_EQ(device->Play(), platform::RINGOUT_OK);
}

std::string Slurp(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le32(std::string const& s, std::size_t at)
{
    return std::uint8_t(s[at]) | std::uint8_t(s[at + 1]) << 8 | std::uint8_t(s[at + 2]) << 16 |
           std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

TEST(RingOut, TheWavFileGoesOnAcrossDevicesAndRestartsOnANewFormat)
{
    const fs::path dir = fs::temp_directory_path() /
                         ("ob2-ringout-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    const fs::path wav = dir / "out.wav";
    {
        Backend backend(platform::RingOutBackend::WavFile, wav.string());
        for (int round = 0; round < 2; ++round) {
            auto device = platform::RingOutDevice::Create(nullptr);
            ASSERT_EQ(device->CreateRing(2, 44100, 16), platform::RINGOUT_OK);
            void *a, *b;
            std::uint32_t an, bn;
            ASSERT_EQ(device->Lock(0, 64, &a, &an, &b, &bn), platform::RINGOUT_OK);
            for (std::uint32_t i = 0; i < an; ++i)
                static_cast<std::uint8_t*>(a)[i] = std::uint8_t(i + 100 * round);
            device->Unlock();
            device->StepForTesting(4); // not playing: nothing moves
            device->Play();
            device->StepForTesting(20); // once round and 4 frames more
            std::uint32_t play = 0;
            device->GetCurrentPosition(&play, nullptr);
            EXPECT_EQ(play, 16u);
        }
        const std::string bytes = Slurp(wav);
        ASSERT_EQ(bytes.size(), 44u + 2 * 80);
        EXPECT_EQ(Le32(bytes, 40), 160u);     // the data chunk's size
        EXPECT_EQ(Le32(bytes, 4), 36u + 160); // the file's
        EXPECT_EQ(std::uint8_t(bytes[44 + 64]), 0);        // the ring again from its start
        EXPECT_EQ(std::uint8_t(bytes[44 + 80]), 100);      // the second device's data follows
        // Four channels: a new file with the extensible header.
        auto device = platform::RingOutDevice::Create(nullptr);
        ASSERT_EQ(device->CreateRing(4, 44100, 16), platform::RINGOUT_OK);
        device->Play();
        device->StepForTesting(2);
        const std::string quad = Slurp(wav);
        ASSERT_EQ(quad.size(), 68u + 16);
        EXPECT_EQ(Le32(quad, 16), 40u);                 // fmt size
        EXPECT_EQ(Le32(quad, 40), 0x33u);               // speaker mask
        EXPECT_EQ(Le32(quad, 64), 16u);                 // data size
    }
    fs::remove_all(dir);
}

TEST(RingOut, SdlTakesEveryChannelCountTheEngineAsks)
{
    Backend backend(platform::RingOutBackend::Sdl); // the tests' dummy driver
    int result = -100;
    auto device = platform::RingOutDevice::Create(&result);
    ASSERT_TRUE(device) << result;
    for (int channels : {1, 2, 4, 6}) {
        EXPECT_EQ(device->CreateRing(channels, 44100, 22048), platform::RINGOUT_OK) << channels;
        EXPECT_EQ(device->Play(), platform::RINGOUT_OK) << channels;
    }
    device->ReleaseRing();
    EXPECT_EQ(device->Play(), platform::RINGOUT_ERR_PARAM);
}

} // namespace
