#pragma once
// The server's and the portal's side of the regional log-in: the launch
// argument as the portal enciphers it, the readers of messages 206 and 205
// with the replies 259, 260 and 2, and the road that answers them for the
// account's regional record.
#include "tools/testserver/login/loginroad.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ob2test {

// "account|password|time" in the given bytes (already in the client's code
// page), zero-padded to two 32-byte blocks, each enciphered on its own with
// libmcrypt's Rijndael-256 under the 32-byte key; upper-case hexadecimal.
// Empty when the text does not fit or libmcrypt refuses.
std::string EncipherLaunchArgument(std::string const& plain, std::string const& key);

// Message 205 after its id.
struct SRegionalLoginRequest {
    std::uint8_t kind = 0; // 0 login, 1 matrix answer
    std::uint32_t userNumber = 0;
    std::u16string credential;
    std::uint32_t r1 = 0;
    std::u16string r2, r4, r5, argument2, r3;
    std::uint32_t matrixCode = 0;
};
std::optional<SRegionalLoginRequest> ReadRegionalLoginRequest(std::vector<std::uint8_t> const& body);

// Reply bodies (after the id).
std::vector<std::uint8_t> BuildInitCodeReply(std::uint8_t result, std::uint32_t userNumber, std::u16string const& salt);
std::vector<std::uint8_t> BuildMatrixCardReply(std::uint8_t result, std::uint8_t kind,
                                               std::vector<std::pair<std::uint32_t, std::uint32_t>> const& cells);

// Reply 2 of the regional road for the account, in its own order (no
// promotions, reward section, safety-lock state or server time).
OutMessage BuildRegionalLoginReply(const Account& a, int nation);

// The password proofs as the server computes them from the account: SHA-1
// (upper-case hexadecimal) of the lower-cased password and the salt in
// CP936; MD5 (lower-case) of the password in the nation's code page.
std::u16string ExpectedChinaProof(const std::u16string& password, const std::u16string& salt);
std::u16string ExpectedMd5Proof(const std::u16string& password, int nation);
// The code the card gives for the asked cells: their codes in order.
std::optional<std::uint32_t> ExpectedMatrixCode(const Account::Regional& r);

struct RegionalRoadOptions {
    int nation = 4;
    // Forced results: 259 in place of the account's answer, 260 in place
    // of the challenge (after a right password).
    std::optional<std::uint8_t> initCodeResult;
    std::optional<std::uint8_t> matrixResult;
    std::uint8_t matrixKind = 1;  // the challenge's kind
    bool matrix = true;           // ask the card after the password
    bool log = true;
    // A proven log-in answered with the portal road's reply 3 in place of
    // reply 2 (the client reads both): only 3 carries the sessions' texts
    // of switches 22 and 24; with `eventMenu` its switch-24 text is the
    // account's event-menu text.
    bool reply3 = false;
    bool eventMenu = false;
};

// What the road saw, shared by the copies of its responder.
struct RegionalRoadRecord {
    int accountMessages = 0, logins = 0, matrixAnswers = 0, systemReports = 0;
    std::u16string lastAccount, lastReport;
    bool awaitingMatrix = false;
};

// What the road answers to a message; empty: nothing.
std::vector<Answer> AnswerRegionalRoad(const Account& a, const RegionalRoadOptions& o, RegionalRoadRecord& record,
                                       const InMessage& m, const std::function<void(const std::string&)>& log);

} // namespace ob2test
