// The guide over the sample layouts and script: the script contract against
// Debian's lua5.1, the menu balloon's pages and layout, the talk balloon's
// stepping and arrow, the farewell, the event list, and the scripts that
// must close the guide silently.
#include "client/screens/lobby/guide.h"

#include "client/data/managers/handlerrecords.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainbar.h"
#include "client/handlers/eventmessages.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "platform/base/utf.h"
#include "platform/testing/capture.h"
#include "platform/testing/runfolder.h"

#include <filesystem>
#include <sstream>

namespace {

// The text the replacement reader hands out. SetGuideScriptReader takes a plain function pointer,
// which can carry no state, so the text has to live outside the reader. Empty stands for a script
// that is absent.
std::string g_script;
bool ReadTestScript(std::string& out)
{
    // An empty text is reported as a failed read and leaves out untouched, so a case can play an
    // absent script without a file or a pack.
    if (g_script.empty())
        return false;
    out = g_script;
    return true;
}

// The sample script without its first three bytes, the UTF-8 mark. A replacement reader's text is
// used without the mark, and the lua5.1 interpreter would reject those bytes at the start of a
// file. The cut is unconditional, so the sample file has to begin with the mark or real script
// text is lost.
std::string SampleScript()
{
    std::ifstream in(TestSourceDir() / "data/sample/lua/reference.lua", std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    return s.substr(3);  // the mark
}

// The state the tests touch outlives a single test: the script reader, g_script, the main bar and
// the farewell flag. The fixture sets or resets these around each test; a test that installs a
// page source, a clock, services or handlers takes them out itself.
class guide_Script : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        ASSERT_NE(main->Init(), nullptr);
        // The farewell flag is never cleared by the program, so a goodbye said in one test would
        // make the first close of the next one silent.
        ResetGuideFarewellForTesting();
        COBLuaScripter::GetInstance()->SetNation(0);
        ASSERT_NE(CMainBar::GetInstance(), nullptr);
    }
    void TearDown() override
    {
        // With no reader set the script comes from the packs again, which the tests that call
        // ReadGuideScript without UseScript depend on.
        SetGuideScriptReader(nullptr);
        g_script.clear();
        CMainBar::Destroy();
        LobbySuite::TearDown();
    }
    // May be called several times in one test. Each run reads the script afresh, so the next run
    // takes the new text, even in a guide that is already open. Globals of an earlier script stay
    // in the Lua state unless the new text overwrites them.
    void UseScript(std::string text)
    {
        g_script = std::move(text);
        SetGuideScriptReader(&ReadTestScript);
    }
    // Only for panes that are text controls: the cast gives null for anything else and the call
    // goes through it unchecked.
    static std::u16string Text(CPane* p) { return dynamic_cast<CTxtCtrl*>(p)->GetText(); }
    static int Y(CPane* p)
    {
        int x, y;
        p->GetPosition(x, y);
        return y;
    }
};

// A topic script with n topics and msgcount 3 topics that say which step
// they were asked for.
std::string TopicScript(int topics, int enddialog = 0)
{
    // Menu_Count is one more than the number of topics, and the titles start at Menu01: 7 topics
    // give a count of 8 and the keys Menu01 to Menu07. Topic answers by msgno: steps 1 and 2 ask
    // for the arrow, step 3 returns -1, and a step outside the table falls to 0. Step 2 alone has
    // direction 7, which matches no arrow. GoodByeDialog counts two messages but sets one, so the
    // second page is empty.
    return "NumberData = {} StringData = {}\n"
           "function MenuDialog()\n"
           "  NumberData['Menu_Count'] = " +
           std::to_string(topics + 1) +
           "\n"
           "  StringData['MenuTitle'] = 'Title'\n"
           "  StringData['Func'] = 'Topic'\n"
           "  for i = 1, NumberData['Menu_Count'] - 1 do StringData[string.format('Menu%02d', i)] = 'T' .. i end\n"
           "  return 0\n"
           "end\n"
           "steps = {}\n"
           "function Topic()\n"
           "  table.insert(steps, NumberData['msgno'])\n"
           "  NumberData['msgcount'] = 3\n"
           "  for i = 1, 3 do StringData['Message' .. i] = 'M' .. i end\n"
           "  NumberData['next'] = 1\n"
           "  NumberData['indicator'] = ({[1] = 1, [2] = 1, [3] = -1})[NumberData['msgno']] or 0\n"
           "  NumberData['direction'] = NumberData['msgno'] == 2 and 7 or 2\n"
           "  NumberData['xpos'] = 100 NumberData['ypos'] = 200\n"
           "  return 0\n"
           "end\n"
           "function GoodByeDialog() NumberData['msgcount'] = 2 StringData['Message1'] = 'Bye' "
           "NumberData['enddialog'] = " + std::to_string(enddialog) + " return 0 end\n"
           "function NoGuide() NumberData['msgcount'] = 1 StringData['Message1'] = 'None' return 0 end\n";
}

