#pragma once
// The in-match chat commands: the table of command words the chat manager
// knows and what each does to the chat switch and the telemetry recorder.
// Only the local user's lines reach the handler: a peer's line that begins
// with "/" is chat text like any other.
#include <cstddef>
#include <cstdint>

namespace SoccerNet {

struct ChatCommandEntry {
    std::int32_t id;
    const char16_t* word;
};
// The eight entries in table order.
const ChatCommandEntry* ChatCommandTable(int* count);
// The id of a command word by exact comparison (0: none).
std::int32_t FindChatCommand(const char16_t* word, std::size_t length);

// System texts of the language database the commands show.
constexpr std::int32_t kChatTextBlocked = 5000006;
constexpr std::int32_t kChatTextNotSent = 5000007;
constexpr std::int32_t kChatTextUnblocked = 5000008;
constexpr std::uint32_t kChatSystemColour = 0xffeeeeeeu;

// What the commands act on: the chat manager's switch and window, and the
// telemetry recorder (absent unless Exists).
class ChatCommandTarget {
public:
    virtual ~ChatCommandTarget() = default;
    virtual bool ChatEnabled() const = 0;
    virtual void SetChatEnabled(bool on) = 0;
    virtual void ShowSystemText(std::int32_t textId, std::uint32_t colour) = 0;
    virtual bool TelemetryExists() const { return false; }
    // The recorder's own permission flag or the engine's global one.
    virtual bool TelemetryPermitted() const { return false; }
    virtual void SetTelemetryLogging(bool) {}
    virtual void SetTelemetrySaveFile(bool) {}
    virtual void SetTelemetryTypeInfo(bool) {}
};

// Acts on a local user's line that begins with "/": true when it was one
// of the commands (ids 1 to 7), false when the chat manager keeps it.
bool HandleChatCommand(const char16_t* line, ChatCommandTarget& target);

// The chat manager's submit rule: a local line beginning with "/" goes to
// the command handler; a line that is not a command is sent unless chat is
// disabled (then the "not sent" text shows). Peers' lines are never
// commands. True when the line is chat text (a local one to be sent, a
// peer's to be shown).
bool ChatLineToSend(const char16_t* line, bool fromLocalUser, ChatCommandTarget& target);

}  // namespace SoccerNet
