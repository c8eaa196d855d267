// The music panel of the options screen.
#include "client/screens/lobby/bgmdialog.h"

#include "client/screens/login/bgmlist.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

// A page made here is not yet tied to the sound manager. Its song list comes from the creator
// registered in the constructor, OnInitialUpdate makes the tie, and OnClose undoes it.
CPane* NewMusicPage() { return new CBgmDialog(); }

CBgmDialog::CBgmDialog() { RegisterChildCreator(&NewPane<PBgm>, SStaticID {kBgmSongs}); }

int CBgmDialog::OnInitialUpdate()
{
    if (auto* songs = GetChild<PBgm>(kBgmSongs))
        if (PBgmList* list = songs->List())
            list->SetOwner(this);
    CSoundMan* sound = CSoundMan::GetInstance();
    sound->SetMusicDialog(this);
    m_registered = true;
    SetTitle(sound->GetCurrentTrackName());
    return CInrCtrl::OnInitialUpdate();
}

int CBgmDialog::OnClose()
{
    // The flag makes closing harmless for a panel that was never initialised or is closed twice.
    // The manager holds a bare pointer to this panel, so it has to be cleared before the panel
    // goes.
    if (m_registered) {
        if (CSoundMan* sound = CSoundMan::Published())
            sound->SetMusicDialog(nullptr);
        m_registered = false;
    }
    KillTimer(kTitleScrollTimer);
    return CInrCtrl::OnClose();
}

void CBgmDialog::SetTitle(std::u16string const& title)
{
    // Stopping the old timer first gives a new title its full interval instead of the rest of the
    // previous one.
    KillTimer(kTitleScrollTimer);
    m_title = title;
    // A title is plain text ("Rust & Rain"), not markup.
    if (auto* text = GetChild<CTxtCtrl>(kBgmTitle))
        text->SetText(EscapeMarkupText(m_title), 1);
    // The first tick shows position 0 again, so a new title stands whole for two intervals, 1000
    // ms, before its first letter goes.
    m_scroll = 0;
    SetTimer(kTitleScrollTimer, kTitleScrollMs, 0);
}

void CBgmDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTitleScrollTimer) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    // Bounded by the title shown, not by the sound manager's (which may
    // have moved on): the slice never runs past the text.
    if (m_scroll >= static_cast<int>(m_title.size()))
        m_scroll = 0;
    if (auto* text = GetChild<CTxtCtrl>(kBgmTitle))
        text->SetText(EscapeMarkupText(std::u16string_view(m_title).substr(static_cast<std::size_t>(m_scroll))), 1);
    ++m_scroll;
}

int CBgmDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CSoundMan* sound = CSoundMan::GetInstance();
    if (CPaneID::IsDirect(id, kBgmPrevious)) {
        sound->PlayPrevious();
        UpdateAll();
        return 1;
    }
    if (CPaneID::IsDirect(id, kBgmNext)) {
        sound->PlayNext();
        UpdateAll();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int CBgmDialog::OnChildCheckChanged(CPaneID* id, std::intptr_t checked)
{
    if (!CPaneID::IsDirect(id, kBgmPause))
        return CInrCtrl::OnChildCheckChanged(id, checked);
    CSoundMan* sound = CSoundMan::GetInstance();
    if (checked) {
        sound->PauseMusic();
        sound->SetPausedByUser(true);
    } else {
        // The user's pause has to be lifted first: while it is set, ResumeMusic does not start the
        // music.
        sound->SetPausedByUser(false);
        sound->ResumeMusic();
    }
    UpdateAll();
    return 1;
}

void CBgmDialog::OnUpdate()
{
    // The mark is derived afresh from the manager: it is ticked whenever no music plays, also
    // before a first song.
    if (auto* pause = GetChild<CRawBtnCtrl>(kBgmPause))
        pause->SetCheck(CSoundMan::GetInstance()->IsMusicPlaying() ? 0 : 1, 0);
}
