// The full-screen base: its life cycle, fixed buttons and the searches of
// the pane tree by class.
#include "client/ui/common/partedpane.h"

#include "client/core/app/services.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"

namespace {

// The callback's true return ends the walk, so the result is the first match in walk order, with
// the starting pane itself tested too. Null means that nothing matched.
template <class Test>
CPane* FindFirst(CPane* from, bool visibleOnly, Test test)
{
    CPane* found = nullptr;
    from->WalkDepthFirst(visibleOnly, [&](CPane* p) {
        if (test(p))
            found = p;
        return found != nullptr;
    });
    return found;
}

template <class Test>
int CountAll(CPane* from, bool visibleOnly, Test test)
{
    int n = 0;
    // Returning false for each pane keeps the walk going to its end, which a count needs.
    from->WalkDepthFirst(visibleOnly, [&](CPane* p) {
        n += test(p) ? 1 : 0;
        return false;
    });
    return n;
}

template <class Test>
CPane* NthOf(CPane* from, int n, bool visibleOnly, Test test)
{
    CPane* found = nullptr;
    from->WalkDepthFirst(visibleOnly, [&](CPane* p) {
        // The index falls only on a match, because && skips the decrement otherwise. With n = 1
        // the first match compares 1 and leaves 0, and the second compares 0 and is taken. An
        // index past the last match gives null.
        if (test(p) && n-- == 0)
            found = p;
        return found != nullptr;
    });
    return found;
}

bool IsDialog(CPane const* p)
{
    return dynamic_cast<COBDialog const*>(p) != nullptr;
}

auto ClassTest(EPaneClass kind)
{
    return [kind](CPane const* p) { return IsPaneOfClass(p, kind); };
}

} // namespace

COBDialog* CPane::FindDialog(bool visibleOnly)
{
    // The static cast is valid because IsDialog has already proved the type with a dynamic cast; a
    // null result stays null.
    return static_cast<COBDialog*>(FindFirst(this, visibleOnly, IsDialog));
}

int CPane::CountDialogs(bool visibleOnly)
{
    return CountAll(this, visibleOnly, IsDialog);
}

COBDialog* CPane::GetDialogAt(int n, bool visibleOnly)
{
    return static_cast<COBDialog*>(NthOf(this, n, visibleOnly, IsDialog));
}

CPane* CPane::FindPaneOfClass(EPaneClass kind, bool visibleOnly)
{
    return FindFirst(this, visibleOnly, ClassTest(kind));
}

CPane* CPane::FindChallengeMatchDialog(bool visibleOnly)
{
    return FindPaneOfClass(EPaneClass::ChallengeMatchDialog, visibleOnly);
}

CPane* CPane::FindFindMatchDialog(bool visibleOnly)
{
    return FindPaneOfClass(EPaneClass::FindMatchDialog, visibleOnly);
}

CPane* CPane::FindCoopMatchDialog(bool visibleOnly)
{
    return FindPaneOfClass(EPaneClass::CoopMatchDialog, visibleOnly);
}

CPane* CPane::FindGuideTalk(bool visibleOnly)
{
    return FindPaneOfClass(EPaneClass::GuideTalk, visibleOnly);
}

int CPane::CountToolTips(bool visibleOnly)
{
    return CountAll(this, visibleOnly, ClassTest(EPaneClass::ToolTip));
}

CPane* CPane::GetToolTipAt(int n, bool visibleOnly)
{
    return NthOf(this, n, visibleOnly, ClassTest(EPaneClass::ToolTip));
}

void OpenOptionPane()
{
    CPane* root = CPaneMan::PublishedRoot();
    // Hidden panes are searched too, so a hidden options pane also prevents a second one.
    if (root && root->FindPaneOfClass(EPaneClass::OptionPane, false))
        return;
    ScreenServices().CreateOptionPane();
}

