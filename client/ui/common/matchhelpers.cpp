// Match results, away minimums, formation marks, the co-op ban and the
// club league's match limit; squad counts, the away adjustment and the
// room kind code.
#include "client/ui/common/matchhelpers.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"
#include "client/ui/common/errortexts.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/panes/pane.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/ui/common/obdialog.h"
#include "platform/base/utf.h"

#include <string>

// Works out match results, ban times, league eligibility, squad counts and the away values sent to
// the server. Most functions compute from the records, squads or context handed to them, and thin
// wrappers such as SendAwayAdjustment fetch the shared instances and pass them in. Marks and the
// ban end are kept as text in FreeData records and parsed on each query. AdjustMySide does the
// away work for both the message and the local apply, and it changes the context it is given. The
// league check depends on the time last stored by SetMainBarDateTime.
int MatchResultOf(int goalsFor, int goalsAgainst, bool shootOut, int shootOutFor, int shootOutAgainst)
{
    if (goalsFor != goalsAgainst)
        return goalsFor > goalsAgainst ? 0 : 2;
    if (!shootOut)
        return 1;
    // Only a strictly higher shoot-out score wins: 1-1 with a shoot-out of 4-3 gives 0, with 3-4
    // it gives 2.
    return shootOutFor > shootOutAgainst ? 0 : 2;
}

char const* MatchResultText(int result)
{
    // The order follows MatchResultOf: 0, 1, 2.
    static char const* const kTexts[3] = {"Won", "Drew", "Lost"};
    return result >= 0 && result < 3 ? kTexts[result] : "";
}

char const* ExitReasonText(int reason)
{
    static char const* const kTexts[7] = {"Game over",          "Intentional exit",  "Desync ting", "Drop ting",
                                          "Connection failure", "Data desync", "Seems like intentional exit"};
    return reason >= 0 && reason < 7 ? kTexts[reason] : "";
}

int MinimumAwayValue(int grade)
{
    // Grade 3 needs at least 2 and grade 9 at least 4. A grade outside the table gets 0, which
    // sets no minimum.
    static constexpr int kMinimum[10] = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4};
    return grade >= 0 && grade < 10 ? kMinimum[grade] : 0;
}

namespace {

// Reads the leading decimal digits as a bit set and stops at the first other character, so "12a"
// is 12. No record, or text that starts with no digit, means no marks.
std::uint32_t MarkBits(FreeData const* record)
{
    if (!record)
        return 0;
    std::uint32_t v = 0;
    for (char16_t c : ToU16String(record->text)) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    return v;
}

// The 14 digits yyyyMMddhhmmss; false for any other text.
bool ReadBanEnd(std::u16string const& text, SYSTEMTIME& out)
{
    if (text.size() != 14)
        return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    // The exact length check above keeps these offsets inside the text. Four digits reach at most
    // 9999, which a WORD holds.
    auto num = [&](size_t at, size_t n) {
        WORD v = 0;
        for (size_t i = at; i < at + n; ++i) v = static_cast<WORD>(v * 10 + (text[i] - u'0'));
        return v;
    };
    out = SYSTEMTIME {};
    out.wYear = num(0, 4);
    out.wMonth = num(4, 2);
    out.wDay = num(6, 2);
    out.wHour = num(8, 2);
    out.wMinute = num(10, 2);
    out.wSecond = num(12, 2);
    return out.wMonth >= 1 && out.wMonth <= 12 && out.wDay >= 1 && out.wDay <= 31 && out.wHour < 24 &&
           out.wMinute < 60 && out.wSecond < 60;
}

SLocalizedText g_coopBanText[] = {
    u"협동플레이 진행 중 종료 된 유저로 \n<font color='red'>10분간 모드 집입이 금지</font>됩니다.\n\n "
    u"<font color='blue'>남은 시간 : %d분 %d초</font>"};
const CLocalizedTextRelease g_coopBanTextRelease(g_coopBanText);

} // namespace

