// Item use on the team management screen.
#include "client/screens/team/parts/tmitems.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"
#include "client/screens/team/parts/formationitems.h"
#include "client/screens/team/parts/tmtext.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

// The card slots: 30, and one more for each slot expansion owned.
constexpr std::uint32_t kCardSlotExpansion = 410100;
constexpr int kBaseCardSlots = 30;
// Levels are stored from zero, so the messages print these limits plus one: a stored 99 is shown
// as level 100.
constexpr int kUniformLevel = 99, kTransferLevel = 49, kTransferGames = 100;
// Both limits count UTF-16 units, as the size of a u16string does.
constexpr int kNameChars = 18, kNumberChars = 2;
constexpr int kLockerBase = 3;

bool TmIsOneOf(std::uint32_t code, std::initializer_list<std::uint32_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::u16string TmCommas(int n)
{
    const ZXString<char16_t> s = FormatNumberWithCommas(n);
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// Builds the outcome of one use as a chain of calls. Refuse ends in a cleared use, Take in an
// accepted one, and the U32, U16 and Text calls after Take append the item's own fields in the
// order in which they are sent.
struct CTmUse {
    STmItemUse use;
    ITmItemHost& host;
    // Sets the same result as Take, so only cleared tells a refusal from an accepted use. An empty
    // text refuses silently, which is how a cancelled dialog ends.
    CTmUse& Refuse(std::u16string const& text)
    {
        if (!text.empty())
            host.Message(text);
        use.cleared = true;
        use.result = 1;
        return *this;
    }
    CTmUse& Take()
    {
        use.result = 1;
        return *this;
    }
    CTmUse& U32(std::uint32_t v)
    {
        TmPutU32(use.appended, v);
        return *this;
    }
    CTmUse& U16(std::uint16_t v)
    {
        TmPutU16(use.appended, v);
        return *this;
    }
    CTmUse& Text(std::u16string const& s)
    {
        // The packet's string form: u16 length, then the UTF-16 units.
        TmPutU16(use.appended, static_cast<std::uint16_t>(s.size()));
        for (char16_t c : s)
            TmPutU16(use.appended, static_cast<std::uint16_t>(c));
        return *this;
    }
};

// Stops at the first player who satisfies f. The partners' teams count only in match entry mode,
// and null teams and empty entries are skipped.
template <class F>
bool TmAnyPlayer(STmItemContext const& ctx, bool withPartners, F const& f)
{
    std::vector<INSTANTTEAM const*> teams {ctx.side0};
    if (withPartners && ctx.matchEntryMode)
        teams.insert(teams.end(), ctx.partners.begin(), ctx.partners.end());
    for (INSTANTTEAM const* t : teams)
        if (t)
            for (auto const& e : t->Players)
                if (e.value && f(e.value->value))
                    return true;
    return false;
}

// Counts by preferred position, not by where the player stands now, so a keeper on the bench or in
// the locker counts too. A null team has none.
int TmKeepers(INSTANTTEAM const* team)
{
    int n = 0;
    if (team)
        for (auto const& e : team->Players)
            if (e.value && e.value->value.BaseStats.preferredPosition == 0)
                ++n;
    return n;
}

bool TmHasDigit(std::u16string const& s)
{
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// The body is one kind byte, the item code, its serial and then the appended fields. An item that
// appends only a player id makes 1 + 4 + 4 + 4 = 13 bytes.
std::vector<std::uint8_t> BuildItemUseBody(std::uint32_t code, std::uint32_t serial, bool category70,
                                           std::vector<std::uint8_t> const& appended)
{
    std::vector<std::uint8_t> b {static_cast<std::uint8_t>(category70 ? 15 : 7)};
    TmPutU32(b, code);
    TmPutU32(b, serial);
    b.insert(b.end(), appended.begin(), appended.end());
    return b;
}

bool IsCareerOnlyItem(std::uint32_t code)
{
    return TmIsOneOf(code, {1100, 32000, 88000, 110100, 120100, 190100, 470100, 470110, 470120, 470200, 470300,
                            470310, 470400, 470600, 610700});
}

// Checks one item's conditions, asks the user where needed and returns what to append to the
// request. Nothing is sent or changed here; the effects come with the answer in TmApplyItemResult.
// The general bars on career and co-op play come first, so no item's dialog opens where the item
// is barred. The appended fields and their order are particular to each code.
STmItemUse TmUseItem(std::uint32_t code, STmItemContext const& ctx, ITmItemHost& host)
{
    CTmUse u {{}, host};
    if ((!ctx.roomRecord || ctx.presetTeam) && IsCareerOnlyItem(code))
        return u.Refuse(Localized(u"커리어 모드에서만 사용 할 수 있는 아이템입니다.")).use;
    // In a co-op match only the injury, stamina and condition items pass.
    if (ctx.coopMatch && !TmIsOneOf(code, {610200, 610500, 610600, 690700, 690800})) {
        // Stays empty for game types other than 5 and 6, which makes the refusal silent.
        std::u16string text;
        if (ctx.gameType == 5)
            text = Localized(u"<font color='blue'>클럽 리그 투어</font>에서는 사용 불가능한 아이템입니다.");
        else if (ctx.gameType == 6)
            text = Localized(u"<font color='blue'>협동플레이</font>에서는 사용 불가능한 아이템입니다.");
        return u.Refuse(text).use;
    }
    // May be null although a player is selected, namely when he is not in side0. Each case that
    // reads sel therefore tests it, while needSelected only looks at the id.
    INSTANTPLAYER const* sel = ctx.side0 && ctx.selected ? ctx.side0->GetPlayer(ctx.selected) : nullptr;
    // Refuses by itself when it returns false, so the callers just break and the refused use is
    // returned at the end.
    auto needSelected = [&]() {
        if (ctx.selected != 0)
            return true;
        u.Refuse(Localized(u"선수가 선택되지 않았습니다."));
        return false;
    };

    switch (code) {
    case 610200:
        if (!needSelected())
            break;
        if (!sel || sel->Status.injury == 0)
            return u.Refuse(Localized(u"부상 당하지 않은 선수는 치료할 수 없습니다")).use;
        return u.Take().U32(ctx.selected).use;
    case 610500:
        // One tired player, also in a partner's team during match entry, is enough to allow the
        // item.
        if (!TmAnyPlayer(ctx, true, [](INSTANTPLAYER const& p) { return p.Status.fatigue >= 1; }))
            return u.Refuse(Localized(u"이미 모든 선수의 체력이 회복되어있습니다.")).use;
        return u.Take().use;
    case 610600:
        // Condition 4 is the best, and the value TmApplyItemResult restores.
        if (!TmAnyPlayer(ctx, true, [](INSTANTPLAYER const& p) { return p.Status.condition < 4; }))
            return u.Refuse(Localized(u"이미 모든 선수의 컨디션은 최고 상태 입니다.")).use;
        return u.Take().use;
    case 690700:
    case 690800:
        // Either shortfall is enough, because this item restores both stamina and condition.
        if (!TmAnyPlayer(ctx, true,
                         [](INSTANTPLAYER const& p) { return p.Status.fatigue >= 1 || p.Status.condition < 4; }))
            return u.Refuse(Localized(u"이미 모든 선수의 컨디션과 체력은 최고 상태 입니다.")).use;
        return u.Take().use;
    case 610700:
    case 32000:
        if (!needSelected())
            break;
        return u.Take().U32(ctx.selected).use;
    case 470300:
    case 470310:
    case 470400:
    case 470600: {
        // Refused without a message outside the standalone screen.
        if (!ctx.standalone)
            return u.Refuse({}).use;
        if (!needSelected())
            break;
        const auto lp = host.LeaguePlayer(ctx.selected);
        if (!lp || !lp->acceptsDrinks)
            return u.Refuse(Localized(u"경험치 드링크를 사용할 수 없는 선수입니다.")).use;
        // A missing item and a stored value below 1 are both refused, so the dialog never offers
        // an empty drink.
        const auto value = host.OwnedItemValue(code);
        if (!value || *value < 1)
            return u.Refuse({}).use;
        // The stored value counts thousands: 12 is shown as 12,000. The amount serves only the
        // question; the request carries just the player id.
        const int amount = host.FixedAmountItem(code) ? 2500 : *value * 1000;
        const std::u16string name = host.ItemName(code), n = TmCommas(amount);
        const std::u16string text = TmText(
            u"이 선수에게 <font color=blue>%s</font>(%s)를 사용합니다.\n정말로 아이템을 사용하시겠습니까?", "ss",
            name.c_str(), n.c_str());
        if (!host.ConfirmForPlayer(text, ctx.selected, lp->kind))
            return u.Refuse({}).use;
        return u.Take().U32(ctx.selected).use;
    }
    case 470200: {
        if (!ctx.standalone)
            return u.Refuse({}).use;
        if (!needSelected())
            break;
        const auto lp = host.LeaguePlayer(ctx.selected);
        // The checks run from the player's kind to his level and then to the pool, so the user
        // reads the most basic obstacle first.
        if (!lp || lp->kind != 0)
            return u.Refuse(Localized(u"일반 선수만 유니폼 카드로 변환할 수 있습니다.")).use;
        if (!lp->convertible)
            return u.Refuse(Localized(u"유니폼 카드로 변환할 수 없는 선수입니다.")).use;
        if (lp->level < kUniformLevel)
            return u.Refuse(TmText(u"%d레벨 이상의 선수만 유니폼 카드로 변환할 수 있습니다.", "i", kUniformLevel + 1))
                .use;
        // A pool at its capacity or past it is refused (not only a full one).
        const int capacity = host.OwnedItemCount(kCardSlotExpansion) + kBaseCardSlots;
        if (host.UniformCardCount() >= capacity)
            return u
                .Refuse(TmText(u"유니폼카드는 %d장까지만 보유할 수 있습니다.\n재활용으로 유니폼카드 슬롯을 비운 후\n다시 시도하세요.",
                               "i", capacity))
                .use;
        if (!host.ConfirmForPlayer(Localized(u"이 선수를 유니폼 카드로 변환합니다.\n정말로 아이템을 사용하시겠습니까?"),
                                   ctx.selected, lp->kind))
            return u.Refuse({}).use;
        // The second field is a step of 20 levels from stored level 99, capped at 180: level 99
        // gives 0, 119 gives 1, 140 gives 2, and 180 or more gives 81 / 20 = 4. The level check
        // above keeps it from going negative.
        return u.Take().U32(ctx.selected).U32(static_cast<std::uint32_t>((std::min(lp->level, 180) - 99) / 20)).use;
    }
    case 470100:
    case 470110:
    case 470120: {
        if (!ctx.standalone)
            return u.Refuse({}).use;
        if (!needSelected())
            break;
        // The drink that the transfer will produce, and the same pairing that TmApplyItemResult
        // uses for its message.
        const std::uint32_t drink = code == 470120 ? 470310 : 470300;
        // Only the item's presence counts, not its value: a drink stored with 0 still blocks the
        // transfer, since just one may be held.
        if (host.OwnedItemValue(drink)) {
            const std::u16string d = host.ItemName(drink);
            return u
                .Refuse(TmText(u"<font color=blue>%s</font>는 1개만 보유할 수 있습니다.\n보유 중인 <font "
                               u"color=blue>%s</font>를 사용하신 후\n경험 전수를 시도해주시기 바랍니다.",
                               "ss", d.c_str(), d.c_str()))
                .use;
        }
        const auto lp = host.LeaguePlayer(ctx.selected);
        if (!lp)
            return u.Refuse({}).use;
        if (code == 470120) {
            // Kind 4 counts only with feature47 on, and the message below names that group under
            // the same condition. A season player passes whatever his kind.
            const bool ok = lp->kind == 3 || (lp->kind == 4 && ctx.feature47) || lp->seasonPlayer;
            if (!ok)
                return u
                    .Refuse(Localized(ctx.feature47
                                          ? u"전설 선수와 Orba 월드 일레븐 선수와 시즌 선수만 경험치를 전수할 수 있습니다."
                                          : u"전설 선수와 시즌 선수만 경험치를 전수할 수 있습니다."))
                    .use;
        } else if (lp->kind != 0 && lp->kind != 2) {
            return u.Refuse(Localized(u"일반 선수와 W 선수만 경험치를 전수할 수 있습니다.")).use;
        }
        if (!lp->transferable)
            return u.Refuse(Localized(u"경험 전수를 할 수 없는 선수입니다.")).use;
        if (lp->level < kTransferLevel)
            return u.Refuse(TmText(u"%d레벨 이상의 선수만 경험치를 전수할 수 있습니다.", "i", kTransferLevel + 1)).use;
        if (lp->gamesPlayed < kTransferGames)
            return u.Refuse(TmText(u"%d경기 이상 진행한 선수만 경험치를 전수할 수 있습니다.", "i", kTransferGames)).use;
        // Half the table's experience per level for 470100, all of it for
        // the others; in whole thousands.
        const long long base = static_cast<long long>(host.ExperienceForStatTotal(lp->statTotal)) * (lp->level + 1);
        // Rounded down after the halving. With 1,250 per level at stored level 49 the base is
        // 62,500: code 470100 gives 31,000, the others 62,000.
        const long long exp = (code == 470100 ? base / 2 : base) / 1000 * 1000;
        // Capped at the largest int because the formatter takes an int.
        const std::u16string n = TmCommas(static_cast<int>(std::min<long long>(exp, 0x7FFFFFFF)));
        if (!host.ConfirmForPlayer(TmText(u"<font color=blue>%s</font>의 경험치가 드링크로 저장됩니다.\n경험치를 "
                                          u"전수한 선수는 <font color=red>방출</font>됩니다.\n정말로 아이템을 "
                                          u"사용하시겠습니까?",
                                          "s", n.c_str()),
                                   ctx.selected, lp->kind))
            return u.Refuse({}).use;
        // The experience is not sent; the second field is a constant 0.
        return u.Take().U32(ctx.selected).U32(0).use;
    }
    case 270100:
        if (ctx.multiPlayRoom || ctx.singleCupMatch)
            return u.Refuse(Localized(u"PvP와 컵 모드에서는 사용할 수 없습니다.")).use;
        if (ctx.guestMember)
            return u.Refuse(Localized(u"본인 팀만 사용할 수 있습니다.")).use;
        // The use is refused either way. The dialog only offers the way to a lower league grade,
        // where the item may work again.
        if (!ctx.gradeAllowsLowerAi) {
            if (host.AskGradeDown(Localized(u"이 리그 등급에서는 더 이상 AI 난이도를 낮출 수 없습니다.\n경기가 너무 "
                                            u"어렵다면 '등급조절' 버튼을 눌러\n리그 등급을 낮추실 수 있습니다.")))
                host.OpenGradeDown();
            return u.Refuse({}).use;
        }
        if (ctx.aiDifficulty <= 0)
            return u.Refuse(Localized(u"이미 가장 쉬운 난이도입니다.")).use;
        // Sends the difficulty before the drop; the answer's message takes one off the value it
        // reads.
        return u.Take().U32(static_cast<std::uint32_t>(ctx.aiDifficulty)).use;
    case 190100: {
        if (!ctx.standalone)
            return u.Refuse(Localized(u"경기 전 팀관리 화면에서는 사용할 수 없습니다.")).use;
        if (!needSelected())
            break;
        // Position code 0 is the keeper in the starting line-up, who may not change. A keeper
        // elsewhere passes on to the count below.
        if (sel && sel->PositionCodes[0] == 0)
            return u.Refuse(Localized(u"주전 골키퍼는 사용할 수 없습니다.")).use;
        const int next = host.ChoosePreferredPosition(ctx.selected);
        // The popup returns 38 when closed without a choice, so anything outside 0 to 37 cancels
        // silently.
        if (next < 0 || next > 37)
            return u.Refuse({}).use;
        // With no player record -1 matches neither a chosen position nor the keeper's 0, so both
        // checks below let the use through.
        const int now = sel ? sel->BaseStats.preferredPosition : -1;
        if (next == now)
            return u.Refuse(Localized(u"이미 그 포지션으로 설정되어 있습니다.")).use;
        // The count still includes this player: three keepers leave the required two, while two
        // would leave one.
        if (now == 0 && TmKeepers(ctx.side0) < 3)
            return u.Refuse(Localized(u"골키퍼는 2명이상 필요합니다.")).use;
        return u.Take().U32(ctx.selected).U16(static_cast<std::uint16_t>(next)).use;
    }
    case 1100:
        if (!needSelected())
            break;
        if (!host.Confirm(Localized(u"선수 능력치 보존을 사용하면 사용기한이 끝나기 전까지는 능력치 보존을 취소할 수 "
                                    u"없습니다.\n사용하시겠습니까?")))
            return u.Refuse({}).use;
        return u.Take().U32(ctx.selected).use;
    case 88000: {
        if (!needSelected())
            break;
        const auto name = host.EditText(Localized(u"새 이름을 정해주세요."), kNameChars);
        // No value means that the dialog was cancelled, which ends silently. An empty text was
        // confirmed and gets a message.
        if (!name)
            return u.Refuse({}).use;
        // Digits and banned words are told apart from a plain non-Korean
        // name, so they are checked first.
        if (name->empty() || static_cast<int>(name->size()) > kNameChars)
            return u.Refuse(Localized(u"한글 이름을 입력하세요.")).use;
        if (TmHasDigit(*name))
            return u.Refuse(Localized(u"숫자는 쓸 수 없습니다.")).use;
        if (const std::u16string w = host.BannedWord(*name); !w.empty())
            return u.Refuse(TmText(u"[%s]은/는 사용할 수 없는 단어입니다.", "s", w.c_str())).use;
        if (!host.IsKoreanName(*name))
            return u.Refuse(Localized(u"한글 이름을 입력하세요.")).use;
        return u.Take().U32(ctx.selected).Text(*name).use;
    }
    case 110100: {
        if (!needSelected())
            break;
        // The player must be both in the team and in the league record. This also ensures that
        // side0 is not null for the loop below.
        if (!sel || !host.LeaguePlayer(ctx.selected))
            return u.Refuse(Localized(u"선수가 선택되지 않았습니다.")).use;
        const int capacity = kLockerBase + std::max(0, ctx.lockerExtension);
        int stored = 0;
        // Lockered players are told by their first position code, which the answer sets to the
        // locker's value.
        for (auto const& e : ctx.side0->Players)
            if (e.value && e.value->value.PositionCodes[0] == ePOS_LOCK)
                ++stored;
        // The formation screen's locker rule.
        if (const std::u16string r = CheckLocker(capacity, stored, sel->PositionCodes[0] == ePOS_LOCK,
                                                 sel->BaseStats.preferredPosition == 0, TmKeepers(ctx.side0));
            !r.empty())
            return u.Refuse(r).use;
        // The target position goes with the request, and the answer returns a position to write
        // into the copies.
        return u.Take().U32(ctx.selected).U16(ePOS_LOCK).use;
    }
    case 120100: {
        if (!needSelected())
            break;
        const auto text = host.EditText(Localized(u"새 등번호를 지정해주세요."), kNumberChars);
        if (!text)
            return u.Refuse({}).use;
        // The formation screen's jersey rule: one or two digits, 1 to 99.
        std::uint16_t number = 0;
        // CheckJerseyNumber fills number for an accepted text, so it is read only after an empty
        // reason.
        if (const std::u16string r = CheckJerseyNumber(*text, &number); !r.empty())
            return u.Refuse(r).use;
        return u.Take().U32(ctx.selected).U16(number).use;
    }
    // An unknown code appends nothing and is neither taken nor refused.
    default: return u.use;
    }
    return u.use;
}

// Only kind 7 carries a status: the first word is skipped and the second read as signed, so
// 0xFFFFFFFF is -1 and the answer is not applied. The call moves the reader past both words; for
// other kinds it reads nothing.
bool TmItemAnswerApplies(std::uint8_t kind, CInPacket& in)
{
    if (kind != 7)
        return true;
    in.ReadU32();
    return static_cast<std::int32_t>(in.ReadU32()) >= 0;
}

std::optional<int> ReadDroppedDifficulty(CInPacket& in)
{
    const std::uint32_t d = in.ReadU32();
    // Zero is rejected because the message shows the value less one, and larger values would not
    // fit an int.
    if (d < 1 || d > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(d);
}

// Moves an injury down one icon step rather than healing it outright: step 3 becomes 5 days, step
// 2 becomes 2 and step 1 becomes 0. No injury stays 0.
int ReduceInjuryStep(int days)
{
    const int step = GetInjuryIconState(days);
    // The longest stay of each step below the current one.
    static constexpr int kStepDays[] = {0, 2, 5};
    // The table has three entries, so GetInjuryIconState must not return more than 3.
    return step <= 0 ? 0 : kStepDays[step - 1];
}

namespace {

// Applies f to the player in each team copy that holds him, so the copies stay alike. Null teams
// and teams without him are skipped.
template <class F>
void TmEachCopy(std::vector<INSTANTTEAM*> const& copies, std::uint32_t player, F const& f)
{
    for (INSTANTTEAM* t : copies)
        if (INSTANTPLAYER* p = t ? t->GetPlayer(player) : nullptr)
            f(*p);
}

} // namespace

// Reads an answer's fields in the order the item's code demands and applies them to the local
// teams. The order of copies matters: index 0 is the team on show, index 1 the league's. The flags
// in the result tell the caller what to refresh, clear or send; nothing is sent here.
STmItemResult TmApplyItemResult(std::uint32_t code, CInPacket& in, std::vector<INSTANTTEAM*> const& copies,
                                ITmItemHost& host)
{
    STmItemResult r;
    INSTANTTEAM* side0 = copies.empty() ? nullptr : copies[0];
    switch (code) {
    case 88000: {
        r.player = in.ReadU32();
        const ZXString<char16_t> name = in.ReadString();
        TmEachCopy(copies, r.player, [&](INSTANTPLAYER& p) { p.Name = name; });
        r.refreshOwn = r.clearSelection = true;
        break;
    }
    case 110100: {
        r.player = in.ReadU32();
        const std::uint16_t c = in.ReadU16();
        TmEachCopy(copies, r.player, [&](INSTANTPLAYER& p) {
            // Every position code is set, not just the first, so that no line-up keeps the player
            // in his old place.
            for (std::int16_t& pc : p.PositionCodes)
                pc = static_cast<std::int16_t>(c);
        });
        r.refreshOwn = r.clearSelection = r.sendSaveTeam = true;
        break;
    }
    case 120100: {
        r.player = in.ReadU32();
        r.number = in.ReadU16();
        TmEachCopy(copies, r.player, [&](INSTANTPLAYER& p) {
            // The number is held in both the base and the effective stats, and both must change
            // together.
            p.BaseStats.extra[0] = p.EffectiveStats.extra[0] = static_cast<std::int16_t>(r.number);
        });
        r.refreshOwn = r.clearSelection = true;
        break;
    }
    case 190100: {
        r.player = in.ReadU32();
        const std::uint16_t pos = in.ReadU16();
        TmEachCopy(copies, r.player,
                   [&](INSTANTPLAYER& p) { p.BaseStats.preferredPosition = p.EffectiveStats.preferredPosition = pos; });
        r.refreshOwn = r.clearSelection = r.sendSaveTeam = true;
        break;
    }
    case 270100: {
        const std::optional<int> d = ReadDroppedDifficulty(in);
        // Returns before result is set, so an unusable value does not count as handled.
        if (!d)
            return r;
        r.message = TmText(u"난이도가 %d에서 %d로 하락하였습니다.", "ii", *d, *d - 1);
        break;
    }
    case 470100:
    case 470110:
    case 470120: {
        // The first word is unused but must be read to reach the second, which is nonzero when a
        // drink was gained.
        in.ReadU32();
        if (in.ReadU32() != 0) {
            const std::u16string n = host.ItemName(code == 470120 ? 470310 : 470300);
            r.message = TmText(u"<font color='blue'>%s</font>를 획득하였습니다.", "s", n.c_str());
        }
        r.refreshOwn = r.clearSelection = true;
        break;
    }
    case 470200: {
        r.player = in.ReadU32();
        const std::uint32_t value = in.ReadU32();
        r.send179 = true;
        // The value is passed on unread together with the player, for the caller to show.
        r.uniformResult = std::make_pair(r.player, value);
        r.refreshOwn = r.clearSelection = true;
        break;
    }
    case 470300:
    case 470310:
    case 470400:
    case 470600:
        in.ReadU32();
        r.refreshOwn = true;
        break;
    case 610200:
        r.player = in.ReadU32();
        if (INSTANTPLAYER* p = side0 ? side0->GetPlayer(r.player) : nullptr)
            if (p->Status.injury != 0)
                p->Status.injury = static_cast<std::int16_t>(ReduceInjuryStep(p->Status.injury));
        r.refreshOwn = r.refreshMatchEntry = true;
        break;
    case 610500:
    case 610600:
    case 690700:
    case 690800:
        // Empties the fatigue or lifts the condition of the whole team on show; 690700 and 690800
        // do both. Partner teams are not touched here, although TmUseItem counts them.
        if (side0)
            for (auto& e : side0->Players)
                if (e.value) {
                    if (code != 610600)
                        e.value->value.Status.fatigue = 0;
                    if (code != 610500)
                        e.value->value.Status.condition = 4;
                }
        r.refreshOwn = true;
        break;
    case 610700: {
        r.player = in.ReadU32();
        // The name for the message comes from the league's copy. Without that copy or the player
        // in it there is no message and the selection stays, yet the answer still counts as
        // handled.
        INSTANTTEAM* league = copies.size() > 1 ? copies[1] : nullptr;
        if (INSTANTPLAYER* p = league ? league->GetPlayer(r.player) : nullptr) {
            r.clearSelection = true;
            const std::u16string n(p->Name.c_str(), static_cast<std::size_t>(p->Name.GetLength()));
            r.message = TmText(u"<font color='blue'>%s</font> 선수의 능력치가 재분배 되었습니다.", "s", n.c_str());
        }
        break;
    }
    // Nothing to read or change, but it must be listed: the default would return without setting
    // result.
    case 32000: break;
    default: return r;
    }
    // Reached by each known code whose answer was usable.
    r.result = 1;
    return r;
}
