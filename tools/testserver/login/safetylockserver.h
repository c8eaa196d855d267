#pragma once
// The server's side of the safety lock for tests and the main job: one
// account's lock, the answers (message 180) to the requests of message 144,
// with every password block deciphered with the shared key table and the
// connection's selector.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/shop/shopmessages.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

struct Account;

struct SafetyLockAccount {
    std::string password;        // empty: never set
    SafetyLockState state;
    std::uint32_t selector = 0;  // the connection's key selector
    std::string authCode = "123456"; // the code the text message carries
    std::uint32_t restrictFor = 24 * 3600; // seconds, from the fifth failure
    std::vector<std::uint8_t> recordedKinds; // every request read, answered or not
    bool secondPassword = false; // the retired second password is still set
    // The safety-lock keypad: wrong identity-number entries of the
    // account, counted here whatever the client shows.
    std::uint16_t keypadWrong = 0;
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

// The lock of an account file's "safetylock" element.
SafetyLockAccount AccountSafetyLock(const Account& account);

// Message 142 (one byte, 0: drop the retired second password) and its
// answer 178: the flag whether the account still has one, and a byte the
// client does not read. Nothing for any other request.
constexpr std::uint16_t kSecondPasswordRequest = 142;
constexpr std::uint16_t kSecondPasswordReply = 178;
std::vector<OutMessage> AnswerSecondPasswordRemoval(SafetyLockAccount& account, const Bytes& fields);

// The safety-lock keypad: message 141 {u8 verified} from the client, the
// account's wrong-entry count in 177 {u16 count, string, string, u8} back.
// A wrong entry counts one up; from the fifth on the account is blocked:
// a verified entry no longer clears the count and 142 is refused. (177
// from the client is the auction's request, which the channel road takes.)
constexpr std::uint16_t kKeypadVerdictRequest = 141;
constexpr std::uint16_t kKeypadWrongCountReply = 177;
constexpr std::uint16_t kKeypadBlockCount = 5;
std::vector<OutMessage> AnswerKeypadVerdict(SafetyLockAccount& account, const Bytes& fields);

// The server loop's part of the lock: messages 144 and 142 of one account,
// answered under a lock (the listener serves its clients side by side).
// The log names kinds and results, never what a password block holds.
class SafetyLockRoad {
public:
    explicit SafetyLockRoad(SafetyLockAccount account) : m_account(std::move(account)) {}
    // Empty for messages that are not the road's.
    std::vector<OutMessage> Respond(std::uint16_t id, const Bytes& fields,
                                    const std::function<void(const std::string&)>& log);
    SafetyLockAccount Account();

private:
    std::mutex m_mutex;
    SafetyLockAccount m_account;
};

// A server loop's responder with the lock road behind it: what `first`
// leaves unanswered goes to the road.
Responder WithSafetyLockRoad(Responder first, std::shared_ptr<SafetyLockRoad> lock);

}  // namespace ob2test
