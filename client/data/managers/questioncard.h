#pragma once
// The question cards' shared small types: which card a screen serves and
// the player kinds it takes, and the texts of the chosen list's result
// codes (the pool's own checks and the server's answers share them).
#include <cstdint>
#include <string>
#include <vector>

// Card type 0 the black question card, 1 the W black question card, 2 and
// 3 the legendary and world-eleven choose-player cards.
struct sBlackCardType
{
    std::int32_t cardType = 0;
    std::vector<std::int32_t> allowedKinds {0};

    // Sets the type and rebuilds the allowed kinds: 0 {0}, 1 {2}, 2 and 3
    // {0, 2}, any other none.
    void SetType(std::int32_t type);
    bool AllowsKind(std::int32_t kind) const;
    // The kinds a card type allows (SetType's table).
    static std::vector<std::int32_t> KindsOf(std::int32_t type);
};

// 40 for the W black card (type 1), 30 for any other.
inline int QuestionCardMaximum(std::int32_t type) { return type == 1 ? 40 : 30; }

// The text of a result code 1 to 5 with the list's maximum; the empty text
// for 0 and any other code.
std::u16string GetQuestionCardResultText(int code, int maximum);
