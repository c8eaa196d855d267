/*
 * Plays the interface effects and the lobby music through one audio driver, with a sample for each
 * effect and one for the music. PlayNext and PlayPrevious move through the playlist and hand the
 * name to PlayMusic, which loads it from the pack and starts it. When a music sample ends, its
 * callback posts PlayNext to the main thread, so the list goes round until it is replaced or
 * emptied. Without a device the samples are missing and the calls do nothing audible.
 */
#include "client/core/app/soundman.h"

#include "client/core/app/globaltexts.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/core/app/services.h"
#include "platform/audio_out/audio_out.h"
#include "platform/base/utf.h"

#include <cmath>

namespace {

// Read when a manager is constructed, so it has to be set before that; changing it later does not
// touch an open driver.
bool g_offline = false;

// The built-in music catalogue's display titles ("artist - title"). The
// game's content supplies the real ones; these stand in, in the counts
// each nation shows.
char16_t const* const kTitles[] = {
    u"한빛 밴드 - 새벽 경기장", u"Northbound - Kick Off", u"푸른 하늘 - 응원가", u"The Linesmen - Extra Time",
    u"마을 악단 - 하프라인", u"Low Orbit - Corner Flag", u"별빛 소년 - 결승골", u"Paper Kites - Golden Goal",
    u"세 바퀴 - 드리블", u"Hollow Bay - Away Day", u"초록 들판 - 휘슬", u"Grey Harbour - Long Ball",
    u"달빛 정원 - 승부차기", u"North Pier - Clean Sheet", u"바람개비 - 하이라이트", u"Rust & Rain - Derby Night",
    u"열두 시 - 교체 선수", u"Cold Front - Injury Time", u"해질녘 - 관중석", u"Pale Lights - Through Ball",
    u"여름 밤 - 프리킥", u"Quiet Engine - Far Post", u"종이비행기 - 역습", u"Silver Lane - Back Four",
    u"모래시계 - 전반전", u"Stone Choir - Second Half", u"소나기 - 헤딩", u"Tin Roof - Wing Play",
    u"오후 세 시 - 골키퍼", u"Velvet Tide - Offside Trap", u"라디오 - 우승 트로피", u"White Kite - Penalty Spot",
    u"두 번째 봄 - 코너킥", u"Wooden Box - Hat Trick", u"바닷가 - 원정 경기", u"Yellow Card - Full Time",
    u"첫눈 - 리그 개막", u"Zero Degrees - Final Whistle"};

// How many titles each nation shows; 0 for any other nation code.
int TitleCountFor(int nation, bool feature34)
{
    // The constructor indexes kTitles up to this count without a check, so no count may exceed the
    // array. Nation 0 shows all 38 entries; a nation with a higher count needs more titles first.
    switch (nation) {
    case 0: return 38;
    case 1: return 22;
    case 3: return 33;
    case 4:
    case 5:
    case 6:
    case 7: return feature34 ? 7 : 6;
    default: return 0;
    }
}

// A missing sample reads as status 0. PlayEffect and PlayMusic use the sample once its status has
// passed their checks, so they rely on 0 being neither the done nor the stopped status.
int Status(platform::CAudioSample const* s) { return s ? s->Status() : 0; }

} // namespace

std::u16string CSoundMan::EffectFile(int number)
{
    // The process-wide effect names of the static initialisation.
    CTextTable const& names = GetGlobalTexts(EGlobalText::InterfaceSounds);
    if (number < 0 || static_cast<std::size_t>(number) >= names.size())
        return {};
    return ToU16String(names[static_cast<std::size_t>(number)]);
}

void CSoundMan::UseOfflineOutputForTesting(bool on) { g_offline = on; }

