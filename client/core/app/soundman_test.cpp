// The lobby's sound: effects and music from the packs through the mixer,
// checked against ffmpeg's and mpg123's decoding of sox- and lame-made
// files, and the manager's rules.
#include "client/core/app/globaltexts.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/soundman.h"
#include "client/core/app/testsupport_test.h"
#include "platform/audio_out/audio_out.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string Slurp(std::filesystem::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}


std::vector<std::int16_t> Raw(std::string const& command)
{
    const std::string bytes = CommandOutput(command);
    // A last odd byte is not a whole sample.
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

bool Tools() { return CommandSucceeds("command -v sox && command -v lame && command -v ffmpeg && command -v mpg123"); }

// A tiny mono 16-bit WAV of `frames` frames, every sample `value`.
std::string FlatWav(int frames, std::int16_t value, int rate = 22050)
{
    std::string w = "RIFF";
    auto u32 = [&w](std::uint32_t v) { for (int i = 0; i < 4; ++i) w += char(v >> (8 * i)); };
    auto u16 = [&w](std::uint16_t v) { w += char(v); w += char(v >> 8); };
    u32(36 + frames * 2);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(frames * 2);
    for (int i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(value));
    return w;
}

TEST(SoundImage, ARateCannotBlowAnImageUp)
{
    std::vector<std::int16_t> out;
    // 2,000 frames at 1 Hz would play for 33 minutes: refused, not resampled.
    const std::string slow = FlatWav(2000, 7, 1);
    EXPECT_FALSE(platform::DecodeSoundImage(".wav", slow.data(), slow.size(), 22050, out));
    EXPECT_TRUE(out.empty());
    const std::string ok = FlatWav(1799, 7, 1);
    ASSERT_TRUE(platform::DecodeSoundImage(".wav", ok.data(), ok.size(), 100, out));
    EXPECT_EQ(out.size(), 1799u * 100 * 2);
    const std::string empty = FlatWav(0, 0);
    EXPECT_FALSE(platform::DecodeSoundImage(".wav", empty.data(), empty.size(), 22050, out));
}

// A region with all 58 effects (effect n a flat 200-frame tone of
// (n + 1) * 100, unless `missing`), a sox-made first effect and lame-made
// tracks under mp3\.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Tools())
            GTEST_SKIP() << "sox, lame, ffmpeg or mpg123 missing";
        BuildGlobalTexts();
        folder = std::make_unique<TestProgramFolder>("sound");
        work = folder->dir / "work";
        std::filesystem::create_directories(work);
        ASSERT_TRUE(CommandSucceeds("sox -n -r 22050 -c 1 -b 16 " + (work / "tone.wav").string() + " synth 0.25 sine 440 vol 0.5"));
        for (char const* t : {"abc", "two", "three"})
            ASSERT_TRUE(CommandSucceeds("sox -n -r 22050 -c 2 " + (work / t).string() + ".wav synth 0.3 sine 330 && lame --quiet -b 64 " +
                            (work / t).string() + ".wav " + (work / t).string() + ".mp3"));
    }
    void Build(int missing = -1)
    {
        std::vector<std::pair<std::string, std::string>> files {{"cfg/nationality.xml", Nationality("korea")}};
        for (int n = 0; n < CSoundMan::kEffects; ++n) {
            if (n == missing)
                continue;
            std::string name = platform::Utf16ToUtf8(CSoundMan::EffectFile(n));
            std::replace(name.begin(), name.end(), '\\', '/');
            files.push_back({name, n == 0 ? Slurp(work / "tone.wav") : FlatWav(200, static_cast<std::int16_t>((n + 1) * 100))});
        }
        for (char const* t : {"abc", "two", "three"})
            files.push_back({std::string("mp3/") + t + ".mp3", Slurp(work / (std::string(t) + ".mp3"))});
        folder->Region("DAK", files);
        CSoundMan::UseOfflineOutputForTesting(true);
    }
    void TearDown() override
    {
        delete CSoundMan::Published();
        CSoundMan::UseOfflineOutputForTesting(false);
        GetMainThreadCallQueue().Run();
        folder.reset();
        ReleaseGlobalTexts();
    }
    static std::vector<std::int16_t> Pull(CSoundMan& sound, int frames)
    {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        sound.Driver()->Mix(out.data(), frames);
        return out;
    }

    std::unique_ptr<TestProgramFolder> folder;
    std::filesystem::path work;
};

