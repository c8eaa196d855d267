#pragma once
// The player card face of the card screens and dialogs.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

// The player card face: the player it shows with its two options; its
// text child 1 carries the player's name.
class PCardPlayer : public CInrCtrl {
public:
    void SetCard(std::uint32_t player, int option1, int option2);
    std::uint32_t Player() const { return m_player; }
    int Option1() const { return m_option1; }
    int Option2() const { return m_option2; }

private:
    std::uint32_t m_player = 0;
    int m_option1 = -1, m_option2 = -1;
};
