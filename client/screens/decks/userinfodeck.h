#pragma once
// The deck page of the user information popup: the user's active decks in
// a two-row list and all of the user's decks in a grid of four a line that
// scrolls by lines and sorts by grade or name; selecting in one list clears
// the other; the deck rows, shared with the deck screens.
#include "client/data/managers/userinforesult.h"
#include "client/ui/common/deckinfo.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class COBPermanentData;

// A deck row: 0 the deck button, 1 its title, 2 the satisfaction state, 3
// the remaining-matches notice, 4 release, 5 the active marker, 6-8 the
// recycle, base and material marks. Its button shows the deck in the shared
// deck information rollover.
class PDeckListItem : public CInrCtrl {
public:
    enum : int {
        kButton = 0,
        kTitle = 1,
        kState = 2,
        kNotice = 3,
        kRelease = 4,
        kActiveMarker = 5,
        kRecycleMark = 6,
        kBaseMark = 7,
        kMaterialMark = 8,
    };
    static constexpr std::uint32_t kButtonColor = 0xff666666u;
    int OnInitialUpdate() override;
    // A deck whose first ability or condition the data lack empties the
    // row (its title, notices, marks and pictures), so that no other deck's
    // look stays on a row bound to it.
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    // The delete and recharge menu is the deck screens' for one's own decks;
    // another user's deck opens nothing.
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;

private:
    bool m_releaseMoved = false;
};
// The deck button's picture of a deck that is not the user's own: normal,
// disabled ("_d") or checked ("_c").
std::u16string DeckButtonImage(SDeckCtrlData const& record, char16_t const* look);

// A click that unchecks the chosen row's deck button ({row, 0}) leaves the
// list with nothing chosen (told as a selection change); true when it did.
bool UnchooseOnUncheck(TSelCtrl<SDeckCtrlData>& list, CPaneID* id, std::intptr_t state);

// The two active decks.
class PDeckMainActiveList : public TSelCtrl<SDeckCtrlData> {
public:
    static constexpr int kRows = 2;
    PDeckMainActiveList();
    int OnInitialUpdate() override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // A deck button unchecked on the chosen row: the choice is dropped.
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
    // 348: the removed deck's row goes (the list is not rebuilt).
    int OnPacket(int type, CInPacket& packet) override;
    // The map's decks whose activation value is 1, as records with the own
    // flag `own`.
    void SetDecks(ZMap<std::uint32_t, SDeck, std::uint32_t> const& decks, bool own);
};

// The grid: twelve rows, four decks a line; the first shown is the scroll
// line x 4.
class CUserinfoDecklist : public TSelCtrl<SDeckCtrlData> {
public:
    static constexpr int kRows = 12, kPerLine = 4;
    CUserinfoDecklist();
    int GetFirstIndex() override { return m_line * kPerLine; }
    int OnChildListUpdated(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
    void SetScrollLine(int line);
    int ScrollLine() const { return m_line; }
    // The last line the grid scrolls to.
    int LastLine() const { return m_lastLine; }

protected:
    // A row whose deck equals the record is not handed it again.
    void BindRow(int item, CPane* row) override;

private:
    int m_line = 0;
    int m_lastLine = -1;
};
// The grid's last scroll line for a number of decks and rows shown.
int DeckGridLastLine(int records, int rows);

// The sort orders of the deck lists: grade highest or lowest first, name
// ascending or descending.
enum : int { kDeckSortGradeDesc = 0, kDeckSortGradeAsc = 1, kDeckSortNameAsc = 2, kDeckSortNameDesc = 3 };
// Stable insertion by the order: each record goes before the first record
// already placed that the order puts after it. Under orders 0 and 3 a
// record goes before an equal one (later records first); under 1 and 2 after
// it. Any other order leaves them as they are.
void SortDeckRecords(std::vector<ZRef<SDeckCtrlData>>& records, int order, COBPermanentData const* data = nullptr);

// The grid's scroll pane: 0 up, 1 down, 2 the thumb, 3 the grid.
class CUserinfoDeckScrollist : public CInrCtrl {
public:
    enum : int { kUp = 0, kDown = 1, kThumb = 2, kGrid = 3 };
    CUserinfoDeckScrollist();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildScrolled(CPaneID* id, std::intptr_t param) override;
    CUserinfoDecklist* GetList() { return GetChild<CUserinfoDecklist>(kGrid); }
    void SetDecks(ZMap<std::uint32_t, SDeck, std::uint32_t> const& decks);
    void Sort(int order);
    void PlaceThumb();
};

// 0 its frame, 1-2 texts, 3 the grid's scroll pane, 4 the active decks, 5
// the sort order, 6 the deck information.
class CUserinfoDeck : public CInrCtrl {
public:
    enum : int { kScroll = 3, kActive = 4, kSort = 5, kInfo = 6 };
    CUserinfoDeck();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void SetDecks(const SUserInfoResult& user);
    CUserinfoDeckScrollist* Scroll() { return GetChild<CUserinfoDeckScrollist>(kScroll); }
    PDeckMainActiveList* Active() { return GetChild<PDeckMainActiveList>(kActive); }
};
