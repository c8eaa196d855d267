// The in-match chat commands: the table, each command on the chat switch
// and the telemetry recorder, exact matching, and peers' lines kept away
// from the handler.
#include "engine/render/periphery/chatcommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SoccerNet;

// Checks the chat commands against a fake target that keeps the chat switch in memory and records
// system texts and telemetry calls in the order they arrive. The tests feed whole lines to
// HandleChatCommand or ChatLineToSend, then compare the return value and what the fake recorded. A
// new fake starts with chat, recorder and permission on, so a test sets only what it wants off.
// Calls on the same fake build on each other, so their order within a test matters.
struct FakeChat : ChatCommandTarget {
    bool enabled = true;
    bool telemetry = true, permitted = true;
    std::vector<std::int32_t> shown;
    std::vector<std::string> telemetryCalls;
    bool ChatEnabled() const override { return enabled; }
    void SetChatEnabled(bool on) override { enabled = on; }
    void ShowSystemText(std::int32_t id, std::uint32_t colour) override
    {
        // The colour is checked here for each text shown, which lets the cases compare ids alone.
        EXPECT_EQ(colour, 0xffeeeeeeu);
        shown.push_back(id);
    }
    bool TelemetryExists() const override { return telemetry; }
    bool TelemetryPermitted() const override { return permitted; }
    // Each setter and value leaves its own word, so one list proves both which switch was called
    // and in what order.
    void SetTelemetryLogging(bool on) override { telemetryCalls.push_back(on ? "log on" : "log off"); }
    void SetTelemetrySaveFile(bool on) override { telemetryCalls.push_back(on ? "save" : "post"); }
    void SetTelemetryTypeInfo(bool on) override { telemetryCalls.push_back(on ? "rtti on" : "rtti off"); }
};

TEST(ChatCommands, TheTableInOrder)
{
    int n = 0;
    const ChatCommandEntry* t = ChatCommandTable(&n);
    // Fatal on a mismatch, because the loop below reads eight entries through the bare pointer.
    ASSERT_EQ(n, 8);
    const std::pair<std::u16string, int> want[] = {{u"/대화차단", 2}, {u"/차단", 2},      {u"/차단해제", 3},
                                                   {u"/chat", 1},     {u"/zorvak", 4},   {u"/render", 5},
                                                   {u"/telelog", 6},  {u"/rtti", 7}};
    for (int i = 0; i < 8; ++i) {
        // Wrapped in a string so that characters are compared; two bare pointers would compare
        // addresses.
        EXPECT_EQ(std::u16string(t[i].word), want[i].first);
        EXPECT_EQ(t[i].id, want[i].second);
    }
}

TEST(ChatCommands, CommandsActOnTheChatSwitch)
{
    struct Case {
        const char* name;
        bool enabledBefore;
        const char16_t* line;
        // handled is the return value. A known word counts as handled even if its argument does
        // nothing, as "/chat maybe" shows.
        bool handled, enabledAfter;
        // Stays empty when the switch was already where the command wants it.
        std::vector<std::int32_t> shown;
    } cases[] = {
        {"chat on while on", true, u"/chat on", true, true, {}},
        {"chat off", true, u"/chat off", true, false, {5000006}},
        {"chat on while off", false, u"/chat on", true, true, {5000008}},
        {"chat alone", true, u"/chat", true, true, {}},
        {"chat with other argument", true, u"/chat maybe", true, true, {}},
        {"block (long word)", true, u"/대화차단", true, false, {5000006}},
        {"block (short word)", true, u"/차단 someone", true, false, {5000006}},
        {"block while blocked", false, u"/차단", true, false, {}},
        {"unblock", false, u"/차단해제", true, true, {5000008}},
        {"zorvak", true, u"/zorvak anything", true, true, {}},
        {"render", true, u"/render", true, true, {}},
        {"capitals are not a command", true, u"/CHAT off", false, true, {}},
        {"no command", true, u"/hello there", false, true, {}},
        {"word must match whole", true, u"/chatter off", false, true, {}},
    };
    for (const Case& c : cases) {
        FakeChat chat;
        chat.enabled = c.enabledBefore;
        EXPECT_EQ(HandleChatCommand(c.line, chat), c.handled) << c.name;
        EXPECT_EQ(chat.enabled, c.enabledAfter) << c.name;
        EXPECT_EQ(chat.shown, c.shown) << c.name;
    }
}

TEST(ChatCommands, TelemetrySwitchesNeedTheRecorderAndAPermission)
{
    FakeChat chat;
    for (const char16_t* line : {u"/telelog on", u"/telelog savefile", u"/telelog postonly", u"/telelog off",
                                 u"/rtti on", u"/rtti off", u"/telelog nonsense"})
        EXPECT_TRUE(HandleChatCommand(line, chat));
    // Seven lines give six calls: "/telelog nonsense" is handled but matches no option.
    EXPECT_EQ(chat.telemetryCalls,
              (std::vector<std::string>{"log on", "save", "post", "log off", "rtti on", "rtti off"}));
    FakeChat closed;
    closed.permitted = false;
    // Without permission the command is still consumed; only the setter call is left out, which
    // the empty lists below confirm.
    EXPECT_TRUE(HandleChatCommand(u"/telelog on", closed));
    FakeChat absent;
    absent.telemetry = false;
    EXPECT_TRUE(HandleChatCommand(u"/rtti on", absent));
    EXPECT_TRUE(closed.telemetryCalls.empty());
    EXPECT_TRUE(absent.telemetryCalls.empty());
}

TEST(ChatCommands, OnlyTheLocalUsersLinesAreCommands)
{
    FakeChat chat;
    // A peer's line that looks like a command is chat text; nothing changes.
    EXPECT_TRUE(ChatLineToSend(u"/chat off", false, chat));
    EXPECT_TRUE(ChatLineToSend(u"/차단", false, chat));
    EXPECT_TRUE(chat.enabled);
    EXPECT_TRUE(chat.shown.empty());
    // The local user's command is handled and not sent.
    EXPECT_FALSE(ChatLineToSend(u"/chat off", true, chat));
    EXPECT_FALSE(chat.enabled);
    // While chat is off, a plain line is not sent and the notice shows.
    EXPECT_FALSE(ChatLineToSend(u"hello", true, chat));
    // 5000006 comes from the local "/chat off" and 5000007 from the refused "hello"; the peer's
    // lines added nothing.
    EXPECT_EQ(chat.shown, (std::vector<std::int32_t>{5000006, 5000007}));
    // False here means handled as a command, not refused, and the next two lines depend on chat
    // being on again.
    EXPECT_FALSE(ChatLineToSend(u"/chat on", true, chat));
    EXPECT_TRUE(ChatLineToSend(u"hello", true, chat));
    EXPECT_TRUE(ChatLineToSend(u"/unknown words", true, chat));
}

}  // namespace
