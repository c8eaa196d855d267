/*
 * Builds a complete options screen environment around each test and takes it down again. The fakes
 * answer from plain public members and record what they are asked to do, so a test sets the
 * answers first, acts through the screen and then reads the records. OptionScreenSuite owns the
 * fakes and installs them behind global setters before any screen opens; its helpers look panes up
 * again on each call instead of keeping pointers to them.
 */
#pragma once
// Shared by the tests of the options screen and its pages: the sample
// layouts in a Korean region, an options folder of the test's own, the
// display modes of a fake bridge, a recorded outside world for the pages,
// silent sound, a connection that records every message and the
// controller list.
#include "client/core/app/dxinput.h"
#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/core/app/soundman.h"
#include "client/screens/login/login_test_support.h"
#include "client/screens/login/optionhost.h"
#include "client/screens/login/optionpane.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/testing/scopedenv.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Every message sent, 118 included, and the closes.
class CAllMessagesConnection : public CRecordingConnection {
public:
    // Only counts; the connection stays usable, so messages sent after a close are still recorded.
    int Close() override
    {
        ++closes;
        return 0;
    }
    // Copies the bytes, so a test can read them after the sender's buffer is gone.
    void SendMessage(WORD id, void const* data, size_t n) override
    {
        auto p = static_cast<std::uint8_t const*>(data);
        sent.push_back({id, std::vector<std::uint8_t>(p, p + n)});
    }
    int Count(WORD id) const
    {
        int n = 0;
        for (auto const& s : sent)
            n += s.id == id ? 1 : 0;
        return n;
    }
    int closes = 0;
};

// The bridge's display modes, the room's user and the application events.
class CFakeOptionsHost : public IOptionsHost {
public:
    // Always succeeds, and current is an index into modes: the default 1 stands for 1024 × 768.
    bool DisplayModes(std::vector<std::pair<int, int>>& out, int& current) override
    {
        out = modes;
        current = currentMode;
        return true;
    }
    // Records the choice without changing currentMode, so a later DisplayModes still reports the
    // old mode until the test changes it.
    void SelectDisplayMode(int index) override { selected.push_back(index); }
    void PostAppEvent(int type, std::uint32_t value) override { events.push_back({type, value}); }
    std::vector<std::pair<int, int>> modes {{800, 600}, {1024, 768}, {1280, 1024}};
    int currentMode = 1;
    std::vector<int> selected;
    std::vector<std::pair<int, std::uint32_t>> events;
};

class CRecordingOptionHost : public IOptionScreenHost {
public:
    // Takes the answers in order and says yes once they run out. With answers {false}, the first
    // box is refused and the second accepted. The text and kind of a box share the same index in
    // boxes and kinds.
    bool ShowBox(std::u16string const& text, int kind) override
    {
        boxes.push_back(text);
        kinds.push_back(kind);
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    bool IsFeatureOn(int feature) override
    {
        for (int f : features)
            if (f == feature)
                return true;
        return false;
    }
    int Nation() override { return nation; }
    void MonitorSize(int& w, int& h) override
    {
        w = monitorWidth;
        h = monitorHeight;
    }
    std::u16string PortalAccount() override { return portalAccount; }
    unsigned ConversionMode() override { return conversion; }
    void SetConversionMode(unsigned mode) override { conversion = mode; }

    std::vector<std::u16string> boxes;
    std::vector<int> kinds;
    std::deque<bool> answers;
    // Feature 11 is the only one on unless a test edits the list.
    std::vector<int> features {11};
    int nation = 0;
    int monitorWidth = 1920, monitorHeight = 1080;
    std::u16string portalAccount;
    unsigned conversion = 0;
};

class OptionScreenSuite : public GraphSuite {
protected:
    // The order matters: the layout files are complete before the region takes them, and the
    // configuration folder points into the region's directory before the options objects exist, so
    // they do not pick up the user's own settings.
    void SetUp() override
    {
        files = SampleLayoutFiles();
        // Runs before the region is built, so an override may only add to files; region and pm are
        // still null.
        AddFiles();
        region = std::make_unique<TextTestRegion>("korea", files);
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (region->Dir() / "config").string());
        std::filesystem::create_directories(region->Dir() / "config");
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        SetOptionsHost(&optionsHost);
        SetOptionScreenHost(&host);
        SetClientConnectionForTesting(&connection);
        CSoundMan::UseOfflineOutputForTesting(true);
        input = std::make_unique<COBDxInput>();
        CSttOptions::GetInstance();
        CDynOptions::GetInstance();
    }
    // Closes the screen while the hosts and the connection are still installed, since closing may
    // call them. The options, input and sound objects follow once the panes are gone.
    void TearDown() override
    {
        if (COptionPane* pane = Screen())
            pane->Close();
        DeletePaneSingletons();
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        input.reset();
        delete CSoundMan::Published();
        CSoundMan::UseOfflineOutputForTesting(false);
        // The globals point at members of this suite, so they are cleared before those members are
        // destroyed.
        SetClientConnectionForTesting(nullptr);
        SetOptionScreenHost(nullptr);
        SetOptionsHost(nullptr);
        // The variable is restored before the region goes, because its value is a path inside the
        // region's directory.
        config.reset();
        region.reset();
    }
    // Extra pack entries of a suite.
    virtual void AddFiles() {}

    COptionPane* Open()
    {
        OpenOptionScreen();
        return Screen();
    }
    // Gives null before SetUp has made a root and whenever no options screen is open, so tests can
    // also use it to check that the screen has closed.
    COptionPane* Screen() { return pm && pm->GetRoot() ? FindPane<COptionPane>(pm->GetRoot(), false) : nullptr; }
    CPane* Page(int child) { return Screen() ? Screen()->GetChildByIndex(child) : nullptr; }
    CComboCtrl* GameList(int child) { return Page(kOptionGame)->GetChild<CComboCtrl>(child); }
    // Calls the handler directly with a made-up id, so no mouse, layout position or enabled state
    // of the button is involved. The path lists child indexes from the pane downwards.
    static void Click(CPane* pane, std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        pane->OnChildBtnClicked(id.get(), 0);
    }
    static std::vector<std::u16string> Texts(CComboCtrl* list)
    {
        std::vector<std::u16string> t;
        for (auto const& row : list->Items())
            t.push_back(row.text);
        return t;
    }
    // A negative selection means that no row is chosen, which gets a visible text so that a failed
    // comparison is readable.
    static std::u16string SelectedText(CComboCtrl* list)
    {
        const int sel = list->GetCurSel();
        return sel >= 0 ? list->Items()[static_cast<std::size_t>(sel)].text : u"(none)";
    }
    // The live and the saved options are separate objects, so a test can tell a change that is
    // only in effect from one that is also stored.
    static CClientOptions& Live() { return *CDynOptions::GetInstance(); }
    static CClientOptions& Saved() { return *CSttOptions::GetInstance(); }
    std::filesystem::path OptionsFile() const { return region->Dir() / "config" / "ob2" / "DAK2.ini"; }

    std::map<std::string, std::string> files;
    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<ScopedEnv> config;
    CPaneMan* pm = nullptr;
    CFakeOptionsHost optionsHost;
    CRecordingOptionHost host;
    CAllMessagesConnection connection;
    std::unique_ptr<COBDxInput> input;
};