CPartedPane::CPartedPane(std::u16string path, std::uint32_t flags, int actionMode, int actionStyle)
    : TMainInitPane(std::move(path), 0), m_actionMode(actionMode), m_actionStyle(actionStyle), m_screenFlags(flags)
{
    ScreenServices().SetMessengerVisible((flags & SCREEN_MESSENGER_VISIBLE) != 0);
    // The creators must be registered before the layout is loaded, since they decide which class
    // is built for these child indexes.
    for (int child : {201, 203, 205, 207})
        RegisterChildCreator([]() -> CPane* { return new CRawBtnCtrl(); }, SStaticID {child});
    for (unsigned level = 0; level < std::size(kScreenZoomScales); ++level)
        SetScale(level, kScreenZoomScales[level]);
}

int CPartedPane::OnInitialUpdate()
{
    IScreenServices& s = ScreenServices();
    bool withBar = (m_screenFlags & SCREEN_SHOWS_MAIN_BAR) != 0;
    s.ShowMainBar(withBar);
    s.SetMainBarAction(m_actionMode, m_actionStyle);
    if (!withBar)
        s.SlideOutMainBar();
    // The new-team bar replaces the main bar, so it needs the main bar flag as well as mode 1. The
    // main bar is first shown and given its action, then hidden again.
    if (withBar && m_newTeamBarMode == 1) {
        s.ShowMainBar(false);
        s.ShowNewTeamBar(true);
    } else {
        s.ShowNewTeamBar(false);
    }
    CPane* root = CPaneMan::PublishedRoot();
    if (root)
        root->OnUpdate();
    SetFlags(GetFlags() | PANE_HOVER_CHILDREN_ONLY);
    s.RefillMainBarItems();
    if (root)
        if (CPane* guide = root->FindPaneOfClass(EPaneClass::GuideMain, true))
            guide->Close();
    CSendPacket records(112);
    records.WriteU32(s.EventRecordCount());
    SendDirect(records, 112);
    // Sent last, so 215 is what remains noted as the last sent message.
    SendDirect(CSendPacket(215), 215);
    return TMainInitPane::OnInitialUpdate();
}

int CPartedPane::OnClose()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return 0;
    // The dialogs are collected before any is closed, because closing takes a dialog out of the
    // tree and shifts the indexes. With three dialogs, closing number 0 first would make number 1
    // the former third. The references also keep a dialog alive if closing an earlier one removes
    // it.
    std::vector<ZRef<CPane>> dialogs;
    for (int n = 0, count = root->CountDialogs(false); n < count; ++n)
        dialogs.emplace_back(root->GetDialogAt(n, false));
    for (ZRef<CPane> const& d : dialogs)
        if (d)
            d->Close();
    std::vector<ZRef<CPane>> tips;
    for (int n = 0, count = root->CountToolTips(false); n < count; ++n)
        tips.emplace_back(root->GetToolTipAt(n, false));
    for (ZRef<CPane> const& t : tips)
        if (t)
            t->Show(0, 1);
    return 0;
}

int CPartedPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    (void)param;
    // Only a direct child counts, so a path such as {0, 208} is left to others.
    if (!GetPaneID() || !id || CPaneID::Length(id) != 1)
        return 0;
    switch (CPaneID::GetIndex(id, 0)) {
    case kScreenBtnExit: ScreenServices().RequestExit(this); return 1;
    case kScreenBtnOptions: OpenOptionPane(); return 1;
    case kScreenBtnService:
        SendPacket(CSendPacket(kServiceRequestMessage), kServiceReplyMessage, kServiceReplyTimeoutMs);
        return 1;
    case kScreenBtnNothing200:
    case kScreenBtnNothing202:
    case kScreenBtnNothing206: return 1;
    default: return 0;
    }
}

void CPartedPane::SendDirect(CSendPacket const& packet, int id)
{
    m_lastSent = static_cast<short>(id);
    std::uint8_t const* p = packet.GetPayload();
    // The payload starts with the two bytes of the message id, which SendMessage takes separately,
    // so they are skipped. The length test also keeps the subtraction from wrapping below zero.
    // Without a connection nothing goes out, though the id is still noted.
    if (IClientConnection* c = GetClientConnection(); c && packet.GetLength() >= 2)
        c->SendMessage(static_cast<WORD>(id), p + 2, packet.GetLength() - 2);
}
