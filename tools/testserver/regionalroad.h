#pragma once
// The server's and the portal's side of the regional log-in: the launch
// argument as the portal enciphers it, and the readers of messages 206 and
// 205 with the replies 259 and 260.
#include <cstdint>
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

} // namespace ob2test
