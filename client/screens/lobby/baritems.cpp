// The main bar's usable-item list: the refill's passes and the counters.
#include "client/screens/lobby/baritems.h"

#include "client/data/managers/itemcodes.h"
#include "client/data/managers/session.h"

#include "client/data/static/itemlimits.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

// Both start with null function pointers. BarPCRoomLimit and BarFreeAllowance test for that
// themselves, while a caller of BarSources must test the pointers before using them.
SBarSources g_sources;
SBarLimits g_limits;

template <size_t N>
bool In(std::uint32_t const (&set)[N], std::uint32_t code)
{
    return std::find(std::begin(set), std::end(set), code) != std::end(set);
}

bool Has(std::u16string const& letters, char16_t screen) { return screen && letters.find(screen) != std::u16string::npos; }

// Looks up with find because operator[] would add an entry for each code asked about; a code
// without an entry counts as 0 uses.
std::int32_t Uses(std::map<std::uint32_t, std::int32_t> const& m, std::uint32_t code)
{
    auto it = m.find(code);
    return it == m.end() ? 0 : it->second;
}


// The first number is the uses taken and the second the uses left.
constexpr char16_t kPremiumUsed[] = u"프리미엄 멤버쉽 아이템을 총 %d개 사용하여 %d개 남았습니다.\n";
constexpr char16_t kPCRoomUsed[] = u"전용구장 PC방 아이템을 사용하였습니다.\n";
constexpr std::uint32_t kPremiumCountedItems[] = {610200, 610500, 610600, 700100, 700200};

} // namespace


bool IsUnlimitedTermItem(std::uint32_t code) { return IsPermanentItem(code); }

// False also while no static data is published.
bool IsUniformCardTermItem(std::uint32_t code)
{
    COBPermanentData* data = COBPermanentData::Published();
    return data && data->FindUniformCardTerm(static_cast<std::int32_t>(code)) != nullptr;
}

// Each item owns one decimal digit: 253 means 2 uses of 610200, 5 of 610500 and 3 of 610600. A
// negative record is treated as 0, since the remainder of a negative number would give negative
// uses.
int RecoveryUsesToday(std::uint32_t code, std::int32_t digits)
{
    if (digits < 0)
        digits = 0;
    switch (code) {
    case 610200: return digits / 100 % 10;
    case 610500: return digits / 10 % 10;
    case 610600: return digits % 10;
    default: return 0;
    }
}

// One instance for the whole process, created at the first call. The functions below take the
// counters as a parameter and don't reach for this one themselves.
SBarCounters& BarCounters()
{
    static SBarCounters c;
    return c;
}

void SetBarSources(SBarSources sources) { g_sources = sources; }
void SetBarLimits(SBarLimits limits) { g_limits = limits; }

// An installed hook replaces the static rule. The row builder and ReadPCRoomItemUse both ask here,
// so the offered rows and the stored uses rest on the same limit.
int BarPCRoomLimit(std::uint32_t code)
{
    const int c = static_cast<int>(code);
    return g_limits.pcRoomLimit ? g_limits.pcRoomLimit(c) : GetPCRoomItemLimit(c);
}

int BarFreeAllowance(std::uint32_t code, int grade)
{
    const int c = static_cast<int>(code);
    return g_limits.freeAllowance ? g_limits.freeAllowance(c, grade) : GetItemFreeAllowance(c, grade);
}
SBarSources const& BarSources() { return g_sources; }

