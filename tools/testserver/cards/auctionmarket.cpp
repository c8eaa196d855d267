// The card auction market's server side.
#include "tools/testserver/cards/auctionmarket.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/wire.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace ob2test {

namespace {

constexpr std::uint16_t kRequest = 177, kResult = 218, kListPush = 219;
constexpr std::uint32_t kOtherBidder = 2999, kRaisedAuction = 15002;
constexpr std::uint32_t kBidUnit = 500;
constexpr char16_t kBelowMinimum[] = u"최소 입찰가보다 낮은 금액으로 입찰할 수 없습니다.";
constexpr char16_t kAboveUpper[] = u"상한가보다 높은 금액으로 입찰할 수 없습니다.";
constexpr char16_t kHasBidder[] = u"입찰자가 있는 경매물건은 취소할 수 없습니다.";
constexpr char16_t kNoSuchAuction[] = u"이미 종료되었거나 없는 경매입니다.";
constexpr char16_t kRefundEvent[] = u"경매 수수료 환급 이벤트";

Writer Header(std::uint8_t sub, bool ok, std::uint32_t amount, std::uint32_t auction, const std::u16string& text)
{
    Writer w;
    w.U8(sub).U8(ok ? 1 : 0).U32(amount).U32(auction).Str(text);
    return w;
}

OutMessage Fail(std::uint8_t sub, std::uint32_t auction, const std::u16string& text)
{
    return OutMessage::Make(kResult, Header(sub, false, 0, auction, text).bytes());
}

AuctionLot* Find(std::vector<AuctionLot>& list, std::uint32_t id)
{
    auto it = std::find_if(list.begin(), list.end(), [id](const AuctionLot& l) { return l.id == id; });
    return it == list.end() ? nullptr : &*it;
}

void Remove(std::vector<AuctionLot>& list, std::uint32_t id)
{
    std::erase_if(list, [id](const AuctionLot& l) { return l.id == id; });
}

AuctionLot Lot(std::uint32_t id, std::uint32_t player, std::int32_t remaining, std::uint32_t start, std::uint32_t bid,
               std::uint32_t bidder, std::uint32_t instant = 0)
{
    AuctionLot l;
    l.serial = 700000000ull + id;
    l.id = id;
    l.player = player;
    l.remaining = remaining;
    l.start = start;
    l.bid = bid;
    l.topBidder = bidder;
    l.instant = instant;
    l.number = static_cast<std::uint16_t>(id % 30 + 1);
    return l;
}

bool InGroup(const AuctionLot& l, std::uint32_t player) { return l.player == player && l.remaining > 0; }

std::uint32_t CountRunning(const std::vector<std::uint32_t>& players, const std::vector<AuctionLot>& pool)
{
    std::uint32_t total = 0;
    for (std::uint32_t p : players)
        total += static_cast<std::uint32_t>(
            std::count_if(pool.begin(), pool.end(), [p](const AuctionLot& l) { return InGroup(l, p); }));
    return total;
}

std::vector<std::uint32_t> PlayersOf(const std::vector<AuctionLot>& list)
{
    std::vector<std::uint32_t> players;
    for (const AuctionLot& l : list)
        if (std::find(players.begin(), players.end(), l.player) == players.end())
            players.push_back(l.player);
    return players;
}

// Every running auction a market list may show.
std::vector<AuctionLot> MarketPool(const AuctionEconomy& e)
{
    std::vector<AuctionLot> pool = e.recommended;
    pool.insert(pool.end(), e.searchOnly.begin(), e.searchOnly.end());
    return pool;
}

} // namespace

void PutMarketList(Writer& w, const std::vector<std::uint32_t>& players, const std::vector<AuctionLot>& pool)
{
    w.U32(CountRunning(players, pool)).U32(static_cast<std::uint32_t>(players.size()));
    for (std::uint32_t p : players) {
        const std::vector<std::uint32_t> one {p};
        w.U32(p).U32(CountRunning(one, pool));
        for (const AuctionLot& l : pool)
            if (InGroup(l, p))
                PutAuctionLot(w, l);
    }
}

