#pragma once
// The deck system screen: the user's decks in a scroll list of two
// columns, the two active decks, the shown deck's information, progress
// and the squad split into starters and bench with their condition marks;
// activating and releasing a deck (294), swapping two players (68), the
// server's notices (349). The recycle tab turns four decks into one (291,
// 346); the grade effect presents a new deck, and the mystery deck popup
// shows the deck the server opened (344).
#include "client/ui/common/deckevaluation.h"
#include "client/ui/common/deckinfo.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/scrollparent.h"
#include "client/ui/controls/selctrl.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;
class COBLeagueContext;
class COBPermanentData;

constexpr char16_t kDeckSystemLayout[] = u"xml\\_decksystem.xml";
constexpr std::uint16_t kDeckStateMessage = 294;
constexpr std::uint16_t kDeckDeleteMessage = 293;
constexpr std::uint16_t kDeckRechargeMessage = 295;
constexpr std::uint16_t kDeckRecycleMessage = 291;
constexpr std::uint16_t kDeckNoticeMessage = 349;
constexpr std::uint16_t kDeckSwapMessage = 68;
constexpr std::uint16_t kDeckSwapConfirmMessage = 64;
// The deck count is shown against this.
constexpr int kDeckCountLimit = 30;
// Recharging is offered from this many remaining matches down.
constexpr std::uint32_t kDeckRechargeFrom = 10;
constexpr int kRecyclePicks = 4;

// The deck title as the lists sort and the menus show it (no line break).
std::u16string DeckTitle(SDeck const& deck, COBPermanentData const* data = nullptr);
// The deck count text: the model's count (red) against the limit.
std::u16string DeckCountText(int count);
// The row notice of an own deck: "남은 경기 : 0" with no matches left, the
// shortage "%d명 부족" when the condition cannot be met, else empty.
std::u16string DeckShortageText(SDeckCtrlData const& record, COBPermanentData const* data = nullptr);
// The row menu offers recharging: a rechargeable deck with a limited
// number of matches, at most 10, left.
bool DeckOffersRecharge(SDeck const& deck);
// The recharge price text, with a comma before every group of three.
std::u16string DeckRechargeCostText(std::uint32_t grade);
// The rows' deck menu (delete, recharge when offered): the menu's choice
// (-1 none) through `choose`, the boxes through `confirm` and `notice`,
// the LP balance through `lp`. 293 or 295 is written to `out` and true
// returned when a request is to go.
struct SDeckMenuSeam {
    std::function<int(std::vector<std::u16string> const&)> choose;
    std::function<bool(std::u16string const&)> confirm;
    std::function<void(std::u16string const&)> notice;
    std::function<long long()> lp;
};
bool RunDeckRowMenu(SDeck const& deck, SDeckMenuSeam const& seam, std::uint16_t& id, CSendPacket& out);
void SetDeckMenuSeam(SDeckMenuSeam seam);
SDeckMenuSeam const& DeckMenuSeam();

// ------------------------------------------------------------ deck lists

// Ten rows in two columns; one scroll step is one line of two.
class PDeckList : public TSelCtrl<SDeckCtrlData> {
public:
    static constexpr int kRows = 10, kPerLine = 2;
    PDeckList();
    int GetFirstIndex() override { return m_line * kPerLine; }
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
    void SetLine(int line);
    int Line() const { return m_line; }
    int LastLine() { return std::max(0, (ItemCount() - std::min(ItemCount(), Rows()) + kPerLine - 1) / kPerLine); }

private:
    int m_line = 0;
};

// What a panel marks on the records of its deck scroll list (the recycle
// panel's picks).
class IDeckMarks {
public:
    virtual ~IDeckMarks() = default;
    virtual void MarkRecord(SDeckCtrlData& record) = 0;
};

// 0 background, 1 the count, 2 caption, 3 the list, 4 and 5 the scroll
// buttons, 6 the thumb, 7 the sort order.
class PDeckScrollList : public CInrCtrl {
public:
    enum : int { kCount = 1, kList = 3, kUp = 4, kDown = 5, kThumb = 6, kSort = 7 };
    PDeckScrollList();
    PDeckList* List() { return GetChild<PDeckList>(kList); }
    // Rebuilt from the deck model (null: the user's).
    virtual void Fill(CDeckSystemBase const* model = nullptr);
    void Sort(int order);
    void UpdateCount(CDeckSystemBase const* model = nullptr);
    void ClearMarks(std::uint32_t deckId);
    void ScrollToTop();
    int SortOrder();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;

private:
    void PlaceThumb();
};

