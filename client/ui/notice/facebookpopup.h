#pragma once
// The social share popup: the network's feed dialog in a web control, a
// hint, a close button and a switch-account button. Callers create it, set
// the post's name, caption and picture index, open it and call ShareFeed;
// the page's reported addresses tell it whether the post was made, was
// cancelled or the user logged out to switch accounts.
#include "client/ui/notice/sharefeed.h"
#include "client/ui/notice/webpopups.h"

constexpr char16_t kFacebookPopupLayout[] = u"xml\\_facebookpopup.xml";

class PFacebookPopup : public TWebPagePopup<TPartedInitPane<TShadowPane<TClosePane<CPane>>>, 2> {
    using Base = TWebPagePopup<TPartedInitPane<TShadowPane<TClosePane<CPane>>>, 2>;

public:
    enum : int { kImage = 0, kHint = 1, kPage = 2, kCloseButton = 3, kSwitchButton = 4 };

    explicit PFacebookPopup(SShareSettings settings = WebPageSettings().share);

    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnNavigate(std::u16string const& address) override;

    // Opens the feed dialog for the post set up so far.
    void ShareFeed();
    void SetPost(std::u16string name, std::u16string caption, int pictureIndex);

    // The post and the page logic (application id, link and pictures come
    // from the session at set-up).
    CFacebookShare* Share() { return m_share.get(); }

private:
    // The page logic needs the web control's view, which exists once the
    // layout was read.
    CFacebookShare* EnsureShare();

    SShareSettings m_settings;
    std::unique_ptr<CFacebookShare> m_share;
    std::u16string m_name, m_caption;
    int m_pictureIndex = 0;
};