// All six low bits must be set: 63 passes, 62 does not, and 127 passes because higher bits are
// ignored.
bool HasAllFormationMarks(FreeData const* record) { return record && (MarkBits(record) & 0x3F) == 0x3F; }

// One shared bit is enough: with marks 5, mask 4 or 6 is true and mask 2 is false. A zero mask is
// always false.
bool HasFormationMark(FreeData const* record, std::uint32_t mask) { return record && (MarkBits(record) & mask) != 0; }

// A missing record or an unreadable end time counts as no ban, so the result lies between 0 and
// kCoopBanCapSeconds.
int CoopBanRemainingSeconds(FreeData const* record, SYSTEMTIME const& now)
{
    SYSTEMTIME end;
    if (!record || !ReadBanEnd(ToU16String(record->text), end))
        return 0;
    const double left = SystemTimeDiffSeconds(end, now);
    if (left <= 0)
        return 0;
    // The cap is tested on the double, before the conversion, so a far-off end time cannot
    // overflow the int. A fraction is dropped: half a second left gives 0.
    return left >= kCoopBanCapSeconds ? kCoopBanCapSeconds : static_cast<int>(left);
}

std::u16string CoopBanText(int remainingSeconds)
{
    std::u16string format = ToU16String(g_coopBanText[0].Get());
    // Replaces the first placeholder still in the text, so the calls must follow the order in the
    // format: minutes, then seconds. 125 seconds puts in 2 and then 5. A format that lacks a
    // placeholder is left as it is.
    auto put = [&](int value) {
        const size_t at = format.find(u"%d");
        if (at != std::u16string::npos)
            format.replace(at, 2, platform::Utf8ToUtf16(std::to_string(value)));
    };
    put(remainingSeconds / 60);
    put(remainingSeconds % 60);
    return format;
}

// True means the user may go on. A false return has already shown the message box, so the caller
// need not explain the refusal.
bool CheckCoopBan()
{
    SYSTEMTIME now;
    GetServerTime(now);
    const int left = CoopBanRemainingSeconds(CMyInfo::GetInstance()->FindFreeData(kCoopBanFreeData), now);
    if (left <= 0)
        return true;
    ShowMessageBox(CoopBanText(left), 1);
    return false;
}

// Fewer members allow more matches: 10 gives 3, 11 and 20 give 2, 21 gives 1.
int ClubLeagueMatchLimit(int members) { return members <= 10 ? 3 : members <= 20 ? 2 : 1; }

namespace {
// All zero until SetMainBarDateTime is called; the league status check reads this time, not the
// server clock.
SYSTEMTIME g_mainBarDateTime {};
} // namespace

void SetMainBarDateTime(SYSTEMTIME const& t) { g_mainBarDateTime = t; }

SYSTEMTIME const& MainBarDateTime() { return g_mainBarDateTime; }

// Answers 1 when another match against this opponent is allowed and 0 otherwise; it is not a
// count. The league must be open, and both the opponent and the user must be in its standings.
int ClubLeagueMathcingCnt(std::uint32_t opponent)
{
    CClubManager_Client* club = CClubManager_Client::Published();
    if (!club)
        return 0;
    const Club::SClubLeague& league = club->League(0);
    if (GetLeagueStatus(league, MainBarDateTime()) != 1) {
        LogInfo("[ClubLeagueMathcingCnt] nOpponentID[%d] is InvalidOPP. club league is not open",
                static_cast<int>(opponent));
        return 0;
    }
    // The standings hold an entry per club-league member, under its user
    // number.
    if (!league.entries.Lookup(static_cast<std::int32_t>(opponent))) {
        LogInfo("[ClubLeagueMathcingCnt] nOpponentID[%d] is InvalidOPP no clubleaguemember", static_cast<int>(opponent));
        return 0;
    }
    CMyInfo* me = CMyInfo::GetInstance();
    const std::uint32_t mine = me && me->m_user ? me->m_user->userId : 0;
    if (!league.entries.Lookup(static_cast<std::int32_t>(mine))) {
        LogInfo("[ClubLeagueMathcingCnt] MyCharacter [%d] is Invalid no clubleaguemember", static_cast<int>(mine));
        return 0;
    }
    // The limit follows the size of the standings. With 12 entries it is 2, so one match played
    // still allows another and two do not.
    const int most = ClubLeagueMatchLimit(static_cast<int>(league.entries.GetCount()));
    const int played = static_cast<int>(club->GetLeagueValue(opponent));
    if (played < most)
        return 1;
    LogInfo("[ClubLeagueMathcingCnt] nOpponentID[%d] is InvalidOPP MatchingCount[%d], MaxPlayCount[%d]",
            static_cast<int>(opponent), played, most);
    return 0;
}

