#pragma once
// CResultEvaluationScore: the score line of the evaluation page (its child
// 1): both team names, their crests (or national flags), the score, the
// penalty shoot-out score and the outcome (win, loss or draw). It is filled
// from the engine's match record at each update, or from message 84 for
// matches the server reports.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

constexpr int kEvaluationScoreChild = 1;
constexpr std::uint16_t kResultScoreMessage = 84;
constexpr std::uint16_t kResultRewardMessage = 137;
constexpr int kScoreMyName = 0, kScoreTheirName = 1, kScoreMyCrest = 2, kScoreTheirCrest = 3, kScoreText = 4,
              kScoreMyShootOut = 5, kScoreTheirShootOut = 6, kScoreResult = 7;
// A user-made team's id is above this; its crest is this minus the team's
// custom crest.
constexpr std::int32_t kUserTeamIdBase = 950000;
// The crest value of a side: a user-made team's (above 950000) becomes
// 950000 minus the side's second crest value; `raw` keeps it.
std::int32_t CrestValue(std::int32_t value, std::int32_t secondCrest, bool raw);
constexpr char16_t kScoreFormat[] = u"%d - %d";
// The outcome's label in the Korean edition's own words, as every other
// text of the screen; the other editions take theirs from the string table
// (the English one "You Win", "You Lose", "Draw").
constexpr char16_t kScoreWinText[] = u"<font style=i>승리</font>";
constexpr char16_t kScoreLoseText[] = u"<font style=i>패배</font>";
constexpr char16_t kScoreDrawText[] = u"<font style=i>무승부</font>";

// The score's font size: 36, 26 when either count reaches 10, 20 when
// either reaches 100.
int ScoreFontSize(int goals1, int goals2);

// What the show operation shows; 1 is the user's side.
struct SResultScore {
    int result = -1;  // 0 win, 1 lose, 2 draw; others leave the label
    std::u16string name1, name2;
    std::int32_t team1 = 0, team2 = 0;
    int goals1 = 0, goals2 = 0, shootOut1 = 0, shootOut2 = 0;
};

namespace Tarn {
struct CParMatch;
}
// The score line from the engine's record with the user's team at
// `userIndex` (0 or 1); `worldCupStyle` keeps the raw team ids.
SResultScore ScoreFromMatch(Tarn::CParMatch const& match, int userIndex, bool worldCupStyle);

class CResultEvaluationScore : public CInrCtrl {
public:
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;

    void ShowScore(SResultScore const& score);
    // The loss was shown (the world-tour rematch offer reads it).
    bool Lost() const { return m_lost; }
    SResultScore const& Shown() const { return m_shown; }

private:
    bool m_lost = false;
    SResultScore m_shown;
};
