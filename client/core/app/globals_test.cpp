#include "client/core/app/clientapp.h"
#include "client/core/app/firewallauth.h"
#include "client/core/app/globals.h"
#include "client/core/app/globaltexts.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/nation.h"
#include "client/core/app/stringtable.h"
#include "client/core/framework/zutil.h"
#include "platform/base/clocks.h"
#include "platform/firewall/firewall.h"
#include "platform/paths/paths.h"
#include "platform/winsock/winsock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace {

std::u16string Str(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

struct FakeProfile : INetFwProfileApps {
    std::map<std::u16string, bool> apps;  // path -> enabled
    std::vector<std::pair<std::u16string, std::u16string>> added;
    HRESULT Item(std::u16string const& path, bool* found, bool* enabled) override
    {
        auto it = apps.find(path);
        *found = it != apps.end();
        *enabled = *found && it->second;
        return S_OK;
    }
    HRESULT Add(std::u16string const& path, std::u16string const& name) override
    {
        added.emplace_back(path, name);
        apps[path] = true;
        return S_OK;
    }
};


} // namespace

TEST(Globals, BuiltInOrderAndTornDownInReverse)
{
    const int sockets = ws::WSAStartupCount();
    CGlobalInitList list;
    InitClientGlobals(list);
    std::vector<std::string> const first = {"general pool", "narrow string pool", "wide string pool",
                                            "recyclers",    "crash handler",      "WinSock"};
    auto const& order = list.InitOrder();
    ASSERT_GE(order.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), order.begin()));
    // What the initialisers built is there.
    EXPECT_EQ(ws::WSAStartupCount(), sockets + 1);
    for (int i = 0; i < kGlobalLockCount; ++i)
        ASSERT_NE(GetGlobalLock(i), nullptr);
    EnterCriticalSection(GetGlobalLock(kLogWriterLock));
    LeaveCriticalSection(GetGlobalLock(kLogWriterLock));
    EXPECT_NE(GetStartupLocalTime().wYear, 0);
    EXPECT_EQ(GetGlobalTexts(EGlobalText::UpgradeLevels).size(), 10u);

    list.RunExitHandlers();
    std::vector<std::string> reversed(order.rbegin(), order.rend());
    EXPECT_EQ(list.ExitOrder(), reversed);
    EXPECT_EQ(list.PendingExitHandlers(), 0u);
    // And it is gone again.
    EXPECT_EQ(ws::WSAStartupCount(), sockets);
    EXPECT_EQ(GetGlobalLock(0), nullptr);
    EXPECT_TRUE(GetGlobalTexts(EGlobalText::UpgradeLevels).empty());
    EXPECT_TRUE(GetGuideTips().empty());
}

TEST(Globals, ExitHandlersRegisteredLaterRunFirst)
{
    CGlobalInitList list;
    std::vector<int> ran;
    for (int i = 0; i < 4; ++i)
        list.Run("n", [&ran, i] { ran.push_back(i); }, [&ran, i] { ran.push_back(10 + i); });
    list.Run("no exit", {}, {});
    list.RunExitHandlers();
    EXPECT_EQ(ran, (std::vector<int> {0, 1, 2, 3, 13, 12, 11, 10}));
    list.RunExitHandlers();  // a second teardown finds nothing to run
    EXPECT_EQ(ran.size(), 8u);
}

// Only the program builds its globals: a test program that links this
// module (and uses the globals' own file) must not have had the client's
// crash handler, sockets and text tables built before its main ran.
TEST(Globals, TestProgramsBuildNoProgramGlobals)
{
    EXPECT_TRUE(GetProgramGlobals().InitOrder().empty());
    EXPECT_EQ(GetProgramGlobals().PendingExitHandlers(), 0u);
}

TEST(Globals, SocketCleanUpWaitsForTheBusyFlagAtMostFiftyTimes)
{
    SetSocketsBusyPollForTests(2);
    ASSERT_TRUE(StartSockets());
    const int started = ws::WSAStartupCount();
    SetSocketsBusy(true);
    auto t0 = std::chrono::steady_clock::now();
    StopSockets();  // never cleared: gives up after 50 waits
    auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_EQ(ws::WSAStartupCount(), started - 1);

    ASSERT_TRUE(StartSockets());
    SetSocketsBusyPollForTests(20);
    SetSocketsBusy(true);
    std::thread clear([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SetSocketsBusy(false);
    });
    t0 = std::chrono::steady_clock::now();
    StopSockets();
    waited = std::chrono::steady_clock::now() - t0;
    clear.join();
    EXPECT_LT(waited, std::chrono::milliseconds(500));
    EXPECT_EQ(ws::WSAStartupCount(), started - 1);
    SetSocketsBusyPollForTests(100);
}

