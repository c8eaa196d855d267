/*
 * Prepares and reads what the regional log-in exchanges with the server and receives from the
 * portal. Account and password texts are scrambled, hashed or deciphered here, replies are turned
 * into plain structs, and outgoing messages are built field by field. The one piece of shared
 * state is the settings object, created on first use from the fixed shift table and the user's key
 * file. The launch argument decoder does not reach for it: its key and the current time come in as
 * parameters. Buffers that held passwords or keys are wiped in several places before they are
 * released.
 */
#include "client/screens/login/regionallogin.h"

#include "client/core/app/log.h"
#include "client/core/app/moduleutil.h"
#include "client/core/framework/crypto/rijndael.h"
#include "client/core/framework/crypto/secure_wipe.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/crypto/sha1.h"
#include "client/screens/login/loginfields.h"
#include "platform/base/codepage.h"
#include "platform/base/utf.h"
#include "platform/cmdline/cmdline.h"
#include "platform/paths/paths.h"


#include <cstring>

namespace {

// Each round draws a new 32-bit value and maps its remainder by 9 to a shift; the first round
// gives remainder 3, so the first entry is 4. Changing the seed, the shift counts or their order
// makes stored accounts unreadable.
std::array<std::uint8_t, kInitCodeTableSize> DefaultInitCodeTable()
{
    // A fixed pseudo-random walk over 1..9: the values only have to stay the
    // same between runs so that a remembered account reads back.
    std::array<std::uint8_t, kInitCodeTableSize> table {};
    std::uint32_t x = 0x2545F491u;
    for (auto& v : table) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = static_cast<std::uint8_t>(1 + x % 9);
    }
    return table;
}

// Converts in two passes: the first call measures, the second fills. The length is passed
// explicitly, so no terminating zero is counted or written. Empty input returns early because the
// Windows call treats a zero length as an error.
std::string ToAnsi(std::u16string const& text)
{
    if (text.empty())
        return {};
    auto w = reinterpret_cast<LPCWSTR>(text.data());
    const int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string FromAnsi(std::string const& bytes)
{
    if (bytes.empty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<LPWSTR>(out.data()),
                        n);
    return out;
}

std::u16string HexOf(const std::uint8_t* p, std::size_t n, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(static_cast<char16_t>(digits[p[i] >> 4]));
        out.push_back(static_cast<char16_t>(digits[p[i] & 15]));
    }
    return out;
}

// Lower-case digits give -1 like any other stray character, which makes DecodeLaunchArgument
// refuse the whole argument.
int UpperHexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

SRegionalLoginSettings DefaultRegionalLoginSettings()
{
    SRegionalLoginSettings s;
    s.initCodeTable = DefaultInitCodeTable();
    return s;
}

std::string ReadLaunchKeyFile(std::string const& path)
{
    std::string text, error;
    // A key line and its line end; anything longer is not a key file.
    if (!ReadPrivateFile(path.c_str(), kLaunchKeyBytes + 2, text, error)) {
        // A file that cannot be opened is the ordinary case of having no key, so it stays silent.
        // The test compares the error text itself, so it must match the wording ReadPrivateFile
        // uses.
        if (error != "cannot open it")
            LogError("[RegionalLogin] the launch key file is not used: %s", error.c_str());
        return {};
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.size() != kLaunchKeyBytes) {
        // Contents of the wrong length may still be most of a real key, so they are wiped and the
        // log gives only the expected length.
        SecureWipe(text.data(), text.size());
        LogError("[RegionalLogin] the launch key file is not used: the key is not %zu characters", kLaunchKeyBytes);
        return {};
    }
    return text;
}

SRegionalLoginSettings& RegionalLoginSettings()
{
    // Initialised once, on the first call; a key file changed later is not noticed until the next
    // start. Callers get a reference to the one object, so a change made through it is seen by all
    // of them.
    static SRegionalLoginSettings settings = [] {
        SRegionalLoginSettings s = DefaultRegionalLoginSettings();
        s.launchKey = ReadLaunchKeyFile(platform::Utf16ToUtf8(GetUserConfigFolder()) + "/" + kLaunchKeyFileName);
        return s;
    }();
    return settings;
}

