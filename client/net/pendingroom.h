#pragma once
// Process-wide records that the connection's handlers share with the
// screens: the automatic private room waiting to be created (written by the
// automatic-match and invitation messages, read when the room request is
// built here or after a move to another server) and the world-cup-match
// flag.
#include <cstdint>

struct SPendingAutoRoom {
    std::uint32_t inProgress = 0;
    std::uint32_t roomKey = 0;
    std::uint8_t matchKind = 0;
    std::uint8_t option1 = 0;
    std::uint8_t option2 = 0;
    std::uint32_t flag = 0;
    std::uint32_t number1 = 0;
    std::uint32_t number2 = 0;
    std::uint8_t roomType = 77;
    std::uint32_t lastNumber = 0;
    std::uint32_t rememberedServer = 0xFFFFFFFFu;
    std::uint16_t rememberedCompanion = 0xFFFF;
    std::uint32_t pendingRoom = 0;
    std::uint32_t pendingPort = 0;
};

SPendingAutoRoom& PendingAutoRoom();

// Non-zero while a world-cup match is under way.
std::uint32_t& WorldCupMatchFlag();
