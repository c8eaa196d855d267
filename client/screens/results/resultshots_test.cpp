// The result screen drawn with the sample pictures over the lobby's main
// pane, shown in the test's window for a few seconds for a screen grab.
// Runs only when OB2_RESULT_SHOTS is set (under an X server).
#include "client/screens/results/resultpane.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/dialog_test_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

std::string ResultShotImage(std::filesystem::path const& bmp)
{
    std::ifstream in(bmp, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class resultshots_Screen : public GraphSuite {};

TEST_F(resultshots_Screen, ShownInTheWindowForAScreenGrab)
{
    if (!std::getenv("OB2_RESULT_SHOTS"))
        GTEST_SKIP() << "OB2_RESULT_SHOTS not set";
    std::map<std::string, std::string> files = TestDialogFiles();
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml"))
        if (e.path().extension() == ".xml")
            files["xml/" + e.path().filename().string()] = ReadSampleLayout(e.path().filename().string().c_str());
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img/sample"))
        files["img/sample/" + e.path().filename().string()] = ResultShotImage(e.path());
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img/lobby"))
        if (e.path().extension() == ".bmp")
            files["img/lobby/" + e.path().filename().string()] = ResultShotImage(e.path());
    auto region = std::make_unique<TextTestRegion>("korea", files);
    CTestLobbyHost host;
    CAllMessagesConnection connection;
    SetLobbyHost(&host);
    SetClientConnectionForTesting(&connection);
    SetHeadlessBoxAnswering(false);
    {
        ZRef<CMainPane> main = new CMainPane();
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot(main));
        CResultPane* screen = OpenResultScreen(true);
        ASSERT_NE(screen, nullptr);
        screen->SetOperatorBonusActive(false);
        ShowWindow(s_device->window, SW_SHOW);
        std::fprintf(stderr, "[resultshots] showing\n");
        for (int t = 0; t < 4000; t += 50) {
            COBGraph::Instance()->Render();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        screen->Close();
    }
    SetLobbyHost(nullptr);
    SetClientConnectionForTesting(nullptr);
    DeletePaneSingletons();
}

}  // namespace
