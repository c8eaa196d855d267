#pragma once
// The training camp: a full screen in which the user sends squad players
// to a training region for hours or matches. The region map (a tag per
// region), the candidates and the chosen trainees with the kind, option
// and fee, the players away in training (counted down once a minute,
// recalled or finished), the start popup with a coupon per trainee and
// the training count reset dialog. The two operations the team formation
// screen shares with the camp, the return fix-up of ended trainings and
// the training report, are free functions.
#include "client/data/managers/trainingrecords.h"
#include "client/screens/team/parts/trainingreport.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollparent.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;
class OBMMPlayer;
class INSTANTPLAYER;
class INSTANTTEAM;
class COBLeagueContext;

constexpr char16_t kTrainingPaneLayout[] = u"xml\\_trainingpane.xml";
constexpr char16_t kTrainingStartLayout[] = u"xml\\_training_start_popup.xml";
constexpr char16_t kTrainingResetLayout[] = u"xml\\_training_reset.xml";

// Messages.
constexpr int kTrainingStartMessage = 285, kTrainingStartReply = 339;
constexpr int kTrainingRecallMessage = 286, kTrainingRecallReply = 340;
constexpr int kTrainingFinishMessage = 287, kTrainingReportMsg = 341;
constexpr int kTrainingResetMessage = 288, kTrainingResetReply = 342;
constexpr int kTrainingSquadMessageA = 116, kTrainingSquadMessageB = 117;
constexpr int kTrainingReplyTimeoutMs = 600000;
// The return fix-up: team edit 68, applied (1), command 9.
constexpr int kTrainingTeamEditMessage = 68;
constexpr std::uint8_t kTrainingTeamSave = 9;
// A trainee may leave only while this many match-ready players, a
// goalkeeper among them, stay behind.
constexpr int kTrainingMinReadyPlayers = 17;
// The list timer of the players in training.
constexpr std::int32_t kTrainingTimer = PaneTimerId("tuct");
constexpr int kTrainingTimerMs = 60000;
// The coupon item codes.
constexpr std::uint32_t kFreeTrainingCoupon = 720000, kHalfTrainingCoupon = 730000;

// The camp's children and its panels'.
constexpr int kCampRegion = 2, kCampSubject = 3, kCampPlayer = 4;
constexpr int kRegionName = 0, kRegionDescription = 1, kRegionLockImage = 2, kRegionLockText = 3, kRegionTags = 4;
constexpr int kRegionTagRows = 20;
constexpr int kTagRight = 0, kTagLeft = 1;
constexpr int kTagButton = 0, kTagPrice = 1, kTagLevel = 2;
constexpr int kSubjectAll = 2, kSubjectSelect = 3, kSubjectFee = 4, kSubjectReset = 5;
constexpr int kSubjectList = 3, kSubjectUp = 4, kSubjectDown = 5, kSubjectThumb = 6, kSubjectRows = 5;
// Candidate row: add button, mark, line, position, name, stat sum; a chosen
// row the same with the remove button at 6.
constexpr int kSubjectRowButton = 0, kSubjectRowMark = 1, kSubjectRowLine = 2, kSubjectRowPosition = 3,
              kSubjectRowName = 4, kSubjectRowStats = 5, kSubjectRowRemove = 6;
constexpr int kFeeText = 3, kFeeStart = 4, kFeeOption = 5, kFeeKind = 6;
constexpr int kPlayerSortFirst = 2, kPlayerList = 6, kPlayerUp = 7, kPlayerDown = 8, kPlayerThumb = 9, kPlayerRows = 5;
constexpr int kPlayerRowButton = 0, kPlayerRowBonus = 1, kPlayerRowLine = 2, kPlayerRowPosition = 3,
              kPlayerRowName = 4, kPlayerRowRegion = 5, kPlayerRowLeft = 6, kPlayerRowRecall = 7, kPlayerRowFinish = 8;
// The start popup.
constexpr int kStartTitle = 1, kStartMessage = 2, kStartCancel = 8, kStartOk = 9, kStartTotal = 10, kStartList = 11,
              kStartUp = 12, kStartDown = 13, kStartThumb = 14, kStartCoupons = 16, kStartRows = 5;
constexpr int kStartRowMark = 0, kStartRowLine = 1, kStartRowPosition = 2, kStartRowName = 3, kStartRowStats = 4,
              kStartRowCoupon = 5, kStartRowCost = 6;
