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
    if (!m_view)
        return;
    m_view->onNavigate = [this](std::u16string const& address) {
        // The owner may close its popup, which drops this control.
        ZRef<CWebCtrl> keep(this);
        if (ZRef<CPane> owner = GetParent())
            owner->OnWebNavigate(address);
        if (auto handler = onNavigate)
            handler(address);
    };
    m_view->onQuit = [this] {
        ZRef<CWebCtrl> keep(this);
        if (ZRef<CPane> owner = GetParent())
            owner->OnWebQuit();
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

// The views keep no history or cache of ours to bypass, so the plain
// navigation hands the address over alike.
void CWebCtrl::NavigatePlain(std::u16string const& address) { Navigate(address); }

void CWebCtrl::Show(int show, int notify)
{
    if (m_view)
        m_view->Show(show != 0);
    CCtrl::Show(show, notify);
}

int CWebCtrl::OnWindowMove(SInputEvent&)
{
    FollowPane();
    return 0;
}

int CWebCtrl::OnWindowSize(SInputEvent& e)
{
    const int w = static_cast<int>(e.lParam & 0xFFFF), h = static_cast<int>(e.lParam >> 16);
    if (w > 0 && h > 0)
        Relayout(w, h);
    return 0;
}

void CWebCtrl::Relayout(int clientWidth, int clientHeight)
{
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    FollowPane();
}

void CWebCtrl::FollowPane()
{
    if (!m_view)
        return;
    // The layout's place on the root, scaled to the window; the corner
    // rounded, the size truncated.
    const PANERECT r = GetRectOnRoot();
    const double sx = m_clientWidth / 1024.0, sy = m_clientHeight / 768.0;
    m_view->Place(static_cast<int>(r.left * sx + 0.5), static_cast<int>(r.top * sy + 0.5),
                  static_cast<int>(sx * (r.right - r.left)), static_cast<int>(sy * (r.bottom - r.top)));
}

void RegisterWebCtrl()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    CCtrlFactory::GetInstance()->Register(u"web", {}, {}, [] () -> CCtrl* { return new CWebCtrl(); });
}
