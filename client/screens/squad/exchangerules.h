#pragma once
// The swap rules of the player exchange screen, apart from its panes: the
// swap list with its undo, the limits of both modes, the cards a team move
// uses, the dream-team confirmation (message 71) and the name search's
// length rule.
#include <cstdint>
#include <string>
#include <vector>

class CSendPacket;

constexpr std::uint16_t kDreamTeamMessage = 71;
constexpr std::uint16_t kDreamTeamReply = 104;
constexpr int kDreamTeamTimeoutMs = 600000;
constexpr std::uint32_t kDreamTeamCoupon = 401200;
// Extension cards: one more player carried per card; the second kind only
// for league 900001 with feature 34.
constexpr std::uint32_t kTransferExtensionCard = 260100;
constexpr std::uint32_t kSpecialExtensionCard = 261100;
constexpr std::uint32_t kPositionReleaseCard = 190200;
constexpr std::int32_t kSpecialLeague = 900001;
// Message 71 counts its entries in one byte.
constexpr std::size_t kMaxDreamTeamSwaps = 255;

constexpr char16_t kSwapsUsedUpText[] = u"교체가능한 인원을 모두 사용하였습니다.";
constexpr char16_t kAlreadySwappedText[] = u"이미 교체된 선수는 원래대로 되바꾸는 것만 가능합니다.";
constexpr char16_t kSameTeamSwapText[] = u"같은 팀으로 옮기는 경우는 같은 선수끼리만 교체할 수 있습니다.";
constexpr char16_t kGoalkeeperSwapText[] = u"골키퍼는 선호하는 포지션이 다른 선수로 교체할 수 없습니다.";
constexpr char16_t kLineSwapText[] = u"선호하는 포지션이 다른 선수는 교체할 수 없습니다.";
constexpr char16_t kReleaseCardUseText[] = u"이대로 팀을 확정하시면\n%s 아이템을 %d개 사용합니다.";
constexpr char16_t kTwoLettersText[] = u"두 글자 이상 입력하십시오.";

// How many players a manager of the level carries to a new team: 3 from
// level 40, 2 from 10, else 1.
int ExchangeLevelAllowance(int managerLevel);

struct SExchangeEntry {
    std::uint32_t leaving = 0;  // left the squad (list A)
    std::uint32_t joining = 0;  // joined it (from list B)
    std::uint8_t squadPosition = 0;  // the joining player's squad position before
    bool operator==(SExchangeEntry const&) const = default;
};

// One side of a swap: the player's id, his line (0 goalkeeper to 3 attack)
// and his squad position code; the team he stands in.
struct SExchangeSide {
    std::uint32_t player = 0;
    int line = 0;
    std::uint8_t squadPosition = 0;
    std::uint32_t team = 0;
};

enum class EExchange {
    Swapped,  // entry added, players exchanged
    Undone,  // an earlier swap of the two taken back, players exchanged
    AlreadySwapped,
    UsedUp,
    SameTeam,
    Goalkeeper,
    NoReleaseCard,
};

class CExchangeLedger {
public:
    // The position-release cards held in a usable state for count swaps.
    using ReleaseCheck = bool (*)(void* owner, int count);

    void Reset(bool teamMove, int limit);
    void SetLimit(int limit) { m_limit = limit; }
    // The rules of one swap of a (list A) with b (list B); on Swapped and
    // Undone the caller exchanges the two records. releaseNotice is set when
    // the swap takes one more position-release card.
    EExchange Exchange(SExchangeSide const& a, SExchangeSide const& b, ReleaseCheck release, void* owner,
                       bool* releaseNotice = nullptr);

    std::vector<SExchangeEntry> const& Entries() const { return m_entries; }
    std::uint8_t PositionChanges() const { return m_positionChanges; }
    int Limit() const { return m_limit; }
    bool TeamMove() const { return m_teamMove; }
    int SwapsLeft() const { return m_limit - static_cast<int>(m_entries.size()); }

private:
    std::vector<SExchangeEntry> m_entries;
    int m_limit = 0;
    std::uint8_t m_positionChanges = 0;
    bool m_teamMove = false;
};

// The refusal text of a result (empty for Swapped and Undone).
std::u16string ExchangeRefusalText(EExchange result);

// The cards a team move with n swaps uses beyond the level allowance: the
// second kind first, then the first; covered false when the held cards do
// not pay for every extra swap.
struct SExchangeCards {
    int special = 0;
    int extension = 0;
    bool covered = true;
};
SExchangeCards ExchangeCardsUsed(int swaps, int levelAllowance, int specialHeld, int extensionHeld);

// 71: u16 id, u8 entry count, u8 position changes, then per entry from the
// last made: u32 joining, u32 leaving.
CSendPacket MakeDreamTeamRequest(CExchangeLedger const& ledger);

// The name search's text rule: at least two characters, or one wide
// character: for nation 1 a character whose form in the system code page
// has a lead byte 176-254 and a trail byte above 160, for the others a
// non-ASCII character that the nation's character rule accepts.
bool IsSearchTextLongEnough(std::u16string const& text, int nation);
