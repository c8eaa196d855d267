// The quick-start popup and its four pages.
#include "client/screens/squad/quickstart.h"

#include "client/screens/squad/playermenu.h"
#include "client/screens/squad/renewaldialog.h"
#include "client/screens/squad/squadcare.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/positionadaptability.h"
#include "client/data/managers/quickstartmgr.h"
#include "client/data/managers/renewalrules.h"
#include "client/data/managers/session.h"
#include "client/data/managers/squadcheck.h"
#include "client/data/managers/worldcup.h"
#include "client/net/packet.h"
#include "client/ui/common/itemhelpers.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// Checks whether the user's squad can play and offers four shortcuts that repair it: stamina,
// injuries, sent-off players and contracts. Each page counts its cases in OnUpdate and acts on its
// button click. Game state and actions are reached through the functions of one shared
// SQuickStartWorld, which can be replaced in whole or in part. Requests go out through it, and
// when a reply arrives the popup's OnPacket updates everything, so the counts and the verdict are
// worked out anew. Confirming runs the check once more and ends the dialog with its outcome.
constexpr std::uint16_t kItemUseMessage = 89, kCureGoOnA = 99, kCureGoOnB = 155;
constexpr std::uint8_t kWorldTourCautions = 5, kOrdinaryCautions = 4; // status counters
// Items only career play may use while the popup is open.
constexpr std::uint32_t kCareerOnlyItems[] = {1100,   32000,  88000,  110100, 120100, 190100, 470100, 470110,
                                              470120, 470200, 470300, 470310, 470400, 470600, 610700};
// The page children: the action button, the badges (image and count in
// three sizes), the count line; the sent-off and contracts pages have the
// count line at 1.
constexpr int kPageButton = 0, kPageCountLine = 7, kShortPageCountLine = 1;

std::u16string Text(char16_t const* source) { return Localized(source); }

// The text is localized first and formatted after, so the arguments must fit the placeholders of
// the translated text in type and order.
template <class... A>
std::u16string Format(char16_t const* source, A... args)
{
    return ToU16String(ZXStringW::Formatted(Localized(source).c_str(), args...));
}

// A null pane or one of another type is skipped, since dynamic_cast gives null for both; callers
// can pass GetChildByIndex straight in.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// Only the first of a player's position codes decides whether he belongs to the match squad.
bool InSquad(OBMMPlayer const& p) { return static_cast<std::int16_t>(p.positions[0]) <= kQuickSquadLimit; }
bool SpecialKind(OBMMPlayer const& p) { return p.specialKind >= 1 && p.specialKind <= 10; }
std::uint8_t Cautions(OBMMPlayer const& p, bool worldTour)
{
    return p.status.counters[worldTour ? kWorldTourCautions : kOrdinaryCautions];
}

bool WorldTourLobby()
{
    CPane* screen = GetMainScreen();
    return screen && IsMainScreenOf(EMainScreen::WorldTourLobby, screen);
}

// Returns copies, so the players stay usable after the league context is released. Without a
// context the list is empty.
std::vector<OBMMPlayer> LeagueSquad()
{
    std::vector<OBMMPlayer> out;
    if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
        for (OBMMPlayer const& p : league->m_squad)
            out.push_back(p);
    return out;
}

// A static inside the function is built on first use, so the setter works no matter when it is
// first called.
std::function<void()>& FormationSwitch()
{
    static std::function<void()> f;
    return f;
}

std::function<INSTANTTEAM*()>& TeamSource()
{
    static std::function<INSTANTTEAM*()> f;
    return f;
}