// A click on a deck button of the deck scroll list that is child `scroll`
// of `panel`: the clicked row's record, or null (another source, an empty
// row). A deck that cannot be recharged is not picked: the list's choice
// is cleared, the panel reports a selection change and `refused` is set.
SDeckCtrlData* PickDeckRecord(CPane* panel, int scroll, PDeckList* list, CPaneID* id, bool& refused);

// ------------------------------------------------------------ players

// A squad row: the player, his position codes, name and stat sum, the
// abilities he receives and his condition mark.
struct SDeckPlayer : CTRLDATA {
    std::uint32_t playerId = 0;
    std::int32_t positionCode = 0;
    std::int32_t mainPosition = 0;
    std::u16string name;
    std::int32_t statSum = 0;
    std::uint32_t ability1 = 0, ability2 = 0;
    bool receives = false;
    std::uint8_t mark = 0;
};

// 0-3 the row background of the line (keeper, defence, midfield, attack),
// 4 the mark, 5 the line icon, 6 the position, 7 the name, 8 the stat sum,
// 9 the swap button.
// A squad row follows its line buttons' looks: its texts take the colour
// of their state, and a hovered row offers the swap.
class PDeckMyStartingListitem : public CInrCtrl, public TStateMachine<BTN_STATE> {
public:
    enum : int { kMark = 4, kLine = 5, kPosition = 6, kName = 7, kStat = 8, kSwap = 9 };
    // The texts' colours: pressed or checked, else plain.
    static constexpr std::uint32_t kLitColour = 0xffffffffu, kPlainColour = 0xff333333u;
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
};

class PDeckMyStartingList : public TSelCtrl<SDeckPlayer> {
public:
    static constexpr int kRows = 11;
    PDeckMyStartingList();
};
class PDeckMyBenchList : public TScrollableSelCtrl<SDeckPlayer> {
public:
    static constexpr int kRows = 11;
    PDeckMyBenchList();
};

// 0 background, 1 the starters, 2 the bench (scrolled), 3 and 4 its
// scroll buttons, 5 the thumb, 6 the legend of a two-group condition.
class PDeckPlayerList : public TScrollParent<CInrCtrl, PDeckMyBenchList, 3, 4, 5, 2> {
public:
    enum : int { kStarters = 1, kBench = 2, kLegend = 6 };
    PDeckPlayerList();
    // The squad (null: the user's) for the deck (0: none).
    void Fill(std::uint32_t deckId, COBLeagueContext const* squad = nullptr, CDeckSystemBase const* model = nullptr,
              COBPermanentData const* data = nullptr);
    std::uint32_t SelectedPlayer() const { return m_selected; }
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    PDeckMyStartingList* Starters() { return GetChild<PDeckMyStartingList>(kStarters); }
    PDeckMyBenchList* Bench() { return GetChild<PDeckMyBenchList>(kBench); }

private:
    std::uint32_t m_selected = 0;
};
// The squad rows for a deck: starters (code below 32) by code, bench and
// reserve (32 to 35) by mark then code; locked and training players are
// left out. With target scope 0 the N best starters by stat sum that count
// receive the abilities (N the required count, twice for two groups).
void BuildDeckPlayerRows(std::uint32_t deckId, COBLeagueContext const& squad, CDeckSystemBase const* model,
                         COBPermanentData const* data, std::vector<SDeckPlayer>& starters,
                         std::vector<SDeckPlayer>& bench);
// A swap of two players (68): a goalkeeper only with a goalkeeper. False
// (nothing written) when either is missing or the two do not match.
bool WriteDeckSwap(COBLeagueContext const& squad, std::uint32_t a, std::uint32_t b, CSendPacket& out, bool& mismatch);
// 64 of kind 2: the two players' position codes exchanged (all four when
// either stands on the bench in the set, else the set's); false, with the
// log line, when either is missing; other kinds are ignored.
bool ApplyDeckSwap(CInPacket& in, COBLeagueContext& squad);

