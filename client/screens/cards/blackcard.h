#pragma once
// The question cards whose player the user chooses beforehand: the black
// and W black question card popup and the legendary question-mark card
// popup. Each holds the server's chosen list on the left (every add,
// remove and reset a 199 request, every change a 222 answer), a player
// finder over the static data on the right, and an add button between;
// confirming opens the card (180 or 182, answered to the card-open tab).
#include "client/core/framework/zxstring.h"
#include "client/data/managers/cardqueries.h"
#include "client/data/managers/questioncard.h"
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/screens/cards/choosesort.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class COBPermanentData;
class CInPacket;
class CSendPacket;

constexpr char16_t kBlackCardLayout[] = u"xml\\_blackcard.xml";
constexpr char16_t kLegendaryCardLayout[] = u"xml\\_legendarycard.xml";
constexpr std::uint16_t kChosenListRequest = 199;
constexpr std::uint16_t kChosenListAnswer = 222;
constexpr int kQuestionCardTimeoutMs = 600000;
// 199's sub-codes.
enum : std::uint8_t { kChosenAdd = 0, kChosenRemove = 1, kChosenGet = 2, kChosenReset = 3 };

// A row of the chosen list (its 1-based number) or of the finder's list.
struct SBlackcardItem : CTRLDATA {
    std::int32_t playerId = 0;
    std::int32_t rowNumber = 0;
};
// A player's key of a choose-player column: 1 the base block's position
// code, 2 the family name, 3 the attribute total, 4 the team's name, 5 the
// country's name; any other (and a player the data lack) the number 0.
SSortKey GetChoosePlayerColumnKey(std::int32_t playerId, int column, COBPermanentData const* data = nullptr);
inline SSortKey GetSortKey(SBlackcardItem const& row, int column)
{
    return GetChoosePlayerColumnKey(row.playerId, column);
}
inline bool SameRecord(SBlackcardItem const& a, SBlackcardItem const& b) { return a.playerId == b.playerId; }

// The roster type's name (player kinds 0-4, 10, 11; else empty), "전체"
// for -1.
std::u16string RosterTypeName(int rosterType);
// The name search's text: blanks, tabs, CR and LF trimmed, lower case.
std::u16string FinderSearchText(std::u16string const& text);
// One character is enough when it is wide (in nation 1 a GB2312 Chinese
// character, elsewhere a Hangul syllable of KS X 1001), else two.
bool IsFinderSearchTextLongEnough(std::u16string const& text, int nation);

// ------------------------------------------------------------ the finder

enum : int {
    kFinderFace = 0,
    kFinderSortFirst = 1, // headers 1-5: columns 1-5
    kFinderList = 6,
    kFinderPager = 7,
    kFinderSearch = 10,
    kFinderRosterCombo = 14,
    kFinderLeagueCombo = 15,
    kFinderTeamCombo = 16,
    kFinderReset = 17,
    kFinderEdit = 18,
};
enum : int { kFinderRowButton = 0, kFinderRowIcon = 1, kFinderRowPosition = 2, kFinderRowName = 3, kFinderRowTotal = 4,
             kFinderRowTeam = 5, kFinderRowCountry = 6 };
constexpr int kFinderRows = 12;

class PBlackCardRightListitem : public CInrCtrl {
public:
    PBlackCardRightListitem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    std::int32_t PlayerId() const { return m_playerId; }

private:
    std::int32_t m_playerId = 0;
};

class PBlackCardRightList : public TChoosePlayerSelCtrl<SBlackcardItem> {
public:
    PBlackCardRightList();
};

class PBlackcardRightView : public TSelCtrlAutomatable<PBlackCardRightList, CInrCtrl, 1, 2, 3, 4, 5>,
                            public sBlackCardType {
    using Base = TSelCtrlAutomatable<PBlackCardRightList, CInrCtrl, 1, 2, 3, 4, 5>;

public:
    // 0 a name search's result, 1 browsing, 2 initial.
    enum : int { kModeSearch = 0, kModeBrowse = 1, kModeInitial = 2 };
    PBlackcardRightView();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;

    void SetPlayers(std::vector<std::int32_t> const& ids, int mode);
    void FilterPlayers(int rosterType, int league, int team);
    std::vector<std::int32_t> CollectLeagues(int rosterType) const;
    std::vector<std::int32_t> CollectTeams(int rosterType, int league) const;
    void FillRosterTypeCombo(std::vector<std::int32_t> const& kinds);
    void FillLeagueCombo(std::vector<std::int32_t> const& leagues);
    void FillTeamCombo(std::vector<std::int32_t> const& teams);
    int GetSelectedRosterType();
    int GetSelectedLeague();
    int GetSelectedTeam();
    std::int32_t GetSelectedPlayerId();
    void SearchByName();

    PBlackCardRightList* List() { return GetChild<PBlackCardRightList>(kFinderList); }
    int Mode() const { return m_mode; }
    std::vector<std::int32_t> Listed();
    std::uint32_t FacePlayer() const { return m_facePlayer; }

private:
    void ShowFace(std::uint32_t playerId);
    void ShowFirstFace();
    int SelectedValue(int combo);

    int m_mode = kModeInitial;
    std::vector<std::int32_t> m_ids;
    std::map<int, std::map<int, std::map<int, std::vector<std::int32_t>>>> m_index;
    std::uint32_t m_facePlayer = 0;
};

