// ob2_irdplay [--engine LIBRARY] RECORD: plays a match input record file
// back through the engine library, alone, as the client runs a match: a
// one-user offline record names the file, with mode byte 0 and the replay
// flag, and the engine takes the file's own match record, seed and every
// user's recorded input from it. The engine prints its hash stream line
// ("BE: match hash stream: ...") as the match ends; this program then
// prints how the run ended and whether the played-back results matched the
// recorded ones.
//
// The engine reads its data from the working folder and its settings
// (user.ini) from its program folder, as in the client's run: start it in
// the folder the recorded match was played from. The record file must lie
// in that folder or in the user's data folder.
//
// Exit codes: 0 played back and the results matched; 3 played back but the
// results differ (or playback went out of step); 1 the engine or the file
// refused; 2 usage.
#include "engine/interface/dakinterface.h"
#include "engine/interface/parmatch.h"
#include "platform/base/utf.h"
#include "platform/library/library.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The engine's calls into its host: nothing is sent anywhere, every chat
// line passes, and no buffer is given for a recording.
class QuietCallbacks final : public GWC::IDakCallbacks {
public:
    void OnRequest0(void*, GWC::DakCompletion) override {}
    void OnRequest1(void*, GWC::DakCompletion) override {}
    void OnMatchTick(std::int32_t const*) override {}
    void OnUserRecordReport(std::int32_t, std::int32_t, std::int32_t) override {}
    void OnMatchEventReport(GWC::DakEventRecord) override {}
    std::uint8_t OnCheckChatWord(char16_t const*) override { return 1; }
    void* OnRequestAllocateIRData(std::uint32_t) override { return nullptr; }
    void OnReleaseIRData() override {}
    void OnReserved8() override {}
    void OnReserved9() override {}
};

int Usage()
{
    std::fprintf(stderr, "usage: ob2_irdplay [--engine LIBRARY] RECORD\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string library = OB2_ENGINE_LIBRARY;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--engine" && i + 1 < argc)
            library = argv[++i];
        else if (!a.empty() && a[0] != '-' && file.empty())
            file = a;
        else
            return Usage();
    }
    if (file.empty())
        return Usage();
    auto record = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*record);
    Tarn::SGameSettings& gs = record->mGameSettings;
    if (file.size() >= sizeof gs.inputRecordPath) {
        std::fprintf(stderr, "ob2_irdplay: the path is longer than a record's %zu bytes\n",
                     sizeof gs.inputRecordPath - 1);
        return 1;
    }
    std::memcpy(gs.inputRecordPath, file.c_str(), file.size() + 1);
    gs.bReportInputs = 0;
    gs.bReplayInputs = 1;
    record->mGameSetup.mode = 0;
    record->mGameSetup.userCount = 1;
    record->mGameSetup.localUserIndex = 0;
    Tarn::SetText(record->users[0].name, "ob2_irdplay");

    // The engine's own lines on the record and the session ("IR: ...",
    // "MPPS: ...") say why a file is refused and how the match was played.
    setenv("PRINT_CHANNEL", "system", 0);
    HMODULE engine = LoadLibraryW(platform::Utf8ToUtf16(library).c_str());
    if (!engine) {
        std::fprintf(stderr, "ob2_irdplay: %s: %s\n", library.c_str(), GetLastLibraryError());
        return 1;
    }
    auto get = reinterpret_cast<GWC::GetDakFactoryFn>(GetProcAddress(engine, GWC::kGetDakFactoryExport));
    GWC::IDakFactory* factory = get ? get(GWC::kDakInterfaceVersion) : nullptr;
    if (!factory) {
        std::fprintf(stderr, "ob2_irdplay: %s has no engine factory of version %d\n", library.c_str(),
                     GWC::kDakInterfaceVersion);
        return 1;
    }
    GWC::DakInitParams p {};
    p.width = 1024;
    p.height = 768;
    p.depth = 32;
    p.windowed = 1;
    std::strcpy(p.title, "ob2_irdplay");
    GWC::DakInitHandles handles {};
    if (!factory->Initialize(&p, &handles, true)) {
        std::fprintf(stderr, "ob2_irdplay: the engine did not start\n");
        return 1;
    }
    QuietCallbacks callbacks;
    factory->SetCallbacks(&callbacks);
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    int code = 1;
    if (match && match->SetMatch(record.get(), 0, 0) == GWC::kSessionReady && match->UpdateInit() == GWC::kSessionReady && match->PrepareMatch()) {
        // The engine takes the file's record at the preparation; a file it
        // refused leaves the replay flag cleared (and would be played live).
        if (!record->mGameSettings.bReplayInputs) {
            std::fprintf(stderr, "ob2_irdplay: %s was refused\n", file.c_str());
        } else {
            const int status = match->RunMatch();
            const bool verified = record->mGameSettings.inputRecordFlag != 0;
            std::printf("ob2_irdplay: %s played back: status %d, end state %d, results %s\n", file.c_str(), status,
                        int(record->eState), verified ? "as recorded" : "differ from the recording");
            code = status == 0 && verified ? 0 : 3;
        }
    } else {
        std::fprintf(stderr, "ob2_irdplay: the engine did not prepare the match\n");
    }
    if (match)
        match->Uninitialize();
    factory->Shutdown();
    // The library stays loaded: its threads and statics end with the process.
    return code;
}
