// The training camp screen, its panels and popups.
#include "client/screens/team/trainingcamp.h"

#include "platform/base/utf.h"
#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/squadcheck.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/net/requestsender.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/formationrules.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The length is passed with the pointer, so the copy does not depend on finding a terminator and
// an empty string gives an empty result.
std::u16string CampU16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string CampNum(long long v)
{
    // std::to_string gives only ASCII digits and perhaps a minus sign, so widening the text
    // character by character is exact.
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}
std::u16string CampCommas(long long v) { return CampU16(FormatNumberWithCommas(static_cast<int>(v))); }
std::u16string CampTr(const char16_t* text) { return Localized(text); }
// The first %s or %d of the format replaced in order.
std::u16string CampFill(std::u16string f, std::initializer_list<std::u16string> values)
{
    // `at` marks where the next search starts, just past the text last put in. A percent sign
    // inside an inserted value, such as a name, therefore cannot take the place of a later
    // placeholder.
    std::size_t at = 0;
    for (std::u16string const& v : values) {
        std::size_t p = at;
        // Stops at a percent sign followed by s or d. For others it moves one character on and
        // searches again. The test of p + 1 comes before the read of f[p + 1], so a percent sign
        // at the very end ends the loop and is caught by the check below.
        while ((p = f.find(u'%', p)) != std::u16string::npos && p + 1 < f.size() && f[p + 1] != u's' && f[p + 1] != u'd')
            ++p;
        // More values than placeholders is no error: the surplus is dropped. With too few values
        // the remaining placeholders stay in the text as they are.
        if (p == std::u16string::npos || p + 1 >= f.size())
            break;
        f.replace(p, 2, v);
        at = p + v.size();
    }
    return f;
}

// Binds the hooks to the process's own managers. The lambdas capture nothing and look their
// manager up at call time, so the set can be built before a league, an item pool or the permanent
// data exists. Where a manager may be missing, the hook answers with null, zero or an empty value.
STrainingCampServices CampDefaultCampServices()
{
    STrainingCampServices s;
    // The shared pointer is released on return, so the list belongs to the league context and not
    // to the caller. The code here fetches it again for each use and does not store it.
    s.squad = []() -> ZList<OBMMPlayer> const* {
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        return league ? &league->m_squad : nullptr;
    };
    s.league = []() -> COBLeagueContext const* { return GetMyLeagueContext().get(); };
    s.managerLevel = [] { return static_cast<int>(GetMyManagerLevel()); };
    s.lp = [] {
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        return league ? static_cast<long long>(league->m_teamBlock.lp) : 0LL;
    };
    s.usableCount = [](std::uint32_t code) {
        CUserItemPool* pool = CUserItemPool::Published();
        return pool ? pool->GetUsableCount(code) : 0;
    };
    // A code the shop does not know gives an empty name, so coupon texts can be built from it
    // without a null check.
    s.itemName = [](std::uint32_t code) {
        OBItemInfo* info = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code));
        return info ? CampU16(info->name) : std::u16string();
    };
    s.regions = [] {
        std::vector<STrainingRegion> out;
        if (COBPermanentData* data = GetPermanentData())
            for (auto const& e : data->TrainingRegions())
                out.push_back(e.value);
        return out;
    };
    s.region = [](std::int32_t id) -> STrainingRegion const* {
        COBPermanentData* data = GetPermanentData();
        return data ? data->FindTrainingRegion(id) : nullptr;
    };
    // An empty optional means the table has no such coupon, which is different from a rate of 0.
    // TrainingCostWithCoupon keeps the full price in the first case and charges nothing in the
    // second.
    s.couponFactor = [](std::uint32_t code) -> std::optional<double> {
        COBPermanentData* data = GetPermanentData();
        STrainingCoupon const* c = data ? data->FindTrainingCoupon(static_cast<std::int32_t>(code)) : nullptr;
        if (!c)
            return std::nullopt;
        return c->rate;
    };
    s.couponCodes = [] {
        std::vector<std::uint32_t> out;
        if (COBPermanentData* data = GetPermanentData())
            for (auto const& e : data->TrainingCoupons())
                out.push_back(static_cast<std::uint32_t>(e.value.itemCode));
        return out;
    };
    s.displayName = [](std::uint32_t p) { return CampU16(GetPlayerDisplayName(static_cast<int>(p))); };
    s.nameWithIcon = [](std::uint32_t p) { return CampU16(GetPlayerNameWithIcon(static_cast<int>(p))); };
    s.positionName = [](int code) { return CampU16(GetPositionName(code, false)); };
    s.trainingBonus = [](std::uint32_t p) { return static_cast<int>(GetTrainingBonus(static_cast<std::int32_t>(p))); };
    s.serverTime = [] {
        SYSTEMTIME now {};
        return GetServerTime(now);
    };
    // The reply number picks the path: non-zero goes out as a request that names its reply and a
    // timeout, zero goes out as a plain send. The recall, start and reset messages use the first,
    // the finish message and the team edit the second.
    s.send = [](CPane* pane, CSendPacket const& packet, int reply, int timeoutMs) {
        // Through the pane, which keeps it as its last request.
        if (reply)
            SendRequest(pane, packet, reply, timeoutMs);
        else
            HandlerSend(pane, packet);
    };
    s.tell = [](std::u16string const& text) { ShowMessageBox(text, 1); };
    s.ask = [](std::u16string const& text) { return ShowMessageBox(text, 3); };
    s.report = [](std::vector<STrainingReportRecord> const& records) { ShowTrainingReportPopup(records); };
    s.team = [] { return OwnFormationTeam(); };
    s.gameKind = [] { return static_cast<std::uint8_t>(CGameContext::GetInstance()->gameType); };
    return s;
}

// Works for both text controls and buttons, so callers need not know which the layout uses. A null
// pane, a missing child or a child of another type leaves everything as it was.
void CampSetText(CPane* pane, int child, std::u16string const& text)
{
    if (CPane* c = pane ? pane->GetChildByIndex(child) : nullptr) {
        if (auto* t = dynamic_cast<CTxtCtrl*>(c))
            t->SetText(text, 1);
        else if (auto* b = dynamic_cast<CRawBtnCtrl*>(c))
            b->SetText(text, 0);
    }
}
void CampShowChild(CPane* pane, int child, bool show)
{
    if (CPane* c = pane ? pane->GetChildByIndex(child) : nullptr)
        c->Show(show ? 1 : 0, 0);
}
void CampSetColour(CPane* pane, int child, std::uint32_t colour)
{
    if (auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr)
        t->SetFontColor(colour);
}
// The image state is the line that the position belongs to, not the position code itself. Callers
// pass the code and leave the mapping to this function.
void CampSetLine(CPane* pane, int child, int position)
{
    if (auto* line = pane ? dynamic_cast<CImgCtrl*>(pane->GetChildByIndex(child)) : nullptr)
        line->TStateTrigger<int>::SetState(GetPositidaZuri(position));
}
// `param` has to hold a CTRLDATA pointer, because reinterpret_cast adjusts nothing; the
// dynamic_cast then finds the derived record. A null param or a record of another type gives null,
// which the row classes treat as a row without data.
template <class T>
T* CampRecordOf(std::intptr_t param)
{
    return dynamic_cast<T*>(reinterpret_cast<CTRLDATA*>(param));
}
// Looks at the player's present slot, while the line test in IsTrainingCandidate uses the
// preferred position. A player whose slot maps outside 0 to 3 counts as a non-starter, whatever
// his preferred position.
bool CampIsFieldSlot(const OBMMPlayer& p)
{
    const int line = p.GetPositidaZuri(0);
    return line >= 0 && line <= 3;
}
// The fields both trainee lists and the popup fill.
ZRef<STrainingSubjectPlayer> CampSubjectRow(const OBMMPlayer& p)
{
    // The row is a snapshot of the player, so a change in the squad shows only after a refill.
    // Level, region name, training count, cost and coupon are not set here: the chosen list and
    // the start popup add those they need.
    STrainingCampServices& s = TrainingCampServices();
    ZRef<STrainingSubjectPlayer> r = new STrainingSubjectPlayer();
    r->PlayerId = p.playerId;
    r->Position = p.baseStats.preferredPosition;
    r->IsStarter = CampIsFieldSlot(p) ? 1 : 0; // starter
    r->DisplayName = ZXStringW(s.displayName(p.playerId).c_str());
    r->NameWithIcon = ZXStringW(s.nameWithIcon(p.playerId).c_str());
    r->StatSum = static_cast<std::int16_t>(SumPlayerStats(p.baseStats, false)); // stat sum
    r->IsTraining = s.trainingBonus(p.playerId) > 0 ? 1 : 0;                       // training mark
    return r;
}
// A linear search by id that returns a pointer into the squad list. Null covers both a missing
// squad and a player who has left it since his id was stored, and callers skip such ids.
OBMMPlayer const* CampSquadPlayer(std::uint32_t id)
{
    ZList<OBMMPlayer> const* squad = TrainingCampServices().squad();
    if (!squad)
        return nullptr;
    for (OBMMPlayer const& p : *squad)
        if (p.playerId == id)
            return &p;
    return nullptr;
}
// Fills a trainee row's mark, line, position, name and stats children.
void CampFillSubjectChildren(CPane* row, const STrainingSubjectPlayer& r, int mark, int line, int position, int name,
                         int stats)
{
    CampShowChild(row, mark, r.IsTraining == 1);
    CampSetLine(row, line, r.Position);
    CampSetText(row, position, TrainingCampServices().positionName(r.Position));
    CampSetText(row, name, CampU16(r.NameWithIcon));
    // A negative child index means that the row has no stats text. The colour loop below makes the
    // same test.
    if (stats >= 0)
        CampSetText(row, stats, CampNum(r.StatSum));
    // The starter colour goes to the position, name and stats alike. Both colours are set
    // explicitly because a row pane is reused for other records as the list scrolls.
    const std::uint32_t colour = r.IsStarter == 1 ? kTrainingStarterColour : kTrainingOtherColour;
    for (int c : {position, name, stats})
        if (c >= 0)
            CampSetColour(row, c, colour);
}
// The row index and the list's first shown record of a click on a row's child.
template <class List>
STrainingSubjectPlayer* CampClickedRecord(List* list, CPaneID* rowId)
{
    if (!list || !rowId)
        return nullptr;
    // The path holds the row's place on screen, so the scroll offset is added to reach the record.
    // A click on row 2 of a list scrolled by 5 means record 7.
    const int index = rowId->Index() + list->GetFirstIndex();
    auto& items = list->Items();
    // A row below the last record has no data; the bounds check turns a click there into null
    // instead of an access past the list.
    return index >= 0 && index < items.GetCount() ? items[index].get() : nullptr;
}
// Walks n steps down a child path. For a path of panel, list, row and button, n = 2 gives the
// row's part. A path that is too short gives null, which CampClickedRecord accepts.
CPaneID* CampLevel(CPaneID* id, int n)
{
    for (int i = 0; i < n && id; ++i)
        id = id->Next();
    return id;
}

} // namespace

