// The LP envelope dialog.
#include "client/screens/lobby/lpenvelope.h"

#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"

#include <string>

namespace {

// True only for a path of exactly one step that names this child. A null id or a control nested
// deeper never matches, so callers need no null check of their own.
bool IsDirect(CPaneID* id, int child)
{
    return id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == child;
}

std::string Utf8(std::u16string const& s) { return platform::Utf16ToUtf8(s); }

std::u16string Decimal(std::int64_t v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

} // namespace

// Characters other than digits are skipped, so "1,234" gives 1234 and text without digits gives 0.
// More than kLpAmountMaxChars digits give -1, and leading zeros count towards that limit.
std::int64_t ParseAmountDigits(std::u16string const& text)
{
    std::int64_t v = 0;
    int digits = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            continue;
        if (++digits > kLpAmountMaxChars)
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

CLpEnvelopeDialog::CLpEnvelopeDialog() : Base(kLpEnvelopeLayout, 2) {}

int CLpEnvelopeDialog::OnInitialUpdate()
{
    ILobbyHost& host = LobbyHost();
    if (auto* edit = GetChild<CEditCtrl>(kLpAmount)) {
        edit->SetActive(1);
        edit->SetFocus();
    }
    CBtnCtrl* buttons[2] = {GetChild<CBtnCtrl>(kLpReceiverA), GetChild<CBtnCtrl>(kLpReceiverB)};
    for (CBtnCtrl* b : buttons)
        if (b)
            b->Show(0, 0);
    const std::vector<std::u16string> managers = host.AccountManagers();
    const std::u16string me = host.ManagerName();
    int next = 0;
    // Only the first three managers are looked at, and the user's own name is passed over without
    // using up a button. With the list A, me, B the buttons get A and B. A button left without a
    // name stays hidden.
    for (std::size_t i = 0; i < managers.size() && i < 3 && next < 2; ++i) {
        if (managers[i] == me)
            continue;
        if (CBtnCtrl* b = buttons[next++]) {
            b->Show(1, 0);
            b->SetText(managers[i], 0);
        }
    }
    // A single receiver is placed halfway between the two rows: tops of 100 and 140 put it at 120.
    // The left edge stays the first button's.
    if (next == 1 && buttons[0] && buttons[1]) {
        const PANERECT a = buttons[0]->GetRect(), b = buttons[1]->GetRect();
        buttons[0]->SetPosition(a.left, (a.top + b.top) / 2, 0);
    }
    LogInfo("[CLpEnvelopeDialog] shown: %d receivers (%s%s%s)", next, next > 0 && buttons[0] ? Utf8(buttons[0]->GetText()).c_str() : "",
            next > 1 ? ", " : "", next > 1 && buttons[1] ? Utf8(buttons[1]->GetText()).c_str() : "");
    SetPaneText(GetChildByIndex(kLpExplanation), host.Localize(kLpEnvelopeExplanation));
    return Base::OnInitialUpdate();
}

int CLpEnvelopeDialog::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    if (!IsDirect(id, kLpAmount))
        return Base::OnChildTextChanged(id, param);
    auto* edit = GetChild<CEditCtrl>(kLpAmount);
    if (!edit || m_editing)
        return 1;
    // The edit is written back without notification; the guard keeps a
    // notifying edit from coming round again.
    m_editing = true;
    const std::u16string typed = edit->GetText();
    if (typed.size() > static_cast<std::size_t>(kLpAmountMaxChars)) {
        edit->SetText(typed.substr(0, kLpAmountMaxChars), 0);
    } else {
        // The length check above means the parse cannot return -1 here. "12a" becomes "12", "007"
        // becomes "7" and "abc" becomes "0", while an empty field stays empty so that the user can
        // clear it.
        const std::int64_t v = ParseAmountDigits(typed);
        edit->SetText(typed.empty() ? std::u16string() : Decimal(v), 0);
    }
    m_editing = false;
    return 1;
}

// Checks run in the order receiver, amount present, envelope limit, balance, and the first that
// fails shows its message and leaves the dialog open. Nothing is disabled or sent until all have
// passed.
int CLpEnvelopeDialog::Send()
{
    ILobbyHost& host = LobbyHost();
    auto* a = GetChild<CBtnCtrl>(kLpReceiverA);
    auto* b = GetChild<CBtnCtrl>(kLpReceiverB);
    const bool aChecked = a && a->GetCheck(), bChecked = b && b->GetCheck();
    if (!aChecked && !bChecked) {
        host.ShowMessage(host.Localize(kLpNoReceiver), 1);
        return 1;
    }
    auto* edit = GetChild<CEditCtrl>(kLpAmount);
    const std::int64_t amount = edit ? ParseAmountDigits(edit->GetText()) : 0;
    // Catches a missing edit, an empty or zero amount, and the -1 of a number with too many
    // digits.
    if (amount < 1) {
        host.ShowMessage(host.Localize(kLpNoAmount), 1);
        return 1;
    }
    if (amount > kLpEnvelopeMax) {
        host.ShowMessage(host.Localize(kLpTooMuch), 1);
        return 1;
    }
    // The whole balance may be sent, as only an amount above it is refused.
    if (amount > static_cast<std::int64_t>(host.LP())) {
        host.ShowMessage(host.Localize(kLpOverBalance), 1);
        return 1;
    }
    if (CPane* send = GetChildByIndex(kLpSend))
        send->Enable(0);
    // The name follows m_choice, which OnChildBtnClicked sets, while the test above reads the
    // check marks. Code that checks a button by itself must set m_choice too, or the receiver goes
    // out empty or wrong.
    std::u16string receiver;
    if (m_choice == 1 && a)
        receiver = a->GetText();
    else if (m_choice == 2 && b)
        receiver = b->GetText();
    // The order and widths of these writes are the message's layout. OnPacket recognises the
    // answer by the same kind and item code.
    CSendPacket p(kItemUseMessage);
    p.WriteU8(kItemUseEnvelope);
    p.WriteU32(kLpEnvelopeItem);
    p.WriteU32(1);
    PutString(p, receiver);
    p.WriteU32(static_cast<std::uint32_t>(amount));
    SendPacket(p, kItemUseMessage, kItemUseTimeoutMs);
    LogInfo("[CLpEnvelopeDialog] sent (89/7): %lld LP to %s", static_cast<long long>(amount), Utf8(receiver).c_str());
    Close();
    return 1;
}

int CLpEnvelopeDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (IsDirect(id, kLpClose)) {
        LogInfo("[CLpEnvelopeDialog] closed by its button");
        Close();
        return 1;
    }
    if (IsDirect(id, kLpReceiverA) || IsDirect(id, kLpReceiverB)) {
        const bool first = IsDirect(id, kLpReceiverA);
        auto* mine = GetChild<CBtnCtrl>(first ? kLpReceiverA : kLpReceiverB);
        auto* other = GetChild<CBtnCtrl>(first ? kLpReceiverB : kLpReceiverA);
        // The check state is read as it stands after the click. Unchecking a button leaves
        // m_choice as it was, which does no harm because Send refuses when neither button is
        // checked.
        if (mine && mine->GetCheck()) {
            m_choice = first ? 1 : 2;
            // Keeps at most one receiver checked.
            if (other)
                other->SetCheck(0, 0);
        }
        return 1;
    }
    if (IsDirect(id, kLpSend))
        return Send();
    Base::OnChildBtnClicked(id, param);
    return 0;
}

