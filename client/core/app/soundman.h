#pragma once
// CSoundMan: the lobby's sound. 58 effect sounds by number, each on its own
// sample so that different effects overlap, and one stream of background
// music taken track after track from a playlist, all read from the packs.
// Volumes come from the options; the music screens set the playlist, skip,
// pause and resume.
#include "client/core/framework/zsingleton.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class CAudioDriver;
class CAudioSample;
}

// The open music dialog, as the sound manager refreshes it.
class IMusicDialog {
public:
    virtual ~IMusicDialog() = default;
    virtual void SetTrackTitle(std::u16string const& title) = 0;
    virtual void UpdateAll() = 0;
};

class CSoundMan : public TAutoSingleton<CSoundMan> {
public:
    static constexpr int kEffects = 58;
    static constexpr int kRate = 22050;

    CSoundMan();
    ~CSoundMan();
    // Tests: mix into buffers they pull instead of an audio device.
    static void UseOfflineOutputForTesting(bool on);

    // True when started or when effects are disabled; false for a number
    // above 57 or when the sample cannot take the data.
    bool PlayEffect(int number);
    void StopAllEffects();
    void SetPlaylist(std::list<std::u16string> const& names);
    void PlayNext();
    void PlayPrevious();
    void PlayMusic(std::u16string const& name);
    bool IsMusicPlaying() const;
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    // Percent; returns effect 0's previous volume in percent.
    int SetEffectVolume(int percent);
    void SetMusicVolume(int percent);
    int GetMusicVolume() const;
    // " " when no music plays; else the track without "mp3\" and ".mp3".
    std::u16string GetCurrentTrackName() const;
    std::u16string GetTitle(int index) const;
    int TitleCount() const { return static_cast<int>(m_titles.size()); }

    void SetMusicDialog(IMusicDialog* dialog) { m_musicDialog = dialog; }
    void SetPausedByUser(bool paused) { m_pausedByUser = paused; }
    void SetLobbyMusicAllowed(bool allowed) { m_lobbyMusicAllowed = allowed; }
    bool OneShot() const { return m_oneShot; }
    void SetOneShot(bool on) { m_oneShot = on; }

    // The output: null when no device opened.
    platform::CAudioDriver* Driver() const { return m_driver.get(); }
    platform::CAudioSample* EffectSample(int number) const;
    platform::CAudioSample* MusicSample() const { return m_music; }
    float EffectVolume() const { return m_effectVolume; }

    // The pack file of an effect; empty outside 0 to 57 or before the
    // static texts exist.
    static std::u16string EffectFile(int number);

private:
    static void OnSampleEnd(platform::CAudioSample* sample);

    std::unique_ptr<platform::CAudioDriver> m_driver;
    platform::CAudioSample* m_effects[kEffects] = {};
    std::vector<std::uint8_t> m_effectData[kEffects];
    std::list<std::u16string> m_playlist;
    std::list<std::u16string>::iterator m_position;
    bool m_positionValid = false;
    platform::CAudioSample* m_music = nullptr;
    std::vector<std::uint8_t> m_musicData;
    std::u16string m_currentTrack;
    float m_musicVolume = 0.5f;
    float m_effectVolume = 0.5f;
    bool m_effectsEnabled = true;
    bool m_musicEnabled = true;
    bool m_pausedByUser = false;
    bool m_lobbyMusicAllowed = true;
    IMusicDialog* m_musicDialog = nullptr;
    bool m_oneShot = false;
    std::vector<std::u16string> m_titles;
};
