#pragma once
// Shared by the tests that open the client's boxes: a message-box layout
// with the child indexes the boxes use and the images it needs.
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
#include <memory>
#include <string>

// Message 1, buttons 2 and 3, check box 4 and its label 5.
constexpr char kTestMessagePopup[] = "<pane x=0 y=0 width=300 height=200 visible=1>"
                                     "<img x=0 y=0 width=300 height=200 visible=1 imgpath='b\\bg.tga'/>"
                                     "<txt x=10 y=10 width=280 height=100 visible=1/>"
                                     "<btn x=40 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                                     "<btn x=180 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                                     "<btn x=10 y=120 width=16 height=16 visible=1 imgpath='b\\0.tga' checkbox=1/>"
                                     "<txt x=30 y=120 width=200 height=16 visible=1/>"
                                     "</pane>";

// The pack entries: the box's images, the close button's and the layout.
inline std::map<std::string, std::string> TestDialogFiles()
{
    std::map<std::string, std::string> f;
    f["img/b/0.tga"] = Image(80, 20, 0xff404040);
    f["img/b/bg.tga"] = Image(300, 200, 0xff101010);
    for (char const* c : {"_bt_close", "_bt_close_r", "_bt_close_c"})
        f[std::string("img/career_lobby/") + c + ".tga"] = Image(12, 12, 0xffc02020);
    f["xml/_messagepopup.xml"] = kTestMessagePopup;
    return f;
}

// A layout of the sample data (data/sample/xml/<name>), as it stands; then
// the same with its pictures replaced. Its pictures are BMP
// sources the pack builder converts; the test's own image "b\\0.tga"
// stands in for each of them.
// A whole file at once: a character at a time took most of a test that
// reads every sample layout and picture.
inline std::string ReadWholeSampleFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
inline std::string ReadSampleLayout(char const* name)
{
    return ReadWholeSampleFile(TestSourceDir() / "data/sample/xml" / name);
}
inline std::string SampleLayoutWithTestImages(char const* name)
{
    std::string layout = ReadSampleLayout(name);
    for (size_t at; (at = layout.find("sample\\")) != std::string::npos;)
        layout.replace(at, layout.find('"', at) - at, "b\\0.tga");
    return layout;
}

// Every sample picture of data/sample/img/<folder>, under its pack name
// img/<folder>/<file>, as the screen grabs draw them (a subfolder is a
// folder of its own: named apart when wanted).
inline void AddSamplePictures(std::map<std::string, std::string>& files, char const* folder = "sample")
{
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img" / folder)) {
        if (!e.is_regular_file())
            continue;
        files[std::string("img/") + folder + "/" + e.path().filename().string()] = ReadWholeSampleFile(e.path());
    }
}

// Every layout of data/sample/xml under its pack name xml/<file>, with the
// box's own files: as they stand with the sample pictures for the screen
// grabs, else with the test's own image in place of each picture.
inline std::map<std::string, std::string> SampleLayoutFiles(bool withPictures = false)
{
    std::map<std::string, std::string> files = TestDialogFiles();
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml"))
        if (e.path().extension() == ".xml") {
            const std::string name = e.path().filename().string();
            files["xml/" + name] = withPictures ? ReadSampleLayout(name.c_str()) : SampleLayoutWithTestImages(name.c_str());
        }
    if (withPictures) {
        AddSamplePictures(files);
        // The card faces' crests and faces.
        AddSamplePictures(files, "newcrest");
        AddSamplePictures(files, "newplayerface");
    }
    return files;
}

// A suite on a pack of the files given (the Korean region): the root pane
// made; both gone after the test. Base: the graph suite, or a grab suite
// for a test that can also draw what it opens.
template <class Base>
class TPackRootSuite : public Base {
protected:
    void OpenPack(std::map<std::string, std::string> const& files)
    {
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        DeletePaneSingletons();
        region.reset();
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
};
using PackRootSuite = TPackRootSuite<GraphSuite>;

// A left click just inside the pane's top-left corner, as the window's
// messages bring it (the pointer moves there first).
inline void ClickThroughWindow(CPaneMan* pm, CPane* pane)
{
    ASSERT_NE(pane, nullptr);
    const PANERECT r = pane->GetRectOnRoot();
    const int x = r.left + 3, y = r.top + 3;
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
