#pragma once
// The club lobby on its sample layouts, as the club pages' tests open it:
// every club layout packed, a test screen holding the lobby, the model on
// a recorder and a fake clock, the lobby's services answering from the
// fixture.
#include "client/screens/club/clublobby.h"
#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/freedata.h"
#include "client/handlers/clubmessages.h"
#include "client/net/packet.h"
#include "client/screens/club/clubmanagement.h"
#include "client/screens/club/lockerroom.h"
#include "client/screens/club/memberlist.h"
#include "client/screens/club/myclub.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Club;

namespace {

// What a Python program prints, line by line (the checks against Python's
// own struct and datetime); empty when python3 does not run.
inline std::vector<std::string> PythonLines(const std::string& program)
{
    std::string quoted;
    for (char c : program)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    std::vector<std::string> lines;
    if (std::FILE* p = popen(("python3 -c '" + quoted + "'").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) {
            std::string line(buf);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            lines.push_back(line);
        }
        pclose(p);
    }
    return lines;
}

constexpr char kShotsVariable[] = "OB2_CLUB_SHOTS";
constexpr std::uint32_t kMe = 69001, kMyAccount = 69001, kMyClub = 69100;

SYSTEMTIME Time(int y, int mo, int d, int h = 0, int mi = 0)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    return t;
}

