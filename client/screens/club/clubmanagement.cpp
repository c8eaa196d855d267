// The management's basic settings page.
#include "client/screens/club/clubmanagement.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/clubmanager.h"
#include "client/handlers/clubmessages.h"
#include "client/net/packet.h"
#include "client/screens/club/clubdialogs.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubpopups.h"
#include "client/screens/club/clubrules.h"
#include "client/ui/common/playerdisplay.h"

using namespace Club;
using namespace ClubRules;

namespace {

constexpr char16_t kIntroDescription[] = u"모든 클럽 목록에서 소개되는 클럽 소개 메시지를 설정합니다.";
constexpr char16_t kMarkDescription[] = u"클럽 마크를 설정합니다.";
constexpr char16_t kSkinDescription[] = u"클럽 스킨을 설정합니다.";
constexpr char16_t kInviteDescription[] = u"클럽에 특정 플레이어를 초대합니다.";
constexpr char16_t kLeagueDescription[] = u"클럽 리그를 개최 합니다.";
constexpr char16_t kDissolveDescription[] = u"클럽을 해체합니다.";
constexpr char16_t kSkinFirst[] = u"스킨 %d";
constexpr char16_t kSkinLater[] = u"스킨_%d";
constexpr char16_t kNothingChanged[] = u"변경된 내용이 없습니다.";
constexpr char16_t kLeagueHeld[] = u"클럽리그가 이미 개최되었습니다.";
constexpr char16_t kLeagueManagersOnly[] = u"클럽장 혹은 부클럽장만 클럽 리그를 개최할 수 있습니다.";
constexpr char16_t kMasterOnly[] = u"클럽장만 클럽을 해체할 수 있습니다.";
constexpr char16_t kIntroChanged[] = u"클럽 소개글이 변경 되었습니다.";
constexpr char16_t kMarkChanged[] = u"클럽 마크가 변경 되었습니다.";
constexpr char16_t kSkinChanged[] = u"클럽 스킨이 변경 되었습니다.";


bool InClub() { return static_cast<std::int32_t>(ClubModel().MyClubId()) > 0; }
bool Manager() { return InClub() && IsClubManagerGrade(ClubModel().MyGrade()); }

std::u16string Trimmed(const ZXStringW& text)
{
    std::u16string s = ToU16String(text);
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && blank(s[start]))
        ++start;
    return s.substr(start);
}

} // namespace

SClubManagementServices& ClubManagementServices()
{
    static SClubManagementServices s {
        [] { return RunClubOpenIntroPopup(kClubOk, kClubCancel); },
        [] { return RunClubMarkModiPopup(); },
        [] { return RunClubOpenSkinPopup(0, kClubDone, kClubCancel); },
        [] { ShowClubInvitePopup(); },
        [] { RunClubLeagueOpenPopup(); },
        [] { ShowClubUnregPopup(); },
    };
    return s;
}

PClubManagementBasic::PClubManagementBasic() = default;

int PClubManagementBasic::OnInitialUpdate()
{
    const std::pair<int, const char16_t*> descriptions[] = {
        {kBasicIntroText, kIntroDescription},   {kBasicMarkText, kMarkDescription},
        {kBasicSkinText, kSkinDescription},     {kBasicInviteText, kInviteDescription},
        {kBasicLeagueText, kLeagueDescription}, {kBasicDissolveText, kDissolveDescription}};
    for (const auto& d : descriptions)
        ClubSetText(GetChildByIndex(d.first), Localized(d.second));
    ShowClub(true);
    return CInrCtrl::OnInitialUpdate();
}

void PClubManagementBasic::OnUpdate()
{
    ShowClub(false);
    CInrCtrl::OnUpdate();
}

void PClubManagementBasic::ShowClub(bool first)
{
    const SClubInfo* club = ClubModel().GetMyClub();
    if (!club)
        return;
    // The introduction is the master's own text: shown, never read as markup.
    ClubSetText(GetChildByIndex(kBasicIntro), EscapeMarkupText(ToU16String(club->introduction)));
    // The image paths hold the server's values to their sets.
    if (CPane* bg = GetChildByIndex(kBasicMarkBg))
        bg->SetBkImage(ToU16String(GetClubMarkBgPath(static_cast<std::int32_t>(club->mark[1]), 0)), 0, 0);
    if (CPane* mark = GetChildByIndex(kBasicMark))
        mark->SetBkImage(ToU16String(GetClubMarkPath(static_cast<std::int32_t>(club->mark[0]), 0)), 0, 0);
    ClubSetText(GetChildByIndex(kBasicSkin),
                ClubFormat(first ? kSkinFirst : kSkinLater, static_cast<int>(club->Skin()) + 1));
    if (!first)
        if (CPane* insignia = GetChildByIndex(kBasicInsignia))
            insignia->SetBkImage(ToU16String(GetClubInsigniaPath(static_cast<std::int32_t>(club->mark[2]), 2)), 0,
                                 0);
}

