#pragma once
// The card lists every card screen picks cards from: the row record
// (SCardData), the sort keys and their forty comparators with the
// insertion re-sort, and the paged list of the user's cards (PCardList)
// with its four kinds, which differ in which cards may be marked.
#include "client/data/rules/card.h"
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class COBPermanentData;
class CAuctionStdPrice;

// One card as a list shows it. Player id, grade and the two prices take no
// part in equality: the list finds an entry again by the rest.
struct SCardData : CTRLDATA {
    std::uint32_t playerId = 0;
    std::uint32_t remainingGames = 0;
    std::uint32_t grade = 0;
    std::uint32_t highlighted = 0;
    std::uint32_t marked = 0;
    std::uint32_t markable = 0;
    // The card's identity: the pool record's id (low) and serial (high).
    std::uint32_t serialLow = 0;
    std::uint32_t serialHigh = 0;
    std::uint32_t locked = 0;
    std::uint32_t spare = 0;
    std::uint32_t startPrice = 0;
    std::uint32_t buyNowPrice = 0;

    std::uint64_t Serial() const { return serialLow | static_cast<std::uint64_t>(serialHigh) << 32; }
    bool operator==(SCardData const& o) const
    {
        return serialLow == o.serialLow && serialHigh == o.serialHigh && remainingGames == o.remainingGames &&
               marked == o.marked && markable == o.markable && highlighted == o.highlighted && locked == o.locked &&
               spare == o.spare;
    }
};
inline bool SameRecord(SCardData const& a, SCardData const& b) { return a == b; }
// The row of a pool record (marked 0; markable left to the list).
SCardData CardDataFromCard(SCard const& card);
// The +2 team bonus: the player is in the user's squad and the squad has
// the cards the team-card rule asks for.
bool SquadTeamBonus(std::uint32_t player);

// Sort key kinds 0 to 19; 1 to 8 carry a key, the rest the integer 0.
constexpr int kCardSortKinds = 20;
enum : int {
    kCardKeyLocked = 1,
    kCardKeyGrade = 2,
    kCardKeyPosition = 3,
    kCardKeyFamilyName = 4,
    kCardKeyTotal = 5,
    kCardKeyStdPrice = 6,
    kCardKeyGames = 7,
    kCardKeyTeam = 8,
};
// Where the keys come from; the defaults are the process's static data,
// the user's card pool and the standard prices.
struct SCardKeySource {
    COBPermanentData const* data = nullptr;
    CCardPool* pool = nullptr;
    CAuctionStdPrice* prices = nullptr;
};
SCardKeySource DefaultCardKeySource();
// The card list value of the kind (a player missing from the table, or
// without base attributes, gives the integer 0 for every kind).
SSortKey CardSortKey(SCardData const& card, int kind, SCardKeySource const& source);
// The list's sort: the process's sources.
SSortKey GetSortKey(SCardData const& card, int kind);

// One comparator: kind and direction. The descending comparator of kind k
// gives 1 when key(x) < key(y), else -1; the ascending one -1 when
// key(x) < key(y), else 1.
struct SCardComparator {
    int kind = 0;
    bool descending = true;
    bool operator==(SCardComparator const&) const = default;
    int Compare(SSortKey const& x, SSortKey const& y) const
    {
        const bool less = x < y;
        return descending ? (less ? 1 : -1) : (less ? -1 : 1);
    }
};
// The first choice of a kind sorts it descending, the next ascending, and
// so on; the kind chosen last is at the end of the list.
void ChooseCardSort(std::vector<SCardComparator>& list, int kind);

// One pass per comparator, in list order: each old entry in turn goes
// before the first new entry for which the comparator is negative, or at
// the end. keys(entry, kind) is read once per entry and pass. The plain
// insertion (quadratic) and the fast one (a stable sort: an ascending pass
// keeps the order of equal keys, a descending pass reverses it) give the
// same order; the lists use the fast one.
using CardKeyOf = std::function<SSortKey(std::size_t entry, int kind)>;
std::vector<std::size_t> CardResortPlain(std::size_t count, std::vector<SCardComparator> const& list, CardKeyOf const& keys);
std::vector<std::size_t> CardResort(std::size_t count, std::vector<SCardComparator> const& list, CardKeyOf const& keys);

// The page the last paging of any card list went to, for the whole process.
int RememberedCardPage();
void SetRememberedCardPage(int page);

// Whether a card can be strengthened: kind 0, not locked, no extra flag,
// not grade 9.
bool IsCardStrengthenable(SCard const& card);

class PCardListitem;

// The user's cards, ten a page, sorted by the comparators chosen so far
// and refilled from the card pool on every card list (223).
class PCardList : public TSelCtrl<SCardData> {
public:
    static constexpr int kRowsPerPage = 10;
    static constexpr std::uint16_t kCardListMessage = 223;

    PCardList();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;

    void NextPage() override;
    void PrevPage() override;
    void SetPage(int page) override;

    // Rebuilds the items from the pool; a visible list then opens the page
    // of its first highlighted card.
    virtual void Reload(int reason);
    virtual int IsMarkable(SCardData const& row) = 0;
    virtual void RestorePage();

