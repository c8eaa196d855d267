// The matrix card dialog and its number pad.
#include "client/screens/login/matrixcarddlg.h"
#include "client/screens/login/secondpassword.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/regionallogin.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/vector.h"
#include "platform/base/osrandom.h"

#include <cstdio>

namespace {

// Shared by all pads and empty by default, which selects the system's source. A test that sets it
// has to pass null afterwards, or later pads keep its order.
FRandomBelow g_random;

std::uint32_t RandomBelow(std::uint32_t bound)
{
    return g_random ? g_random(bound) : platform::SystemRandomBelow(bound);
}

} // namespace

// ------------------------------------------------------------------ the pad

void PMatrixPad::SetRandomForTesting(FRandomBelow random) { g_random = std::move(random); }

// The child index of a digit button is its place on the pad, not the digit it carries: after a
// shuffle, child 0 may carry 7. Code that wants the digit has to ask GetNumber.
PMatrixPad::PMatrixPad()
{
    for (int i = 0; i <= 9; ++i)
        RegisterChildCreator(&NewPane<CNumBtnCtrl>, SStaticID {i});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kPadClear});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kPadEnter});
    RegisterChildCreator(&NewPane<CMouseOnlyEditCtrl>, SStaticID {kPadEntry});
}

CNumBtnCtrl* PMatrixPad::Digit(int child) { return GetChild<CNumBtnCtrl>(child); }

void PMatrixPad::ShuffleDigits()
{
    // The order hides the code from whoever sees the clicks: it comes from
    // the system's random source, not the program's seeded generator.
    const auto digits = ShuffleMatrixDigits(&RandomBelow);
    for (int i = 0; i <= 9; ++i)
        if (CNumBtnCtrl* b = Digit(i))
            b->SetNumber(digits[static_cast<std::size_t>(i)]);
}

int PMatrixPad::OnInitialUpdate()
{
    ShuffleDigits();
    return CInrCtrl::OnInitialUpdate();
}

// Either timer may still be pending when the pad goes away in the middle of a fade, so both are
// stopped before the base class releases its part.
int PMatrixPad::ReleaseResources()
{
    KillTimer(kTimerPadFadeOut);
    KillTimer(kTimerPadFadeIn);
    return CInrCtrl::ReleaseResources();
}

// Rewrites the display from m_value, which is the real entry; the text is never read back. An
// empty entry shows as no text. Since the entry is a number, pressing 0 and then 7 shows 7.
void PMatrixPad::ShowValue()
{
    auto* entry = GetChild<CMouseOnlyEditCtrl>(kPadEntry);
    if (!entry)
        return;
    char text[16] = {};
    if (m_value >= 0)
        std::snprintf(text, sizeof text, "%d", m_value);
    std::u16string shown(text, text + std::char_traits<char>::length(text));
    entry->SetText(shown, 0);
    if (entry->HasFocus())
        entry->MoveCaret(CEditCtrl::kCaretEnd);
}

// Fades the ten digit buttons through the alpha vectors of their layers; clear, enter and the
// display are left alone. The first move takes no time and sets the starting value, the second
// runs to the target over kPadFadeMs. A button without a layer is skipped.
void PMatrixPad::FadeDigits(int from, int to)
{
    for (int i = 0; i <= 9; ++i)
        if (CNumBtnCtrl* b = Digit(i))
            if (IOBPaneLayer* l = b->GetLayer())
                if (COBGraphVector* a = l->GetAlphaVec()) {
                    // Moves, not SetXY: the digits keep following the
                    // pad's own alpha.
                    a->MoveTo(from, a->GetLocalY(), 0, true);
                    a->MoveTo(to, a->GetLocalY(), kPadFadeMs, false);
                }
}

