#pragma once
// The my-cards page's recycling tab: five ticked uniform cards listed in a
// side list with a preview (their lowest card type, lowest grade and
// average total) and recycled into one new card (194 answered by 238),
// which rolls in the card open detail dialog.
#include "client/screens/cards/cardlist.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class COBPermanentData;

constexpr std::uint16_t kRecycleRequest = 194, kRecycleAnswer = 238;
constexpr int kRecycleCards = 5, kRecycleTimeoutMs = 600000;

// The card type names of the preview and of strengthening's messages, by
// the player record's card type ("" for 5 to 9 and unknown types).
std::u16string CardTypeName(std::int32_t type);
// "+1" to "+10" for grade indexes 0 to 9, "" beyond.
std::u16string CardGradeName(std::uint32_t grade);

// The preview of the ticked cards: "%s 이상" with the lowest card type's
// name (season types rank 3 or 4 at random, at each comparison:
// the client's generator), the
// lowest grade's name, and the average total (0 when a player or his
// first attribute set is missing). All empty with no card.
struct SRecyclePreview {
    std::u16string typeText, gradeText, averageText;
};
SRecyclePreview RecyclePreview(std::vector<SCardData> const& ticked, COBPermanentData const& data);
// The request body: u32 5, then each card's u64 serial and u32 player.
std::vector<std::uint8_t> RecycleRequestBody(std::vector<SCardData> const& ticked);

// A side list row: the empty-place picture (0), or the card's frame,
// grade, position, name, total and team; button 2 gives the card back.
class PCardRecycleListItem : public CInrCtrl {
public:
    enum : int { kEmpty = 0, kGiveBack = 2, kLine = 3, kPosition = 4, kFrame = 5, kGrade = 6, kTotal = 7, kName = 8,
                 kTeam = 9 };
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

// The five ticked cards, one per row.
class PCardRecycleList : public TSelCtrl<SCardData> {
public:
    PCardRecycleList();
};

// The preview panel: its texts 5, 6 and 7 are the recycling tab's.
class PCardRecycleResult : public CInrCtrl {
};

struct SCardRecycleSeam {
    // OK and Cancel; true on OK.
    std::function<bool(std::u16string const& text)> ask;
    // A box with OK (modeless when the tab asks for fewer or more cards).
    std::function<void(std::u16string const& text)> box;
    // The new card's dialog (open type 0, the four bytes, the card).
    std::function<void(SCard const& card, std::uint8_t const (&extra)[4])> openResult;
};
void SetCardRecycleSeam(SCardRecycleSeam seam);

class PCardRecycle : public CInrCtrl {
public:
    enum : int { kView = 1, kReload = 3, kRecycle = 4, kColours = 8, kSide = 9, kPreview = 10 };
    PCardRecycle();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;

    PRecycleList* List();
    PCardRecycleList* Side() { return GetChild<PCardRecycleList>(kSide); }
    std::vector<SCardData> Ticked();
    void Recycle();

private:
    void FillSide(std::vector<SCardData> const& ticked);
};