    // Kinds 0 to 19 choose or flip a sort; any other re-applies the list.
    void SortBy(int kind);
    // The sort header's buttons sort by their key kinds.
    void SortByColumn(int column) override { SortBy(column); }
    void CollectMarked(ZList<SCardData>& out);
    void ToggleCard(SCardData const& record);
    void SetItemAt(int index, SCardData const& record);
    void AddItem(SCardData const& record);
    void ClearCurrentEntry();
    static PCardListitem* FindRowPane(CPane* pane);
    static SCardData* GetRowData(CPane* row);

    std::vector<SCardComparator> const& Comparators() const { return m_comparators; }
    // The entry a row of the current page shows, the page counted in the
    // layout's rows; null past the entries.
    SCardData* EntryOfRow(int row) { return EntryAt(static_cast<long long>(m_page) * Rows() + row, row); }
    CCardPool* Pool() const;
    // The pool read (tests give their own; null: the user's).
    void SetPool(CCardPool* pool) { m_pool = pool; }

protected:
    // The clicked row of a click on child 0 of a row: its index, else -1.
    static int ClickedRow(CPaneID* id);
    // The entry at `index` for a shown row (null for a row below 0 or past
    // the entries).
    SCardData* EntryAt(long long index, int row);
    bool FindPoolCard(SCardData const& row, SCard& out) const;

    std::vector<SCardComparator> m_comparators;
    CCardPool* m_pool = nullptr;
};

class POpenList : public PCardList {
public:
    int IsMarkable(SCardData const&) override { return 0; }
};

// Selling marks nothing: the list's single current entry is the card.
class PSellList : public PCardList {
public:
    int IsMarkable(SCardData const&) override { return 0; }
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
    // The rows' main buttons become selecting buttons, nothing current.
    void MakeRowsSelecting();
    void OnLayoutLoaded() override;
};

class PStrengthenList : public PCardList {
public:
    int IsMarkable(SCardData const& row) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PRecycleList : public PCardList {
public:
    static constexpr int kMaxMarked = 5;
    int IsMarkable(SCardData const& row) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// A row of a card list; its drawing and commands are the row's own
// (cardrow.h).
// Row colours: grey, blue when highlighted, black when markable, brown
// whenever locked.
constexpr std::uint32_t kCardRowGrey = 0xff666666, kCardRowBlue = 0xff4d7cce, kCardRowBlack = 0xff000000,
                        kCardRowBrown = 0xffb17619;
std::uint32_t CardRowColour(SCardData const& row);
// The price band (0-4) of an auction standard price and its tooltip.
struct SCardPriceBand {
    int band = 0;
    std::u16string text;
};
SCardPriceBand CardPriceBand(std::int32_t price);
// The conversion's level range by grade; "" outside 0 to 9.
std::u16string CardLevelRangeText(std::uint32_t grade);
// 1000 LP x (grade + 1); 0 outside 0 to 9.
std::int64_t CardExtensionPrice(std::uint32_t grade);
std::u16string CardExtensionQuestion(std::uint32_t grade);

// Renting a card's player. The rental base price of the squad's two
// strength bands (counts of 1400 to 1499 and of 1500 and more, this player
// counted in his band), his strength and surplus upgrade points, cut by the
// server's discount percent. Large surplus points can take the formula
// below 0: the base never goes below 0.
std::int64_t CardRentalBase(int count1400, int count1500, int strength, int surplus, int discountPercent);
// The prices for 30, 50 and 100 matches by grade; all 0 outside 0 to 9.
struct SCardRentalPrices {
    std::uint32_t for30 = 0, for50 = 0, for100 = 0;
    bool operator==(SCardRentalPrices const&) const = default;
};
SCardRentalPrices CardRentalPrices(std::int64_t base, std::uint32_t grade);
// The player's strength for the rental: his base attributes' total plus
// the card's bonus points at the grade; 0 for a player the table lacks.
int CardRentalStrength(std::uint32_t player, std::uint32_t grade);
// The three prices of the user's card: the squad's bands from the user's
// league context and cards, the discount of the server's kind-11 record.
SCardRentalPrices UserCardRentalPrices(std::uint32_t player, std::uint32_t grade);

class PCardListitem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    PCardListitem();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

    std::uint32_t ShownPlayer() const { return m_player; }
    std::uint32_t ShownLocked() const { return m_locked; }
    bool Pending() const { return m_pending; }
    // The context menu (the chosen entry, -1 dismissed); the default pops
    // it up at the row.
    static inline std::function<int(std::vector<std::u16string> const&)> m_menu;

protected:
    int TakeAnswer(int type, CInPacket& packet);
    // The enclosing card view's face goes blank.
    void ClearViewFace();
    // The main button's row colour in its normal, hovered and pressed looks;
    // legendary (3) and world-eleven (4) players' own normal background.
    void PaintMainButton(std::uint32_t colour, std::int32_t playerClass);
    // Refusals (locked, three rented), the question, then the rental
    // dialog with the card and its three prices.
    void RentPlayer(SCardData const& d);
    std::uint32_t m_player = 0;
    std::uint32_t m_locked = 0;
    bool m_pending = false;
    // The layout's own normal picture of the main button, which legendary
    // and world-eleven players replace.
    std::optional<std::u16string> m_normalImage;
};

// The player detail graph of a card (player, grade, option): the dialog
// registered under "CPlayerDetailGraphDlg", else a log line.
void OpenPlayerDetailGraph(std::uint32_t player, std::uint32_t grade, int option);
