/*
 * Moves cards between the wire, the pools and the standard-price table, and decides which of a
 * player's cards are usable and which one is preferred. The searches built on Pick take the pool's
 * lock, read the clock once and pass in a rule based on CompareCards; the chosen card leaves as a
 * copy, so it stays valid after the lock is released. ApplyCardStatBonus builds on this: it asks a
 * pool for the best card and turns its grade into attribute points.
 */
#include "client/data/rules/card.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/timeutil.h"
#include "client/data/rules/auctionprice.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <cmath>

namespace {

// Card id, serial, player, grade, games, two flags, kind, two dates.
constexpr std::uint32_t kCardWireBytes = 8 + 4 + 1 + 4 + 1 + 1 + 1 + 16 + 16;
// What a card record of a list carries after the card: price and rate.
constexpr std::uint32_t kPriceWireBytes = 4 + 2;

SYSTEMTIME LocalNow()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return now;
}

bool DateComplete(const SYSTEMTIME& t) { return t.wYear != 0 && t.wMonth != 0 && t.wDay != 0; }

} // namespace

// furtherFlags is not touched here, so a reused SCard keeps its old value.
void SCard::Read(CInPacket& in)
{
    const std::uint64_t key = in.ReadU64();
    cardId = static_cast<std::uint32_t>(key);
    cardSerial = static_cast<std::uint32_t>(key >> 32);
    playerId = in.ReadU32();
    grade = in.ReadU8();
    remainingGames = static_cast<std::int32_t>(in.ReadU32());
    flag1 = in.ReadU8() != 0;
    inUse = in.ReadU8() != 0;
    kind = in.ReadU8();
    in.ReadBytes(&firstDate, sizeof firstDate);
    in.ReadBytes(&expiryDate, sizeof expiryDate);
}

void SCard::Write(CSendPacket& out, CAuctionStdPrice* prices) const
{
    out.WriteU64(static_cast<std::uint64_t>(cardSerial) << 32 | cardId);
    out.WriteU32(playerId);
    out.WriteU8(static_cast<std::uint8_t>(grade));
    out.WriteU32(static_cast<std::uint32_t>(remainingGames));
    // Only the low byte of each flag goes out. Read reduces both flags to 0 or 1, so a card that
    // came off the wire is written back with the same values.
    out.WriteU8(static_cast<std::uint8_t>(flag1));
    out.WriteU8(static_cast<std::uint8_t>(inUse));
    out.WriteU8(static_cast<std::uint8_t>(kind));
    out.WriteBytes(&firstDate, sizeof firstDate);
    out.WriteBytes(&expiryDate, sizeof expiryDate);
    std::int32_t price = 0;
    std::uint16_t rate = 50;
    if (!prices)
        prices = CAuctionStdPriceClient::GetInstance();
    // Unchanged when the table has none: a card without a standard price
    // goes out with 0 and 50.
    prices->LookupPriceInfo(static_cast<std::int32_t>(playerId), static_cast<int>(grade), price, rate);
    out.WriteU32(static_cast<std::uint32_t>(price));
    out.WriteU16(rate);
}

void SCard::ReadWithStdPrice(CInPacket& in, CAuctionStdPrice* prices)
{
    // Must come first, because the player and grade it fills in select the table entry. With
    // player 0 or a grade above 9 nothing is stored, but the six bytes of price and rate are still
    // consumed.
    Read(in);
    const std::int32_t price = static_cast<std::int32_t>(in.ReadU32());
    const std::uint16_t rate = in.ReadU16();
    if (!prices)
        prices = CAuctionStdPriceClient::GetInstance();
    prices->ModifyPriceInfo(static_cast<std::int32_t>(playerId), static_cast<int>(grade), price, rate);
}

bool IsTermCardType(std::uint32_t kind) { return kind >= 4 && kind <= 9; }

bool IsTermCardExpired(const SCard& card, const SYSTEMTIME& now)
{
    if (!IsTermCardType(card.kind))
        return false;
    if (!DateComplete(card.expiryDate))
        return true;
    // A difference of 0 counts as expired, so the card ends at the very second of its expiry date.
    return SystemTimeDiffSeconds(card.expiryDate, now) <= 0;
}

bool IsTermCardExpired(const SCard& card) { return IsTermCardExpired(card, LocalNow()); }

bool IsCardUsable(const SCard& card, const SYSTEMTIME& now)
{
    // For a term card the remaining games play no part; for other kinds the expiry date plays
    // none.
    if (IsTermCardType(card.kind))
        return !IsTermCardExpired(card, now);
    return card.remainingGames > 0;
}

bool IsCardUsable(const SCard& card) { return IsCardUsable(card, LocalNow()); }

bool IsPlainFreeCard(const SCard& card)
{
    return card.inUse == 0 && card.kind == 0 && card.furtherFlags == 0 && card.grade != 9;
}

