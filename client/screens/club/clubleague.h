#pragma once
// The my-club panel's club league tab: no league, the entry period (the
// countdown to the start, entry and its cancel) or the league running or
// over (the participants, the period, the prizes or the final ranking and
// the start of a club league match against the members the user may still
// play); the league's open and start notices once per league, and the
// result popups of a finished league.
#include "client/data/managers/clubrecords.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

struct FreeData;

constexpr std::uint16_t kClubLeagueEntryRequest = 266;
constexpr std::uint16_t kClubLeagueMatchRequest = 270;
constexpr std::uint16_t kClubLeagueResultMessage = 319;
constexpr std::int32_t kClubLeagueNoticeFreeData = 10016;
constexpr std::int32_t kClubLeagueCountdownTimer = PaneTimerId("CLSR");
constexpr int kClubLeagueCountdownMs = 60000;
constexpr int kClubLeagueEntryTimeoutMs = 5000;
constexpr int kClubLeagueMinParticipants = 4;

namespace ClubRules {
// Which pane the tab shows: 0 none, 1 the entry period, 2 the league; a
// started league with fewer than four participants shows none and is to
// be reset (`reset`).
enum : int { kLeagueNonePane = 0, kLeagueEntryPane = 1, kLeagueInfoPane = 2 };
int LeagueTabPane(const Club::SClubLeague& league, std::uint32_t myClub, const SYSTEMTIME& now, bool& reset);
// Whether the open (kind 0) or start (kind 1) notice of the league is yet
// to be shown by the seen record (club, serial, kind).
bool LeagueNoticeDue(const FreeData* seen, std::uint32_t club, std::int32_t serial, int kind);
// The popup of a finished league's result: 1 the winner's, 2 the runner-up's
// (ranks 1-3), 3 the third place's (no prize), 0 none (not final).
int LeagueResultPopup(std::uint32_t final, std::uint32_t rank, std::uint32_t prize);
// The plays per opponent: 3 up to 10 participants, 2 up to 20, else 1.
int LeagueMaxPlays(int participants);
struct SLeagueCandidate
{
    std::uint32_t usn = 0, csn = 0;
    std::u16string name;
};
// The standings' members the user may still play: held by the model, on
// line, not the user, fewer plays than the limit (`plays` of a csn).
std::vector<SLeagueCandidate> LeagueCandidates(const Club::SClubLeague& league,
                                               const std::vector<Club::SClubMemberInfo>& members,
                                               std::uint32_t me, int maxPlays,
                                               const std::function<std::uint32_t(std::uint32_t csn)>& plays);
// Ten passes, each swapping every candidate with one at a uniform index.
void ShuffleCandidates(std::vector<SLeagueCandidate>& c, std::mt19937& random);
} // namespace ClubRules

enum : int { kLeagueNoneText1 = 1, kLeagueNoneText2 = 2, kLeagueNoneText3 = 3, kLeagueNoneOpen = 4 };
enum : int { kEntryText2 = 2, kEntryText3 = 3, kEntryCountdown = 4, kEntryCount = 5, kEntryApply = 6, kEntryCancel = 7 };
enum : int {
    kLeagueInfoStart = 13, kLeagueInfoHidden = 14, kLeagueInfoRank = 15, kLeagueInfoPeriod = 17,
    kLeagueInfoParticipants = 19, kLeagueInfoOver = 20, kLeagueInfoOpen = 21
};
enum : int { kLeagueRankTitle = 1, kLeagueRankPlace1 = 2, kLeagueRankRewardInfo = 6 };

// The rank pane of the league information: its button opens the prize
// rules.
class PClubMyClubLeagueInfoRank : public CInrCtrl {
public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PClubMyClubLeagueNone : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PClubMyClubLeagueSubscription : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void Countdown(bool fromTimer);
    const SYSTEMTIME& Clock() const { return m_clock; }

private:
    SYSTEMTIME m_clock {};
};

// One row of the standings: rank ("-" before any game), name, points,
// games, wins, draws, losses, goals for and against, goal difference; the
// user's own row in its own colour.
enum : int { kLeagueRowRank = 0, kLeagueRowName = 1, kLeagueRowPoints = 2, kLeagueRowColumns = 10 };
constexpr int kLeagueInfoRows = 18;
enum : int { kLeagueInfoList = 11, kLeagueInfoPager = 12 };

class PClubMyClubLeagueInfoListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PClubMyClubLeagueInfoList : public TSelCtrl<Club::SClubLeagueRecord> {
public:
    PClubMyClubLeagueInfoList();
};

// The standings sort by the column of header buttons 1 to 10 and page.
using PClubMyClubLeagueInfoBase = TSelCtrlAutomatable<PClubMyClubLeagueInfoList, CInrCtrl, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10>;

class PClubMyClubLeagueInfo : public PClubMyClubLeagueInfoBase {
public:
    PClubMyClubLeagueInfo();
    PClubMyClubLeagueInfoList* List() { return GetChild<PClubMyClubLeagueInfoList>(kLeagueInfoList); }
    void FillStandings();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The match start; false when nothing was sent.
    bool StartMatch();
    void FillTexts();
    void FillRanks();
    static std::mt19937& Random();
};

class PClubMyClubLeague : public CInrCtrl {
public:
    PClubMyClubLeague();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    // The pane shown by the last update.
    int Shown() const { return m_shown; }
    // The result popup of message 319: the popup kind opened, 0 none.
    int ShowResult(std::int32_t serial, std::uint32_t final, std::uint32_t rank, std::uint32_t prize);

private:
    void Notices(int status);
    int m_shown = -1;
};