TEST_F(guide_Script, TheSampleScriptReadsBackWhatLua51Gives)
{
    // The client's second MenuDialog run for page 1.
    CGuideRun run;
    // Keys have to be declared before the run, since only declared keys are read back. The set
    // here must match the tables written for the interpreter below.
    run.Number(u"pane", 1);
    run.String(u"MenuTitle");
    run.Number(u"Menu_Count", 0);
    for (int i = 0; i < 7; ++i)
        run.String(LobbyFormat(u"Menu%02d", i));
    run.Number(u"expression", 0);
    run.String(u"Func");
    std::string script;
    // Checked apart from the run, which reads the script itself, so that an unreadable pack is
    // told apart from a function that fails.
    ASSERT_TRUE(ReadGuideScript(script)) << "the packed script";
    ASSERT_TRUE(run.Run(u"MenuDialog"));
    // The same inputs in the real interpreter.
    const std::filesystem::path file = std::filesystem::path(TemporaryFolderUntilExit("ob2guide")) / "reference.lua";
    // The stream is a temporary: it is closed and flushed at the end of this statement, before the
    // interpreter opens the file. The appended lines replace both tables with the inputs declared
    // above and then print the results one per line.
    std::ofstream(file) << SampleScript()
                        << "\nNumberData = {pane = 1, Menu_Count = 0, expression = 0}\n"
                           "StringData = {MenuTitle = '', Func = '', Menu00 = '', Menu01 = '', Menu02 = '', Menu03 = '', "
                           "Menu04 = '', Menu05 = '', Menu06 = ''}\n"
                           "print(MenuDialog())\n"
                           "print(NumberData.Menu_Count) print(NumberData.expression)\n"
                           "print(StringData.MenuTitle) print(StringData.Func)\n"
                           "for i = 0, 6 do print(StringData[string.format('Menu%02d', i)]) end\n";
    std::istringstream real(CommandOutput("lua5.1 '" + file.string() + "'"));
    std::string line;
    // Each call consumes one line of the interpreter's output, so the checks below must stay in
    // the order of the print calls, with one call for each printed value.
    auto next = [&] {
        std::getline(real, line);
        return line;
    };
    // The first printed line is MenuDialog's own result; a negative one would count as a failure
    // in the client.
    EXPECT_EQ(next(), "0");
    EXPECT_EQ(std::to_string(run.GetNumber(u"Menu_Count")), next());
    EXPECT_EQ(std::to_string(run.GetNumber(u"expression")), next());
    EXPECT_EQ(platform::Utf16ToUtf8(run.GetString(u"MenuTitle")), next());
    EXPECT_EQ(platform::Utf16ToUtf8(run.GetString(u"Func")), next());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(platform::Utf16ToUtf8(run.GetString(LobbyFormat(u"Menu%02d", i))), next()) << i;
    // Agreement alone would also hold if both sides returned the same wrong number, so the value
    // is pinned. A count of 7 means six topics, Menu01 to Menu06.
    EXPECT_EQ(run.GetNumber(u"Menu_Count"), 7);
}

