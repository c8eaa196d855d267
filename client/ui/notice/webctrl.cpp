#include "client/ui/notice/webctrl.h"

#include "client/core/app/nation.h"

int CWebCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    if (GetNationCode() != 0 && !m_view)
        AttachView(MakeWebView());
    return 1;
}

int CWebCtrl::OnInitialUpdate()
{
    FollowPane();
    return CCtrl::OnInitialUpdate();
}

void CWebCtrl::AttachView(std::unique_ptr<IWebView> view)
{
    m_view = std::move(view);
    if (m_view)
        m_view->onNavigate = [this](std::u16string const& address) {
            // The owner may close its popup, which drops this control.
            ZRef<CWebCtrl> keep(this);
            if (auto handler = onNavigate)
                handler(address);
        };
}

void CWebCtrl::Navigate(std::u16string const& address)
{
    if (!m_view)
        return;
    m_url = address;
    FollowPane();
    NavigateWebView(*m_view, address);
}

void CWebCtrl::FollowPane()
{
    if (!m_view)
        return;
    PANERECT r = GetRectOnRoot();
    m_view->Place(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void RegisterWebCtrl()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    CCtrlFactory::GetInstance()->Register(u"web", {}, {}, [] () -> CCtrl* { return new CWebCtrl(); });
}