void TakeStandardPrices(AuctionEconomy& e, const std::vector<CardRecord>& cards)
{
    for (auto* list : {&e.recommended, &e.myBids, &e.myGoods, &e.searchOnly})
        for (AuctionLot& l : *list)
            for (const CardRecord& c : cards)
                if (c.playerId == l.player && c.grade == l.grade && c.price != 0) {
                    l.stdPrice = c.price;
                    l.rate = c.rate;
                }
}

std::uint32_t AuctionUpperLimit(const AuctionLot& l)
{
    // On the bid unit, as the client rounds its limits.
    const std::uint64_t raised = l.stdPrice + std::uint64_t(l.stdPrice) * l.rate / 100;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(raised - raised % kBidUnit, 0xFFFFFFFFu));
}

void PutAuctionLot(Writer& w, const AuctionLot& l)
{
    w.U64(l.serial).U32(l.id).U32(l.topBidder).U32(static_cast<std::uint32_t>(l.remaining)).U32(l.start).U32(l.instant);
    w.U32(l.player).U8(l.grade).U16(l.number).U32(l.bid).U8(l.special).U32(0);
    w.U32(l.stdPrice).U16(l.rate);
}

AuctionEconomy SampleAuctionEconomy(std::uint32_t user)
{
    constexpr std::uint32_t other = kOtherBidder;
    constexpr std::int32_t hour = 3600, day = 86400;
    AuctionEconomy e;
    e.user = user;
    // Recommended: five of the best players of the sample formation's
    // places, each with a running auction; standard price 10,000 at rate 50 (limits 15,000
    // and 5,000).
    const std::uint32_t best[] = {1011, 1010, 1008, 1005, 1001};
    std::uint32_t id = 15001;
    for (std::uint32_t p : best) {
        const std::uint32_t lot = id++;
        e.recommended.push_back(Lot(lot, p, 5 * hour + static_cast<std::int32_t>(lot % 7) * 600, 6000, 0, 0, 12000));
    }
    e.recommended[1].bid = 7000;
    e.recommended[1].topBidder = other;
    e.recommended[2].remaining = hour + 1800; // red: under two hours
    // My bids: leading a running one, outbid on another, won and lost.
    e.myBids.push_back(Lot(15011, 1075, 20 * hour, 5000, 8000, user, 14000));
    e.myBids.back().myBid = 8000;
    e.myBids.push_back(Lot(15012, 1076, 3 * hour, 5000, 9000, other));
    e.myBids.back().myBid = 7500;
    e.myBids.push_back(Lot(15013, 1077, -2 * day, 5000, 11000, user));
    e.myBids.back().myBid = 11000;
    e.myBids.push_back(Lot(15014, 1078, -3 * hour, 5000, 12500, other));
    e.myBids.back().myBid = 10000;
    // My goods: on sale, sold and unsold.
    e.myGoods.push_back(Lot(15021, 1079, 30 * hour, 8000, 0, 0, 16000));
    e.myGoods.push_back(Lot(15022, 1081, -hour, 6000, 13000, other));
    e.myGoods.push_back(Lot(15023, 1082, -5 * day, 6000, 0, 0));
    for (auto* list : {&e.myBids, &e.myGoods})
        for (AuctionLot& l : *list)
            l.grade = static_cast<std::uint8_t>(l.id % 4);
    // Found only by a search: one running auction of player 1029 (the
    // one-syllable keyword's only player).
    e.searchOnly.push_back(Lot(99001, 1029, 9 * hour, 4000, 4500, other, 9000));
    return e;
}

OutMessage MakeAuctionFinishedReport(const AuctionEconomy& e)
{
    auto ended = [](const std::vector<AuctionLot>& list) {
        return static_cast<std::uint16_t>(
            std::count_if(list.begin(), list.end(), [](const AuctionLot& l) { return l.remaining <= 0; }));
    };
    Writer w;
    w.U16(ended(e.myBids)).U16(ended(e.myGoods));
    return OutMessage::Make(221, w.bytes());
}