ZXStringW FormatCardExpiry(const SCard& card, const SYSTEMTIME& now)
{
    if (!IsTermCardType(card.kind) || !DateComplete(card.expiryDate))
        return ZXStringW();
    // A day's last minute counts as the whole day.
    const auto s = static_cast<std::int64_t>(std::trunc(SystemTimeDiffSeconds(card.expiryDate, now) + 86400 - 60));
    const std::u16string format = Localized(u"%d일");
    ZXStringW text;
    // The 86,340 seconds added above make 60 seconds left show as 1 day and 59 seconds as 0; a day
    // and 59 seconds still shows 1.
    text.Format(format.c_str(), static_cast<std::int32_t>(s / 3600 / 24));
    return text;
}

ZXStringW FormatCardExpiry(const SCard& card) { return FormatCardExpiry(card, LocalNow()); }

// ---------------------------------------------------------------------------
// Pools

SCard* CCardPool::FindLocked(std::uint32_t id, std::uint32_t serial)
{
    // The caller must hold m_lock, and may use the pointer only while holding it.
    return m_cards.FindIf([&](const SCard& c) { return c.cardId == id && c.cardSerial == serial; });
}

int CCardPool::FindCard(std::uint32_t id, std::uint32_t serial, SCard& out)
{
    CCriticalSectionScope lock(m_lock);
    if (const SCard* c = FindLocked(id, serial)) {
        out = *c;
        return 1;
    }
    // Just these three fields are cleared; grade, games, flags and dates keep what the caller had
    // in them.
    out.cardId = out.cardSerial = out.playerId = 0;
    return 0;
}

bool CCardPool::AddCardIfAbsent(const SCard& card)
{
    CCriticalSectionScope lock(m_lock);
    if (FindLocked(card.cardId, card.cardSerial))
        return false;
    m_cards.AddTail(card);
    return true;
}

void CCardPool::AssignCards(const ZList<SCard>& cards)
{
    // Held over the whole refill so that other threads never find the pool half filled.
    // AddCardIfAbsent takes the lock again, so it must let its own thread enter twice.
    CCriticalSectionScope lock(m_lock);
    m_cards.RemoveAll();
    for (const SCard& c : cards)
        AddCardIfAbsent(c);
}

void CCardPool::ReadCards(CInPacket& in, CAuctionStdPrice* prices)
{
    CCriticalSectionScope lock(m_lock);
    // The old cards go before anything is read, so a message that ends early leaves the pool with
    // just the cards read up to then.
    m_cards.RemoveAll();
    // An entry takes 58 bytes: 52 for the card and 6 for price and rate.
    const std::uint32_t count = in.ReadBoundedCount(4, kCardWireBytes + kPriceWireBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        SCard c;
        c.ReadWithStdPrice(in, prices);
        // Of two cards with one key the first stays, though the second's price has already gone to
        // the table.
        AddCardIfAbsent(c);
    }
}

void CCardPool::CopyCards(ZList<SCard>& out)
{
    CCriticalSectionScope lock(m_lock);
    out.RemoveAll();
    for (const SCard& c : m_cards)
        out.AddTail(c);
}

void CCardPool::RemoveAll()
{
    CCriticalSectionScope lock(m_lock);
    m_cards.RemoveAll();
}

int CCardPool::CompareCards(int mode, const SCard& a, const SCard& b)
{
    return CompareCards(mode, a, b, LocalNow());
}

int CCardPool::CompareCards(int mode, const SCard& a, const SCard& b, const SYSTEMTIME& now)
{
    // The higher grade wins unless its card is unusable and the lower one is usable: an expired
    // grade 7 loses to a usable grade 3. If neither is usable, the higher grade wins again.
    const bool ua = IsCardUsable(a, now), ub = IsCardUsable(b, now);
    if (a.grade < b.grade)
        return ub ? -1 : ua ? 1 : -1;
    if (a.grade > b.grade)
        return ua ? 1 : ub ? -1 : 1;
    // At equal grade the mode decides. With 5 and 20 games left, both usable, mode 1 prefers 20
    // and mode 0 prefers 5, using up the shorter card first; in mode 0 an unusable card with fewer
    // games loses. Other modes call it a tie.
    if (a.remainingGames < b.remainingGames) {
        if (mode == 1)
            return -1;
        if (mode == 0)
            return ua ? 1 : -1;
        return 0;
    }
    if (a.remainingGames > b.remainingGames) {
        if (mode == 1)
            return 1;
        if (mode == 0)
            return ub ? -1 : 1;
        return 0;
    }
    return 0;
}

template <class Include, class Replace>
const SCard* CCardPool::Pick(std::uint32_t playerId, Include include, Replace replace) const
{
    const SCard* kept = nullptr;
    // Runs under the caller's lock. The result points into m_cards, so it has to be copied before
    // the lock is released.
    for (const SCard& c : m_cards)
        if (c.playerId == playerId && include(c) && (!kept || replace(*kept, c)))
            kept = &c;
    return kept;
}

