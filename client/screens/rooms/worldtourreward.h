#pragma once
// The world-tour marks: PWorldTourReward, the reward of the result screen
// (its child 6: the value message 215 brings, shown with its label) and the
// blessing tier of a room's group leader (the team management's children 9
// and 10); PWorldTourRewardUser, the tier of a user row.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

constexpr int kResultWorldTourRewardChild = 6;
constexpr int kWorldTourRewardValue = 1;

class PWorldTourReward : public CInrCtrl {
public:
    // Shows the pane with the value.
    void SetReward(std::uint32_t value);
    std::uint32_t Reward() const { return m_value; }
    // A blessing tier's mark (1 gold, 2 silver, 3 bronze): the pane shown
    // with child n - 1 alone; any other tier shows it empty.
    void ShowTier(std::int32_t tier);

private:
    std::uint32_t m_value = 0;
};

// The blessing marks of a user row: three images, gold, silver, bronze.
class PWorldTourRewardUser : public CInrCtrl {
public:
    void ShowTier(std::int32_t tier);
};