// The set is built on first use and returned by reference. SetTrainingCampServices assigns into
// the same object, so a reference taken earlier sees the new hooks as well.
STrainingCampServices& TrainingCampServices()
{
    static STrainingCampServices s = CampDefaultCampServices();
    return s;
}

// Gaps are filled from a fresh default set, not from the hooks now in force. A hook installed by
// an earlier call is thus dropped when the new set leaves it empty, and passing an empty set
// restores the defaults.
void SetTrainingCampServices(STrainingCampServices services)
{
    STrainingCampServices d = CampDefaultCampServices();
    // Each hook the caller leaves empty keeps the process's.
#define OB2_KEEP(f) \
    if (!services.f) \
        services.f = d.f;
    OB2_KEEP(squad) OB2_KEEP(league) OB2_KEEP(managerLevel) OB2_KEEP(lp) OB2_KEEP(usableCount) OB2_KEEP(itemName) OB2_KEEP(regions)
    OB2_KEEP(region) OB2_KEEP(couponFactor) OB2_KEEP(couponCodes) OB2_KEEP(displayName) OB2_KEEP(nameWithIcon) OB2_KEEP(positionName)
    OB2_KEEP(trainingBonus) OB2_KEEP(serverTime) OB2_KEEP(send) OB2_KEEP(tell) OB2_KEEP(ask) OB2_KEEP(report)
    OB2_KEEP(team) OB2_KEEP(gameKind)
#undef OB2_KEEP
    TrainingCampServices() = std::move(services);
}

// ----------------------------------------------------------- the rules

int TrainingCountIn(const OBMMPlayer& player, std::int32_t regionId)
{
    // Region ids are narrowed to one byte below. Without this check an id of 257 would turn into 1
    // and return another region's count; ids outside 1 to 255 count as no training instead.
    if (regionId <= 0 || regionId > 0xFF)
        return 0;
    return player.GetTrainingLevel(static_cast<std::uint8_t>(regionId));
}

// Decides whether a player may appear in the list of candidates. The tests cover level, line,
// training limit, special kind and present slot, and last whether he has been picked already.
bool IsTrainingCandidate(const OBMMPlayer& p, const STrainingRegion& region, const std::vector<std::uint32_t>& chosen)
{
    // levelIndex starts at zero, so an index of 4 is level 5 and passes a minimum of 5. The
    // widening to 64 bits comes before the addition, so the addition cannot overflow.
    if (static_cast<std::int64_t>(p.levelIndex) + 1 < region.minPlayerLevel)
        return false;
    // The line is tested against 0 to 3 before it indexes lineAllowed, which keeps a position
    // outside the four lines from reading past the flags.
    const int line = GetPositidaZuri(p.baseStats.preferredPosition);
    if (line < 0 || line > 3 || region.lineAllowed[line] == 0)
        return false;
    // A limit of -1 means no limit. Otherwise reaching the limit is enough to refuse: with a limit
    // of 3, a count of 2 passes and a count of 3 does not. The reset dialog lists players by the
    // same comparison.
    if (region.trainingLimit != -1 && TrainingCountIn(p, region.regionId) >= region.trainingLimit)
        return false;
    if (p.specialKind != 0)
        return false;
    // Players in a locked slot, and those already away in training, cannot be sent.
    const int slot = p.GetPosition(0);
    if (slot == ePOS_LOCK || slot == ePOS_TRA)
        return false;
    // A picked player leaves the candidates and shows in the chosen list, so he cannot be picked
    // twice.
    return std::find(chosen.begin(), chosen.end(), p.playerId) == chosen.end();
}

// The list has to include the player being tried, since the question is whether the squad still
// has enough match-ready players once all of them are gone. The caller adds his id first and takes
// it back on refusal.
bool CanChooseTrainee(const ZList<OBMMPlayer>& squad, const std::vector<std::uint32_t>& chosenWithNew)
{
    ZList<std::uint32_t> excluded;
    for (std::uint32_t id : chosenWithNew)
        excluded.AddTail(id);
    return CountMatchReadyPlayers(squad, excluded) >= kTrainingMinReadyPlayers;
}

std::u16string TrainingTagPrice(const STrainingRegion& region)
{
    // A first option without matches has no price per match.
    if (region.length[0] == 0)
        return u"";
    // The division is between integers and drops the remainder: a cost of 1000 for 3 matches shows
    // as 333LP. It is a guide price for the map; the fee itself is worked out from the whole cost.
    return CampCommas(region.cost[0] / region.length[0]) + u"LP";
}

// The six lengths are two groups of three: 0 to 2 in matches, 3 to 5 in hours. Kind 0 is hours, so
// kind 0 with option 1 reads length[4], while kind 1 with option 1 reads length[1]. An option
// outside 0 to 2 gives 0.
std::int32_t TrainingLength(const STrainingRegion& region, int kind, int option)
{
    if (option < 0 || option > 2)
        return 0;
    return region.length[(kind == 0 ? 3 : 0) + option];
}

std::u16string TrainingOptionCaption(const STrainingRegion& region, int kind, int option)
{
    const std::int32_t n = TrainingLength(region, kind, option);
    // A length below 1 means that the region does not offer this option. The empty caption is also
    // the signal by which UpdateOptionChoices hides the row.
    if (n < 1)
        return u"";
    return CampFill(CampTr(u"%d %s"), {CampNum(n), CampTr(kind == 0 ? u"시간" : u"경기")});
}

std::int32_t TrainingCostWithCoupon(std::int32_t cost, std::uint32_t coupon)
{
    // The full price applies without a coupon and also for a code that the coupon table lacks.
    double factor = 1.0;
    if (coupon != 0)
        if (std::optional<double> f = TrainingCampServices().couponFactor(coupon))
            factor = *f;
    // Adding a half before cutting off the fraction rounds to the nearest whole LP, with halves
    // going up. A cost of 101 at a rate of 0.5 gives 50.5, then 51.0, so 51.
    return static_cast<std::int32_t>(std::trunc(cost * factor + 0.5));
}

// Writes the body of the start message in its fixed order: kind byte, region, number of trainees,
// one pair per trainee, option byte. The count has to match the pairs that follow, so both come
// from the same vector.
void WriteTrainingStart(CSendPacket& out, std::uint8_t kindCode, std::uint32_t region,
                        const std::vector<std::pair<std::uint32_t, std::uint32_t>>& trainees, std::uint8_t option)
{
    out.WriteU8(kindCode);
    out.WriteU32(region);
    out.WriteU32(static_cast<std::uint32_t>(trainees.size()));
    for (auto const& t : trainees) {
        out.WriteU32(t.first);
        // The second half of the pair is the coupon code, with 0 for a trainee without one.
        out.WriteU32(t.second);
    }
    out.WriteU8(option);
}

void WriteTrainingReset(CSendPacket& out, std::uint32_t region, const std::vector<std::uint32_t>& players)
{
    out.WriteU32(region);
    // The count goes out as a single byte, so at most 255 players fit in a message. The loop uses
    // the same capped number, which keeps count and ids in step: of 300 players, the count says
    // 255 and the first 255 ids follow.
    const std::size_t n = std::min<std::size_t>(players.size(), 0xFF);
    out.WriteU8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        out.WriteU32(players[i]);
}

// Turns the reply to a start request into the text to show. Result 0 is success, 1 to 6 share one
// general error text, and anything above that gives no text, as does a region the table does not
// hold.
std::optional<std::u16string> TrainingStartResultText(CInPacket& in)
{
    const std::uint8_t result = in.ReadU8();
    if (result == 0) {
        // Every field first: nothing shows of a short message.
        const std::uint32_t region = in.ReadU32();
        const std::uint32_t coupons = in.ReadU32();
        const std::uint32_t discount = in.ReadU32();
        const std::uint32_t players = in.ReadU32();
        STrainingRegion const* r = TrainingCampServices().region(static_cast<std::int32_t>(region));
        if (!r)
            return std::nullopt;
        std::u16string text = CampFill(CampTr(u"%d 명의 선수가 %s 지역으로 훈련을 떠났습니다."), {CampNum(players), CampU16(r->name)});
        // The finished first sentence goes in as the value for %s. CampFill continues after
        // inserted text, so a percent sign in the region name cannot disturb the numbers that
        // follow.
        if (coupons > 0)
            text = CampFill(CampTr(u"%s\n(총 %d개의 쿠폰을 사용하여 %s LP가 할인 되었습니다.)"),
                        {text, CampNum(coupons), CampCommas(static_cast<std::int32_t>(discount))});
        return text;
    }
    if (result <= 6)
        return CampTr(u"오류가 발생했습니다.");
    return std::nullopt;
}

std::vector<STrainingReportRecord> ReadTrainingReportRecords(CInPacket& in)
{
    // The 4 + 3 + 4 is the size of the smallest record the loop reads: a four-byte id, three
    // single bytes and a four-byte count with no values after it. It has to change together with
    // the fields read below.
    const std::uint32_t n = in.ReadBoundedCount(4, 4 + 3 + 4);
    std::vector<STrainingReportRecord> all;
    for (std::uint32_t i = 0; i < n; ++i) {
        STrainingReportRecord e;
        e.playerId = in.ReadU32();
        e.grade = in.ReadU8();
        e.resultKind = in.ReadU8();
        e.kindOffset = in.ReadU8();
        // The values are four bytes each, which is the second 4. They vary in number from record
        // to record, so they must be read to the end before the next record starts.
        const std::uint32_t m = in.ReadBoundedCount(4, 4);
        for (std::uint32_t k = 0; k < m; ++k)
            e.values.push_back(in.ReadU32());
        all.push_back(std::move(e));
    }
    return all;
}

