#pragma once
// Shared by the lobby's tests: the sample layouts and guide script in a
// Korean region, the lobby's main pane as the root, a host whose answers the
// test sets, a connection that records every message, a scripted modal loop
// and a fake clock.
#include "client/ui/notice/webctrl.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendstore.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/useritems.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/mainpane.h"
#include "client/screens/lobby/newteambar.h"
#include "client/screens/login/option_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

class CTestLobbyHost : public ILobbyHost {
public:
    int FeatureValue(int f) override
    {
        auto it = features.find(f);
        return it == features.end() ? 0 : it->second;
    }
    int Nation() override { return nation; }
    std::u16string Localize(std::u16string const& s) override { return s; }
    SYSTEMTIME LocalTime() override { return local; }
    SYSTEMTIME ServerTime() override { return server; }
    DWORD Milliseconds() override { return ms; }
    bool InLobby() override { return inLobby; }
    SYSTEMTIME LoginTime() override { return login; }
    bool HasLeague() override { return league; }
    std::int32_t TeamId() override { return teamId; }
    std::uint32_t LP() override { return lp; }
    std::uint16_t StarPointsHalf() override { return stars; }
    std::uint32_t GP() override { return gp; }
    int ReturnedTrainees() override { return trainees; }
    std::int32_t ManagerExperience() override { return experience; }
    int ManagerLevel() override { return level; }
    std::int32_t LevelExperience(int l) override { return l * 100; }
    std::u16string ManagerName() override { return u"박감독"; }
    std::uint32_t MyUserNumber() override { return 1001; }
    std::int64_t OwnedItemCount(std::uint32_t code) override
    {
        auto it = owned.find(code);
        return it == owned.end() ? -1 : it->second;
    }
    SYSTEMTIME ShopNewItemsDate() override { return shopDate; }
    bool HasOwnClub() override { return club; }
    bool ClubModelLoaded() override { return clubModel; }
    bool ClubLockerNotice() override { return lockerNotice; }
    bool IsPCRoom() override { return pcRoom; }
    std::u16string EventPageAddress() override { return eventPage; }
    std::u16string EventMenuText() override { return eventMenuText; }
    bool TimeRewardRunning() override { return rewardRunning; }
    bool ReadVersionValue(std::uint32_t& v) override
    {
        v = version;
        return version != 0;
    }
    int GameType() override { return gameType; }
    bool IsWorldCupSingle() override { return worldCupSingle; }
    bool HasRoomFlagsAB() override { return roomFlagsAB; }
    std::uint32_t TeamPoints() override { return teamPoints; }
    std::vector<std::u16string> AccountManagers() override { return managers; }
    int MySlot() override { return slot; }
    bool TeamHasGoalkeeper() override { return goalkeeper; }
    bool TeamValues(std::uint32_t& later, std::uint32_t& earlier) override
    {
        later = 0x2222;
        earlier = 0x1111;
        return true;
    }
    bool HasRunningEvent(int id) override { return events.count(id) != 0; }
    int CheckPendingInvites(int) override
    {
        ++invitesAsked;
        return invites;
    }
    int CheckExpiringContracts(CPane*) override { return contracts; }
    bool SquadPassesForMatch() override { return squadOk; }
    bool WorldTourSquadPasses() override { return tourSquadOk; }
    int CountQuickStartWarnings() override { return quickWarnings; }
    bool HasOwnTeamRecord() override { return ownTeam; }
    int ServerKind() override { return serverKind; }
    int ChannelKind() override { return channelKind; }
    bool ShowMessage(std::u16string const& text, int kind) override
    {
        boxes.push_back(text);
        kinds.push_back(kind);
        if (answers.empty())
            return true;
        bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void ShowModelessMessage(std::u16string const& text) override { boxes.push_back(text); }
    void SetReturnTarget(CPane*, int server, std::uint32_t token, int, int) override
    {
        returnTargets.push_back({server, static_cast<int>(token)});
    }
    void OpenScreen(char const* what) override { opened.push_back(what); }
    int RunQuickStartPopup(int mode) override
    {
        opened.push_back("quick-start popup, mode " + std::to_string(mode));
        return quickStartResult;
    }
    void ShowQuickStartPopup(int mode) override { opened.push_back("quick-start popup shown, mode " + std::to_string(mode)); }

    std::map<int, int> features;
    int nation = 0;
    SYSTEMTIME local {2026, 12, 0, 19, 12, 0, 0, 0}, server {2026, 12, 0, 19, 12, 0, 0, 0}, login {};
    SYSTEMTIME shopDate {};
    DWORD ms = 100000;
    bool clubModel = true, lockerNotice = false;
    bool inLobby = true, league = true, club = false, pcRoom = false, rewardRunning = false, worldCupSingle = false,
         goalkeeper = true, squadOk = true, ownTeam = true, tourSquadOk = true, roomFlagsAB = false;
    int invitesAsked = 0;
    std::int32_t teamId = 20, experience = 250;
    std::uint32_t lp = 1234567, gp = 5000, version = 0, teamPoints = 0;
    std::uint16_t stars = 7;
    int trainees = 0, level = 2, gameType = 9, invites = 1, contracts = 1, serverKind = 0, channelKind = 0;
    int slot = 'M';
    int quickStartResult = 4;
    int quickWarnings = 0;
    std::map<std::uint32_t, std::int64_t> owned;
    std::set<int> events;
    std::u16string eventPage, eventMenuText;
    std::vector<std::u16string> boxes;
    std::vector<int> kinds;
    std::vector<bool> answers;
    std::vector<std::pair<int, int>> returnTargets;
    std::vector<std::u16string> managers {u"박감독", u"김감독"};
    std::vector<std::string> opened;
};

// An inventory entry of `count` items of `code`, good until 2099-01-01.
inline OBUserInventory UsableInventoryEntry(std::uint32_t code, std::int32_t count)
{
    OBUserInventory e;
    e.Set<std::uint32_t>(4, code);
    e.Set<std::int32_t>(40, count);
    e.Set<std::uint16_t>(24, 2099);
    e.Set<std::uint16_t>(26, 1);
    e.Set<std::uint16_t>(30, 1);
    return e;
}

// A screen switch's creator of a stand-in full screen: null when its layout
// did not load.
template <class T>
CPane* MakeScreen()
{
    ZRef<T> s = new T();
    return s->Create(0) ? s.get() : nullptr;
}

// A lobby suite whose tests draw for screen grabs (TGrabSuite): the sample
// layouts with the sample pictures of the folders named, a main pane as
// root, the host and the connection. A suite's SetUp skips without its
// variable before it starts.
template <char const* Variable>
class TLobbyGrabSuite : public TGrabSuite<Variable> {
protected:
    void StartShots(std::initializer_list<char const*> pictureFolders)
    {
        std::map<std::string, std::string> files = SampleLayoutFiles(true);
        for (char const* folder : pictureFolders)
            AddSamplePictures(files, folder);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        main = new CMainPane();
        ASSERT_TRUE(pm->CreateRoot(main));
        SetLobbyHost(&host);
        SetClientConnectionForTesting(&connection);
        SetHeadlessBoxAnswering(false);
    }
    void TearDown() override
    {
        SetLobbyHost(nullptr);
        SetClientConnectionForTesting(nullptr);
        main = nullptr;
        CMainBar::Destroy();
        // The item pool the bar's slots made: the next test's host counts
        // the items, and a pool left over would answer for them.
        delete CUserItemPool::Published();
        DeletePaneSingletons();
        region.reset();
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CMainPane> main;
    CTestLobbyHost host;
    CAllMessagesConnection connection;
};

// The sample layouts and the guide script, a main pane as root, the host,
// the connection and the modal loop installed.
class LobbySuite : public GraphSuite {
protected:
    // The pack's files: the sample layouts with the test's own image.
    virtual std::map<std::string, std::string> SuiteFiles() { return SampleLayoutFiles(); }
    void SetUp() override
    {
        std::map<std::string, std::string> files = SuiteFiles();
        std::ifstream lua(TestSourceDir() / "data/sample/lua/reference.lua", std::ios::binary);
        files["lua/reference.lua"] = std::string(std::istreambuf_iterator<char>(lua), {});
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        main = new CMainPane();
        ASSERT_TRUE(pm->CreateRoot(main));
        SetLobbyHost(&host);
        SetClientConnectionForTesting(&connection);
        SetSlideFramePump([this] { clock.Advance(125); });
        SetCtrlEffectPlayer([](int) {});
        loop.InstallModalLoop();
        SetHeadlessBoxAnswering(false);
        // Layouts with "web" elements build them as the program does.
        RegisterWebCtrl();
    }
    void TearDown() override
    {
        SetModalLoop({});
        SetLobbyHost(nullptr);
        SetClientConnectionForTesting(nullptr);
        SetSlideFramePump(nullptr);
        SetCtrlEffectPlayer(nullptr);
        main = nullptr;
        // The process's main bar hangs on this test's root: the next test's
        // root must get a bar of its own.
        CMainBar::Destroy();
        PMainbarNewteam::Destroy();
        // The item pool the bar's slots made: the next test's host counts
        // the items, and a pool left over would answer for them.
        delete CUserItemPool::Published();
        DeletePaneSingletons();
        region.reset();
    }
    // An incoming message as the panes get it (the id read).
    static CInPacket Incoming(CSendPacket const& p)
    {
        CInPacket in(p);
        in.ReadU16();
        return in;
    }
    int Sent(WORD id) const { return connection.Count(id); }
    std::vector<std::uint8_t> LastBody(WORD id) const
    {
        for (auto it = connection.sent.rbegin(); it != connection.sent.rend(); ++it)
            if (it->id == id)
                return it->fields;
        return {};
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CMainPane> main;
    CTestLobbyHost host;
    CAllMessagesConnection connection;
    ScriptedModalLoop loop;
    TestClock clock;
};

// A friend in the friend store with its state, place and nickname.
inline void AddTestFriend(std::uint32_t part1, std::uint32_t part2, int state, char16_t const* location,
                          char16_t const* nickname)
{
    FriendStore().AddFriend(part2, part1, OBMyFriend {});
    SFriendInfo* f = FriendStore().Find(part1, part2);
    f->state = state;
    f->location = ZXStringW(location);
    f->nickname = ZXStringW(nickname);
}

// A member of the test fellowship: csn (usn is csn + 500), nickname,
// contribution, region and whether its user record has come.
struct STestFellowshipMember {
    std::uint32_t csn;
    char16_t const* name;
    std::uint32_t score, region;
    bool record;
};
// Fellowship 77 of these members, the local user (ownCsn) a member of it,
// in the fellowship model.
inline void SetTestFellowship(std::uint32_t ownCsn, std::initializer_list<STestFellowshipMember> members)
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    Fellowship::Member own;
    own.memberId = 77;
    own.grade = 3;
    model->SetMember(own);
    Fellowship::Team team;
    team.data.values[0] = 77;
    for (STestFellowshipMember const& r : members) {
        ZRef<Fellowship::Member> m = new Fellowship::Member;
        m->memberId = 77;
        m->values[0] = r.csn + 500;
        m->values[1] = r.csn;
        m->grade = 3;
        m->value = r.score;
        m->last = r.region;
        m->name = ZXStringW(r.name);
        team.members.SetAt(static_cast<long>(r.csn), m);
    }
    model->SetMyTeam(team, ownCsn);
    for (STestFellowshipMember const& r : members) {
        if (!r.record)
            continue;
        SUserInfoResult info;
        info.header[0] = r.csn + 500;
        info.profile.SetU32(SUserBaseInfo::kUserIdAt, r.csn);
        info.profile.SetU32(SUserBaseInfo::kExperienceAt, 5000);
        model->StoreMemberInfo(info);
    }
}

// Stores the user record of a member of the test fellowship (usn csn +
// 500) wearing a representative badge: its code, the mark's two numbers
// and the name.
inline void SetTestMemberBadge(std::uint32_t csn, std::int32_t code, std::int32_t back, std::int32_t mark,
                               char16_t const* name)
{
    SUserInfoResult info;
    info.header[0] = csn + 500;
    info.profile.SetU32(SUserBaseInfo::kUserIdAt, csn);
    info.profile.SetU32(SUserBaseInfo::kExperienceAt, 5000);
    FreeData badge;
    badge.id = 1010;
    badge.m_nArg1 = code;
    badge.arg2 = back;
    badge.arg3 = mark;
    badge.text = ZXStringW(name);
    info.freeData.SetAt(badge.id, badge);
    CFellowshipClient::GetInstance()->StoreMemberInfo(info);
}

// The text of a pane's text-control child; "(none)" when it has none.
inline std::u16string ChildText(CPane* parent, int child)
{
    auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr;
    return t ? t->GetText() : u"(none)";
}
