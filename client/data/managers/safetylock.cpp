// The safety-lock client: password rules, requests and texts by lock type.
#include "client/data/managers/safetylock.h"

#include "client/data/managers/itempools.h"
#include "client/data/managers/passwordblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"

namespace {

// Holds pointers to string literals, so the table below can be constexpr and nothing has to be
// freed.
struct SLockTypeTexts {
    const char16_t* fullName;
    const char16_t* shortName;
    const char16_t* protectedActions;
};
// Indexed by a lock type that has passed NormalizeLockType; the order of the rows is the meaning
// of the type. Row 0's protectedActions also serves as the prefix of the other rows in
// GetProtectedActionsText, so the other rows leave it out.
constexpr SLockTypeTexts kLockTypes[4] = {
    {u"모두 사용안함", u"사용안함", u"설정변경"},
    {u"접속 보호 기능만 사용", u"접속보호", u"감독 삭제/선택"},
    {u"경매 보호 기능만 사용", u"경매보호", u"경매장 이용"},
    {u"모두 사용", u"모두사용", u"감독 삭제/선택, 경매장 이용"},
};

// Plain substring search. An empty entry in parts would match every text, so the lists must hold
// none.
bool ContainsAny(std::u16string_view text, const ZList<ZXStringW>& parts)
{
    for (const ZXStringW& p : parts)
        if (text.find(View(p)) != std::u16string_view::npos)
            return true;
    return false;
}

} // namespace

CSafetyLockClient::CSafetyLockClient()
{
    // The same eighteen characters as the key pad. Three in a row are enough to list, as a longer
    // run contains its triple: "5!!!5" and "5!!!!5" both match "!!!".
    for (const char16_t* t : {u"111", u"222", u"333", u"444", u"555", u"666", u"777", u"888", u"999", u"000",
                              u"!!!", u"@@@", u"###", u"$$$", u"%%%", u"^^^", u"&&&", u"***"})
        repeatedTriples.AddTail(ZXStringW(t));
    // Rising and falling runs, with 0 placed after 9: 890 and 098 are listed, 901 and 109 are not.
    // So "8901!" is refused for its 890, while "901!2" passes.
    for (const char16_t* t : {u"012", u"123", u"234", u"345", u"456", u"567", u"678", u"789", u"890", u"098",
                              u"987", u"876", u"765", u"654", u"543", u"432", u"321", u"210"})
        sequences.AddTail(ZXStringW(t));
    // The key pad doubles as the set of characters ValidatePassword accepts, so adding a key here
    // also widens the password rules.
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        const char16_t name[] = {u'n', d, 0};
        keyPad.SetAt(d, ZXStringW(name));
    }
    // The position gives the name: '!' is special1 and '*' is special8. The array also ends in a
    // terminator, which the loop bound of 8 leaves out.
    const char16_t specials[] = u"!@#$%^&*";
    for (int i = 0; i < 8; ++i) {
        ZXStringW name;
        name.Format(u"special%d", i + 1);
        keyPad.SetAt(specials[i], name);
    }
}

// The order of the checks decides which code a password with several faults gets: "!1112345" holds
// both 111 and 123 and returns kHasRepeat, as repeats are tested first.
int CSafetyLockClient::ValidatePassword(const ZXStringW& password) const
{
    const std::u16string_view p = View(password);
    if (p.size() < kMinPassword)
        return kTooShort;
    if (p.size() > kMaxPassword)
        return kTooLong;
    bool digit = false, other = false;
    // Stops at the first character the key pad lacks, so past this loop "not a digit" means one of
    // the eight specials.
    for (char16_t c : p) {
        if (!keyPad.Lookup(c))
            return kBadCharacter;
        (c >= u'0' && c <= u'9' ? digit : other) = true;
    }
    if (!digit || !other)
        return kNeedsDigitAndSpecial;
    if (ContainsAny(p, repeatedTriples))
        return kHasRepeat;
    if (ContainsAny(p, sequences))
        return kHasSequence;
    return kPasswordOk;
}

