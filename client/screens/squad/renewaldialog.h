#pragma once
// The renewal result dialog: after the server renewed contracts (167 kind
// 13) it lists each renewed player with the LP paid for him and the total,
// and, when part of the fees went to fellowship teams, one panel per
// fellowship region with the share paid to its winning team. It shows data
// only and sends nothing.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;

constexpr char16_t kRenewalDialogSmallLayout[] = u"xml\\_renewaldialogS.xml";
constexpr char16_t kRenewalDialogLargeLayout[] = u"xml\\_renewaldialogL.xml";
// The dialog's children: the fee view, the close button, the fellowship
// notice and the first fellowship panel.
constexpr int kRenewalFeeView = 1, kRenewalClose = 2, kRenewalNotice = 3, kRenewalFirstPanel = 4;
// The fee view's children: up, down, the thumb, the list, the total, the note.
constexpr int kRenewalUp = 1, kRenewalDown = 2, kRenewalThumb = 3, kRenewalList = 4, kRenewalFeeTotal = 6,
              kRenewalNote = 7;
// Rows the list shows at once; more renewals bring the scroll controls.
constexpr int kRenewalRows = 3;

constexpr char16_t kRenewalFellowshipNotice[] =
    u"재계약을 맺은 선수의 출신 지역 1위 ~ 10위 원정대에게\n재계약비의 2.4%가 시스템 지급 되었습니다.";
constexpr char16_t kRenewalExcessNote[] =
    u"스탯 초과 분(모든 스탯을 다 찍은 후에도 남은 스탯)이 있는\n선수는 스탯 초과 분을 빼고 재계약비가 계산 되었습니다.";
constexpr char16_t kRenewalTip[] =
    u"<font color='blue'>Tip :</font> 선수의 재계약 경기 수가 0 이되면 그 선수는\n팀에서 자동으로 방출되니 주의하세요!";

struct SRenewalFeeData : CTRLDATA {
    std::uint32_t playerId = 0;
    std::int32_t fee = 0;
};
struct SFellowshipFeeData {
    std::uint32_t region = 0;
    std::u16string name;
    std::int32_t share = 0;
    std::uint32_t season = 0;
};

// What the dialog and the renewal reply read of the process: a player's
// shown name (empty when the static table lacks him), whether a renewed
// player of the league squad has stat points left over once every
// attribute is capped, a fellowship region's name, a player's fellowship
// region of origin (-1 when the static table lacks him), a region's
// first-ranked fellowship (false when the region lists none), the current
// fellowship season's number when the model's region lists belong to it
// (else -1), and the modeless box the reply's error texts go to. Tests set
// their own; empty ones restore the process's.
struct SRenewalDialogServices {
    std::function<std::u16string(std::uint32_t player)> playerName;
    std::function<bool(std::uint32_t player)> statExcess;
    std::function<std::u16string(std::uint32_t region)> regionName;
    std::function<int(std::uint32_t player)> playerRegion;
    std::function<bool(int region, std::uint32_t& id, std::u16string& name)> regionLeader;
    std::function<long long()> currentSeason;
    std::function<void(std::u16string const&)> tellModeless;
    std::function<bool(std::vector<SRenewalFeeData> const&, std::vector<SFellowshipFeeData> const&)> showDialog;
};
void SetRenewalDialogServices(SRenewalDialogServices services);

class PRenewalFeeListItem : public CInrCtrl {
public:
    // The player's name (blank when the static table lacks him) and "%s LP".
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PRenewalFeeList : public TScrollableSelCtrl<SRenewalFeeData> {
public:
    PRenewalFeeList();
};

class PRenewalFeeView : public CInrCtrl {
public:
    PRenewalFeeView();
    // The total, the excess mark and the scroll mark (more than three).
    void SetRenewals(std::vector<SRenewalFeeData> const& renewals);
    int OnInitialUpdate() override;
    // Up and down move the list by a row.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PRenewalFeeList* List() { return GetChild<PRenewalFeeList>(kRenewalList); }
    long long Total() const { return m_total; }
    bool Excess() const { return m_excess; }
    bool Scrolls() const { return m_scroll; }

private:
    std::vector<SRenewalFeeData> m_renewals;
    long long m_total = 0;
    bool m_excess = false, m_scroll = false;
};

class CRenewalDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    // The large layout when there are fellowship shares, else the small one.
    CRenewalDialog(std::vector<SRenewalFeeData> renewals, std::vector<SFellowshipFeeData> shares);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PRenewalFeeView* View() { return GetChild<PRenewalFeeView>(kRenewalFeeView); }

private:
    std::vector<SRenewalFeeData> m_renewals;
    std::vector<SFellowshipFeeData> m_shares;
};

// Opens the dialog modeless over the screen; false when its layout is
// missing.
bool ShowRenewalDialog(std::vector<SRenewalFeeData> renewals, std::vector<SFellowshipFeeData> shares = {});

// The renewal reply (167 sub-code 13) after its sub-code: u32 count, then
// per entry u32 player id, string error text, u32 fee in LP, u8 (ignored).
// A count beyond the data stops the reading where the data ends: the
// entries read stand.
struct SRenewalReplyEntry {
    std::uint32_t player = 0;
    std::u16string error;
    std::int32_t fee = 0;
};
std::vector<SRenewalReplyEntry> ReadRenewalReply(CInPacket& in);

// The renewals of the reply and the fellowship shares: an entry with an
// error text is shown in a modeless box and left out; a renewed player from
// a fellowship region 0 to 7 whose first-ranked fellowship is known, while
// the region lists belong to the current season, adds 1 % of his fee
// (truncated) to that region's share (made on its first share with the
// region, the fellowship's name and the season), in the order the regions
// first appear.
struct SRenewalResult {
    std::vector<SRenewalFeeData> renewals;
    std::vector<SFellowshipFeeData> shares;
};
// `tell` shows the error texts (the services' modeless box without one).
SRenewalResult CollectRenewals(std::vector<SRenewalReplyEntry> const& entries,
                               std::function<void(std::u16string const&)> const& tell = nullptr);
// Reads the reply, shows its error texts and, with renewals left, the
// dialog with them and the shares; returns what it showed.
SRenewalResult ShowRenewalReply(CInPacket& in);
// The dialog for a result with renewals (false: none, or no layout).
bool ShowRenewalResult(SRenewalResult const& result);
