#pragma once
// The card record: the user's ownership of one player version with its
// grade, remaining games or expiry date; its wire forms, usability, the
// grade bonus, and the card pools (CCardPool, the user's CMyCardPool).
#include "client/core/framework/zlist.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/criticalsection.h"
#include "client/data/static/statblock.h"
#include "platform/base/wintypes.h"

#include <cstdint>

class CInPacket;
class CSendPacket;
class CAuctionStdPrice;

struct SCard
{
    static constexpr std::uint32_t kNoGrade = 10; // the grade of an empty card
    std::uint32_t cardId = 0;
    std::uint32_t cardSerial = 0;
    std::uint32_t playerId = 0;
    std::uint32_t grade = kNoGrade;
    std::int32_t remainingGames = 0;
    std::uint32_t flag1 = 0;
    std::uint32_t inUse = 0;
    std::uint32_t kind = 0; // 4 to 9: term cards
    std::uint32_t furtherFlags = 0; // not on the wire
    SYSTEMTIME firstDate {};
    SYSTEMTIME expiryDate {};

    // The wire form; a short message throws ZException 38.
    void Read(CInPacket& in);
    // The wire form, then the player's standard price and rate at the
    // card's grade from the table (0 and 50 when it has none).
    void Write(CSendPacket& out, CAuctionStdPrice* prices = nullptr) const;
    // Read, then a price and rate stored in the table for the card's
    // player and grade.
    void ReadWithStdPrice(CInPacket& in, CAuctionStdPrice* prices = nullptr);
    bool SameKey(const SCard& o) const { return cardId == o.cardId && cardSerial == o.cardSerial; }
    // The card's identity as one u64, as the wire carries it: the id in the
    // low half, the serial in the high half.
    std::uint64_t Key() const { return static_cast<std::uint64_t>(cardId) | (static_cast<std::uint64_t>(cardSerial) << 32); }
};

bool IsTermCardType(std::uint32_t kind);
// A term card whose date is incomplete or not after now.
bool IsTermCardExpired(const SCard& card);
bool IsTermCardExpired(const SCard& card, const SYSTEMTIME& now);
// Term cards while not expired, others while they have games left.
bool IsCardUsable(const SCard& card);
bool IsCardUsable(const SCard& card, const SYSTEMTIME& now);
// Not in use, of kind 0, without further flags and not of grade 9.
bool IsPlainFreeCard(const SCard& card);
// The days left of a term card ("%d일"), empty for others.
ZXStringW FormatCardExpiry(const SCard& card);
ZXStringW FormatCardExpiry(const SCard& card, const SYSTEMTIME& now);

// A lock and a list of cards; also made on the stack as a card set.
class CCardPool
{
public:
    CCardPool() = default;
    virtual ~CCardPool() { m_cards.RemoveAll(); }

    // Copies the card with that key: 1, or 0 with the out card's id,
    // serial and player id cleared.
    int FindCard(std::uint32_t id, std::uint32_t serial, SCard& out);
    // Appends a copy unless a card with the same key is there.
    bool AddCardIfAbsent(const SCard& card);
    void AssignCards(const ZList<SCard>& cards);
    // A u32 count and that many cards with their standard prices.
    void ReadCards(CInPacket& in, CAuctionStdPrice* prices = nullptr);
    void CopyCards(ZList<SCard>& out);
    void RemoveAll();
    // 1: a preferred, -1: b preferred, 0: neither (modes in the source).
    static int CompareCards(int mode, const SCard& a, const SCard& b);
    // The same with the clock read once by the caller (searches compare many).
    static int CompareCards(int mode, const SCard& a, const SCard& b, const SYSTEMTIME& now);
    // The player's card preferred under the mode (a fresh card when none).
    bool FindBestCard(std::uint32_t playerId, SCard& out, int mode);
    // The player's least preferred card (mode 1) among those not in use.
    bool FindSpareCard(std::uint32_t playerId, SCard& out);
    // The best card in mode 0, only when it is plain (kind 0, no flags).
    bool FindBestNormalCard(std::uint32_t playerId, SCard& out);
    // At least 16 players, each with a usable best card (mode 1).
    bool HasCardsForAll(const ZList<std::int32_t>& playerIds);
    bool HasAnotherFreeCard(std::uint32_t id, std::uint32_t serial);
    // The card's value by grade and games left; -1 when not held.
    std::int32_t GetCardGradeValue(std::uint32_t id, std::uint32_t serial);

    static constexpr int kCardsForAll = 16;

protected:
    SCard* FindLocked(std::uint32_t id, std::uint32_t serial);
    // The player's first card that include takes, replaced by each later
    // one for which replace(kept, later) holds.
    template <class Include, class Replace>
    const SCard* Pick(std::uint32_t playerId, Include include, Replace replace) const;
    CCriticalSectionOwner m_lock;
    ZList<SCard> m_cards;
};

// The user's own cards.
class CMyCardPool : public CCardPool, public TAutoSingleton<CMyCardPool>
{
public:
    CMyCardPool() = default;
    using TAutoSingleton<CMyCardPool>::GetInstance;
};

// The grade bonus of the player's best card (mode 0) of the pool: out =
// base + (grade + 1, + 2 doubled) on each attribute when the card is
// usable. -1 no card, 0 card not usable, 1 added, 2 added doubled.
int ApplyCardStatBonus(CCardPool* pool, PlayerStatBlock* out, SCard* outCard, std::uint32_t playerId,
                       const PlayerStatBlock* base, bool doubled);
