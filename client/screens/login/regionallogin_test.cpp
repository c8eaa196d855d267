/*
 * Checks the parts of the regional log-in one by one, with no screen or connection: the scrambled
 * account, the password proofs, the launch argument and its key file, the reply readers, the
 * message builders and the system report. Expected values are worked out apart from the client
 * code where possible: digests come from command-line tools run by Pipe, and replies and requests
 * pass through the test server's own builders and readers. Payload and Body carry bytes between
 * the two sides. Tests that depend on the ANSI code page change it through CodePageScope, so that
 * later tests find 949 again.
 */
#include "client/screens/login/regionallogin.h"
#include "client/ui/common/sysreport.h"

#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zexception.h"
#include "platform/base/codepage.h"
#include "platform/base/memstatus.h"
#include "platform/base/sysinfo.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "tools/testserver/login/regionalroad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// 32 characters long; the key file test drops or adds one character to get the lengths that must
// be refused.
const std::string kKey = "0123456789abcdef0123456789abcdef";

// Turns UTF-16 results into bytes that can be compared with tool output and the platform's narrow
// strings.
std::string Utf8(std::u16string const& s)
{
    // WideCharToMultiByte treats a source length of 0 as an error, so empty text is answered
    // before the call.
    if (s.empty())
        return {};
    auto w = reinterpret_cast<LPCWSTR>(s.data());
    // With no output buffer the call only returns the size needed. The source length is passed
    // explicitly, so n counts no terminator and the string gets exactly the text.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Widens byte by byte without decoding, so it is right for ASCII only, such as the hexadecimal
// digits of a launch argument.
std::u16string Wide(std::string const& s) { return std::u16string(s.begin(), s.end()); }

// Runs a shell pipeline over `input` given through a temporary file; the
// first word of its output.
std::string Pipe(std::string const& input, std::string const& pipeline)
{
    const std::string dir = CreateTemporaryFolder("ob2_regional_");
    // An empty result fails the digest length checks in the callers, so a missing folder cannot
    // pass as a match.
    if (dir.empty())
        return {};
    const std::string path = dir + "/input";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // shell opens the file.
    std::ofstream(path, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
    // The redirection stands in front of the pipeline, so its first command reads the file and the
    // later ones read the pipe.
    const std::string out = CommandOutput("< " + path + " " + pipeline);
    std::filesystem::remove_all(dir);
    // openssl with -r and md5sum both print the digest, a blank and a file name; cutting at the
    // first blank or line end leaves the digest alone.
    return out.substr(0, out.find_first_of(" \n"));
}

std::string Upper(std::string s)
{
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Sets the ANSI code page for one test and puts the default back.
struct CodePageScope {
    explicit CodePageScope(UINT page) { EXPECT_TRUE(platform::SetAnsiCodePage(page)); }
    // Restores 949 itself, not the page found on entry, so nested scopes would not unwind to the
    // outer page.
    ~CodePageScope() { platform::SetAnsiCodePage(949); }
};

// Each caller passes a named vector that outlives the reading, so the tests do not depend on
// whether the packet copies the bytes.
CInPacket Payload(std::vector<std::uint8_t> const& b) { return CInPacket::FromPayload(b.data(), b.size()); }

// Checks the message id and returns what follows it. EXPECT is used because the ASSERT macros
// cannot stand in a function that returns a value.
std::vector<std::uint8_t> Body(CSendPacket const& p, std::uint16_t expectedId)
{
    EXPECT_GE(p.GetLength(), 2u);
    // The shift binds tighter than the or, so the second byte is the high half: id 205 arrives as
    // the bytes 205, 0.
    EXPECT_EQ(p.GetPayload()[0] | p.GetPayload()[1] << 8, expectedId);
    return {p.GetPayload() + 2, p.GetPayload() + p.GetLength()};
}

} // namespace

TEST(RegionalLogin, InitCodeScramblerRoundTripsUpToTheTableLength)
{
    const auto& table = RegionalLoginSettings().initCodeTable;
    // The step that makes another table below relies on entries from 1 to 9.
    for (auto v : table)
        ASSERT_TRUE(v >= 1 && v <= 9);
    const std::u16string account = u"player01@한국";
    const std::u16string stored = ScrambleInitCode(account, true);
    EXPECT_NE(stored, account);
    EXPECT_EQ(ScrambleInitCode(stored, false), account);

    // Another table cannot read the stored value.
    auto other = table;
    // Moves the entry to the next digit and stays in range: 1 becomes 2, 8 becomes 9, and 9 wraps
    // to 1. The new digit therefore differs from the old one whatever the table holds.
    other[0] = static_cast<std::uint8_t>(other[0] % 9 + 1);
    EXPECT_NE(ScrambleInitCode(stored, false, other), account);

    // 260 characters still make the round trip; 261 give an empty string instead of a cut account.
    const std::u16string longest(260, u'x');
    EXPECT_EQ(ScrambleInitCode(ScrambleInitCode(longest, true), false), longest);
    EXPECT_EQ(ScrambleInitCode(longest + u'x', true), u"") << "a text past the table is not remembered";
    // Empty stays empty, which the log-in dialog's code reads as no remembered account.
    EXPECT_EQ(ScrambleInitCode(u"", true), u"");
}

// The proof is the upper-case SHA-1 of the password, with its capitals lowered, followed by the
// salt, both as code page 936 bytes.
TEST(RegionalLogin, PasswordProofMatchesOpenSslOverCp936)
{
    CodePageScope scope(936);
    struct Case {
        const char* name;
        std::u16string password, salt;
    } cases[] = {
        {"ascii with capitals", u"PassWord9", u"a1b2c3"},
        {"chinese", u"密码Abc", u"盐Z"},
        {"empty salt", u"abc", u""},
    };
    for (auto const& c : cases) {
        std::u16string lowered = c.password;
        // Only A to Z are lowered, and only in the password: the salt with a capital Z goes into
        // the digest unchanged.
        for (auto& ch : lowered)
            if (ch >= u'A' && ch <= u'Z')
                ch = static_cast<char16_t>(ch + 32);
        const std::string expected =
            Upper(Pipe(Utf8(lowered + c.salt), "iconv -f UTF-8 -t CP936 | openssl dgst -sha1 -r"));
        // 20 digest bytes make 40 digits. Stopping here tells a tool that did not run from a wrong
        // proof.
        ASSERT_EQ(expected.size(), 40u) << c.name;
        EXPECT_EQ(Utf8(MakeRegionalPasswordHash(c.password, c.salt)), expected) << c.name;
    }
}

// Unlike the SHA-1 proof, this one keeps the password's capitals, takes no salt and is written in
// lower case, so neither side is converted.
TEST(RegionalLogin, Md5ProofMatchesMd5sumInTheNationsCodePage)
{
    struct Case {
        const char* name;
        UINT page;
        const char* iconvName;
        std::u16string text;
    } cases[] = {
        {"korean", 949, "CP949", u"비밀번호12"},
        {"western", 1252, "CP1252", u"Señor-Pass"},
        {"thai", 874, "CP874", u"รหัสผ่าน"},
    };
    for (auto const& c : cases) {
        // The scope lives for one turn of the loop, so each case starts from 949 and sets its own
        // page. The same text under another page would give other bytes and another digest.
        CodePageScope scope(c.page);
        const std::string expected =
            Pipe(Utf8(c.text), std::string("iconv -f UTF-8 -t ") + c.iconvName + " | md5sum");
        ASSERT_EQ(expected.size(), 32u) << c.name;
        EXPECT_EQ(Utf8(MD5HexText(c.text)), expected) << c.name;
    }
}

TEST(RegionalLogin, LaunchArgumentFromLibmcryptIsReadAndChecked)
{
    // A fixed time is passed in, so the age limits can be tested to the second.
    const std::int64_t now = 1797545299;
    auto arg = [](std::string const& plain, std::string const& key = kKey) {
        return Wide(ob2test::EncipherLaunchArgument(plain, key));
    };
    const std::string good = "user77|p@ss|" + std::to_string(now);
    SLaunchCredentials c;
    ASSERT_TRUE(DecodeLaunchArgument(arg(good), kKey, now, c));
    EXPECT_EQ(c.account, u"user77");
    EXPECT_EQ(c.password, u"p@ss");
    EXPECT_EQ(c.time, now);

    // Adding 32 turns A to F into a to f; the value is the same number, yet the decoder takes
    // upper-case digits only.
    std::u16string lower = arg(good);
    for (auto& ch : lower)
        if (ch >= u'A' && ch <= u'F')
            ch = static_cast<char16_t>(ch + 32);
    const std::u16string full = arg(good);
    // The plain text is account, password and time with exactly two bars. An age of 300 seconds is
    // taken and 301 refused, while a time ahead of the clock is taken. The good text has 22
    // characters, so the first 64 digits, 32 bytes, already hold all of it and decode alone.
    struct Case {
        const char* name;
        std::u16string hex;
        std::string key;
        bool ok;
    } cases[] = {
        {"300 s old", arg("a|b|" + std::to_string(now - 300)), kKey, true},
        {"301 s old", arg("a|b|" + std::to_string(now - 301)), kKey, false},
        {"a day ahead", arg("a|b|" + std::to_string(now + 86400)), kKey, true},
        {"password with a bar", arg("a|b|c|" + std::to_string(now)), kKey, false},
        {"one bar", arg("a|" + std::to_string(now)), kKey, false},
        {"time not a number", arg("a|b|12x4"), kKey, false},
        {"empty time", arg("a|b|"), kKey, false},
        {"no key", full, "", false},
        {"other key", full, "fedcba9876543210fedcba9876543210", false},
        {"odd length", full.substr(0, 127), kKey, false},
        {"over 128", full + u"00", kKey, false},
        {"lower-case digits", lower, kKey, false},
        {"not hexadecimal", std::u16string(128, u'G'), kKey, false},
        {"empty", u"", kKey, false},
        {"one block holding the whole text", full.substr(0, 64), kKey, true},
    };
    for (auto const& k : cases) {
        SLaunchCredentials out;
        EXPECT_EQ(DecodeLaunchArgument(k.hex, k.key, now, out), k.ok) << k.name;
        // A refused argument must leave no account or password behind, even where the text was
        // deciphered before the refusal.
        if (!k.ok) {
            EXPECT_TRUE(out.account.empty() && out.password.empty()) << k.name;
        }
    }
}

TEST(RegionalLogin, InitCodeReplyReadsEachResult)
{
    auto ok = ob2test::BuildInitCodeReply(0, 4242, u"s4lt");
    CInPacket in = Payload(ok);
    const SInitCodeReply r = ReadInitCodeReply(in);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.userNumber, 4242u);
    EXPECT_EQ(r.salt, u"s4lt");
    // Nothing left over shows that the reader took every field the server wrote.
    EXPECT_EQ(in.GetRemaining(), 0u);

    auto locked = ob2test::BuildInitCodeReply(14, 0, u"");
    CInPacket l = Payload(locked);
    EXPECT_EQ(ReadInitCodeReply(l).result, 14);

    // One byte less than the reply announces: the reader must throw, not hand back a shortened
    // salt.
    ok.pop_back();
    CInPacket cut = Payload(ok);
    EXPECT_THROW(ReadInitCodeReply(cut), ZException);
}

TEST(RegionalLogin, MatrixCardReplyReadsCellsAndRefusesImpossibleCounts)
{
    // Columns and rows count from 0, so {0, 0} is the card's first cell and not an empty entry.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cells {{0, 0}, {3, 7}, {9, 1}};
    auto bytes = ob2test::BuildMatrixCardReply(0, 1, cells);
    CInPacket in = Payload(bytes);
    const SMatrixCardReply r = ReadMatrixCardReply(in);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.cells, cells);

    // Results other than 0 carry no challenge; the reader must still return them, because
    // OnMatrixCardReply chooses its action by them.
    for (std::uint8_t result : {1, 4, 9, 10}) {
        auto b = ob2test::BuildMatrixCardReply(result, 0, {});
        CInPacket p = Payload(b);
        EXPECT_EQ(ReadMatrixCardReply(p).result, result);
    }
    // A kind other than 1 is no reading error: it gives no cells, and the pane treats that as an
    // unknown challenge.
    auto other = ob2test::BuildMatrixCardReply(0, 2, {});
    CInPacket o = Payload(other);
    EXPECT_TRUE(ReadMatrixCardReply(o).cells.empty());

    // A count of a billion cells in a short reply, and a cut cell.
    std::vector<std::uint8_t> huge {0, 1, 0x00, 0xCA, 0x9A, 0x3B, 1, 0, 0, 0, 2, 0, 0, 0};
    // After result and kind come the count bytes 00 CA 9A 3B, lowest first: 0x3B9ACA00, or
    // 1000000000. Only eight bytes follow, enough for one cell.
    CInPacket h = Payload(huge);
    EXPECT_THROW(ReadMatrixCardReply(h), ZException);
    // The count still says three, but the last cell's four-byte row has lost three bytes.
    bytes.resize(bytes.size() - 3);
    CInPacket c = Payload(bytes);
    EXPECT_THROW(ReadMatrixCardReply(c), ZException);
}