// The functions look up context, league and team when they are called, not here, so this world can
// be built before any of them exists.
SQuickStartWorld DefaultWorld()
{
    SQuickStartWorld w;
    w.squad = [] {
        SQuickSquad s;
        CGameContext const& ctx = *CGameContext::GetInstance();
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        // The order of the cases matters. Game type 2 takes its own squad whatever the room flags
        // are, type 3 takes its own only with roomFlagA at 0, and both flags set skip the check.
        // What remains, such as type 3 with only roomFlagA set, plays with the league squad.
        if (ctx.gameType == 2) {
            if (league)
                for (OBMMPlayer const& p : league->m_afcSquad)
                    s.players.push_back(p);
        } else if (ctx.gameType == 3 && ctx.roomFlagA == 0) {
            for (OBMMPlayer const& p : CWorldCupTeamData::GetInstance()->m_pveSquad)
                s.players.push_back(p);
        } else if (ctx.roomFlagA != 0 && ctx.roomFlagB != 0) {
            s.skip = true;
        } else {
            s.main = true;
            s.players = LeagueSquad();
            if (league) {
                // CheckQuickSquad passes the tactics on only when this is set; without a league
                // the array holds nothing to check.
                s.hasTactics = true;
                std::copy(std::begin(league->m_tactics), std::begin(league->m_tactics) + 4, s.tactics);
            }
            s.worldTour = WorldTourLobby();
        }
        return s;
    };
    w.mainSquad = [] { return LeagueSquad(); };
    w.team = [] { return OwnTeamInstance(); };
    w.itemCount = [](std::uint32_t item, int kind) { return ItemUsesOfSource(item, kind); };
    w.nationCode = [] { return GetNationCode(); };
    // Scores a player for a position code. A result of -1 rules him out, because
    // PlanRedCardChanges accepts only scores above 0. The goalkeeper test works both ways: a
    // keeper fits code 0 alone, and nobody else fits code 0.
    w.fitness = [](OBMMPlayer const& p, int code, bool worldTour) -> double {
        // Usable, not kept, and a goalkeeper only in goal.
        const bool usable = worldTour ? p.IsAvailable(true) : p.IsAvailable(false) && p.IsAvailable(true);
        const bool keeper = p.baseStats.preferredPosition == 0;
        if (!usable || p.positions[0] == kQuickKept || keeper != (code == 0))
            return -1.0;
        const float adapt = CPositionAdaptabilityMgr::GetInstance()->GetAdaptabilityBetween(
            static_cast<std::int16_t>(p.baseStats.preferredPosition), static_cast<std::int16_t>(code));
        // Stays 0 when there is no team instance or the player is not in it, so adaptability alone
        // decides then.
        double rating = 0;
        if (INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get())
            if (INSTANTPLAYER const* ip = team->GetPlayer(p.playerId))
                rating = ip->PositionRating;
        // Adaptability is taken as a share of 11 and gives up to 10 points at 11; the rating adds
        // 0.4 points each. Adaptability 11 with rating 80 gives 10 + 32 = 42, so the rating weighs
        // more.
        return static_cast<float>(adapt / 11.0f * 100 * 0.1f + rating * 0.4f);
    };
    w.itemName = [](std::uint32_t item) {
        auto const& s = PlayerMenuServices();
        return s.itemName ? s.itemName(item) : std::u16string();
    };
    w.box = [](std::u16string const& text, int kind) { return ShowMessageBox(text, kind); };
    w.useItem = [](std::uint32_t item, int count) { UseItem(GetMainScreen(), item, count); };
    w.buyItem = [](std::uint32_t item) { BuyShopItem(item, 1, 0); };
    w.send = [](CPane* sender, CSendPacket const& packet, int reply, int timeoutMs) {
        // Without a send service the packet is dropped and no reply will follow.
        if (auto const& s = PlayerMenuServices(); s.send)
            s.send(sender, packet, reply, timeoutMs);
    };
    w.careerRoom = [] {
        // An unknown user counts as not being in a career room, which makes the career-only items
        // refused.
        USERINFO const* me = CGameContext::GetInstance()->FindMyUser();
        return me && me->teamAttribute == 0;
    };
    w.toTeamFormation = [] {
        if (FormationSwitch())
            FormationSwitch()();
        else
            LogError("[PQuickStartPopup] no team formation screen to switch to");
    };
    w.renewAll = [](CPane* sender) {
        ZList<OBMMPlayer> squad;
        for (OBMMPlayer const& p : LeagueSquad())
            squad.AddTail(p);
        SRenewalContext c;
        c.priceOf = [](OBMMPlayer const& p) {
            auto const& s = PlayerMenuServices();
            // Without the facts service the base fee is taken as 0.
            return s.renewalFacts ? s.renewalFacts(p).baseFee : 0;
        };
        c.discountPercent = RenewalDiscountPercent();
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        c.lp = league ? static_cast<std::int64_t>(league->m_teamBlock.lp) : 0;
        const SUserPremium premium = UserPremium();
        // The lower bound matters before the cast: a value of -1 would otherwise turn into 65535.
        c.premiumPeriod = static_cast<std::uint16_t>(std::max(0, premium.serviceValue));
        c.premiumGrade = static_cast<std::uint16_t>(premium.grade);
        RenewAllContracts(sender, squad, c);
    };
    w.renewalReply = [](CInPacket& in) { ShowRenewalReply(in); };
    return w;
}

SQuickStartWorld& World()
{
    // One world is shared by all pages and popups. It starts with the defaults and changes only
    // through SetQuickStartWorld.
    static SQuickStartWorld w = DefaultWorld();
    return w;
}

PQuickStartPopup* PopupOf(CPane* page)
{
    for (CPane* p = page; p; p = p->GetParent())
        if (auto* popup = dynamic_cast<PQuickStartPopup*>(p))
            return popup;
    return nullptr;
}

