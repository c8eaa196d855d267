#pragma once
// The co-op help popups: a text that fades in, stays its time, fades out
// and closes itself, telling the main screen that shows it (a
// CCoopHelpManager) that it went. The co-op screen and the room's team
// management screen show them.
#include "client/ui/controls/templates.h"
#include "client/ui/panes/pane.h"
#include "client/ui/panes/timerman.h"

#include <cstdint>
#include <string>

constexpr std::int32_t kCoopHelpFirstTimer = PaneTimerId("hlit");
constexpr std::int32_t kCoopHelpStepTimer = PaneTimerId("hlst");
constexpr std::int32_t kCoopHelpShowTimer = PaneTimerId("hlpo");
constexpr std::int32_t kCoopHelpFadeTimer = PaneTimerId("hlds");
constexpr int kCoopHelpFirstMs = 1000, kCoopHelpPollMs = 3000, kCoopHelpFadeMs = 500;
// A user of this manager level or more with more co-op runs than this sees
// no help.
constexpr int kCoopHelpExpertLevel = 5, kCoopHelpExpertRuns = 10;
inline bool CoopHelpWanted(int managerLevel, int coopRuns)
{
    return managerLevel < kCoopHelpExpertLevel || coopRuns <= kCoopHelpExpertRuns;
}
// The runs of the user's own co-op career (the league context's co-op
// records).
int OwnCoopRunCount();

class CCoopHelp;

class CCoopHelpManager {
public:
    virtual ~CCoopHelpManager();
    virtual void OnHelpClosed() = 0;
    void CloseCurrentHelp();
    CPane* CurrentHelp() const { return m_help.get(); }

protected:
    // Opens the popup at (x, y) as the current help; `screen` names the
    // screen in the log. False when it did not open.
    bool ShowHelp(CCoopHelp* help, int x, int y, char const* screen);
    ZRef<CPane> m_help;
};

class CCoopHelp : public TPartedInitPane<CPane> {
public:
    CCoopHelp(std::u16string layout, std::u16string text, int showMs);
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The popup never takes a key: Enter belongs to the chat line under it
    // (the text's button would be pressed as the default button).
    int OnKeyDown(SInputEvent&) override { return 0; }
    std::u16string const& Text() const { return m_text; }
    int ShowTime() const { return m_showMs; }

private:
    void Fade(int to);
    std::u16string m_text;
    int m_showMs;
};
// The room's team management screen's two helps: building the entry, and
// starting the match.
class CCoopHelpTeamManage : public CCoopHelp {
public:
    CCoopHelpTeamManage();
};
class CCoopHelpTeamManageStart : public CCoopHelp {
public:
    CCoopHelpTeamManageStart();
};