// A cell must lie on the card: the last column and row are taken, one past
// either (or a wrapped-around value) refuses the reply.
TEST(RegionalLogin, MatrixCardReplyRefusesCellsOffTheCard)
{
    struct Case {
        const char* name;
        std::uint32_t column, row;
        bool taken;
    };
    // Indexes count from 0: column 25 is Z and row 98 is the card's row 99. All ones is there
    // because adding 1 to it wraps to 0, and as a signed number it is -1, so a careless comparison
    // would let it through.
    const Case cases[] = {
        {"last column and row", kMatrixCardColumns - 1, kMatrixCardRows - 1, true},
        {"column Z", 25, 0, true},
        {"one column past Z", 26, 0, false},
        {"one row past the last", 0, kMatrixCardRows, false},
        {"row 99 of the card", 0, 98, true},
        {"row 100", 0, 99, false},
        {"column all ones", 0xFFFFFFFFu, 0, false},
        {"row all ones", 0, 0xFFFFFFFFu, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid cell comes first, so the check has to reach beyond the first entry.
        auto bytes = ob2test::BuildMatrixCardReply(0, 1, {{1, 1}, {c.column, c.row}});
        CInPacket in = Payload(bytes);
        if (c.taken)
            EXPECT_EQ(ReadMatrixCardReply(in).cells.at(1), std::make_pair(c.column, c.row));
        else
            EXPECT_THROW(ReadMatrixCardReply(in), ZException);
    }
}

TEST(RegionalLogin, MessagesReadBackOnTheServersSide)
{
    const auto account = Body(BuildAccountMessage(u"user77"), 206);
    // A string is a 16-bit count of characters, not bytes, then UTF-16 with the low byte first:
    // six characters give 6, 0 and twelve bytes.
    EXPECT_EQ(account, (std::vector<std::uint8_t> {6, 0, 'u', 0, 's', 0, 'e', 0, 'r', 0, '7', 0, '7', 0}));

    // Every field gets a different value, so two fields written in the wrong order show up.
    SRegionalLoginInputs in;
    in.userNumber = 4242;
    in.credential = u"ABCDEF";
    in.r1 = 31337;
    in.r2 = u"two";
    in.r3 = u"three";
    in.r4 = u"four";
    in.r5 = u"five";
    in.argument2 = u"arg2";
    const auto q = ob2test::ReadRegionalLoginRequest(Body(BuildRegionalLoginMessage(in), 205));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->kind, 0);
    EXPECT_EQ(q->userNumber, 4242u);
    EXPECT_EQ(q->credential, u"ABCDEF");
    EXPECT_EQ(q->r1, 31337u);
    EXPECT_EQ(q->r2, u"two");
    EXPECT_EQ(q->r3, u"three");
    EXPECT_EQ(q->r4, u"four");
    EXPECT_EQ(q->r5, u"five");
    EXPECT_EQ(q->argument2, u"arg2");

    // The matrix answer travels under the same id 205 as the log-in; kind 1 instead of 0 tells the
    // server which one it has.
    const auto m = ob2test::ReadRegionalLoginRequest(Body(BuildMatrixAnswerMessage(123456789), 205));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, 1);
    EXPECT_EQ(m->matrixCode, 123456789u);
}