bool CSafetyLockClient::IsFunctionOpen(int bit) const
{
    // The lock type is read as a bit set: type 3 covers bits 1 and 2. With type 2, bit 1 gives 2 &
    // 1 = 0, so that function stays open even during a block.
    if (!enabled || (static_cast<std::uint32_t>(lockType) & static_cast<std::uint32_t>(bit)) == 0)
        return true;
    // A running block outweighs the release: with five failures and block time 1 the function is
    // closed although released is set.
    return IsBlocked() ? false : released != 0;
}

// The record takes 13 bytes: three single bytes, two 32-bit values and two more bytes. The reads
// must keep this order.
void ReadSafetyLockState(CInPacket& in, CSafetyLockClient& client)
{
    // Read whole before any field changes, so a short record leaves the
    // state as it was.
    std::uint8_t head[3];
    in.ReadBytes(head, sizeof head);
    const std::uint32_t blockTime = in.ReadU32();
    const std::uint32_t lockType = in.ReadU32();
    const std::uint8_t state = in.ReadU8();
    const std::uint8_t flag = in.ReadU8();
    // Flag bytes are reduced to 0 or 1, so a 7 is stored as 1. The block time becomes signed:
    // 0xFFFFFFFF turns into -1, which neither IsBlocked nor RefusesPassword counts as a block.
    client.enabled = head[0] != 0;
    client.released = head[1] != 0;
    client.failures = head[2];
    client.blockTime = static_cast<std::int32_t>(blockTime);
    client.lockType = static_cast<std::int32_t>(lockType);
    client.state = state;
    client.serverFlag = flag != 0;
}

std::int32_t GetBlockTimeShown(std::int32_t seconds, bool& inHours)
{
    // inHours is written on both paths, so the caller need not set it. 3599 gives 59 minutes, 3600
    // gives 1 hour, and 59 gives 0 minutes.
    inHours = seconds >= 3600;
    return inHours ? seconds / 3600 : seconds / 60;
}

bool CSafetyLockClient::IsLockItemAvailable(const CUserItemPool* pool,
                                            const ZMap<eFeatures, int, eFeatures>* features) const
{
    // A null map means the shared one. With the switch off the pool is never looked at.
    if (!IsFeatureOn(features ? *features : *GetFeatureMap(), kFeatureLockItem))
        return true;
    return (pool ? pool : CUserItemPool::GetInstance())->IsItemAvailable(settings.lockItemCode, 1);
}

int CSafetyLockClient::GetBlockHours(const ZMap<eFeatures, int, eFeatures>* features) const
{
    return IsFeatureOn(features ? *features : *GetFeatureMap(), kFeatureLockItem) ? 3 : 24;
}

ZXStringW CSafetyLockClient::GetKeyPadName(char16_t c) const
{
    const ZXStringW* name = keyPad.Lookup(c);
    return name ? *name : ZXStringW(u"nn");
}

void CSafetyLockClient::Send(const CSendPacket& packet, CPane* pane, int timeoutMs)
{
    // Without a pane no reply is awaited: the reply id and the timeout both become 0, whatever
    // timeout the caller passed.
    sink(pane, packet, pane ? kReplyMessage : 0, pane ? timeoutMs : 0);
}

// Writes eight bytes whatever the password's length, so the callers send the length as a field of
// its own.
void CSafetyLockClient::WriteBlock(CSendPacket& packet, const ZXStringW& password) const
{
    const auto block = MakePasswordBlock(password, keySelector);
    packet.WriteBytes(block.data(), 8);
}

void CSafetyLockClient::SendBlockAndValue(std::uint8_t kind, const ZXStringW& password, std::uint32_t lockValue,
                                          CPane* pane, int timeoutMs)
{
    CSendPacket p(kRequestMessage);
    p.WriteU8(kind);
    WriteBlock(p, password);
    p.WriteU32(std::uint32_t(password.GetLength()));
    p.WriteU32(lockValue);
    Send(p, pane, timeoutMs);
}

int CSafetyLockClient::SetPassword(const ZXStringW& password, std::uint32_t lockValue, CPane* pane)
{
    // enabled is left alone, so on a lock that is off GetLockType still returns 0 after this.
    lockType = static_cast<std::int32_t>(lockValue);
    if (const int code = ValidatePassword(password))
        return code;
    SendBlockAndValue(0, password, lockValue, pane, kLongTimeoutMs);
    return kPasswordOk;
}