// Drops entries without a usable player or result and keeps the others in their order. The vector
// is taken by value so that the kept entries can be moved out instead of copied.
std::vector<STrainingReportRecord> KeptTrainingReports(std::vector<STrainingReportRecord> records)
{
    std::vector<STrainingReportRecord> kept;
    // The id is compared as a signed number, so 0 and ids from 0x80000000 upwards are left out. A
    // resultKind of 0 is left out too.
    for (STrainingReportRecord& e : records)
        if (static_cast<std::int32_t>(e.playerId) > 0 && e.resultKind > 0)
            kept.push_back(std::move(e));
    return kept;
}

// Reads the whole message before it shows anything, so a read that fails leaves no half-filled
// report. `show` is not called when nothing was kept, and the count returned lets the caller log
// that case as well.
std::size_t ShowTrainingReport(CInPacket& in,
                               const std::function<void(std::vector<STrainingReportRecord> const&)>& show)
{
    std::vector<STrainingReportRecord> kept = KeptTrainingReports(ReadTrainingReportRecords(in));
    if (!kept.empty() && show)
        show(kept);
    return kept.size();
}

void ShowTrainingReport(CInPacket& in)
{
    const std::size_t kept = ShowTrainingReport(in, TrainingCampServices().report);
    LogInfo("[CTrainingPane] training report: %d kept", static_cast<int>(kept));
}

// Moves players whose training is over from the training slot to the reserves, directly in the
// given team, and returns those it changed. The pointers lead into the team's own player entries,
// so use them before that collection changes.
std::vector<INSTANTPLAYER const*> ReturnEndedTrainees(INSTANTTEAM& team, const COBLeagueContext& league)
{
    std::vector<INSTANTPLAYER const*> back;
    for (auto const& e : team.Players) {
        if (!e.value)
            continue;
        INSTANTPLAYER& p = e.value->value;
        // Only the low byte of the first position code is compared, so bits above it do not hide a
        // player in training.
        if ((p.PositionCodes[0] & 0xFF) != ePOS_TRA)
            continue;
        // The league's record must agree that the player is in the training slot. A player the
        // league does not know, or has in another slot, is left alone.
        OBMMPlayer const* record = league.FindPlayer(p.PlayerId);
        if (!record || record->GetPosition(0) != ePOS_TRA)
            continue;
        // A training still running keeps a non-zero state word.
        OBTrainingRecord const* training = FindCurrentTraining(*record);
        std::uint32_t state = 0;
        // The state is four bytes inside a byte array. Copying them avoids reading the array
        // through a pointer of another type, which could also be misaligned.
        if (training)
            std::memcpy(&state, training->bytes + 8, sizeof state);
        // Only a record with a non-zero state keeps the player away. A player in the training slot
        // with no training record at all counts as ended and is moved back.
        if (training && state != 0)
            continue;
        // The whole array of position codes and the single code are set together, so that no field
        // still places him in training when the team list is written.
        for (std::int16_t& c : p.PositionCodes) c = ePOS_RES;
        p.PositionCode = ePOS_RES;
        back.push_back(&p);
    }
    return back;
}

// The team must already hold the changed positions, which is why ReturnEndedTrainees runs first.
// The header goes before the list.
void WriteTraineeReturn(CSendPacket& out, std::uint8_t gameKind, const INSTANTTEAM& team,
                        const std::vector<INSTANTPLAYER const*>& players)
{
    WriteEditHeader(out, gameKind, 1, kTrainingTeamSave);
    WriteTeamList(out, team, players);
}

// Corrects the team, then builds and passes on the edit message. The message goes out even if no
// player had to be moved, in which case it is written from an empty player list. The result holds
// the ids of the moved players.
std::vector<std::uint32_t> RestoreReturnedTrainees(INSTANTTEAM* team, const COBLeagueContext* league,
                                                   std::uint8_t gameKind,
                                                   const std::function<void(CSendPacket const&)>& send)
{
    std::vector<std::uint32_t> ids;
    if (!team || !league)
        return ids;
    const std::vector<INSTANTPLAYER const*> back = ReturnEndedTrainees(*team, *league);
    for (INSTANTPLAYER const* p : back)
        ids.push_back(p->PlayerId);
    CSendPacket out(kTrainingTeamEditMessage);
    WriteTraineeReturn(out, gameKind, *team, back);
    if (send)
        send(out);
    return ids;
}

// Runs the same step with the process's team, league and game kind, and `sender` as the sending
// pane. Without a team or a league it does nothing, and it writes no log line that would suggest a
// message was sent.
std::vector<std::uint32_t> RestoreReturnedTrainees(CPane* sender)
{
    STrainingCampServices& s = TrainingCampServices();
    INSTANTTEAM* team = s.team();
    COBLeagueContext const* league = s.league();
    if (!team || !league)
        return {};
    const std::vector<std::uint32_t> ids =
        RestoreReturnedTrainees(team, league, s.gameKind(), [&](CSendPacket const& out) { s.send(sender, out, 0, 0); });
    LogInfo("[CTrainingPane] return fix-up (68/9) of %d players", static_cast<int>(ids.size()));
    return ids;
}

// Repeated clicks on a column switch it between descending and ascending, beginning with
// descending. The clicked column's key goes to the back and the other columns keep their order:
// from column 0 descending and column 1 descending, a click on 0 leaves 1 descending, 0 ascending.
void ToggleTrainingSortKey(std::vector<STrainingSortKey>& keys, int column)
{
    const STrainingSortKey desc {column, true}, asc {column, false};
    auto d = std::find(keys.begin(), keys.end(), desc);
    if (d != keys.end()) {
        keys.erase(d);
        keys.push_back(asc);
        return;
    }
    // Removing the ascending key first leaves at most one key per column after the click.
    keys.erase(std::remove(keys.begin(), keys.end(), asc), keys.end());
    keys.push_back(desc);
}

SSortKey GetSortKey(const STrainingSubjectPlayer& row, int column)
{
    switch (column) {
    case 0: return SSortKey(row.Position);
    case 1: return SSortKey(row.DisplayName);
    case 2: return SSortKey(row.StatSum);
    // A column without data gives the same empty key for every row, so it does not tell rows
    // apart.
    default: return SSortKey(ZXStringW());
    }
}

// Builds one row for each squad player in the training slot. Everything is copied into the row, so
// the list can count down and redraw without going back to the squad.
std::vector<ZRef<STrainingPlayer>> BuildTrainingPlayerRows()
{
    STrainingCampServices& s = TrainingCampServices();
    std::vector<ZRef<STrainingPlayer>> rows;
    ZList<OBMMPlayer> const* squad = s.squad();
    if (!squad)
        return rows;
    for (OBMMPlayer const& p : *squad) {
        if (p.GetPosition(0) != ePOS_TRA)
            continue;
        ZRef<STrainingPlayer> r = new STrainingPlayer();
        r->playerId = static_cast<std::int32_t>(p.playerId);
        r->position = p.baseStats.preferredPosition;
        r->line = GetPositidaZuri(r->position);
        r->displayName = ZXStringW(s.displayName(p.playerId).c_str());
        r->nameWithIcon = ZXStringW(s.nameWithIcon(p.playerId).c_str());
        r->statTotal = SumPlayerStats(p.baseStats, false);
        r->hasBonus = s.trainingBonus(p.playerId) > 0;
        // A player in the training slot without a training record still gets a row; his region,
        // remaining length and end time keep their initial values.
        if (OBTrainingRecord const* t = FindCurrentTraining(p)) {
            const STrainingProgress progress(*t);
            // The record's first byte is the region id. An id that the region table lacks leaves
            // only the name unset.
            if (STrainingRegion const* region = s.region(t->bytes[0]))
                r->regionName = region->name;
            r->matchesLeft = static_cast<std::uint32_t>(progress.remaining);
            r->endTime = progress.end;
            r->timed = t->bytes[STrainingProgress::kKindAt];
        }
        rows.push_back(r);
    }
    // The stable sort keeps players of the same position in squad order, so the list does not
    // shuffle from one refill to the next.
    std::stable_sort(rows.begin(), rows.end(),
                     [](ZRef<STrainingPlayer> const& a, ZRef<STrainingPlayer> const& b) { return a->position < b->position; });
    return rows;
}

// ----------------------------------------------------------- region map

void PTrainingRegionTag::SetRegion(const STrainingRegion& region)
{
    // An id below 1 marks an empty record; the tag then keeps what it showed before, and hiding it
    // is left to the row.
    if (region.regionId < 1)
        return;
    auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kTagButton));
    if (button)
        button->SetText(CampU16(region.name), 0);
    CampSetText(this, kTagPrice, TrainingTagPrice(region));
    CampSetText(this, kTagLevel, CampNum(region.requiredManagerLevel));
    // Being exactly at the required level is enough. Price and level are both filled in above, but
    // just one is shown: the price for an open region, the needed level for a locked one.
    const bool open = TrainingCampServices().managerLevel() >= region.requiredManagerLevel;
    CampShowChild(this, kTagPrice, open);
    CampShowChild(this, kTagLevel, !open);
    if (!button)
        return;
    // The image names are put together from side and lock state. A left tag of an open region
    // starts with training\bt_map1, a right tag of a locked one with training\bt_map2_lock; the
    // state suffix and .tga follow.
    const std::u16string stem = std::u16string(u"training\\") + (m_left ? u"bt_map1" : u"bt_map2") + (open ? u"" : u"_lock");
    // Indexed by button state. States 2 to 5 share the _c image, and state 6 uses the plain image
    // of state 0 again.
    const std::u16string images[7] = {stem + u".tga",   stem + u"_r.tga", stem + u"_c.tga", stem + u"_c.tga",
                                      stem + u"_c.tga", stem + u"_c.tga", stem + u".tga"};
    for (int st = 0; st < 7; ++st) {
        // The colour already set for the state is carried over, because replacing the state data
        // would otherwise lose it. A state without data gets 0xFFFFFFFF.
        BTNSTATEDATA const* old = button->BtnData(static_cast<BTN_STATE>(st));
        button->TStateMachine<BTN_STATE>::SetStateData(static_cast<BTN_STATE>(st),
                                                       new BTNSTATEDATA(images[st], old ? old->color : 0xFFFFFFFFu));
    }
}