TEST_F(SoundTest, AnEffectAtFullVolumeIsTheFileSampleForSample)
{
    Build();
    CSoundMan* sound = CSoundMan::GetInstance();
    ASSERT_NE(sound->Driver(), nullptr);
    sound->SetEffectVolume(100);
    ASSERT_TRUE(sound->PlayEffect(0));
    // ffmpeg's mono samples, each on both sides.
    const auto mono = Raw("ffmpeg -v error -i " + (work / "tone.wav").string() + " -f s16le -");
    ASSERT_EQ(mono.size(), 22050u / 4);
    const auto got = Pull(*sound, 22050 / 4 + 100);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < mono.size(); ++i)
        wrong += got[2 * i] != mono[i] || got[2 * i + 1] != mono[i];
    EXPECT_EQ(wrong, 0u);
    for (std::size_t i = mono.size() * 2; i < got.size(); ++i)
        ASSERT_EQ(got[i], 0) << "after the end";
    EXPECT_EQ(sound->EffectSample(0)->Status(), platform::kSampleDone);
}

TEST_F(SoundTest, MusicDecodesAsMpg123Does)
{
    Build();
    std::vector<std::int16_t> ours;
    const std::string mp3 = Slurp(work / "abc.mp3");
    ASSERT_TRUE(platform::DecodeSoundImage(".mp3", mp3.data(), mp3.size(), 22050, ours));
    const auto want = Raw("mpg123 -q -s " + (work / "abc.mp3").string());
    ASSERT_FALSE(want.empty());
    // The same decoder: equal but for the end a player may keep or drop.
    const std::size_t n = std::min(ours.size(), want.size());
    EXPECT_LE(std::max(ours.size(), want.size()) - n, 1152u * 2);
    std::size_t far = 0;
    for (std::size_t i = 0; i < n; ++i)
        far += std::abs(ours[i] - want[i]) > 2;
    EXPECT_EQ(far, 0u);
    // Not an MP3, not a WAV.
    EXPECT_FALSE(platform::DecodeSoundImage(".mp3", "junk", 4, 22050, ours));
    EXPECT_FALSE(platform::DecodeSoundImage(".wav", mp3.data(), mp3.size(), 22050, ours));
}

TEST_F(SoundTest, EffectRules)
{
    Build();
    CSoundMan* sound = CSoundMan::GetInstance();
    EXPECT_FALSE(sound->PlayEffect(58));
    EXPECT_FALSE(sound->PlayEffect(-1));
    ASSERT_TRUE(sound->PlayEffect(5));
    ASSERT_TRUE(sound->PlayEffect(7));
    Pull(*sound, 50);
    EXPECT_EQ(sound->EffectSample(7)->Status(), platform::kSamplePlaying);
    // Effect 5 again: every effect ends and 5 starts over.
    ASSERT_TRUE(sound->PlayEffect(5));
    EXPECT_EQ(sound->EffectSample(7)->Status(), platform::kSampleDone);
    EXPECT_EQ(sound->EffectSample(5)->Status(), platform::kSamplePlaying);
    sound->SetEffectVolume(100);
    const auto out = Pull(*sound, 200);
    EXPECT_EQ(out[0], 600);
    EXPECT_EQ(out[399], 600);
    // Two different effects overlap.
    sound->PlayEffect(1);
    sound->PlayEffect(3);
    EXPECT_EQ(Pull(*sound, 10)[0], 200 + 400);
}

TEST_F(SoundTest, VolumeAndPan)
{
    Build();
    CSoundMan* sound = CSoundMan::GetInstance();
    sound->SetEffectVolume(70);
    EXPECT_EQ(sound->SetEffectVolume(30), 70);
    for (int n = 0; n < CSoundMan::kEffects; ++n) {
        EXPECT_FLOAT_EQ(sound->EffectSample(n)->Volume(), 0.3f) << n;
        EXPECT_FLOAT_EQ(sound->EffectSample(n)->Pan(), 0.5f) << n;
    }
    sound->SetEffectVolume(50);
    sound->PlayEffect(9); // flat 1000
    const auto out = Pull(*sound, 4);
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], 500);
    sound->EffectSample(9)->SetVolumePan(1.0f, 1.0f); // right only
    const auto right = Pull(*sound, 4);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[1], 1000);
    sound->SetMusicVolume(70);
    EXPECT_EQ(sound->GetMusicVolume(), 70);
}