// Passes append in display order and nothing removes duplicates afterwards, so one code may appear
// in several rows with different kinds. Moving a pass changes the order on the bar. The daily uses
// in the counters decide which benefit rows are offered, so the counter messages should be read
// before a refill.
std::vector<SBarRow> BuildBarRows(std::vector<SBarProduct> const& catalogue, std::vector<SBarOwned> const& owned,
                                  SBarCounters& c, SBarContext const& ctx, int pageSize)
{
    std::vector<SBarRow> rows;
    auto add = [&rows](std::uint32_t code, int kind, bool fromCatalogue) { rows.push_back({code, kind, fromCatalogue}); };
    // Holds pointers into the catalogue, which must not change during the call. For a repeated
    // code, emplace keeps the first product.
    std::map<std::uint32_t, SBarProduct const*> byCode;
    for (SBarProduct const& p : catalogue)
        byCode.emplace(p.code, &p);
    std::set<std::uint32_t> ownedCodes;
    for (SBarOwned const& o : owned)
        ownedCodes.insert(o.code);
    auto record = [&byCode](std::uint32_t code) -> SBarProduct const* {
        auto it = byCode.find(code);
        return it == byCode.end() ? nullptr : it->second;
    };
    const char16_t screen = ctx.screenLetter;

    // 1. Flags.
    const bool premium = c.premiumItemCount >= 1;
    const int grade = c.premiumGrade;
    auto gradeLimit = [grade](std::uint32_t code) { return BarFreeAllowance(code, grade); };
    auto pcLimit = [](std::uint32_t code) { return BarPCRoomLimit(code); };
    auto pcItem = [](std::uint32_t code) { return BarPCRoomLimit(code) > 0; };

    // 2. PC-room items, latest first.
    if (ctx.pcRoom && !ctx.member && (ctx.pcRoomBonus8 || ctx.testServer)) {
        std::vector<SBarProduct const*> pc;
        for (SBarProduct const& p : catalogue)
            if (!p.saleHidden && pcItem(p.code) && p.kind != u'P' &&
                (!p.perUse || Uses(c.pcRoomItemUses, p.code) < pcLimit(p.code)))
                pc.push_back(&p);
        // Sorted oldest first and then walked backwards, so equal stamps come out in reverse
        // catalogue order: A at 10, B at 20 and C at 20 give C, B, A.
        std::stable_sort(pc.begin(), pc.end(),
                         [](SBarProduct const* a, SBarProduct const* b) { return a->stampSeconds < b->stampSeconds; });
        for (auto it = pc.rbegin(); it != pc.rend(); ++it)
            add((*it)->code, 1, true);
    }
    // 3. The premium-membership item of the grade.
    if (premium && grade < 3)
        add(kPremiumMembershipItems[grade], 3, record(kPremiumMembershipItems[grade]) != nullptr);
    // 4. Recovery items of a member.
    if (ctx.member)
        for (SBarProduct const& p : catalogue) {
            if (p.saleHidden || !IsRecoveryItem(p.code) || p.kind == u'P')
                continue;
            // Without screen letters the item gets one plain row, and the allowance checks are
            // skipped.
            if (p.listA.empty()) {
                add(p.code, 0, true);
                continue;
            }
            // These two tests are independent: in a PC room, 610600 can get a kind 1 row and a
            // kind 4 row, one for each allowance.
            if (p.code == 610600 && ctx.pcRoom && Uses(c.pcRoomItemUses, p.code) < pcLimit(p.code))
                add(p.code, 1, true);
            if (RecoveryUsesToday(p.code, ctx.recoveryUsesDigits) < kRecoveryFreeUses)
                add(p.code, 4, true);
        }
    // 5. The premium walks.
    if (premium) {
        const int kind = grade == 1 ? 2 : 3;
        auto skip = [](SBarProduct const& p) {
            return p.saleHidden || p.kind == u'P' || In(kPremiumMembershipItems, p.code) ||
                   (!IsMainBarUsableItem(p.code) && p.code != kDailyTicketItem);
        };
        for (SBarProduct const& p : catalogue) {
            if (skip(p))
                continue;
            // The daily ticket is offered for grade 0 only, against the limit the server sent and
            // not the grade's allowance table. It needs no screen letters, unlike the recovery
            // items beside it.
            const bool ticket = p.code == kDailyTicketItem && grade == 0 &&
                                Uses(c.dailyItemUses, p.code) < c.ticketDailyLimit;
            if (ticket || (!p.listA.empty() && IsRecoveryItem(p.code) && Uses(c.dailyItemUses, p.code) < gradeLimit(p.code)))
                add(p.code, kind, true);
        }
        // Separate walks fix the order: these two codes follow all the rows of the walk above, and
        // 280100 follows them, wherever they stand in the catalogue.
        for (SBarProduct const& p : catalogue)
            if (!skip(p) && !p.listA.empty() && (p.code == 441400 || p.code == 441500) &&
                Uses(c.dailyItemUses, p.code) < gradeLimit(p.code))
                add(p.code, kind, true);
        for (SBarProduct const& p : catalogue)
            if (!skip(p) && !p.listA.empty() && p.code == 280100 && Uses(c.dailyItemUses, p.code) < gradeLimit(p.code))
                add(p.code, kind, true);
    }
    // 6. Card-term items on the card screen.
    if (ctx.cardScreen)
        for (SBarOwned const& o : owned)
            if (o.uniformCardTerm && record(o.code))
                add(o.code, ctx.cardMode ? 1 : 0, false);
    // 7 and 8. Owned items of the screen.
    for (SBarOwned const& o : owned) {
        // Noted before the filters below, so the flag is raised even when the item itself gets no
        // row.
        if (o.code == kTicketOwnedFlagItem)
            c.ownsTicketItem = true;
        SBarProduct const* r = record(o.code);
        if (o.isBox || !r || r->kind == u'P' || r->boxKey || r->listA.empty() || !Has(r->listA, screen))
            continue;
        if (ctx.cardScreen && o.uniformCardTerm)
            continue;
        add(o.code, 0, false);
    }
    // Items without a list A follow those that name the screen in it; here list B decides.
    for (SBarOwned const& o : owned) {
        SBarProduct const* r = record(o.code);
        if (!o.isBox && r && r->kind != u'P' && !r->boxKey && r->listA.empty() && Has(r->listB, screen))
            add(o.code, 0, false);
    }
    // 9. Owned boxes of the screen.
    for (SBarOwned const& o : owned)
        if (o.isBox && Has(o.boxListA, screen))
            add(o.code, 0, false);
    // 10 to 12. Catalogue products not owned.
    auto offeredAbove = [&](SBarProduct const& p) {
        return (ctx.pcRoom && pcItem(p.code) && Uses(c.pcRoomItemUses, p.code) < pcLimit(p.code)) ||
               (ctx.member && IsRecoveryItem(p.code) &&
                RecoveryUsesToday(p.code, ctx.recoveryUsesDigits) < kRecoveryFreeUses) ||
               (premium && IsMainBarUsableItem(p.code) && Uses(c.dailyItemUses, p.code) < gradeLimit(p.code)) ||
               p.saleHidden;
    };
    for (SBarProduct const& p : catalogue)
        if (p.kind != u'P' && p.code != 0 && !ownedCodes.count(p.code) && !offeredAbove(p) && !p.boxKey &&
            !p.listA.empty() && Has(p.listA, screen))
            add(p.code, 0, true);
    for (SBarProduct const& p : catalogue)
        if (!ownedCodes.count(p.code) && !p.saleHidden && p.kind != u'P' && p.listA.empty() && Has(p.listB, screen))
            add(p.code, 0, true);
    // The complement of the walk above: products whose list B doesn't name this screen, less those
    // with a PC-room limit while the user is in a PC room.
    for (SBarProduct const& p : catalogue)
        if (!ownedCodes.count(p.code) && !p.saleHidden && p.kind != u'P' && p.listA.empty() && !Has(p.listB, screen) &&
            !(ctx.pcRoom && pcItem(p.code)))
            add(p.code, 0, true);
    // 13 to 15. The rest of the owned items.
    for (SBarOwned const& o : owned) {
        SBarProduct const* r = record(o.code);
        if (r && r->kind != u'P' && r->listA.empty() && !Has(r->listB, screen))
            add(o.code, 0, false);
    }
    for (SBarOwned const& o : owned) {
        SBarProduct const* r = record(o.code);
        if (r && r->kind != u'P' && !r->boxKey && !r->listA.empty() && !Has(r->listA, screen))
            add(o.code, 0, false);
    }
    for (SBarOwned const& o : owned) {
        SBarProduct const* r = record(o.code);
        if (r && r->boxKey)
            add(o.code, 0, false);
    }
    // 16. Box keys not owned.
    for (SBarProduct const& p : catalogue)
        if (p.boxKey && !ownedCodes.count(p.code))
            add(p.code, 0, true);
    // 17. Whole pages; a page size below 1 would never end the padding.
    const size_t page = static_cast<size_t>(std::max(pageSize, 1));
    // The empty test is needed because 0 is a multiple of any page size and the loop would add
    // nothing. With pages of 8, no rows become 8, 13 become 16 and 16 stay 16.
    while (rows.empty() || rows.size() % page != 0)
        rows.push_back({});
    return rows;
}

