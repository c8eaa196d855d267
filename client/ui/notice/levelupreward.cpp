// The level-up reward choice and its share button.
#include "client/ui/notice/levelupreward.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/ui/common/candidaterow.h"
#include "client/ui/notice/facebookpopup.h"
#include "client/ui/notice/mirelpopup.h"
#include "client/ui/notice/sharebox.h"

namespace {

// Offers up to three level-up rewards and, beside them, a button for sharing the level-up.
// ShowLevelUpRewardChoice trims the offer and creates the popup, whose set-up decides whether the
// button shows; a click on it then decides where to share. Both decisions ask the current host
// about switches and account at that moment, so nothing is remembered between them. g_host is
// never null, as it starts at the default host and falls back to it.
ILevelUpShareHost g_defaultHost;
ILevelUpShareHost* g_host = &g_defaultHost;

std::u16string U16(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }


} // namespace

bool ILevelUpShareHost::FeatureOn(int feature) { return IsFeatureOn(feature); }
std::u16string ILevelUpShareHost::PortalAccount() { return U16(CMyInfo::GetInstance()->GetPortalAccount()); }
std::u16string ILevelUpShareHost::Nickname() { return U16(CMyInfo::GetInstance()->GetNickname()); }
int ILevelUpShareHost::ManagerLevel() { return GetMyManagerLevel(); }
void ILevelUpShareHost::OpenPortalShare() { OpenPortalSharePopup(); }
void ILevelUpShareHost::OpenSocialShare(std::u16string const& name, std::u16string const& caption)
{
    OpenSocialSharePopup(name, caption, 0);
}

// The host is not owned: whoever installs one must keep it alive until it is replaced, and null
// brings the default back.
void SetLevelUpShareHost(ILevelUpShareHost* host) { g_host = host ? host : &g_defaultHost; }
ILevelUpShareHost& LevelUpShareHost() { return *g_host; }

CLevelUpRewardSelectCandidatePopup::CLevelUpRewardSelectCandidatePopup(std::u16string title, std::u16string first,
                                                                       std::u16string second,
                                                                       std::vector<STierItemList::STierItem> candidates,
                                                                       std::uint8_t kind)
    : TSelectCandidatePopup(kSelectCandidateLayout, kind, std::move(title), std::move(first),
                            std::move(second), std::move(candidates))
{
}

// Switch 21 needs a portal account and shows the button without its image; otherwise switch 48
// shows both. With both on and an account set, the first branch wins and the image stays hidden.
// The two panes are optional, as a layout may lack them.
int CLevelUpRewardSelectCandidatePopup::OnInitialUpdate()
{
    ILevelUpShareHost& host = LevelUpShareHost();
    bool button = false, image = false;
    if (host.FeatureOn(21) && !host.PortalAccount().empty()) {
        button = true;
    } else if (host.FeatureOn(48)) {
        button = true;
        image = true;
    }
    if (CPane* b = GetChildByIndex(kCandidateExtra))
        b->Show(button ? 1 : 0, 0);
    if (CPane* i = GetChildByIndex(kCandidateExtraImage))
        i->Show(image ? 1 : 0, 0);
    return TSelectCandidatePopup::OnInitialUpdate();
}

// Here switch 48 is asked first, the reverse of the set-up: with both on and an account set, the
// click opens the portal. The button's click counts as handled even if neither switch applies,
// while every other child goes to the base class.
int CLevelUpRewardSelectCandidatePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kCandidateExtra)
        return TSelectCandidatePopup::OnChildBtnClicked(id, param);
    ILevelUpShareHost& host = LevelUpShareHost();
    if (host.FeatureOn(48)) {
        host.OpenPortalShare();
    } else if (host.FeatureOn(21) && !host.PortalAccount().empty()) {
        // Kept in a local because both format calls read its buffer through a bare pointer.
        const std::u16string nick = host.Nickname();
        host.OpenSocialShare(ToU16String(FormatLocalized(kLevelUpShareName, nick.c_str())),
                             ToU16String(FormatLocalized(kLevelUpShareCaption, nick.c_str(), host.ManagerLevel())));
    }
    return 1;
}

void CLevelUpRewardSelectCandidatePopup::DrawCandidate(CPane* image, const STierItemList::STierItem& candidate)
{
    FillCandidateRow(image, candidate);
}

// Surplus candidates are cut from the end, so the order of the offer decides which remain; a
// shorter list passes unchanged. The title adds one to the manager level, so level 9 is announced
// as 10. The returned pointer owns nothing, and the caller must not delete it.
CLevelUpRewardSelectCandidatePopup* ShowLevelUpRewardChoice(std::vector<STierItemList::STierItem> candidates)
{
    if (candidates.size() > static_cast<std::size_t>(kLevelUpCandidates))
        candidates.resize(kLevelUpCandidates);
    ILevelUpShareHost& host = LevelUpShareHost();
    ZRef<CLevelUpRewardSelectCandidatePopup> popup(new CLevelUpRewardSelectCandidatePopup(
        ToU16String(FormatLocalized(kLevelUpTitle, host.ManagerLevel() + 1)), Localized(kRewardChoiceText),
        Localized(kRewardChoiceHint), std::move(candidates)));
    if (!popup->Create()) {
        LogError("[ShowLevelUpRewardChoice] the level-up reward popup did not open");
        return nullptr;
    }
    return popup.get();
}
