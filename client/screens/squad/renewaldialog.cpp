// The renewal result dialog.
#include "client/screens/squad/renewaldialog.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statpoints.h"
#include "client/net/packet.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zexception.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <string>

namespace {

std::u16string RenewalU16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string RenewalLp(long long v) { return RenewalU16(FormatNumberWithCommas(static_cast<int>(v))) + u" LP"; }
std::u16string RenewalNum(long long v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

SRenewalDialogServices DefaultRenewalServices()
{
    SRenewalDialogServices s;
    s.playerName = [](std::uint32_t player) { return RenewalU16(GetPlayerNameWithIcon(static_cast<int>(player))); };
    s.statExcess = [](std::uint32_t player) {
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        OBMMPlayer const* p = league ? league->FindPlayer(player) : nullptr;
        return p && SpendStatPoints(p->baseStats, static_cast<std::int32_t>(player)) > 0;
    };
    s.regionName = [](std::uint32_t region) { return CFellowshipClient::GetRegionName(static_cast<int>(region)); };
    s.playerRegion = [](std::uint32_t player) {
        OBPlayer const* p = COBPermanentData::GetInstance()->FindPlayer(static_cast<std::int32_t>(player));
        return p ? static_cast<int>(p->nationGroup) : -1;
    };
    s.regionLeader = [](int region, std::uint32_t& id, std::u16string& name) {
        Fellowship::TeamData const* t = CFellowshipClient::GetInstance()->RegionLeader(region);
        if (!t)
            return false;
        id = t->values[0];
        name = ToU16String(t->texts[3]);
        return true;
    };
    s.currentSeason = []() -> long long {
        CFellowshipClient const* model = CFellowshipClient::GetInstance();
        Fellowship::Season const* season = model->CurrentSeason();
        if (!season || season->id <= 0 || static_cast<std::uint32_t>(season->id) != model->RegionTeamsSerial())
            return -1;
        return season->id;
    };
    s.tellModeless = [](std::u16string const& text) { ShowModelessMessageBox(text); };
    s.showDialog = [](std::vector<SRenewalFeeData> const& renewals, std::vector<SFellowshipFeeData> const& shares) {
        return ShowRenewalDialog(renewals, shares);
    };
    return s;
}

SRenewalDialogServices& RenewalServices()
{
    static SRenewalDialogServices s = DefaultRenewalServices();
    return s;
}

void SetRenewalText(CPane* pane, int child, std::u16string const& text)
{
    if (auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr)
        t->SetText(text, 1);
}

} // namespace

void SetRenewalDialogServices(SRenewalDialogServices services)
{
    // What a test leaves empty is the process's own.
    SRenewalDialogServices d = DefaultRenewalServices();
    const auto orDefault = [](auto& mine, auto const& theirs) {
        if (!mine)
            mine = theirs;
    };
    orDefault(services.playerName, d.playerName);
    orDefault(services.statExcess, d.statExcess);
    orDefault(services.regionName, d.regionName);
    orDefault(services.playerRegion, d.playerRegion);
    orDefault(services.regionLeader, d.regionLeader);
    orDefault(services.currentSeason, d.currentSeason);
    orDefault(services.tellModeless, d.tellModeless);
    orDefault(services.showDialog, d.showDialog);
    RenewalServices() = std::move(services);
}

int PRenewalFeeListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id)
        if (auto* row = dynamic_cast<SRenewalFeeData*>(reinterpret_cast<CTRLDATA*>(param))) {
            const std::u16string name = row->playerId ? RenewalServices().playerName(row->playerId) : u"";
            // A player the static table lacks leaves his row blank; his fee
            // still counts in the total.
            SetRenewalText(this, 0, name);
            SetRenewalText(this, 1, name.empty() ? u"" : RenewalLp(row->fee));
        }
    return CInrCtrl::OnChildItemData(id, param);
}

PRenewalFeeList::PRenewalFeeList()
{
    for (int r = 0; r < kRenewalRows; ++r)
        RegisterChildCreator(&NewPane<PRenewalFeeListItem>, SStaticID {r});
}

PRenewalFeeView::PRenewalFeeView()
{
    RegisterChildCreator(&NewPane<PRenewalFeeList>, SStaticID {kRenewalList});
}

void PRenewalFeeView::SetRenewals(std::vector<SRenewalFeeData> const& renewals)
{
    m_renewals = renewals;
    m_total = 0;
    m_excess = false;
    m_scroll = renewals.size() > static_cast<std::size_t>(kRenewalRows);
    for (SRenewalFeeData const& r : renewals) {
        m_total += r.fee;
        if (RenewalServices().statExcess && RenewalServices().statExcess(r.playerId))
            m_excess = true;
    }
}

int PRenewalFeeView::OnInitialUpdate()
{
    for (int c : {kRenewalUp, kRenewalDown, kRenewalThumb})
        if (CPane* p = GetChildByIndex(c))
            p->Show(m_scroll ? 1 : 0, 0);
    SetRenewalText(this, kRenewalNote, m_excess ? kRenewalExcessNote : kRenewalTip);
    SetRenewalText(this, kRenewalFeeTotal, RenewalLp(m_total));
    const int r = CInrCtrl::OnInitialUpdate();
    if (PRenewalFeeList* list = List()) {
        list->Items().RemoveAll();
        for (SRenewalFeeData const& f : m_renewals) {
            ZRef<SRenewalFeeData> row = new SRenewalFeeData();
            row->playerId = f.playerId;
            row->fee = f.fee;
            list->Items().Add(row);
        }
        list->SetScrollOffset(0);
        list->RefreshItems(1);
    }
    return r;
}

