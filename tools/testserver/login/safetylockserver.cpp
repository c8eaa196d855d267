/*
 * Answers the safety-lock, keypad and second-password messages out of one mutable
 * SafetyLockAccount. AccountSafetyLock seeds that record from the account, and
 * SafetyLockRoad::Respond picks the handler by message id and logs the outcome. The handlers
 * change the record in place and take no lock themselves; Respond holds the road's mutex around
 * them. WithSafetyLockRoad puts the road behind another responder, so it sees only messages the
 * first one left unanswered.
 */
#include "tools/testserver/login/safetylockserver.h"

#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/userrecords.h"

namespace ob2test {
namespace {

Bytes TextTail(const std::u16string& text)
{
    Writer w;
    w.Str(text);
    return w.bytes();
}

// Needs both the count and remaining seconds. With the seconds at 0 entries are checked again
// although the count is still high, and one more wrong entry restores the restriction at once.
bool IsRestricted(const SafetyLockState& s)
{
    return s.wrongCount >= kLockFailuresToRestrict && s.restrictSeconds >= 1;
}

// Checks a password block against the account: 0, 102 (counted; the fifth
// starts the restriction) or 103 while restricted.
std::uint8_t CheckPassword(SafetyLockAccount& a, const std::array<std::uint8_t, 8>& block, std::uint32_t length)
{
    // Comes before the block is deciphered, so even the right password is refused while
    // restricted, and the attempt is not counted.
    if (IsRestricted(a.state))
        return kLockRestricted;
    const auto typed = DecipherPasswordBlock(block, length, a.selector);
    // A block that does not decipher counts as a wrong entry, and an empty stored password matches
    // nothing.
    if (typed && !a.password.empty() && *typed == a.password) {
        a.state.wrongCount = 0;
        return kLockOk;
    }
    // Stops at 255 so that the count cannot leave a byte's range and fall back below the limit.
    if (a.state.wrongCount < 255)
        ++a.state.wrongCount;
    // The entry that reaches the limit still gets 102; 103 starts with the next one, provided
    // restrictFor is at least 1.
    if (a.state.wrongCount >= kLockFailuresToRestrict)
        a.state.restrictSeconds = a.restrictFor;
    return kLockWrongPassword;
}

bool IsPhoneRequest(const std::u16string& text)
{
    static const std::u16string carriers[] = {u"SKT", u"KTF", u"LGT"};
    for (const auto& c : carriers) {
        // A text shorter than the carrier name simply compares unequal, so the subtraction below
        // cannot go under zero.
        if (text.compare(0, c.size(), c) != 0)
            continue;
        const std::size_t digits = text.size() - c.size();
        // Takes 10 or 11 digits with no separator: "SKT" and 11 digits make 14 characters.
        // Returning at once is fine, as no two carrier names can start the same text.
        if (digits < 10 || digits > 11)
            return false;
        for (std::size_t i = c.size(); i < text.size(); ++i)
            if (text[i] < u'0' || text[i] > u'9')
                return false;
        return true;
    }
    return false;
}

}  // namespace

std::vector<OutMessage> AnswerSafetyLockRequest(SafetyLockAccount& a, const Bytes& fields)
{
    const std::optional<SafetyLockRequest> q = ReadSafetyLockRequest(fields);
    if (!q)
        return {};
    // Recorded before the kind is judged, so refused and unknown kinds appear in the list too.
    a.recordedKinds.push_back(q->kind);
    // A reference, and the lambda below reads it when called. Each case therefore changes the
    // state first and answers afterwards, so that the reply is built from the new state.
    SafetyLockState& s = a.state;
    auto answer = [&](std::uint8_t result, const Bytes& tail = {}) {
        return std::vector<OutMessage>{MakeSafetyLockMessage(q->kind, result, s, tail)};
    };
    switch (q->kind) {
    case 0: {
        // An enabled lock cannot be set up again, which keeps kind 0 from replacing a password
        // without the old one; kind 3 is the way to change it.
        if (s.enabled)
            return answer(kLockRefused);
        const auto typed = DecipherPasswordBlock(q->block, q->length, a.selector);
        if (!typed)
            return answer(kLockRefused);
        a.password = *typed;
        s.enabled = 1;
        s.functionMask = q->value;
        s.wrongCount = 0;
        s.restrictSeconds = 0;
        return answer(kLockOk);
    }
    case 2: {
        const std::uint8_t r = CheckPassword(a, q->block, q->length);
        if (r == kLockOk)
            s.released = 1;
        return answer(r);
    }
    case 3: {
        // The old password is checked first, with the same counting as an unlock. If the new block
        // then fails to decipher, the old password stays, but the wrong count has already been
        // cleared.
        const std::uint8_t r = CheckPassword(a, q->block, q->length);
        if (r != kLockOk)
            return answer(r);
        const auto fresh = DecipherPasswordBlock(q->newBlock, q->newLength, a.selector);
        if (!fresh)
            return answer(kLockRefused);
        a.password = *fresh;
        return answer(kLockOk);
    }
    case 4:
        s.released = 0;
        return answer(kLockOk);
    case 5:
        return answer(kLockOk);
    case 6:
        // Checks only the form of the text; nothing about the number is stored in the account.
        if (!IsPhoneRequest(q->text))
            return answer(kLockRefused, TextTail(u"등록된 휴대폰 번호가 아닙니다."));
        return answer(kLockOk);
    case 7: {
        // Widened character by character so that it can be compared with the message's UTF-16
        // text.
        const std::u16string expected(a.authCode.begin(), a.authCode.end());
        if (q->text != expected)
            return answer(kLockRefused, TextTail(u"인증번호가 일치하지 않습니다."));
        // The code fits: the lock is reset at once.
        a.password.clear();
        // Assigns through the reference, so a.state itself is reset and both messages below are
        // built from the fresh state. The second password and the keypad count lie outside it and
        // survive.
        s = SafetyLockState{};
        std::vector<OutMessage> out = answer(kLockOk);
        out.push_back(MakeSafetyLockMessage(13, 1, s));
        return out;
    }
    case 10: {
        // A failed check leaves the function mask alone but still counts toward the restriction.
        const std::uint8_t r = CheckPassword(a, q->block, q->length);
        if (r == kLockOk)
            s.functionMask = q->value;
        return answer(r);
    }
    default:
        return {};  // 11: the acknowledgement has no answer
    }
}

// Copies the lock's state and the second-password flag only. The password, selector and authCode
// keep their defaults here, and CheckPassword fails every entry while the password is empty.
SafetyLockAccount AccountSafetyLock(const Account& account)
{
    SafetyLockAccount a;
    a.state.enabled = account.safetyLock.enabled;
    a.state.released = account.safetyLock.released;
    a.state.wrongCount = account.safetyLock.failures;
    a.state.restrictSeconds = account.safetyLock.blockTime;
    a.state.functionMask = account.safetyLock.lockType;
    a.state.stateByte = account.safetyLock.state;
    a.state.stateFlag = account.safetyLock.serverFlag;
    a.secondPassword = account.safetyLock.secondPassword != 0;
    return a;
}

std::vector<OutMessage> AnswerSecondPasswordRemoval(SafetyLockAccount& a, const Bytes& fields)
{
    // Only a body of exactly one zero byte removes the second password; anything else changes
    // nothing and gets no reply.
    if (fields.size() != 1 || fields[0] != 0)
        return {};
    a.secondPassword = false;
    Writer w;
    w.U8(a.secondPassword ? 1 : 0).U8(0);
    return {OutMessage::Make(kSecondPasswordReply, w.bytes())};
}

// ---- the safety-lock keypad and the second password's panel
std::vector<OutMessage> AnswerKeypadVerdict(SafetyLockAccount& a, const Bytes& fields)
{
    if (fields.size() != 1 || fields[0] > 1)
        return {};
    // Verdict 0 is a wrong entry and 1 a right one. A right entry clears the count only below
    // kKeypadBlockCount, so once the block is reached it stays. The ceiling of 0xFFFF matches the
    // 16-bit field in the reply.
    if (fields[0] == 0 && a.keypadWrong < 0xFFFF)
        ++a.keypadWrong;
    else if (fields[0] == 1 && a.keypadWrong < kKeypadBlockCount)
        a.keypadWrong = 0;
    Writer w;
    w.U16(a.keypadWrong).Str(u"").Str(u"").U8(a.keypadWrong >= kKeypadBlockCount ? 1 : 0);
    return {OutMessage::Make(kKeypadWrongCountReply, w.bytes())};
}

std::vector<OutMessage> SafetyLockRoad::Respond(std::uint16_t id, const Bytes& fields,
                                                const std::function<void(const std::string&)>& log)
{
    // Held to the end of the call, log calls included, so the log function must not call back into
    // this road: std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> hold(m_mutex);
    // ---- the safety-lock keypad and the second password's panel
    if (id == kKeypadVerdictRequest) {
        // The verdict's body as it came, for the walk's body check
        // (check_mainbarbodies.py).
        log("[safetylock] body 141: " + FormationBodyHex(fields));
        std::vector<OutMessage> out = AnswerKeypadVerdict(m_account, fields);
        // Reading fields[0] is sound here because a non-empty answer means the body had exactly
        // one byte.
        log(out.empty() ? "[safetylock] message 141 does not read"
                        : "[safetylock] message 141: verdict " + std::to_string(fields[0]) + "; reply 177 with " +
                              std::to_string(m_account.keypadWrong) + " wrong entries");
        return out;
    }
    // The team selection's entry (89 {v}): an account with the second
    // password still set hears of it (178 {1, 0}), so that its panel shows.
    if (id == 89 && fields.size() == 1 && m_account.secondPassword) {
        log("[safetylock] team selection entered: second password set; 178 sent");
        return {OutMessage::Make(kSecondPasswordReply, {1, 0})};
    }
    // Has to stand before the general handling of the same id below, or a blocked account could
    // still drop its second password.
    if (id == kSecondPasswordRequest && m_account.keypadWrong >= kKeypadBlockCount) {
        log("[safetylock] message 142 refused: blocked after " + std::to_string(m_account.keypadWrong) +
            " wrong entries");
        return {};
    }
    // ---- (end of the keypad's part)
    if (id == kSecondPasswordRequest) {
        std::vector<OutMessage> out = AnswerSecondPasswordRemoval(m_account, fields);
        log(out.empty() ? "[safetylock] message 142 does not read"
                        : "[safetylock] message 142: second password dropped; reply 178");
        return out;
    }
    if (id != 144)
        return {};
    std::vector<OutMessage> out = AnswerSafetyLockRequest(m_account, fields);
    // Guards the fields[0] below. A body that has bytes but does not parse is logged with its kind
    // and "no reply".
    if (fields.empty()) {
        log("[safetylock] message 144 does not read");
        return out;
    }
    std::string line = "[safetylock] message 144 kind " + std::to_string(fields[0]);
    // The result is the answer's first byte after the id and the kind.
    for (const OutMessage& m : out)
        if (m.payload.size() >= 4)
            line += "; reply 180 kind " + std::to_string(m.payload[2]) + " result " + std::to_string(m.payload[3]);
    log(out.empty() ? line + "; no reply" : line);
    return out;
}

// Returns a copy taken under the mutex, so the caller's snapshot does not follow later messages.
SafetyLockAccount SafetyLockRoad::Account()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_account;
}

}  // namespace ob2test

namespace ob2test {

Responder WithSafetyLockRoad(Responder first, std::shared_ptr<SafetyLockRoad> lock)
{
    // Copies of the returned responder share one road through the shared_ptr, and so one lock
    // state. The pointer must not be null, as it is used unchecked.
    return [first = std::move(first), lock = std::move(lock)](const InMessage& m,
                                                              const std::function<void(const std::string&)>& log) {
        // The first responder may be empty. When it answers, the road is not asked and its state
        // does not move.
        std::vector<Answer> out = first ? first(m, log) : std::vector<Answer> {};
        if (out.empty())
            for (OutMessage& a : lock->Respond(m.id, m.fields, log))
                out.push_back({std::move(a), Fault::None});
        return out;
    };
}

}  // namespace ob2test
