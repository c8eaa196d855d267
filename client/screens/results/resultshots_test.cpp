// The result screen drawn with the sample pictures over the lobby's main
// pane, shown in the test's window for a few seconds for a screen grab.
// Runs only when OB2_RESULT_SHOTS is set (under an X server).
#include "client/screens/results/resultevaluation.h"
#include "client/screens/results/resultfield.h"
#include "client/screens/results/resultmain.h"
#include "client/screens/results/resultpane.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "engine/interface/parmatch.h"
#include "tools/testserver/resultroad.h"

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

// A match that ended normally, so the field shows the ratings of 328.
class CResultShotHost : public IResultHost {
public:
    Tarn::CParMatch* Match() override { return match.get(); }
    std::unique_ptr<Tarn::CParMatch> match = std::make_unique<Tarn::CParMatch>();
};

// The ratings of a full side and a short one, the opponent's best player.
void DeliverResultShotRatings(CResultPane& screen)
{
    auto* tabs = screen.GetChild<CResultMain>(kResultMainChild);
    auto* page = tabs ? tabs->GetChild<CResultEvaluation>(kResultEvaluationPage) : nullptr;
    auto* field = page ? page->GetChild<CResultEvaluationField>(kEvaluationFieldChild) : nullptr;
    ASSERT_NE(field, nullptr);
    ob2test::EvaluationRecord e;
    e.stats[0][21] = 52;
    e.stats[0][22] = 30;
    e.stats[0][23] = 18;
    e.averages[0] = 6.8f;
    e.averages[1] = 6.3f;
    e.averages[2] = 6.1f;
    const std::uint16_t codes[] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 29, 31};
    for (std::uint16_t i = 0; i < 11; ++i)
        e.mine.push_back({100u + i, codes[i], 5.5f + 0.3f * static_cast<float>(i % 7), i == 9 ? 1u : 0u});
    e.theirs = {{201, 0, 6.0f, 0}, {202, 17, 7.5f, 0}};
    auto body = ob2test::EvaluationBody(e);
    CSendPacket p(kMatchRecordMessage);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket in(p);
    in.ReadU16();
    field->OnPacket(kMatchRecordMessage, in);
}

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
    for (char const* folder : {"lobby", "result"})
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img" / folder))
            if (e.path().extension() == ".bmp")
                files["img/" + std::string(folder) + "/" + e.path().filename().string()] = ResultShotImage(e.path());
    auto region = std::make_unique<TextTestRegion>("korea", files);
    CTestLobbyHost host;
    CAllMessagesConnection connection;
    SetLobbyHost(&host);
    SetClientConnectionForTesting(&connection);
    SetHeadlessBoxAnswering(false);
    CResultShotHost resultHost;
    SetResultHost(&resultHost);
    {
        ZRef<CMainPane> main = new CMainPane();
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot(main));
        CResultPane* screen = OpenResultScreen(true);
        ASSERT_NE(screen, nullptr);
        DeliverResultShotRatings(*screen);
        ShowWindow(s_device->window, SW_SHOW);
        std::fprintf(stderr, "[resultshots] showing\n");
        for (int t = 0; t < 4000; t += 50) {
            COBGraph::Instance()->Render();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        screen->Close();
    }
    SetResultHost(nullptr);
    SetLobbyHost(nullptr);
    SetClientConnectionForTesting(nullptr);
    DeletePaneSingletons();
}

}  // namespace
