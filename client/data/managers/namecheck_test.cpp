/*
 * Runs the name checks over tables of texts and expected messages, then compares the byte lengths
 * with those Python's codecs give for the same texts. Tests whose results depend on the ANSI code
 * page set it through AnsiPage, which restores the earlier page when it leaves scope. The rows sit
 * on both sides of each limit, and some break two rules at once to fix which message wins. The
 * Python comparison is skipped on a machine without the interpreter.
 */
#include "client/data/managers/namecheck.h"

#include "client/core/app/translation_test.h"
#include "client/data/static/staticdata_test.h"
#include "platform/base/codepage.h"
#include "platform/testing/capture.h"
#include "platform/testing/child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

ZXStringW Z(const std::u16string& s) { return ZXStringW(s.c_str(), static_cast<int>(s.size())); }

// Runs the test with the given ANSI code page and puts the previous back.
struct AnsiPage {
    // Members are initialised before the constructor body runs, so this holds the page from before
    // the change.
    UINT saved = GetACP();
    explicit AnsiPage(UINT page) { EXPECT_TRUE(platform::SetAnsiCodePage(page)); }
    ~AnsiPage() { platform::SetAnsiCodePage(saved); }
};

std::u16string Repeat(const std::u16string& unit, int n)
{
    std::u16string out;
    for (int i = 0; i < n; ++i)
        out += unit;
    return out;
}

const std::u16string kLabel = u"감독 이름";
const std::u16string kEmptyMsg = u"감독 이름을 입력하여 주십시오.";
const std::u16string kShortMsg = u"감독 이름은 한글 2글자, 영문 3자 이상이어야 합니다.";
const std::u16string kLongMsg = u"감독 이름이 너무 깁니다.";
const std::u16string kSpaceMsg = u"감독 이름에 빈 칸을 사용할 수 없습니다.";
const std::u16string kCharMsg = u"감독 이름에 한자 또는 특수문자를 사용할 수 없습니다.";

