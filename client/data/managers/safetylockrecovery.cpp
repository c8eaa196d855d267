/*
 * Checks what the user enters in the recovery forms and either returns the text of a box to show
 * or hands the request to CSafetyLockClient. An empty text means that the step succeeded, so
 * callers must test for it. The checks run in a fixed order and the first one that fails picks the
 * text. The texts sit in one table that the enum below indexes.
 */
#include "client/data/managers/safetylockrecovery.h"

#include "client/core/app/localizedtext.h"
#include "client/data/managers/clientutil.h"
#include "client/data/managers/safetylock.h"

namespace {

// The order must match the enum below; a text inserted here shifts the ones after it.
SLocalizedText g_recoveryTexts[] = {
    u"핸드폰 인증",
    u"주민번호를 통한 본인 인증",
    u"FAX로 인증",
    u"본인 인증 방법을 선택해야 합니다.",
    u"Orba 온라인 2 사이트 내 [고객센터 - 1:1 문의]를 \n통해 요청해 주시기 바랍니다.",
    u"통신사를 선택해야 합니다.",
    u"핸드폰 번호는 숫자만으로 구성되어야 합니다.",
    u"핸드폰 번호가 너무 짧거나 깁니다.",
    u"인증코드는 숫자만으로 구성되어야 합니다.",
    u"인증코드가 너무 짧거나 깁니다. 인증코드는 6자리여야 합니다.",
    u"안전계정 초기화가 완료되었습니다.",
};
CLocalizedTextRelease g_recoveryTextsRelease(g_recoveryTexts);
// kMethod0 stands for the first three texts, one for each method, so kChooseMethod continues at 3
// and kDone ends at 10.
enum {
    kMethod0,
    kChooseMethod = 3,
    kAskTheSite,
    kChooseCarrier,
    kNumberNotDigits,
    kNumberLength,
    kCodeNotDigits,
    kCodeLength,
    kDone,
};

constexpr int kMinPhoneDigits = 10;
constexpr int kMaxPhoneDigits = 11;
constexpr int kAuthCodeLength = 6;

struct SCarrier {
    const char16_t* shown;
    const char16_t* code;
};
// The shown name and the sent code differ for the third carrier: "LG U+" goes out as LGT.
constexpr SCarrier kCarriers[kCarrierCount] = {{u"SKT", u"SKT"}, {u"KTF", u"KTF"}, {u"LG U+", u"LGT"}};

} // namespace

ZXStringW GetRecoveryMethodText(int method)
{
    return method >= 0 && method <= kRecoveryByFax ? g_recoveryTexts[kMethod0 + method].Get() : ZXStringW();
}

ZXStringW CheckRecoveryChoice(int method, bool& openPhoneForm)
{
    // Cleared first, so the flag is true only on the phone path.
    openPhoneForm = false;
    if (method < 0 || method > kRecoveryByFax)
        return g_recoveryTexts[kChooseMethod].Get();
    if (method == kRecoveryByPhone) {
        openPhoneForm = true;
        return {};
    }
    return g_recoveryTexts[kAskTheSite].Get();
}

ZXStringW GetCarrierText(int carrier)
{
    return carrier >= 0 && carrier < kCarrierCount ? ZXStringW(kCarriers[carrier].shown) : ZXStringW();
}

ZXStringW GetCarrierCode(int carrier)
{
    return carrier >= 0 && carrier < kCarrierCount ? ZXStringW(kCarriers[carrier].code) : ZXStringW();
}

ZXStringW SubmitPhoneNumber(CSafetyLockClient& client, CPane* popup, int carrier, const ZXStringW& part1,
                            const ZXStringW& part2, const ZXStringW& part3)
{
    if (carrier < 0 || carrier >= kCarrierCount)
        return g_recoveryTexts[kChooseCarrier].Get();
    ZXStringW number;
    // Joined before checking, so only the total counts: "0101", "2345" and "6789" make 12 digits
    // and are refused.
    number.Format(u"%s%s%s", part1.c_str(), part2.c_str(), part3.c_str());
    if (!IsAllDigits(number))
        return g_recoveryTexts[kNumberNotDigits].Get();
    // Three empty parts pass the digit check and are caught here.
    if (number.GetLength() < kMinPhoneDigits || number.GetLength() > kMaxPhoneDigits)
        return g_recoveryTexts[kNumberLength].Get();
    ZXStringW text;
    // No separator between code and number: carrier 1 gives "KTF01012345678".
    text.Format(u"%s%s", kCarriers[carrier].code, number.c_str());
    client.SendPhoneNumber(text, popup);
    return {};
}

ZXStringW SubmitAuthCode(CSafetyLockClient& client, CPane* popup, const ZXStringW& code)
{
    // Digits are checked before length, so "12a" gets the digits text.
    if (!IsAllDigits(code))
        return g_recoveryTexts[kCodeNotDigits].Get();
    if (code.GetLength() != kAuthCodeLength)
        return g_recoveryTexts[kCodeLength].Get();
    client.SendAuthCode(code, popup);
    return {};
}

ZXStringW GetRecoveryDoneText() { return g_recoveryTexts[kDone].Get(); }
