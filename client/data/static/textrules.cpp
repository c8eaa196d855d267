/*
 * Turns text fields into values: truth words, dates, numbers, word lists, nation checks and
 * display names. The parsers take views and answer unusable input with a fallback such as 0 or an
 * empty string; for truth words a flag also reports it, which CheckBool turns into a log line.
 * Comparisons without regard to case fold only the letters A to Z. The only state kept between
 * calls is the localized name tables, set up on first use.
 */
#include "client/data/static/textrules.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/static/statblock.h"
#include "platform/base/utf.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

namespace {

// Includes the full-width space U+3000, so East Asian text is trimmed and split at it too.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool ContainsNoCase(std::u16string_view hay, std::u16string_view needle)
{
    if (needle.size() > hay.size())
        return false;
    // An empty needle matches at once, even in an empty text.
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (EqualsNoCase(hay.substr(i, needle.size()), needle))
            return true;
    return false;
}

// text (of the word's length) is word in any case. The word's units are
// lower-case letters, each of which has bit 5 set: a unit with that bit set
// equals one only when it is that letter in either case, the same test as
// comparing lower-cased without a branch per unit.
template <std::size_t N>
bool IsWordNoCase(std::u16string_view text, const char16_t (&word)[N])
{
    // The caller must have checked the length, since text is indexed without a bound. N counts the
    // word's closing zero, hence i + 1 < N. A 'T' (0x54) becomes 0x74, equal to 't', and leaves no
    // bit in differ.
    unsigned differ = 0;
    for (std::size_t i = 0; i + 1 < N; ++i)
        differ |= static_cast<unsigned>((text[i] | 0x20) ^ word[i]);
    return differ == 0;
}

} // namespace

int ReadTruthWord(std::u16string_view text, bool& invalid)
{
    // The four words differ in length: the length picks the one to compare
    // (player rows hold a dozen of these words each).
    invalid = false;
    switch (text.size()) {
    case 4:
        if (IsWordNoCase(text, u"true"))
            return 1;
        break;
    case 3:
        if (IsWordNoCase(text, u"yes"))
            return 1;
        break;
    case 5:
        if (IsWordNoCase(text, u"false"))
            return 0;
        break;
    case 2:
        if (IsWordNoCase(text, u"no"))
            return 0;
        break;
    default:
        break;
    }
    // Anything else also yields 0, so only the flag tells a bad word from "no" or "false".
    invalid = true;
    return 0;
}

void LogInvalidTruthWord() { LogError("invalid input at CheckBool function\n"); }

int CheckBool(std::u16string_view text)
{
    bool invalid = false;
    const int value = ReadTruthWord(text, invalid);
    if (invalid)
        LogInvalidTruthWord();
    return value;
}

// Reads month/day/year and stops at the first space: "7/15/2024 10:30" gives month 7, day 15 and
// year 2024. The other members of out stay zero.
void ParseDate(std::u16string_view text, SYSTEMTIME& out)
{
    out = SYSTEMTIME {};
    constexpr std::size_t kFieldChars = 15;
    char16_t field[kFieldChars + 1];
    std::size_t used = 0;
    // Ends the gathered field with a zero, converts it and empties the buffer for the next one.
    auto take = [&] {
        field[used] = 0;
        const int v = WStrToInt(field);
        used = 0;
        return static_cast<WORD>(v);
    };
    for (char16_t c : text) {
        if (c == u'/') {
            const WORD v = take();
            // Zero marks a part as not yet set, so fields fill the month first and then the day; a
            // further field before a slash is dropped.
            if (out.wMonth == 0)
                out.wMonth = v;
            else if (out.wDay == 0)
                out.wDay = v;
            continue;
        }
        if (c == u' ') {
            out.wYear = take();
            return;
        }
        // Characters past the 15th of a field are ignored, which keeps the last place free for the
        // closing zero.
        if (used < kFieldChars)
            field[used++] = c;
    }
    // Without a space the year is whatever follows the last slash.
    out.wYear = take();
}

std::vector<ZXStringW> SplitWords(std::u16string_view text)
{
    std::vector<ZXStringW> words;
    std::size_t i = 0;
    while (i < text.size()) {
        // A quote opens a quoted word only at the start of a word: a "b c" d gives three words,
        // the second being b c. Inside an unquoted word it is an ordinary character.
        const bool quoted = text[i] == u'"';
        if (quoted)
            ++i;
        const std::size_t end = text.find(quoted ? u'"' : u' ', i);
        const std::size_t stop = end == std::u16string_view::npos ? text.size() : end;
        // Skips the empty pieces that runs of spaces, an empty pair of quotes or the space after a
        // closing quote produce.
        if (stop > i)
            words.push_back(ToZ(text.substr(i, stop - i)));
        // The last word, or a quote left open, takes the rest of the text.
        if (end == std::u16string_view::npos)
            break;
        i = end + 1;
    }
    return words;
}

int IsForCurrentNation(std::u16string_view words, int nation)
{
    // These are substring tests, so the separator between the names does not matter: "korea,japan"
    // holds for nations 0 and 3.
    if (ContainsNoCase(words, u"all"))
        return 1;
    const char16_t* word = nullptr;
    switch (nation) {
    case 0: word = u"korea"; break;
    case 1: word = u"china"; break;
    case 3: word = u"japan"; break;
    case 4: word = u"english"; break;
    case 5: word = u"thailand"; break;
    case 6: word = u"vietnam"; break;
    case 7: word = u"indonesia"; break;
    // A nation without a word here, such as 2, is matched by "all" alone.
    default: return 0;
    }
    return ContainsNoCase(words, word) ? 1 : 0;
}