std::u16string ScrambleInitCode(std::u16string const& text, bool storing,
                                std::array<std::uint8_t, kInitCodeTableSize> const& table)
{
    if (text.size() > table.size())
        return {};
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto shift = table[i];
        // The cast wraps at 16 bits in both directions, so reading undoes storing even for
        // characters smaller than their shift. With a first entry of 4, "a" (97) is stored as "]"
        // (93) and read back as 97.
        out[i] = static_cast<char16_t>(storing ? out[i] - shift : out[i] + shift);
    }
    return out;
}

std::u16string ScrambleInitCode(std::u16string const& text, bool storing)
{
    return ScrambleInitCode(text, storing, RegionalLoginSettings().initCodeTable);
}

std::u16string MakeRegionalPasswordHash(std::u16string const& password, std::u16string const& salt)
{
    std::u16string plain = password;
    for (auto& c : plain)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    // The salt is added after the lower-casing, so its own letter case counts in the hash. Only A
    // to Z are folded; accented capitals stay as typed.
    plain += salt;
    std::string bytes = ToAnsi(plain);
    const auto digest = Sha1Digest(bytes.data(), bytes.size());
    SecureWipe(bytes.data(), bytes.size());
    SecureWipe(plain.data(), plain.size() * sizeof(char16_t));
    return HexOf(digest.data(), digest.size(), true);
}

std::u16string MD5HexText(std::u16string const& text)
{
    std::string bytes = ToAnsi(text);
    const std::string hex = MD5Hex(bytes);
    SecureWipe(bytes.data(), bytes.size());
    return std::u16string(hex.begin(), hex.end());
}

bool DecodeLaunchArgument(std::u16string const& hex, std::string const& key, std::int64_t now,
                          SLaunchCredentials& out)
{
    out = {};
    constexpr int kBlock = 32;
    static_assert(kLaunchKeyBytes == kBlock, "the key is one block long");
    if (key.size() != kLaunchKeyBytes || hex.empty() || hex.size() % 2 != 0 ||
        hex.size() > kLaunchArgumentMaxHex)
        return false;
    // The length check above bounds the writes below: 128 hexadecimal characters make exactly
    // these 64 bytes.
    std::uint8_t bytes[2 * kBlock] = {};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = UpperHexValue(hex[i]), lo = UpperHexValue(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i / 2] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    // Both blocks are deciphered on their own; a short argument leaves zero
    // bytes, which end the plain text.
    CRijndael cipher;
    cipher.MakeKey(key.data(), nullptr, kBlock, kBlock);
    cipher.Decrypt(bytes, bytes, sizeof bytes);
    // Two full blocks of text leave no zero byte, so the search for the end must be bounded by the
    // buffer size.
    std::string plain(reinterpret_cast<char*>(bytes), strnlen(reinterpret_cast<char*>(bytes), sizeof bytes));
    SecureWipe(bytes, sizeof bytes);
    std::u16string text = FromAnsi(plain);
    SecureWipe(plain.data(), plain.size());

    // For "ann|pw|1000" the bars are at 3 and 6, giving account "ann", password "pw" and time
    // 1000. A third bar would fall into the time and fail the digit check, so neither name nor
    // password can contain one.
    const auto bar1 = text.find(u'|');
    const auto bar2 = bar1 == std::u16string::npos ? bar1 : text.find(u'|', bar1 + 1);
    bool ok = bar2 != std::u16string::npos;
    std::int64_t time = 0;
    if (ok) {
        const std::u16string stamp = text.substr(bar2 + 1);
        ok = !stamp.empty() && stamp.size() <= 18;
        for (char16_t c : stamp) {
            if (c < u'0' || c > u'9') {
                ok = false;
                break;
            }
            time = time * 10 + (c - u'0');
        }
    }
    // Only an old text is refused: the portal's clock may run ahead of ours.
    ok = ok && now - time <= kLaunchArgumentMaxAge;
    if (ok) {
        out.account = text.substr(0, bar1);
        out.password = text.substr(bar1 + 1, bar2 - bar1 - 1);
        out.time = time;
    }
    SecureWipe(text.data(), text.size() * sizeof(char16_t));
    return ok;
}

