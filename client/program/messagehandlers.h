#pragma once
// The program's message handlers: every row of the connection's two id
// tables gets the handler of the subsystem that owns the message.
#include <cstdint>

class CClientSocket;

constexpr std::uint16_t kMatchSetupMessage = 71;

void RegisterMessageHandlers(CClientSocket& socket);