TEST_F(guide_Script, ScriptsThatFailCloseTheGuideSilently)
{
    struct Case {
        char const* name;
        std::string script;
    };
    // Where a script sets Menu_Count to 3, an empty menu can only come from the failure under test
    // and not from the count. The endless loop passes only if the run is cut off. In plain Lua 5.1
    // loadfile returns nil for a file it cannot compile and io.open returns a handle, both without
    // raising an error, so these two cases show that the call itself ends the run.
    Case cases[] = {
        {"missing", ""},
        {"does not load", "NumberData = {} StringData = {} function MenuDialog( return 0 end"},
        {"no such function", "NumberData = {} StringData = {} MenuDialog = nil"},
        {"a negative result", "NumberData = {} StringData = {} function MenuDialog() NumberData['Menu_Count'] = 3 return -1 end"},
        {"Menu_Count 0", "NumberData = {} StringData = {} function MenuDialog() NumberData['Menu_Count'] = 0 return 0 end"},
        {"never returns", "NumberData = {} StringData = {} function MenuDialog() while true do end end"},
        {"reads a file", "NumberData = {} StringData = {} function MenuDialog() dofile('/etc/passwd') NumberData['Menu_Count'] = 3 return 0 end"},
        {"loads a file", "NumberData = {} StringData = {} function MenuDialog() local f = loadfile('/etc/passwd') NumberData['Menu_Count'] = 3 return 0 end"},
        {"opens a file", "NumberData = {} StringData = {} function MenuDialog() io.open('/etc/passwd') NumberData['Menu_Count'] = 3 return 0 end"},
    };
    for (Case const& c : cases) {
        UseScript(c.script);
        if (c.script.empty())
            SetGuideScriptReader(&ReadTestScript);
        // Every case gets its own guide and closes it, so that none is left for FindGuideMain to
        // find in the button check at the end.
        ZRef<PGuideMain> guide = CreateGuideMain();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->Menu()->ShowMenuDialog(1), 0) << c.name << " " << guide->Menu()->EntryCount();
        guide->Close();
    }
    // Through the bar's guide button: the guide is closed again. (Globals of
    // earlier runs stay in the shared state: the script drops them.)
    UseScript("NumberData = {} StringData = {} NoGuide = nil MenuDialog = nil");
    // Emptied here so that the later check covers only what the button press reports.
    host.boxes.clear();
    GetGuidePage(nullptr);
    // Page 1 sends the button to the topic menu; page 0 would open the no-guide talk instead. The
    // lambda captures nothing, as it must to convert to the plain function pointer.
    SetGuidePageSource([](CPane*) { return 1; });
    CMainBar::Published()->OpenGuide();
    EXPECT_EQ(FindGuideMain(), nullptr);
    EXPECT_TRUE(host.boxes.empty()) << "nothing is reported";
    SetGuidePageSource(nullptr);
}

TEST_F(guide_Script, AScriptWithoutTheMarkCountsAsAbsent)
{
    std::map<std::string, std::string> files = SampleLayoutFiles();
    // The same script goes in first without and then with the mark, so the mark is the only
    // difference between the two results.
    files["lua/reference.lua"] = SampleScript();
    // The old region is destroyed first. Assigning the new one directly would construct it while
    // the old one still existed.
    region.reset();
    region = std::make_unique<TextTestRegion>("korea", files);
    std::string out;
    EXPECT_FALSE(ReadGuideScript(out));
    files["lua/reference.lua"] = "\xEF\xBB\xBF" + SampleScript();
    region.reset();
    region = std::make_unique<TextTestRegion>("korea", files);
    EXPECT_TRUE(ReadGuideScript(out));
}

