#pragma once
// Period-end, pre-match, substitution and added-time commentary: the
// half-time and full-time summaries, extra time and penalties, the
// shoot-out's outcome, the closing line, the kick-off lines, the 24-word
// introduction, and the substitution and added-time announcements.
#include <cstdint>

std::uint32_t AiAUDIO_descResultMargin();
// The words for a defeat, a draw and a win of the focus side.
void AiAUDIO_descMatchStory(std::uint32_t story[3]);
std::uint32_t AiAUDIO_descMatchSummary();

void AiAUDIO_onPeriodEnd(std::int32_t period);
void AiAUDIO_onKickOff();
bool AiAUDIO_onPeriodStart();
void AiAUDIO_onShootOutEnd();
void AiAUDIO_goldenGoalEnding();
void AiAUDIO_closingLine();

// The presentation cue listener's step.
void AiAUDIO_onPresentationCue(std::int32_t kind);
void AiAUDIO_computeIntro();
bool AiAUDIO_scheduleIntro();
bool AiAUDIO_armIntro();
void AiAUDIO_postIntro();
std::int32_t AiAUDIO_introWord(int n);

void AiAUDIO_onSubstitution(std::int32_t key, std::int32_t side);
bool AiAUDIO_saySubstitution();
std::uint32_t AiAUDIO_descSubstitution();
std::uint32_t AiAUDIO_descSubstitutionCount();
// t: the announced added time in seconds.
void AiAUDIO_sayAddedTime(std::int32_t seconds);
