// The retired second password's keypad and option panel.
#include "client/screens/login/secondpassword.h"

#include "client/core/app/log.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/safetylockconfig.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/window/window.h"

namespace {


bool (*g_runKeypad)(int mode) = nullptr;

} // namespace

PInputKeypad::PInputKeypad(int mode) : Base(kInputKeypadLayout, 2), m_mode(mode)
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kKeypadTitle});
    RegisterChildCreator(&NewPane<PSafetyLockPopupPasswordPad>, SStaticID {kKeypadPad});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kKeypadOk});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kKeypadCancel});
}

void PInputKeypad::Confirm()
{
    PSafetyLockPopupPasswordPad* pad = Pad();
    if (!pad || pad->Text().IsEmpty())
        return;
    m_confirmed = true;
    pad->Empty();
    EndDialog(kKeypadOk);
    if (GetPaneID())
        Close();
}

int PInputKeypad::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kKeypadOk: Confirm(); return 1;
    case kKeypadCancel: Close(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

int PInputKeypad::OnKeyDown(SInputEvent& e)
{
    if (e.Key() == VK_RETURN || e.Key() == VK_SEPARATOR) {
        Confirm();
        return 1;
    }
    if (e.Key() == VK_ESCAPE) {
        Close();
        return 1;
    }
    return Base::OnKeyDown(e);
}

int PInputKeypad::OnClose()
{
    // The entry does not outlive the keypad.
    if (PSafetyLockPopupPasswordPad* pad = Pad())
        pad->Empty();
    return Base::OnClose();
}

bool RunInputKeypad(int mode)
{
    if (g_runKeypad)
        return g_runKeypad(mode);
    ZRef<PInputKeypad> keypad = new PInputKeypad(mode);
    if (!keypad->Create()) {
        LogError("[PInputKeypad] the keypad cannot be opened (form %d)", mode);
        return false;
    }
    keypad->DoModal();
    return keypad->Confirmed();
}

void POptionpassword::SetKeypadForTesting(bool (*run)(int mode)) { g_runKeypad = run; }

POptionpassword::POptionpassword()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kOptionPasswordRemove});
}

int POptionpassword::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kOptionPasswordRemove)
        return CInrCtrl::OnChildBtnClicked(id, param);
    if (RunInputKeypad(kKeypadFormRemove)) {
        CSendPacket request(kRemoveSecondPasswordMessage);
        request.WriteU8(0);
        SendPacket(request, kSecondPasswordStateMessage, CSafetyLockClient::kShortTimeoutMs);
    }
    return 1;
}

int POptionpassword::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type != kSecondPasswordStateMessage)
        return 0;
    const bool read = ReadSecondPasswordReply(packet);
    packet.SetReadPos(at);
    if (!read)
        return 0;
    // The screen shows this panel or the safety-lock panel by the flag.
    if (CPane* screen = GetParent())
        screen->UpdateAll();
    return 0;
}