// The balloon shrinks with the rows of the current page, 16 pixels each: five rows put the bottom
// at 140, and the second page has two, three fewer, so 140 - 3 * 16 = 92.
TEST_F(guide_Script, SevenTopicsMakeTwoPagesWithTheBottomAt140And92)
{
    UseScript(TopicScript(7));
    ZRef<PGuideMain> guide = CreateGuideMain();
    PGuideMsg* menu = guide->Menu();
    ASSERT_EQ(menu->ShowMenuDialog(3), 1);
    EXPECT_EQ(menu->Title(), u"Title");
    PGuideMsgList* list = menu->List();
    // The list holds the topics of both pages; paging changes which rows are shown, not the items.
    ASSERT_EQ(list->ItemCount(), 7);
    EXPECT_EQ(list->Items()[0]->index, 1);
    EXPECT_EQ(list->Items()[6]->title, u"T7");
    EXPECT_EQ(list->Items()[6]->function, u"Topic");
    // The page passed to ShowMenuDialog is kept in each topic, although this script ignores it.
    EXPECT_EQ(list->Items()[6]->page, 3);
    CPane* left = menu->Left();
    EXPECT_EQ(Y(left->GetChildByIndex(PGuideMsg::kBottom)), 140);
    EXPECT_EQ(Y(left->GetChildByIndex(PGuideMsg::kNext)), 145);
    EXPECT_EQ(Text(left->GetChildByIndex(PGuideMsg::kCounter)), u"1/2");
    for (int r = 1; r < 5; ++r)
        EXPECT_EQ(Y(list->GetChildByIndex(r)), 16 * r) << r;
    // Taken after the first fill, to compare with the rectangle once the page has changed.
    const PANERECT grown = list->GetRect();
    // The path is relative to the pane that receives the click: child 0 of the menu is its left
    // part, which holds the button.
    ZRef<CPaneID> next = CPaneID::Make({0, PGuideMsg::kNext});
    menu->OnChildBtnClicked(next, 0);
    EXPECT_EQ(Y(left->GetChildByIndex(PGuideMsg::kBottom)), 92);
    EXPECT_EQ(Text(left->GetChildByIndex(PGuideMsg::kCounter)), u"2/2");
    EXPECT_FALSE(left->GetChildByIndex(PGuideMsg::kNext)->IsEnabled());
    EXPECT_EQ(list->GetRect(), grown) << "refreshes do not grow the list again";
    // Exactly five: one page of five rows; none: laid out as five rows.
    UseScript(TopicScript(5));
    // Five topics are the edge case: they fill one page exactly and must not produce an empty
    // second one.
    ZRef<PGuideMain> five = CreateGuideMain();
    ASSERT_EQ(five->Menu()->ShowMenuDialog(3), 1);
    EXPECT_EQ(Y(five->Menu()->Left()->GetChildByIndex(PGuideMsg::kBottom)), 140);
    EXPECT_EQ(Text(five->Menu()->Left()->GetChildByIndex(PGuideMsg::kCounter)), u"1/1");
}

