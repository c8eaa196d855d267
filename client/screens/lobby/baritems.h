#pragma once
// The main bar's usable-item list: which items the user can use, or buy and
// use, on the current screen, in the order of the refill's passes (benefit
// items, the screen's own, general items, box keys), padded with empty rows
// to whole pages; and the daily counters the server reports back.
#include "client/data/managers/itemcodes.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CInPacket;

constexpr std::uint32_t kDailyTicketItem = 440100;
constexpr std::uint32_t kTicketOwnedFlagItem = 440300;
// At most this many free uses of each recovery item a day.
constexpr int kRecoveryFreeUses = 5;
constexpr std::uint32_t kSilentPCRoomItem = 710000;
constexpr std::int32_t kRecoveryCounterRecord = 200;

// IsMainBarUsableItem and IsRecoveryItem: client/data/managers/itemcodes.h.
bool IsUnlimitedTermItem(std::uint32_t code);
// The code is listed in the static table "UniformCardTerm.db".
bool IsUniformCardTermItem(std::uint32_t code);
// Free uses of a recovery item taken today, by its digit of the league
// context's counter record (hundreds 610200, tens 610500, units 610600).
int RecoveryUsesToday(std::uint32_t code, std::int32_t digits);

// A catalogue product as the refill reads it.
struct SBarProduct {
    std::uint32_t code = 0;
    bool saleHidden = false;
    char16_t kind = 0;  // 'P': not for this list
    bool perUse = false;
    std::u16string listA, listB;  // screen letters
    std::int64_t stampSeconds = 0;  // the record's time stamp, whole seconds
    bool boxKey = false;
    std::u16string name, second, description;
};
// An owned item (an active entry).
struct SBarOwned {
    std::uint32_t code = 0;
    bool isBox = false;
    std::u16string boxListA;  // the box record's list A (boxes only)
    bool uniformCardTerm = false;
};

// The session's counters of the item list.
struct SBarCounters {
    std::uint16_t premiumItemCount = 0;
    std::uint16_t ticketDailyLimit = 0;
    std::uint16_t premiumGrade = 0;
    std::map<std::uint32_t, std::int32_t> dailyItemUses;
    std::map<std::uint32_t, std::int32_t> pcRoomItemUses;
    bool ownsTicketItem = false;
};
SBarCounters& BarCounters();

// Everything else the refill decides on.
struct SBarContext {
    char16_t screenLetter = 0;
    bool cardScreen = false;
    bool cardMode = false;
    bool pcRoom = false;      // PC-room benefits or a test server
    bool testServer = false;
    bool member = false;      // the premium membership is active
    bool pcRoomBonus8 = false;
    // The league context's free-data value 200 (the recovery items' uses
    // today as digits).
    std::int32_t recoveryUsesDigits = 0;
};

struct SBarRow {
    std::uint32_t code = 0;  // 0: an empty row
    int kind = 0;
    bool fromCatalogue = false;
};

// The refill's passes; rows padded to a non-zero multiple of pageSize (a
// size below 1 counts as 1).
std::vector<SBarRow> BuildBarRows(std::vector<SBarProduct> const& catalogue, std::vector<SBarOwned> const& owned,
                                  SBarCounters& counters, SBarContext const& ctx, int pageSize);

// A row of the list: the bar keeps a row of its own, made from the refill's
// passes (not the displayed item OBDPItemEx of the other item lists). The
// record kind is 0 for a catalogue product and 3 for an owned entry (-1
// none); the free source 0 for an owned or plain entry, 1 a PC-room daily
// free item, 2 and 3 a main-bar membership allowance, 4 a recovery-item
// membership allowance; the new flag marks an entry that has just come.
class SBarItemRow : public CTRLDATA {
public:
    std::uint32_t code = 0;
    int recordKind = -1;
    int freeSource = 0;
    int newFlag = 0;
    // The owned count of a kind-3 entry.
    std::int32_t ownedCount = 0;
    std::u16string name, second, description;
    bool FromCatalogue() const { return recordKind == 0; }
};
// The same entry: kept selected across refills.
inline bool SameRecord(SBarItemRow const& a, SBarItemRow const& b)
{
    return a.recordKind == b.recordKind && a.code == b.code && a.freeSource == b.freeSource &&
           a.newFlag == b.newFlag && (a.recordKind != 3 || a.ownedCount == b.ownedCount);
}

// The tooltip text of a row; empty when the name is.
std::u16string ItemTooltipText(std::uint32_t code, std::u16string const& name, std::u16string const& second,
                               std::u16string const& description);

// Messages 99 and 155 (after the id); return whether the list needs a
// refill. Texts for a message box go to `box` (empty: none).
bool ReadItemUseCounters(CInPacket& in, SBarCounters& c, bool member, std::u16string& box);
bool ReadPCRoomItemUse(CInPacket& in, SBarCounters& c, std::u16string& box);

// The daily limits the list reads (the static data's rules by default).
struct SBarLimits {
    int (*pcRoomLimit)(int code) = nullptr;
    int (*freeAllowance)(int code, int grade) = nullptr;
};
void SetBarLimits(SBarLimits limits);
int BarPCRoomLimit(std::uint32_t code);
int BarFreeAllowance(std::uint32_t code, int grade);

// The catalogue and owned items the refill walks, from the shop and the
// item pool (installed by the subsystems that own them; empty by default).
struct SBarSources {
    std::vector<SBarProduct> (*catalogue)() = nullptr;
    std::vector<SBarOwned> (*owned)() = nullptr;
};
void SetBarSources(SBarSources sources);
SBarSources const& BarSources();