// The layer depth of a row whose coupon list is opened.
constexpr int kStartRowOpenDepth = 8;
// The reset dialog.
constexpr int kResetList = 3, kResetCancel = 4, kResetOk = 5, kResetPrice = 6, kResetPrompt = 7, kResetRows = 5;
constexpr int kResetListUp = 0, kResetListDown = 1, kResetListThumb = 2, kResetListList = 3;
constexpr int kResetRowMark = 0, kResetRowLine = 1, kResetRowPosition = 2, kResetRowName = 3, kResetRowCheck = 4;

// Text colours of a starter's rows and the others'.
constexpr std::uint32_t kTrainingStarterColour = 0xFF4D7CCEu, kTrainingOtherColour = 0xFF333333u;

// What the camp reads of the process and how it talks to the user and the
// server. Tests set their own; an empty one restores the process's.
struct STrainingCampServices {
    std::function<ZList<OBMMPlayer> const*()> squad;
    // The league context whose squad the return fix-up reads.
    std::function<COBLeagueContext const*()> league;
    std::function<int()> managerLevel;
    std::function<long long()> lp;
    // The usable count of an item code in the user's item pool.
    std::function<int(std::uint32_t code)> usableCount;
    std::function<std::u16string(std::uint32_t code)> itemName;
    // Every region of the table in its order, and one by id (null: none).
    std::function<std::vector<STrainingRegion>()> regions;
    std::function<STrainingRegion const*(std::int32_t id)> region;
    // The coupon's cost factor; none for a code the table lacks.
    std::function<std::optional<double>(std::uint32_t code)> couponFactor;
    // Every coupon code of the coupon table.
    std::function<std::vector<std::uint32_t>()> couponCodes;
    std::function<std::u16string(std::uint32_t player)> displayName, nameWithIcon;
    std::function<std::u16string(int position)> positionName;
    std::function<int(std::uint32_t player)> trainingBonus;
    std::function<SYSTEMTIME()> serverTime;
    // A request: reply 0 sends it straight.
    std::function<void(CPane* sender, CSendPacket const& packet, int reply, int timeoutMs)> send;
    // An OK box, and an OK/Cancel question (true: OK).
    std::function<void(std::u16string const& text)> tell;
    std::function<bool(std::u16string const& text)> ask;
    // The report popup of the kept records.
    std::function<void(std::vector<STrainingReportRecord> const& records)> report;
    // The team whose trainees the fix-up moves back, and the play-mode byte.
    std::function<INSTANTTEAM*()> team;
    std::function<std::uint8_t()> gameKind;
};
void SetTrainingCampServices(STrainingCampServices services);
STrainingCampServices& TrainingCampServices();

// ----------------------------------------------------------- the rules

// The training count of a player in a region (his record's level byte).
int TrainingCountIn(const OBMMPlayer& player, std::int32_t regionId);
// Whether the squad player may be offered for the region.
bool IsTrainingCandidate(const OBMMPlayer& player, const STrainingRegion& region, const std::vector<std::uint32_t>& chosen);
// Whether choosing one more trainee keeps enough match-ready players.
bool CanChooseTrainee(const ZList<OBMMPlayer>& squad, const std::vector<std::uint32_t>& chosenWithNew);
// "%sLP" of the region's price per match; empty when its first option has
// no matches.
std::u16string TrainingTagPrice(const STrainingRegion& region);
// An option's caption ("%d %s"), empty when the length is below 1; kind 0
// timed (hours), 1 by matches.
std::u16string TrainingOptionCaption(const STrainingRegion& region, int kind, int option);
// The length handed to the start popup: kind 0 hourCount[option], kind 1
// matchCount[option].
std::int32_t TrainingLength(const STrainingRegion& region, int kind, int option);
// A trainee's cost with the coupon: rounded half up; a coupon the table
// lacks (or none) leaves it whole.
std::int32_t TrainingCostWithCoupon(std::int32_t cost, std::uint32_t coupon);
// The start request 285: the kind code (3 timed, 0 by matches), the
// region, the trainees with their coupons and the option.
void WriteTrainingStart(CSendPacket& out, std::uint8_t kindCode, std::uint32_t region,
                        const std::vector<std::pair<std::uint32_t, std::uint32_t>>& trainees, std::uint8_t option);