Responder WithAuctionMarket(Responder inner, std::uint32_t user, AuctionCues cues, const std::vector<CardRecord>& cards)
{
    const bool report = cues.report;
    auto economy = std::make_shared<AuctionEconomy>(SampleAuctionEconomy(user));
    TakeStandardPrices(*economy, cards);
    // The finished-auctions report's account: one more sale ended with a
    // bidder while the user was away.
    if (report) {
        AuctionLot sold = Lot(42001, 1080, -2 * 3600, 7000, 15000, kOtherBidder);
        sold.grade = 1;
        economy->myGoods.push_back(sold);
    }
    auto lock = std::make_shared<std::mutex>();
    auto reported = std::make_shared<bool>(false);
    auto pushed = std::make_shared<bool>(false);
    return [inner = std::move(inner), economy, lock, report, reported, cues, pushed](
               const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        // The list requests with a 0 (sub-codes 7 and 8: the notice pane's,
        // the finished dialog's) go to the lobby road's log; the report's
        // account also answers them. The quick auction's sale (1) is the
        // other road's.
        const bool listWithZero =
            m.fields.size() == 2 && (m.fields[0] == 7 || m.fields[0] == 8) && m.fields[1] == 0;
        const bool others = m.fields.empty() || m.fields[0] == 1 || (listWithZero && !report);
        if (m.id == kRequest && !others) {
            std::lock_guard<std::mutex> g(*lock);
            AuctionEconomy& e = *economy;
            log("[auction] message 177 body " + HexBytes(m.fields));
            Reader r(m.fields);
            std::uint8_t sub = 0;
            r.U8(sub);
            auto lotList = [](Writer& w, const std::vector<AuctionLot>& list) {
                w.U32(static_cast<std::uint32_t>(list.size()));
                for (const AuctionLot& l : list)
                    PutAuctionLot(w, l);
            };
            std::uint32_t id = 0, amount = 0, seconds = 0, player = 0;
            std::uint8_t byte = 0;
            switch (sub) {
            case 0: {
                // A search: the running auctions of the players asked for,
                // grouped by player, in the market-list format.
                std::u16string keyword;
                std::uint32_t n = 0;
                if (!r.Str(keyword) || !r.U32(n) || n > 255)
                    break;
                std::vector<std::uint32_t> players;
                for (std::uint32_t i = 0; i < n && r.U32(player); ++i)
                    players.push_back(player);
                if (players.size() != n || !r.AtEnd())
                    break;
                if (cues.silentSearch && e.searches++ >= cues.answeredSearches) {
                    log("[auction] search of " + std::to_string(n) + " players left unanswered");
                    break;
                }
                e.shownPlayers = players;
                const std::vector<AuctionLot> pool = MarketPool(e);
                Writer w = Header(0, true, 0, 0, u"");
                PutMarketList(w, players, pool);
                out.push_back({OutMessage::Make(kResult, w.bytes())});
                log("[auction] search of " + std::to_string(n) + " players: " +
                    std::to_string(CountRunning(players, pool)) + " auctions");
                break;
            }
            case 13: {
                std::uint32_t formation = 0;
                if (!r.U32(formation) || !r.AtEnd())
                    break;
                e.shownPlayers = PlayersOf(e.recommended);
                Writer w = Header(13, true, 0, 0, u"");
                w.U32(static_cast<std::uint32_t>(e.recommended.size()));
                for (const AuctionLot& l : e.recommended) {
                    w.U32(0);
                    PutAuctionLot(w, l);
                }
                out.push_back({OutMessage::Make(kResult, w.bytes())});
                log("[auction] recommended for formation " + std::to_string(formation) + ": " +
                    std::to_string(e.recommended.size()) + " auctions");
                break;
            }
            case 7:
            case 8: {
                if (!r.U8(byte) || !r.AtEnd())
                    break;
                Writer w = Header(sub, true, 0, 0, u"");
                const std::vector<AuctionLot>& list = sub == 8 ? e.myBids : e.myGoods;
                lotList(w, list);
                if (sub == 8)
                    for (const AuctionLot& l : list)
                        w.U32(l.myBid);
                out.push_back({OutMessage::Make(kResult, w.bytes())});
                log("[auction] " + std::string(sub == 8 ? "my bids" : "my goods") + ": " + std::to_string(list.size()));
                break;
            }
            case 10: {
                std::uint8_t n = 0;
                if (!r.U8(n))
                    break;
                std::vector<AuctionLot> found;
                for (int i = 0; i < n && r.U32(id); ++i)
                    for (auto* list : {&e.recommended, &e.searchOnly, &e.myBids, &e.myGoods})
                        if (AuctionLot* l = Find(*list, id)) {
                            found.push_back(*l);
                            break;
                        }
                Writer w = Header(10, true, 0, 0, u"");
                w.U8(static_cast<std::uint8_t>(found.size()));
                for (const AuctionLot& l : found)
                    PutAuctionLot(w, l);
                out.push_back({OutMessage::Make(kResult, w.bytes())});
                log("[auction] refresh of " + std::to_string(n) + " auctions: " + std::to_string(found.size()) + " known");
                break;
            }
            case 2: {
                if (!r.U32(id) || !r.U32(amount) || !r.U32(seconds) || !r.AtEnd())
                    break;
                AuctionLot* l = Find(e.recommended, id);
                if (!l)
                    l = Find(e.searchOnly, id);
                if (!l)
                    l = Find(e.myBids, id);
                const std::uint32_t minimum = !l ? 0 : l->bid ? l->bid + kBidUnit : l->start;
                if (!l || l->remaining <= 0) {
                    out.push_back({Fail(2, id, kNoSuchAuction)});
                    log("[auction] bid on " + std::to_string(id) + " refused: no running auction");
                    break;
                }
                if (amount < minimum || amount % kBidUnit != 0) {
                    out.push_back({Fail(2, id, kBelowMinimum)});
                    log("[auction] bid of " + std::to_string(amount) + " on " + std::to_string(id) + " refused");
                    break;
                }
                if (amount > AuctionUpperLimit(*l)) {
                    out.push_back({Fail(2, id, kAboveUpper)});
                    log("[auction] bid of " + std::to_string(amount) + " on " + std::to_string(id) +
                        " refused: above the upper limit " + std::to_string(AuctionUpperLimit(*l)));
                    break;
                }
                // At the instant price (or, without one, at the upper
                // limit) the card is bought at once: the auction ends.
                const bool instant = l->instant ? amount >= l->instant : amount >= AuctionUpperLimit(*l);
                l->bid = amount;
                l->topBidder = e.user;
                if (instant)
                    l->remaining = 0;
                AuctionLot mine = *l;
                mine.myBid = amount;
                if (AuctionLot* held = Find(e.myBids, id))
                    *held = mine;
                else
                    e.myBids.push_back(mine);
                Writer w = Header(2, true, 0, id, u"");
                w.U32(0).U32(id).U32(amount);
                PutAuctionLot(w, mine);
                out.push_back({OutMessage::Make(kResult, w.bytes())});
                log("[auction] bid of " + std::to_string(amount) + " on " + std::to_string(id) + " taken" +
                    (instant ? ": bought at once" : ""));
                if (cues.pushAfterBid && !*pushed) {
                    *pushed = true;
                    // Another bidder raises the second recommended auction;
                    // the list the user was shown last comes again.
                    if (AuctionLot* raised = Find(e.recommended, kRaisedAuction)) {
                        raised->bid += 2 * kBidUnit;
                        raised->topBidder = kOtherBidder;
                    }
                    std::vector<std::uint32_t> players = e.shownPlayers;
                    if (players.empty())
                        players = PlayersOf(e.recommended);
                    const std::vector<AuctionLot> pool = MarketPool(e);
                    Writer list;
                    PutMarketList(list, players, pool);
                    out.push_back({OutMessage::Make(kListPush, list.bytes())});
                    log("[auction] market list pushed (219): " + std::to_string(CountRunning(players, pool)) +
                        " auctions");
                }
                break;
            }
            case 4:
            case 5:
            case 6:
            case 9: {
                if (!r.U32(id) || !r.AtEnd())
                    break;
                std::vector<AuctionLot>& list = sub == 4 || sub == 5 ? e.myGoods : e.myBids;
                AuctionLot* l = Find(list, id);
                const bool fits = l && (sub == 4   ? l->remaining > 0 && l->topBidder == 0
                                        : sub == 5 ? l->remaining <= 0 && l->topBidder == 0
                                        : sub == 6 ? l->remaining <= 0 && l->topBidder == e.user
                                                   : l->topBidder != e.user);
                if (!fits) {
                    out.push_back({Fail(sub, id, sub == 4 && l ? kHasBidder : kNoSuchAuction)});
                    log("[auction] sub-code " + std::to_string(sub) + " on " + std::to_string(id) + " refused");
                    break;
                }
                const std::uint32_t back = sub == 9 ? l->myBid : 0;
                if (sub == 4)
                    l->remaining = 0;
                else
                    Remove(list, id);
                Writer w = Header(sub, true, back, id, u"");
                w.U32(id);
                out.push_back({OutMessage::Make(kResult, w.bytes())});
                log("[auction] sub-code " + std::to_string(sub) + " on " + std::to_string(id) + " done, " +
                    std::to_string(back) + " LP");
                break;
            }
            case 11: {
                // The coupon flag: a byte from the market, a u32 from the
                // finished-auctions dialog.
                std::uint32_t flag = 0;
                if (!r.U32(id) || !r.U32(player))
                    break;
                if (m.fields.size() == 13 ? !r.U32(flag) : !r.U8(byte))
                    break;
                if (!r.AtEnd())
                    break;
                if (m.fields.size() == 13)
                    byte = flag != 0;
                AuctionLot* l = Find(e.myGoods, id);
                if (!l || l->remaining > 0 || l->topBidder == 0) {
                    out.push_back({Fail(11, id, kNoSuchAuction)});
                    log("[auction] proceeds of " + std::to_string(id) + " refused");
                    break;
                }
                // A 5 % fee, a tenth of it off for the premium membership
                // and a fifth more with the coupon.
                const std::uint8_t premium = 10, coupon = byte ? 20 : 0;
                const std::uint32_t price = l->bid;
                const std::uint32_t fee = price / 20 * (100 - premium - coupon) / 100;
                const std::uint32_t net = price - fee;
                Remove(e.myGoods, id);
                Writer w = Header(11, true, net, id, u"");
                w.U32(id).U32(player).U32(price);
                for (std::uint8_t d : {std::uint8_t(0), premium, coupon, std::uint8_t(0), std::uint8_t(0), std::uint8_t(0),
                                       std::uint8_t(0), std::uint8_t(0), std::uint8_t(0)})
                    w.U8(d);
                w.U32(net).U16(1).U8(10).Str(kRefundEvent);
                out.push_back({OutMessage::Make(kResult, w.bytes())});
                log("[auction] proceeds of " + std::to_string(id) + ": " + std::to_string(net) + " LP of " +
                    std::to_string(price) + (byte ? ", coupon used" : ""));
                break;
            }
            default:
                break;
            }
        }
        if (inner && (m.id != kRequest || others || listWithZero)) {
            std::vector<Answer> more = inner(m, log);
            // The lobby's welcome (its user decks, 345, come only there)
            // carries the report.
            const bool welcome = m.id == 215 && std::any_of(more.begin(), more.end(), [](const Answer& a) {
                return a.message.payload.size() >= 2 && (a.message.payload[0] | a.message.payload[1] << 8) == 345;
            });
            out.insert(out.end(), more.begin(), more.end());
            if (report && welcome && !*reported) {
                std::lock_guard<std::mutex> g(*lock);
                *reported = true;
                out.push_back({MakeAuctionFinishedReport(*economy)});
                log("[auction] finished-auctions report sent (221)");
            }
        }
        return out;
    };
}

} // namespace ob2test