// Both kinds of tag are created for the row, since the side is known only when a region record
// arrives. OnChildItemData then shows the one that fits.
PTrainingRegionTagListItem::PTrainingRegionTagListItem()
{
    RegisterChildCreator(&NewPane<PTrainingRegionTagRight>, SStaticID {kTagRight});
    RegisterChildCreator(&NewPane<PTrainingRegionTagLeft>, SStaticID {kTagLeft});
}

int PTrainingRegionTagListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means that the data is for this row itself and not for one of its children. The
    // other row classes here make the same test.
    if (!id) {
        auto* region = CampRecordOf<STrainingRegion>(param);
        auto* right = GetChild<PTrainingRegionTagRight>(kTagRight);
        auto* left = GetChild<PTrainingRegionTagLeft>(kTagLeft);
        if (region && region->regionId > 0) {
            // Both tags are filled although at most one is shown. The right one needs its button
            // set before its width is used below.
            if (right)
                right->SetRegion(*region);
            if (left)
                left->SetRegion(*region);
            // Side 0 shows the right tag and side 1 the left. Any other value hides both.
            CampShowChild(this, kTagRight, region->tagSide == 0);
            CampShowChild(this, kTagLeft, region->tagSide == 1);
            int x = region->mapX;
            // The right-hand tag ends at the point.
            if (region->tagSide == 0 && right)
                if (CPane* b = right->GetChildByIndex(kTagButton)) {
                    // With mapX at 400 and a button 120 wide, the row is placed at 280, which
                    // brings the button's right edge to 400.
                    const PANERECT r = b->GetRect();
                    x -= r.right - r.left;
                }
            SetPosition(x, region->mapY, 0);
        } else {
            // Rows without a region hide both tags, so that the tag of an earlier record does not
            // stay on the map.
            CampShowChild(this, kTagRight, false);
            CampShowChild(this, kTagLeft, false);
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PTrainingRegionTagList::PTrainingRegionTagList()
{
    for (int r = 0; r < kRegionTagRows; ++r)
        RegisterChildCreator(&NewPane<PTrainingRegionTagListItem>, SStaticID {r});
}

int PTrainingRegionTagList::OnInitialUpdate()
{
    // The list sits at 0, 0 so that it adds no offset of its own to the map coordinates its rows
    // use as positions.
    SetPosition(0, 0, 0);
    return TSelCtrl<STrainingRegion>::OnInitialUpdate();
}

PTrainingRegion::PTrainingRegion() { RegisterChildCreator(&NewPane<PTrainingRegionTagList>, SStaticID {kRegionTags}); }

void PTrainingRegion::FillRegionList()
{
    PTrainingRegionTagList* tags = Tags();
    if (!tags)
        return;
    tags->Items().RemoveAll();
    std::string ids;
    for (STrainingRegion const& r : TrainingCampServices().regions()) {
        // The list gets its own copy of each region, so its records do not depend on the vector
        // the hook returned.
        tags->Items().Add(ZRef<STrainingRegion>(new STrainingRegion(r)));
        ids += " " + std::to_string(r.regionId);
    }
    tags->RefreshItems(1);
    LogInfo("[CTrainingPane] regions:%s", ids.c_str());
}

// Fills the list and blanks the texts before the base class updates, and selects the first region
// only after that. Done earlier, the texts that come with the selection would be blanked again.
int PTrainingRegion::OnInitialUpdate()
{
    FillRegionList();
    PTrainingRegionTagList* tags = Tags();
    if (tags)
        tags->SelectItem(-1, 0, 0);
    CampSetText(this, kRegionName, u"");
    CampSetText(this, kRegionDescription, u"");
    CampShowChild(this, kRegionLockImage, false);
    CampShowChild(this, kRegionLockText, false);
    const int r = CInrCtrl::OnInitialUpdate();
    if (tags && tags->ItemCount() > 0)
        tags->SelectItem(0, 1, 1);
    return r;
}

int PTrainingRegion::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    PTrainingRegionTagList* tags = Tags();
    if (tags && CPaneID::IsDirect(id, kRegionTags)) {
        // A copy, so that the name, level and description below all come from one record.
        const STrainingRegion region = tags->Current();
        std::u16string description = CampU16(region.description);
        // The table spells a line break as a backslash and the letter n. Each such pair becomes
        // one newline character. The search resumes at the place of the replacement, which holds
        // no backslash any more, so the loop moves forward and ends.
        for (std::size_t p = 0; (p = description.find(u"\\n", p)) != std::u16string::npos;)
            description.replace(p, 2, u"\n");
        CampSetText(this, kRegionName, CampU16(region.name));
        // The exact opposite of the test in PTrainingRegionTag::SetRegion: a level equal to the
        // requirement is open in both, so tag and text agree.
        if (TrainingCampServices().managerLevel() < region.requiredManagerLevel) {
            // Description and lock message take turns. Each branch sets all three children,
            // because the region selected before may have been in the other state.
            CampShowChild(this, kRegionDescription, false);
            CampShowChild(this, kRegionLockImage, true);
            CampShowChild(this, kRegionLockText, true);
            CampSetText(this, kRegionLockText,
                    CampFill(CampTr(u"%s 지역에 훈련을 보내기\n위해서는 감독레벨이  <font color=red>%d</font>이상이어야\n합니다."),
                         {CampU16(region.name), CampNum(region.requiredManagerLevel)}));
        } else {
            CampShowChild(this, kRegionDescription, true);
            CampSetText(this, kRegionDescription, description);
            CampShowChild(this, kRegionLockImage, false);
            CampShowChild(this, kRegionLockText, false);
        }
        LogInfo("[CTrainingPane] region %d selected", region.regionId);
        return 0; // the camp refreshes too
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

// ----------------------------------------------------------- trainees

int PTrainingSubjectListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        auto* r = CampRecordOf<STrainingSubjectPlayer>(param);
        if (r && r->PlayerId > 0) {
            CampFillSubjectChildren(this, *r, kSubjectRowMark, kSubjectRowLine, kSubjectRowPosition, kSubjectRowName,
                                kSubjectRowStats);
            // The tooltip depends on the list. Level, region name and training count are filled
            // only for chosen players; the candidate list explains the starters' colour instead.
            if (CPane* b = GetChildByIndex(kSubjectRowButton))
                b->SetTooltipText(m_chosen ? CampFill(CampTr(u"%d레벨 / %s에서의 훈련횟수 : %d회"),
                                                  {CampNum(r->Level), CampU16(r->RegionName), CampNum(r->RegionTrainingCount)})
                                           : CampTr(u"주전 선수는 파란색으로 표시됩니다."));
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PTrainingSubjectList::PTrainingSubjectList(bool chosen)
{
    // The two lists differ only in the row class, whose flag decides what a row shows.
    for (int r = 0; r < kSubjectRows; ++r)
        RegisterChildCreator(chosen ? &NewPane<PTrainingSubjectSelectListItem> : &NewPane<PTrainingSubjectAllListItem>, SStaticID {r});
}

PTrainingSubjectLists::PTrainingSubjectLists(bool chosen) : m_chosen(chosen)
{
    RegisterChildCreator(chosen ? &NewPane<PTrainingSubjectSelectList> : &NewPane<PTrainingSubjectAllList>, SStaticID {kSubjectList});
}

int PTrainingSubjectLists::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The column headings are children 0 to 2, and their indices are the column numbers that
    // GetSortKey takes.
    for (int column = 0; column < 3; ++column)
        if (CPaneID::IsDirect(id, column)) {
            SortTrainees(column);
            return 1;
        }
    return TrainingSubjectScroll::OnChildBtnClicked(id, param);
}

void PTrainingSubjectLists::SortTrainees(int column)
{
    SortTrainingList(List(), column);
}

// Rebuilds the list from the squad. The candidate list is filtered by region and by the players
// already picked; the chosen list shows the picked ids in the order of picking. Both are rewound
// to the top, since the old scroll position may lie beyond a shorter list.
void PTrainingSubjectLists::Fill(const STrainingRegion* region, const std::vector<std::uint32_t>* chosen)
{
    PTrainingSubjectList* list = List();
    if (!list)
        return;
    STrainingCampServices& s = TrainingCampServices();
    list->Items().RemoveAll();
    ZList<OBMMPlayer> const* squad = s.squad();
    if (!m_chosen) {
        // A manager below the required level sees no candidates at all, so no trainee can be
        // picked for a locked region.
        if (region && chosen && squad && s.managerLevel() >= region->requiredManagerLevel)
            for (OBMMPlayer const& p : *squad)
                if (IsTrainingCandidate(p, *region, *chosen))
                    list->Items().Add(CampSubjectRow(p));
        // After each fill the candidates are back in ascending order of position, whatever column
        // was last clicked.
        InsertionSortByKey(list->Items(), STrainingSortKey {0, false});
        LogInfo("[CTrainingPane] %d candidates for region %d (manager level %d)", list->ItemCount(),
                region ? region->regionId : 0, s.managerLevel());
    } else if (chosen) {
        for (std::uint32_t id : *chosen)
            if (OBMMPlayer const* p = CampSquadPlayer(id)) {
                // The player's data is read afresh at every fill; an id that is no longer in the
                // squad gets no row.
                ZRef<STrainingSubjectPlayer> r = CampSubjectRow(*p);
                r->Level = static_cast<std::int32_t>(p->levelIndex) + 1;
                if (region) {
                    r->RegionName = region->name;
                    r->RegionTrainingCount = TrainingCountIn(*p, region->regionId);
                }
                list->Items().Add(r);
            }
    }
    ScrollTo(0);
    list->SetScrollOffset(0);
    list->RefreshItems(1);
}

PTrainingSubjectFee::PTrainingSubjectFee()
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kFeeOption});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kFeeKind});
}

// Kind 0 is hours and 1 is matches. Only a selection of exactly 1 means matches, so a missing
// selector or one without a selection counts as hours.
int PTrainingSubjectFee::Kind()
{
    auto* s = GetChild<CSelCtrl>(kFeeKind);
    return s && s->GetCurSel() == 1 ? 1 : 0;
}
// A result outside 0 to 2, such as -1 for no selection, becomes 0. UpdateFee can therefore use it
// as an index into the three costs without another check.
int PTrainingSubjectFee::Option()
{
    auto* s = GetChild<CSelCtrl>(kFeeOption);
    const int o = s ? s->GetCurSel() : 0;
    return o >= 0 && o <= 2 ? o : 0;
}