// The reset request 288: the region, the u8 count and the ids.
void WriteTrainingReset(CSendPacket& out, std::uint32_t region, const std::vector<std::uint32_t>& players);
// The text the camp shows for a start result 339; none for results 7 and
// above or a region the table lacks. Throws on a short message.
std::optional<std::u16string> TrainingStartResultText(CInPacket& in);
// 341's records, all of them (a count the body cannot hold is refused
// before anything is allocated).
std::vector<STrainingReportRecord> ReadTrainingReportRecords(CInPacket& in);
// The records a report keeps: a player id and a result kind above 0.
std::vector<STrainingReportRecord> KeptTrainingReports(std::vector<STrainingReportRecord> records);

// The players of the team whose training ended: in TRA on the team and in
// the squad, with no current record or one whose state word (bytes 8 to
// 11) is 0. Their four tactic positions become RES.
std::vector<INSTANTPLAYER const*> ReturnEndedTrainees(INSTANTTEAM& team, const COBLeagueContext& league);
// The fix-up message 68 command 9 of those players and the team block.
void WriteTraineeReturn(CSendPacket& out, std::uint8_t gameKind, const INSTANTTEAM& team,
                        const std::vector<INSTANTPLAYER const*>& players);
// Moves the ended trainees of the team back and hands the fix-up to send
// (also with none: the server takes it as the screen's opening save); the
// ids moved back. Nothing without a team or league.
std::vector<std::uint32_t> RestoreReturnedTrainees(INSTANTTEAM* team, const COBLeagueContext* league,
                                                   std::uint8_t gameKind,
                                                   const std::function<void(CSendPacket const&)>& send);
// The camp's: its services' team, league and sender.
std::vector<std::uint32_t> RestoreReturnedTrainees(CPane* sender);
// Reads 341 and hands the kept records to show when one is kept; the count
// kept. Throws on a short or malformed message before anything is shown.
std::size_t ShowTrainingReport(CInPacket& in,
                               const std::function<void(std::vector<STrainingReportRecord> const&)>& show);
// The camp's: its services' report popup.
void ShowTrainingReport(CInPacket& in);

// The column sort of the camp's lists: a comparator per column and
// direction, applied oldest first.
struct STrainingSortKey {
    int column = 0;
    bool descending = false;
    bool operator==(const STrainingSortKey& o) const { return column == o.column && descending == o.descending; }
};
// A click on column k: its descending comparator becomes the ascending
// one at the end; otherwise its ascending one goes and the descending one
// is appended.
void ToggleTrainingSortKey(std::vector<STrainingSortKey>& keys, int column);
SSortKey GetSortKey(const STrainingSubjectPlayer& row, int column);
// One insertion pass: each record goes before the first placed one it
// precedes (ascending: key strictly smaller; descending: not smaller).
template <class T>
void InsertionSortByKey(ZArray<ZRef<T>>& items, const STrainingSortKey& key)
{
    std::vector<ZRef<T>> placed;
    for (int i = 0; i < items.GetCount(); ++i) {
        ZRef<T> x = items[i];
        const SSortKey kx = GetSortKey(*x, key.column);
        auto at = placed.end();
        for (auto it = placed.begin(); it != placed.end(); ++it) {
            const bool smaller = kx < GetSortKey(**it, key.column);
            if (key.descending ? !smaller : smaller) {
                at = it;
                break;
            }
        }
        placed.insert(at, x);
    }
    for (int i = 0; i < items.GetCount(); ++i)
        items[i] = placed[static_cast<std::size_t>(i)];
}
// A header click on a training list: the column's key toggled, every key
// in force applied oldest first, the rows shown again.
template <class List>
void SortTrainingList(List* list, int column)
{
    if (!list)
        return;
    ToggleTrainingSortKey(list->sortKeys, column);
    for (STrainingSortKey const& k : list->sortKeys)
        InsertionSortByKey(list->Items(), k);
    list->RefreshItems(1);
}

// The rows of the players in training, in squad order then by position.
std::vector<ZRef<STrainingPlayer>> BuildTrainingPlayerRows();

// ----------------------------------------------------------- the panes