// The squad list of the current mode, for the pages' counts.
std::vector<OBMMPlayer> ModeSquad(bool& worldTour)
{
    // A skipped check gives an empty list, so the pages that count from it show 0 and are
    // disabled.
    const SQuickSquad s = World().squad();
    worldTour = s.worldTour;
    return s.skip ? std::vector<OBMMPlayer> {} : s.players;
}

// Active picture and highlighted count line with a count, else dimmed.
void ShowPage(CPane* page, int countLine, int count, char16_t const* active, char16_t const* plain,
              char16_t const* picture, char16_t const* dimmed)
{
    page->Enable(count > 0 ? 1 : 0);
    if (CPane* button = page->GetChildByIndex(kPageButton)) {
        button->Enable(count > 0 ? 1 : 0);
        button->SetBkImage(count > 0 ? picture : dimmed, 0, 0);
    }
    SetText(page->GetChildByIndex(countLine), Format(count > 0 ? active : plain, count));
}

// The item badge: 1-99 small, 100-999 middle, 1000 and more large.
void ShowBadge(CPane* page, int count)
{
    // Size s uses children 1 + 2s and 2 + 2s: a count of 150 is size 1 and shows children 3 and 4.
    // A count of 0 or less gives -1, which matches no size and hides all three.
    const int size = count <= 0 ? -1 : count < 100 ? 0 : count < 1000 ? 1 : 2;
    for (int s = 0; s < 3; ++s) {
        CPane* image = page->GetChildByIndex(1 + 2 * s);
        CPane* text = page->GetChildByIndex(2 + 2 * s);
        if (auto* t = dynamic_cast<CTxtCtrl*>(text))
            t->SetTextInt(count);
        for (CPane* p : {image, text})
            if (p)
                p->Show(s == size ? 1 : 0, 0);
    }
}

int OwnedOf(std::uint32_t item)
{
    int n = 0;
    // Each source is cut at 0 on its own, so a negative answer from one does not reduce the
    // others: 3, -1 and 2 make 5.
    for (int kind = 0; kind < 3; ++kind)
        n += std::max(0, World().itemCount(item, kind));
    return n;
}

void SendSquadRequest(CPane* sender)
{
    // The reply comes back to the popup's OnPacket, where kQuickSquadReply updates the pages.
    World().send(sender, CSendPacket(kQuickSquadRequest), kQuickSquadReply, kQuickReplyTimeoutMs);
}

} // namespace

// Functions left empty are filled from the defaults, so a caller can replace just a few and the
// rest of the code can call each one without testing it. What an earlier call installed is not
// kept.
void SetQuickStartWorld(SQuickStartWorld world)
{
    SQuickStartWorld d = DefaultWorld();
    const auto orDefault = [](auto& mine, auto const& theirs) {
        if (!mine)
            mine = theirs;
    };
    orDefault(world.squad, d.squad);
    orDefault(world.mainSquad, d.mainSquad);
    orDefault(world.team, d.team);
    orDefault(world.itemCount, d.itemCount);
    orDefault(world.nationCode, d.nationCode);
    orDefault(world.fitness, d.fitness);
    orDefault(world.itemName, d.itemName);
    orDefault(world.box, d.box);
    orDefault(world.useItem, d.useItem);
    orDefault(world.buyItem, d.buyItem);
    orDefault(world.send, d.send);
    orDefault(world.careerRoom, d.careerRoom);
    orDefault(world.toTeamFormation, d.toTeamFormation);
    orDefault(world.renewAll, d.renewAll);
    orDefault(world.renewalReply, d.renewalReply);
    World() = std::move(world);
}

SQuickStartWorld const& QuickStartWorld() { return World(); }

// An empty function removes the switch again; the default toTeamFormation then logs an error
// instead of opening a screen.
void SetTeamFormationSwitch(std::function<void()> open) { FormationSwitch() = std::move(open); }
void SetQuickStartTeamSource(std::function<INSTANTTEAM*()> team) { TeamSource() = std::move(team); }

// A source that has been set takes the place of the game context's team altogether, even when it
// returns null. The pointer is borrowed and callers must expect null.
INSTANTTEAM* OwnTeamInstance()
{
    return TeamSource() ? TeamSource()() : CGameContext::GetInstance()->ownTeam.get();
}

namespace {

// Returns 1 when the match can be played and a negative code otherwise. The contracts are looked
// at only after the squad itself has passed, so a squad problem is reported before -2, the code
// for renewable contracts.
int CheckQuickSquad(SQuickSquad const& s, int checkContracts)
{
    if (s.skip)
        return 1;
    ZList<OBMMPlayer> list;
    for (OBMMPlayer const& p : s.players)
        list.AddTail(p);
    const int r = CheckSquadForMatch(list, s.hasTactics ? s.tactics : nullptr, s.worldTour);
    // Only the league squad has contracts to renew here; the squads of the other modes keep main
    // at false.
    if (r == 1 && s.main && checkContracts) {
        ZList<OBMMPlayer> main;
        for (OBMMPlayer const& p : World().mainSquad())
            main.AddTail(p);
        if (CountRenewablePlayers(main) > 0)
            return -2;
    }
    return r;
}

}  // namespace

