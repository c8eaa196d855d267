// The locker-room popup.
#include "client/screens/club/lockerroompopup.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/clubmanager.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/lockerroom.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/panes/paneman.h"

int LockerRoomPopupExpanded = 1;

namespace {

constexpr char16_t kLockerPopupTitleText[] = u"라커룸";

// Which children each form shows: the frame, the member caption and pane,
// and its own buttons.
struct SFormChild
{
    int child;
    bool expanded, collapsed;
};
constexpr SFormChild kFormChildren[] = {
    {kLockerPopupExpandedFrame, true, false},  {kLockerPopupCollapsedFrame, false, true},
    {kLockerPopupMemberCaption, true, false},  {kLockerPopupMembers, true, false},
    {kLockerPopupExpand, false, true},         {kLockerPopupCollapse, true, false},
    {kLockerPopupCloseCollapsed, false, true}, {kLockerPopupCloseExpanded, true, false},
};

int Width(CPane* pane)
{
    if (!pane)
        return 0;
    const PANERECT r = pane->GetRect();
    return r.right - r.left;
}

} // namespace

int ClampLockerPopupLeft(int left, int width)
{
    return left + width > kLockerPopupScreenRight ? kLockerPopupScreenRight - width : left;
}

PClubLockerRoomPopup::PClubLockerRoomPopup() : Base(kClubLockerRoomPopupLayout, 2)
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kLockerPopupViewTabs});
    RegisterChildCreator(&NewPane<PClubLockerRoomComment>, SStaticID {kLockerPopupBoard});
    RegisterChildCreator(&NewPane<PClubLockerRoomMember>, SStaticID {kLockerPopupMembers});
}

PClubLockerRoomComment* PClubLockerRoomPopup::Board() { return GetChild<PClubLockerRoomComment>(kLockerPopupBoard); }
PClubLockerRoomMember* PClubLockerRoomPopup::Members() { return GetChild<PClubLockerRoomMember>(kLockerPopupMembers); }

int PClubLockerRoomPopup::OnInitialUpdate()
{
    if (auto* tabs = GetChild<CSelCtrl>(kLockerPopupViewTabs))
        tabs->SelectItem(0, 1, 1);
    ClubModel().SetLockerViewFlag(1);
    ApplyLockerCategories(GetChildByIndex(kLockerPopupCategories), m_applying);
    ClubSetText(GetChildByIndex(kLockerPopupTitle), Localized(kLockerPopupTitleText));
    ApplyLayout();
    return Base::OnInitialUpdate();
}

void PClubLockerRoomPopup::OnUpdate()
{
    // Visible or not: the stored record wins over what the buttons show.
    ApplyLockerCategories(GetChildByIndex(kLockerPopupCategories), m_applying);
    Base::OnUpdate();
}

void PClubLockerRoomPopup::ApplyLayout()
{
    const bool expanded = LockerRoomPopupExpanded != 0;
    const int width = Width(GetChildByIndex(expanded ? kLockerPopupExpandedFrame : kLockerPopupCollapsedFrame));
    const PANERECT r = GetRect();
    const int left = ClampLockerPopupLeft(r.left, width);
    SetRect(1, left, r.top, left + width, r.bottom);
    for (const SFormChild& c : kFormChildren)
        ClubShowChild(this, c.child, expanded ? c.expanded : c.collapsed);
    LogInfo("[PClubLockerRoomPopup] %s: %d to %d", expanded ? "expanded" : "collapsed", left, left + width);
}

int PClubLockerRoomPopup::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kLockerPopupViewTabs))
        return Base::OnChildSelChanged(id, param);
    ChangeLockerView(static_cast<int>(param & 0xFF), Board());
    return 0;
}

int PClubLockerRoomPopup::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kLockerPopupCategories)
        return Base::OnChildCheckChanged(id, param);
    const int i = CPaneID::GetIndex(id, 1);
    if (i < 0 || i > 6 || m_applying)
        return 0;
    ChangeLockerCategory(this, i, param != 0, Board(), "PClubLockerRoomPopup");
    return 0;
}

int PClubLockerRoomPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kLockerPopupCloseCollapsed) || CPaneID::IsDirect(id, kLockerPopupCloseExpanded)) {
        LogInfo("[PClubLockerRoomPopup] closed");
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    if (CPaneID::IsDirect(id, kLockerPopupExpand) || CPaneID::IsDirect(id, kLockerPopupCollapse)) {
        LockerRoomPopupExpanded = CPaneID::IsDirect(id, kLockerPopupExpand) ? 1 : 0;
        ApplyLayout();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int PClubLockerRoomPopup::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    Base::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type == kClubPostReply)
        AnswerLockerPost(this, GetChild<CSelCtrl>(kLockerPopupViewTabs), Board(), packet);
    packet.SetReadPos(start);
    return 0;
}

bool ShowClubLockerRoomPopup()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (root && FindPane<PClubLockerRoomPopup>(root, false))
        return true;
    ZRef<PClubLockerRoomPopup> popup = new PClubLockerRoomPopup();
    const bool shown = popup->Create() != 0;
    LogInfo("[PClubLockerRoomPopup] %s", shown ? "shown" : "missing");
    return shown;
}
