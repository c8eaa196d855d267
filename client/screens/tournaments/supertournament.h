#pragma once
// The super tournament's popups around its rooms: the welcome popup of the
// play-mode menu (entry checks, the search), the matching popup in its five
// kinds (applied, already applied, match found with its 30-second offer,
// opponent declined, connection failed), the main bar's menu, the final
// winner's and the loser's popups, the reward lists of both editions and
// the ticket edition's reward choice (126).
//
// Two editions by the client's nation: nation 0 enters with a ticket item
// and chooses an item reward at the end; every other nation pays an LP fee
// and may take an LP prize after each stage.
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/common/selectcandidatepopup.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr char16_t kStWelcomeLayout[] = u"xml\\_supertournamentpopup.xml";
constexpr char16_t kStMatchingLayout[] = u"xml\\_supertournamentmatchingpopup.xml";
constexpr char16_t kStMenuLayout[] = u"xml\\_supertournamentmenupopup.xml";
constexpr char16_t kStFinalWinnerLayout[] = u"xml\\_supertournamentfinalwinnerpopup.xml";
constexpr char16_t kStLoserLayout[] = u"xml\\_supertournamentloserpopup.xml";
constexpr char16_t kStRewardList00Layout[] = u"xml\\_supertournamentrewardpopup00.xml";
constexpr char16_t kStRewardList01Layout[] = u"xml\\_supertournamentrewardpopup01.xml";

constexpr std::uint16_t kSuperTournamentRequest = 78;
constexpr std::uint8_t kSuperTournamentKind = 3;
constexpr std::uint8_t kStSearch = 0, kStCancel = 1, kStTakePrize = 2;
// The fee edition's LP prize by stage (16, 8, semi-final, final).
constexpr std::int32_t kStPrizes[4] = {15000, 30000, 50000, 80000};
constexpr std::uint32_t kStTicketItem = 999000;
constexpr std::uint32_t kStEntryFee = 10000;
// The quick-start popup replaces the squad notice while this feature is on.
constexpr int kStQuickStartFeature = 38;
// The offer of a found match, in seconds, and its timer.
constexpr int kStOfferSeconds = 30;
constexpr std::int32_t kStOfferTimer = 1903193700;
constexpr int kStOfferTimerMs = 100;
// The choice message's kind byte.
constexpr std::uint8_t kStRewardChoiceKind = 1;

// The stage names: 0-4 the stages ("16강" ... "우승"), 5-8 final results;
// the empty text outside.
std::u16string SuperTournamentStageName(int index);
// The stage the next search is for: the latest entry's stage, one more when
// it was won; 0 without entries.
int SuperTournamentCurrentStage();
// 78 of the search: kind 3, sub-code 0, the current stage, 0, 0, 1, three
// zeros and the local IPv4 address; the searching flag set.
void StartSuperTournamentSearch(CPane* sender);
// The ticket edition's items by final result (0 quarter-final reached ...
// 3 champion); an index outside 0 to 3 has none.
std::vector<std::uint32_t> SuperTournamentRewardItems(int result);
// The fee edition's prize by stage or final result 0 to 3; 0 outside.
std::int32_t SuperTournamentPrize(int index);
bool SuperTournamentTicketEdition();
// The searching flag of the history model.
bool SuperTournamentSearching();
void SetSuperTournamentSearching(bool on);
// The fatigue factor of nation 1 (below 1.0 stops an entry); tests set it,
// null reads the league context.
void SetSuperTournamentFatigueSource(std::function<float()> source);

// ---- the welcome popup: texts 3 to 5, enter (6), close (7), rewards (8)

class CSuperTournamentPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kIntro = 3, kNotice = 4, kQuestion = 5, kEnter = 6, kClose = 7, kRewards = 8 };
    CSuperTournamentPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    void Enter();
};

// ---- the matching popup: crest (1), team name (2), countdown frame (3),
// message (4), countdown (5), OK (6), cancel (7)