int PTrainingSubjectFee::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    if (auto* s = GetChild<CSelCtrl>(kFeeOption))
        s->SelectItem(0, 1, 0);
    if (auto* s = GetChild<CSelCtrl>(kFeeKind)) {
        // The order has to match Kind(): row 0 is hours and row 1 is matches.
        const char16_t* units[2] = {u"시간", u"경기"};
        for (int i = 0; i < 2; ++i)
            if (CPane* row = s->GetChildByIndex(i)) {
                // The selector holds no records: its rows are shown here.
                row->Show(1, 0);
                if (auto* btn = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(0)))
                    btn->SetText(CampTr(units[i]), 0);
            }
        s->SelectItem(0, 1, 0);
    }
    return r;
}

// The fee depends on the option alone, because the three costs apply to hours and matches alike. A
// change of kind therefore only renews the captions.
int PTrainingSubjectFee::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kFeeOption)) {
        UpdateFee();
        return 0;
    }
    if (CPaneID::IsDirect(id, kFeeKind)) {
        UpdateOptionChoices();
        return 0;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

// Starts again with no trainees and hides the panel if there is no valid region. The costs and
// lengths are copied, so later clicks can be worked out without the region.
void PTrainingSubjectFee::SetRegion(const STrainingRegion* region)
{
    SelectedCount = 0;
    if (!region || region->regionId <= 0) {
        Show(0, 1);
        return;
    }
    Show(1, 1);
    for (int i = 0; i < 3; ++i) {
        OptionCosts[i] = region->cost[i];
        MatchCounts[i] = region->length[i];
        HourCounts[i] = region->length[3 + i];
    }
    // The captions and the fee are both renewed here, since the region can change while the
    // selected kind and option stay as they are.
    UpdateOptionChoices();
    UpdateFee();
}

void PTrainingSubjectFee::UpdateOptionChoices()
{
    // A region that carries nothing but the lengths, so that TrainingOptionCaption can serve here
    // as well as for a full table entry.
    STrainingRegion lengths;
    for (int i = 0; i < 3; ++i) {
        lengths.length[i] = MatchCounts[i];
        lengths.length[3 + i] = HourCounts[i];
    }
    CPane* options = GetChildByIndex(kFeeOption);
    const int kind = Kind();
    for (int i = 0; i < 3; ++i) {
        CPane* row = options ? options->GetChildByIndex(i) : nullptr;
        if (!row)
            continue;
        const std::u16string caption = TrainingOptionCaption(lengths, kind, i);
        // An option without a length has no caption and is hidden, so it cannot be picked for this
        // region.
        row->Show(caption.empty() ? 0 : 1, 1);
        if (auto* btn = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(0)))
            btn->SetText(caption, 0);
    }
}

// Multiplies the selected option's cost by the number of trainees, without coupons: a cost of 500
// for 3 trainees shows as 1,500LP. Coupons come in later, in the start popup.
void PTrainingSubjectFee::UpdateFee()
{
    // The fee is a 32-bit product: past the range it wraps, never overflows.
    const auto fee = static_cast<std::int32_t>(static_cast<std::uint32_t>(OptionCosts[Option()]) *
                                               static_cast<std::uint32_t>(SelectedCount));
    CampSetText(this, kFeeText, CampFill(CampTr(u"%sLP"), {CampCommas(fee)}));
}

PTrainingSubject::PTrainingSubject()
{
    RegisterChildCreator(&NewPane<PTrainingSubjectAll>, SStaticID {kSubjectAll});
    RegisterChildCreator(&NewPane<PTrainingSubjectSelect>, SStaticID {kSubjectSelect});
    RegisterChildCreator(&NewPane<PTrainingSubjectFee>, SStaticID {kSubjectFee});
}

// With `clear` the picked trainees are dropped and the fee starts again, as a change of region
// needs. Without it both stay, which is what a click on a trainee needs: the click handler has
// already changed the ids and the fee.
void PTrainingSubject::SetRegion(const STrainingRegion& r, bool clear)
{
    Region = r;
    if (clear) {
        SelectedIds.clear();
        if (PTrainingSubjectFee* fee = Fee())
            fee->SetRegion(&Region);
    }
    // Both lists are filled every time, because a pick or a removal moves a player from one to the
    // other.
    if (PTrainingSubjectLists* all = All())
        all->Fill(&Region, &SelectedIds);
    if (PTrainingSubjectLists* chosen = Chosen())
        chosen->Fill(&Region, &SelectedIds);
}

int PTrainingSubject::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PTrainingSubjectFee* fee = Fee();
    if (CPaneID::MatchesStaticID(id, SStaticID {kSubjectAll, kSubjectList, 0xFF, kSubjectRowButton})) {
        PTrainingSubjectLists* all = All();
        STrainingSubjectPlayer* r = CampClickedRecord(all ? all->List() : nullptr, CampLevel(id, 2));
        // A click on a row without a record ends here with 1, so the camp does not refresh for it.
        if (!r)
            return 1;
        // The id is added before the check, because CanChooseTrainee wants the selection as it
        // would be. A refusal, or a missing squad, takes it off again and leaves the selection
        // unchanged.
        SelectedIds.push_back(r->PlayerId);
        ZList<OBMMPlayer> const* squad = TrainingCampServices().squad();
        if (!squad || !CanChooseTrainee(*squad, SelectedIds)) {
            SelectedIds.pop_back();
            TrainingCampServices().tell(CampFill(CampTr(u"선수를 훈련지역으로 보낼 수 없습니다.\n(훈련 선수를 제외하고, 경기 가능한 "
                                                u"선수가\n골키퍼를 반드시 포함하여 %d명 이상이어야 합니다)"),
                                             {CampNum(kTrainingMinReadyPlayers)}));
            return 1;
        }
        LogInfo("[CTrainingPane] trainee %u chosen (%d)", r->PlayerId, static_cast<int>(SelectedIds.size()));
        if (fee) {
            // The fee panel keeps its own count, so it has to be set before the fee is worked out.
            fee->SelectedCount = static_cast<std::int32_t>(SelectedIds.size());
            fee->UpdateFee();
        }
        return 0; // the camp refreshes the lists
    }
    // Taking a player back needs no check of the squad, since it only makes one more player
    // available. The id is searched by value, and the fee is renewed even if no record was found.
    if (CPaneID::MatchesStaticID(id, SStaticID {kSubjectSelect, kSubjectList, 0xFF, kSubjectRowRemove})) {
        PTrainingSubjectLists* chosen = Chosen();
        if (STrainingSubjectPlayer* r = CampClickedRecord(chosen ? chosen->List() : nullptr, CampLevel(id, 2))) {
            auto it = std::find(SelectedIds.begin(), SelectedIds.end(), r->PlayerId);
            if (it != SelectedIds.end())
                SelectedIds.erase(it);
        }
        if (fee) {
            fee->SelectedCount = static_cast<std::int32_t>(SelectedIds.size());
            fee->UpdateFee();
        }
        return 0;
    }
    if (CPaneID::IsDirect(id, kSubjectReset)) {
        ZRef<CTrainingReset> dialog = new CTrainingReset();
        // The region is set only if the dialog could be created, because SetRegion writes into its
        // children.
        if (dialog->Create() != 0)
            dialog->SetRegion(Region);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ----------------------------------------------------------- players in training

int PTrainingPlayerListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        auto* r = CampRecordOf<STrainingPlayer>(param);
        if (r && r->playerId > 0) {
            CampShowChild(this, kPlayerRowBonus, r->hasBonus);
            // The row holds the line already worked out by BuildTrainingPlayerRows, so it goes in
            // directly; CampSetLine would expect a position code.
            if (auto* line = dynamic_cast<CImgCtrl*>(GetChildByIndex(kPlayerRowLine)))
                line->TStateTrigger<int>::SetState(r->line);
            CampSetText(this, kPlayerRowPosition, TrainingCampServices().positionName(r->position));
            CampSetText(this, kPlayerRowName, CampU16(r->nameWithIcon));
            CampSetText(this, kPlayerRowRegion, CampU16(r->regionName));
            bool finished = false;
            // The call returns the text and also sets `finished`, so it must come before the two
            // buttons are shown or hidden. A row offers either recall or finish, not both.
            CampSetText(this, kPlayerRowLeft, CampU16(TrainingTimeLeftText(*r, TrainingCampServices().serverTime(), &finished)));
            CampShowChild(this, kPlayerRowRecall, !finished);
            CampShowChild(this, kPlayerRowFinish, finished);
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PTrainingPlayerList::PTrainingPlayerList()
{
    for (int r = 0; r < kPlayerRows; ++r)
        RegisterChildCreator(&NewPane<PTrainingPlayerListItem>, SStaticID {r});
}

int PTrainingPlayerList::OnInitialUpdate()
{
    // The timer drives the countdown: at every tick OnTimer redraws the rows, which compare their
    // end times with the server time of that moment.
    SetTimer(kTrainingTimer, kTrainingTimerMs, 0);
    return TScrollableSelCtrl<STrainingPlayer>::OnInitialUpdate();
}

void PTrainingPlayerList::Redraw()
{
    // Keeps the offset within the list. With 12 records and 5 rows the last valid offset is 7, so
    // 9 becomes 7; with fewer records than rows the inner max gives 0.
    SetScrollOffset(std::clamp(GetFirstIndex(), 0, std::max(0, ItemCount() - Rows())));
    SelectItem(-1, 0, 0);
    RefreshItems(1);
    ++redraws;
}

void PTrainingPlayerList::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTrainingTimer) {
        // The kept records again: their end times count down.
        Redraw();
        return;
    }
    TScrollableSelCtrl<STrainingPlayer>::OnTimer(id, value);
}

PTrainingPlayer::PTrainingPlayer() { RegisterChildCreator(&NewPane<PTrainingPlayerList>, SStaticID {kPlayerList}); }

int PTrainingPlayer::OnInitialUpdate()
{
    const int r = TrainingPlayerScroll::OnInitialUpdate();
    Refill();
    return r;
}