// ------------------------------------------------------------ squads

namespace {

constexpr int kLastSquadPosition = 32;

// The field and the bench of tactic set 0.
bool IsStarter(const OBMMPlayer& p) { return p.positions[0] <= kLastSquadPosition; }

template <class F>
void ForEachSquadPlayer(const ZList<OBMMPlayer>& squad, F&& f)
{
    // GetNext returns the current player and moves the position on, which is what ends the loop.
    for (OBMMPlayer* it = squad.GetHeadPosition(); it;)
        f(*squad.GetNext(it));
}

// The player's best card when it counts: a key and a period left.
bool FindCountingCard(CCardPool& cards, std::uint32_t playerId, SCard& out)
{
    // Either half of the key will do, but a card with no games left does not count. Use the card
    // only when this returns true.
    return cards.FindBestCard(playerId, out, 0) && (out.cardId != 0 || out.cardSerial != 0) &&
           out.remainingGames != 0;
}

bool IsSideFull(const CGameContext& ctx)
{
    for (auto const& p : ctx.mySide)
        if (p.away < 4)
            return false;
    return true;
}

using AwayEntries = std::vector<std::pair<std::uint32_t, std::uint8_t>>;

// The adjustment of the user's side; the changed values are listed when a
// list is given.
int AdjustMySide(CGameContext& ctx, CCardPool& cards, bool keep, AwayEntries* out)
{
    // Taken once before the loop, because the loop changes the values it is computed from.
    // Otherwise the outcome for a player would depend on his place in the list.
    const bool full = IsSideFull(ctx);
    int entries = 0;
    for (auto& p : ctx.mySide) {
        if (p.playerId == 0)
            continue;
        SCard card;
        if (FindCountingCard(cards, p.playerId, card)) {
            // A counting card only ever raises the value: grade 5 lifts 1 to 3 and leaves 3 or 4
            // alone.
            const int least = MinimumAwayValue(static_cast<int>(card.grade));
            if (p.away >= least)
                continue;
            p.away = static_cast<std::uint8_t>(least);
        } else {
            // Without a card the value drops by one, say 3 to 2. The zero test keeps the unsigned
            // byte from wrapping to 255. Each further call lowers it again, so this must not be
            // repeated just to read the result.
            if (keep || full || p.away == 0 || ctx.worldCupFlags != 0)
                continue;
            LogInfo("awayadjustment playerid [%d] value [%d]", int(p.playerId), int(p.away));
            --p.away;
            LogInfo("awayadjustment result playerid [%d] value [%d]", int(p.playerId), int(p.away));
        }
        if (out)
            out->emplace_back(p.playerId, p.away);
        ++entries;
    }
    return entries;
}

} // namespace

int HasEnoughContractedPlayers(const ZList<OBMMPlayer>& squad)
{
    int n = 0;
    ForEachSquadPlayer(squad, [&](const OBMMPlayer& p) { n += p.baseStats.termWord > 1; });
    // At least 12 players are needed. Both results are nonzero, so compare against 1 instead of
    // testing for truth.
    return n > 11 ? 1 : -2;
}

int CountExhaustedStarters(const ZList<OBMMPlayer>& squad)
{
    int n = 0;
    // The condition adds 1 or 0 for each player; fatigue of exactly 80 already counts.
    ForEachSquadPlayer(squad, [&](const OBMMPlayer& p) { n += IsStarter(p) && p.status.fatigue >= 80; });
    return n;
}