// A tag on the map: the two sides differ only in their button images.
class PTrainingRegionTag : public CInrCtrl {
public:
    explicit PTrainingRegionTag(bool left) : m_left(left) {}
    void SetRegion(const STrainingRegion& region);

private:
    bool m_left;
};
class PTrainingRegionTagLeft : public PTrainingRegionTag {
public:
    PTrainingRegionTagLeft() : PTrainingRegionTag(true) {}
};
class PTrainingRegionTagRight : public PTrainingRegionTag {
public:
    PTrainingRegionTagRight() : PTrainingRegionTag(false) {}
};

class PTrainingRegionTagListItem : public CInrCtrl {
public:
    PTrainingRegionTagListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PTrainingRegionTagList : public TSelCtrl<STrainingRegion> {
public:
    PTrainingRegionTagList();
    // The list lies at the panel's corner; its rows carry the map positions.
    int OnInitialUpdate() override;
};

class PTrainingRegion : public CInrCtrl {
public:
    PTrainingRegion();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void FillRegionList();
    PTrainingRegionTagList* Tags() { return GetChild<PTrainingRegionTagList>(kRegionTags); }
};

// A row of the candidates (remove false) or of the chosen trainees.
class PTrainingSubjectListItem : public CInrCtrl {
public:
    explicit PTrainingSubjectListItem(bool chosen) : m_chosen(chosen) {}
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

private:
    bool m_chosen;
};
// A candidate's row (its button adds him) and a chosen trainee's (its
// button's tooltip his level and count in the region; child 6 removes him).
class PTrainingSubjectAllListItem : public PTrainingSubjectListItem {
public:
    PTrainingSubjectAllListItem() : PTrainingSubjectListItem(false) {}
};
class PTrainingSubjectSelectListItem : public PTrainingSubjectListItem {
public:
    PTrainingSubjectSelectListItem() : PTrainingSubjectListItem(true) {}
};

class PTrainingSubjectList : public TScrollableSelCtrl<STrainingSubjectPlayer> {
public:
    explicit PTrainingSubjectList(bool chosen);
    std::vector<STrainingSortKey> sortKeys;
};
class PTrainingSubjectAllList : public PTrainingSubjectList {
public:
    PTrainingSubjectAllList() : PTrainingSubjectList(false) {}
};
class PTrainingSubjectSelectList : public PTrainingSubjectList {
public:
    PTrainingSubjectSelectList() : PTrainingSubjectList(true) {}
};

using TrainingSubjectScroll =
    TScrollParent<CInrCtrl, PTrainingSubjectList, kSubjectUp, kSubjectDown, kSubjectThumb, kSubjectList>;
class PTrainingSubjectLists : public TrainingSubjectScroll {
public:
    explicit PTrainingSubjectLists(bool chosen);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Candidates (chosen false) or the chosen trainees of the region.
    void Fill(const STrainingRegion* region, const std::vector<std::uint32_t>* chosen);
    PTrainingSubjectList* List() { return GetChild<PTrainingSubjectList>(kSubjectList); }
    // A header click: the column's comparator flips (descending first) and
    // moves to the end; every comparator then sorts once, oldest first.
    void SortTrainees(int column);

private:
    bool m_chosen;
};
class PTrainingSubjectAll : public PTrainingSubjectLists {
public:
    PTrainingSubjectAll() : PTrainingSubjectLists(false) {}
};
class PTrainingSubjectSelect : public PTrainingSubjectLists {
public:
    PTrainingSubjectSelect() : PTrainingSubjectLists(true) {}
};

class PTrainingSubjectFee : public CInrCtrl {
public:
    PTrainingSubjectFee();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void SetRegion(const STrainingRegion* region);
    void UpdateOptionChoices();
    void UpdateFee();
    int Kind();
    int Option();

    std::int32_t SelectedCount = 0;
    std::int32_t OptionCosts[3] = {}, MatchCounts[3] = {}, HourCounts[3] = {};
};

class PTrainingSubject : public CInrCtrl {
public:
    PTrainingSubject();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void SetRegion(const STrainingRegion& region, bool clear);
    PTrainingSubjectAll* All() { return GetChild<PTrainingSubjectAll>(kSubjectAll); }
    PTrainingSubjectSelect* Chosen() { return GetChild<PTrainingSubjectSelect>(kSubjectSelect); }
    PTrainingSubjectFee* Fee() { return GetChild<PTrainingSubjectFee>(kSubjectFee); }