SInitCodeReply ReadInitCodeReply(CInPacket& packet)
{
    SInitCodeReply r;
    r.result = packet.ReadU8();
    // Any other result leaves the number at 0 and the salt empty, so callers must look at the
    // result first.
    if (r.result == 0) {
        r.userNumber = packet.ReadU32();
        auto salt = packet.ReadString();
        r.salt.assign(salt.c_str(), static_cast<std::size_t>(salt.GetLength()));
    }
    return r;
}

SMatrixCardReply ReadMatrixCardReply(CInPacket& packet)
{
    SMatrixCardReply r;
    r.result = packet.ReadU8();
    if (r.result != 0)
        return r;
    r.kind = packet.ReadU8();
    if (r.kind != 1)
        return r;
    // One cell is two 32-bit numbers, hence 8 bytes. The count is checked against the packet
    // before the reserve, so a false one cannot cause a huge allocation.
    const std::uint32_t n = packet.ReadBoundedCount(4, 8);
    r.cells.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t column = packet.ReadU32();
        const std::uint32_t row = packet.ReadU32();
        // A cell off the card can be neither named nor marked.
        if (column >= kMatrixCardColumns || row >= kMatrixCardRows)
            throw ZException(ZEXC_BAD_DATA);
        r.cells.emplace_back(column, row);
    }
    return r;
}

SRegionalFields SplitRegionalArgument(std::u16string const& argument)
{
    SRegionalFields f;
    std::vector<std::u16string> tokens = SplitAtBars(argument);
    for (auto& t : tokens)
        if (t.size() > kRegionalFieldMax)
            t.resize(kRegionalFieldMax);
    // Missing trailing fields read as empty texts instead of running past the list.
    auto take = [&](std::size_t i) { return i < tokens.size() ? tokens[i] : std::u16string(); };
    f.r1 = LoginFieldNumber(take(0));
    f.r2 = take(1);
    f.r3 = take(2);
    f.r4 = take(3);
    f.r5 = take(4);
    if (tokens.size() > 5)
        f.after.assign(tokens.begin() + 5, tokens.end());
    return f;
}

CSendPacket BuildSystemReportMessage(SSystemReport const& r)
{
    CSendPacket p(kSystemReportMessage);
    // The first four texts travel as one tab-separated string; the fields after it are written
    // separately, in the order the message requires.
    PutString(p, r.os + u'\t' + r.cpu + u'\t' + r.ram + u'\t' + r.video);
    p.WriteU16(r.memoryLoad);
    p.WriteU16(r.freeMemory);
    p.WriteU16(r.totalMemory);
    PutString(p, r.processor);
    PutString(p, r.system);
    PutString(p, r.driver);
    p.WriteU16(r.width);
    p.WriteU16(r.height);
    p.WriteU16(r.depth);
    PutString(p, r.inputMethod);
    return p;
}

CSendPacket BuildAccountMessage(std::u16string const& account)
{
    CSendPacket p(kAccountMessage);
    PutString(p, account);
    return p;
}

// The leading 0 marks the log-in proper, while BuildMatrixAnswerMessage sends the same message
// number with a 1. The order is not that of the struct: r3 goes last, after argument2.
CSendPacket BuildRegionalLoginMessage(SRegionalLoginInputs const& in)
{
    CSendPacket p(kRegionalLoginMessage);
    p.WriteU8(0);
    p.WriteU32(in.userNumber);
    PutString(p, in.credential);
    p.WriteU32(in.r1);
    PutString(p, in.r2);
    PutString(p, in.r4);
    PutString(p, in.r5);
    PutString(p, in.argument2);
    PutString(p, in.r3);
    return p;
}

CSendPacket BuildMatrixAnswerMessage(std::uint32_t code)
{
    CSendPacket p(kRegionalLoginMessage);
    p.WriteU8(1);
    p.WriteU32(code);
    return p;
}