int QuickStartCheckSquad(int checkContracts) { return CheckQuickSquad(World().squad(), checkContracts); }

int QuickStartCheckWorldTourSquad()
{
    // Works on a copy, so the flag is forced for this one check only. Contracts are left out by
    // the 0 below.
    SQuickSquad s = World().squad();
    s.worldTour = true;
    return CheckQuickSquad(s, 0);
}

// Results without a case of their own, -2 among them, get the general text that no match can be
// played.
std::u16string QuickStartResultText(int result)
{
    switch (result) {
    case 1: return Text(u"<font color = 'blue'>다음 경기를 진행할 수 있습니다.</font>");
    case -1: return Text(u"보유선수가 17명이 되지 않아 경기를 할 수 없습니다.\n트레이드에서 선수를 영입하세요.");
    case -3: return Text(u"경기에 뛸 수 있는 골키퍼가 없어 경기를 할 수 없습니다.\n골키퍼를 영입하세요.");
    case -4:
        return Text(u"골키퍼가 부상 또는 경고누적으로 경기에 뛸 수 없으므로\n경기를 할 수 없습니다.\n골키퍼를 "
                    u"치료하거나 다른 골키퍼를 영입하세요");
    case -5:
        return Text(u"경기에 뛸 수 있는 선수가 16명이 되지 않아\n 경기를 할 수 없습니다.\n선수를 치료하거나 새로운 "
                    u"선수를 영입하세요.");
    default: return Text(u"경기를 뛸 수 없는 상황입니다.");
    }
}

// Plans in two passes. First each sent-off player gives up his place and goes to the first reserve
// position; then each freed place goes to the best scoring reserve. For example, if player A is
// sent off at code 5, A's codes all become kQuickReserveFirst and the chosen reserve takes over
// A's four old codes. Nothing is changed or sent here; the result is empty when no full plan
// exists.
ZMap<std::uint32_t, SQuickChange, std::uint32_t> PlanRedCardChanges(std::vector<OBMMPlayer> const& squad,
                                                                   bool worldTour)
{
    struct SSaved {
        std::int16_t positions[4] = {};
    };
    ZMap<std::int16_t, SSaved, std::int16_t> saved;
    ZMap<std::uint32_t, SQuickChange, std::uint32_t> changes;
    for (OBMMPlayer const& p : squad) {
        const bool off = worldTour ? Cautions(p, true) >= kQuickSentOff
                                   : Cautions(p, false) >= kQuickSentOff && InSquad(p);
        if (!off)
            continue;
        SSaved s;
        for (int i = 0; i < 4; ++i)
            s.positions[i] = static_cast<std::int16_t>(p.positions[i]);
        // All four codes are kept under the first one, so the replacement inherits the whole set
        // and not just the current place.
        saved.SetAt(static_cast<std::int16_t>(p.positions[0]), s);
        SQuickChange c;
        c.player = p.playerId;
        c.oldCode = static_cast<std::int16_t>(p.positions[0]);
        c.newCode = kQuickReserveFirst;
        std::fill(std::begin(c.positions), std::end(c.positions), kQuickReserveFirst);
        changes.SetAt(p.playerId, c);
    }
    int replaced = 0;
    for (auto const& place : saved) {
        OBMMPlayer const* best = nullptr;
        double bestScore = 0;
        for (OBMMPlayer const& p : squad) {
            const auto code = static_cast<std::int16_t>(p.positions[0]);
            // The lookup leaves out both the sent-off players and reserves already given a place,
            // so nobody is used twice.
            if (changes.Lookup(p.playerId) || !p.IsAvailable(false) || code < kQuickReserveFirst ||
                code > kQuickReserveLast)
                continue;
            const double score = World().fitness(p, place.key, worldTour);
            // On equal scores the player found first stays, since only a higher score replaces
            // him.
            if (score > 0 && (!best || score > bestScore)) {
                best = &p;
                bestScore = score;
            }
        }
        if (!best)
            continue;
        SQuickChange c;
        c.player = best->playerId;
        c.oldCode = static_cast<std::int16_t>(best->positions[0]);
        c.newCode = place.key;
        std::copy(std::begin(place.value.positions), std::end(place.value.positions), c.positions);
        changes.SetAt(best->playerId, c);
        ++replaced;
    }
    // All or nothing: with two places freed and one replacement found, the whole plan is dropped,
    // so no place is left without a player.
    if (replaced != saved.GetCount())
        changes.RemoveAll();
    return changes;
}