int SumStarterInjuryStates(const ZList<OBMMPlayer>& squad)
{
    int n = 0;
    ForEachSquadPlayer(squad, [&](const OBMMPlayer& p) {
        if (IsStarter(p))
            n += GetInjuryIconState(p.status.injury);
    });
    return n;
}

int GetStarterInjuryStates(std::map<std::uint32_t, int>& out, const ZList<OBMMPlayer>& squad)
{
    out.clear();
    ForEachSquadPlayer(squad, [&](const OBMMPlayer& p) {
        // Uninjured starters get no entry, so the returned size is the number of injured ones and
        // 0 means an empty map.
        if (IsStarter(p) && p.status.injury > 0)
            out[p.playerId] = GetInjuryIconState(p.status.injury);
    });
    return static_cast<int>(out.size());
}

// ------------------------------------------------------- away values

int AwayBonusKind(FreeData const* record) { return record ? record->m_nArg1 : 0; }

bool IsSpecialAwayMode(const CGameContext& c)
{
    return c.IsSpecialMatch() || (c.roomKind == 3 && c.worldCupFlags != 0) || c.gameType == 2 || c.IsWorldCupGame();
}

// Writes game type, request flag and message kind as bytes, a 16-bit count, then a 32-bit player
// id and an away byte for each entry. Outside user-against-user games it also changes ctx through
// AdjustMySide. Returns the entry count, by which the caller decides whether to send.
int BuildAwayAdjustment(CGameContext& ctx, FreeData const* bonus, CCardPool& cards, bool request, bool keep,
                        CSendPacket& out)
{
    const int kind = AwayBonusKind(bonus);
    const bool hasBonus = bonus && !IsSpecialAwayMode(ctx) && (kind == 1 || kind == 2);
    out.WriteU8(ctx.gameType);
    // The flag is 1 only when the caller asks for it and no bonus of kind 1 or 2 applies in this
    // mode.
    out.WriteU8(request && !hasBonus ? 1 : 0);
    out.WriteU8(kAwayAdjustmentKind);
    // Gathered before writing, since the count precedes the entries in the message.
    AwayEntries entries;
    if (ctx.IsUserAgainstUser()) {
        // Only the cards' minimums, and the local values stay.
        for (auto const& squad : ctx.roomUserSquads)
            for (auto const& p : squad) {
                SCard card;
                if (p.playerId == 0 || !FindCountingCard(cards, p.playerId, card))
                    continue;
                const int least = MinimumAwayValue(static_cast<int>(card.grade));
                if (p.away < least)
                    entries.emplace_back(p.playerId, static_cast<std::uint8_t>(least));
            }
    } else {
        AdjustMySide(ctx, cards, keep, &entries);
    }
    out.WriteU16(static_cast<std::uint16_t>(entries.size()));
    for (auto const& [id, away] : entries) {
        out.WriteU32(id);
        out.WriteU8(away);
    }
    const int count = static_cast<int>(entries.size());
    return count;
}

void SendAwayAdjustment(CPane* screen, bool request, bool keep)
{
    // Tested before the build, which may change the context: without a screen the away values stay
    // untouched.
    if (!screen)
        return;
    CSendPacket out(kAwayAdjustmentMessage);
    if (BuildAwayAdjustment(*CGameContext::GetInstance(), CMyInfo::GetInstance()->FindFreeData(kAwayBonusFreeData),
                            *CMyCardPool::GetInstance(), request, keep, out) > 0)
        screen->SendPacket(out, kAwayAdjustmentReply, kAwayAdjustmentTimeoutMs);
}

void ApplyAwayAdjustment(CGameContext& ctx, FreeData const* bonus, CCardPool& cards, bool keep)
{
    const int kind = AwayBonusKind(bonus);
    if (bonus && (kind == 1 || kind == 2))
        for (auto& p : ctx.mySide) {
            // With every value at 4 the side counts as full and no card minimum exceeds 4, so the
            // adjustment below changes nothing further.
            p.away = 4;
            p.fatigue = 0;
        }
    AdjustMySide(ctx, cards, keep, nullptr);
}