// The password rules are not applied here: even "abc" is sent, and the server decides. Any nonzero
// flag goes out as 1.
void CSafetyLockClient::EnterPassword(const ZXStringW& password, std::uint8_t flag, CPane* pane)
{
    CSendPacket p(kRequestMessage);
    p.WriteU8(2);
    WriteBlock(p, password);
    p.WriteU32(std::uint32_t(password.GetLength()));
    p.WriteU8(flag ? 1 : 0);
    Send(p, pane, kLongTimeoutMs);
}

int CSafetyLockClient::ChangePassword(const ZXStringW& oldPassword, const ZXStringW& newPassword, CPane* pane)
{
    // Only the new password is checked; the old one goes out as typed. In the packet both blocks
    // come before both lengths.
    if (const int code = ValidatePassword(newPassword))
        return code;
    CSendPacket p(kRequestMessage);
    p.WriteU8(3);
    WriteBlock(p, oldPassword);
    WriteBlock(p, newPassword);
    p.WriteU32(std::uint32_t(oldPassword.GetLength()));
    p.WriteU32(std::uint32_t(newPassword.GetLength()));
    Send(p, pane, kLongTimeoutMs);
    return kPasswordOk;
}

bool CSafetyLockClient::Relock(CPane* pane)
{
    if (released) {
        // Cleared before sending, so a second call finds nothing to relock and sends nothing.
        released = 0;
        CSendPacket p(kRequestMessage);
        p.WriteU8(4);
        Send(p, pane, kLongTimeoutMs);
    }
    return true;
}

// Unlike Relock, this sends even when nothing was released.
void CSafetyLockClient::ClearRelease(CPane* pane)
{
    released = 0;
    CSendPacket p(kRequestMessage);
    p.WriteU8(5);
    Send(p, pane, kLongTimeoutMs);
}

// Sends the text unchecked; SubmitPhoneNumber does the checks and puts the carrier code in front.
void CSafetyLockClient::SendPhoneNumber(const ZXStringW& text, CPane* pane)
{
    CSendPacket p(kRequestMessage);
    p.WriteU8(6);
    p.WriteString(text);
    Send(p, pane, kShortTimeoutMs);
}

void CSafetyLockClient::SendAuthCode(const ZXStringW& text, CPane* pane)
{
    CSendPacket p(kRequestMessage);
    p.WriteU8(7);
    p.WriteString(text);
    Send(p, pane, kShortTimeoutMs);
}

// Same layout as activation, but with no rule check, and the local lockType stays as it is.
void CSafetyLockClient::ChangeLockType(const ZXStringW& password, std::uint32_t lockValue, CPane* pane)
{
    SendBlockAndValue(10, password, lockValue, pane, kShortTimeoutMs);
}

void CSafetyLockClient::SendState2()
{
    state = 2;
    CSendPacket p(kRequestMessage);
    p.WriteU8(11);
    p.WriteU8(2);
    Send(p, nullptr, 0);
}

ZXStringW GetLockTypeName(int type) { return kLockTypes[CSafetyLockClient::NormalizeLockType(type)].fullName; }

ZXStringW GetLockTypeShortName(int type)
{
    return kLockTypes[CSafetyLockClient::NormalizeLockType(type)].shortName;
}

ZXStringW GetAuctionLockShortName() { return GetLockTypeShortName(2); }

ZXStringW GetLockTypeShortName(const CSafetyLockClient& client) { return GetLockTypeShortName(client.GetLockType()); }

ZXStringW GetProtectedActionsText(const CSafetyLockClient& client)
{
    const int type = CSafetyLockClient::NormalizeLockType(client.GetLockType());
    // Type 0 returns early, otherwise its text would stand twice. A lock that is off also lands
    // here, as GetLockType gives 0 for it.
    if (type == 0)
        return kLockTypes[0].protectedActions;
    ZXStringW text;
    text.Format(u"%s, %s", kLockTypes[0].protectedActions, kLockTypes[type].protectedActions);
    return text;
}
