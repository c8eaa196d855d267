#pragma once
// The verifier the safety-lock keypad asks: an outside program checks the
// identity number typed on the keypad and answers a base-36 reply. The
// billing bridge's keypad entry is that verifier where the program exists;
// it installs itself here. Until it does, the stand-in channel below is
// asked: the local user's channel "keypad-verifier", on which a program of
// the same user answers (the walks' stand-in verifier); without one the
// request is not acknowledged.
#include "platform/base/wintypes.h"

#include <functional>
#include <string>

// The request's name in the agent's protocol and the longest wait.
constexpr char kKeypadRequestName[] = "575E225C-E815-28b8-D849-CF23E5C0AAAA";
constexpr DWORD kKeypadVerifyTimeoutMs = 10000;
constexpr char kKeypadChannelName[] = "keypad-verifier";

// The verifier's answer: its reply text and a status (0 not acknowledged,
// 1 answered, 2 no answer in time).
struct SKeypadVerdict {
    std::u16string reply;
    int status = 0;
};
using FKeypadVerifier = std::function<SKeypadVerdict(std::u16string const& entry)>;
// Null restores the stand-in channel.
void SetKeypadVerifier(FKeypadVerifier verifier);
SKeypadVerdict VerifyKeypadEntry(std::u16string const& entry);

// What the agent is sent: "%02d%s" of the tick count modulo 100 and the
// entry, read as a decimal number and written in lower-case base 36.
std::u16string EncodeKeypadEntry(DWORD tick, std::u16string const& entry);

// The stand-in channel's request: "name=text\n" in ANSI, the reply's first
// field (up to '|'). The wait polls on `clock`, running `pump` between
// polls so that window messages keep moving.
struct SKeypadWait {
    std::function<DWORD()> clock;
    std::function<void()> pump;
};
SKeypadVerdict VerifyOverLocalChannel(std::u16string const& entry, SKeypadWait const& wait);