// A digit press starts a cycle that OnTimer finishes: the entry grows, the pad is disabled, the
// buttons fade out and lose their numbers, and after two timers of 100 ms the pad takes clicks
// again with a new order.
int PMatrixPad::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    // The pad takes nothing while its digits fade: a second quick click is
    // lost on purpose, the digits under the mouse are about to change.
    if (!IsEnabled())
        return 0;
    if (child >= 0 && child <= 9) {
        CNumBtnCtrl* b = Digit(child);
        // A button without a digit must not reach the entry.
        if (!b || b->GetNumber() > 9)
            return 0;
        m_value = AppendMatrixDigit(m_value, b->GetNumber());
        ShowValue();
        Enable(0);
        FadeDigits(0, -255);
        SetTimer(kTimerPadFadeOut, kPadFadeMs, 0);
        // Blanked only after the pressed number has been appended above; the new numbers come with
        // the shuffle in OnTimer.
        for (int i = 0; i <= 9; ++i)
            if (CNumBtnCtrl* d = Digit(i))
                d->SetNumber(kMatrixNoDigit);
        return 0;
    }
    // Clearing shuffles at once, with no fade and without disabling the pad. The entry goes back
    // to -1 and not to 0, because 0 is a code that enter would send.
    if (child == kPadClear) {
        m_value = -1;
        ShowValue();
        ShuffleDigits();
        return 0;
    }
    // Every press goes on to the card, which answers enter.
    return CInrCtrl::OnChildBtnClicked(id, param);
}

void PMatrixPad::OnTimer(std::int32_t id, std::uint32_t value)
{
    // Half way through the cycle: the buttons are faded out, so the new numbers are dealt before
    // they fade in again. Shuffling later would let the order change in plain view.
    if (id == kTimerPadFadeOut) {
        KillTimer(kTimerPadFadeOut);
        ShuffleDigits();
        FadeDigits(-255, 0);
        SetTimer(kTimerPadFadeIn, kPadFadeMs, 0);
    } else if (id == kTimerPadFadeIn) {
        KillTimer(kTimerPadFadeIn);
        // The fade is over by now: a late frame must not leave the digits
        // see-through, which would keep them from taking clicks.
        for (int i = 0; i <= 9; ++i)
            if (CNumBtnCtrl* b = Digit(i))
                if (IOBPaneLayer* l = b->GetLayer())
                    if (COBGraphVector* a = l->GetAlphaVec())
                        a->MoveTo(0, a->GetLocalY(), 0, true);
        Enable(1);
        // The focus goes back only after the pad is enabled. The pointer is not owned, so whoever
        // sets it must keep that pane alive as long as the pad can run its timers; null leaves the
        // focus alone.
        if (m_focusPane)
            m_focusPane->SetFocus();
    }
    CInrCtrl::OnTimer(id, value);
}

// ----------------------------------------------------------------- the card

PMatrixCardDlg::PMatrixCardDlg(std::vector<MatrixCell> cells, CLoginablePane* pane)
    : TPartedInitPane(kMatrixCardLayout, 2), m_cells(std::move(cells)), m_pane(pane)
{
    RegisterChildCreator(&NewPane<PMatrixPad>, SStaticID {kCardPad});
}

