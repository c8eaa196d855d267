#pragma once
// The auction player guide, the market's second tab: a player finder over
// the static data (name search, roster type, league, team, attribute with
// a minimum, position) whose paged result list lets the user pick up to
// five players and search the auction for their cards at once. The market
// page drives the filters and the searches.
#include "client/data/static/records.h"
#include "client/data/static/statblock.h"
#include "client/screens/cards/choosesort.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class COBPermanentData;

constexpr char16_t kGuideHint[] = u"선수이름검색";
constexpr std::uint32_t kGuideHintColour = 0xFFB8B8B8u, kGuideTypedColour = 0xFF666666u;
constexpr int kGuideMaxSelected = 5;
// The filter's result is prepared for this many ids and grows past them.
constexpr std::size_t kGuideResultReserve = 10000;
constexpr int kGuideRowsPerPage = 10;
constexpr int kGuideAttributes = 23;

// The guide's six selections; -1 any (the team's any is 0).
struct SGuideFilter {
    std::int32_t rosterType = -1, league = -1, team = 0, attribute = -1, minimum = -1, position = -1;
};

// Whether a per-team record passes the attribute and position choices
// (either may be any).
inline bool GuideRecordPasses(OBPlayerVarAttrAndPosition const& r, SGuideFilter const& f)
{
    if (f.position != -1 && r.position != f.position)
        return false;
    if (f.minimum != -1 && f.attribute >= 0 && f.attribute < kGuideAttributes && r.block.attr[f.attribute] < f.minimum)
        return false;
    return true;
}

// The static mode's filter over a whole player table, in table order.
// Table gives ForEachPlayer(f(id, OBPlayer)), LeagueOfTeam(team) and
// MainRecord(id) (the record for the team the data gives the player).
template <class Table>
void FilterGuideTable(Table const& table, SGuideFilter const& f, std::vector<std::int32_t>& out)
{
    out.clear();
    out.reserve(kGuideResultReserve);
    const bool byLeague = f.league != -1 && f.league != 0;
    const bool byTeam = f.team != -1 && f.team != 0;
    const bool needsRecord = f.position != -1 || (f.minimum != -1 && f.attribute != -1);
    table.ForEachPlayer([&](std::int32_t id, OBPlayer const& p) {
        if (p.playerClass == 1 || (f.rosterType != -1 && p.playerClass != f.rosterType))
            return;
        OBPlayerVarAttrAndPosition const* record = nullptr;
        if (byLeague) {
            for (auto const& b : p.blocks)
                if (b.key != 0 && (b.key == f.team || table.LeagueOfTeam(b.key) == f.league)) {
                    record = &b.value;
                    break;
                }
            if (!record)
                return;
        }
        if (byTeam) {
            record = p.blocks.Lookup(f.team);
            if (!record)
                return;
        }
        if (needsRecord) {
            if (!record)
                record = table.MainRecord(id);
            if (!record || !GuideRecordPasses(*record, f))
                return;
        }
        out.push_back(id);
    });
}

// What the guide reads of the static data; tests give their own.
class IGuideData {
public:
    virtual ~IGuideData() = default;
    virtual OBPlayer const* Player(std::int32_t id) const = 0;
    // The player's team as the data gives it (0: none).
    virtual std::int32_t TeamOfPlayer(std::int32_t id) const = 0;
    virtual std::int32_t LeagueOfTeam(std::int32_t team) const = 0;
    // The league's roster type (the league record's first field); false
    // without a record.
    virtual bool RosterTypeOfLeague(std::int32_t league, std::int32_t& rosterType) const = 0;
    // The player's record for his team, or null.
    virtual OBPlayerVarAttrAndPosition const* MainRecord(std::int32_t id) const = 0;
};
// The program's static data (null: the published one).
IGuideData const& StaticGuideData();
void SetGuideDataForTesting(IGuideData const* data);

// The guide's current result: the ids in their given order and, in the
// name-search mode (0), their index by roster type, league and team.
class CGuideResult {
public:
    using Index = std::map<std::int32_t, std::map<std::int32_t, std::map<std::int32_t, std::vector<std::int32_t>>>>;
    void Set(std::vector<std::int32_t> const& ids, int mode, IGuideData const& data);
    // The ids the six selections keep (name-search mode only; false
    // otherwise, out untouched).
    bool Filter(SGuideFilter const& f, IGuideData const& data, std::vector<std::int32_t>& out) const;
    // The test a name-search result's player passes.
    static bool PassesTest(std::int32_t id, SGuideFilter const& f, IGuideData const& data);
    // The keys present at that place of the index; false when the index
    // is empty outside mode 0 or a given key is not in it.
    bool CollectRosterTypes(std::vector<std::int32_t>& out) const;
    bool CollectLeagues(std::int32_t rosterType, std::vector<std::int32_t>& out) const;
    bool CollectTeams(std::int32_t rosterType, std::int32_t league, std::vector<std::int32_t>& out) const;
    int Mode() const { return m_mode; }
    std::vector<std::int32_t> const& Players() const { return m_players; }

private:
    bool Missing() const { return m_index.empty() && m_mode != 0; }
    int m_mode = 2;
    std::vector<std::int32_t> m_players;
    Index m_index;
};

