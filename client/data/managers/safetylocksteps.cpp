/*
 * Turns passwords typed on a shuffled on-screen pad into safety-lock requests, and the answers
 * into a new step, a notice or a close. SetMode loads the texts of a step and records it in
 * subMode, while mainMode keeps the task so that a warning or rule step can resume it. Submit
 * checks an entry and then either sends it through the client or stores it and asks for the next
 * one. OnAnswer reads the failure count and block time from the client, so the state in a message
 * has to reach the client before OnAnswer is called.
 */
#include "client/data/managers/safetylocksteps.h"

#include "client/core/app/localizedtext.h"
#include "client/core/framework/crypto/secure_wipe.h"
#include "client/data/managers/safetylock.h"
#include "platform/base/osrandom.h"

#include <utility>

namespace {

// Adjacent literals join into one text, so a comma lost between two entries would merge them and
// shift all later ones. The %d and %s of an entry must keep the order of the arguments in the
// Format call that uses it.
SLocalizedText g_stepTexts[] = {
    // A, H, N, P, D, C
    u"안전계정 기능을 사용하려면 안전계정 <font color = 'red'> 비밀번호</font>를 설정해야 합니다. (5~8글자 사이)",
    u"보다 더 안전한 서비스 이용을 위해 비밀번호 입력 시 <font color = 'blue'> 주민등록번호, 전화번호, 생일</font> 등 "
    u"타인이 유추할 수 있는 번호 사용을 삼가하여 주시기 바랍니다.",
    u"<font color = 'blue'>새 비밀번호를 입력해 주세요.</font>",
    u"<font color = 'blue'>안전계정 비밀번호를 입력해 주세요.</font>",
    u"입력한 번호가 <font color = 'red'>먼저 입력한 비밀번호와 다릅니다.</font>",
    u"안전계정 <font color = 'red'> 비밀번호</font>를 변경합니다.  5~8글자 사이로 입력하셔야 합니다.",
    // prompts and descriptions of single steps
    u"<font color = 'blue'>다시 한 번 비밀번호를 입력해 주세요</font>",
    u"안전계정 기능을 잠시 해제하려면 안전계정 <font color = 'red'>비밀번호</font>를 입력하셔야 합니다.",
    u"안전계정 기능<font color = 'blue'>(접속 보호)</font>이 설정된 상태입니다.\n감독을 삭제하기 위해서는 "
    u"<font color = 'red'> 비밀번호</font>를 입력하셔야 합니다.",
    u"안전계정 기능<font color = 'blue'>(접속 보호)</font>이 설정된 상태입니다.\n게임에 접속하기 위해서는 "
    u"<font color = 'red'> 비밀번호</font>를 입력하셔야 합니다.",
    u"안전계정 기능<font color = 'blue'>(경매 보호)</font>이 설정된 상태입니다.\n경매장을 이용하기 위해서는 "
    u"<font color = 'red'> 비밀번호</font>를 입력하셔야 합니다.",
    u"안전계정 기능 설정을 변경하시려면 <font color = 'red'>비밀번호</font>를 입력하셔야 합니다.",
    u"안전계정 <font color = 'red'> 비밀번호</font>를 변경합니다.",
    u"<font color = 'blue'>현재 비밀번호를 입력해 주세요.</font>",
    u"<font color = 'blue'>다시 한번 입력해 주세요.</font>",
    u"비밀번호를 <font color = 'red'> %d</font>회 이상 잘못 입력 시 %d시간 동안\n<font color = 'blue'>%s이 "
    u"제한</font>됩니다.",
    u"<font color = 'red'>비밀번호가 틀렸습니다. 다시 한 번 입력 해 주세요</font>\n(현재 <font color = "
    u"'red'>%d</font>회 입력 오류)",
    u"안전계정 비밀번호는 세 자리 이상 동일한 숫자 및 특수문자를 포함할 수 없습니다.",
    u"안전계정 비밀번호는 세 자리 이상 연속된 숫자를 포함할 수 없습니다.",
    u"안전계정 비밀번호는 특수문자 하나 이상 포함되어야 하며 특수문자로만 비밀번호를 생성할 수 없습니다.",
    // answers
    u"안전계정 기능이 해제되었습니다.",
    u"안전계정 기능이 잠시 해제되었습니다. \n다시 로그인 하면 안전계정 기능이 자동으로 켜집니다. \n안전계정 기능을 "
    u"완전히 끄시려면 \n감독 선택 창에서 해제해 주세요",
    u"안전계정 비밀번호가 정상적으로 변경되었습니다.",
    u"안전계정 기능 설정이 변경되었습니다.",
    u"%s 아이템이 필요합니다.",
    u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능을 해제할 수 없습니다. \n(남은 시간 <font color = "
    u"'red'>%d</font>시간)",
    u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능을 해제할 수 없습니다. \n(남은 시간 <font color = "
    u"'red'>%d</font>분)",
    u"잘못된 비밀번호를 5회 이상 입력하여\n%d시간 동안 %s이 제한됩니다.",
    u"%s\n(남은 시간 <font color = 'red'>%d</font>시간)",
    u"%s\n(남은 시간 <font color = 'red'>%d</font>분)",
    u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 비밀번호를 변경할 수 없습니다. \n(남은 시간 <font color = "
    u"'red'>%d</font>시간)",
    u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 비밀번호를 변경할 수 없습니다. \n(남은 시간 <font color = "
    u"'red'>%d</font>분)",
    u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능 설정을 변경할 수 없습니다. \n(남은 시간 <font color = "
    u"'red'>%d</font>시간)",
    u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능 설정을 변경할 수 없습니다. \n(남은 시간 <font color = "
    u"'red'>%d</font>분)",
};
CLocalizedTextRelease g_stepTextsRelease(g_stepTexts);
// Indexes into g_stepTexts: the names must stay in the order of the table, one for each entry.
enum {
    kA,
    kH,
    kN,
    kP,
    kD,
    kC,
    kAgain,
    kRelease,
    kDelete,
    kConnect,
    kAuction,
    kFunctions,
    kChange,
    kCurrent,
    kAgainChange,
    kWarning,
    kWrong,
    kRepeatRule,
    kSequenceRule,
    kSymbolRule,
    kUnlocked,
    kReleased,
    kChanged,
    kFunctionsChanged,
    kItemNeeded,
    kUnlockBlockedHours,
    kUnlockBlockedMinutes,
    kReleaseBlocked,
    kLeftHours,
    kLeftMinutes,
    kChangeBlockedHours,
    kChangeBlockedMinutes,
    kFunctionsBlockedHours,
    kFunctionsBlockedMinutes,
};

// The index is not checked, so pass only the enum's values.
const ZXStringW& T(int i) { return g_stepTexts[i].Get(); }

// Overwrites the characters before letting the text go: typed passwords do
// not stay behind in freed memory.
void WipeText(ZXStringW& text)
{
    const int n = text.GetLength();
    if (n > 0) {
        // The length is in characters, the wipe in bytes: 8 characters are 16 bytes. This has to
        // come before Empty, after which the old length and buffer are no longer at hand.
        SecureWipe(text.GetBuffer(n, true), static_cast<std::size_t>(n) * sizeof(char16_t));
    }
    text.Empty();
}

constexpr char16_t kDigitChars[] = u"0123456789";
constexpr char16_t kSymbolChars[] = u"!@#$%^&*";

// Element i (from the second) trades places with one drawn from 0 to i.
template <int N>
void ShuffleKeys(char16_t (&keys)[N], const FPadRandom& random)
{
    // With even draws each order of the keys is equally likely. With draws of 0 throughout, 0123
    // becomes 1023, then 2013, then 3012.
    for (int i = 1; i < N; ++i) {
        std::uint32_t j = random(static_cast<std::uint32_t>(i));
        // A random source passed in by a caller may exceed its bound; the remainder brings the
        // index back into the array. For i = 3 a draw of 10 becomes 10 % 4 = 2.
        if (j > static_cast<std::uint32_t>(i))
            j %= static_cast<std::uint32_t>(i) + 1;
        std::swap(keys[i], keys[j]);
    }
}

} // namespace

std::uint32_t DrawPadIndex(std::uint32_t bound)
{
    // The platform call excludes its limit, hence the + 1: bound 9 gives 0 to 9. The bound must
    // stay below the largest 32-bit value, where the sum would wrap to 0.
    return platform::SystemRandomBelow(bound + 1);
}

CPasswordPadKeys::CPasswordPadKeys(FPadRandom random) : m_random(std::move(random))
{
    // Calling an empty std::function throws, so the default has to be in place before the first
    // Shuffle.
    if (!m_random)
        m_random = DrawPadIndex;
    Shuffle();
}

void CPasswordPadKeys::Shuffle()
{
    // Starting again from the fixed order makes the layout depend on this call's draws alone. The
    // terminators of the source strings are not copied, so readers of Digits() and Symbols() must
    // use the key counts as lengths.
    for (int i = 0; i < kDigitCount; ++i)
        m_digits[i] = kDigitChars[i];
    for (int i = 0; i < kSymbolCount; ++i)
        m_symbols[i] = kSymbolChars[i];
    ShuffleKeys(m_digits, m_random);
    ShuffleKeys(m_symbols, m_random);
}

// The result says whether the button belongs to the pad, not whether the text changed: backspace
// on an empty text is still true. The text has no length limit here; Submit reports one that is
// too long.
bool CPasswordPadKeys::Press(int button)
{
    if (button >= 2 && button < 2 + kDigitCount) {
        m_text += m_digits[button - 2];
        return true;
    }
    if (button >= 12 && button < 12 + kSymbolCount) {
        m_text += m_symbols[button - 12];
        return true;
    }
    if (button == 20) {
        const int n = m_text.GetLength();
        if (n > 0) {
            // Zeroes the character before shortening, so that it does not remain in the buffer
            // behind the new end. For "9*8", index 2 is cleared and the length becomes 2.
            m_text.GetBuffer(n, true)[n - 1] = 0;
            m_text.ReleaseBuffer(n - 1);
        }
        return true;
    }
    if (button == 21) {
        Wipe();
        Shuffle();
        return true;
    }
    return false;
}

void CPasswordPadKeys::Wipe() { WipeText(m_text); }

// Changes texts and state only and sends nothing. A number without a case, such as 4 or 7, leaves
// the step and its texts as they were.
void CSafetyLockPasswordSteps::SetMode(int step, int nation)
{
    m_nation = nation;
    // Steps 14 to 17 leave this at -1, so mainMode still names the task they interrupted and
    // Submit can go on with it.
    int mode = -1; // unchanged
    switch (step) {
    case 0: description = T(kA), hint = T(kH), prompt = T(kN), mode = 0; break;
    case 1: description = T(kA), hint = T(kH), prompt = T(kAgain), mode = 0; break;
    case 2: description = T(kD), hint.Empty(), prompt = T(kN), mode = 0; break;
    case 3: description = T(kRelease), hint.Empty(), prompt = T(kP), mode = 3; break;
    case 5: description = T(kDelete), hint.Empty(), prompt = T(kP), mode = 5; break;
    case 6: description = T(kConnect), hint.Empty(), prompt = T(kP), mode = 6; break;
    case 8: description = T(kAuction), hint.Empty(), prompt = T(kP), mode = 8; break;
    case 9: description = T(kFunctions), hint.Empty(), prompt = T(kP), mode = 9; break;
    case 10: description = T(kChange), hint.Empty(), prompt = T(kCurrent), mode = 10; break;
    case 11: description = T(kC), hint = T(kH), prompt = T(kN), mode = 10; break;
    case 12: description = T(kC), hint = T(kH), prompt = T(kAgainChange), mode = 10; break;
    case 13: description = T(kD), hint.Empty(), prompt = T(kN), mode = 10; break;
    case 14:
        // The texts are formatted once, on entering the step, so failures must already include the
        // latest wrong password. The hours depend on features, which must be set before this when
        // the client's own are not wanted.
        description.Format(T(kWarning).c_str(), kWarnedFailures, m_client.GetBlockHours(features),
                           GetProtectedActionsText(m_client).c_str());
        hint.Empty();
        prompt.Format(T(kWrong).c_str(), static_cast<int>(m_client.failures));
        break;
    // The rule steps replace only the prompt; description and hint stay from the step where the
    // entry was typed.
    case 15: prompt = T(kRepeatRule); break;
    case 16: prompt = T(kSequenceRule); break;
    case 17: prompt = T(kSymbolRule); break;
    default: return; // no such step
    }
    subMode = static_cast<std::uint8_t>(step);
    if (mode >= 0)
        mainMode = static_cast<std::uint8_t>(mode);
    // The hint's text is set for every nation; this flag alone decides whether it is drawn.
    hintShown = nation == 0;
}

int CSafetyLockPasswordSteps::StepOfRule(int code)
{
    // 0 can stand for no broken rule because step 0 is not a rule step. Length and character
    // errors also end up as 0, so Submit has to sort them out first.
    switch (code) {
    case CSafetyLockClient::kHasSequence: return 16;
    case CSafetyLockClient::kHasRepeat: return 15;
    case CSafetyLockClient::kNeedsDigitAndSpecial: return 17;
    default: return 0;
    }
}

void CSafetyLockPasswordSteps::NewEntry(const ZXStringW& entry, int confirmStep)
{
    // A broken rule leaves the stored entry alone and shows the rule's step. The next valid entry
    // replaces it.
    if (const int step = StepOfRule(m_client.ValidatePassword(entry))) {
        SetMode(step, m_nation);
        return;
    }
    WipeText(m_firstEntry);
    m_firstEntry = entry;
    SetMode(confirmStep, m_nation);
}

SPasswordStepResult CSafetyLockPasswordSteps::Submit(CPasswordPadKeys& pad, CPane* mainScreen)
{
    SPasswordStepResult r = Submit(pad.Text(), mainScreen);
    // The inner Submit works on a reference to the pad's own text, so the pad may be emptied only
    // after it returns.
    pad.Empty();
    return r;
}

SPasswordStepResult CSafetyLockPasswordSteps::Submit(const ZXStringW& entry, CPane* mainScreen)
{
    SPasswordStepResult r;
    const int v = m_client.ValidatePassword(entry);
    // These errors keep the step and send nothing. Repeats, sequences and missing symbols are not
    // stopped here: they matter only for a new password, and steps that ask for the existing one
    // pass the entry on.
    if (v == CSafetyLockClient::kTooLong || v == CSafetyLockClient::kTooShort ||
        v == CSafetyLockClient::kBadCharacter) {
        r.formatBox = true;
        return r;
    }
    auto unlock = [&](std::uint8_t flag) { m_client.EnterPassword(entry, flag, m_popup); };
    switch (subMode) {
    case 0:
    case 2: NewEntry(entry, 1); break;
    case 1:
        // A match sends the request and stays on this step until the answer arrives. A mismatch
        // goes to step 2, where the next entry counts as a new first one.
        if (entry == m_firstEntry)
            m_client.SetPassword(entry, functions, nullptr);
        else
            SetMode(2, m_nation);
        break;
    case 3: unlock(0); break;
    case 5:
    case 6:
    case 8: unlock(1); break;
    case 9: m_client.ChangeLockType(entry, functions, mainScreen); break;
    case 10:
        WipeText(m_currentEntry);
        // The current password is not checked at this point. It is kept until step 12 sends it
        // together with the new one.
        m_currentEntry = entry;
        SetMode(11, m_nation);
        break;
    case 11:
    case 13: NewEntry(entry, 12); break;
    case 12:
        // After a mismatch the current password is still held, so only the new one has to be typed
        // twice again.
        if (entry == m_firstEntry)
            m_client.ChangePassword(m_currentEntry, entry, mainScreen);
        else
            SetMode(13, m_nation);
        break;
    case 14:
        // The entry is a second try at the task in mainMode. For a password change it replaces the
        // rejected current password, and the new one is then asked for again from step 11.
        switch (mainMode) {
        case 3: unlock(0); break;
        case 5:
        case 6:
        case 8: unlock(1); break;
        case 9: m_client.ChangeLockType(entry, functions, nullptr); break;
        case 10:
            WipeText(m_currentEntry);
            m_currentEntry = entry;
            SetMode(11, m_nation);
            break;
        default: break;
        }
        break;
    case 15:
    case 16:
    case 17:
        // The entry may break another rule, which then gets its own step. In task 0, after "13579"
        // showed step 17, "123!@" leads to step 16, while "901!@" is accepted and leads to step 1.
        if (const int step = StepOfRule(v)) {
            SetMode(step, m_nation);
            break;
        }
        switch (mainMode) {
        case 0: NewEntry(entry, 1); break;
        case 10: NewEntry(entry, 12); break;
        case 3: unlock(0); break;
        case 5:
        case 6:
        case 8: unlock(1); break;
        default: break;
        }
        break;
    default: break;
    }
    return r;
}

void CSafetyLockPasswordSteps::Cancel()
{
    // OnAnswer takes a flag that is still set as a screen waiting for the release and then drops
    // its notice, so none may outlive a cancelled popup.
    for (std::int32_t& f : m_client.requestFlags)
        f = 0;
    ClearEntries();
}

void CSafetyLockPasswordSteps::ClearEntries()
{
    WipeText(m_firstEntry);
    WipeText(m_currentEntry);
}

SPasswordStepResult CSafetyLockPasswordSteps::OnAnswer(int kind, int result, const ZXStringW& lockItemName)
{
    SPasswordStepResult r;
    if (kind == 0) {
        m_client.SendState2(); // the acknowledgement of the activation
        r.close = true;
        return r;
    }
    // Other kinds get a default result: the popup stays open and no box is shown.
    if (kind != 1 && kind != 2 && kind != 3 && kind != 10)
        return r;
    if (result == 0) {
        r.close = true;
        switch (kind) {
        case 1: r.message = T(kUnlocked); break;
        case 2: {
            bool pending = false;
            // One set flag is enough: a screen is waiting for this release and goes on by itself,
            // so the popup closes without a notice.
            for (std::int32_t f : m_client.requestFlags)
                pending = pending || f != 0;
            if (!pending)
                r.message = T(kReleased);
            break;
        }
        case 3:
            r.message = T(kChanged);
            m_client.SendState2();
            break;
        default: r.message = T(kFunctionsChanged); break;
        }
        return r;
    }
    if (result == 109) {
        r.close = true;
        // Without an item name the popup still closes, but the message stays empty and no box
        // appears.
        if (!lockItemName.IsEmpty())
            r.message.Format(T(kItemNeeded).c_str(), lockItemName.c_str());
        return r;
    }
    // From the fifth wrong password on the popup closes with the remaining
    // time, even when none is left (it then shows 0 minutes).
    if (result == 102 && m_client.failures < kWarnedFailures) {
        // With 4 failures the popup stays and shows the count; with 5 it falls through to the
        // closing messages below.
        SetMode(14, m_nation);
        return r;
    }
    if (result != 102 && result != 103)
        return r;
    r.close = true;
    bool hours = false;
    // Sets hours when the time is shown in hours, and rounds down: 7259 seconds give 2 hours, 3599
    // give 59 minutes and 0 gives 0 minutes.
    const int left = GetBlockTimeShown(m_client.blockTime, hours);
    switch (kind) {
    case 1: r.message.Format(T(hours ? kUnlockBlockedHours : kUnlockBlockedMinutes).c_str(), left); break;
    case 3: r.message.Format(T(hours ? kChangeBlockedHours : kChangeBlockedMinutes).c_str(), left); break;
    case 10: r.message.Format(T(hours ? kFunctionsBlockedHours : kFunctionsBlockedMinutes).c_str(), left); break;
    default: {
        ZXStringW what;
        // Kind 2 needs two passes: the sentence with the length of the restriction and the blocked
        // actions is built first, then placed before the remaining time. The inner text must live
        // until the outer Format is done.
        what.Format(T(kReleaseBlocked).c_str(), m_client.GetBlockHours(features), GetProtectedActionsText(m_client).c_str());
        r.message.Format(T(hours ? kLeftHours : kLeftMinutes).c_str(), what.c_str(), left);
        break;
    }
    }
    return r;
}