// ---- the fatigue page

void PQuickStartPopupFatigue::OnUpdate()
{
    bool worldTour = false;
    m_count = 0;
    // The condition adds 1 for each squad player whose fatigue has reached the limit.
    for (OBMMPlayer const& p : ModeSquad(worldTour))
        m_count += InSquad(p) && p.status.fatigue >= kQuickUnfitFatigue;
    ShowPage(this, kPageCountLine, m_count, u"체력부족 <font color = 'yellow'> %d명</font>", u"체력부족 %d명",
             u"career_lobby\\new\\bt_quickstart1.tga", u"career_lobby\\new\\bt_quickstart1_d.tga");
    ShowBadge(this, OwnedOf(kQuickRecoveryItem));
    CInrCtrl::OnUpdate();
}

int PQuickStartPopupFatigue::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kPageButton))
        return CInrCtrl::OnChildBtnClicked(id, param);
    INSTANTTEAM* team = World().team();
    SRoomFatigue room;
    auto const& s = PlayerMenuServices();
    // Without a team, the service or the room's data, the click is taken but does nothing, because
    // the request below needs the room's fields.
    if (!team || !s.roomFatigue || !s.roomFatigue(0, room))
        return 1;
    long long price = 0;
    for (std::int32_t player : team->Order)
        if (INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(player)))
            price += FatigueRecoveryCost(p->Status.fatigue);
    // The price comes from the team instance and the page's count from the squad list, so an
    // enabled button can still meet a price of 0.
    if (price == 0) {
        World().box(Text(u"회복할 체력이 없습니다."), 1);
        return 1;
    }
    // An owned recovery item goes first; LP are offered only when there is none.
    if (OwnedOf(kQuickRecoveryItem) > 0) {
        World().useItem(kQuickRecoveryItem, 1);
        LogInfo("[PQuickStartPopup] recovery item used");
        return 1;
    }
    if (!World().box(Text(u"전체 선수의 체력을 회복하는 데 <font color='blue'>") + LpText(price) +
                         Text(u" LP</font> 가 필요합니다.\n 회복하시겠습니까?"),
                     3))
        return 1;
    // Reached only after the player has agreed to the price. The order and width of the fields are
    // the message's layout and must stay as they are.
    CSendPacket out(kQuickRecover);
    out.WriteU8(room.gameType);
    out.WriteU8(1);
    out.WriteU32(room.sideKey);
    out.WriteU32(0);
    out.WriteU32(room.teamWord);
    World().send(this, out, 0, 0);
    // Asked for after the recovery, so that the squad in the reply can show its effect.
    SendSquadRequest(this);
    LogInfo("[PQuickStartPopup] stamina of all for %lld LP (135)", price);
    return 1;
}

// ---- the injury page

void PQuickStartPopupInjury::OnUpdate()
{
    bool worldTour = false;
    // While a cure runs the queue is the loop's; the count follows it.
    if (!m_curing) {
        std::vector<SCureEntry> injured;
        for (OBMMPlayer const& p : ModeSquad(worldTour))
            if (InSquad(p) && static_cast<std::int16_t>(p.status.injury) > 0)
                injured.push_back({p.playerId, static_cast<std::int16_t>(p.status.injury)});
        // Outside a cure the list is rebuilt from the squad at each update. Doing so during one
        // would replace the entries that WriteStep and ApplyResult are working through.
        m_injured.Assign(std::move(injured));
    }
    const int count = Count();
    ShowPage(this, kPageCountLine, count, u"선수부상 <font color = 'yellow'> %d명</font>", u"선수부상 %d명",
             u"career_lobby\\new\\bt_quickstart2.tga", u"career_lobby\\new\\bt_quickstart2_d.tga");
    // Kept in a member because the button handler compares it with the need, so the click works
    // with the stock of the last update.
    m_owned = OwnedOf(kQuickCureItem);
    ShowBadge(this, m_owned);
    CInrCtrl::OnUpdate();
}

void PQuickStartPopupInjury::Shortage()
{
    World().box(Format(u"치료할 아이템이 부족합니다.\n<font color = 'blue'>%s</font>아이템으로 선수를 치료해 주세요.",
                       World().itemName(kQuickCureItem).c_str()),
                1);
    World().buyItem(kQuickCureItem);
}

// Ends a cure from any point. The flag is cleared before the update, so OnUpdate builds the list
// of injured from the squad again.
void PQuickStartPopupInjury::StopCure()
{
    m_curing = false;
    m_waiting = 0;
    UpdateAll();
    if (CPane* b = GetChildByIndex(kPageButton))
        b->Enable(1);
}