// The second text is left out for the daily ticket and shown in green for other items.
std::u16string ItemTooltipText(std::uint32_t code, std::u16string const& name, std::u16string const& second,
                               std::u16string const& description)
{
    if (name.empty())
        return {};
    if (code == kDailyTicketItem)
        return LobbyFormat(u"<font color='blue'>%s</font>\n%s", name.c_str(), description.c_str());
    return LobbyFormat(u"<font color='blue'>%s</font> <font color='green'>%s</font>\n%s", name.c_str(),
                       second.c_str(), description.c_str());
}

namespace {

// A day's use count: a count past the signed range is no count of uses
// (the rest, allowance minus uses, could not be formed), so the answer
// is refused whole.
bool ReadUseCount(CInPacket& in, std::int32_t& n)
{
    const std::uint32_t raw = in.ReadU32();
    // The check comes before the cast, since a value such as 0x80000000 would turn negative there.
    if (raw > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    n = static_cast<std::int32_t>(raw);
    return true;
}

} // namespace

// Kind 1 replaces the whole table and the membership values, kind 0 updates one item, and any
// other kind is refused with the counters untouched. The box text is cleared first, so an old
// message never survives a call.
bool ReadItemUseCounters(CInPacket& in, SBarCounters& c, bool member, std::u16string& box)
{
    box.clear();
    const std::uint8_t kind = in.ReadU8();
    if (kind == 1) {
        const std::uint32_t count = in.ReadU32();
        // Each pair is 8 bytes: a count the message cannot hold is refused
        // before the table changes.
        if (count > in.GetRemaining() / 8)
            return false;
        // Filled apart from the counters and moved in only after the last field is read, so a
        // reader error halfway leaves the old counters whole. If a code repeats, its last pair
        // stands.
        std::map<std::uint32_t, std::int32_t> uses;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t code = in.ReadU32();
            uses[code] = static_cast<std::int32_t>(in.ReadU32());
        }
        const std::uint16_t premiumCount = in.ReadU16();
        const std::uint16_t ticket = in.ReadU16();
        const std::uint16_t grade = in.ReadU16();
        c.dailyItemUses = std::move(uses);
        c.premiumItemCount = premiumCount;
        c.ticketDailyLimit = ticket;
        c.premiumGrade = grade;
        // The session's membership days and grade, which the renewal
        // discount, the repurchase and the result screens read.
        CMyInfo& me = *CMyInfo::GetInstance();
        // Mind the names: m_premiumGrade takes the count, and the grade goes to m_premiumTier.
        me.m_premiumGrade = premiumCount;
        me.m_premiumTier = grade;
        return true;
    }
    if (kind != 0)
        return false;
    const std::uint32_t code = in.ReadU32();
    std::int32_t n = 0;
    if (!ReadUseCount(in, n))
        return false;
    std::int32_t a = 0;
    if (c.premiumItemCount >= 1) {
        // The ticket's limit and the grade come from the last kind 1 message, so that one has to
        // arrive first. With an allowance of 5 and n at 3, the box reports 2 used and 3 left, and
        // 2 is stored as the uses.
        a = code == kDailyTicketItem ? c.ticketDailyLimit : BarFreeAllowance(code, c.premiumGrade);
        if (In(kPremiumCountedItems, code))
            box = LobbyFormat(kPremiumUsed, a - n, n);
    } else if (member) {
        // Without premium items, a member has an allowance for recovery items only.
        a = IsRecoveryItem(code) ? kRecoveryFreeUses : 0;
        if (In(kPremiumCountedItems, code))
            box = LobbyFormat(kPremiumUsed, n, a - n);
    }
    c.dailyItemUses[code] = a - n;
    return true;
}

// Result 1 empties the PC-room table, which makes each item's full limit available again; result 0
// updates one item. Other results change no counter and ask for no refill.
bool ReadPCRoomItemUse(CInPacket& in, SBarCounters& c, std::u16string& box)
{
    box.clear();
    const std::uint8_t result = in.ReadU8();
    if (result == 1) {
        c.pcRoomItemUses.clear();
        return true;
    }
    if (result != 0)
        return false;
    const std::uint32_t code = in.ReadU32();
    std::int32_t n = 0;
    if (!ReadUseCount(in, n))
        return false;
    const std::int32_t a = BarPCRoomLimit(code);
    // This item's use is still counted below; only the message box is left out.
    if (code != kSilentPCRoomItem)
        box = LobbyFormat(kPCRoomUsed, a - n, n);
    // The table holds uses taken, while the message gives n, the uses left. With a limit of 3 and
    // n at 1, 2 is stored, and BuildBarRows still offers the item because 2 is below 3.
    c.pcRoomItemUses[code] = a - n;
    return true;
}