void ApplyAwayAdjustment(bool keep)
{
    ApplyAwayAdjustment(*CGameContext::GetInstance(), CMyInfo::GetInstance()->FindFreeData(kAwayBonusFreeData),
                        *CMyCardPool::GetInstance(), keep);
}

// Adds one to each attribute for kinds 1 to 3. It keeps no note of having run, so a second call
// adds another one.
void ApplyAwayBonus(CGameContext& ctx, FreeData const* bonus)
{
    const int kind = AwayBonusKind(bonus);
    if (!bonus || kind < 1 || kind > 3)
        return;
    for (auto& p : ctx.mySide)
        for (auto& a : p.attributes.block.attr) a = static_cast<std::int16_t>(a + 1);
}

void ApplyAwayBonus()
{
    ApplyAwayBonus(*CGameContext::GetInstance(), CMyInfo::GetInstance()->FindFreeData(kAwayBonusFreeData));
}

// -------------------------------------------------- formation marks

FreeData WithFormationMarks(FreeData const* record, std::uint32_t mask)
{
    FreeData out;
    // Starts from the stored record so that its other fields survive; a missing one starts from a
    // default record.
    if (record)
        out = *record;
    out.id = kFormationMarksFreeData;
    char16_t text[kIntTextChars];
    // Marks are only added, never removed: stored 5 with mask 2 becomes the text "7".
    out.text = IntToText(static_cast<int>(MarkBits(record) | mask), text);
    return out;
}

void SetFormationMarks(std::uint32_t mask)
{
    CMyInfo* me = CMyInfo::GetInstance();
    const FreeData record = WithFormationMarks(me->FindFreeData(kFormationMarksFreeData), mask);
    // The local record is updated without waiting for a reply, and the same copy is then sent, so
    // both carry the same marks.
    me->SetFreeData(record);
    CSendPacket out(kFormationMarksMessage);
    record.Write(out);
    HandlerSend(out);
}

// ------------------------------------------------------------ rooms

int GetRoomKindCode(const CGameContext& c)
{
    // The first match wins, so the order matters: game type 2 in a room of kind 6 gives 4, not 7.
    if (c.gameType == 2)
        return 4;
    if (c.IsWorldCupGame())
        return 5;
    if (c.roomKind == 6)
        return 7;
    if (c.gameType == 6)
        return 8;
    return 0;
}

// Each pair holds a player id and the key of the card list to search. Fewer than 16 pairs, a
// missing list, or one player without a usable card gives 0.
int HasUsableCardsForAll(const ZMap<std::int32_t, ZList<SCard>, std::int32_t>& pools,
                         const std::vector<std::pair<std::uint32_t, std::int32_t>>& pairs)
{
    if (pairs.size() <= 15)
        return 0;
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        const ZList<SCard>* list = pools.Lookup(it->second);
        if (!list)
            return 0;
        // A fresh pool for each pair keeps one list's cards from answering for another.
        CCardPool pool;
        pool.AssignCards(*list);
        SCard best;
        if (!pool.FindBestCard(it->first, best, 0) || !IsCardUsable(best))
            return 0;
    }
    return 1;
}

void BuildS3DPlayerList(const InstantPlayerMap& players, std::vector<S3DPlayerInfo>& out, std::uint32_t selected)
{
    out.clear();
    for (auto const& pair : players) {
        const ZRef<ZRefCountedDummy<INSTANTPLAYER>>& ref = pair.value;
        if (!ref)
            continue;
        const INSTANTPLAYER& p = ref->value;
        S3DPlayerInfo info;
        info.playerId = p.PlayerId;
        info.attributes.block = p.BaseStats;
        info.attributes.position = static_cast<std::int16_t>(p.PositionCode);
        info.name = p.Name;
        // The selected player goes to the front and the others keep the map's order. If the id is
        // not in the map, nobody is moved.
        if (p.PlayerId == selected)
            out.insert(out.begin(), std::move(info));
        else
            out.push_back(std::move(info));
    }
}

