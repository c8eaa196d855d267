#pragma once
// The co-op page of the user information popup: the header with the
// user's name, the win rates of the four levels and the history of the
// user's instance-game runs, each a header row that opens into one row per
// match and a summary row; the empty state for a user without runs.
#include "client/data/managers/userinforesult.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One match of a run (27 bytes as the server keeps them).
struct SCoopMatch {
    std::uint8_t headerPeople = 0, rowPeople = 0;
    std::int32_t opponentTeam = 0;
    std::int32_t ownGoals = 0, opponentGoals = 0, ownPenalties = 0, opponentPenalties = 0;
    float rating = 0;
    // More goals, or equal goals and at least as many penalty goals.
    bool Won() const;
};
SCoopMatch ReadCoopMatch(SCoopInstanceGameResult::SEntry const& entry);

// A row of the history list.
struct SCategoryInfo : CTRLDATA {
    enum : std::int32_t { kCollapsed = 0, kExpanded = 1, kMatch = 2, kTiedMatch = 3, kSummary = 4 };
    std::int32_t parity = 0;
    std::int32_t runValue = 0;
    std::int32_t opponentTotal = 0, ownTotal = 0;
    std::int32_t opponentTeam = 0;
    std::uint8_t headerPeople = 0;
    float rating = 0;
    std::int32_t ownGoals = 0, opponentGoals = 0, ownPenalties = 0, opponentPenalties = 0;
    std::int32_t level = 0;
    std::int32_t won = 0;
    std::uint8_t matchTarget = 0;
    std::uint8_t gameId = 0;
    std::int32_t rowKind = kCollapsed;
    std::int32_t headerRow = 0;
    std::uint8_t rowPeople = 0;
    std::vector<SCoopMatch> matches;
};

// The co-op instance games' level (0 to 4) and match count by game id.
struct SCoopGameInfo {
    std::int32_t level = 0;
    std::uint8_t matchTarget = 0;
};
using CoopGameLookup = std::function<std::optional<SCoopGameInfo>(std::uint8_t gameId)>;
// The game table the history reads; without one set, the static data's.
void SetCoopGameLookup(CoopGameLookup lookup);

// The headers of a career, the last run first; a run whose game the table
// lacks is left out. A run is cleared when it has at least its match count
// of matches and all of them are won.
std::vector<ZRef<SCategoryInfo>> BuildCoopHeaders(ZList<SCoopInstanceGameResult> const& career,
                                                  CoopGameLookup const& lookup);
// Opens or closes the run whose header row is `headerRow` (the later
// headers' rows move by its matches + 1) and returns the rows shown.
std::vector<ZRef<SCategoryInfo>> ExpandCoopRun(std::vector<ZRef<SCategoryInfo>>& headers, std::int32_t headerRow,
                                               bool expand);

// A history row: 0 a match, 1 the summary, 2 an open header, 3 a closed
// header, 4 a match decided on penalties.
class CCooppaneRecordhistorylistitem : public CInrCtrl {
public:
    enum : int { kScore = 0, kResult = 1, kOpen = 2, kClose = 3, kScoreTied = 4 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

// Eleven rows over the shown rows, a page of ten; a header's button opens
// or closes its run.
class CCooppaneRecordhistorylist : public TSelCtrl<SCategoryInfo> {
public:
    static constexpr int kRows = 11, kPage = 10;
    CCooppaneRecordhistorylist();
    int GetFirstIndex() override { return m_top; }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Fill(SUserInfoResult const& user);
    void SetExpanded(std::int32_t headerRow, bool expand);
    void SetTop(int top);
    int Top() const { return m_top; }
    std::vector<ZRef<SCategoryInfo>> const& Headers() const { return m_headers; }

private:
    void Show(std::vector<ZRef<SCategoryInfo>> rows);

    std::vector<ZRef<SCategoryInfo>> m_headers;
    int m_top = 0;
};

// 0 the list, 1 up, 2 down, 3 the thumb.
class CCooppaneRecordhistory : public CInrCtrl {
public:
    enum : int { kList = 0, kUp = 1, kDown = 2, kThumb = 3 };
    CCooppaneRecordhistory();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    CCooppaneRecordhistorylist* List() { return GetChild<CCooppaneRecordhistorylist>(kList); }
};

// Played, won and the rate of each level: texts 5-8 played, 9-12 won,
// 13-16 the rate, images 17-20 the rate's band.
class CCooppaneRecordlevel : public CInrCtrl {
public:
    void Fill(SUserInfoResult const& user, bool hasRecords);
};
// The rate's band: 0 from 75 %, 1 from 50, 2 from 25, 3 below.
int CoopRateBand(int percent);
int CoopRatePercent(std::uint32_t played, std::uint32_t won);

// 0 its frame, 2 the players (not shown here), 3 the levels, 4 the
// history, 5 the header, 10 and 11 the empty state.
class CUserinfoCoop : public CInrCtrl {
public:
    enum : int { kPlayers = 2, kLevels = 3, kHistory = 4, kHeader = 5, kEmptyImage = 10, kEmptyText = 11 };
    CUserinfoCoop();
    // Nothing for a null record (0).
    int SetCoopRecord(SUserInfoResult const* user);
};