TEST(Winsock, StartUpVersionsAndUnbalancedCleanUp)
{
    ws::WSADATA d;
    EXPECT_EQ(ws::WSAStartup(0, &d), ws::WSAVERNOTSUPPORTED);
    ASSERT_EQ(ws::WSAStartup(ws::MAKEWORD(2, 0), &d), 0);
    EXPECT_EQ(d.wVersion, ws::MAKEWORD(2, 0));
    EXPECT_EQ(d.wHighVersion, ws::MAKEWORD(2, 2));
    EXPECT_EQ(ws::WSACleanup(), 0);
    while (ws::WSAStartupCount() > 0)
        ws::WSACleanup();
    EXPECT_EQ(ws::WSACleanup(), -1);
}

TEST(Firewall, WithoutAManagerTheStartUpGoesOn)
{
    SetFirewallProfileForTests(nullptr);
    EXPECT_EQ(AddFirewallException(), REGDB_E_CLASSNOTREG);
    CGlobalInitList list;
    InitClientGlobals(list);
    EXPECT_EQ(list.InitOrder().back(), "localized text arrays");
    list.RunExitHandlers();
}

TEST(Firewall, AddsTheProgramOnlyWhenNotListedAndEnabled)
{
    auto profile = std::make_shared<FakeProfile>();
    SetFirewallProfileForTests(profile);
    std::u16string const self = GetModuleFileNameW();

    EXPECT_EQ(AddFirewallException(), S_OK);  // not listed: added
    ASSERT_EQ(profile->added.size(), 1u);
    EXPECT_EQ(profile->added[0].first, self);
    EXPECT_EQ(profile->added[0].second, u"ORBA DAZURI");

    EXPECT_EQ(AddFirewallException(), S_OK);  // listed and enabled: left alone
    EXPECT_EQ(profile->added.size(), 1u);

    profile->apps[self] = false;  // listed but disabled: added again
    EXPECT_EQ(AddFirewallException(), S_OK);
    EXPECT_EQ(profile->added.size(), 2u);

    // Without a held profile the queries fail instead of touching it.
    BOOL flag = TRUE;
    EXPECT_LT(IsAppAuthorized(self, &flag), 0);
    EXPECT_EQ(flag, FALSE);
    SetFirewallProfileForTests(nullptr);
}

TEST(GlobalTexts, TablesHoldTheirTextsInOrder)
{
    BuildGlobalTexts();
    auto at = [](EGlobalText t, size_t i) { return Str(GetGlobalTexts(t).at(i)); };
    auto size = [](EGlobalText t) { return GetGlobalTexts(t).size(); };
    struct Case {
        EGlobalText table;
        size_t count;
        size_t index;
        std::u16string text;
    } const cases[] = {
        {EGlobalText::UpgradeLevels, 10, 9, u"+10"},
        {EGlobalText::ColourNames, 5, 3, u"purple"},
        {EGlobalText::GradeLetters, 17, 4, u"c-"},
        {EGlobalText::GradeLetters, 17, 16, u"ss"},
        {EGlobalText::PlayerIcons, 8, 7, u"teammanagement\\_playericon_s1.tga"},
        {EGlobalText::PlayerIcons2, 8, 3, u"teammanagement\\_playericon_d2.tga"},
        {EGlobalText::PlayerIconsNew, 8, 5, u"teammanagement\\new\\playericon1_m_r.tga"},
        {EGlobalText::PlayerIconsNewBase, 4, 3, u"teammanagement\\new\\playericon1_s.tga"},
        {EGlobalText::AccessoryParts, 15, 0, u""},
        {EGlobalText::AccessoryParts, 15, 14, u"i_shoes"},
        {EGlobalText::ScrollBarImages, 6, 5, u"common\\_sb_vbar.tga"},
        {EGlobalText::PromotionImages, 4, 2, u"\n\n\n\n\n<img>common\\pc26_promotion.tga</img>"},
        {EGlobalText::TeamThemes, 5, 4, u"STRELA"},
        {EGlobalText::PortalArgumentNames, 5, 4, u"CNFGFILE"},
        {EGlobalText::MobileCarriers, 3, 1, u"KTF"},
        {EGlobalText::SafetyLockScopes, 4, 3, u"감독 삭제/선택, 경매장 이용"},
        {EGlobalText::LobbySlogans, 33, 0, u"Play your Dream!"},
        {EGlobalText::LobbySlogans, 33, 3, u"한판? 가시죠~"},
        {EGlobalText::LobbySlogans, 33, 32, u"못 막을 공은 안 막는다!"},
        {EGlobalText::InterfaceSounds, 58, 0, u"wav\\fesfx_confirm_2007.wav"},
        {EGlobalText::InterfaceSounds, 58, 19, u"wav\\fesfx_new_sideselect_2007.wav"},
        {EGlobalText::InterfaceSounds, 58, 39, u"wav\\goal_my5.wav"},
        {EGlobalText::InterfaceSounds, 58, 57, u"wav\\result_lost3.wav"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.table));
        EXPECT_EQ(size(c.table), c.count);
        EXPECT_EQ(at(c.table, c.index), c.text);
    }
    int slogansCheering = 0;
    for (auto const& s : GetGlobalTexts(EGlobalText::LobbySlogans))
        slogansCheering += Str(s).ends_with(u" 파이팅!");
    EXPECT_EQ(slogansCheering, 7);
    ReleaseGlobalTexts();
}