CSoundMan::CSoundMan()
{
    // The titles are filled in before the driver is opened, so the catalogue is there even when
    // there is no audio output.
    const int count = TitleCountFor(GetNationCode(), GetClientServices().GetFeature(34) != 0);
    for (int i = 0; i < count; ++i)
        m_titles.push_back(kTitles[i]);

    m_driver = g_offline ? platform::CAudioDriver::OpenOffline(kRate) : platform::CAudioDriver::Open(kRate);
    if (!m_driver) {
        // No device: the manager exists and stays silent.
        LogInfo("[CSoundMan] no audio output; sound is off");
        return;
    }
    m_music = m_driver->AllocateSample();
    if (!m_music)
        return;
    for (int i = 0; i < kEffects; ++i) {
        m_effects[i] = m_driver->AllocateSample();
        if (!m_effects[i])
            break;
    }
    for (int i = 0; i < kEffects; ++i) {
        // A missing file leaves that effect silent rather than ending the
        // client at the first click.
        const std::u16string file = EffectFile(i);
        if (!ReadPackEntry(file, m_effectData[i]))
            LogError("[CSoundMan] missing effect %d %s", i, platform::Utf16ToUtf8(file).c_str());
    }
    SetMusicVolume(0);
}

CSoundMan::~CSoundMan()
{
    StopMusic();
    StopAllEffects();
    // Samples belong to the driver and go back to it before it is destroyed; the pointers are
    // cleared as they are released.
    if (m_driver) {
        for (platform::CAudioSample*& s : m_effects) {
            if (s)
                m_driver->ReleaseSample(s);
            s = nullptr;
        }
        if (m_music)
            m_driver->ReleaseSample(m_music);
        m_music = nullptr;
        m_driver.reset();
    }
}

platform::CAudioSample* CSoundMan::EffectSample(int number) const
{
    return number >= 0 && number < kEffects ? m_effects[number] : nullptr;
}

// False means a number out of range or data the sample refuses. Disabled effects, a missing sample
// and one that is not ready all count as handled and return true.
bool CSoundMan::PlayEffect(int number)
{
    if (!m_effectsEnabled)
        return true;
    if (number < 0 || number >= kEffects)
        return false;
    platform::CAudioSample* s = m_effects[number];
    // Restarting an effect that plays ends every effect, so that it starts
    // cleanly and takes the others with it.
    if (Status(s) == platform::kSamplePlaying)
        StopAllEffects();
    // The status is read again here because StopAllEffects may just have changed it; only a
    // finished sample may be loaded anew.
    if (Status(s) != platform::kSampleDone)
        return true;
    s->Init();
    std::vector<std::uint8_t> const& data = m_effectData[number];
    if (!s->SetFile(".wav", data.data(), data.size()))
        return false;
    // User value 1 tells the shared end callback what ended: 0 for an effect, 1 for music. Without
    // the 0 here, an ending effect could move the playlist on.
    s->SetUserValue(1, 0);
    s->SetEndCallback(&CSoundMan::OnSampleEnd);
    s->Start();
    s->SetVolumePan(m_effectVolume, 0.5f);
    return true;
}

void CSoundMan::StopAllEffects()
{
    for (platform::CAudioSample* s : m_effects)
        if (Status(s) == platform::kSamplePlaying)
            s->End();
}

void CSoundMan::SetPlaylist(std::list<std::u16string> const& names)
{
    // Assigning the list makes the old iterator unusable, so the position is declared invalid and
    // PlayNext starts from the first track.
    m_playlist = names;
    m_positionValid = false;
    PlayNext();
}

void CSoundMan::PlayNext()
{
    if (!m_lobbyMusicAllowed)
        return;
    if (m_playlist.empty()) {
        if (IsMusicPlaying())
            StopMusic();
        return;
    }
    // The order of the tests matters: std::next is not evaluated on an invalid position, and the
    // empty list was dealt with above. After the last of three tracks the first follows, and a
    // list of one repeats its track.
    if (!m_positionValid || std::next(m_position) == m_playlist.end())
        m_position = m_playlist.begin();
    else
        ++m_position;
    m_positionValid = true;
    PlayMusic(*m_position);
    if (m_musicDialog)
        m_musicDialog->SetTrackTitle(GetCurrentTrackName());
}

void CSoundMan::PlayPrevious()
{
    if (m_playlist.empty()) {
        if (IsMusicPlaying())
            StopMusic();
        return;
    }
    // Without a position this starts at the first track, as PlayNext does; from the first track it
    // goes round to the last.
    if (!m_positionValid)
        m_position = m_playlist.begin();
    else if (m_position == m_playlist.begin())
        m_position = std::prev(m_playlist.end());
    else
        --m_position;
    m_positionValid = true;
    PlayMusic(*m_position);
    if (m_musicDialog)
        m_musicDialog->SetTrackTitle(GetCurrentTrackName());
}

