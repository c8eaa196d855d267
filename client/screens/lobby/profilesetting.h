#pragma once
// The manager introduction editor: the local user's introduction text from
// the league context, checked here and sent to the server (152). The
// server's answer and the stored texts come back as 182, which the notice
// handler takes whether the editor is open or not.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kProfileSettingLayout[] = u"xml\\_userprofile_setting.xml";
constexpr std::uint16_t kManagerIntroSetMessage = 152;
// What the league context's introduction field holds, in bytes of the
// system code page.
constexpr int kManagerIntroMaxBytes = 34;

enum : int {
    kProfileFrame = 0,
    kProfilePrompt = 1,
    kProfileEdit = 2,
    kProfileSave = 3,
    kProfileCancel = 4,
};

inline constexpr char16_t kProfilePromptText[] = u"감독 소개 문구를 입력해 주십시오.";

// The message of the last failing check, in the checks' order (empty text,
// a banned word, markup characters, the length); empty when the text
// passes.
std::u16string ManagerIntroError(std::u16string const& text);

class PUserProfileSetting : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    PUserProfileSetting();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// Shown over the current screen, not modally; null when its layout did not
// load.
PUserProfileSetting* OpenUserProfileSetting();
// The information pane's button asks for the editor by name.
void RegisterUserProfileSetting();