bool CCardPool::FindBestCard(std::uint32_t playerId, SCard& out, int mode)
{
    CCriticalSectionScope lock(m_lock);
    const SYSTEMTIME now = LocalNow();
    // The later card replaces the kept one only when strictly preferred, so on a tie the earlier
    // in the list stays.
    const SCard* kept = Pick(
        playerId, [](const SCard&) { return true; },
        [mode, &now](const SCard& k, const SCard& later) { return CompareCards(mode, later, k, now) > 0; });
    out = kept ? *kept : SCard();
    return kept != nullptr;
}

bool CCardPool::FindSpareCard(std::uint32_t playerId, SCard& out)
{
    CCriticalSectionScope lock(m_lock);
    const SYSTEMTIME now = LocalNow();
    // Here the kept card gives way when it beats the later one, which leaves the least preferred
    // at the end; ties again keep the earlier.
    const SCard* kept = Pick(
        playerId, [](const SCard& c) { return c.inUse == 0; },
        [&now](const SCard& k, const SCard& later) { return CompareCards(1, k, later, now) > 0; });
    out = kept ? *kept : SCard();
    return kept != nullptr;
}

bool CCardPool::FindBestNormalCard(std::uint32_t playerId, SCard& out)
{
    CCriticalSectionScope lock(m_lock);
    const SYSTEMTIME now = LocalNow();
    const SCard* kept = Pick(
        playerId, [](const SCard&) { return true; },
        [&now](const SCard& k, const SCard& later) { return CompareCards(0, k, later, now) < 0; });
    out = kept ? *kept : SCard();
    // Plainness is tested after the search, not during it: when the best card is of another kind
    // the answer is false even if a plain card exists, and out still holds that best card.
    return kept && kept->kind == 0 && kept->furtherFlags == 0;
}

bool CCardPool::HasCardsForAll(const ZList<std::int32_t>& playerIds)
{
    CCriticalSectionScope lock(m_lock);
    if (playerIds.GetCount() < kCardsForAll)
        return false;
    for (std::int32_t id : playerIds) {
        SCard best;
        // The second test is needed because FindBestCard also returns an unusable card when the
        // player has nothing better.
        if (!FindBestCard(static_cast<std::uint32_t>(id), best, 1) || !IsCardUsable(best))
            return false;
    }
    return true;
}

bool CCardPool::HasAnotherFreeCard(std::uint32_t id, std::uint32_t serial)
{
    CCriticalSectionScope lock(m_lock);
    const SCard* card = FindLocked(id, serial);
    // The named card must itself be held, plain and free; otherwise the answer is false whatever
    // else the player has.
    if (!card || !IsPlainFreeCard(*card))
        return false;
    const SCard* other = m_cards.FindIf([&](const SCard& c) {
        return c.playerId == card->playerId && !c.SameKey(*card) && IsPlainFreeCard(c);
    });
    return other != nullptr;
}

std::int32_t CCardPool::GetCardGradeValue(std::uint32_t id, std::uint32_t serial)
{
    CCriticalSectionScope lock(m_lock);
    const SCard* card = FindLocked(id, serial);
    if (!card)
        return -1;
    // V[i] = 1000 x (i + 1) for i = 0 to 9; grades past the table take its
    // last entry.
    auto V = [](std::uint32_t i) { return 1000 * (static_cast<std::int64_t>(std::min<std::uint32_t>(i, 9)) + 1); };
    // Grade 2 with 15 games left: 4,000 - 3,000 x 15 / 30 + 10,000 = 12,500. Multiplying before
    // dividing loses only the last fraction. At grade 9 both table values are 10,000.
    const std::int64_t v = V(card->grade + 1) - V(card->grade) * card->remainingGames / 30 + 10000;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
}

int ApplyCardStatBonus(CCardPool* pool, PlayerStatBlock* out, SCard* outCard, std::uint32_t playerId,
                       const PlayerStatBlock* base, bool doubled)
{
    const bool blocks = out && base;
    // Copied before the search, so out holds the base values even when no card is found or the
    // card is not usable.
    if (blocks)
        *out = *base;
    SCard card;
    if (!pool || !pool->FindBestCard(playerId, card, 0)) {
        if (outCard)
            *outCard = SCard();
        return -1;
    }
    if (outCard)
        *outCard = card;
    if (!IsCardUsable(card))
        return 0;
    // Grades 0 to 9 add grade + 1; an empty card's grade 10 (or any above
    // the table) adds nothing.
    if (blocks && card.grade <= 9) {
        // Grade 4 adds 5, or 7 when doubled.
        const int add = static_cast<int>(card.grade) + 1 + (doubled ? 2 : 0);
        for (std::int16_t& a : out->attr)
            a = static_cast<std::int16_t>(a + add);
    }
    // Tells that the card is usable, even when a stat block was missing and nothing was added.
    return doubled ? 2 : 1;
}