TEST_F(guide_Script, ATopicStepsThroughItsMessagesAndItsArrow)
{
    UseScript(TopicScript(2));
    ZRef<PGuideMain> guide = CreateGuideMain();
    ASSERT_EQ(guide->Menu()->ShowMenuDialog(3), 1);
    // A click on the first topic row.
    ZRef<CPaneID> row = CPaneID::Make({0, 0, 5, 0, 0});
    EXPECT_EQ(guide->OnChildBtnClicked(row, 0), 0);
    PGuideTalk* talk = guide->Talk();
    EXPECT_TRUE(talk->IsVisible());
    EXPECT_FALSE(guide->Menu()->IsVisible());
    // The messages are all there as soon as the topic starts, while the arrow's values are asked
    // of the script again for each step.
    EXPECT_EQ(talk->Messages(), (std::vector<std::u16string> {u"M1", u"M2", u"M3"}));
    CPane* left = talk->Left();
    EXPECT_EQ(Text(left->GetChildByIndex(PGuideTalk::kSmallText)), u"M1");
    ASSERT_NE(talk->Indicator(), nullptr) << "indicator 1 opens the arrow";
    EXPECT_TRUE(talk->Indicator()->GetChildByIndex(1)->IsVisible()) << "direction 2";
    ZRef<CPaneID> next = CPaneID::Make({0, PGuideTalk::kNext});
    talk->OnChildBtnClicked(next, 0);
    EXPECT_EQ(Text(left->GetChildByIndex(PGuideTalk::kSmallText)), u"M2");
    ASSERT_NE(talk->Indicator(), nullptr);
    // Direction 2 showed child 1 of the four arrows. With 7 the indicator stays open but none of
    // the four is visible.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(talk->Indicator()->GetChildByIndex(i)->IsVisible()) << "direction 7 shows no arrow";
    talk->OnChildBtnClicked(next, 0);
    EXPECT_EQ(Text(left->GetChildByIndex(PGuideTalk::kSmallText)), u"M3");
    EXPECT_NE(talk->Indicator(), nullptr) << "a negative indicator keeps the arrow";
    // Current counts from 0, so the third click moves from 2 to 3, one past the last message. The
    // script is then asked for step 4, which its table lacks, and answers with indicator 0.
    talk->OnChildBtnClicked(next, 0);
    EXPECT_EQ(talk->Current(), 3);
    EXPECT_EQ(Text(left->GetChildByIndex(PGuideTalk::kSmallText)), u"M3") << "one past the last keeps the text";
    EXPECT_EQ(talk->Indicator(), nullptr) << "indicator 0 removes it";
    // The position stops at the number of messages, so one click back is enough to return to the
    // last message.
    talk->OnChildBtnClicked(next, 0);
    EXPECT_EQ(talk->Current(), 3);
    ZRef<CPaneID> prev = CPaneID::Make({0, PGuideTalk::kPrev});
    talk->OnChildBtnClicked(prev, 0);
    EXPECT_EQ(talk->Current(), 2);
}

// The sample guide's first league topic talks of the action button at the
// bottom right ("경기시작"): its arrow points down at that button of the
// main bar, just above it.
TEST_F(guide_Script, TheSampleLeagueTopicPointsAtTheActionButton)
{
    UseScript(SampleScript());
    ZRef<PGuideMain> guide = CreateGuideMain();
    ASSERT_EQ(guide->Menu()->ShowMenuDialog(1), 1);
    ZRef<CPaneID> row = CPaneID::Make({0, 0, 5, 0, 0});
    guide->OnChildBtnClicked(row, 0);
    PGuideIndicator* arrow = guide->Talk()->Indicator();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Direction(), 3) << "down";
    CPane* action = CMainBar::GetInstance()->GetChildByIndex(12);
    ASSERT_NE(action, nullptr);
    // The arrow and the button hang under different parents, so they are compared in root
    // coordinates.
    PANERECT const a = arrow->GetRectOnRoot(), b = action->GetRectOnRoot();
    int const middle = (a.left + a.right) / 2;
    // The arrow's middle must lie more than 20 pixels inside both edges of the button, and its
    // bottom no more than 10 pixels above the button's top.
    EXPECT_GT(middle, b.left + 20) << "the arrow at " << a.left << "," << a.top;
    EXPECT_LT(middle, b.right - 20);
    EXPECT_LE(a.bottom, b.top);
    EXPECT_GE(a.bottom, b.top - 10);
}

// At most 12 messages are declared: a topic that counts 14 gets its first
// 12 and two empty ones, whatever the script set past the twelfth.
TEST_F(guide_Script, MessagesPastTheTwelfthAreEmpty)
{
    std::string script = TopicScript(1);
    // Has to match the text in TopicScript exactly, spaces and line break included. If it is not
    // found, replace gets npos as its position and throws std::out_of_range.
    const std::string from = "NumberData['msgcount'] = 3\n  for i = 1, 3 do";
    script.replace(script.find(from), from.size(), "NumberData['msgcount'] = 14\n  for i = 1, 14 do");
    UseScript(script);
    ZRef<PGuideMain> guide = CreateGuideMain();
    ASSERT_EQ(guide->Menu()->ShowMenuDialog(3), 1);
    ZRef<CPaneID> row = CPaneID::Make({0, 0, 5, 0, 0});
    guide->OnChildBtnClicked(row, 0);
    std::vector<std::u16string> expected;
    for (int i = 1; i <= 12; ++i)
        expected.push_back(u"M" + platform::Utf8ToUtf16(std::to_string(i)));
    // The list takes its length from msgcount, 14, and not from the limit of 12. The script does
    // set Message13 and Message14, but undeclared keys do not come back.
    expected.insert(expected.end(), {u"", u""});
    EXPECT_EQ(guide->Talk()->Messages(), expected);
}

