#pragma once
// The animation start-up that the engine set-up runs (ANIM_setup of
// engine/sim/game/subsystems.h): the animation graph, the instance pool and
// the match bank read from the data files. Locomotion tables and the bank's
// further users are built on top of MatchBank().
namespace MOVERT {
class AnimBank;
// The bank ANIM_setup loaded, or null when the file was missing or refused.
AnimBank* MatchBank();
// The data-file name of the match bank.
inline constexpr const char* kMatchBankFile = "data\\cmn\\be\\animlist.bin";
}  // namespace MOVERT
