// The program's screen services.
#include "client/program/screenservices.h"

#include "client/core/app/log.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/friendstore.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userteaminfo.h"
#include "client/net/channelmigration.h"
#include "client/screens/login/exitdialog.h"
#include "client/screens/login/optionpane.h"
#include "client/screens/results/userinfo.h"
#include "platform/base/utf.h"

// The main pane gets the notice first; the bar in m_bar takes it only when AnnounceOnMainPane
// returns false. With m_bar unset as well, the text is only logged.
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
    // Published() can be null while no list exists, which counts as no friend. The key order
    // matters: a friend stored as {7, 8} is not found as (8, 7).
    CFriendList* friends = CFriendList::Published();
    return friends && FindMyFriend(friends->m_friends, key, keyPart);
}

bool CProgramScreenServices::InvitationsBlocked() { return CMyInfo::GetInstance()->InvitationsBlocked(); }

std::u16string CProgramScreenServices::FellowshipRegionName(std::uint32_t region)
{
    // Compared unsigned, before the cast: 0xFFFFFFFF would otherwise become region -1.
    if (region >= static_cast<std::uint32_t>(Fellowship::kRegions))
        return {};
    return CFellowshipClient::GetRegionName(static_cast<int>(region));
}

// Defined here because the header only forward-declares SUserInfoResult, and destroying m_userInfo
// needs the complete type.
CProgramScreenServices::CProgramScreenServices() = default;
CProgramScreenServices::~CProgramScreenServices() = default;

void CProgramScreenServices::ReadUserInfo(CInPacket& packet, bool& present, bool& hasTeam)
{
    auto record = std::make_unique<SUserInfoResult>();
    // Dropped before parsing, so a record that is then refused cannot leave an earlier user's data
    // for OpenUserInfo.
    m_userInfo.reset();
    ReadUserTeamInfo(*record, packet);
    present = record->value != 0;
    hasTeam = record->profile.GetUserId() != 0;
    if (present && hasTeam)
        m_userInfo = std::move(record);
}

void CProgramScreenServices::OpenUserInfo()
{
    // Tested before the move below, so a kept record survives a call made while a popup is on top.
    if (IsUserInfoOnTop())
        return;
    // The move empties m_userInfo: each record opens one popup, and the next call without a new
    // one shows the local user.
    std::unique_ptr<SUserInfoResult> record = std::move(m_userInfo);
    if (!record) {
        record = std::make_unique<SUserInfoResult>();
        MakeLocalUserInfoResult(*record);
    }
    OpenUserInfoPopup(*record);
}

void CProgramScreenServices::ShowFriendLoginNotice() { FriendStore().ShowNextLoginNotice(); }

// Leaves the record kept by ReadUserInfo untouched.
void CProgramScreenServices::OpenUserInfoOf(const SUserInfoResult& record)
{
    if (!IsUserInfoOnTop())
        OpenUserInfoPopup(record);
}