TEST(NameCheck, ValidateNameTextRulesInOrder)
{
    // The Hangul rows count on two bytes per syllable, which holds for 949 but not for every code
    // page.
    AnsiPage page(949);
    // Rows come in pairs around a limit. In nation 1, 19 letters plus the zero make 20 and pass,
    // while 20 make 21 and fail. Eight Latin letters fail in nation 3, which counts characters up
    // to 7, yet pass in nation 4, which allows 14 bytes. The 16-letter row with a space expects
    // the length message, because length is tested before spaces.
    struct SCase {
        const char* name;
        int nation;
        std::u16string text, expected;
    } const cases[] = {
        {"empty", 0, u"", kEmptyMsg},
        {"one syllable is 2 bytes", 0, u"김", kShortMsg},
        {"two syllables pass", 0, u"김철", u""},
        {"two latin letters", 0, u"ab", kShortMsg},
        {"three latin letters pass", 0, u"abc", u""},
        {"7 syllables are 14 bytes", 0, Repeat(u"가", 7), u""},
        {"8 syllables are 16 bytes", 0, Repeat(u"가", 8), kLongMsg},
        {"14 latin letters", 4, Repeat(u"a", 14), u""},
        {"15 latin letters", 4, Repeat(u"a", 15), kLongMsg},
        {"japan 7 characters", 3, Repeat(u"あ", 7), u""},
        {"japan 8 characters", 3, Repeat(u"あ", 8), kLongMsg},
        {"japan 8 latin letters", 3, Repeat(u"a", 8), kLongMsg},
        {"8 latin letters elsewhere", 4, Repeat(u"a", 8), u""},
        {"china 19 utf-8 bytes", 1, Repeat(u"a", 19), u""},
        {"china 20 utf-8 bytes", 1, Repeat(u"a", 20), kLongMsg},
        {"too long with a space is too long", 0, u"abcdefgh ijklmno", kLongMsg},
        {"space", 0, u"ab cd", kSpaceMsg},
        {"hanja refused in korea", 0, u"김金철", kCharMsg},
        {"symbol refused in korea", 0, u"abc!", kCharMsg},
        {"digits and hangul in korea", 0, u"김철7", u""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(W(ValidateNameText(Z(c.text), Z(kLabel), c.nation)), c.expected) << c.name;
}

// The edition's translation of a message is the format only when it asks
// for the one label; otherwise it is shown as it stands.
TEST(NameCheck, TranslatedMessagesAreCheckedBeforeTheyFormat)
{
    const struct
    {
        const char16_t* translation;
        std::u16string shown;
    } cases[] = {{u"Enter the %s.", u"Enter the Name."}, {u"Enter %d %s.", u"Enter %d %s."}};
    for (const auto& c : cases) {
        // Made inside the loop, so one row's translation is gone before the next row sets its own.
        STestTranslations edition {{u"%s을 입력하여 주십시오.", c.translation}};
        // The empty name stops at the first rule, so the nation passed here has no effect on the
        // result.
        EXPECT_EQ(ToU16String(ValidateNameText(ZXStringW(), ZXStringW(u"Name"), 4)), c.shown);
    }
}

TEST(NameCheck, NicknameRules)
{
    AnsiPage page(949);
    TestWorld w;
    w.Set(u"curses.db", u"바보\u260E멍청이\u261EAdmin\u260EStupid\n");
    // CheckNickname takes no store and reads the published one, so this store must stay alive
    // until the last row has run.
    auto data = w.Make();
    ASSERT_EQ(data->LoadCurseTable(), 1);
    // The first row has both a banned word and a space and expects the banned-word message, which
    // fixes the order of the two tests. Its text holds ADMINs and the table Admin, yet the message
    // shows admin: the match ignores case and the word is reported in lower case. The empty
    // nickname has no message of its own and gets the one for too short.
    struct SCase {
        const char* name;
        std::u16string text, expected;
    } const cases[] = {
        {"banned word with a space names the word", u"the ADMINs", u"[admin]은/는 사용할 수 없는 단어입니다."},
        {"korean banned word", u"나는바보", u"[바보]은/는 사용할 수 없는 단어입니다."},
        {"curse word", u"xstupidx", u"[stupid]은/는 사용할 수 없는 단어입니다."},
        {"space", u"ab cd", u"닉네임에 빈칸을 사용할 수 없습니다."},
        {"one syllable", u"김", u"닉네임은 한글 2자, 영문 3자 이상이어야 합니다."},
        {"empty", u"", u"닉네임은 한글 2자, 영문 3자 이상이어야 합니다."},
        {"three letters", u"abc", u""},
        {"7 syllables", Repeat(u"닉", 7), u""},
        {"8 syllables", Repeat(u"닉", 8), u"닉네임이 너무 깁니다."},
        {"15 letters", Repeat(u"n", 15), u"닉네임이 너무 깁니다."},
        {"symbols are the server's business", u"a!b#", u""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(W(CheckNickname(Z(c.text))), c.expected) << c.name;
}

TEST(NameCheck, CharacterTests)
{
    // The rows with U+AC00, U+D7A3 and U+D7A4 pin both ends of the syllable range and the first
    // code past it. The mixed row separates the two Hangul tests: one syllable satisfies
    // ContainsHangul, one Latin letter defeats IsAllHangul.
    struct SCase {
        const char* name;
        std::u16string text;
        bool allHangul, hangul, digit;
    } const cases[] = {
        {"empty", u"", false, false, false},
        {"korean name", u"김철수", true, true, false},
        {"korean with a latin letter", u"김a", false, true, false},
        {"first and last syllables", u"\uAC00\uD7A3", true, true, false},
        {"jamo is no syllable", u"\u3131", false, false, false},
        {"past the last syllable", u"\uD7A4", false, false, false},
        {"digits", u"ab9", false, false, true},
        {"fullwidth digit is no digit", u"\uFF11", false, false, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(IsAllHangul(Z(c.text)), c.allHangul) << c.name;
        EXPECT_EQ(ContainsHangul(Z(c.text)), c.hangul) << c.name;
        EXPECT_EQ(ContainsDigit(Z(c.text)), c.digit) << c.name;
    }
}

std::string ToUtf8(const std::u16string& s)
{
    // The first call measures and the second fills a buffer of just that size; with an explicit
    // source length neither counts a terminator.
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Python's own codecs measure the same texts (a character the page lacks
// becomes one '?', as in the ANSI conversion): one length per text.
std::vector<int> PythonLengths(const std::vector<std::u16string>& texts, const char* codec)
{
    // Each text travels as the hex of its UTF-8 bytes, so the command line stays plain ASCII and
    // needs no quoting. For example 김 becomes eab980, which Python decodes and encodes again as
    // two bytes in cp949.
    std::string cmd = std::string("/usr/bin/python3 -c \"import sys\nfor h in sys.argv[2:]: "
                                  "print(len(bytes.fromhex(h).decode('utf-8').encode(sys.argv[1], 'replace')))\" ") +
                      codec;
    // Two hex digits and the terminator.
    char b[3];
    for (const auto& t : texts) {
        cmd += " ";
        // The loop variable is unsigned because a negative char would widen to an int printed with
        // eight digits, such as ffffffea for ea.
        for (unsigned char c : ToUtf8(t)) {
            std::snprintf(b, sizeof b, "%02x", c);
            cmd += b;
        }
    }
    std::vector<int> out;
    std::istringstream in(CommandOutput(cmd));
    for (int n; in >> n;)
        out.push_back(n);
    return out;
}

TEST(NameCheck, ByteLengthsAgreeWithPythonCodecs)
{
    if (!IsExecutable("/usr/bin/python3"))
        GTEST_SKIP() << "python3 is not installed";
    // Hangul is absent from page 936, so these texts also measure replacements: 김a7 takes 2 + 1 +
    // 1 = 4 bytes under 949 but 1 + 1 + 1 = 3 under 936.
    const std::vector<std::u16string> texts = {u"김", u"김철수", u"abc", u"김a7", u"中国队", u"北京abc", Repeat(u"가", 8)};
    const std::vector<int> cp949 = PythonLengths(texts, "cp949");
    const std::vector<int> cp936 = PythonLengths(texts, "cp936");
    const std::vector<int> utf8 = PythonLengths(texts, "utf-8");
    // A Python run that fails prints fewer numbers; stopping here keeps the loop below from
    // reading past the end of a list.
    ASSERT_EQ(cp949.size(), texts.size());
    ASSERT_EQ(cp936.size(), texts.size());
    ASSERT_EQ(utf8.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ZXStringW t = Z(texts[i]);
        {
            // The inner block ends this page's holder before the next one records and changes the
            // page.
            AnsiPage page(949);
            EXPECT_EQ(GetAnsiByteLength(t), cp949[i]) << ToUtf8(texts[i]);
        }
        {
            AnsiPage page(936);
            EXPECT_EQ(GetAnsiByteLength(t), cp936[i]) << ToUtf8(texts[i]);
        }
        // UTF-8 lengths do not depend on the ANSI page, so this is checked outside both blocks;
        // the 1 is the terminating zero.
        EXPECT_EQ(GetUtf8ByteLengthWithZero(t), utf8[i] + 1) << ToUtf8(texts[i]);
    }
}

} // namespace