int PMatrixCardDlg::OnInitialUpdate()
{
    // 1. Each marker covers its cell; markers without a cell are hidden.
    for (int i = 0; i < kCardMarkers; ++i) {
        CPane* marker = GetChildByIndex(kCardFirstMarker + i);
        if (!marker)
            continue;
        // With two cells asked, the third marker is hidden. Cells past the third have no marker,
        // just as MatrixCellList leaves them out of the text.
        if (static_cast<std::size_t>(i) >= m_cells.size()) {
            marker->Show(0, 0);
            continue;
        }
        // The rectangle from the layout is both the origin and the step of the grid, so this may
        // run only once per marker: a second run would count from the moved place. The size is
        // kept.
        const PANERECT r = marker->GetRect();
        const auto [x, y] = MatrixMarkerPlace(r.left, r.top, r.right, r.bottom, m_cells[static_cast<std::size_t>(i)]);
        marker->SetRect(0, x, y, x + (r.right - r.left), y + (r.bottom - r.top));
    }
    // 2.-3.
    if (auto* t = GetChild<CTxtCtrl>(kCardInstruction)) {
        std::u16string text =
            Localized(u"발급받으신 매트릭스 카드의 코드 번호를  <font color='red'>%s</font> 순서대로 입력하세요");
        const std::u16string list = MatrixCellList(m_cells);
        const auto at = text.find(u"%s");
        // A localized text without the placeholder is shown as it is, without the cell list.
        if (at != std::u16string::npos)
            text.replace(at, 2, list);
        t->SetText(text, 1);
    }
    // 4.
    const int r = TPartedInitPane::OnInitialUpdate();
    if (CBtnCtrl* close = CloseButton())
        close->SetText(Localized(u"뒤로"), 0);
    return r;
}

// Handles enter on the pad and the close button, and leaves other clicks to the base class. Enter
// with an empty entry is still consumed, but nothing is sent and the card stays open.
int PMatrixCardDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    auto* login = dynamic_cast<CLoginablePane*>(m_pane.get());
    // The id holds the path from this dialog down, so enter on the pad arrives as {4, 11}.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kCardPad && CPaneID::GetIndex(id, 1) == kPadEnter) {
        PMatrixPad* pad = Pad();
        if (login && pad && pad->Value() >= 0) {
            // The answer is a one-time code: its digits are not logged.
            login->SendPacket(BuildMatrixAnswerMessage(static_cast<std::uint32_t>(pad->Value())), 0, 0);
            Close();
        }
        return 1;
    }
    if (CloseButton() && GetPaneID() && IsCloseClick(this, CloseButton(), id)) {
        // Close may drop the last other reference to the dialog; this one keeps it alive until the
        // function returns.
        ZRef<CPane> keep(this);
        Close();
        if (login)
            login->ShowRegionalLoginDialog();
        return 1;
    }
    return TPartedInitPane::OnChildBtnClicked(id, param);
}

// Finds the key that shows the digit at this moment, so the result must be used before the next
// shuffle. Anything but a single character from 0 to 9 gives null.
CPane* FindDigitKey(std::string const& argument)
{
    if (argument.size() != 1 || argument[0] < '0' || argument[0] > '9')
        return nullptr;
    const int digit = argument[0] - '0';
    return FindFromTop([digit](CPane* popup) -> CPane* {
        if (auto* keypad = dynamic_cast<PInputKeypad*>(popup)) {
            const int key = keypad->KeyOfDigit(digit);
            return key < 0 ? nullptr : keypad->GetChildByIndex(kKeypadFirstKey + key);
        }
        auto* card = dynamic_cast<PMatrixCardDlg*>(popup);
        PMatrixPad* pad = card ? card->Pad() : nullptr;
        // During a fade no key is offered, since the pad would ignore the press.
        if (!pad || !pad->IsEnabled())
            return nullptr;
        for (int i = 0; i <= 9; ++i)
            if (auto* b = pad->GetChild<CNumBtnCtrl>(i); b && b->GetNumber() == digit)
                return b;
        return nullptr;
    });
}

bool ShowMatrixCardDialog(std::vector<MatrixCell> const& cells, CLoginablePane* pane)
{
    // The static initializer registers the finder on the first call only, however often the card
    // is opened.
    static const bool finderRegistered = (RegisterInputScriptFinder("digit", &FindDigitKey), true);
    (void)finderRegistered;
    ZRef<PMatrixCardDlg> dialog = new PMatrixCardDlg(cells, pane);
    if (!dialog->Create()) {
        LogError("[ShowMatrixCardDialog] the matrix card dialog cannot be opened");
        return false;
    }
    LogInfo("[ShowMatrixCardDialog] card shown, %zu cells asked", cells.size());
    return true;
}