TEST_F(SoundTest, PlaylistWrapsAndNamesTheTrack)
{
    Build();
    CSoundMan* sound = CSoundMan::GetInstance();
    EXPECT_EQ(sound->GetCurrentTrackName(), u" ");
    sound->SetPlaylist({u"mp3\\abc.mp3", u"mp3\\two.mp3", u"mp3\\three.mp3"});
    EXPECT_TRUE(sound->IsMusicPlaying());
    EXPECT_EQ(sound->GetCurrentTrackName(), u"abc");
    sound->PlayNext();
    EXPECT_EQ(sound->GetCurrentTrackName(), u"two");
    sound->PlayNext();
    sound->PlayNext(); // after the last, the first
    EXPECT_EQ(sound->GetCurrentTrackName(), u"abc");
    sound->PlayPrevious(); // before the first, the last
    EXPECT_EQ(sound->GetCurrentTrackName(), u"three");

    sound->PauseMusic();
    EXPECT_EQ(sound->MusicSample()->Status(), platform::kSampleStopped);
    EXPECT_EQ(sound->GetCurrentTrackName(), u" ");
    sound->SetPausedByUser(true);
    sound->ResumeMusic();
    EXPECT_FALSE(sound->IsMusicPlaying());
    sound->SetPausedByUser(false);
    sound->ResumeMusic();
    EXPECT_TRUE(sound->IsMusicPlaying());

    // Lobby music held by a battle screen: no next track.
    sound->SetLobbyMusicAllowed(false);
    sound->PlayNext();
    EXPECT_EQ(sound->GetCurrentTrackName(), u"three");
    sound->SetLobbyMusicAllowed(true);

    // A missing track is skipped silently: the music stays where it was.
    sound->PlayMusic(u"mp3\\none.mp3");
    // An empty playlist stops the music.
    sound->SetPlaylist({});
    EXPECT_FALSE(sound->IsMusicPlaying());
}

TEST_F(SoundTest, TheNextTrackStartsOnTheMainThreadWhenOneEnds)
{
    Build();
    CSoundMan* sound = CSoundMan::GetInstance();
    sound->SetPlaylist({u"mp3\\abc.mp3", u"mp3\\two.mp3"});
    ASSERT_EQ(sound->GetCurrentTrackName(), u"abc");
    // Mixed on another thread, as the device does.
    std::thread device([&] {
        for (int i = 0; i < 40 && sound->IsMusicPlaying(); ++i)
            Pull(*sound, 1024);
    });
    device.join();
    EXPECT_FALSE(sound->IsMusicPlaying());
    GetMainThreadCallQueue().Run();
    EXPECT_EQ(sound->GetCurrentTrackName(), u"two");
}

TEST_F(SoundTest, AMissingEffectStaysSilent)
{
    Build(3);
    CSoundMan* sound = CSoundMan::GetInstance();
    EXPECT_FALSE(sound->PlayEffect(3));
    EXPECT_TRUE(sound->PlayEffect(4));
}

TEST_F(SoundTest, TitlesPerNation)
{
    Build();
    CSoundMan* sound = CSoundMan::GetInstance();
    EXPECT_EQ(sound->TitleCount(), 38);
    EXPECT_FALSE(sound->GetTitle(37).empty());
    EXPECT_TRUE(sound->GetTitle(38).empty());
    EXPECT_NE(sound->GetTitle(0).find(u" - "), std::u16string::npos);
}

TEST_F(SoundTest, ADeviceWritesWhatTheMixerMakes)
{
    // SDL's disk driver stands in for a sound card: the device's output
    // lands in a file at the pace of real time.
    Build();
    const std::string out = (work / "device.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    CSoundMan::UseOfflineOutputForTesting(false);
    {
        CSoundMan* sound = CSoundMan::GetInstance();
        ASSERT_NE(sound->Driver(), nullptr);
        sound->SetEffectVolume(100);
        sound->PlayEffect(19); // flat 2000 (the file of effect 2 too), 200 frames
        for (int i = 0; i < 100 && sound->EffectSample(19)->Status() == platform::kSamplePlaying; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(sound->EffectSample(19)->Status(), platform::kSampleDone);
        delete sound;
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    const std::string bytes = Slurp(out);
    std::size_t flat = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        flat += static_cast<std::int16_t>(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8) == 2000;
    EXPECT_EQ(flat, 400u);
}

} // namespace
