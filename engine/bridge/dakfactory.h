#pragma once
// The engine's objects handed to the client: the factory, the match
// object, the lobby player viewer and the controller assigner. Each is one
// process-wide instance made on first use and never freed by the client.
#include "engine/interface/dakinterface.h"

#include <memory>
#include <string>
#include <vector>

namespace MPPS {
class DakCallbacksImpl;
}

namespace GWC {

class DakMatchFactory;
class DakRenderPlayer;
class DakInputAssigner;

class DakFactory final : public IDakFactory {
public:
    static DakFactory& Instance();

    bool Initialize(DakInitParams const* params, DakInitHandles* out, bool fillOut) override;
    void GetDisplayModes(DakDisplayModes* out, std::int32_t* current) override;
    bool SelectDisplayMode(std::int32_t index) override;
    void SetFullscreen(bool fullscreen) override;
    bool IsFullscreen() override;
    // Dialog mode: windows of the system (message boxes, the client's own
    // dialogs) show over a full-screen display; the window leaves the top
    // of the z-order until the mode ends.
    void BeginDialogMode() override;
    void EndDialogMode() override;
    void SetCallbacks(IDakCallbacks* client) override;
    IDakCallbacks* GetCallbacks() override;
    void SetCrossgateServerAddress(char const* address) override;
    void SetRelayServer(char const* address, std::int32_t port) override;
    bool Shutdown() override;
    IDakMatchFactory* GetMatchFactory() override;
    IDakRenderPlayer* GetRenderPlayer() override;
    IDakInputAssigner* GetInputAssigner() override;
    void BeginFrame(bool clear) override;
    void EndFrame() override;
    void Minimize() override;
    void Restore() override;
    bool IsMinimized() override { return m_minimised; }

    // Engine side.
    DakInitParams const& InitParams() const { return m_init; }
    HWND Window() const { return m_window; }
    bool Initialized() const { return m_initialized; }
    // The selected mode's size, 800 x 600 when none is selected.
    DakDisplayMode MatchMode() const;
    // The window procedure in force: the client's outside a match.
    void SetMatchDisplay(bool inMatch) { m_inMatch = inMatch; }
    // The display as a match is about to run: the engine's procedure, the
    // selected mode as the resolution and widescreen settings, no culling.
    void StartMatchDisplay();
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void GoToFrontEnd();
    static void StartRenderer();
    char const* CrossgateAddress() const { return m_crossgate; }
    char const* RelayAddress() const { return m_relay; }
    std::int32_t RelayPort() const { return m_relayPort; }
    IDirect3DDevice9* Device() const { return m_device; }
    // Forgets everything (tests: the library stays loaded between cases).
    void ResetForTesting();

private:
    DakFactory() = default;
    // Puts the window and the device into a display mode: full screen at
    // width x height (the display switched when it lists that size), or
    // windowed at the window's own place.
    void ApplyDisplayMode(std::int32_t width, std::int32_t height, bool windowed);
    void CreateDevice();
    void ReleaseDevice();

    DakInitParams m_init {};
    HWND m_window = nullptr;
    IDirect3D9* m_direct3D = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirectInput8A* m_directInput = nullptr;
    DakDisplayModes m_modes {};
    std::int32_t m_selected = 0;
    bool m_minimised = false;
    std::int32_t m_savedWidth = 0;
    std::int32_t m_savedHeight = 0;
    DakDisplayMode m_current {};
    bool m_initialized = false;
    bool m_shuttingDown = false;
    bool m_inMatch = false;
    bool m_inFrame = false;
    bool m_changingMode = false;
    bool m_dialogMode = false;
    bool m_dialogWasTopmost = false;
    char m_crossgate[256] {};
    char m_relay[32] {};
    std::int32_t m_relayPort = 0;
    std::unique_ptr<MPPS::DakCallbacksImpl> m_callbacks;
};

// The resolution table of the display (available flag, width, height,
// colour depth), 20 entries.
struct ResolutionEntry {
    bool available;
    std::int32_t width;
    std::int32_t height;
    std::int32_t depth;
};
// Copies at most n - 1 bytes of text, zero-filling the rest.
void SetTextField(char* field, std::size_t n, char const* text);

ResolutionEntry const* ResolutionTable();

// The value of the export SetOverrideRandomSeed (nothing reads it).
std::uint32_t OverrideRandomSeed();
// Writes to the diagnostic stream 0 or 1 of the export SetStreamHandles;
// false when that stream was never given.
bool EngineStreamWrite(int index, char const* text);
void ResetEngineStreamsForTesting();
// Monitors whose displays refuse some modes: the rows of the exclusion
// table (monitor id, width, height) whose id one of the monitor device ids
// from the second on contains, in table order, at most 10.
std::vector<int> ScanExcludedMonitors(std::vector<std::u16string> const& deviceIds);
// A mode is refused when a matched row has its width or its height.
bool IsModeAllowed(std::int32_t width, std::int32_t height, std::vector<int> const& matched);
// Lists the available, allowed 32-bit entries; the selected index is the
// last entry whose width equals initWidth (0 when none).
void BuildDisplayModes(ResolutionEntry const* table, int count, std::int32_t initWidth, DakDisplayModes& out,
                       std::int32_t& selected, std::vector<int> const& excluded = {});

} // namespace GWC

extern "C" std::uint32_t SetOverrideRandomSeed(std::uint32_t seed);
extern "C" void SetStreamHandles(HANDLE first, HANDLE second);