TEST_F(guide_Script, TheFirstCloseSaysGoodbyeAndLaterOnesClose)
{
    // With enddialog 1 the farewell waits for the user, which lets the test look at it before it
    // closes.
    UseScript(TopicScript(2, 1));
    ZRef<PGuideMain> guide = CreateGuideMain();
    ASSERT_EQ(guide->Menu()->ShowMenuDialog(3), 1);
    ZRef<CPaneID> close = CPaneID::Make({0, 0, PGuideMsg::kClose});
    EXPECT_EQ(guide->OnChildBtnClicked(close, 0), 1);
    EXPECT_NE(guide->GetLayer(), nullptr) << "enddialog 1 keeps the farewell open";
    EXPECT_EQ(guide->Talk()->Messages(), (std::vector<std::u16string> {u"Bye", u""})) << "msgcount 2: an empty page";
    EXPECT_TRUE(GuideFarewellDone());
    // Child 1 of the guide is the talk balloon; child 0, used for the close button above, is the
    // menu.
    ZRef<CPaneID> confirm = CPaneID::Make({1, 0, PGuideTalk::kConfirm});
    guide->OnChildBtnClicked(confirm, 0);
    EXPECT_EQ(guide->GetLayer(), nullptr) << "the ending guide closes on confirm";
    // The next guide closes at once.
    ZRef<PGuideMain> again = CreateGuideMain();
    ASSERT_EQ(again->Menu()->ShowMenuDialog(3), 1);
    again->OnChildBtnClicked(close, 0);
    EXPECT_EQ(again->GetLayer(), nullptr);
    // enddialog 0: the farewell closes right after it was set up.
    ResetGuideFarewellForTesting();
    UseScript(TopicScript(2));
    ZRef<PGuideMain> third = CreateGuideMain();
    ASSERT_EQ(third->Menu()->ShowMenuDialog(3), 1);
    third->OnChildBtnClicked(close, 0);
    EXPECT_EQ(third->GetLayer(), nullptr);
}

TEST_F(guide_Script, TheEventListListsActiveEventsAndTogglesTheGuide)
{
    // Only the flag and the title vary. The text is what the talk balloon shows when the row is
    // clicked.
    auto entry = [](std::uint8_t flag, char16_t const* title) {
        SGuideListEntry e;
        e.kind = 3;
        e.flag = flag;
        e.title = title;
        e.text = u"자세히";
        return e;
    };
    std::vector<SGuideListEntry> list = {entry(0, u"A"), entry(0, u"B"), entry(1, u"C")};
    ASSERT_TRUE(OpenGuideEventList(list));
    PGuideMain* guide = FindGuideMain();
    ASSERT_NE(guide, nullptr);
    PGuideMsgList* rows = guide->Menu()->List();
    ASSERT_EQ(rows->ItemCount(), 1);
    // The number in the title counts the rows shown, not the places in the list: C is the third
    // entry but the only active one, so it becomes 1.
    EXPECT_EQ(rows->Items()[0]->title, u"1. C");
    EXPECT_EQ(rows->Items()[0]->index, 3);
    // With 0 the row is answered by its own detail text, and no script function is run for it.
    EXPECT_EQ(rows->Items()[0]->useFunction, 0);
    // Opening an event list counts as the farewell, so closing this guide will not start a goodbye
    // talk.
    EXPECT_TRUE(GuideFarewellDone());
    // Placed on the bar's left edge, 66 pixels above it.
    int x, y;
    guide->GetPosOnRoot(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, kMainBarY - kGuideAboveBar);
    // A plain-text topic: the small box with the confirm button alone.
    ZRef<CPaneID> row = CPaneID::Make({0, 0, 5, 0, 0});
    guide->OnChildBtnClicked(row, 0);
    CPane* left = guide->Talk()->Left();
    EXPECT_EQ(Text(left->GetChildByIndex(PGuideTalk::kSmallText)), u"자세히");
    EXPECT_TRUE(left->GetChildByIndex(PGuideTalk::kConfirm)->IsVisible());
    EXPECT_FALSE(left->GetChildByIndex(PGuideTalk::kNext)->IsVisible());
    EXPECT_TRUE(left->GetChildByIndex(PGuideTalk::kClose)->IsVisible());
    // Message 151 through its handler: a flagged list closes the open guide.
    RegisterLobbyMain();
    // One event 3, active or not.
    const auto eventList = [](std::uint8_t active) {
        CSendPacket p(151);
        p.WriteU32(1);
        p.WriteU8(3);
        p.WriteU8(active);
        PutString(p, u"D");
        PutString(p, u"d");
        p.WriteU32(0);
        p.WriteU32(0);
        CInPacket in = Incoming(p);
        OnGuideList(in);
    };
    // The guide opened by the direct call above is still there, so an active list closes it
    // instead of filling it anew. The next call then starts with no guide open.
    eventList(1);
    EXPECT_EQ(FindGuideMain(), nullptr);
    // None active: nothing opens.
    eventList(0);
    EXPECT_EQ(FindGuideMain(), nullptr);
    // These registrations are global, so they are taken out before the next test.
    SetEventMessageUi(nullptr);
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
}