void CSoundMan::PlayMusic(std::u16string const& name)
{
    if (IsMusicPlaying())
        PauseMusic();
    // The file is read into a local buffer, so a failed read leaves the data of the paused track
    // in m_musicData untouched.
    std::vector<std::uint8_t> data;
    if (!ReadPackEntry(name, data))
        return;
    m_musicData.swap(data);
    const int status = Status(m_music);
    if (status != platform::kSampleDone && status != platform::kSampleStopped)
        return;
    m_music->Init();
    if (!m_music->SetFile(".mp3", m_musicData.data(), m_musicData.size()))
        return;
    m_music->SetUserValue(1, 1);
    m_music->SetEndCallback(&CSoundMan::OnSampleEnd);
    m_music->Start();
    m_music->SetVolumePan(m_musicVolume, 0.5f);
    // With music switched off the track is still loaded and started, then paused at once, so that
    // ResumeMusic can carry on with it later.
    if (!m_musicEnabled)
        PauseMusic();
    m_currentTrack = name;
}

bool CSoundMan::IsMusicPlaying() const { return Status(m_music) == platform::kSamplePlaying; }

void CSoundMan::StopMusic()
{
    if (IsMusicPlaying())
        m_music->End();
    m_musicData.clear();
}

void CSoundMan::PauseMusic()
{
    if (!IsMusicPlaying())
        return;
    m_music->Stop();
    if (m_musicDialog)
        m_musicDialog->UpdateAll();
}

void CSoundMan::ResumeMusic()
{
    // A pause the user asked for outranks this call: while m_pausedByUser is set the music stays
    // stopped.
    if (m_pausedByUser || Status(m_music) != platform::kSampleStopped)
        return;
    m_music->Resume();
    if (m_musicDialog)
        m_musicDialog->UpdateAll();
}

int CSoundMan::SetEffectVolume(int percent)
{
    // The first effect's sample stands for all of them when the previous volume is reported;
    // without it the answer is 0. The new value is also kept in m_effectVolume, which PlayEffect
    // applies at each start.
    const int previous = m_effects[0] ? static_cast<int>(m_effects[0]->Volume() * 100.0f) : 0;
    m_effectVolume = static_cast<float>(percent) / 100.0f;
    for (platform::CAudioSample* s : m_effects)
        if (s)
            s->SetVolumePan(m_effectVolume, 0.5f);
    return previous;
}

void CSoundMan::SetMusicVolume(int percent)
{
    m_musicVolume = static_cast<float>(percent) / 100.0f;
    if (m_music)
        m_music->SetVolumePan(m_musicVolume, 0.5f);
}

int CSoundMan::GetMusicVolume() const
{
    // Truncated, as a volume of 0.7 reads 69.99...
    return m_music ? static_cast<int>(m_music->Volume() * 100.0f) : 0;
}

std::u16string CSoundMan::GetCurrentTrackName() const
{
    if (!IsMusicPlaying())
        return u" ";
    std::u16string name = m_currentTrack;
    // Takes off the pack folder and the extension, so "mp3\song.mp3" becomes "song". The size test
    // must come before the second compare, since size() - 4 would wrap round on a shorter name.
    if (name.compare(0, 4, u"mp3\\") == 0)
        name.erase(0, 4);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, u".mp3") == 0)
        name.erase(name.size() - 4);
    return name;
}

std::u16string CSoundMan::GetTitle(int index) const
{
    return index >= 0 && index < static_cast<int>(m_titles.size()) ? m_titles[static_cast<std::size_t>(index)]
                                                                    : std::u16string();
}

void CSoundMan::OnSampleEnd(platform::CAudioSample* sample)
{
    // Runs on the mixing thread: the next track starts on the main thread.
    if (sample->UserValue(1) == 1)
        GetMainThreadCallQueue().Post([] {
            // The manager is looked up when the posted call runs, not captured when the sample
            // ends, because it may have been destroyed in between.
            if (CSoundMan* sound = CSoundMan::Published())
                sound->PlayNext();
        });
}
