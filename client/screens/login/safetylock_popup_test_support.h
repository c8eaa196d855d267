#pragma once
// Shared by the tests of the safety-lock popups: the popups on their sample
// layouts, the lock's requests answered by the test server's lock road, a
// modal loop that nests (a popup opens another while it runs), on the
// recording host of the lock's panes.
#include "client/screens/login/safetylock_test_support.h"
#include "client/handlers/safetylockmessage.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "tools/testserver/login/safetylockserver.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A modal loop whose runs nest: each run takes scripted steps until its own
// dialog ends it (only the innermost running dialog can).
class NestedModalLoop {
public:
    void Install()
    {
        SetModalLoop({[this] { return Run(); }, [this](int r) {
                          if (!m_frames.empty()) {
                              m_frames.back().ended = true;
                              m_frames.back().result = r;
                          }
                      }});
    }
    int Run()
    {
        m_frames.push_back({});
        ++runs;
        while (!m_frames.back().ended) {
            if (script.empty()) {
                ADD_FAILURE() << "a modal run waits with nothing left to do";
                m_frames.pop_back();
                return -99;
            }
            auto step = std::move(script.front());
            script.pop_front();
            step();
        }
        const int result = m_frames.back().result;
        m_frames.pop_back();
        return result;
    }
    void Then(std::function<void()> step) { script.push_back(std::move(step)); }
    std::size_t Depth() const { return m_frames.size(); }

    std::deque<std::function<void()>> script;
    int runs = 0;

private:
    struct Frame {
        bool ended = false;
        int result = 0;
    };
    std::vector<Frame> m_frames;
};

class SafetyLockPopupSuite : public GraphSuite {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        for (char const* f : {"_safetylock_popup_config.xml", "_safetylock_del_2ndpwd_agree.xml",
                              "_safetylock_find_password.xml", "_safetylock_phonenum.xml",
                              "_safetylock_phone_authnum.xml", "_safetylock_selrow.xml", "_safetylock_selrows.xml",
                              "_safetylock_popup_password.xml", "_safetylock_pad.xml"})
            files[std::string("xml/") + f] = SampleLayoutWithTestImages(f);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        FillFeatureMap(host.features, 0);
        SetSafetyLockPopupHost(&host);
        loop.Install();
        road = std::make_unique<ob2test::SafetyLockRoad>(account);
        // Every request the lock sends goes to the server's lock road; its
        // answers wait until the test delivers them.
        host.SafetyLock().sink = [this](CPane* pane, const CSendPacket& p, int replyId, int) {
            ASSERT_GE(p.GetLength(), 2u);
            const std::uint16_t id = static_cast<std::uint16_t>(p.GetPayload()[0] | p.GetPayload()[1] << 8);
            ob2test::Bytes fields(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
            requests.push_back({id, fields});
            waiting.push_back({pane, replyId});
            for (auto& m : road->Respond(id, fields, [this](std::string const& line) { serverLog.push_back(line); }))
                answers.push_back(std::move(m));
        };
    }
    void TearDown() override
    {
        SetModalLoop({});
        SetSafetyLockPanesHost(nullptr);
        SetSafetyLockMessageUi(nullptr);
        SetSafetyLockPopupHost(nullptr);
        delete CSafetyLockClient::GetInstance();
        DeletePaneSingletons();
        region.reset();
    }
    // The server's lock as the account starts with it (before SetUp's road
    // is replaced by Serve()).
    void StartServer(ob2test::SafetyLockAccount a)
    {
        account = a;
        road = std::make_unique<ob2test::SafetyLockRoad>(account);
    }
    // The lock as the client knows it.
    void ClientLock(int enabled, int type, int failures = 0, int blockSeconds = 0)
    {
        CSafetyLockClient& lock = host.SafetyLock();
        lock.enabled = enabled;
        lock.lockType = type;
        lock.failures = static_cast<std::uint8_t>(failures);
        lock.blockTime = blockSeconds;
    }
    // The oldest answer, its id read, for a pane's OnPacket.
    ob2test::OutMessage TakeAnswer()
    {
        EXPECT_FALSE(answers.empty());
        if (answers.empty())
            return ob2test::OutMessage::Make(0);
        ob2test::OutMessage m = answers.front();
        answers.pop_front();
        return m;
    }
    static int Deliver(CPane* pane, ob2test::OutMessage const& m)
    {
        int id = 0;
        CInPacket in = OpenLockAnswer(m, id);
        return pane->OnPacket(id, in);
    }
    // The connection's handler of 180, as it runs before panes see it.
    static void Handle180(ob2test::OutMessage const& m)
    {
        int id = 0;
        CInPacket in = OpenLockAnswer(m, id);
        ASSERT_EQ(id, 180);
        OnSafetyLockMessage(in);
    }
    static void Click(CPane* pane, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    // The open popup of a class, the innermost first; null when none.
    template <class T>
    T* Open()
    {
        return TopmostPopup<T>(pm);
    }
    // The text request kind 6 or 7 carried, as the server read it.
    std::u16string SentText(std::size_t i)
    {
        auto q = ob2test::ReadSafetyLockRequest(requests.at(i).second);
        return q ? q->text : u"(unreadable)";
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CRecordingLockHost host;
    NestedModalLoop loop;
    ob2test::SafetyLockAccount account;
    std::unique_ptr<ob2test::SafetyLockRoad> road;
    std::vector<std::pair<std::uint16_t, ob2test::Bytes>> requests;
    std::vector<std::pair<CPane*, int>> waiting;
    std::deque<ob2test::OutMessage> answers;
    std::vector<std::string> serverLog;
};