// ------------------------------------------------------------ panels

class PDeckMainActiveList;

// 0 background, 1 the deck scroll list, 2 the players, 3 caption, 4 the
// active decks, 5 the information, 6 the progress, 7-10 captions.
class PDeckMain : public CInrCtrl {
public:
    enum : int { kScroll = 1, kPlayers = 2, kActive = 4, kInfo = 5, kProgress = 6 };
    PDeckMain();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    void Refresh();
    void ReloadLists();
    SDeckCtrlData const& Current() const { return m_current; }

private:
    void RequestState(CPane* source);
    SDeckCtrlData m_current;
};

// The picked decks, at most four.
class PDeckRecycleList : public TSelCtrl<SDeckCtrlData> {
public:
    static constexpr int kRows = kRecyclePicks;
    PDeckRecycleList();
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
};

// The predicted grade of a recycle: the averages of the picked decks'
// condition, first and second ability grade values (a deck without a
// second ability counts -1), each rounded half up in single precision.
std::uint32_t PredictRecycleGrade(std::vector<SDeck> const& picks, COBPermanentData const* data = nullptr);

class PDeckRankEffector;

// 0 background, 1 the deck scroll list, 2 the picks, 3-5 the prediction
// (5 its grade picture), 6 hint, 7 recycle, 8 caption, 9 the result, 10
// the grade effect.
class PDeckRecycle : public CInrCtrl, public IDeckMarks {
public:
    enum : int { kScroll = 1, kPicks = 2, kPrediction = 5, kHint = 6, kRecycle = 7, kResult = 9, kEffect = 10 };
    PDeckRecycle();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void MarkRecord(SDeckCtrlData& record) override;
    void RefreshPanel();
    void PruneList(CDeckSystemBase const* model = nullptr);
    void Prepare();
    PDeckRecycleList* Picks() { return GetChild<PDeckRecycleList>(kPicks); }
    std::uint32_t PredictedGrade() const { return m_predicted; }

private:
    std::uint32_t m_predicted = 0;
};

// Seventeen frame animations, the grade g's at child g - 1.
class PDeckRankEffector : public CInrCtrl {
public:
    static constexpr int kStartTimer = 1, kEndTimer = 2;
    static constexpr int kShortEffectMs = 2440, kLongEffectMs = 2800;
    static constexpr std::uint32_t kLongFromGrade = 11;
    int OnInitialUpdate() override;
    // 0 when the model lacks the deck; a grade outside 1-17 shows nothing.
    int Play(std::uint32_t deckId, CDeckSystemBase const* model = nullptr);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    bool Playing() const { return m_shown >= 0; }
    // How long the effect of a grade stays.
    static int EffectMs(std::uint32_t grade) { return grade < kLongFromGrade ? kShortEffectMs : kLongEffectMs; }

private:
    int m_shown = -1;
};

// The tab panel: 0 recycle, 1 compose, 2 main, 3 the tab selector.
class PDeckLobby : public CInrCtrl {
public:
    enum : int { kRecycle = 0, kCompose = 1, kMain = 2, kTabs = 3 };
    PDeckLobby();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int ShownTab() const { return m_shown; }

private:
    int m_shown = -1;
};

class CDeckSystemPane : public CPartedPane {
public:
    enum : int { kLobby = 1 };
    CDeckSystemPane();
};

// The mystery deck popup (0 image, 1 information, 2 grade effect, 3 OK):
// shown 100 ms after it opens with the deck's grade effect; keys are
// swallowed while the effect plays.
constexpr char16_t kOpenMysteryDeckLayout[] = u"xml\\_openmysterydeck.xml";
class POpenMysteryDeck : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kInfo = 1, kEffect = 2, kOk = 3 };
    static constexpr int kShowTimer = 1, kShowMs = 100;
    explicit POpenMysteryDeck(std::uint32_t deckId);
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnKeyDown(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    std::uint32_t DeckId() const { return m_deckId; }

private:
    std::uint32_t m_deckId;
};
// Created and shown (modeless); null when its layout is missing.
ZRef<POpenMysteryDeck> OpenMysteryDeckPopup(std::uint32_t deckId);

void RegisterDeckSystemScreen();