int PRenewalFeeView::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PRenewalFeeList* list = List();
    const int step = CPaneID::IsDirect(id, kRenewalUp) ? -1 : CPaneID::IsDirect(id, kRenewalDown) ? 1 : 0;
    if (!list || step == 0)
        return CInrCtrl::OnChildBtnClicked(id, param);
    const int last = std::max(0, list->ItemCount() - kRenewalRows);
    list->SetScrollOffset(std::clamp(list->GetFirstIndex() + step, 0, last));
    list->RefreshItems(1);
    return 1;
}

CRenewalDialog::CRenewalDialog(std::vector<SRenewalFeeData> renewals, std::vector<SFellowshipFeeData> shares)
    : Base(shares.empty() ? kRenewalDialogSmallLayout : kRenewalDialogLargeLayout, 6), m_renewals(std::move(renewals)),
      m_shares(std::move(shares))
{
    RegisterChildCreator(&NewPane<PRenewalFeeView>, SStaticID {kRenewalFeeView});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kRenewalClose});
}

int CRenewalDialog::OnInitialUpdate()
{
    if (PRenewalFeeView* view = View())
        view->SetRenewals(m_renewals);
    if (!m_shares.empty()) {
        SetRenewalText(this, kRenewalNotice, kRenewalFellowshipNotice);
        for (std::size_t i = 0; i < m_shares.size(); ++i) {
            CPane* panel = GetChildByIndex(kRenewalFirstPanel + static_cast<int>(i));
            if (!panel)
                continue;
            SFellowshipFeeData const& s = m_shares[i];
            SetRenewalText(panel, 0, u"시즌 " + RenewalNum(s.season));
            SetRenewalText(panel, 1, RenewalServices().regionName ? RenewalServices().regionName(s.region) : u"");
            // The fellowship's name is other users' text.
            SetRenewalText(panel, 2,
                           u"우승팀 <font color = 'blue'> " + EscapeMarkupText(s.name) + u"</font> 원정대에게");
            SetRenewalText(panel, 3, RenewalLp(s.share));
        }
    }
    LogInfo("[CRenewalDialog] %d renewals, %d fellowship shares", static_cast<int>(m_renewals.size()),
            static_cast<int>(m_shares.size()));
    return Base::OnInitialUpdate();
}

int CRenewalDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kRenewalClose)) {
        LogInfo("[CRenewalDialog] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

bool ShowRenewalDialog(std::vector<SRenewalFeeData> renewals, std::vector<SFellowshipFeeData> shares)
{
    ZRef<CRenewalDialog> dialog = new CRenewalDialog(std::move(renewals), std::move(shares));
    return dialog->Create() != 0;
}

std::vector<SRenewalReplyEntry> ReadRenewalReply(CInPacket& in)
{
    std::vector<SRenewalReplyEntry> out;
    const std::uint32_t n = in.ReadU32();
    // An entry holds at least its id, an empty text, its fee and its byte.
    constexpr std::uint32_t kLeastEntry = 4 + 2 + 4 + 1;
    for (std::uint32_t i = 0; i < n && in.GetRemaining() >= kLeastEntry; ++i) {
        const std::uint32_t at = in.GetReadPos();
        try {
            SRenewalReplyEntry e;
            e.player = in.ReadU32();
            e.error = ToU16String(in.ReadString());
            e.fee = static_cast<std::int32_t>(in.ReadU32());
            in.ReadU8();
            out.push_back(std::move(e));
        } catch (ZException const&) {
            // A text running past the data: the entry is not there.
            in.SetReadPos(at);
            break;
        }
    }
    return out;
}

SRenewalResult CollectRenewals(std::vector<SRenewalReplyEntry> const& entries,
                               std::function<void(std::u16string const&)> const& tell)
{
    SRenewalDialogServices const& s = RenewalServices();
    SRenewalResult r;
    const long long season = s.currentSeason ? s.currentSeason() : -1;
    for (SRenewalReplyEntry const& e : entries) {
        if (!e.error.empty()) {
            if (tell)
                tell(e.error);
            else if (s.tellModeless)
                s.tellModeless(e.error);
            continue;
        }
        const int region = s.playerRegion ? s.playerRegion(e.player) : -1;
        std::uint32_t leader = 0;
        std::u16string name;
        if (region >= 0 && region <= 7 && season > 0 && s.regionLeader && s.regionLeader(region, leader, name) &&
            leader > 0) {
            auto share = std::find_if(r.shares.begin(), r.shares.end(), [region](SFellowshipFeeData const& f) {
                return f.region == static_cast<std::uint32_t>(region);
            });
            if (share == r.shares.end()) {
                r.shares.push_back({static_cast<std::uint32_t>(region), name, 0, static_cast<std::uint32_t>(season)});
                share = r.shares.end() - 1;
            }
            share->share += static_cast<std::int32_t>(e.fee * 0.01);
        }
        SRenewalFeeData& row = r.renewals.emplace_back();
        row.playerId = e.player;
        row.fee = e.fee;
    }
    return r;
}

bool ShowRenewalResult(SRenewalResult const& r)
{
    LogInfo("[CRenewalDialog] renewal reply: %d renewals, %d fellowship shares", static_cast<int>(r.renewals.size()),
            static_cast<int>(r.shares.size()));
    return !r.renewals.empty() && RenewalServices().showDialog && RenewalServices().showDialog(r.renewals, r.shares);
}

SRenewalResult ShowRenewalReply(CInPacket& in)
{
    SRenewalResult r = CollectRenewals(ReadRenewalReply(in));
    ShowRenewalResult(r);
    return r;
}
