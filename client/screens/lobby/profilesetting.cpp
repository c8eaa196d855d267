// The manager introduction editor.
#include "client/screens/lobby/profilesetting.h"

#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/text/stylefont.h"

namespace {

constexpr char16_t kIntroBannedWordText[] = u"[%s]은/는 사용할 수 없습니다.";
constexpr char16_t kIntroMarkupText[] = u"허용되지 않는 문자가 포함되어 있습니다.\n<font color = 'red'>다시 입력해 주십시오.</font>";
constexpr char16_t kIntroTooLongText[] = u"감독 소개 문구가 너무 깁니다. %d바이트 이하로 입력해 주십시오.";

std::u16string IntroU16(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

} // namespace

std::u16string ManagerIntroError(std::u16string const& text)
{
    // Every check runs; a later failing one replaces the message of an
    // earlier one.
    std::u16string error;
    if (text.empty())
        error = LobbyText(kProfilePromptText);
    if (COBPermanentData* data = COBPermanentData::Published())
        if (!text.empty())
            if (ZXStringW const* word = data->FindBannedWord(text.c_str()))
                // The word is the user's own text or the list's: shown
                // literally.
                error = LobbyFormat(kIntroBannedWordText, EscapeMarkupText(IntroU16(*word)).c_str());
    if (text.find_first_of(u"<>") != std::u16string::npos)
        error = LobbyText(kIntroMarkupText);
    if (AnsiByteLength(text) > kManagerIntroMaxBytes)
        error = LobbyFormat(kIntroTooLongText, kManagerIntroMaxBytes);
    return error;
}

PUserProfileSetting::PUserProfileSetting() : Base(kProfileSettingLayout, 2) {}

int PUserProfileSetting::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kProfilePrompt), LobbyText(kProfilePromptText));
    if (auto* edit = GetChild<CEditCtrl>(kProfileEdit)) {
        std::u16string current;
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            current = IntroU16(league->GetManagerIntro());
        edit->SetText(current, 0);
        edit->SetFocus();
        edit->SetMaxText(kManagerIntroMaxBytes);
    }
    return Base::OnInitialUpdate();
}

int PUserProfileSetting::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ZRef<PUserProfileSetting> keep(this);
    switch (DirectChildIndex(id)) {
    case kProfileSave: {
        auto* edit = GetChild<CEditCtrl>(kProfileEdit);
        // Sent as typed: blanks around the text are the user's.
        const std::u16string text = edit ? edit->GetText() : std::u16string();
        const std::u16string error = ManagerIntroError(text);
        if (!error.empty()) {
            LogInfo("[PUserProfileSetting] introduction refused");
            if (edit)
                edit->SetFocus();
            LobbyHost().ShowMessage(error, 1);
            return 1;
        }
        CSendPacket p(kManagerIntroSetMessage);
        p.WriteU8(0);
        PutString(p, text);
        SendPacket(p, 182, 600000);
        LogInfo("[PUserProfileSetting] introduction sent (152), %d characters", static_cast<int>(text.size()));
        Close();
        return 1;
    }
    case kProfileCancel:
        Close();
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

PUserProfileSetting* OpenUserProfileSetting()
{
    ZRef<PUserProfileSetting> p = new PUserProfileSetting();
    if (!p->Create())
        return nullptr;
    LogInfo("[PUserProfileSetting] shown");
    return p.get();
}

void RegisterUserProfileSetting()
{
    RegisterDialogOpener("PUserProfileSetting", [](SDialogRequest const&) { OpenUserProfileSetting(); });
}