int PQuickStartPopupInjury::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kPageButton))
        return CInrCtrl::OnChildBtnClicked(id, param);
    m_needed = 0;
    // The icon state of each injury is added up as the number of items needed: states 1 and 3 need
    // 4 items, and with 3 owned the shortage message appears instead.
    for (OBMMPlayer const& p : World().mainSquad())
        if (InSquad(p))
            m_needed += GetInjuryIconState(static_cast<std::int16_t>(p.status.injury));
    if (m_owned < m_needed) {
        Shortage();
        return 1;
    }
    // Has to be set before the first round, since OnUseItem writes nothing while no cure is
    // running.
    m_curing = true;
    UseCureItems();
    return 1;
}

// Runs one round of the cure with a single kind of item, the first that has any. With 5 needed and
// stocks of 0, 2 and 9, the first round uses 2 of kind 1. If its result counts 2 as cured and kind
// 1 is then empty, the next round uses 3 of kind 2.
void PQuickStartPopupInjury::UseCureItems()
{
    m_toUse = 0;
    m_waiting = 0;
    int kind = -1, count = 0;
    for (int k = 0; k < 3 && kind < 0; ++k)
        if ((count = World().itemCount(kQuickCureItem, k)) > 0)
            kind = k;
    if (kind < 0) {
        StopCure();
        Shortage();
        return;
    }
    // These sources continue on a separate go-on message; for the others the result itself starts
    // the next round. It is set before the item is used, so that the result finds it ready.
    m_waiting = kind == 0 || (kind == 1 && World().nationCode() == 0) ? 1 : 0;
    m_toUse = std::min(count, m_needed);
    LogInfo("[PQuickStartPopup] cure of %d items from kind %d", m_toUse, kind);
    World().useItem(kQuickCureItem, m_toUse);
}

// Fills the pending item request for the cure, or clears it when the item may not be used. Items
// other than the cure item go on to the base class once the career check has passed.
int PQuickStartPopupInjury::OnUseItem(int itemCode, int count)
{
    const auto code = static_cast<std::uint32_t>(itemCode);
    CSendPacket* request = PendingItemUseRequest();
    if (!World().careerRoom() &&
        std::find(std::begin(kCareerOnlyItems), std::end(kCareerOnlyItems), code) != std::end(kCareerOnlyItems)) {
        // The request is emptied before the message box, so a refused item leaves no content in
        // it.
        if (request)
            request->Clear();
        World().box(Text(u"커리어 모드에서만 사용 할 수 있는 아이템입니다."), 3);
        return 1;
    }
    if (code != kQuickCureItem)
        return CInrCtrl::OnUseItem(itemCode, count);
    if (!request)
        return 0;
    // A request outside a running cure, with nothing to use or with a step that cannot be written,
    // is emptied and the cure ends.
    if (!m_curing || m_toUse <= 0 || !m_injured.WriteStep(*request, m_toUse, false)) {
        request->Clear();
        StopCure();
    }
    return 1;
}

// Takes the result of one round, lowers the need and decides whether to go on now, wait for the
// go-on message or finish.
void PQuickStartPopupInjury::OnItemUseResult(CInPacket& in)
{
    if (!m_curing)
        return;
    const int cured = m_injured.ApplyResult(in);
    m_needed -= cured;
    // A result without progress ends the cure; going on would ask for the same items again and
    // again.
    if (cured == 0) {
        LogInfo("[PQuickStartPopup] the result cured nothing: the cure stops");
        StopCure();
        return;
    }
    if (m_waiting)
        return;
    if (!m_injured.Empty()) {
        UseCureItems();
        return;
    }
    // Cleared before the squad is asked for, so the next update counts from the squad list again.
    m_curing = false;
    SendSquadRequest(this);
}

int PQuickStartPopupInjury::OnPacket(int type, CInPacket& packet)
{
    // The reading below moves the position. It is put back before the base class gets the packet,
    // so that the base class reads the message from the same start.
    const std::uint32_t at = packet.GetReadPos();
    if (type == kItemUseMessage) {
        switch (ReadCureUseResult(packet, kQuickCureItem)) {
        case ECureUseResult::Pairs: OnItemUseResult(packet); break;
        case ECureUseResult::Refused:
            // A refusal that arrives outside a cure concerns another use of the item and changes
            // nothing here.
            if (m_curing)
                StopCure();
            break;
        case ECureUseResult::NotCure: break;
        }
    } else if ((type == kCureGoOnA || type == kCureGoOnB) && m_curing) {
        // The go-on message releases the wait, and the next round starts if injured players
        // remain.
        m_waiting = 0;
        if (!m_injured.Empty())
            UseCureItems();
    }
    packet.SetReadPos(at);
    return CInrCtrl::OnPacket(type, packet);
}

// ---- the sent-off page

