#pragma once
// CSafetyLockClient: the client's side of the account safety lock, a second
// password on the account. It keeps the lock state the server reports,
// checks a new password against the password rules before anything is
// sent, and sends the lock requests (message 144; the answers arrive as
// message 180).
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/features.h"
#include "client/net/requestsender.h"

#include <cstdint>

class CInPacket;
class CUserItemPool;

// The lock state as the server reports it.
class CSafetyLockSimpleData
{
public:
    virtual ~CSafetyLockSimpleData() = default;
    std::int32_t enabled = 0;
    std::int32_t released = 0;  // released for this login
    std::uint8_t failures = 0;  // wrong passwords in a row
    std::int32_t blockTime = 0; // what is left of a block after five failures
    std::int32_t lockType = 0;  // 0 none, 1 login, 2 auction, 3 both
    std::uint8_t state = 1;
    std::int32_t serverFlag = 0;
};

struct SSafetyLockSettings
{
    std::uint32_t lockItemCode = 10050100; // the item the lock needs with switch 12 on
};

class CSafetyLockClient : public CSafetyLockSimpleData, public TAutoSingleton<CSafetyLockClient>
{
public:
    static constexpr std::uint16_t kRequestMessage = 144;
    static constexpr int kReplyMessage = 180;
    static constexpr int kLongTimeoutMs = 600000;
    static constexpr int kShortTimeoutMs = 5000;
    static constexpr int kFeatureLockItem = 12;
    // ValidatePassword's codes.
    enum : int {
        kPasswordOk = 0,
        kTooLong = 104,
        kTooShort = 105,
        kBadCharacter = 106,
        kHasSequence = 107,
        kHasRepeat = 108,
        kNeedsDigitAndSpecial = 110,
    };
    static constexpr int kMinPassword = 5;
    static constexpr int kMaxPassword = 8;

    CSafetyLockClient();

    int GetLockType() const { return enabled ? lockType : 0; }
    static int NormalizeLockType(int type) { return type >= 1 && type <= 3 ? type : 0; }
    // 0 when the password may be used, else the first rule it breaks.
    int ValidatePassword(const ZXStringW& password) const;
    bool IsBlocked() const { return failures >= 5 && blockTime >= 1; }
    // The screens that would ask the password for a release or a change
    // refuse it from the fifth failure on while the block time is 0 too
    // (their box then shows 0 minutes); only a negative time lets it through.
    bool RefusesPassword() const { return failures >= 5 && blockTime >= 0; }
    // Whether a protected function (bit 1: game connection and manager
    // deletion, bit 2: auction) may be used without asking the password.
    bool IsFunctionOpen(int bit) const;
    // With switch 12 on, whether the user holds a usable lock item; else true.
    bool IsLockItemAvailable(const CUserItemPool* pool = nullptr,
                             const ZMap<eFeatures, int, eFeatures>* features = nullptr) const;
    int GetBlockHours(const ZMap<eFeatures, int, eFeatures>* features = nullptr) const;
    // The key pad's button name of a character, "nn" when it is not on it.
    ZXStringW GetKeyPadName(char16_t c) const;

    // Requests. Those that take a pane send through it, awaiting 180.
    // SetPassword stores `value` as the lock type first, even when the
    // password is refused; it and ChangePassword return the rule code.
    int SetPassword(const ZXStringW& password, std::uint32_t value, CPane* pane);
    void EnterPassword(const ZXStringW& password, std::uint8_t flag, CPane* pane);
    int ChangePassword(const ZXStringW& oldPassword, const ZXStringW& newPassword, CPane* pane);
    // Sends only while released, clearing it first; true in any case.
    bool Relock(CPane* pane);
    void ClearRelease(CPane* pane);
    void SendPhoneNumber(const ZXStringW& text, CPane* pane);
    void SendAuthCode(const ZXStringW& text, CPane* pane);
    void ChangeLockType(const ZXStringW& password, std::uint32_t value, CPane* pane);
    void SendState2();

    std::int32_t requestFlags[4] = {};
    std::int32_t value = 0;
    std::uint32_t keySelector = 0; // chooses the password keys; set at login
    ZList<ZXStringW> repeatedTriples;
    ZList<ZXStringW> sequences;
    ZMap<char16_t, ZXStringW, char16_t> keyPad;

    SSafetyLockSettings settings;
    // Set: the next switched-off second password is not followed by the
    // safety-lock recommendation; the second password's panel clears it.
    bool quietSecondPasswordOff = false;
    // Where the requests go; tests record them here.
    FRequestSink sink = SendRequest;

private:
    void Send(const CSendPacket& packet, CPane* pane, int timeoutMs);
    void WriteBlock(CSendPacket& packet, const ZXStringW& password) const;
    // Kind, block, password length and a value: activation and function change.
    void SendBlockAndValue(std::uint8_t kind, const ZXStringW& password, std::uint32_t lockValue, CPane* pane,
                           int timeoutMs);
};

// The state record of the login reply and of message 180: enabled,
// released, failures, block time, lock type, state and server flag.
void ReadSafetyLockState(CInPacket& in, CSafetyLockClient& client);

// A remaining block time as shown: whole hours from 3600 seconds on (inHours
// set), whole minutes below; the remainder is dropped.
std::int32_t GetBlockTimeShown(std::int32_t seconds, bool& inHours);

// Texts by lock type (0 to 3; other types read as 0).
ZXStringW GetLockTypeName(int type);
ZXStringW GetLockTypeShortName(int type);
ZXStringW GetAuctionLockShortName();
// The current type's short name.
ZXStringW GetLockTypeShortName(const CSafetyLockClient& client);
// "설정변경", or "설정변경, <the type's protected actions>".
ZXStringW GetProtectedActionsText(const CSafetyLockClient& client);
