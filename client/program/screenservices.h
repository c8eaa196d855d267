#pragma once
// What the full screens reach of the subsystems that exist, as the program
// connects them: the lobby's main bar, guide and session answers, the main
// pane's announcement bar (a stand-in bar on the root when the main pane's
// layout did not load), the options and exit screens, the friend list, the
// fellowship regions, the channel migration's token and the user
// information popup.
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/ui/controls/annbar.h"

#include <memory>

struct SUserInfoResult;

class CProgramScreenServices : public CLobbyScreenServices {
public:
    void SetAnnouncementBar(CAnnouncementBar* bar) { m_bar = bar; }
    CAnnouncementBar* AnnouncementBar() const { return m_bar.get(); }

    void PostAnnouncement(std::u16string const& text, int passes, int pauseMs) override;
    void ClearMigrationToken() override;
    void CreateOptionPane() override;
    void RequestExit(CPane* screen) override;
    bool IsFriend(std::uint32_t key, std::uint32_t keyPart) override;
    // Bit 0 of the user state's invitation state (message 124).
    bool InvitationsBlocked() override;
    std::u16string FellowshipRegionName(std::uint32_t region) override;
    // Message 41's record is kept until the popup opens with it: present is
    // its show flag, a team is a non-zero user id.
    void ReadUserInfo(CInPacket& packet, bool& present, bool& hasTeam) override;
    // The popup with the record read last; without one, with the local
    // user's own data. Nothing while a popup is on top.
    void OpenUserInfo() override;
    void OpenUserInfoOf(const SUserInfoResult& record) override;
    // The friend store's next login notice, on the main bar's slide.
    void ShowFriendLoginNotice() override;

    CProgramScreenServices();
    ~CProgramScreenServices() override;

private:
    std::unique_ptr<SUserInfoResult> m_userInfo;
    ZRef<CAnnouncementBar> m_bar;
};
