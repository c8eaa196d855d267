// The program's screen services.
#include "client/program/screenservices.h"

#include "client/core/app/log.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendlist.h"
#include "client/net/channelmigration.h"
#include "client/screens/login/exitdialog.h"
#include "client/screens/login/optionpane.h"
#include "platform/base/utf.h"

void CProgramScreenServices::PostAnnouncement(std::u16string const& text, int passes, int pauseMs)
{
    LogInfo("[CAnnouncementBar] notice \"%s\" (%d passes, pause %d ms)", platform::Utf16ToUtf8(text).c_str(), passes,
            pauseMs);
    if (!AnnounceOnMainPane(text, passes, pauseMs) && m_bar)
        m_bar->AddNotice(text, passes, pauseMs);
}

void CProgramScreenServices::ClearMigrationToken() { CChannelMigration::GetInstance()->ClearMigrationToken(); }

void CProgramScreenServices::CreateOptionPane() { OpenOptionScreen(); }

void CProgramScreenServices::RequestExit(CPane* screen) { ShowExitDialog(screen); }

bool CProgramScreenServices::IsFriend(std::uint32_t key, std::uint32_t keyPart)
{
    CFriendList* friends = CFriendList::Published();
    return friends && FindMyFriend(friends->m_friends, key, keyPart);
}

std::u16string CProgramScreenServices::FellowshipRegionName(std::uint32_t region)
{
    if (region >= static_cast<std::uint32_t>(Fellowship::kRegions))
        return {};
    return CFellowshipClient::GetRegionName(static_cast<int>(region));
}
