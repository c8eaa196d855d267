#include "client/ui/notice/facebookpopup.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/session.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"


PFacebookPopup::PFacebookPopup(SShareSettings settings) : Base(u"", kFacebookPopupLayout, 2), m_settings(std::move(settings))
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kImage});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kHint});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kCloseButton});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kSwitchButton});
}

CFacebookShare* PFacebookPopup::EnsureShare()
{
    // A closed popup has no page any more (its view went with it).
    CWebCtrl* web = Page();
    if (!web || !web->View()) {
        m_share.reset();
        return nullptr;
    }
    if (m_share && &m_share->View() != web->View())
        m_share.reset();
    if (!m_share) {
        m_share = std::make_unique<CFacebookShare>(*web->View(), m_settings);
        CMyInfo* me = CMyInfo::GetInstance();
        ZXStringW const& account = me->m_portalAccount;
        m_share->appId.assign(account.c_str(), static_cast<size_t>(account.GetLength()));
        m_share->link = me->m_shareLink;
        m_share->pictures = me->m_sharePictures;
    }
    m_share->name = m_name;
    m_share->caption = m_caption;
    m_share->pictureIndex = m_pictureIndex;
    return m_share.get();
}

int PFacebookPopup::OnInitialUpdate()
{
    if (CPane* button = GetChildByIndex(kSwitchButton))
        button->Show(0, 0);
    if (CPane* button = GetChildByIndex(kCloseButton)) {
        PANERECT own = GetRect(), r = button->GetRect();
        int width = r.right - r.left;
        button->SetPosition(((own.right - own.left) - width) / 2, r.top, 0);
    }
    if (auto* hint = GetChild<CTxtCtrl>(kHint))
        hint->SetText(Localized(kShareHint), 1);
    EnsureShare();
    if (m_share)
        m_share->switchAccount = 0;
    return Base::OnInitialUpdate();
}

void PFacebookPopup::SetPost(std::u16string name, std::u16string caption, int pictureIndex)
{
    m_name = std::move(name);
    m_caption = std::move(caption);
    m_pictureIndex = pictureIndex;
}

void PFacebookPopup::ShareFeed()
{
    if (CFacebookShare* share = EnsureShare())
        share->ShareFeed();
    OnUpdate();
}

void PFacebookPopup::OnNavigate(std::u16string const& address)
{
    CFacebookShare* share = EnsureShare();
    if (!share)
        return;
    ZRef<CPane> keep(this);  // closing drops the parent's reference
    switch (share->OnNavigate(address)) {
    case CFacebookShare::Outcome::Reshared:
        OnUpdate();
        break;
    case CFacebookShare::Outcome::Posted:
        Close();
        ShowMessageBox(Localized(kSharedMessage), 1);
        break;
    case CFacebookShare::Outcome::Cancelled:
        Close();
        break;
    case CFacebookShare::Outcome::None:
        break;
    }
}

int PFacebookPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kCloseButton:
        Close();
        return 1;
    case kSwitchButton:
        if (CFacebookShare* share = EnsureShare())
            share->SwitchAccount();
        OnUpdate();
        return 1;
    default:
        return Base::OnChildBtnClicked(id, param);
    }
}
