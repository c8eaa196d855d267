#pragma once
// The music panel of the options screen: the current track's title
// scrolling in a text line, previous / pause / next, and the song list.
// While it exists it is the sound manager's music dialog, refreshed on
// every track change, pause and resume.
#include "client/core/app/soundman.h"
#include "client/ui/controls/inrctrl.h"

#include <string>

// The title scroll ("mp3": three letters, the first most significant).
constexpr std::int32_t kTitleScrollTimer = 0x6D7033;
constexpr int kTitleScrollMs = 500;

enum : int { kBgmImage = 0, kBgmSongs = 1, kBgmTitle = 2, kBgmPrevious = 3, kBgmPause = 4, kBgmNext = 5 };

class CBgmDialog : public CInrCtrl, public IMusicDialog {
public:
    CBgmDialog();
    int OnInitialUpdate() override;
    int OnClose() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t checked) override;
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // IMusicDialog: the sound manager's refreshes. A new track refreshes
    // the whole panel too (the pause mark follows the music).
    void SetTrackTitle(std::u16string const& title) override
    {
        SetTitle(title);
        CPane::UpdateAll();
    }
    void UpdateAll() override { CPane::UpdateAll(); }

    void SetTitle(std::u16string const& title);
    std::u16string const& Title() const { return m_title; }
    int ScrollPosition() const { return m_scroll; }

private:
    std::u16string m_title;
    int m_scroll = 0;
    bool m_registered = false;
};

// The options screen's music page.
CPane* NewMusicPage();