TEST(GlobalTexts, GuideTipsAreGroupsOfEightWithTheirTextsFirst)
{
    BuildGlobalTexts();
    auto const& tips = GetGuideTips();
    ASSERT_EQ(tips.size(), 208u);
    std::vector<std::u16string> texts;
    for (size_t g = 0; g < tips.size(); g += kGuideTipGroupSize) {
        bool gap = false;
        for (size_t i = g; i < g + kGuideTipGroupSize; ++i) {
            if (tips[i].text.IsEmpty()) {
                gap = true;
                continue;
            }
            EXPECT_FALSE(gap) << "slot " << i << " follows an empty slot of its group";
            EXPECT_TRUE(tips[i].sizeCode == 128 || tips[i].sizeCode == 256);
            EXPECT_GT(tips[i].width, 0);
            texts.push_back(Str(tips[i].text));
        }
    }
    ASSERT_EQ(texts.size(), 66u);
    EXPECT_EQ(texts.front(), u"Click it to enter the game.");
    EXPECT_EQ(texts[29], u"Click \"+\" button to show the details");
    EXPECT_EQ(texts[49], u"Chancel and choose the card again.");
    EXPECT_EQ(texts[60], u"Search item as item\u2019s name.");
    EXPECT_EQ(texts.back(), u"Back to item shop.");
    ReleaseGlobalTexts();
}

TEST(GlobalTexts, LocalizedTablesTakeTheTranslationAndReleaseItsCacheAtExit)
{
    // An edition with a string table that brackets the texts used here.
    SetNationCodeForTesting(4);
    delete CStringTable::Published();
    ZList<OBLocalString> pairs;
    for (char16_t const* s : {u"모두 사용안함", u"모두사용", u"two"})
        pairs.AddTail(OBLocalString {ZXString<char16_t>(s), ZXString<char16_t>(u"[") + s + u"]"});
    const std::vector<unsigned char> file = CStringTable::EncodePairs(pairs.GetCount(), pairs);
    ASSERT_TRUE(CStringTable::GetInstance()->LoadBytes(file.data(), file.size()));
    ReleaseLocalizedTextArrays();
    BuildGlobalTexts();
    EXPECT_EQ(Str(GetGlobalTexts(EGlobalText::SafetyLockModes)[0]), u"[모두 사용안함]");
    EXPECT_EQ(Str(GetGlobalTexts(EGlobalText::SafetyLockShortModes)[3]), u"[모두사용]");
    // Constant tables are not translated.
    EXPECT_EQ(Str(GetGlobalTexts(EGlobalText::ColourNames)[0]), u"blue");
    ReleaseGlobalTexts();

    static SLocalizedText screenTexts[] = {{u"one"}, {u"two"}};
    static CLocalizedTextRelease const release(screenTexts);
    EXPECT_EQ(Str(screenTexts[1].Get()), u"[two]");
    EXPECT_FALSE(screenTexts[1].cached.IsEmpty());
    ReleaseLocalizedTextArrays();
    EXPECT_TRUE(screenTexts[1].cached.IsEmpty());
    delete CStringTable::Published();
    SetNationCodeForTesting(-1);
}