TEST_F(guide_Script, NoGuideEndsOnTheNextConfirm)
{
    UseScript(TopicScript(1));
    // No page source is installed, so the screen's page is 0 and the script's NoGuide function
    // supplies the text. A source left behind by another test would change this path.
    CMainBar::Published()->OpenGuide();
    PGuideMain* guide = FindGuideMain();
    ASSERT_NE(guide, nullptr) << "page 0: the no-guide talk";
    EXPECT_EQ(guide->Ending(), 1);
    EXPECT_EQ(guide->Talk()->Messages(), std::vector<std::u16string> {u"None"});
    EXPECT_EQ(Sent(kGuideOpenMessage), 1);
    CMainBar::Published()->OpenGuide();
    EXPECT_EQ(FindGuideMain(), nullptr) << "the button toggles";
}

TEST_F(guide_Script, TheServerTextBalloonIsReused)
{
    CLobbyScreenServices services;
    // The services object is local to the test, so the pointer has to be cleared before the
    // function returns or it would dangle.
    SetScreenServices(&services);
    RegisterLobbyMain();
    CPane* root = pm->GetRoot();
    // Each round sends message 12 to a screen of its own. The balloon hangs under the root and not
    // under the screen, so the second text must replace the first in the same balloon.
    for (int i = 0; i < 2; ++i) {
        ZRef<CPartedPane> screen = new CPartedPane(u"xml\\_leagueplay.xml");
        ASSERT_TRUE(screen->Create(0));
        CSendPacket p(12);
        PutString(p, i ? u"둘째" : u"첫째");
        CInPacket in = Incoming(p);
        screen->OnPacket(12, in);
    }
    EXPECT_EQ(root->CountDescendants<PGuideTalkRight>(false), 1);
    auto* balloon = root->GetNthDescendant<PGuideTalkRight>(0, false);
    EXPECT_EQ(Text(balloon->GetChildByIndex(3)), u"둘째");
    int x, y;
    balloon->GetPosition(x, y);
    EXPECT_EQ(x, 607);
    // A path of one step: the button is a direct child of this balloon, unlike those of the menu
    // and talk balloons, which sit in a left part.
    ZRef<CPaneID> close = CPaneID::Make({5});
    balloon->OnChildBtnClicked(close, 0);
    EXPECT_EQ(root->CountDescendants<PGuideTalkRight>(false), 0);
    SetScreenServices(nullptr);
    SetEventMessageUi(nullptr);
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
}

