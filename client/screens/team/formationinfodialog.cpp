// The formation screen's guide dialog.
#include "client/screens/team/formationinfodialog.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/formationrules.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

// Shows two guide dialogs that close on their own OK button and pass other clicks to the base
// class. The first works on its own copy of the record, so nothing changes outside until OK is
// pressed with the box ticked; then the copy goes to the store callback and to the server. Without
// a record it starts from an empty one that has just its id set, so what is sent can still be
// recognised. The second dialog has no data and keeps nothing.
CTeamFormationInfoDialog::CTeamFormationInfoDialog(FreeData const* record, std::function<void(FreeData const&)> store)
    : Base(kFormationInfoLayout, 6), m_store(std::move(store))
{
    if (record)
        m_record = *record;
    else
        m_record.id = kFormationGuideSwitchFreeData;
}

int CTeamFormationInfoDialog::OnInitialUpdate()
{
    // Pairs each text child with its markup; a child that the layout lacks is skipped without
    // affecting the others.
    struct Text {
        int child;
        char16_t const* text;
    } const texts[] = {
        {kFormationInfoSwap, u"선수를 <font color='yellow'> 드래그</font> 해서 다른 선수 위에 놓으면 선수가 \n"
                             u"<font color='yellow'>교체</font>됩니다. <font color='yellow'> 추천선수</font>는 해당 "
                             u"포지션에서 잘 뛸 수 \n있는 선수 입니다."},
        {kFormationInfoMove, u"선수를 <font color='yellow'> 드래그</font> 해서 노랑색 네모 안에 놓으면 선수\n의 기본 "
                             u"위치가 변경됩니다.\n자신만의 전술을 마음껏 만들어 보세요!"},
        {kFormationInfoRing, u"선수에 <font color='yellow'> 우클릭</font>을 하면 '링 메뉴'가 나타납니다. \n각 "
                             u"아이콘에 마우스를 올리면 세부 메뉴가 열리게 \n됩니다."},
    };
    for (Text const& t : texts)
        if (auto* c = GetChild<CTxtCtrl>(t.child))
            c->SetText(Localized(t.text), 1);
    return Base::OnInitialUpdate();
}

int CTeamFormationInfoDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Accepts just the dialog's own direct OK child; a button deeper in the tree goes to the base
    // class.
    if (!CPaneID::IsDirect(id, kFormationInfoOk))
        return Base::OnChildBtnClicked(id, param);
    auto* noMore = GetChild<CRawBtnCtrl>(kFormationInfoNoMore);
    // An unticked box stores and sends nothing, so the record stays as it was and the dialog may
    // open again next time.
    if (noMore && noMore->GetCheck()) {
        m_record.m_nArg1 = 1;
        // Kept on the client as well as sent: the screen reads this record when it next opens and
        // must find the new value.
        if (m_store)
            m_store(m_record);
        CSendPacket out(kFormationHintMessage);
        m_record.Write(out);
        FormationSend(this, out);
        LogInfo("[CTeamFormationInfoDialog] not shown again (284)");
    }
    Close();
    return 1;
}

bool ShowTeamFormationInfoDialog()
{
    CMyInfo& me = *CMyInfo::GetInstance();
    // The callback looks the user object up when it runs and captures nothing, so it does not
    // depend on this function's locals.
    ZRef<CTeamFormationInfoDialog> dialog = new CTeamFormationInfoDialog(
        me.FindFreeData(kFormationGuideSwitchFreeData), [](FreeData const& r) { CMyInfo::GetInstance()->SetFreeData(r); });
    return dialog->Create() != 0;
}

CTeamFormationTendencyInfo::CTeamFormationTendencyInfo() : Base(kTendencyInfoLayout, 6) {}

int CTeamFormationTendencyInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kTendencyInfoOk))
        return Base::OnChildBtnClicked(id, param);
    LogInfo("[CTeamFormationTendencyInfo] closed");
    Close();
    return 1;
}

bool ShowTeamFormationTendencyInfo()
{
    // The reference is held in a local while Create runs, so the dialog lives at least until this
    // function returns.
    ZRef<CTeamFormationTendencyInfo> dialog = new CTeamFormationTendencyInfo();
    if (!dialog->Create())
        return false;
    LogInfo("[CTeamFormationTendencyInfo] shown");
    return true;
}
