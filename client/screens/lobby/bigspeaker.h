#pragma once
// The shout item: the dialog where the user types the line to send to
// every user of the server (143), the small dialog with the server's answer
// (106 results 0 and 1), and the lobby's shout panel that shows broadcast
// lines (106 result 2) on four announcement bars in turn.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kBigSpeakerLayout[] = u"xml\\_BigSpeaker.xml";
constexpr char16_t kBigSpeakerResultLayout[] = u"xml\\_BigSpeaker_result.xml";
constexpr std::uint16_t kBigSpeakerSendMessage = 143;
constexpr std::uint32_t kBigSpeakerItemCode = 10040100;
// The panel's check of its hide deadline.
constexpr std::int32_t kBigSpeakerHideTimer = 3002;
constexpr int kBigSpeakerHideCheckMs = 1000;
constexpr int kBigSpeakerFadeMs = 2000;
// A line stays (its length in characters + this) times the step.
constexpr int kBigSpeakerStayExtraChars = 20;
constexpr int kBigSpeakerStayStepMs = 200;

enum : int {
    kBigSpeakerText = 1,
    kBigSpeakerSend = 2,
    kBigSpeakerCancel = 3,
    kBigSpeakerEdit = 4,
    kBigSpeakerResultText = 1,
    kBigSpeakerResultClose = 2,
    kBigSpeakerMsgBackground = 0,
};

inline constexpr char16_t kBigSpeakerPromptText[] = u"이 곳에 보낼 메시지를 입력하세요 (최대 30글자)";

// The line as it goes out: blanks, tabs, CR and LF trimmed at both ends.
std::u16string TrimmedShoutLine(std::u16string const& text);
// The refusal of a trimmed line in the checks' order (empty, banned word,
// markup characters); empty when it may go.
std::u16string ShoutRefusal(std::u16string const& line);

class PBigSpeaker : public TPartedInitPane<TClosePane<TShadowPane<COBDialog>>> {
    using Base = TPartedInitPane<TClosePane<TShadowPane<COBDialog>>>;

public:
    PBigSpeaker();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void ResetEdit();
};

class PBigSpeakerResult : public TPartedInitPane<TClosePane<TShadowPane<COBDialog>>> {
    using Base = TPartedInitPane<TClosePane<TShadowPane<COBDialog>>>;

public:
    explicit PBigSpeakerResult(std::u16string text);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::u16string m_text;
};

class PBigSpeakerMsg : public CInrCtrl {
public:
    PBigSpeakerMsg();
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void ShowShout(std::u16string const& text);
    bool IsShown() const { return m_shown; }
    std::uint32_t HideDeadline() const { return m_deadline; }
    int BarCounter() const { return m_counter; }

private:
    void Fade(int delta);
    std::uint8_t m_counter = 0;
    std::uint32_t m_deadline = 0;
    bool m_shown = false;
};

// The shout dialog, run modally; its end code.
int RunBigSpeaker();
// The item use asks for the dialog by name, and message 106 reaches the
// dialogs and the lobby's panel through the notice handler's seams.
void RegisterBigSpeakerScreens();
