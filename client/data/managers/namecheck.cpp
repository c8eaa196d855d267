/*
 * Tests typed names against length, space and character rules and gives back the message of the
 * first rule that fails, or an empty text when none does. ValidateNameText puts the caller's label
 * into the message and varies the upper length limit by nation; CheckNickname looks for a banned
 * word first and has one limit for every nation. The minimum, and the maximum outside nations 1
 * and 3, are counted in bytes of the current ANSI code page, so the result for a text can change
 * with that page.
 */
#include "client/data/managers/namecheck.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/nation.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/clientutil.h"
#include "client/data/static/permanentdata.h"
#include "platform/base/codepage.h"

namespace {

SLocalizedText g_nameTexts[] = {
    u"%s을 입력하여 주십시오.",
    u"%s은 한글 2글자, 영문 3자 이상이어야 합니다.",
    u"%s이 너무 깁니다.",
    u"%s에 빈 칸을 사용할 수 없습니다.",
    u"%s에 한자 또는 특수문자를 사용할 수 없습니다.",
    u"[%s]은/는 사용할 수 없는 단어입니다.",
    u"닉네임에 빈칸을 사용할 수 없습니다.",
    u"닉네임은 한글 2자, 영문 3자 이상이어야 합니다.",
    u"닉네임이 너무 깁니다.",
};
CLocalizedTextRelease g_nameTextsRelease(g_nameTexts);
// Indexes into g_nameTexts by position: a text added or moved there needs the same change here.
enum {
    kEmpty,
    kTooShort,
    kTooLong,
    kSpace,
    kBadCharacters,
    kBannedWord,
    kNicknameSpace,
    kNicknameTooShort,
    kNicknameTooLong,
};

// At least two Hangul syllables or three single-byte letters.
constexpr int kMinAnsiBytes = 3;
// Seven Hangul syllables at two bytes each in code page 949 just fit: 7 * 2 = 14.
constexpr int kMaxAnsiBytes = 14;
constexpr int kMaxJapanCharacters = 7;
// The terminating zero is part of the count, so 19 bytes of text pass (19 + 1 = 20) and 20 do not.
constexpr int kMaxChinaUtf8BytesWithZero = 20;
constexpr int kNationChina = 1;
constexpr int kNationJapan = 3;

bool IsHangulSyllable(char16_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

bool ContainsSpace(const ZXStringW& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == u' ')
            return true;
    return false;
}

int ByteLength(const ZXStringW& text, UINT codePage)
{
    // WideCharToMultiByte treats a source length of 0 as an error, so an empty text is answered
    // before the call.
    if (text.GetLength() == 0)
        return 0;
    // A null buffer of size 0 makes the call measure only; the explicit source length keeps a
    // terminator out of the count.
    const int n = WideCharToMultiByte(codePage, 0, text.c_str(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    return n > 0 ? n : 0;
}

// A translation that asks for other than the one text is shown as it stands.
ZXStringW Formatted(int which, const ZXStringW& arg)
{
    std::u16string out;
    FormatTranslated(out, g_nameTexts[which].source, "s", arg.c_str() ? arg.c_str() : u"");
    return ZXStringW(out.c_str(), static_cast<int>(out.size()));
}

bool IsTooLong(const ZXStringW& name, int nation)
{
    switch (nation) {
    case kNationJapan:
        return name.GetLength() > kMaxJapanCharacters;
    case kNationChina:
        return GetUtf8ByteLengthWithZero(name) > kMaxChinaUtf8BytesWithZero;
    default:
        return GetAnsiByteLength(name) > kMaxAnsiBytes;
    }
}

} // namespace

int GetAnsiByteLength(const ZXStringW& text) { return ByteLength(text, CP_ACP); }

int GetUtf8ByteLengthWithZero(const ZXStringW& text) { return ByteLength(text, CP_UTF8) + 1; }

ZXStringW ValidateNameText(const ZXStringW& name, const ZXStringW& label)
{
    return ValidateNameText(name, label, GetNationCode());
}

ZXStringW ValidateNameText(const ZXStringW& name, const ZXStringW& label, int nation)
{
    // An empty name would also fail the minimum below, so it is tested first to get its own
    // message.
    if (name.GetLength() == 0)
        return Formatted(kEmpty, label);
    if (GetAnsiByteLength(name) < kMinAnsiBytes)
        return Formatted(kTooShort, label);
    if (IsTooLong(name, nation))
        return Formatted(kTooLong, label);
    if (ContainsSpace(name))
        return Formatted(kSpace, label);
    if (!IsNameTextAllowedForNation(name, nation))
        return Formatted(kBadCharacters, label);
    return {};
}

ZXStringW CheckNickname(const ZXStringW& nickname)
{
    // With no published store the banned-word test is passed over and the remaining rules still
    // apply.
    if (const COBPermanentData* data = COBPermanentData::Published())
        if (const ZXStringW* word = data->FindBannedWord(nickname.c_str()))
            return Formatted(kBannedWord, *word);
    if (ContainsSpace(nickname))
        return g_nameTexts[kNicknameSpace].Get();
    const int bytes = GetAnsiByteLength(nickname);
    if (bytes < kMinAnsiBytes)
        return g_nameTexts[kNicknameTooShort].Get();
    if (bytes > kMaxAnsiBytes)
        return g_nameTexts[kNicknameTooLong].Get();
    return {};
}

bool IsAllHangul(const ZXStringW& text)
{
    // Without this the loop would find nothing wrong in an empty text and report true.
    if (text.GetLength() == 0)
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsHangulSyllable(text[i]))
            return false;
    return true;
}

bool ContainsHangul(const ZXStringW& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (IsHangulSyllable(text[i]))
            return true;
    return false;
}

bool ContainsDigit(const ZXStringW& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= u'0' && text[i] <= u'9')
            return true;
    return false;
}
