// Message 180: the safety-lock state record and the server's events.
#include "client/handlers/safetylockmessage.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/shop.h"
#include "client/net/clientsocket.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/panes/pane.h"

namespace {

constexpr std::uint16_t kMessageId = 180;

constexpr char16_t kActivated[] = u"안전계정 기능이 정상적으로 활성화 되었습니다.";
constexpr char16_t kNeedsItem[] = u"%s 아이템이 필요합니다.";
constexpr char16_t kAlreadyActive[] = u"이미 안전계정 기능이 활성화 되어있습니다.";
constexpr char16_t kResetDone[] = u"안전계정 초기화 요청에 따라 \n안전계정 기능이 해제되었습니다.";
constexpr char16_t kPasswordResetDone[] =
    u"안전계정 비밀번호 초기화 요청에 따라 \n비밀번호가 변경되었습니다.\n새로운 패스워드는 [<font color = "
    u"'red'>%d</font>]입니다.\n감독선택 화면에서 안전계정 설정하기를 통해 \n비밀번호를 재설정 후 사용해 주시기 "
    u"바랍니다.";
constexpr char16_t kFailuresResetDone[] =
    u"안전계정 실패 횟수 초기화 요청에 따라 \n안전계정 실패 횟수가 초기화 되었습니다.";

ISafetyLockMessageUi g_defaultSafetyLockUi;
ISafetyLockMessageUi* g_safetyLockUi = &g_defaultSafetyLockUi;

// A translated format with one argument; a translation that asks for other
// arguments is shown as it stands.
template <class A>
std::u16string Translated(const char16_t* source, const char* kinds, const A& arg)
{
    std::u16string out;
    FormatTranslated(out, source, kinds, arg);
    return out;
}

} // namespace

void ISafetyLockMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
void ISafetyLockMessageUi::ShowSecretMessage(const std::u16string& text) { ShowSecretMessageBox(text); }

void ISafetyLockMessageUi::RefreshMainScreen()
{
    if (CPane* screen = GetMainScreen())
        screen->UpdateAll();
}

void ISafetyLockMessageUi::OpenAuthCodePopup() { LogInfo("[OnSafetyLockMessage] authentication code popup"); }

void SetSafetyLockMessageUi(ISafetyLockMessageUi* ui) { g_safetyLockUi = ui ? ui : &g_defaultSafetyLockUi; }

int OnSafetyLockMessage(CInPacket& in)
{
    const std::uint8_t kind = in.ReadU8();
    const std::uint8_t result = in.ReadU8();
    ReadSafetyLockState(in, *CSafetyLockClient::GetInstance());
    switch (kind) {
    case kSafetyLockActivated:
        if (result == 0) {
            g_safetyLockUi->ShowMessage(Localized(kActivated));
        } else if (result == kSafetyLockNeedsItem) {
            const std::uint32_t item = CSafetyLockClient::GetInstance()->settings.lockItemCode;
            if (const OBItemInfo* product = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(item)))
                g_safetyLockUi->ShowMessage(Translated(kNeedsItem, "s", product->GetName()));
        } else {
            g_safetyLockUi->ShowMessage(Localized(kAlreadyActive));
        }
        g_safetyLockUi->RefreshMainScreen();
        break;
    case kSafetyLockPhoneSent:
        if (result != 0)
            g_safetyLockUi->ShowMessage(in.ReadString().c_str());
        else
            g_safetyLockUi->OpenAuthCodePopup();
        break;
    case kSafetyLockCodeChecked:
        if (result != 0)
            g_safetyLockUi->ShowMessage(in.ReadString().c_str());
        break;
    case kSafetyLockReset:
        g_safetyLockUi->ShowMessage(Localized(kResetDone));
        g_safetyLockUi->RefreshMainScreen();
        break;
    case kSafetyLockPasswordReset: {
        const std::int32_t password = static_cast<std::int32_t>(in.ReadU32());
        g_safetyLockUi->ShowSecretMessage(Translated(kPasswordResetDone, "i", password));
        break;
    }
    case kSafetyLockFailuresReset:
        g_safetyLockUi->ShowMessage(Localized(kFailuresResetDone));
        g_safetyLockUi->RefreshMainScreen();
        break;
    default:
        break;
    }
    return 0;
}

void RegisterSafetyLockHandler(CClientSocket& socket) { socket.SetHandler(kMessageId, OnSafetyLockMessage); }