int PClubManagementBasic::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1)
        return CInrCtrl::OnChildBtnClicked(id, param);
    CClubManager_Client& m = ClubModel();
    SClubManagementServices& s = ClubManagementServices();
    SClubLobbyServices& lobby = ClubLobbyServices();
    const auto nothingChanged = [&] {
        lobby.tell(Localized(kNothingChanged));
        return 1;
    };
    switch (CPaneID::GetIndex(id, 0)) {
    case kBasicIntroButton: {
        if (!Manager() || s.runIntroDialog() != kIntroDialogDone)
            return 0;
        const std::u16string text = Trimmed(m.Draft().introduction);
        const SClubInfo* club = m.GetMyClub();
        if (club && ToU16String(club->introduction) == text)
            return nothingChanged();
        CSendPacket out(kClubIntroRequest);
        out.WriteString(text.c_str(), text.size());
        SendPacket(out, 0, 0);
        LogInfo("[PClubManagementBasic] introduction sent (249)");
        return 0;
    }
    case kBasicMarkButton: {
        if (!Manager())
            return 0;
        if (s.runMarkDialog() != kMarkDialogDone)
            return 0;
        const SClubDraft& d = m.Draft();
        const SClubInfo* club = m.GetMyClub();
        if (club && static_cast<std::int32_t>(club->mark[0]) == d.mark &&
            static_cast<std::int32_t>(club->mark[1]) == d.markBg && static_cast<std::int32_t>(club->mark[2]) == d.insignia)
            return nothingChanged();
        CSendPacket out(kClubMarkRequest);
        out.WriteU32(static_cast<std::uint32_t>(d.markBg));
        out.WriteU32(static_cast<std::uint32_t>(d.mark));
        out.WriteU32(static_cast<std::uint32_t>(d.insignia));
        SendPacket(out, 0, 0);
        LogInfo("[PClubManagementBasic] emblem sent (250): background %d, mark %d, insignia %d", d.markBg, d.mark,
                d.insignia);
        return 0;
    }
    case kBasicSkinButton: {
        if (!Manager() || s.runSkinDialog() != kSkinDialogDone)
            return 0;
        const std::int32_t skin = m.Draft().skin;
        const SClubInfo* club = m.GetMyClub();
        if (club && static_cast<std::int32_t>(club->Skin()) == skin)
            return nothingChanged();
        CSendPacket out(kClubSkinRequest);
        out.WriteU32(static_cast<std::uint32_t>(skin));
        SendPacket(out, 0, 0);
        LogInfo("[PClubManagementBasic] skin sent (251)");
        return 0;
    }
    case kBasicInviteButton:
        if (Manager())
            s.openInvite();
        return 0;
    case kBasicLeagueButton: {
        const std::int32_t club = static_cast<std::int32_t>(m.MyClubId());
        const SClubLeague& league = m.League(0);
        if (club > 0 && league.ClubId() == m.MyClubId() && league.Stage() != -1 &&
            GetLeagueStatus(league, lobby.serverTime()) != 2) {
            LogInfo("[PClubManagementBasic] a club league is held already");
            lobby.tell(Localized(kLeagueHeld));
            return 0;
        }
        if (Manager())
            s.openLeagueOpening();
        else
            lobby.tell(Localized(kLeagueManagersOnly));
        return 0;
    }
    case kBasicDissolveButton:
        if (!InClub())
            return 0;
        if (m.MyGrade() == 1) {
            LogInfo("[PClubManagementBasic] dissolution popup asked");
            s.openDissolution();
        } else {
            lobby.tell(Localized(kMasterOnly));
        }
        return 0;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

int PClubManagementBasic::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    const char16_t* fallback = type == kClubIntroChangedMessage  ? kIntroChanged
                               : type == kClubMarkChangedMessage ? kMarkChanged
                               : type == kClubSettingChangedMessage ? kSkinChanged
                                                                    : nullptr;
    if (fallback) {
        // The server's refusal as it stands; else the change's own text.
        const ZXStringW error = packet.ReadString();
        LogInfo("[PClubManagementBasic] change answered (%d)", type);
        ClubLobbyServices().tell(error.IsEmpty() ? Localized(fallback) : ToU16String(error));
    }
    packet.SetReadPos(start);
    return 0;
}
