#pragma once
// The match object: takes the client's match record, reports the session
// set-up state, prepares and runs the match (blocking) and ends it.
#include "engine/interface/dakinterface.h"

#include <atomic>
#include <string>

class Settings;
class MAIN_MatchHost;

namespace GWC {

// The peers' port: the setting "PORT"; when it is missing and "port.ini"
// has not been read yet (`portIniRead`), the file is read into the store
// once and the key looked up again. -1 when there is none.
std::int32_t ReadPeerPort(Settings& settings, bool& portIniRead);

// The end reason (the record's eState) of a match quit from its pause menu
// or by the quit key.
constexpr std::int32_t kMenuQuitReason = 1;


class DakMatchFactory final : public IDakMatchFactory {
public:
    static DakMatchFactory& Instance();

    std::int32_t SetMatch(Tarn::CParMatch* record, std::int32_t localUsn, std::int32_t localCsn) override;
    void SkipRecordCheck() override { m_skipRecordCheck = true; }
    std::int32_t UpdateInit() override;
    bool PrepareMatch() override;
    void Uninitialize() override;
    std::int32_t RunMatch() override;
    std::int32_t RequestEnd() override;
    bool AddUser(std::int32_t index, Tarn::SUser const* user) override;
    std::int32_t RemoveUser(char const* name) override;
    std::int32_t GetUserConnectionState(char const* name) override;
    std::int32_t GetUserLatency(char const* name) override;
    // The ping monitor's sum of average latencies.
    std::int32_t GetTotalLatency() override;
    void SetHudMessage(char const* text, std::int32_t durationMs, std::int32_t style) override;
    bool ShowBoxMessage(char const* text, std::int32_t durationMs) override;
    void PostChatMessage(char const* text, std::int32_t colour) override;
    void ShowNotice(char const* first, char const* second) override;
    // Stores the client's answer for the session's pause handling, with the
    // peer index in the session's list (one lower above the local user).
    std::int32_t AnswerPausePrompt(std::int32_t answer, std::int32_t peer) override;
    // After a screenshot was saved during the match: the record's confirmation
    // text as the single notice for a second, unless the match replays saved
    // highlights; false when nothing was posted.
    bool ScreenshotSaved();
    std::int32_t GetPeerPort() override;
    char const* GetMismatchReport(std::int32_t index) override;

    // Engine side.
    Tarn::CParMatch* Current() const { return m_record; }
    std::int32_t State() const { return m_state; }
    // The last pause answer and the peer it addresses in the session's list.
    std::int32_t PauseAnswer() const { return m_pauseAnswer; }
    std::int32_t PausePeer() const { return m_pausePeer; }
    // The last line posted to the match's chat box and its colour (ARGB).
    std::string const& ChatLine() const { return m_chatLine; }
    std::int32_t ChatColour() const { return m_chatColour; }
    std::int32_t EndReason() const { return m_endReason; }
    bool EndRequested() const { return m_endRequest.load() != 0; }
    // True once per match, at the first frame after the pause menu's quit
    // (GuiQuitGame) was asked for; false without a match.
    bool TakeMenuQuit();
    // The host the back-end loop reports the match's frames and events to.
    static MAIN_MatchHost& Host();
    void ResetForTesting();

private:
    DakMatchFactory() = default;
    // The run's body; false when the run did not complete.
    bool RunBody();

    Tarn::CParMatch* m_record = nullptr;
    std::int32_t m_state = 0;
    std::int32_t m_localUsn = 0;
    std::int32_t m_localCsn = 0;
    bool m_skipRecordCheck = false;
    std::atomic<std::int32_t> m_endRequest {0};
    std::int32_t m_endReason = 0;
    bool m_menuQuitTaken = false;
    std::string m_chatLine;
    std::int32_t m_chatColour = 0;
    bool m_portIniRead = false;
    std::int32_t m_pauseAnswer = 0;
    std::int32_t m_pausePeer = -1;
};

// A path from a match record that the engine may read or write: terminated
// within its field and inside one of the record's folders, the program's
// folder (relative paths and absolute ones below it) or the user's data
// folder (absolute ones below it), as platform::ResolveInside accepts it
// there: no "..", no drive or share, no link leading out.
bool IsSafeRecordPath(char const* path, std::size_t capacity);
// The same check against the given folders; relative paths are taken in the
// first.
bool IsRecordPathInside(char const* path, std::size_t capacity, std::string const& programFolder,
                        std::string const& userFolder);

} // namespace GWC
