#pragma once
// The server's side of the safety lock for tests and the main job: one
// account's lock, the answers (message 180) to the requests of message 144,
// with every password block deciphered with the shared key table and the
// connection's selector.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/shopmessages.h"
#include "tools/testserver/wire.h"

namespace ob2test {

struct SafetyLockAccount {
    std::string password;        // empty: never set
    SafetyLockState state;
    std::uint32_t selector = 0;  // the connection's key selector
    std::string authCode = "123456"; // the code the text message carries
    std::uint32_t restrictFor = 24 * 3600; // seconds, from the fifth failure
    std::vector<std::uint8_t> recordedKinds; // every request read, answered or not
};

// Result codes of message 180.
enum : std::uint8_t {
    kLockOk = 0,
    kLockRefused = 1,
    kLockWrongPassword = 102,
    kLockRestricted = 103,
};
constexpr int kLockFailuresToRestrict = 5;

// The answers to one message 144 (fields after the message id), in order:
// nothing for a malformed request or for kind 11 (recorded only).
std::vector<OutMessage> AnswerSafetyLockRequest(SafetyLockAccount& account, const Bytes& fields);

}  // namespace ob2test
