// The shout item's dialogs and the lobby's shout panel.
#include "client/screens/lobby/bigspeaker.h"

#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/noticemessages.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainpane.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

namespace {

constexpr char16_t kShoutExplainText[] =
    u"<font color = blue>외치기</font>아이템을 사용하여 현재 서버에 접속한 유저들에게 메시지를 보낼 수 있습니다. 이미 "
    u"예약된 메시지가 많을 경우에는 아이템을 사용하실 수 없을 수도 있습니다.";
constexpr char16_t kShoutEmptyText[] = u"메시지를 입력해주세요.";
constexpr char16_t kShoutBannedText[] = u"[%s]은/는 사용할 수 없습니다.";
constexpr char16_t kShoutMarkupText[] = u"사용할 수 없는 문자가 포함되어 있습니다.";
// A notice keeps its bar for this many passes, with no pause.
constexpr int kShoutPasses = 1;
constexpr int kShoutBars = 4;

std::u16string ShoutU16(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

// Yields null when no root pane exists or when the root is not the main pane, as dynamic_cast
// passes null through. A shout arriving then is dropped without a word.
PBigSpeakerMsg* LobbyShoutPanel()
{
    CPane* root = CPaneMan::PublishedRoot();
    auto* main = dynamic_cast<CMainPane*>(root);
    return main ? main->GetChild<PBigSpeakerMsg>(kMainShout) : nullptr;
}

// 106 reaches the dialogs and the panel through these; everything else
// keeps the handler's defaults.
class CBigSpeakerNoticeUi : public INoticeMessageUi {
public:
    void ShowBigSpeakerResult(const std::u16string& text) override
    {
        // The reference keeps the dialog alive through DoModal, which returns once it has been
        // closed.
        ZRef<PBigSpeakerResult> result = new PBigSpeakerResult(text);
        if (result->Create()) {
            LogInfo("[PBigSpeakerResult] shown");
            result->DoModal();
        }
    }
    void CloseTopBigSpeaker() override
    {
        CPane* root = CPaneMan::PublishedRoot();
        if (CPane* top = root ? FindTopBigSpeaker(root) : nullptr) {
            LogInfo("[PBigSpeaker] closed after the shout was queued");
            // Closing can drop the last other reference to the pane, so one is held until Close
            // has returned.
            ZRef<CPane> keep(top);
            top->Close();
        }
    }
    void ShowBigSpeakerLine(const std::u16string& line) override
    {
        if (PBigSpeakerMsg* panel = LobbyShoutPanel())
            panel->ShowShout(line);
    }
};

} // namespace

// Takes blanks off both ends and leaves those inside: for "  a b " the first letter is at 2 and
// the last at 4, giving 4 - 2 + 1 = 3 characters, "a b". A text of blanks alone gives an empty
// line, which ShoutRefusal then turns down.
std::u16string TrimmedShoutLine(std::u16string const& text)
{
    constexpr char16_t kBlanks[] = u" \t\r\n";
    const size_t from = text.find_first_not_of(kBlanks);
    if (from == std::u16string::npos)
        return {};
    return text.substr(from, text.find_last_not_of(kBlanks) - from + 1);
}

// Returns the text to show the user, or an empty one if the line may be sent. It expects a line
// already trimmed, as one of blanks alone would pass the first test. The banned-word test is
// skipped while the permanent data is not loaded. A single angle bracket is enough for refusal, so
// "a < b" is not sent.
std::u16string ShoutRefusal(std::u16string const& line)
{
    if (line.empty())
        return LobbyText(kShoutEmptyText);
    if (COBPermanentData* data = COBPermanentData::Published())
        if (ZXStringW const* word = data->FindCurseWord(line.c_str()))
            return LobbyFormat(kShoutBannedText, EscapeMarkupText(ShoutU16(*word)).c_str());
    if (line.find_first_of(u"<>") != std::u16string::npos)
        return LobbyText(kShoutMarkupText);
    return {};
}

// ------------------------------------------------------------ the dialog

PBigSpeaker::PBigSpeaker() : Base(kBigSpeakerLayout, 2) {}

// Puts the edit back to its first state, both on opening and after a refusal, so a refused line is
// replaced by the prompt.
void PBigSpeaker::ResetEdit()
{
    if (auto* edit = GetChild<CEditCtrl>(kBigSpeakerEdit)) {
        edit->SetText(LobbyText(kBigSpeakerPromptText), 0);
        edit->SetFocus();
        // Selected, so that the first key typed replaces the prompt.
        edit->SelectAll();
    }
}

int PBigSpeaker::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kBigSpeakerText), LobbyText(kShoutExplainText));
    const int result = Base::OnInitialUpdate();
    // After the template's update, which hands the focus round.
    ResetEdit();
    return result;
}

