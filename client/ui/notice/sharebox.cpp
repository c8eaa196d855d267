// The message box with a share button.
#include "client/ui/notice/sharebox.h"

#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/ui/notice/facebookpopup.h"
#include "client/ui/notice/mirelpopup.h"

namespace {

// One seam shared by the whole process, built on first use. A function left empty in it selects
// the default behaviour at each place that reads it.
SShareBoxSeam& Seam()
{
    static SShareBoxSeam seam;
    return seam;
}

bool FeatureOn(int feature) { return Seam().featureOn ? Seam().featureOn(feature) : IsFeatureOn(feature); }

std::u16string PortalAccount()
{
    if (Seam().portalAccount)
        return Seam().portalAccount();
    ZXStringW const& a = CMyInfo::GetInstance()->GetPortalAccount();
    return std::u16string(a.c_str(), static_cast<std::size_t>(a.GetLength()));
}

} // namespace

// The account is read only once the feature is known to be on.
bool SocialShareOffered() { return FeatureOn(kShareSocialFeature) && !PortalAccount().empty(); }

// Replaces all four functions at once, so passing an empty seam brings every default back.
void SetShareBoxSeam(SShareBoxSeam seam) { Seam() = std::move(seam); }

bool OpenSocialSharePopup(std::u16string const& name, std::u16string const& caption, int picture)
{
    ZRef<PFacebookPopup> popup = new PFacebookPopup();
    popup->SetPost(name, caption, picture);
    if (!popup->Create()) {
        LogError("[PFacebookPopup] the share popup did not open");
        return false;
    }
    popup->UpdateAll();
    // The page stays blank until the feed dialog is asked for.
    popup->ShareFeed();
    return true;
}

void COBShareMessageBox::SetShare(int value, std::u16string first, std::u16string second)
{
    m_value = value;
    m_first = std::move(first);
    m_second = std::move(second);
}

// Clicks on other children go to the base class. The share click returns 1 without reaching it,
// which is what keeps the box open.
int COBShareMessageBox::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kShareBoxButton)
        return COBMessageBox::OnChildBtnClicked(id, param);
    OpenOfferedShare(m_first, m_second, m_value);
    return 1;
}

// The portal wins when both are possible: features 21 and 48 with an account give 48, feature 21
// alone with an account gives 21, and without an account 0.
int ShareOfferKind()
{
    if (FeatureOn(kSharePortalFeature))
        return kSharePortalFeature;
    return SocialShareOffered() ? kShareSocialFeature : 0;
}

// The offer is worked out again at the click, not remembered from when the box was shown, so a
// switch or account that changed meanwhile decides what opens, if anything.
void OpenOfferedShare(std::u16string const& first, std::u16string const& second, int picture)
{
    const int offer = ShareOfferKind();
    if (offer == kSharePortalFeature) {
        if (Seam().openPortal)
            Seam().openPortal();
        else
            OpenPortalSharePopup();
    } else if (offer == kShareSocialFeature) {
        if (Seam().openSocial)
            Seam().openSocial(first, second, picture);
        else
            OpenSocialSharePopup(first, second, picture);
    }
}

void ShowMessageBoxWithShare(int shareValue, std::u16string const& first, std::u16string const& second,
                             std::u16string const& text)
{
    if (!SocialShareOffered() && !FeatureOn(kSharePortalFeature)) {
        ShowMessageBox(text, 4);
        return;
    }
    ZRef<COBShareMessageBox> box = new COBShareMessageBox();
    // When the box cannot be set up, the function returns and no message is shown.
    if (!SetUpPlainBox(box.get(), text, 4, 2, true))
        return;
    box->SetShare(shareValue, first, second);
    // Both children must be visible before DoModal, which returns only after the box has ended.
    // One missing from the layout is skipped.
    for (int child : {kShareBoxButton, kShareBoxImage})
        if (CPane* c = box->GetChildByIndex(child))
            c->Show(1, 1);
    box->DoModal();
}