// A result row: the player and whether the user picked him.
struct SCardAuctionGuideItem : CTRLDATA {
    std::int32_t playerId = 0;
    std::int32_t selected = 0;
};

// A row: select button 0, selected mark 1, buff mark 2, position line 3,
// short position 4 (the long name its tooltip), name 5, attribute total
// 6, team 7, country 8. It keeps its player's buff texts for the name's
// tooltip.
// The rows' texts are black in every look.
constexpr std::uint32_t kGuideRowText = 0xFF000000u;
// Its look follows its button's state: a buff player's short position loses
// the colour the state gave it, so the line mark's colour stays readable.
class PCardAuctionGuideListitem : public CInrCtrl, public TStateMachine<BTN_STATE>, public SpecialPlayerBuffInfo {
public:
    PCardAuctionGuideListitem();
    void Bind(SCardAuctionGuideItem const* item);
    int OnInitialUpdate() override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    std::int32_t PlayerId() const { return m_playerId; }

private:
    std::int32_t m_playerId = 0;
    std::optional<std::u16string> m_layoutImage; // the button's own normal picture
};

// The result list: ten rows a page over the records.
class PCardAuctionGuideList : public CInrCtrl {
public:
    PCardAuctionGuideList();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // A row's name entered: a legendary or world-eleven player's buff
    // tooltip takes the row's texts.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    void SetRecords(std::vector<std::int32_t> const& ids);
    std::vector<SCardAuctionGuideItem>& Records() { return m_records; }
    // Flips the record's pick unless five are picked already and it is
    // not one of them; true when it changed.
    bool ToggleSelected(std::size_t record);
    int SelectedCount() const;
    int Page() const { return m_page; }
    int PageCount() const;
    void SetPage(int page);
    void RefreshRows();

private:
    std::vector<SCardAuctionGuideItem> m_records;
    int m_page = 0;
};

// The result view: card face 0, sort headers 1-5, the list 6, the pager 7.
class PCardAuctionGuideView : public CInrCtrl {
public:
    enum : int { kCard = 0, kList = 6, kPager = 7 };
    PCardAuctionGuideView();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;

    void SetPlayers(std::vector<std::int32_t> const& ids, int mode);
    int Filter(SGuideFilter const& f);
    bool CollectRosterTypes(std::vector<std::int32_t>& out) const { return m_result.CollectRosterTypes(out); }
    bool CollectLeagues(std::int32_t r, std::vector<std::int32_t>& out) const { return m_result.CollectLeagues(r, out); }
    bool CollectTeams(std::int32_t r, std::int32_t l, std::vector<std::int32_t>& out) const
    {
        return m_result.CollectTeams(r, l, out);
    }
    void GetSelectedPlayers(std::vector<std::uint32_t>& out);
    int Mode() const { return m_result.Mode(); }
    PCardAuctionGuideList* List() { return GetChild<PCardAuctionGuideList>(kList); }
    CChoosePlayerSort const& Sort() const { return m_sort; }

private:
    void Show(std::vector<std::int32_t> ids);
    void ShowCard(std::int32_t player);
    CGuideResult m_result;
    // The choose-player lists' sort: column 1 position, 2 family name, 3
    // attribute total, 4 team name, 5 country name.
    CChoosePlayerSort m_sort;
    int m_cardShown = 0;
};

// The filter bar: background 0, name box 1, search by name 2, help 3,
// captions 5, 6, 12, 13, search the picked players 7, reset 11, and the
// combos roster type 8, league 9, team 10, attribute 14, minimum 15 and
// position 16.
class PCardAuctionGuide : public CInrCtrl {
public:
    enum : int { kNameBox = 1, kNameSearch = 2, kHelp = 3, kSearchPicked = 7, kRosterType = 8, kLeague = 9, kTeam = 10,
                 kReset = 11, kAttribute = 14, kMinimum = 15, kPosition = 16 };
    PCardAuctionGuide();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildSetFocus(CPaneID* id, std::intptr_t param) override;

    std::int32_t GetRosterType() { return Value(kRosterType); }
    std::int32_t GetLeague() { return Value(kLeague); }
    std::int32_t GetTeam() { return Value(kTeam); }
    std::int32_t GetAttribute() { return Value(kAttribute); }
    std::int32_t GetMinimum() { return Value(kMinimum); }
    std::int32_t GetPosition() { return Value(kPosition); }
    SGuideFilter Selections();
    void FillRosterTypes(std::vector<std::int32_t> const& kinds);
    void FillLeagues(std::vector<std::int32_t> const& ids);
    void FillTeams(std::vector<std::int32_t> const& ids);
    void FillAttributes();
    void FillMinimums();
    void FillPositions();
    // The name box's text when it is not the hint; empty otherwise.
    std::u16string TypedName();

private:
    std::int32_t Value(int combo);
};

// The roster type offered names ("" for 5 to 9).
std::u16string GuideRosterTypeName(std::int32_t kind);
// The roster types the guide offers (4 only with feature switch 47).
std::vector<std::int32_t> GuideRosterTypes(bool worldEleven);