void PQuickStartPopupRed::OnUpdate()
{
    bool worldTour = false;
    m_count = 0;
    for (OBMMPlayer const& p : ModeSquad(worldTour))
        m_count += InSquad(p) && !SpecialKind(p) && Cautions(p, worldTour) >= kQuickSentOff;
    ShowPage(this, kShortPageCountLine, m_count, u"레드카드 <font color = 'yellow'> %d명</font>", u"레드카드 %d명",
             u"career_lobby\\new\\bt_quickstart3.tga", u"career_lobby\\new\\bt_quickstart3_d.tga");
    LogInfo("[PQuickStartPopup] sent-off page: %d players", m_count);
    CInrCtrl::OnUpdate();
}

int PQuickStartPopupRed::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kPageButton))
        return CInrCtrl::OnChildBtnClicked(id, param);
    INSTANTTEAM* team = World().team();
    // Without a valid team record there are no position codes or formation slots to change, so no
    // plan is made.
    if (!team || team->TeamId == 0) {
        LogInfo("[PQuickStartPopup] no team record: the sent-off players stay");
        return 1;
    }
    {
        bool worldTour = false;
        const std::vector<OBMMPlayer> squad = ModeSquad(worldTour);
        // False means that the plan was empty, and the user is sent to the team management to
        // change players by hand.
        if (!ChangeRedCard(squad, WorldTourLobby()))
            World().box(Text(u"다른 선수로 교체가 불가능합니다.\n팀관리에서 교체해주세요."), 1);
    }
    UpdateAll();
    return 1;
}

bool PQuickStartPopupRed::ChangeRedCard(std::vector<OBMMPlayer> const& squad, bool worldTour)
{
    const auto changes = PlanRedCardChanges(squad, worldTour);
    if (changes.IsEmpty())
        return false;
    SendChanges(changes);
    return true;
}

// Writes the changes into the own team instance and sends them in the same pass, so the local team
// does not wait for the reply.
void PQuickStartPopupRed::SendChanges(ZMap<std::uint32_t, SQuickChange, std::uint32_t> const& changes)
{
    INSTANTTEAM* team = World().team();
    CSendPacket out(kQuickTeamEdit);
    out.WriteU8(static_cast<std::uint8_t>(CGameContext::GetInstance()->gameType));
    out.WriteU8(1);
    out.WriteU8(kQuickChangeSubCode);
    // The count stands before the entries and must match the loop below: per player an id, the new
    // code and four position codes.
    out.WriteU16(static_cast<std::uint16_t>(changes.GetCount()));
    for (auto const& e : changes) {
        SQuickChange const& c = e.value;
        INSTANTPLAYER* p = team ? team->GetPlayer(c.player) : nullptr;
        // Done before the codes are written out, because the packet takes them from the team's
        // player when he is found and from the plan otherwise.
        if (p)
            std::copy(std::begin(c.positions), std::end(c.positions), p->PositionCodes);
        out.WriteU32(c.player);
        out.WriteU8(static_cast<std::uint8_t>(c.newCode));
        for (int i = 0; i < 4; ++i)
            out.WriteU16(static_cast<std::uint16_t>(p ? p->PositionCodes[i] : c.positions[i]));
    }
    // The message ends with a formation block of fixed size. Without a team the same number of
    // zero bytes is written, so its length stays the same.
    if (team)
        out.WriteBytes(&team->TacticSets[0], sizeof(SFormationSlots));
    else
        out.WriteBytes(std::vector<std::uint8_t>(sizeof(SFormationSlots)).data(), sizeof(SFormationSlots));
    World().send(this, out, 0, 0);
    SendSquadRequest(this);
    LogInfo("[PQuickStartPopup] %d position changes for the sent-off players (68/9)", changes.GetCount());
}

// ---- the contracts page

void PQuickStartPopupRecontract::OnUpdate()
{
    ZList<OBMMPlayer> main;
    // Counts over the main league squad in every mode, the same list that CheckQuickSquad uses for
    // its contract check.
    for (OBMMPlayer const& p : World().mainSquad())
        main.AddTail(p);
    m_count = CountRenewablePlayers(main);
    ShowPage(this, kShortPageCountLine, m_count, u"계약만료 <font color = 'yellow'> %d명</font>", u"계약만료 %d명",
             u"career_lobby\\new\\bt_quickstart4.tga", u"career_lobby\\new\\bt_quickstart4_d.tga");
    CInrCtrl::OnUpdate();
}

int PQuickStartPopupRecontract::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kPageButton))
        return CInrCtrl::OnChildBtnClicked(id, param);
    // The answer does not come back to this page; the popup's OnPacket hands it to renewalReply.
    World().renewAll(this);
    return 1;
}

// ---- the popup

