// The pre-match contract check.
#include "client/screens/squad/contractcheck.h"

#include "client/screens/squad/playermenu.h"
#include "client/screens/squad/quickstart.h"
#include "client/screens/squad/squadcare.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/quickstartmgr.h"
#include "client/data/managers/renewalrules.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/itemhelpers.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/panes/paneman.h"


namespace {

constexpr std::uint16_t kContractKept = 36;

bool CardGraded(OBMMPlayer const& p) { return p.specialKind >= 1 && p.specialKind <= 10; }

SContractCheckWorld DefaultContractWorld()
{
    SContractCheckWorld w;
    w.team = [] {
        std::vector<OBMMPlayer> out;
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            for (OBMMPlayer const& p : league->m_squad)
                out.push_back(p);
        return out;
    };
    w.featureOn = [](int f) { return COBPermanentData::GetInstance()->Feature(f); };
    w.quickStartSkips = [] {
        return CQuickStartMgr::GetInstance()->SkipsPopup(
            COBPermanentData::GetInstance()->Feature(CQuickStartMgr::kFlagFeature));
    };
    w.quickStartPopup = [](int checkContracts) { return RunQuickStartPopup(checkContracts); };
    w.fee = [](OBMMPlayer const& p) {
        auto const& s = PlayerMenuServices();
        return s.renewalFacts ? s.renewalFacts(p).baseFee : 0;
    };
    w.discount = [] { return RenewalDiscountPercent(true); };
    w.reductionLevel = [] { return UserPremium().serviceValue; };
    w.secondFlag = [] { return UserPremium().grade; };
    w.lp = [] {
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        return league ? static_cast<long long>(league->m_teamBlock.lp) : 0LL;
    };
    w.question = [](std::u16string const& text) {
        // The input script's "click useitembox <path>": the open box's
        // control, which the lobby's bar stands above in the root's order.
        static const bool finder = (RegisterInputScriptFinder("useitembox", [](std::string const& argument) -> CPane* {
                                        CPane* root = CPaneMan::PublishedRoot();
                                        CPane* p = root ? root->GetNthDescendant<COBMessageBoxUseItem>(0, true)
                                                        : nullptr;
                                        return ShownAtChildPath(p, argument);
                                    }),
                                    true);
        (void)finder;
        const std::u16string yes = u"예", no = u"아니오", renew = u"계약 후 진행";
        return ShowUseItemBox(text, &yes, nullptr, &no, &renew);
    };
    w.notice = [](std::u16string const& text) { ShowMessageBox(text, 1); };
    w.send = [](CPane* requester, CSendPacket const& packet, int reply, int timeoutMs) {
        requester->SendPacket(packet, reply, timeoutMs);
    };
    return w;
}

SContractCheckWorld& ContractWorld()
{
    static SContractCheckWorld w = DefaultContractWorld();
    return w;
}

} // namespace

void SetContractCheckWorld(SContractCheckWorld world)
{
    SContractCheckWorld d = DefaultContractWorld();
    const auto orDefault = [](auto& mine, auto const& theirs) {
        if (!mine)
            mine = theirs;
    };
    orDefault(world.team, d.team);
    orDefault(world.featureOn, d.featureOn);
    orDefault(world.quickStartSkips, d.quickStartSkips);
    orDefault(world.quickStartPopup, d.quickStartPopup);
    orDefault(world.fee, d.fee);
    orDefault(world.discount, d.discount);
    orDefault(world.reductionLevel, d.reductionLevel);
    orDefault(world.secondFlag, d.secondFlag);
    orDefault(world.lp, d.lp);
    orDefault(world.question, d.question);
    orDefault(world.notice, d.notice);
    orDefault(world.send, d.send);
    ContractWorld() = std::move(world);
}

std::u16string ContractQuestionText(long long total)
{
    return Localized(u"<font color=red>선수들의 계약을 연장하세요!</font>\n(재계약비: ") + LpText(total) +
           Localized(u" LP)\n\n계약기간이 1경기 남은 선수들이 있습니다.\n경기를 진행하면 이 선수들은 사라지게 "
                     u"됩니다.\n경기를 진행하시겠습니까?");
}

int CheckExpiringContracts(CPane* requester)
{
    SContractCheckWorld const& w = ContractWorld();
    const std::vector<OBMMPlayer> team = w.team();
    const auto eligible = [](OBMMPlayer const& p) { return !CardGraded(p) && p.positions[0] != kContractKept; };
    bool soon = false;
    for (OBMMPlayer const& p : team)
        soon = soon || (eligible(p) && p.baseStats.termWord >= 1 && p.baseStats.termWord <= 5);
    if (!w.quickStartSkips() && soon && w.featureOn(kQuickStartFeature)) {
        const int r = w.quickStartPopup(0);
        if (r == kQuickStartToTeam || r == kQuickStartCannot) {
            LogInfo("[CheckExpiringContracts] the quick-start popup ended with %d", r);
            return r;
        }
    }
    const int discount = ClampRenewalDiscount(w.discount());
    std::vector<std::uint32_t> taken;
    long long total = 0;
    bool lastMatch = false;
    for (OBMMPlayer const& p : team) {
        const std::uint32_t left = p.baseStats.termWord;
        if (!eligible(p) || left < 1 || left > 10)
            continue;
        taken.push_back(p.playerId);
        total += DiscountedRenewalFee(w.fee(p), discount);
        lastMatch = lastMatch || left <= 1;
    }
    if (w.reductionLevel() > 0)
        total = ApplyPremiumDiscount(w.secondFlag() != 0 ? 1 : 0, static_cast<int>(total));
    if (!lastMatch)
        return kContractsFine;
    const int answer = w.question(ContractQuestionText(total));
    LogInfo("[CheckExpiringContracts] %d players, %lld LP: answer %d", static_cast<int>(taken.size()), total, answer);
    switch (answer) {
    case kMsgButton2: return kContractsPlayAnyway;
    case kMsgButton6: return kContractsDeclined;
    case kMsgButton7: {
        if (total > 0 && w.lp() < total) {
            w.notice(Localized(u"LP가 부족합니다."));
            return kContractsStop;
        }
        if (!requester)
            return kContractsStop;
        CSendPacket out(kContractRenewalMessage);
        WriteContractRenewal(out, taken, 1);
        w.send(requester, out, kContractRenewalReply, kRenewalTimeoutMs);
        LogInfo("[CheckExpiringContracts] renewal of %d players sent (148/13)", static_cast<int>(taken.size()));
        return kContractsRenewing;
    }
    default: return kContractsStop;
    }
}
