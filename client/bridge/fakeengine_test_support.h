#pragma once
// Shared by the tests that drive the bridge: an engine stand-in that is both
// the factory and the match object, recording what the bridge asks of it.
#include "client/bridge/gwcsystem.h"
#include "engine/interface/parmatch.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeEngine final : public GWC::IDakFactory, public GWC::IDakMatchFactory {
public:
    // Factory.
    bool Initialize(GWC::DakInitParams const*, GWC::DakInitHandles*, bool) override { return true; }
    void GetDisplayModes(GWC::DakDisplayModes* out, std::int32_t* current) override
    {
        out->count = 0;
        *current = 0;
    }
    bool SelectDisplayMode(std::int32_t) override { return true; }
    void SetFullscreen(bool on) override
    {
        fullscreen = on;
        fullscreenCalls.push_back(on);
    }
    bool IsFullscreen() override { return fullscreen; }
    void BeginDialogMode() override { dialog.push_back('B'); }
    void EndDialogMode() override { dialog.push_back('E'); }
    void SetCallbacks(GWC::IDakCallbacks*) override {}
    GWC::IDakCallbacks* GetCallbacks() override { return nullptr; }
    void SetCrossgateServerAddress(char const* a) override { cgt = a; }
    void SetRelayServer(char const* a, std::int32_t) override { relay = a; }
    bool Shutdown() override { return true; }
    GWC::IDakMatchFactory* GetMatchFactory() override { return this; }
    GWC::IDakRenderPlayer* GetRenderPlayer() override { return nullptr; }
    GWC::IDakInputAssigner* GetInputAssigner() override { return nullptr; }
    void BeginFrame(bool) override {}
    void EndFrame() override {}
    void Minimize() override {}
    void Restore() override {}
    bool IsMinimized() override { return false; }

    // Match object.
    std::int32_t SetMatch(Tarn::CParMatch* r, std::int32_t usn, std::int32_t csn) override
    {
        record = r;
        setUsn = usn;
        setCsn = csn;
        polls = 0;
        return state = firstState;
    }
    void SkipRecordCheck() override {}
    std::int32_t UpdateInit() override
    {
        if (state == GWC::kSessionConnecting && ++polls >= pollsToReady)
            state = GWC::kSessionReady;
        return state;
    }
    bool PrepareMatch() override { return state == GWC::kSessionReady; }
    void Uninitialize() override { ++uninitialized; }
    std::int32_t RunMatch() override
    {
        fullscreenDuringRun = fullscreen;
        replayFlagDuringRun = record->mGameSettings.bLoadHighlightsReplay;
        record->mGameSettings.camera = 3;
        record->mGameSettings.cameraHeight = 4;
        record->mGameSettings.cameraZoom = 5;
        record->mGameSettings.commentaryVolume = 60;
        record->mGameSettings.sfxVolume = 80;
        record->eState = 1;
        if (onRun)
            onRun(*record);
        return runStatus;
    }
    std::int32_t RequestEnd() override { return 0; }
    bool AddUser(std::int32_t index, Tarn::SUser const* u) override
    {
        added.emplace_back(index, std::string(u->name));
        addedFirstPhrase.emplace_back(u->chatMacros[0]);
        return true;
    }
    std::int32_t RemoveUser(char const*) override { return 0; }
    std::int32_t GetUserConnectionState(char const* name) override
    {
        if (auto it = connection.find(name); it != connection.end())
            return it->second;
        return std::string(name) == "peer" ? GWC::CSTATE_CONNECTED_RELAY : GWC::CSTATE_CONNECTING_DIRECT;
    }
    std::int32_t GetUserLatency(char const* name) override
    {
        valueAsked.push_back(name);
        return userValue;
    }
    std::int32_t GetTotalLatency() override { return 0; }
    void SetHudMessage(char const* text, std::int32_t ms, std::int32_t) override
    {
        hud = text;
        hudMs = ms;
    }
    bool ShowBoxMessage(char const* text, std::int32_t ms) override
    {
        box = text;
        boxMs = ms;
        return true;
    }
    void PostChatMessage(char const* text, std::int32_t colour) override
    {
        chat = text;
        chatColour = colour;
    }
    void ShowNotice(char const* a, char const* b) override
    {
        notice[0] = a;
        notice[1] = b;
    }
    std::int32_t AnswerPausePrompt(std::int32_t a, std::int32_t b) override
    {
        peerWords.emplace_back(a, b);
        return 0;
    }
    std::int32_t GetPeerPort() override { return -1; }
    char const* GetMismatchReport(std::int32_t) override { return nullptr; }

    bool fullscreen = true;
    std::vector<bool> fullscreenCalls;
    std::string dialog;
    std::string hud, box, chat, notice[2];
    int hudMs = 0, boxMs = 0;
    std::int32_t chatColour = 0;
    std::map<std::string, std::int32_t> connection;
    std::vector<std::string> valueAsked;
    std::int32_t userValue = 0;
    bool fullscreenDuringRun = false;
    int replayFlagDuringRun = -1;
    std::string cgt, relay;
    Tarn::CParMatch* record = nullptr;
    int setUsn = 0, setCsn = 0;
    std::int32_t firstState = GWC::kSessionConnecting, state = 0;
    int polls = 0, pollsToReady = 2, uninitialized = 0;
    std::int32_t runStatus = 0;
    std::vector<std::pair<int, std::string>> added;
    std::vector<std::pair<int, int>> peerWords; // slot 16's calls
    std::vector<std::string> addedFirstPhrase; // each added user's first quick-chat phrase
    // Runs inside the match (the record as the engine leaves it).
    std::function<void(Tarn::CParMatch&)> onRun;
};