// Rebuilds the rows from the squad, unlike Redraw, which only shows the present ones again. It is
// needed when players have gone to training or come back.
void PTrainingPlayer::Refill()
{
    PTrainingPlayerList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    for (ZRef<STrainingPlayer> const& r : BuildTrainingPlayerRows())
        list->Items().Add(r);
    list->SetScrollOffset(0);
    ScrollTo(0);
    list->RefreshItems(1);
    std::string ids;
    for (ZRef<STrainingPlayer> const& r : list->Items())
        ids += " " + std::to_string(r->playerId);
    LogInfo("[CTrainingPane] %d players in training:%s", list->ItemCount(), ids.c_str());
}

void PTrainingPlayer::Sort(int column)
{
    SortTrainingList(List(), column);
}

int PTrainingPlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The four headings are consecutive children from kPlayerSortFirst on, and the child index
    // itself is handed on as the column.
    for (int column = kPlayerSortFirst; column < kPlayerSortFirst + 4; ++column)
        if (CPaneID::IsDirect(id, column)) {
            Sort(column);
            return 1;
        }
    PTrainingPlayerList* list = List();
    const bool recall = CPaneID::MatchesStaticID(id, SStaticID {kPlayerList, 0xFF, kPlayerRowRecall});
    const bool finish = CPaneID::MatchesStaticID(id, SStaticID {kPlayerList, 0xFF, kPlayerRowFinish});
    if (list && (recall || finish)) {
        STrainingCampServices& s = TrainingCampServices();
        if (finish) {
            // The finish message carries no player, so it is the same whichever row was clicked.
            // The camp sends it on opening too.
            CSendPacket out(kTrainingFinishMessage);
            s.send(this, out, 0, 0);
            LogInfo("[CTrainingPane] finish (287) sent");
            return 1;
        }
        // Screen row plus scroll offset, as in CampClickedRecord. The match above guarantees a
        // path of at least two parts, so the step down does not give null.
        const int index = CampLevel(id, 1)->Index() + list->GetFirstIndex();
        if (index < 0 || index >= list->ItemCount())
            return 1;
        STrainingPlayer const& r = *list->Items()[index];
        const std::u16string question =
            CampFill(CampTr(u"훈련 도중에 복귀하면  <font color=red>훈련성과</font>를 받을 수 없으며,\n<font "
                    u"color=red>훈련비용</font>은 반환되지 않습니다.\n\n<font color=blue>%s</font> 선수를 복귀시키겠습니까?"),
                 {CampU16(r.nameWithIcon)});
        // The recall gives up the training result and the fee, so the message goes out only after
        // the player has agreed. The answer comes back as kTrainingRecallReply and is shown by
        // CTrainingPane::HandleMessage.
        if (s.ask(question)) {
            CSendPacket out(kTrainingRecallMessage);
            out.WriteU32(static_cast<std::uint32_t>(r.playerId));
            s.send(this, out, kTrainingRecallReply, kTrainingReplyTimeoutMs);
            LogInfo("[CTrainingPane] recall (286) of %d sent", r.playerId);
        }
        return 1;
    }
    return TrainingPlayerScroll::OnChildBtnClicked(id, param);
}

// ----------------------------------------------------------- the camp

// Flags 9 and the bar's match-start action; its move button shown (style
// 1), the screen's one way back.
CTrainingPane::CTrainingPane() : CPartedPane(kTrainingPaneLayout, 9, 1, 1)
{
    RegisterChildCreator(&NewPane<PTrainingRegion>, SStaticID {kCampRegion});
    RegisterChildCreator(&NewPane<PTrainingSubject>, SStaticID {kCampSubject});
    RegisterChildCreator(&NewPane<PTrainingPlayer>, SStaticID {kCampPlayer});
}

int CTrainingPane::OnAppEvent2049(std::uint32_t)
{
    // The screen returned is used only for the log line, so a null or a pane of another class is
    // no problem.
    auto* back = dynamic_cast<CPartedPane*>(ChangeMainScreen(this, SlideInMainScreen));
    LogInfo("[CTrainingPane] left for the screen before: %s",
            back ? platform::Utf16ToUtf8(back->LayoutPath()).c_str() : "none");
    return 1;
}

// Players whose training is over are first put back into the reserves and the team edit is sent;
// the finish message follows. Both go out before the base class updates the panels.
int CTrainingPane::OnInitialUpdate()
{
    RestoreReturnedTrainees(this);
    CSendPacket out(kTrainingFinishMessage);
    TrainingCampServices().send(this, out, 0, 0);
    LogInfo("[CTrainingPane] opened: 287 sent");
    return CPartedPane::OnInitialUpdate();
}

// Passes the selected region on to the trainee panel and rebuilds the list of players in training.
// `resetSelection` decides whether the picked trainees are dropped.
void CTrainingPane::Refresh(bool resetSelection)
{
    PTrainingRegion* region = Region();
    PTrainingRegionTagList* tags = region ? region->Tags() : nullptr;
    // A copy of the selected record; without a tag list a default region takes its place, so the
    // panels still get a defined value.
    const STrainingRegion selected = tags ? tags->Current() : STrainingRegion();
    if (PTrainingSubject* subject = Subject())
        subject->SetRegion(selected, resetSelection);
    if (PTrainingPlayer* players = Players())
        players->Refill();
}

int CTrainingPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // Arrives here because PTrainingRegion returns 0 after it has set its own texts. The picked
    // trainees are dropped, as they were checked against the rules of the previous region.
    if (CPaneID::MatchesStaticID(id, SStaticID {kCampRegion, kRegionTags})) {
        Refresh(true);
        return 1;
    }
    return CPartedPane::OnChildSelChanged(id, param);
}

// Opens the confirmation popup for the picked trainees; nothing is sent yet. True means that the
// popup is open, false that a panel, a region, a trainee or the popup itself was missing.
bool CTrainingPane::StartTraining()
{
    PTrainingRegion* region = Region();
    PTrainingRegionTagList* tags = region ? region->Tags() : nullptr;
    PTrainingSubject* subject = Subject();
    PTrainingSubjectFee* fee = subject ? subject->Fee() : nullptr;
    if (!tags || !subject || !fee)
        return false;
    const STrainingRegion selected = tags->Current();
    if (selected.regionId <= 0)
        return false;
    if (subject->SelectedIds.empty()) {
        TrainingCampServices().tell(CampTr(u"훈련대상자를 선택해주세요."));
        return false;
    }
    ZRef<PTrainingStartPopup> popup = new PTrainingStartPopup();
    if (popup->Create() == 0)
        return false;
    const int kind = fee->Kind(), option = fee->Option();
    // SetData copies what it needs out of the picked ids during the call, so the popup does not
    // follow later changes of the selection.
    popup->SetData(static_cast<std::uint32_t>(selected.regionId), CampU16(selected.name), kind,
                   static_cast<std::uint32_t>(option), TrainingLength(selected, kind, option), &subject->SelectedIds);
    LogInfo("[CTrainingPane] start popup of %d trainees", static_cast<int>(subject->SelectedIds.size()));
    return true;
}

int CTrainingPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // These clicks come up only when PTrainingSubject has handled them and returned 0. A refused
    // pick returns 1 there and causes no refresh.
    if (CPaneID::MatchesStaticID(id, SStaticID {kCampSubject, kSubjectAll, kSubjectList, 0xFF, kSubjectRowButton}) ||
        CPaneID::MatchesStaticID(id, SStaticID {kCampSubject, kSubjectSelect, kSubjectList, 0xFF, kSubjectRowRemove})) {
        // False keeps the trainees: the click has just changed the selection, and clearing it
        // would undo the pick.
        Refresh(false);
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kCampSubject, kSubjectFee, kFeeStart})) {
        StartTraining();
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

// Handles the training messages one by one. A message that is too short may throw while being
// read; OnPacket catches that.
void CTrainingPane::HandleMessage(int type, CInPacket& packet)
{
    STrainingCampServices& s = TrainingCampServices();
    switch (type) {
    case kTrainingSquadMessageA:
    case kTrainingSquadMessageB: Refresh(true); return;
    case kTrainingStartReply: {
        std::optional<std::u16string> text = TrainingStartResultText(packet);
        LogInfo("[CTrainingPane] start result (339)%s", text ? "" : ": nothing shown");
        if (text)
            s.tell(*text);
        // Refreshed even if no text was shown. The selection is cleared, so the same trainees are
        // not left ready for a second start.
        Refresh(true);
        return;
    }
    case kTrainingRecallReply: {
        const std::uint32_t player = packet.ReadU32();
        // A non-zero player means success, and the text is made here from his name. With 0 the
        // message goes on with a text of its own, which is shown instead.
        std::u16string text = player != 0 ? CampFill(CampTr(u"%s 선수를 복귀시켰습니다."), {s.nameWithIcon(player)})
                                          : CampU16(packet.ReadString());
        LogInfo("[CTrainingPane] recall result (340) of %u", player);
        s.tell(text);
        return;
    }
    case kTrainingReportMsg: ShowTrainingReport(packet); return;
    case kTrainingResetReply: {
        // The byte is not used, but it has to be read to get to the text behind it.
        packet.ReadU8();
        const std::u16string text = CampU16(packet.ReadString());
        LogInfo("[CTrainingPane] reset result (342)");
        s.tell(text);
        return;
    }
    default: return;
    }
}

int CTrainingPane::OnPacket(int type, CInPacket& packet)
{
    // The position is kept because the base class reads from the same packet first. It is restored
    // before this screen reads, and again afterwards, so whoever reads next starts at the same
    // place.
    const std::uint32_t at = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    // An exception from reading ends the work on this one message and is logged; it does not go on
    // to the caller.
    try {
        HandleMessage(type, packet);
    } catch (ZException const& e) {
        LogError("[CTrainingPane] message %d does not read (%d)", type, e.GetCode());
    }
    packet.SetReadPos(at);
    // The result is 0 even for messages handled here, so the packet is not reported as used up.
    return 0;
}

// ----------------------------------------------------------- start popup

PTrainingStartPopupListItem::PTrainingStartPopupListItem()
{
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kStartRowCoupon});
}