// The server's text balloon stays until its button 5: neither time nor
// another main screen closes it.
TEST_F(guide_Script, TheServerTextBalloonStaysUntilItsButton)
{
    // Static, so that the clock lambda can read it without a capture and still convert to a
    // function pointer.
    static int now = 0;
    CTimerMan::SetClock([] { return now; });
    CLobbyScreenServices services;
    SetScreenServices(&services);
    RegisterLobbyMain();
    CPane* root = pm->GetRoot();
    ZRef<CPartedPane> lobby = new CPartedPane(u"xml\\_leagueplay.xml");
    ASSERT_TRUE(lobby->Create(0));
    CSendPacket p(12);
    PutString(p, u"환영합니다.");
    CInPacket in = Incoming(p);
    lobby->OnPacket(12, in);
    auto balloons = [&] { return root->CountDescendants<PGuideTalkRight>(false); };
    ASSERT_EQ(balloons(), 1);
    // A minute of timer ticks, and another main screen.
    for (int t = 0; t < 60000; t += 250) {
        // The time moves before each tick, so timers fall due step by step: 60000 / 250 makes 240
        // ticks.
        now += 250;
        CTimerMan::GetInstance()->Tick();
    }
    // The second screen is created before the first one closes, so the change of main screen
    // happens while the balloon is open.
    ZRef<CPartedPane> room = new CPartedPane(u"xml\\_leagueplay.xml");
    ASSERT_TRUE(room->Create(0));
    lobby->Close();
    ASSERT_EQ(GetMainScreen(), room.get());
    // One more tick after the change gives work put off to a timer its chance to run before the
    // balloon is counted again.
    now += 250;
    CTimerMan::GetInstance()->Tick();
    ASSERT_EQ(balloons(), 1);
    auto* balloon = root->GetNthDescendant<PGuideTalkRight>(0, false);
    EXPECT_TRUE(balloon->IsVisible());
    ZRef<CPaneID> other = CPaneID::Make({6});
    // A button that is not handled returns 0, and the closing button below returns 1.
    EXPECT_EQ(balloon->OnChildBtnClicked(other, 0), 0) << "only button 5 acts";
    EXPECT_EQ(balloons(), 1);
    ZRef<CPaneID> close = CPaneID::Make({5});
    EXPECT_EQ(balloon->OnChildBtnClicked(close, 0), 1);
    EXPECT_EQ(balloons(), 0);
    room->Close();
    CTimerMan::SetClock(nullptr);
    SetScreenServices(nullptr);
    SetEventMessageUi(nullptr);
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
}

} // namespace

namespace {

TEST_F(guide_Script, Message134GreetsOnTheLeagueScreenAndTogglesTheGuide)
{
    RegisterLobbyMain();
    ZRef<CLeaguePlayPane> league = new CLeaguePlayPane();
    ASSERT_TRUE(league->Create(0));
    CSendPacket p(134);
    p.WriteU32(0);
    CInPacket in = Incoming(p);
    league->OnPacket(134, in);
    PGuideMain* guide = FindGuideMain();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->Talk()->IsVisible());
    EXPECT_FALSE(guide->Menu()->IsVisible()) << "the menu is filled but stays hidden";
    // This agrees with the Menu_Count of 7 that the sample script gives for page 1, which is one
    // more than its topics.
    EXPECT_EQ(guide->Menu()->List()->ItemCount(), 6) << "the sample script's six topics of page 1";
    EXPECT_EQ(guide->Talk()->Messages(),
              std::vector<std::u16string> {u"안녕하세요! 궁금한 것이 있으면 도움말 버튼을 눌러 주세요."});
    // The first packet has already been read by its handler, so the second greeting needs a new
    // one built from the same data.
    CInPacket again = Incoming(p);
    league->OnPacket(134, again);
    EXPECT_EQ(FindGuideMain(), nullptr) << "a second greeting closes the open guide";
    SetEventMessageUi(nullptr);
    // A page source left installed would send the guide button of a later test to the topic menu
    // instead of the no-guide talk.
    SetGuidePageSource(nullptr);
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
}

} // namespace