int PBigSpeaker::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Closing or showing a message from here may release the dialog, so a reference is held until
    // the handler returns.
    ZRef<PBigSpeaker> keep(this);
    switch (DirectChildIndex(id)) {
    case kBigSpeakerSend: {
        auto* edit = GetChild<CEditCtrl>(kBigSpeakerEdit);
        // A missing edit counts as an empty line and is refused like one.
        std::u16string line = TrimmedShoutLine(edit ? edit->GetText() : std::u16string());
        // The prompt left as it was is no line of the user's: sending it
        // would use the item up on the prompt.
        if (line == TrimmedShoutLine(LobbyText(kBigSpeakerPromptText)))
            line.clear();
        const std::u16string refusal = ShoutRefusal(line);
        if (!refusal.empty()) {
            LogInfo("[PBigSpeaker] shout refused");
            LobbyHost().ShowMessage(refusal, 1);
            ResetEdit();
            return 1;
        }
        // Sending does not close the dialog. It stays up until the notice handler calls
        // CloseTopBigSpeaker, or until the user cancels.
        CSendPacket p(kBigSpeakerSendMessage);
        PutString(p, line);
        SendPacket(p, kBigSpeakerMessage, 600000);
        LogInfo("[PBigSpeaker] shout sent (143), %d characters", static_cast<int>(line.size()));
        return 1;
    }
    case kBigSpeakerCancel: Close(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// Returns 0 if the dialog cannot be created, otherwise the modal result. The call does not come
// back until the dialog is closed.
int RunBigSpeaker()
{
    ZRef<PBigSpeaker> dialog = new PBigSpeaker();
    if (!dialog->Create())
        return 0;
    LogInfo("[PBigSpeaker] shown");
    return dialog->DoModal();
}

// ------------------------------------------------------------ the result

PBigSpeakerResult::PBigSpeakerResult(std::u16string text) : Base(kBigSpeakerResultLayout, 2), m_text(std::move(text)) {}

int PBigSpeakerResult::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kBigSpeakerResultText), m_text);
    return Base::OnInitialUpdate();
}

int PBigSpeakerResult::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kBigSpeakerResultClose) {
        ZRef<PBigSpeakerResult> keep(this);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ the panel

PBigSpeakerMsg::PBigSpeakerMsg()
{
    for (int bar = 1; bar <= 5; ++bar)
        RegisterChildCreator(&NewPane<CAnnouncementBar>, SStaticID {bar});
}

// Moves the layer's alpha offset from where it stands now, kept between -255 (faded out) and 0
// (fully shown). Either full step reaches its end from any point: halfway through a fade, at -100,
// adding 255 gives 155, which is cut to 0.
void PBigSpeakerMsg::Fade(int delta)
{
    if (COBGraphVector* a = GetLayer() ? GetLayer()->GetAlphaVec() : nullptr)
        a->MoveTo(std::clamp(a->GetLocalX() + delta, -255, 0), a->GetLocalY(), kBigSpeakerFadeMs, true);
}

// The panel exists before any shout does, so it starts with its background hidden and its layer
// faded out; ShowShout reverses both.
int PBigSpeakerMsg::OnInitialUpdate()
{
    if (CPane* bg = GetChildByIndex(kBigSpeakerMsgBackground))
        bg->Show(0, 0);
    Fade(-255);
    return CInrCtrl::OnInitialUpdate();
}

void PBigSpeakerMsg::ShowShout(std::u16string const& text)
{
    // Bars 1 to 4 in turn; bar 5 stays unused.
    if (auto* bar = GetChild<CAnnouncementBar>(m_counter % kShoutBars + 1))
        bar->AddNotice(text, kShoutPasses, 0);
    // The bar is picked before the counter wraps. Counts 0 to 3 use bars 1 to 4; at count 4 the
    // remainder gives bar 1 again, and the counter then goes to 0 and on to 1, so the next shout
    // takes bar 2.
    if (m_counter >= kShoutBars)
        m_counter = 0;
    ++m_counter;
    // The fade and the timer start with the first shout of a run. A shout arriving while the panel
    // is up just sets a new deadline.
    if (!m_shown) {
        if (CPane* bg = GetChildByIndex(kBigSpeakerMsgBackground))
            bg->Show(1, 0);
        Fade(255);
        SetTimer(kBigSpeakerHideTimer, kBigSpeakerHideCheckMs, 0);
        m_shown = true;
    }
    // A longer text stays longer: its length plus a fixed number of characters, times the step.
    // The deadline is replaced and not added to, so the newest shout alone decides when the panel
    // goes.
    m_deadline = LobbyHost().Milliseconds() +
                 static_cast<std::uint32_t>((text.size() + kBigSpeakerStayExtraChars) * kBigSpeakerStayStepMs);
    LogInfo("[PBigSpeakerMsg] shout shown");
}

// The unsigned difference stays right across the wrap: with the deadline 5 ms before the wrap and
// the clock 5 ms after it, the result is 10. At exactly the deadline it is 0 and the panel stays
// until a later check.
void PBigSpeakerMsg::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kBigSpeakerHideTimer)
        return CInrCtrl::OnTimer(id, value);
    // The tick count wraps: the deadline has passed once the difference
    // turns positive.
    if (static_cast<std::int32_t>(LobbyHost().Milliseconds() - m_deadline) <= 0)
        return;
    Fade(-255);
    // The flag and the timer go together. Were the flag left set, the next shout would neither
    // fade the panel in nor start the timer again.
    m_shown = false;
    KillTimer(kBigSpeakerHideTimer);
}

void RegisterBigSpeakerScreens()
{
    // The handler is given a pointer to this object, so it has to outlive the call; static storage
    // keeps it for the rest of the run.
    static CBigSpeakerNoticeUi ui;
    SetNoticeMessageUi(&ui);
    SetPaneClassTest(EPaneClass::BigSpeaker, &IsPaneOfClass<PBigSpeaker>);
    SetPaneClassTest(EPaneClass::BigSpeakerMsg, &IsPaneOfClass<PBigSpeakerMsg>);
    RegisterDialogOpener("PBigSpeaker", [](SDialogRequest const&) { RunBigSpeaker(); });
    // The shout item used from the main bar opens the dialog.
    UserMenuServices().openBigSpeaker = [] { RunBigSpeaker(); };
}