// The coupon code is the data value of the selected entry. The result 0 stands for no coupon,
// whether there is no combo, no selection, or the first entry, which carries 0 itself.
std::uint32_t PTrainingStartPopupListItem::SelectedCoupon()
{
    auto* combo = GetChild<CComboCtrl>(kStartRowCoupon);
    if (!combo)
        return 0;
    const int sel = combo->GetCurSel();
    auto const& items = combo->Items();
    return sel >= 0 && sel < static_cast<int>(items.size()) ? static_cast<std::uint32_t>(items[static_cast<std::size_t>(sel)].data)
                                                             : 0;
}

void PTrainingStartPopupListItem::UpdateCostText()
{
    CampSetText(this, kStartRowCost, CampCommas(TrainingCostWithCoupon(costLP, SelectedCoupon())) + u" LP");
}

// Rebuilds the combo with the prompt entry first and then the coupons that still have a count.
// Those at 0 are left out, so a used-up coupon cannot be picked. The rebuild starts from an empty
// list, so callers that need a selection have to make it again.
void PTrainingStartPopupListItem::FillCouponChoices(const std::map<std::uint32_t, std::int32_t>& counts)
{
    auto* combo = GetChild<CComboCtrl>(kStartRowCoupon);
    if (!combo)
        return;
    combo->ResetContent();
    combo->AddItem(CampTr(u"쿠폰 선택"), 0, 0, 0, u"");
    for (auto const& c : counts)
        if (c.second != 0)
            combo->AddItem(TrainingCampServices().itemName(c.first), static_cast<std::int32_t>(c.first), 0, 0, u"");
}

int PTrainingStartPopupListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // An opened coupon list draws over the rows below this one.
    if (CPaneID::IsDirect(id, kStartRowCoupon) && GetLayer())
        GetLayer()->SetDepth(kStartRowOpenDepth);
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PTrainingStartPopupListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        auto* r = CampRecordOf<STrainingSubjectPlayer>(param);
        if (r && r->PlayerId > 0) {
            CampFillSubjectChildren(this, *r, kStartRowMark, kStartRowLine, kStartRowPosition, kStartRowName, kStartRowStats);
            // Cost and combo are set before UpdateCostText, which takes the coupon from the combo
            // and not from the record. In another order it would show the price for the row's
            // earlier record.
            costLP = r->CostLP;
            if (auto* combo = GetChild<CComboCtrl>(kStartRowCoupon))
                combo->SelectByData(static_cast<std::int32_t>(r->CouponCode), 1);
            UpdateCostText();
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

int PTrainingStartPopupListItem::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // The row changes only its own price. The popup's handler then stores the coupon in the record
    // and brings counts and total up to date.
    if (CPaneID::IsDirect(id, kStartRowCoupon))
        UpdateCostText();
    return CInrCtrl::OnChildSelChanged(id, param);
}

PTrainingStartPopupList::PTrainingStartPopupList()
{
    for (int r = 0; r < kStartRows; ++r)
        RegisterChildCreator(&NewPane<PTrainingStartPopupListItem>, SStaticID {r});
}

PTrainingStartPopup::PTrainingStartPopup() : Base(kTrainingStartLayout, 2)
{
    RegisterChildCreator(&NewPane<PTrainingStartPopupList>, SStaticID {kStartList});
}

// Takes the number of usable coupons once, when the popup opens. From then on the popup keeps its
// own count, which says how many are still free to assign while choices are being made.
int PTrainingStartPopup::OnInitialUpdate()
{
    couponCounts.clear();
    for (std::uint32_t code : TrainingCampServices().couponCodes())
        couponCounts[code] = TrainingCampServices().usableCount(code);
    // count() is asked before the index operator, because the operator would add a missing coupon
    // to the map and so to the summary as well.
    LogInfo("[PTrainingStartPopup] coupons held: %d free, %d half-price",
            couponCounts.count(kFreeTrainingCoupon) ? couponCounts[kFreeTrainingCoupon] : 0,
            couponCounts.count(kHalfTrainingCoupon) ? couponCounts[kHalfTrainingCoupon] : 0);
    RefreshCoupons();
    return Base::OnInitialUpdate();
}

void PTrainingStartPopup::SetData(std::uint32_t region, std::u16string const& name, int kind, std::uint32_t option,
                                  std::int32_t length, const std::vector<std::uint32_t>* trainees)
{
    // Checked before any field or text changes, so a call without trainees leaves the popup as it
    // was.
    if (!trainees)
        return;
    const std::u16string unit = CampTr(kind == 0 ? u"시간" : u"경기");
    // Region and option have to be stored before FillTrainees runs, since it looks up the price
    // with them.
    regionId = region;
    optionIndex = option;
    // The code that goes into the start message: 3 for a training counted in hours, 0 for one
    // counted in matches. It is not the same as `kind`, where hours are 0.
    kindCode = kind == 0 ? 3 : 0;
    CampSetText(this, kStartTitle, name);
    CampSetText(this, kStartMessage,
            CampFill(CampTr(u"선수들은  <font color=red>%d%s</font> 이후 훈련을 마치고 팀에 복귀합니다.\n<font color=blue>다음 "
                    u"%d명의 선수를 개인훈련에 보내시겠습니까?</font>"),
                 {CampNum(length), unit, CampNum(static_cast<long long>(trainees->size()))}));
    FillTrainees(*trainees);
}

// Makes one record per trainee still in the squad, with the cost of the chosen option and no
// coupon. The total is worked out last, from the finished records.
void PTrainingStartPopup::FillTrainees(const std::vector<std::uint32_t>& trainees)
{
    PTrainingStartPopupList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    STrainingRegion const* region = TrainingCampServices().region(static_cast<std::int32_t>(regionId));
    for (std::uint32_t id : trainees)
        if (OBMMPlayer const* p = CampSquadPlayer(id)) {
            ZRef<STrainingSubjectPlayer> r = CampSubjectRow(*p);
            // A region the table lacks costs nothing (the camp passes only
            // regions of the table).
            r->CostLP = region && optionIndex < 3 ? region->cost[optionIndex] : 0;
            r->CouponCode = 0;
            list->Items().Add(r);
        }
    list->SetScrollOffset(0);
    list->RefreshItems(1);
    UpdateTotalCost();
}

// Gives the remaining counts to the combos of the visible rows and to the summary text. The
// summary also lists coupons with a count of 0, which the combos leave out.
void PTrainingStartPopup::RefreshCoupons()
{
    if (PTrainingStartPopupList* list = List())
        for (int r = 0; r < list->Rows(); ++r)
            if (auto* row = list->GetChild<PTrainingStartPopupListItem>(r))
                row->FillCouponChoices(couponCounts);
    std::u16string summary;
    for (auto const& c : couponCounts)
        summary += TrainingCampServices().itemName(c.first) + u" : " + CampNum(c.second) + u"\n";
    CampSetText(this, kStartCoupons, summary);
}

// Goes through all records, including those scrolled out of view. Each price is rounded before it
// is added, so the total equals the sum of the prices shown: two trainees at 101 with a half-price
// coupon make 51 + 51 = 102. The sum is 64 bits wide.
std::int64_t PTrainingStartPopup::TotalCost()
{
    std::int64_t total = 0;
    if (PTrainingStartPopupList* list = List())
        for (ZRef<STrainingSubjectPlayer> const& r : list->Items())
            total += TrainingCostWithCoupon(r->CostLP, r->CouponCode);
    return total;
}

void PTrainingStartPopup::UpdateTotalCost()
{
    CampSetText(this, kStartTotal, CampFill(CampTr(u"총 훈련비용 : %s LP"), {CampCommas(TotalCost())}));
}

int PTrainingStartPopup::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    PTrainingStartPopupList* list = List();
    if (list && CPaneID::MatchesStaticID(id, SStaticID {kStartList, 0xFF, kStartRowCoupon})) {
        CPaneID* rowId = CampLevel(id, 1);
        const int index = rowId->Index() + list->GetFirstIndex();
        // The pane is found by its place on screen, the record by that place plus the scroll
        // offset. The two numbers differ as soon as the list is scrolled.
        auto* row = list->GetChild<PTrainingStartPopupListItem>(rowId->Index());
        if (row && index >= 0 && index < list->ItemCount()) {
            STrainingSubjectPlayer& r = *list->Items()[index];
            const std::uint32_t old = r.CouponCode, now = row->SelectedCoupon();
            // Only a real change moves the counts. An event that reports the coupon already stored
            // would otherwise take it a second time.
            if (old != now) {
                r.CouponCode = now;
                // The old coupon goes back before the new one is taken. With 2 of the old and 1 of
                // the new left, the switch leaves 3 and 0. Code 0 means no coupon and is not
                // counted.
                if (old != 0)
                    couponCounts[old] += 1;
                if (now != 0)
                    couponCounts[now] -= 1;
                RefreshCoupons();
                // The rebuilt combo shows the row's own coupon again.
                if (auto* combo = row->GetChild<CComboCtrl>(kStartRowCoupon)) {
                    // If the last coupon of a kind was just taken, its count is 0 and the rebuild
                    // left it out. It is added again for this row alone, so that the row can show
                    // what it uses.
                    bool listed = false;
                    for (auto const& item : combo->Items())
                        listed = listed || static_cast<std::uint32_t>(item.data) == now;
                    if (!listed && now != 0)
                        combo->AddItem(TrainingCampServices().itemName(now), static_cast<std::int32_t>(now), 0, 0, u"");
                    combo->SelectByData(static_cast<std::int32_t>(now), 0);
                }
                LogInfo("[PTrainingStartPopup] coupon %u on player %u", now, r.PlayerId);
            }
            UpdateTotalCost();
        }
        return 1;
    }
    return Base::OnChildSelChanged(id, param);
}

