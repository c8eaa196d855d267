#pragma once
// Item use on the team management screen: whether an item may be used on
// the selected player or the squad, the confirmation or input it asks, and
// the fields it appends to the item-use request (89) after the item serial;
// then what the server's answer changes. The screen supplies the facts and
// the dialogs through ITmItemHost.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CInPacket;
class INSTANTTEAM;

// What the item rules read of a player of the own league team.
struct STmItemPlayer {
    int kind = 0; // player table kind: 0 normal, 2 W, 3 legend, 4 world eleven
    bool seasonPlayer = false;
    int level = 0; // the level value
    int gamesPlayed = 0;
    bool acceptsDrinks = true, convertible = true, transferable = true;
    int statTotal = 0;
    std::u16string name;
};

struct STmItemContext {
    bool roomRecord = true, presetTeam = false;
    bool coopMatch = false;
    int gameType = 0;
    bool standalone = true, matchEntryMode = false;
    std::uint32_t selected = 0;
    INSTANTTEAM const* side0 = nullptr;
    std::vector<INSTANTTEAM const*> partners; // match entry: the partners' teams
    bool multiPlayRoom = false, singleCupMatch = false, guestMember = false;
    bool gradeAllowsLowerAi = true;
    int aiDifficulty = 2;
    int lockerExtension = 0; // the locker expansion's value, 0 without one
    bool feature47 = false;
};

class ITmItemHost {
public:
    virtual ~ITmItemHost() = default;
    virtual void Message(std::u16string const& text) = 0;
    virtual bool Confirm(std::u16string const& text) = 0;
    // The confirmation of an item that acts on a player (the drinks, the
    // experience transfer, the uniform card): the player's card, a number
    // of the player's record and the question.
    virtual bool ConfirmForPlayer(std::u16string const& text, std::uint32_t player, int number) = 0;
    // An edit dialog; nullopt when cancelled.
    virtual std::optional<std::u16string> EditText(std::u16string const& prompt, int maxChars) = 0;
    // The preferred-position popup's new code.
    virtual int ChoosePreferredPosition(std::uint32_t player) = 0;
    // The two-button box of the league grade; true for "등급조절".
    virtual bool AskGradeDown(std::u16string const& text) = 0;
    virtual void OpenGradeDown() = 0;

    virtual std::optional<STmItemPlayer> LeaguePlayer(std::uint32_t player) = 0;
    // The stored value of the owned item with this code; nullopt: none owned.
    virtual std::optional<int> OwnedItemValue(std::uint32_t code) = 0;
    virtual int OwnedItemCount(std::uint32_t code) = 0;
    virtual std::u16string ItemName(std::uint32_t code) = 0;
    virtual bool FixedAmountItem(std::uint32_t code) = 0;
    // The uniform cards the user's card pool holds.
    virtual int UniformCardCount() = 0;
    virtual int ExperienceForStatTotal(int statTotal) = 0;
    // The first banned word in the text, empty for none.
    virtual std::u16string BannedWord(std::u16string const& text) = 0;
    virtual bool IsKoreanName(std::u16string const& text) = 0;
};

struct STmItemUse {
    int result = 0;       // 1: the screen took the item
    bool cleared = false; // the request is emptied: nothing is sent
    std::vector<std::uint8_t> appended;
};
STmItemUse TmUseItem(std::uint32_t code, STmItemContext const& ctx, ITmItemHost& host);

// Which copies an answer changes and what the screen does next.
struct STmItemResult {
    int result = 0;
    bool refreshOwn = false, clearSelection = false, sendSaveTeam = false, refreshMatchEntry = false;
    bool send179 = false;
    std::u16string message;
    // The uniform-card result dialog: the player and the card value.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> uniformResult;
    // The answer's player and (for the jersey) number, for the screen's own
    // records such as the 3D preview list.
    std::uint32_t player = 0;
    std::uint16_t number = 0;
};
// Applies the answer for `code` to each copy of the team (side record 0,
// the own league team...); a copy without the player is skipped. A short
// answer throws the packet reader's error before anything changes.
STmItemResult TmApplyItemResult(std::uint32_t code, CInPacket& packet, std::vector<INSTANTTEAM*> const& copies,
                                ITmItemHost& host);

// The item-pool answer of a plain use (kind 7) carries the count used and
// the result after the item code, before the item's own fields; a use the
// server refused (a negative result) has none of them. True when the
// fields follow: always for the other kinds.
bool TmItemAnswerApplies(std::uint8_t kind, CInPacket& packet);

// The difficulty-down answer's u32: the difficulty the AI fell from, which
// the use sent and so is at least 1. Another value (0, or one past int's
// range, where the "from d to d - 1" message cannot be told) refuses the
// answer: nullopt, and nothing is shown.
std::optional<int> ReadDroppedDifficulty(CInPacket& packet);

// One injury step less: the days map to the injury icon's steps (1-2, 3-5,
// 6 and more), and a step down gives that step's longest stay.
int ReduceInjuryStep(int days);

// 89: u8 use kind (7, or 15 for catalogue category 70), u32 item code,
// u32 item serial, then what the screen appended.
constexpr std::uint16_t kItemUseMessage = 89;
std::vector<std::uint8_t> BuildItemUseBody(std::uint32_t code, std::uint32_t serial, bool category70,
                                           std::vector<std::uint8_t> const& appended);

// Codes only career teams may use.
bool IsCareerOnlyItem(std::uint32_t code);
