#pragma once
// The message box with a share button: where the user can share on the
// regional portal or a social network, an OK box shows the message with
// the share button (6) and its picture (7); the button opens the portal's
// popup or the social network's post of the two share texts.
#include "client/ui/common/obdialog.h"

#include <functional>
#include <string>

constexpr int kShareBoxButton = 6, kShareBoxImage = 7;
constexpr int kShareSocialFeature = 21, kSharePortalFeature = 48;
// A player recruited into the team (a trade, a won card turned into a
// player): the share's kind and its two texts (the nickname, the player's
// name; the second adds his stat total).
constexpr int kRecruitShareKind = 5;
inline constexpr char16_t kRecruitShareText[] = u"%s 님이 %s 선수를 팀멤버로 영입했습니다.";
inline constexpr char16_t kRecruitShareStatText[] = u"%s 님이 %s 선수를 팀멤버로 영입했습니다. (총스탯-%d)";

// What the box reaches of the session and the share popups; the defaults
// read the feature switches and the portal account and open the popups.
struct SShareBoxSeam {
    std::function<bool(int feature)> featureOn;
    std::function<std::u16string()> portalAccount;
    std::function<void()> openPortal;
    std::function<void(std::u16string const& name, std::u16string const& caption, int picture)> openSocial;
};
void SetShareBoxSeam(SShareBoxSeam seam);

// Feature 21 with a portal account: the social post can be offered.
bool SocialShareOffered();
// The share the session offers: kSharePortalFeature (the portal's popup),
// kShareSocialFeature (the social post; it needs a portal account) or 0.
int ShareOfferKind();
// Opens the offered share: the portal's popup, or the social post of the
// two texts with the picture; nothing when none is offered.
void OpenOfferedShare(std::u16string const& first, std::u16string const& second, int picture);

// The social network's post popup with the post's name, caption and
// picture index; false when it did not open.
bool OpenSocialSharePopup(std::u16string const& name, std::u16string const& caption, int picture);

class COBShareMessageBox : public COBMessageBox {
public:
    void SetShare(int value, std::u16string first, std::u16string second);
    // The share button opens a share popup and leaves the box open.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_value = 0;
    std::u16string m_first, m_second;
};

// The share box when sharing is offered (feature 21 with a portal account,
// or feature 48), else a plain OK box; the text is the message, the value
// and the two share texts go to the share popup.
void ShowMessageBoxWithShare(int shareValue, std::u16string const& first, std::u16string const& second,
                             std::u16string const& text);