// Checks the balance, sends the start message and closes the popup. With too little LP it tells
// the user, sends nothing and stays open, so that another coupon can be picked.
bool PTrainingStartPopup::Confirm()
{
    STrainingCampServices& s = TrainingCampServices();
    // The total is read back from its text; a text of more digits than
    // a number holds reads -1, which would pass any balance: the computed
    // total stands in then.
    std::u16string shown;
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kStartTotal)))
        shown = t->GetText();
    long long cost = ParseDigits(ZXString<char16_t>(shown.c_str()));
    if (cost < 0)
        cost = TotalCost();
    // A balance equal to the cost is enough.
    if (s.lp() < cost) {
        s.tell(CampTr(u"LP가 부족합니다."));
        return false;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> trainees;
    // The pairs come from the records and not from the row panes, so trainees scrolled out of view
    // are sent too.
    if (PTrainingStartPopupList* list = List())
        for (ZRef<STrainingSubjectPlayer> const& r : list->Items())
            trainees.emplace_back(r->PlayerId, r->CouponCode);
    CSendPacket out(kTrainingStartMessage);
    WriteTrainingStart(out, static_cast<std::uint8_t>(kindCode), regionId, trainees, static_cast<std::uint8_t>(optionIndex));
    // Sent before Close(), since the popup is the pane that sends. The answer is read by
    // CTrainingPane, which shows the result and refreshes.
    s.send(this, out, kTrainingStartReply, kTrainingReplyTimeoutMs);
    LogInfo("[PTrainingStartPopup] start (285) of %d trainees sent", static_cast<int>(trainees.size()));
    Close();
    return true;
}

int PTrainingStartPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kStartOk)) {
        Confirm();
        return 1;
    }
    if (CPaneID::IsDirect(id, kStartCancel)) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ----------------------------------------------------------- reset dialog

std::u16string TrainingResetPriceLine(std::int32_t cost, int players)
{
    // A cost of 300 for 2 players reads as 300 LP x 2 and 600 LP. The product is taken on unsigned
    // values, because a signed overflow would be undefined.
    return CampFill(CampTr(u"%s LP x %d 명 = <font color='blue'>%s LP</font>"),
                {CampCommas(cost), CampNum(players), CampCommas(static_cast<std::int32_t>(static_cast<std::uint32_t>(cost) *
                                                                              static_cast<std::uint32_t>(players)))});
}

int CTrainingResetalllistitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        auto* r = CampRecordOf<STrainingResetPlayer>(param);
        if (r && r->playerId > 0) {
            // FillCandidates gives the neutral fields their meaning: valueB is the training mark,
            // valueA the starter flag and value the check state.
            CampShowChild(this, kResetRowMark, r->valueB == 1);
            CampSetLine(this, kResetRowLine, r->position);
            CampSetText(this, kResetRowPosition, TrainingCampServices().positionName(r->position));
            CampSetText(this, kResetRowName, CampU16(r->name));
            const std::uint32_t colour = r->valueA == 1 ? kTrainingStarterColour : kTrainingOtherColour;
            CampSetColour(this, kResetRowPosition, colour);
            CampSetColour(this, kResetRowName, colour);
            // The check is set from the record at every fill. A row pane shows different players
            // as the list scrolls and would otherwise keep the check of the one before.
            if (auto* check = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kResetRowCheck)))
                check->SetCheck(r->value == 1 ? 1 : 0, 0);
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

CTrainingResetalllist::CTrainingResetalllist()
{
    m_selFlags |= SEL_NO_CHECK_SELECT;
    for (int r = 0; r < kResetRows; ++r)
        RegisterChildCreator(&NewPane<CTrainingResetalllistitem>, SStaticID {r});
}

int CTrainingResetalllist::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {0xFF, kResetRowCheck})) {
        // The first part of the path is the row on screen. The record is taken from the data that
        // row shows, so no scroll offset is needed.
        auto* row = dynamic_cast<CCtrl*>(GetChildByIndex(id->Index()));
        auto* own = row ? dynamic_cast<STrainingResetPlayer*>(row->m_itemData.get()) : nullptr;
        if (own)
            for (ZRef<STrainingResetPlayer> const& r : Items())
                if (r->playerId == own->playerId)
                    r->value = state ? 1 : 0;
        RefreshItems(1);
    }
    return TScrollableSelCtrl<STrainingResetPlayer>::OnChildCheckChanged(id, state);
}

CTrainingResetall::CTrainingResetall()
{
    RegisterChildCreator(&NewPane<CTrainingResetalllist>, SStaticID {kResetListList});
}

CTrainingReset::CTrainingReset() : Base(kTrainingResetLayout, 2)
{
    RegisterChildCreator(&NewPane<CTrainingResetall>, SStaticID {kResetList});
}

CTrainingResetalllist* CTrainingReset::List()
{
    auto* all = GetChild<CTrainingResetall>(kResetList);
    return all ? all->ScrollList() : nullptr;
}

// Must be called after the dialog has been created. It stores region and price, shows the price
// for 0 players and fills the list; setting isActive lets later checks renew the price.
void CTrainingReset::SetRegion(const STrainingRegion& region)
{
    isActive = 1;
    regionId = static_cast<std::uint32_t>(region.regionId);
    resetCostLP = region.resetCost;
    CampSetText(this, kResetPrompt, CampFill(CampTr(u"%s의 훈련횟수를 초기화시킬 선수를 선택하세요."), {CampU16(region.name)}));
    CampSetText(this, kResetPrice, TrainingResetPriceLine(resetCostLP, 0));
    FillCandidates(region);
}

void CTrainingReset::FillCandidates(const STrainingRegion& region)
{
    CTrainingResetalllist* list = List();
    if (!list)
        return;
    STrainingCampServices& s = TrainingCampServices();
    list->Items().RemoveAll();
    ZList<OBMMPlayer> const* squad = s.squad();
    // A region without a limit has nobody to reset, so the list stays empty.
    if (region.trainingLimit != -1 && squad)
        for (OBMMPlayer const& p : *squad)
            if (TrainingCountIn(p, region.regionId) >= region.trainingLimit) {
                ZRef<STrainingResetPlayer> r = new STrainingResetPlayer();
                r->playerId = static_cast<std::int32_t>(p.playerId);
                r->position = p.baseStats.preferredPosition;
                r->valueA = CampIsFieldSlot(p) ? 1 : 0;
                r->name = ZXStringW(s.nameWithIcon(p.playerId).c_str());
                r->valueB = s.trainingBonus(p.playerId) > 0 ? 1 : 0;
                // Nobody is checked at first, which fits the price line for 0 players set by
                // SetRegion.
                r->value = 0;
                list->Items().Add(r);
            }
    list->SetScrollOffset(0);
    list->RefreshItems(1);
    LogInfo("[CTrainingReset] %d players at the limit of region %d", list->ItemCount(), region.regionId);
}

std::vector<std::uint32_t> CTrainingReset::CheckedPlayers()
{
    std::vector<std::uint32_t> ids;
    if (CTrainingResetalllist* list = List())
        for (ZRef<STrainingResetPlayer> const& r : list->Items())
            if (r->value == 1)
                ids.push_back(static_cast<std::uint32_t>(r->playerId));
    return ids;
}

int CTrainingReset::CountCheckedPlayers() { return static_cast<int>(CheckedPlayers().size()); }

int CTrainingReset::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    // The count is taken anew from the records at every change, so the price cannot drift away
    // from the checks. Before SetRegion there is no price to show, which isActive guards.
    if (isActive == 1 && CPaneID::MatchesStaticID(id, SStaticID {kResetList, kResetListList, 0xFF, kResetRowCheck}))
        CampSetText(this, kResetPrice, TrainingResetPriceLine(resetCostLP, CountCheckedPlayers()));
    return Base::OnChildCheckChanged(id, state);
}

// Sends the checked players, or tells the user that none is checked. The dialog closes in both
// cases; the result says whether a message went out.
bool CTrainingReset::Confirm()
{
    STrainingCampServices& s = TrainingCampServices();
    const std::vector<std::uint32_t> ids = CheckedPlayers();
    bool sent = false;
    if (!ids.empty()) {
        CSendPacket out(kTrainingResetMessage);
        WriteTrainingReset(out, regionId, ids);
        s.send(this, out, kTrainingResetReply, kTrainingReplyTimeoutMs);
        LogInfo("[CTrainingReset] reset (288) of %d players sent", static_cast<int>(ids.size()));
        sent = true;
    } else {
        s.tell(CampTr(u"초기화시킬 선수를 선택하세요."));
    }
    Close();
    return sent;
}

int CTrainingReset::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kResetOk)) {
        Confirm();
        return 1;
    }
    if (CPaneID::IsDirect(id, kResetCancel)) {
        // Cleared first, so that no later check change in a cancelled dialog renews the price.
        isActive = 0;
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ----------------------------------------------------------- registration

namespace {

CPane* CampNewTrainingPane()
{
    ZRef<CTrainingPane> pane = new CTrainingPane();
    // Create returns zero on failure, and null then tells the caller that there is no screen to
    // show.
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

} // namespace

void RegisterTrainingScreen()
{
    RegisterMainScreenSwitch(EMainScreen::Training, &IsPaneOfClass<CTrainingPane>, &CampNewTrainingPane);
    // Walks reach the camp's and its popups' children by index path
    // ("trainingcamp 3 2 3 0 0", "trainingstart 9", "trainingreset 5").
    auto finder = [](auto* pane, std::string const& argument) -> CPane* {
        // Follows the indices from child to child. An empty argument gives the pane itself, and a
        // child that does not exist ends the walk with null.
        CPane* p = pane;
        const char* s = argument.c_str();
        char* end = nullptr;
        // strtol moves `end` past the number it read. If it finds none, `end` stays at `s` and the
        // loop stops, at the end of the text as well as at a word.
        for (long i = std::strtol(s, &end, 10); p && end != s; i = std::strtol(s, &end, 10)) {
            p = p->GetChildByIndex(static_cast<int>(i));
            s = end;
        }
        return p;
    };
    // The finder is copied into the three lambdas, so they stay valid after this function returns.
    // The pane is looked up at each call, and null is returned while it is not open.
    RegisterInputScriptFinder("trainingcamp", [finder](std::string const& a) -> CPane* {
        auto* pane = FindTopmost<CTrainingPane>(CPaneMan::PublishedRoot(), true);
        return pane ? finder(pane, a) : nullptr;
    });
    RegisterInputScriptFinder("trainingstart", [finder](std::string const& a) -> CPane* {
        auto* pane = FindTopmost<PTrainingStartPopup>(CPaneMan::PublishedRoot(), true);
        return pane ? finder(pane, a) : nullptr;
    });
    RegisterInputScriptFinder("trainingreset", [finder](std::string const& a) -> CPane* {
        auto* pane = FindTopmost<CTrainingReset>(CPaneMan::PublishedRoot(), true);
        return pane ? finder(pane, a) : nullptr;
    });
}
