// In-match chat commands: the table and the handler.
#include "engine/render/periphery/chatcommands.h"

#include <cstddef>
#include <string>

namespace SoccerNet {

namespace {

// Turns an in-match chat line into an action on the chat switch or the telemetry recorder, or
// decides that it stays chat text. ChatLineToSend passes local lines that start with a slash to
// HandleChatCommand, which cuts off the first word, finds its id in this table and acts through
// ChatCommandTarget. The functions keep no state of their own; the target holds it.
constexpr ChatCommandEntry kChatCommands[] = {
    {2, u"/대화차단"}, {2, u"/차단"},      {3, u"/차단해제"}, {1, u"/chat"},
    {4, u"/zorvak"},   {5, u"/render"}, {6, u"/telelog"},  {7, u"/rtti"},
};

std::size_t Length(const char16_t* s)
{
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

bool Equals(const char16_t* a, std::size_t n, const char16_t* word)
{
    // The length test comes first, so compare stays inside both texts and "/chatter" does not
    // match "/chat".
    return Length(word) == n && std::char_traits<char16_t>::compare(a, word, n) == 0;
}

void Block(ChatCommandTarget& t)
{
    // A repeated block returns here, so its notice does not show twice.
    if (!t.ChatEnabled()) return;
    t.SetChatEnabled(false);
    t.ShowSystemText(kChatTextBlocked, kChatSystemColour);
}

void Unblock(ChatCommandTarget& t)
{
    if (t.ChatEnabled()) return;
    t.SetChatEnabled(true);
    t.ShowSystemText(kChatTextUnblocked, kChatSystemColour);
}

bool TelemetryOpen(const ChatCommandTarget& t) { return t.TelemetryExists() && t.TelemetryPermitted(); }

}  // namespace

const ChatCommandEntry* ChatCommandTable(int* count)
{
    if (count) *count = int(sizeof kChatCommands / sizeof kChatCommands[0]);
    return kChatCommands;
}

std::int32_t FindChatCommand(const char16_t* word, std::size_t length)
{
    for (const ChatCommandEntry& e : kChatCommands)
        if (Equals(word, length, e.word)) return e.id;
    return 0;
}

bool HandleChatCommand(const char16_t* line, ChatCommandTarget& target)
{
    if (!line) return false;
    const std::size_t n = Length(line);
    std::size_t space = 0;
    while (space < n && line[space] != u' ') ++space;
    const std::int32_t id = FindChatCommand(line, space);
    // For "/chat off", space is 5 and argLength is 9 - 5 - 1 = 3. Without a space, arg is the
    // empty text at the terminator and matches no option.
    const char16_t* arg = space < n ? line + space + 1 : line + n;
    const std::size_t argLength = space < n ? n - space - 1 : 0;
    auto is = [&](const char16_t* word) { return Equals(arg, argLength, word); };
    switch (id) {
    case 1:
        if (is(u"on"))
            Unblock(target);
        else if (is(u"off"))
            Block(target);
        return true;
    case 2: Block(target); return true;
    case 3: Unblock(target); return true;
    case 4:
    case 5: return true;
    case 6:
        // Still handled when the recorder is closed, so the line is not sent as chat.
        if (!TelemetryOpen(target)) return true;
        if (is(u"on")) target.SetTelemetryLogging(true);
        if (is(u"off")) target.SetTelemetryLogging(false);
        if (is(u"savefile")) target.SetTelemetrySaveFile(true);
        if (is(u"postonly")) target.SetTelemetrySaveFile(false);
        return true;
    case 7:
        if (!TelemetryOpen(target)) return true;
        if (is(u"on")) target.SetTelemetryTypeInfo(true);
        if (is(u"off")) target.SetTelemetryTypeInfo(false);
        return true;
    default: return false;
    }
}

bool ChatLineToSend(const char16_t* line, bool fromLocalUser, ChatCommandTarget& target)
{
    if (!line) return false;
    if (!fromLocalUser) return true;
    // Commands are tried before the chat switch is read; otherwise "/chat on" could not turn
    // disabled chat back on.
    if (line[0] == u'/' && HandleChatCommand(line, target)) return false;
    if (!target.ChatEnabled()) {
        target.ShowSystemText(kChatTextNotSent, kChatSystemColour);
        return false;
    }
    return true;
}

}  // namespace SoccerNet
