#pragma once
// The item rules' facts and dialogs for the user's own team: the league
// record's players, the user's item pool, the shop's catalogue, the static
// data's banned words and experience bands, the client's boxes and edit
// dialog.
#include "client/screens/team/parts/tmitems.h"

class CLeagueItemHost : public ITmItemHost {
public:
    void Message(std::u16string const& text) override;
    bool Confirm(std::u16string const& text) override;
    // The experience dialog when the program installed it (the dialog
    // lives above this module), else the yes/no box.
    bool ConfirmForPlayer(std::u16string const& text, std::uint32_t player, int number) override;
    std::optional<std::u16string> EditText(std::u16string const& prompt, int maxChars) override;
    // The preferred-position popup, run modally: its new code, 38 when
    // closed without a choice (which cancels the use).
    int ChoosePreferredPosition(std::uint32_t player) override;
    bool AskGradeDown(std::u16string const& text) override;
    void OpenGradeDown() override;
    std::optional<STmItemPlayer> LeaguePlayer(std::uint32_t player) override;
    std::optional<int> OwnedItemValue(std::uint32_t code) override;
    int OwnedItemCount(std::uint32_t code) override;
    std::u16string ItemName(std::uint32_t code) override;
    bool FixedAmountItem(std::uint32_t code) override;
    int UniformCardCount() override;
    int ExperienceForStatTotal(int statTotal) override;
    std::u16string BannedWord(std::u16string const& text) override;
    bool IsKoreanName(std::u16string const& text) override;
};

// The drinks whose amount is fixed (2500) rather than the stored value.
constexpr std::uint32_t kFixedDrinkA = 470400, kFixedDrinkB = 470600;

// Runs the experience dialog for a player: true when it was confirmed.
using FExpTransformationAsker = bool (*)(std::uint32_t player, int number, std::u16string const& question);
void SetExpTransformationAsker(FExpTransformationAsker asker);
FExpTransformationAsker GetExpTransformationAsker();
