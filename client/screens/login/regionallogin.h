#pragma once
// The regional log-in's pieces that need no screen: the remembered-account
// scrambler, the two password proofs, the portal's enciphered launch
// argument, and the messages 206, 205 and 47 with the readers of replies
// 259 and 260.
#include "client/net/packet.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr std::uint16_t kAccountMessage = 206;      // -> reply 259
constexpr std::uint16_t kRegionalLoginMessage = 205; // -> reply 2 or 260
constexpr std::uint16_t kSystemReportMessage = 47;
constexpr std::uint16_t kInitCodeReply = 259;
constexpr std::uint16_t kMatrixCardReply = 260;
constexpr std::uint16_t kRegionalLoginReply = 2;

// Tests: the next dialog pass is again the process's first (argument 4).
void ResetRegionalFirstPassForTesting();

// The launch argument's plain text may be at most this old, in seconds.
constexpr std::int64_t kLaunchArgumentMaxAge = 300;
// Hexadecimal characters in the launch argument: two 32-byte blocks.
constexpr std::size_t kLaunchArgumentMaxHex = 128;
constexpr std::size_t kInitCodeTableSize = 260;

struct SRegionalLoginSettings {
    // The portal's key for the launch argument: 32 characters used directly
    // as key bytes. Empty (the default) refuses the argument. Never logged.
    std::string launchKey;
    // Shifts (1 to 9) of the remembered account's characters; a stored
    // value can only be read back with the table that wrote it.
    std::array<std::uint8_t, kInitCodeTableSize> initCodeTable;
};
// The defaults, with the launch key from the user's key file when there is
// a usable one (read once).
SRegionalLoginSettings& RegionalLoginSettings();
SRegionalLoginSettings DefaultRegionalLoginSettings();

// The launch key's file in the user's configuration folder: the key on its
// first line, exactly kLaunchKeyBytes characters. Used only when it is the
// user's own file that no one else may read or write.
constexpr char kLaunchKeyFileName[] = "regional-launch.key";
constexpr std::size_t kLaunchKeyBytes = 32;
// The key in path, or empty (logged without the key) when the file is
// missing, open to others or holds no key of the right length.
std::string ReadLaunchKeyFile(std::string const& path);

// storing: each character shifted down by its table entry; reading: up.
// A text longer than the table is not kept: the result is empty (nothing
// remembered).
std::u16string ScrambleInitCode(std::u16string const& text, bool storing);
std::u16string ScrambleInitCode(std::u16string const& text, bool storing,
                                std::array<std::uint8_t, kInitCodeTableSize> const& table);

// SHA-1 of the lower-cased password followed by the salt in the ANSI code
// page, 40 upper-case hexadecimal digits.
std::u16string MakeRegionalPasswordHash(std::u16string const& password, std::u16string const& salt);
// MD5 of the text's ANSI bytes, 32 lower-case hexadecimal digits.
std::u16string MD5HexText(std::u16string const& text);

struct SLaunchCredentials {
    std::u16string account;
    std::u16string password;
    std::int64_t time = 0;
};
// Deciphers the launch argument (upper-case hexadecimal, at most 128
// characters, an even count) with the key and checks its time against
// `now`. False, with `out` left empty, for anything else: no key, bad
// characters, a plain text without two '|' or a numeric time, or a time
// more than kLaunchArgumentMaxAge seconds before now.
bool DecodeLaunchArgument(std::u16string const& hex, std::string const& key, std::int64_t now,
                          SLaunchCredentials& out);

// Reply 259: result 0 carries the user number and the salt.
struct SInitCodeReply {
    std::uint8_t result = 0;
    std::uint32_t userNumber = 0;
    std::u16string salt;
};
// Throws ZException on short data.
SInitCodeReply ReadInitCodeReply(CInPacket& packet);

// Reply 260: result 0 carries a kind and, for kind 1, the requested cells
// as (column, row).
struct SMatrixCardReply {
    std::uint8_t result = 0;
    std::uint8_t kind = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cells;
};
// The largest card the dialog can name: columns are the letters A-Z, rows
// are numbered with at most two digits.
constexpr std::uint32_t kMatrixCardColumns = 26;
constexpr std::uint32_t kMatrixCardRows = 99;
// Throws ZException on short data, a count the bytes cannot hold or a cell
// off the card.
SMatrixCardReply ReadMatrixCardReply(CInPacket& packet);

// Launch argument 1 of the regional road: R1 (the login number), R2 to R4,
// R5 (the authentication text) and the tokens after R5 (the debug road's
// host and port); each field at most kRegionalFieldMax characters.
constexpr std::size_t kRegionalFieldMax = 255;
struct SRegionalFields {
    std::uint32_t r1 = 0;
    std::u16string r2, r3, r4, r5;
    std::vector<std::u16string> after;
};
SRegionalFields SplitRegionalArgument(std::u16string const& argument);

// Message 47's values.
struct SSystemReport {
    std::u16string os, cpu, ram, video; // the client's system texts
    std::uint16_t memoryLoad = 0, freeMemory = 0, totalMemory = 0; // percent, MiB, MiB
    std::u16string processor, system, driver;
    std::uint16_t width = 0, height = 0, depth = 0;
    std::u16string inputMethod;
};
CSendPacket BuildSystemReportMessage(SSystemReport const& report);
// The machine's values of the report: memory, processor and system names,
// the display driver line, the screen and the input method.
void FillSystemReportValues(SSystemReport& report);

CSendPacket BuildAccountMessage(std::u16string const& account);

struct SRegionalLoginInputs {
    std::uint32_t userNumber = 0;
    std::u16string credential;
    std::uint32_t r1 = 0;
    std::u16string r2, r3, r4, r5;
    std::u16string argument2;
};
CSendPacket BuildRegionalLoginMessage(SRegionalLoginInputs const& in);
CSendPacket BuildMatrixAnswerMessage(std::uint32_t code);