// The report takes the machine's values from the system queries: memory in
// MB (clamped to 16 bits), the processor name without blanks, the version
// text, the driver line with the video memory.
TEST(RegionalLogin, SystemReportValuesAreTheMachines)
{
    SSystemReport r;
    FillSystemReportValues(r);
    MEMORYSTATUS m {};
    GlobalMemoryStatus(&m);
    ASSERT_GT(m.dwTotalPhys, 0u);
    // Shifting by 20 turns bytes into MB: 8589934592 bytes give 8192. Anything above 65535 MB is
    // reported as 65535.
    EXPECT_EQ(r.totalMemory, std::min<unsigned long long>(m.dwTotalPhys >> 20, 0xFFFF));
    EXPECT_LE(r.freeMemory, r.totalMemory);
    EXPECT_LE(r.memoryLoad, 100);
    std::string cpu = platform::ProcessorModelName();
    // Apostrophes are removed from the processor name as well as blanks.
    std::erase_if(cpu, [](char c) { return c == ' ' || c == '\''; });
    EXPECT_EQ(Utf8(r.processor), cpu);
    EXPECT_EQ(Utf8(r.processor).find(' '), std::string::npos);
    std::u16string system;
    GetWindowsVersionText(system);
    EXPECT_EQ(r.system, system);
    EXPECT_NE(Utf8(r.system).find(platform::SystemPrettyName()), std::string::npos) << Utf8(r.system);
    EXPECT_EQ(Utf8(r.inputMethod), platform::InputMethodName());
    std::u16string provider, description, version, date;
    std::uint16_t video = 0;
    GetDisplayDriverInfo(provider, description, version, date, video);
    // Nothing stands after "Date:" here, so the test also requires the driver query to leave the
    // date empty.
    EXPECT_EQ(Utf8(r.driver), "Provider:" + Utf8(provider) + ", Desc:" + Utf8(description) + ", Version:" +
                                  Utf8(version) + ", Date:, Ram:" + std::to_string(video));

    // Message 47 in its order.
    r.os = u"OS 6 1";
    // Fixed values replace the fields the machine did not fill or that vary by screen; memory,
    // processor, system and driver keep the machine's values and are compared with the report
    // itself.
    r.cpu = u"CPU";
    r.ram = u"RAM 1";
    r.video = u"VIDEO x";
    r.width = 1024;
    r.height = 768;
    r.depth = 32;
    r.inputMethod = u"fcitx";
    const auto body = Body(BuildSystemReportMessage(r), 47);
    CInPacket in = Payload(body);
    // Each read moves the packet on, so the order of the checks below is the order of the fields
    // in the message.
    auto text = [&] {
        auto s = in.ReadString();
        return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
    };
    // The first four texts travel as one string joined by tabs.
    EXPECT_EQ(text(), u"OS 6 1\tCPU\tRAM 1\tVIDEO x");
    EXPECT_EQ(in.ReadU16(), r.memoryLoad);
    EXPECT_EQ(in.ReadU16(), r.freeMemory);
    EXPECT_EQ(in.ReadU16(), r.totalMemory);
    EXPECT_EQ(text(), r.processor);
    EXPECT_EQ(text(), r.system);
    EXPECT_EQ(text(), r.driver);
    EXPECT_EQ(in.ReadU16(), 1024);
    EXPECT_EQ(in.ReadU16(), 768);
    EXPECT_EQ(in.ReadU16(), 32);
    EXPECT_EQ(text(), u"fcitx");
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(RegionalLogin, LaunchArgumentOneSplitsIntoTheRegionalFields)
{
    const std::u16string long256(256, u'x');
    // The fields are divided by bars: the first is R1, the third R3, the fifth R5, and whatever
    // follows lands in `after`. A first field that is no number gives 0, and absent fields stay
    // empty; neither refuses the argument.
    struct Case {
        char const* name;
        std::u16string argument;
        std::uint32_t r1;
        std::u16string r3, r5;
        std::vector<std::u16string> after;
    } const cases[] = {
        {"five fields", u"77|a|b|c|auth", 77, u"b", u"auth", {}},
        {"debug host and port after R5", u"5|a|b|c|marker|127.0.0.1|7300", 5, u"b", u"marker", {u"127.0.0.1", u"7300"}},
        {"R1 not a number", u"x7|a|b|c|d", 0, u"b", u"d", {}},
        {"fewer fields", u"9|a", 9, u"", u"", {}},
        {"a field of 256 characters is cut to 255", u"1|a|" + long256 + u"|c|d", 1, long256.substr(0, 255), u"d", {}},
    };
    for (auto const& c : cases) {
        const SRegionalFields f = SplitRegionalArgument(c.argument);
        EXPECT_EQ(f.r1, c.r1) << c.name;
        EXPECT_EQ(f.r3, c.r3) << c.name;
        EXPECT_EQ(f.r5, c.r5) << c.name;
        EXPECT_EQ(f.after, c.after) << c.name;
    }
}

TEST(RegionalLogin, LaunchKeyFileIsUsedOnlyWhenPrivateAndOneKeyLong)
{
    namespace fs = std::filesystem;
    const TestProgramFolder folder("launchkey");
    const fs::path path = folder.dir / kLaunchKeyFileName;
    // One line end after the key is allowed, in either form or left out. The group-readable case
    // has a good key and is refused for its mode alone.
    struct Case {
        char const* name;
        std::string text;
        fs::perms mode;
        std::string key;
    } const cases[] = {
        {"a key and its line end", kKey + "\r\n", fs::perms::owner_read | fs::perms::owner_write, kKey},
        {"a key alone", kKey, fs::perms::owner_read, kKey},
        {"one short", kKey.substr(1) + "\n", fs::perms::owner_read | fs::perms::owner_write, ""},
        {"one long", kKey + "x\n", fs::perms::owner_read | fs::perms::owner_write, ""},
        {"two lines", kKey + "\n" + kKey + "\n", fs::perms::owner_read | fs::perms::owner_write, ""},
        {"group readable", kKey + "\n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write(kLaunchKeyFileName, c.text);
        // Replaces the whole mode after writing, so the umask has no say in what the reader sees.
        fs::permissions(path, c.mode, fs::perm_options::replace);
        EXPECT_EQ(ReadLaunchKeyFile(path.string()), c.key);
        // The owner-read-only file of one case would otherwise keep the next case from writing its
        // own text.
        fs::remove(path);
    }
    EXPECT_EQ(ReadLaunchKeyFile(path.string()), "") << "no file";
}