// ------------------------------------------------------------ the chosen list

enum : int {
    kChosenBackdrop = 0,
    kChosenNote = 1,
    kChosenFace = 2,
    kChosenIllustration = 3,
    kChosenExplanation = 4,
    kChosenList = 5,
    kChosenSortFirst = 6, // 6-8: columns 1-3
    kChosenPrev = 9,
    kChosenNext = 10,
    kChosenPageText = 11,
    kChosenResetButton = 12,
    kChosenConfirm = 13,
    kChosenComplete = 14,
    kChosenCount = 15,
    kLegendaryDescButton = 16,
    kLegendaryDescImage = 17,
    kLegendaryDescText = 18,
};
enum : int { kChosenRowNumber = 1, kChosenRowIcon = 3, kChosenRowPosition = 4, kChosenRowName = 5, kChosenRowTotal = 6,
             kChosenRowRemove = 7 };

class PBlackcardLeftListitem : public CInrCtrl {
public:
    PBlackcardLeftListitem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    std::int32_t PlayerId() const { return m_playerId; }

private:
    std::int32_t m_playerId = 0;
};

class PBlackcardLeftList : public TChoosePlayerSelCtrl<SBlackcardItem> {
public:
    explicit PBlackcardLeftList(int rows = 10);
    void NextPage() override;
    void PrevPage() override;
};

class PBlackcardLeftView : public CInrCtrl, public sBlackCardType {
public:
    PBlackcardLeftView();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;

    void RefreshChosenList();
    void SetPageText();
    CBlackCardPool& Pool();
    PBlackcardLeftList* List() { return GetChild<PBlackcardLeftList>(kChosenList); }
    std::vector<std::int32_t> Listed();
    std::uint32_t FacePlayer() const { return m_facePlayer; }

protected:
    virtual void SetTexts();
    // The list's rows in display order: the pool's newest id first.
    virtual bool NewestFirst() const { return true; }
    // The card-open request of a valid list, sent for the popup.
    virtual void SendOpen(CPane* popup);
    void SendList(std::uint8_t sub, std::int32_t playerId, bool awaited);
    void ShowHover(bool row, bool description);

private:
    std::map<int, std::unique_ptr<CBlackCardPool>> m_pools;
    std::uint32_t m_facePlayer = 0;
};

class PLegendaryCardLeftView : public PBlackcardLeftView {
public:
    PLegendaryCardLeftView();
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;

protected:
    void SetTexts() override;
    bool NewestFirst() const override { return false; }
    void SendOpen(CPane* popup) override;
};

// ------------------------------------------------------------ the popups

enum : int { kBlackCardRight = 1, kBlackCardLeft = 2, kBlackCardAdd = 3, kBlackCardHintImage = 4,
             kBlackCardHint = 5 };

class PBlackCard : public TPartedInitPane<TShadowPane<TClosePane<CPane>>>, public sBlackCardType {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    // Card type 0 the black question card, 1 the W black one.
    explicit PBlackCard(std::int32_t type, char16_t const* layout = kBlackCardLayout);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;

    PBlackcardRightView* Finder() { return GetChild<PBlackcardRightView>(kBlackCardRight); }
    PBlackcardLeftView* Chosen() { return GetChild<PBlackcardLeftView>(kBlackCardLeft); }

protected:
    // False (and the box shown) for a player the card does not take.
    virtual bool MayAdd(std::int32_t playerId);
    // The add button's help (text 5).
    virtual char16_t const* HintText() const;
};

class PLegendaryCard : public PBlackCard {
public:
    PLegendaryCard();
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;

protected:
    bool MayAdd(std::int32_t playerId) override;
};

// The child of the topmost popup of type T on a path of child indexes
// ("1 6 0 0"); null when either is missing.
CPane* FollowPopupPath(CPane* popup, std::string const& path);

// The card-open tabs' openers: "CBlackCardPane" {card type} and
// "CLegendaryCardPane"; and the walk's finder "questioncard" (a path from
// the topmost of the two popups, or "close" for its close button) and
// "carddialog" (a path from the topmost modal dialog).
void RegisterQuestionCardPopups();