bool NamesThailand(std::u16string_view words) { return ContainsNoCase(words, u"thailand"); }

ZXStringW ReplaceBackslashN(std::u16string_view text)
{
    std::u16string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end, or before any other character, is kept as it is.
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
            s += u'\n';
            ++i;
        } else {
            s += text[i];
        }
    }
    return ToZ(s);
}

ZXStringW LowerText(std::u16string_view text)
{
    std::u16string s(text);
    for (auto& c : s)
        c = Lower(c);
    return ToZ(s);
}

// The result is a view into the caller's text and lives only as long as that text; a text of
// blanks alone gives an empty view.
std::u16string_view TrimBlanks(std::u16string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// The first word stays whole and goes last, after the initials of the next two: "Alpha Beta Gamma"
// becomes "B. G. Alpha". Words after the third are ignored, and a text without words gives a
// single space.
ZXStringW MakeInitialsName(std::u16string_view text)
{
    if (text.empty())
        return ZXStringW(u" ");
    // Split into words at blanks.
    std::u16string_view words[3];
    int count = 0;
    size_t i = 0;
    while (i < text.size() && count < 3) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        // Trailing blanks leave an empty stretch here, which must not count as a word because its
        // first character is read below.
        if (i > start)
            words[count++] = text.substr(start, i - start);
    }
    ZXStringW out;
    if (count == 0)
        return ZXStringW(u" ");
    if (count == 1)
        return ToZ(words[0]);
    if (count == 2)
        return out.Format(u"%c. %s", words[1][0], ToZ(words[0]));
    return out.Format(u"%c. %c. %s", words[1][0], words[2][0], ToZ(words[0]));
}

ZXStringW FirstWord(std::u16string_view text)
{
    size_t n = 0;
    // Leading blanks are not skipped, so a text that starts with one gives an empty result. The
    // length is held to 255 units.
    while (n < text.size() && n < 255 && !IsBlank(text[n]))
        ++n;
    return ToZ(text.substr(0, n));
}

ZXStringW GetPositionName(int code, bool abbreviate)
{
    static SLocalizedText names[] = {
        {u"GK"},   {u"SW"},  {u"RWB"},  {u"RB"},  {u"RCB"},  {u"CB"},  {u"LCB"}, {u"LB"},  {u"LWB"}, {u"RDM"},
        {u"RCDM"}, {u"CDM"}, {u"LCDM"}, {u"LDM"}, {u"RWM"},  {u"RM"},  {u"RCM"}, {u"CM"},  {u"LCM"}, {u"LM"},
        {u"LWM"},  {u"RAM"}, {u"RCAM"}, {u"CAM"}, {u"LCAM"}, {u"LAM"}, {u"RF"},  {u"CF"},  {u"LF"},  {u"RS"},
        {u"ST"},   {u"LS"},  {u"SUB"},  {u"RES"}, {u"RES"},  {u"RES"}, {u"LOCK"}, {u"TRA"}};
    // Built after the names and therefore destroyed before them, so they still exist when it runs.
    static CLocalizedTextRelease const release(names);
    // Only the low byte counts: 256 names the same position as 0, and -1 becomes 255, past the
    // table's last code of 37, which gives an empty name.
    const int index = code & 0xFF;
    if (index >= static_cast<int>(std::size(names)))
        return {};
    ZXStringW name(names[index].GetText());
    // Drops the side letter of four-letter names, so RCDM becomes CDM; three-letter names such as
    // RCB keep theirs.
    if (abbreviate && name.GetLength() == 4)
        return name.Right(3);
    return name;
}

ZXStringW GetPositidaZuriName(int code)
{
    static SLocalizedText lines[] = {{u"골키퍼"}, {u"수비수"}, {u"미드필더"}, {u"공격수"}, {u"선수"}};
    static CLocalizedTextRelease const release(lines);
    const int line = GetPositidaZuri(code);
    // Groups 0 to 3 index the lines directly; -1, for any other code, takes the general fifth
    // line.
    return ZXStringW(lines[line < 0 ? 4 : line].GetText());
}

std::string LogText(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

std::int32_t ScanInt(std::u16string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    // Unsigned arithmetic makes too many digits wrap around instead of overflowing a signed value:
    // "4294967297" gives 1. Reading stops at the first non-digit, so "12ab" gives 12 and a text
    // without digits 0.
    std::uint32_t v = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        v = v * 10 + static_cast<std::uint32_t>(s[i] - u'0');
    // Negating while unsigned lets "-2147483648" come out right, although its digits alone do not
    // fit in 32 signed bits.
    return static_cast<std::int32_t>(negative ? 0u - v : v);
}

double ReadDecimal(std::u16string_view text)
{
    std::string narrow;
    // A unit outside ASCII becomes '?', at which strtod stops, so the number before it still
    // counts; a text that starts with no number gives 0.
    for (char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return std::strtod(narrow.c_str(), nullptr);
}

float ReadFraction(std::u16string_view text)
{
    return static_cast<float>(ReadDecimal(text));
}