    std::vector<std::uint32_t> SelectedIds;
    STrainingRegion Region;
};

class PTrainingPlayerListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PTrainingPlayerList : public TScrollableSelCtrl<STrainingPlayer> {
public:
    PTrainingPlayerList();
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The visible rows again from the kept records.
    void Redraw();
    std::vector<STrainingSortKey> sortKeys;
    int redraws = 0;
};

using TrainingPlayerScroll = TScrollParent<CInrCtrl, PTrainingPlayerList, kPlayerUp, kPlayerDown, kPlayerThumb, kPlayerList>;
class PTrainingPlayer : public TrainingPlayerScroll {
public:
    PTrainingPlayer();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Refill();
    void Sort(int column);
    PTrainingPlayerList* List() { return GetChild<PTrainingPlayerList>(kPlayerList); }
};

class CTrainingPane : public CPartedPane {
public:
    CTrainingPane();
    // The main bar's move button: back to the screen before.
    int OnAppEvent2049(std::uint32_t) override;
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void Refresh(bool resetSelection);
    // The start button: the popup opened (false: nothing, or the no-trainee box).
    bool StartTraining();

    PTrainingRegion* Region() { return GetChild<PTrainingRegion>(kCampRegion); }
    PTrainingSubject* Subject() { return GetChild<PTrainingSubject>(kCampSubject); }
    PTrainingPlayer* Players() { return GetChild<PTrainingPlayer>(kCampPlayer); }

private:
    void HandleMessage(int type, CInPacket& packet);
};

class PTrainingStartPopupListItem : public CInrCtrl {
public:
    PTrainingStartPopupListItem();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void FillCouponChoices(const std::map<std::uint32_t, std::int32_t>& counts);
    void UpdateCostText();
    std::uint32_t SelectedCoupon();
    std::int32_t costLP = 0;
};

class PTrainingStartPopupList : public TScrollableSelCtrl<STrainingSubjectPlayer> {
public:
    PTrainingStartPopupList();
};

using TrainingStartScroll = TScrollParent<CInrCtrl, PTrainingStartPopupList, kStartUp, kStartDown, kStartThumb, kStartList>;
class PTrainingStartPopup : public TPartedInitPane<TShadowPane<TClosePane<TrainingStartScroll>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<TrainingStartScroll>>>;

public:
    PTrainingStartPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void SetData(std::uint32_t region, std::u16string const& name, int kind, std::uint32_t option, std::int32_t length,
                 const std::vector<std::uint32_t>* trainees);
    void FillTrainees(const std::vector<std::uint32_t>& trainees);
    void RefreshCoupons();
    void UpdateTotalCost();
    std::int64_t TotalCost();
    // OK: false when the LP does not cover the total shown (nothing sent).
    bool Confirm();
    PTrainingStartPopupList* List() { return GetChild<PTrainingStartPopupList>(kStartList); }

    std::uint32_t regionId = 0, optionIndex = 0, kindCode = 0;
    std::map<std::uint32_t, std::int32_t> couponCounts;
};

class CTrainingResetalllistitem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class CTrainingResetalllist : public TScrollableSelCtrl<STrainingResetPlayer> {
public:
    CTrainingResetalllist();
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
};

class CTrainingResetall
    : public TScrollParent<CInrCtrl, CTrainingResetalllist, kResetListUp, kResetListDown, kResetListThumb, kResetListList> {
public:
    CTrainingResetall();
};

class CTrainingReset : public TPartedInitPane<TShadowPane<TClosePane<CInrCtrl>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CInrCtrl>>>;

public:
    CTrainingReset();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
    void SetRegion(const STrainingRegion& region);
    void FillCandidates(const STrainingRegion& region);
    int CountCheckedPlayers();
    std::vector<std::uint32_t> CheckedPlayers();
    // OK: false when nobody is ticked (the box shown, nothing sent).
    bool Confirm();
    CTrainingResetalllist* List();

    std::uint32_t regionId = 0;
    std::int32_t resetCostLP = 0;
    int isActive = 0;
};
// "%s LP x %d 명 = <font color='blue'>%s LP</font>".
std::u16string TrainingResetPriceLine(std::int32_t cost, int players);

// Registers the camp's switch and its walk finders.
void RegisterTrainingScreen();