int CLpEnvelopeDialog::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A double click on the send button is consumed here and does not reach the base handler.
    if (IsDirect(id, kLpSend))
        return 1;
    return Base::OnChildDblClicked(id, param);
}

int CLpEnvelopeDialog::OnPacket(int type, CInPacket& packet)
{
    // Taken before the base handler, which may move the read position.
    const std::uint32_t start = packet.GetReadPos();
    Base::OnPacket(type, packet);
    if (type != kItemUseMessage)
        return 0;
    // The item-use answer itself (its record included) is the connection
    // handler's; here only its head is looked at, on a copy.
    CInPacket in = packet;
    in.SetReadPos(start);
    try {
        // The kind is the byte at offset 16 from start and the item code follows at 17, so the
        // head needs 21 bytes.
        for (int i = 0; i < 16; ++i)
            in.ReadU8();
        const std::uint8_t kind = in.ReadU8();
        const std::uint32_t code = in.ReadU32();
        // Both must match, since answers for other items arrive under the same message type. No
        // result is read, so the dialog closes whatever the answer says.
        if (kind == kItemUseEnvelope && code == kLpEnvelopeItem) {
            LogInfo("[CLpEnvelopeDialog] closed by the envelope's answer");
            Close();
        }
    } catch (ZException const&) {
        // A packet that ends within the head is logged and the dialog stays open.
        LogError("[CLpEnvelopeDialog] a short item-use answer");
    }
    return 0;
}