void WriteTime(CSendPacket& out, const SYSTEMTIME& t)
{
    for (WORD v : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        out.WriteU16(v);
}

void WriteComment(CSendPacket& out, std::uint32_t id, std::uint32_t kind, const std::u16string& text,
                  std::uint32_t author, const std::u16string& name, std::uint32_t replies = 0)
{
    out.WriteU32(id);
    out.WriteU32(0);
    out.WriteU32(0);
    out.WriteU32(kind);
    out.WriteU32(kind == 0 ? 0 : 2);
    out.WriteString(text.c_str(), text.size());
    out.WriteU32(author);
    out.WriteString(name.c_str(), name.size());
    out.WriteU32(3);
    FreeData().Write(out);
    WriteTime(out, Time(2026, 12, 31, 9, 5));
    out.WriteU32(replies);
    WriteTime(out, Time(2026, 12, 31, 10));
}

// The model's host: its sends go to the same recorder as the panes', on a
// clock the test moves.
class CHost : public IClubModelHost {
public:
    explicit CHost(CSentRecorder& r) : rec(r) {}
    void SendAwaiting(CPane*, const CSendPacket& p, int, int) override { Record(p); }
    void RefreshMainBar() override { ++mainBar; }
    void RefreshClubScreen() override {}
    std::uint32_t OwnUserNumber() override { return kMe; }
    SYSTEMTIME ServerClock() override { return Time(2026, 12, 31, 12); }
    std::uint64_t MonotonicMs() override { return ms; }
    bool Ask(const std::u16string&) override { return true; }
    void Record(const CSendPacket& p)
    {
        const std::uint8_t* b = p.GetPayload();
        rec.SendMessage(static_cast<WORD>(b[0] | b[1] << 8), b + 2, p.GetLength() - 2);
    }
    CSentRecorder& rec;
    std::uint64_t ms = 5000000;
    int mainBar = 0;
};

class PTestLobbyScreen : public CInrCtrl {
public:
    PTestLobbyScreen() { RegisterChildCreator(&NewPane<PClubLobby>, SStaticID {0}); }
};

class club_Lobby : public TGrabSuite<kShotsVariable> {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("_club", 0) == 0)
                files["xml/" + name] = ReadSampleLayout(name.c_str());
        }
        // The club screen that will hold the lobby, as a test screen.
        files["xml/_clubscreen_test.xml"] = "<pane name=\"clubscreen\" width=\"1000\" height=\"700\">"
                                            "<inr sel=\"0\" pane=\"_clublobby\" x=\"10\" y=\"10\" visible=\"1\"/></pane>";
        // The basic page's three small emblem pictures.
        for (const char* name : {"new/mark/club_mark5_s.tga.bmp", "new/mark/club_mark_bg3_s.tga.bmp",
                                 "new/insignia_6_s.tga.bmp"}) {
            std::ifstream in(TestSourceDir() / "data/sample/img/club" / name, std::ios::binary);
            files[std::string("img/club/") + name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        // The pictures only for the shots: they take the pack seconds.
        if (std::getenv(kShotsVariable)) {
            AddSamplePictures(files);
            AddSamplePictures(files, "club/new/mark");
        }
        AddFiles(files);
        folder = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&connection);
        model.SetHost(&host);
        saved = ClubLobbyServices();
        SClubLobbyServices& s = ClubLobbyServices();
        s.feature = [this](int f) { return features.count(f) != 0; };
        s.tell = [this](const std::u16string& t) { told.push_back(t); };
        s.ask = [this](const std::u16string& t) {
            asked.push_back(t);
            return true;
        };
        s.serverTime = [] { return Time(2026, 12, 31, 12); };
        s.findFreeData = [this](std::int32_t id) -> const FreeData* {
            auto it = freeData.find(id);
            return it == freeData.end() ? nullptr : &it->second;
        };
        s.storeFreeData = [this](const FreeData& d) { freeData[d.id] = d; };
        s.ownAccount = [] { return kMyAccount; };
        s.ownUser = [] { return kMe; };
        s.nickname = [] { return std::u16string(u"박감독"); };
        s.visitClub = [this](std::uint32_t id) { visited.push_back(id); };
        s.runCreateWizard = [] { return 0; };
        s.resetGameContext = [] {};
        s.rebuildLocalUser = [this] { ++rebuilt; };
        savedMembers = ClubMemberListServices();
        ClubMemberListServices().openOwnInfo = [this] { ++ownInfo; };
        ClubMemberListServices().ownAccount = [] { return kMyAccount; };
        ClubMemberListServices().ownCsn = [] { return kMe; };
    }
    // Further files a suite packs into the region.
    virtual void AddFiles(std::map<std::string, std::string>& files) { (void)files; }
    // The sample club pictures named (under img/club/).
    static void AddClubPictures(std::map<std::string, std::string>& files, std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            std::ifstream in(TestSourceDir() / "data/sample/img/club" / name, std::ios::binary);
            files[std::string("img/club/") + name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    void TearDown() override
    {
        ClubLobbyServices() = saved;
        ClubMemberListServices() = savedMembers;
        if (screen)
            screen->Close();
        screen = nullptr;
        model.SetHost(nullptr);
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        folder.reset();
    }
    // Me as a member of my club with grade g, with five others.
    void JoinClub(std::uint32_t grade)
    {
        SClubInfo club;
        club.clubId = kMyClub;
        club.name = u"푸른 별";
        club.memberCount = 6;
        model.StoreClub(club);
        model.SetMyClubId(kMyClub);
        std::vector<SClubMemberInfo> members;
        const char16_t* names[] = {u"박감독", u"김부장", u"이선수", u"최신입", u"정코치", u"한주장"};
        for (std::uint32_t i = 0; i < 6; ++i) {
            SClubMemberInfo m;
            m.head[1] = kMyAccount + i;
            m.head[2] = kMe + i;
            m.head[3] = 1000 * (i + 1);
            m.name = names[i];
            m.SetGrade(i == 0 ? grade : 1 + i % 4);
            m.SetState(2);
            m.online = i % 2;
            members.push_back(m);
        }
        model.SetMyMembers(members);
    }
    void Open()
    {
        screen = new PTestLobbyScreen();
        ASSERT_EQ(LoadLayout(screen, u"xml\\_clubscreen_test.xml", pm->GetRoot(), 6, -1, 0), 1);
        lobby = screen->GetChild<PClubLobby>(0);
        ASSERT_NE(lobby, nullptr);
        screen->InitialUpdateAll();
    }
    void Deliver(const CSendPacket& p)
    {
        CInPacket in(p);
        const WORD id = in.ReadU16();
        pm->DispatchPacket(id, in, screen.get());
    }
    int Count(WORD id) const
    {
        int n = 0;
        for (const auto& s : connection.sent)
            n += s.id == id ? 1 : 0;
        return n;
    }
    std::vector<std::uint8_t> Last(WORD id) const
    {
        for (auto it = connection.sent.rbegin(); it != connection.sent.rend(); ++it)
            if (it->id == id)
                return it->fields;
        return {};
    }
    CPane* Tab(int i) { return lobby->Tabs()->GetChildByIndex(i); }
    PClubLockerRoom* Locker() { return lobby->GetChild<PClubLockerRoom>(kLobbyLockerRoom); }
    PClubAllClub* AllClub() { return lobby->GetChild<PClubAllClub>(kLobbyAllClub); }
    PClubLockerRoomCommentList* BoardList() { return Locker()->Board()->List(); }
    CPane* BoardRow(int i) { return BoardList()->GetChildByIndex(i); }
    void ShowLocker() { lobby->Tabs()->SelectItem(kLobbyLockerRoom, 1, 0); }
    void Page(std::initializer_list<std::pair<std::uint32_t, const char16_t*>> posts, bool first, bool noMore)
    {
        CSendPacket p(kClubPageReply);
        p.WriteU32(first ? 1 : 0);
        p.WriteU32(noMore ? 1 : 0);
        p.WriteU32(static_cast<std::uint32_t>(posts.size()));
        for (const auto& post : posts)
            WriteComment(p, post.first, 0, post.second, kMe + 1, u"김부장");
        Deliver(p);
    }
    static std::u16string Text(CPane* p)
    {
        auto* t = dynamic_cast<CTxtCtrl*>(p);
        return t ? t->GetText() : u"?";
    }

    std::unique_ptr<TextTestRegion> folder;
    CPaneMan* pm = nullptr;
    CSentRecorder connection;
    CHost host {connection};
    CClubManager_Client model;
    SClubLobbyServices saved;
    SClubMemberListServices savedMembers;
    std::set<int> features {26, 27};
    std::map<std::int32_t, FreeData> freeData;
    std::vector<std::u16string> told, asked;
    std::vector<std::uint32_t> visited;
    int ownInfo = 0;
    int rebuilt = 0;
    ZRef<PTestLobbyScreen> screen;
    PClubLobby* lobby = nullptr;
};

} // namespace