PQuickStartPopup::PQuickStartPopup(int checkContracts) : Base(kQuickStartLayout, 6), m_checkContracts(checkContracts)
{
    // The creators are registered in the constructor, so they are in place before Create loads the
    // layout that uses these ids.
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kPicture});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kState});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kResult});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kHint});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kToTeam});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kConfirm});
    RegisterChildCreator(&NewPane<PQuickStartPopupFatigue>, SStaticID {kFatigue});
    RegisterChildCreator(&NewPane<PQuickStartPopupInjury>, SStaticID {kInjury});
    RegisterChildCreator(&NewPane<PQuickStartPopupRed>, SStaticID {kRed});
    RegisterChildCreator(&NewPane<PQuickStartPopupRecontract>, SStaticID {kContracts});
}

int PQuickStartPopup::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    SetText(GetChildByIndex(kHint), u"<img>cardauction\\new\\i_notice.tga</img>" +
                                        Text(u"<font color = 'blue'>팀관리</font>에서 보다 상세히 관리하실 수 있습니다."));
    UpdateAll();
    return r;
}

void PQuickStartPopup::OnUpdate()
{
    // The verdict is worked out at every update, so it follows each reply that reaches OnPacket.
    const int result = QuickStartCheckSquad(m_checkContracts);
    SetText(GetChildByIndex(kResult), QuickStartResultText(result));
    // State 0 is shown for a squad that can play and state 1 for any other result.
    if (auto* state = dynamic_cast<CImgCtrl*>(GetChildByIndex(kState)))
        state->TStateTrigger<int>::SetState(result == 1 ? 0 : 1);
    LogInfo("[PQuickStartPopup] squad check %d", result);
    Base::OnUpdate();
}

void PQuickStartPopup::Finish()
{
    // Checks again instead of using the verdict on display, so a change since the last update
    // counts.
    const int result = QuickStartCheckSquad(m_checkContracts) == 1 ? kQuickStartPlay : kQuickStartCannot;
    LogInfo("[PQuickStartPopup] ended with %d", result);
    EndDialog(result);
}

int PQuickStartPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kToTeam)) {
        World().toTeamFormation();
        // Leaving for the team screen also drops the matchmaking, and the dialog ends with its own
        // result, so the opener can tell this from a refused match.
        CQuickStartMgr::GetInstance()->ClearMatchmaking();
        LogInfo("[PQuickStartPopup] ended with %d", kQuickStartToTeam);
        EndDialog(kQuickStartToTeam);
        return 1;
    }
    // The close button acts like confirm: it too runs the check and can end with kQuickStartPlay.
    if (CPaneID::IsDirect(id, kConfirm) || (CloseButton() && GetPaneID() && IsCloseClick(this, CloseButton(), id))) {
        Finish();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int PQuickStartPopup::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (type == kSquadEditReply) {
        // A packet that is too short throws while it is read. The error is logged here, so the
        // update and the base class still get their turn.
        try {
            if (packet.ReadU8() == kContractRenewalKind)
                World().renewalReply(packet);
        } catch (ZException const& e) {
            LogError("[PQuickStartPopup::OnPacket] renewal fees not read (%#x)", static_cast<unsigned>(e.GetCode()));
        }
        // Put back on both paths, after a full read and after a failed one, because the base class
        // reads the same packet below.
        packet.SetReadPos(at);
    }
    // Messages that may change what the pages show. The update comes after the renewal reply has
    // been handled.
    if (type == 64 || type == kItemUseMessage || type == kQuickSquadReply || type == 117 || type == 141 ||
        type == kSquadEditReply)
        UpdateAll();
    return Base::OnPacket(type, packet);
}

namespace {

// The popup made and shown; null when its layout does not load.
ZRef<PQuickStartPopup> CreateQuickStartPopup(int checkContracts, char const* how)
{
    // The reference owns the popup from the start, so one whose layout fails to load is released
    // on return.
    ZRef<PQuickStartPopup> popup = new PQuickStartPopup(checkContracts);
    if (!popup->Create()) {
        LogError("[PQuickStartPopup] the layout did not load");
        return nullptr;
    }
    LogInfo("[PQuickStartPopup] shown%s, mode %d", how, checkContracts);
    return popup;
}

} // namespace

// Blocks until the dialog ends. A popup that could not be created counts as unable to play, so the
// caller does not start a match by mistake.
int RunQuickStartPopup(int checkContracts)
{
    ZRef<PQuickStartPopup> popup = CreateQuickStartPopup(checkContracts, "");
    return popup ? popup->DoModal() : kQuickStartCannot;
}

// Returns at once and tells only whether the popup was created; the result it ends with later is
// not passed back here.
bool ShowQuickStartPopup(int checkContracts)
{
    return CreateQuickStartPopup(checkContracts, " without a modal run") != nullptr;
}
