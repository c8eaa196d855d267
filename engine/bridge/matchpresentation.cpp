// The presentation's answers to the engine's loops.
#include "engine/bridge/matchpresentation.h"

#include <string>

#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/render/periphery/highlightfile.h"
#include "engine/sim/game/backend/highlightsource.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/base/paths.h"

namespace GWC {
namespace {

class LoopPresentation final : public MAIN_Presentation {
public:
    bool HighlightPlaying() override { return HIGHLIGHTS_isPlaying(); }
    // The function keys chose a scheme in "OPTIONS/CAMERA": the match's
    // camera takes it now.
    void SwitchCamera() override
    {
        if (CameraSystem* cameras = CAMERA_system())
            cameras->SetScheme(Settings::Instance().GetIntOr("OPTIONS/CAMERA", 8));
    }
    bool ReplaySequenceRunning() override { return Choreo::State().replayActive; }
    bool CutSceneShowing() override { return NIS_isPlaying(); }
    // The path is the save folder's, spelled with backslashes as the data
    // spell it. The record's name may put the file in a folder of the save
    // folder ("Movie" for the client's) that no one has made yet.
    bool SaveHighlights(char const* path) override
    {
        if (!path)
            return false;
        const std::string text(path);
        const std::size_t cut = text.find_last_of("\\/");
        if (cut != std::string::npos && cut > 0)
            SHELL_createDirectories(text.substr(0, cut).c_str());
        std::string error;
        if (HIGHLIGHT_saveFile(platform::NativePathUtf8(path).c_str(), &error))
            return true;
        PRINT_printf(PRINT_FILE, "BE: highlights not saved to %s: %s\n", path, error.c_str());
        return false;
    }
    bool ReplayScreen() override { return Choreo::State().presentationHold; }
    void SetUpSavedHighlights() override { GAME_startSavedHighlightsPresentation(); }
    void UpdateChoreography() override { Choreo::Tick(); }
    // The saved data takes the place of the match's own highlights, the
    // first of them current, for the reel to play.
    bool StartSavedHighlights() override
    {
        HighlightBuffer* buffer = HIGHLIGHTS_buffer();
        std::string const& data = GuiSavedHighlightsBuffer();
        if (!buffer || data.empty())
            return false;
        buffer->DeleteAll();
        if (!buffer->Deserialize(reinterpret_cast<std::uint8_t const*>(data.data()), data.size())) {
            PRINT_printf(PRINT_FILE, "BE: the saved highlights data is damaged (%zu bytes)\n", data.size());
            return false;
        }
        buffer->ResetCurrent();
        return buffer->Count() > 0;
    }
};

LoopPresentation g_presentation;

} // namespace

MAIN_Presentation& MatchPresentation()
{
    return g_presentation;
}

} // namespace GWC
