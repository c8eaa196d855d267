#pragma once
// The program's message handlers: every row of the connection's two id
// tables gets the handler of the subsystem that owns the message.
#include <cstdint>

class CClientSocket;

constexpr std::uint16_t kMatchSetupMessage = 71;
// The cases the dispatcher handles itself.
constexpr std::uint16_t kTeamSelectAnswerMessage = 4;  // u8, u32, u32: the two values
constexpr std::uint16_t kUserFlagMessage = 20;         // u8 flag, u32 a, u32 b
constexpr std::uint16_t kUserFlagClearMessage = 22;    // u32 a, u32 b
constexpr std::uint16_t kTeamRecordValueMessage = 25, kTeamRecordValue2Message = 26;
constexpr std::uint16_t kRoomLeftMessage = 44;
constexpr std::uint16_t kSimulationValueMessage = 90;
constexpr std::uint16_t kInvitationStateMessage = 124;
constexpr std::uint16_t kTeamRecordIdsClearMessage = 140;
constexpr std::uint16_t kBoosterMessage = 157;
constexpr std::uint16_t kExtraValuesMessage = 353;

void RegisterMessageHandlers(CClientSocket& socket);