class CSuperTournamentMatchingPopup : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kCrest = 1, kTeamName = 2, kCountdownFrame = 3, kMessage = 4, kCountdown = 5, kOk = 6, kCancel = 7 };
    enum : int { kApplied = 0, kAlreadyApplied = 1, kFound = 2, kDeclined = 3, kFailed = 4 };
    explicit CSuperTournamentMatchingPopup(int kind);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int Kind() const { return m_kind; }
    int ShownSeconds() const { return m_shown; }

private:
    void Decline();
    int m_kind;
    std::uint32_t m_start = 0;
    int m_shown = -1;
    bool m_declined = false;
};

// ---- the main bar's menu: its button 3 reopens the "already applied" popup

class CSuperTournamentMenuPopup : public CSuicidePane {
public:
    enum : int { kApplying = 3 };
    CSuperTournamentMenuPopup();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// ---- after the tournament: texts 1 to 3, OK (4)

class CSuperTournamentFinalWinnerPopup : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kOk = 4 };
    CSuperTournamentFinalWinnerPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class CSuperTournamentLoserPopup : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kOk = 4 };
    explicit CSuperTournamentLoserPopup(int stage);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_stage;
};

// ---- the reward lists

struct SSuperTournamentRewardInfo00 : CTRLDATA {
    std::u16string text, result;
    std::uint32_t items[3] = {};
    bool operator==(SSuperTournamentRewardInfo00 const& o) const
    {
        return result == o.result && items[0] == o.items[0] && items[1] == o.items[1] && items[2] == o.items[2];
    }
};
struct SSuperTournamentRewardInfo01 : CTRLDATA {
    std::u16string text, result;
    std::int32_t prize = 0;
};
struct SSuperTournamentRewardInfo : CTRLDATA {
    std::uint32_t code = 0;
};

// An item's picture ("item\" + icon + "_s.tga") and tooltip on an image;
// a code the shop does not know leaves it as it was. False then.
bool DrawSuperTournamentRewardItem(CPane* image, std::uint32_t code);

class CSuperTournamentRewardPopup00listitem : public CInrCtrl {
public:
    CSuperTournamentRewardPopup00listitem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class CSuperTournamentRewardPopup00list : public TSelCtrl<SSuperTournamentRewardInfo00> {
public:
    CSuperTournamentRewardPopup00list();
};
class CSuperTournamentRewardPopup00 : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kText = 2, kList = 5, kOk = 6 };
    CSuperTournamentRewardPopup00();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class CSuperTournamentRewardPopup01listitem : public CInrCtrl {
public:
    CSuperTournamentRewardPopup01listitem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class CSuperTournamentRewardPopup01list : public TSelCtrl<SSuperTournamentRewardInfo01> {
public:
    CSuperTournamentRewardPopup01list();
};
class CSuperTournamentRewardPopup01 : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kText = 3, kList = 6, kOk = 7 };
    CSuperTournamentRewardPopup01();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class CSuperTournamentRewardSelectPopup : public TSelectCandidatePopup<SSuperTournamentRewardInfo> {
public:
    using TSelectCandidatePopup<SSuperTournamentRewardInfo>::TSelectCandidatePopup;
    void DrawCandidate(CPane* image, SSuperTournamentRewardInfo const& candidate) override;
};

// ---- openers (each false when its popup could not be created)

bool OpenSuperTournamentPopup();
// Runs the matching popup modally and acts on its answer: kind 2 accepted
// enters the super room; kind 3 answered leaves the room (54) and searches
// again. The dialog's result.
int OpenSuperTournamentMatchingPopup(int kind);
// Ends an open matching popup (the room entry replaces it).
void CloseSuperTournamentMatchingPopup();
// Placed centred over the opener and 5 pixels above it when one is given.
bool OpenSuperTournamentMenuPopup(CPane* opener = nullptr);
bool OpenSuperTournamentFinalWinnerPopup();
bool OpenSuperTournamentLoserPopup(int stage);
bool OpenSuperTournamentRewardList();
// The choice of result 0 to 3; nothing outside.
bool OpenSuperTournamentRewardSelect(int result);

// Where an accepted match goes (the super room's switch); tests replace it.
void SetSuperTournamentRoomSwitch(std::function<void()> toRoom);

// The openers by name for the play-mode menu, the main bar and the
// message handlers.
void RegisterSuperTournament();
