#pragma once
// The match object: takes the client's match record, reports the session
// set-up state, prepares and runs the match (blocking) and ends it.
#include "engine/interface/dakinterface.h"

#include <atomic>
#include <string>

namespace GWC {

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
    std::int32_t GetTotalLatency() override { return 0; }
    void SetHudMessage(char const* text, std::int32_t durationMs, std::int32_t style) override;
    bool ShowBoxMessage(char const* text, std::int32_t durationMs) override;
    void PostChatMessage(char const* text, std::int32_t colour) override;
    void ShowNotice(char const* first, char const* second) override;
    std::int32_t AnswerPausePrompt(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t GetPeerPort() override;
    char const* GetMismatchReport(std::int32_t) override { return nullptr; }

    // Engine side.
    Tarn::CParMatch* Current() const { return m_record; }
    std::int32_t State() const { return m_state; }
    std::string const& HudMessage() const { return m_hudMessage; }
    // The last line posted to the match's chat box and its colour (ARGB).
    std::string const& ChatLine() const { return m_chatLine; }
    std::int32_t ChatColour() const { return m_chatColour; }
    std::int32_t EndReason() const { return m_endReason; }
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
    std::string m_hudMessage;
    std::string m_boxMessage;
    std::string m_chatLine;
    std::int32_t m_chatColour = 0;
    std::uint32_t m_boxUntil = 0;
};

// A path from a match record that the engine may read or write: relative,
// or absolute, without ".." components and not empty.
bool IsSafeRecordPath(char const* path, std::size_t capacity);

} // namespace GWC
