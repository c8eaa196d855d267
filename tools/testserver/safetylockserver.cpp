#include "tools/testserver/safetylockserver.h"

#include "tools/testserver/userrecords.h"

namespace ob2test {
namespace {

Bytes TextTail(const std::u16string& text)
{
    Writer w;
    w.Str(text);
    return w.bytes();
}

bool IsRestricted(const SafetyLockState& s)
{
    return s.wrongCount >= kLockFailuresToRestrict && s.restrictSeconds >= 1;
}

// Checks a password block against the account: 0, 102 (counted; the fifth
// starts the restriction) or 103 while restricted.
std::uint8_t CheckPassword(SafetyLockAccount& a, const std::array<std::uint8_t, 8>& block, std::uint32_t length)
{
    if (IsRestricted(a.state))
        return kLockRestricted;
    const auto typed = DecipherPasswordBlock(block, length, a.selector);
    if (typed && !a.password.empty() && *typed == a.password) {
        a.state.wrongCount = 0;
        return kLockOk;
    }
    if (a.state.wrongCount < 255)
        ++a.state.wrongCount;
    if (a.state.wrongCount >= kLockFailuresToRestrict)
        a.state.restrictSeconds = a.restrictFor;
    return kLockWrongPassword;
}

bool IsPhoneRequest(const std::u16string& text)
{
    static const std::u16string carriers[] = {u"SKT", u"KTF", u"LGT"};
    for (const auto& c : carriers) {
        if (text.compare(0, c.size(), c) != 0)
            continue;
        const std::size_t digits = text.size() - c.size();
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
    a.recordedKinds.push_back(q->kind);
    SafetyLockState& s = a.state;
    auto answer = [&](std::uint8_t result, const Bytes& tail = {}) {
        return std::vector<OutMessage>{MakeSafetyLockMessage(q->kind, result, s, tail)};
    };
    switch (q->kind) {
    case 0: {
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
        if (!IsPhoneRequest(q->text))
            return answer(kLockRefused, TextTail(u"등록된 휴대폰 번호가 아닙니다."));
        return answer(kLockOk);
    case 7: {
        const std::u16string expected(a.authCode.begin(), a.authCode.end());
        if (q->text != expected)
            return answer(kLockRefused, TextTail(u"인증번호가 일치하지 않습니다."));
        // The code fits: the lock is reset at once.
        a.password.clear();
        s = SafetyLockState{};
        std::vector<OutMessage> out = answer(kLockOk);
        out.push_back(MakeSafetyLockMessage(13, 1, s));
        return out;
    }
    case 10: {
        const std::uint8_t r = CheckPassword(a, q->block, q->length);
        if (r == kLockOk)
            s.functionMask = q->value;
        return answer(r);
    }
    default:
        return {};  // 11: the acknowledgement has no answer
    }
}

}  // namespace ob2test
