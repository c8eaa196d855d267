#pragma once
// The player exchange screen's list panels: one team instance's players in
// a paged list of fifteen rows, a header for the pointed-at player (face,
// name, stat value, captain mark) with the side's crest, and three sort
// buttons whose clicks alternate ascending and descending, starting
// ascending.
#include "client/data/managers/instantteam.h"
#include "client/screens/squad/playerlist.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

constexpr int kExchangeRows = 15;
// A row without the loan mark ends here.
constexpr int kExchangeRowRightNoLoan = 231;

enum : int {
    kExList = 1,
    kExHeader = 3,
    kExPager = 4,
    kExSortButtons = 5,
    kExName = 6,
    // In the header.
    kExCrest = 0,
    kExFace = 1,
    kExStat = 3,
    kExCaptain = 4,
    // In the pager.
    kExPrev = 0,
    kExNext = 1,
    kExPageText = 2,
    // A row's children.
    kExRowLineFirst = 0,  // buttons 0-3, one per line
    kExRowBuff = 4,
    kExRowLine = 5,
    kExRowPosition = 6,
    kExRowName = 7,
    kExRowTotal = 8,
    kExRowCard = 9,
    kExRowCardBonus = 10,
    kExRowStorage = 11,
    kExRowLoan = 12,
    kExRowTraining = 13,
};

// "<font color=red> %d </font>/ %d" of the page (from 1) and the count.
std::u16string ExchangePagerText(int page, int pages);
// The loan mark shows for a loan value of 1 to 10.
bool ShowsLoanMark(std::uint8_t loan);

class PMyPlayerList2ListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    PMyPlayerList2ListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void FillRow(INSTANTPLAYER const& player);
};

class PMyPlayerList2 : public TSelCtrl<SPlayerRow>, public TStateMachine<BTN_STATE> {
public:
    // A row's texts while its button is checked (hovered or not).
    static constexpr std::uint32_t kRowLitInk = 0xFFFFFFFFu, kRowPlainInk = 0xFF333333u;
    PMyPlayerList2();
    // Watches the line buttons of every row: their looks recolour the row.
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
};

class PMyPlayers : public CInrCtrl {
public:
    using Command = void (PMyPlayers::*)();
    struct SSortRecord {
        std::uint32_t id = 0;
        std::int16_t position = 0;
        std::u16string name;
        std::int32_t total = 0;
    };

    PMyPlayers();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;

    // The team instance the panel shows (the exchange screen owns it).
    void SetTeam(INSTANTTEAM* team) { m_team = team; }
    INSTANTTEAM* Team() const { return m_team; }
    void ClearSortRecords() { m_records.clear(); }
    void BuildSortRecords();
    void RebuildList();
    void RefreshRows();
    void UpdatePager();
    void ShowPlayer(std::uint32_t id);
    // Button n of the sort buttons: 0 stat total, 1 name, 2 position.
    void RunSortCommand(int button);

    void SortPositionAscending();
    void SortPositionDescending();
    void SortNameAscending();
    void SortNameDescending();
    void SortStatAscending();
    void SortStatDescending();

    PMyPlayerList2* List() { return GetChild<PMyPlayerList2>(kExList); }
    std::uint32_t ShownPlayer() const { return m_shown; }
    std::vector<SSortRecord> const& SortRecords() const { return m_records; }
    // The ids the list holds, in its order.
    std::vector<std::uint32_t> ListedIds();

private:
    template <class Swap>
    void SortBy(Swap swap);
    CPane* Header(int child);

    std::map<unsigned, std::list<Command>> m_commands;
    std::uint32_t m_shown = 0;
    INSTANTTEAM* m_team = nullptr;
    std::vector<SSortRecord> m_records;
};
