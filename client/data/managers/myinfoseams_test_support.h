#pragma once
// Tests: the user state's prompts answered by the test (a typed name, or a
// cancelled prompt) and what it sends outside a pane, recorded; both put
// back as they were when the holder goes.
#include "client/data/managers/session.h"
#include "client/net/packet.h"

#include <string>
#include <vector>

struct STypedPrompts : IMyInfoSeams {
    std::u16string typed;
    bool answers = true; // false: the prompt is cancelled
    std::vector<std::u16string> asked, shown;
    int GetFriendCount() override { return 0; }
    bool HasFriendNamed(const ZXStringW&) override { return false; }
    bool AskText(const ZXStringW& prompt, int, ZXStringW& out) override
    {
        asked.emplace_back(prompt.c_str());
        out = ZXStringW(typed.c_str());
        return answers;
    }
    void ShowMessage(const ZXStringW& text) override { shown.emplace_back(text.c_str()); }
    double GetItemSecondsLeft(std::uint32_t) override { return 0; }
    void ShowRosterPopup(const std::vector<SRosterChangeView>&) override {}
};

class CPromptedUserState {
public:
    CPromptedUserState() : m_me(CMyInfo::GetInstance()), m_seams(m_me->m_seams), m_sink(m_me->m_sink)
    {
        m_me->m_seams = &prompts;
        m_me->m_sink = [this](CPane*, const CSendPacket& p, int, int) {
            requests.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
        };
    }
    ~CPromptedUserState() { m_me->m_seams = m_seams, m_me->m_sink = m_sink; }
    CPromptedUserState(CPromptedUserState const&) = delete;
    CPromptedUserState& operator=(CPromptedUserState const&) = delete;

    STypedPrompts prompts;
    // Each request's bytes, its id first.
    std::vector<std::vector<std::uint8_t>> requests;

private:
    CMyInfo* m_me;
    IMyInfoSeams* m_seams;
    FRequestSink m_sink;
};
