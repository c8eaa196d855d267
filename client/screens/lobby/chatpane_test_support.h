#pragma once
// The chat boxes' tests: a host whose user, club, fellowship switch and
// clock the test sets.
#include "client/screens/lobby/chatpane.h"

class CTestChatHost : public IChatPaneHost {
public:
    SChatSender Me() override
    {
        SChatSender me;
        me.usn = 46001;
        me.csn = 46002;
        me.nickname = u"박감독";
        me.isOperator = isOperator;
        return me;
    }
    SChatViewer Viewer() override
    {
        SChatViewer v;
        v.usn = 46001;
        v.csn = 46002;
        return v;
    }
    bool ClubChat() override { return club; }
    bool FellowshipFeature() override { return fellowship; }
    int Region() override { return 0; }
    std::u16string ChannelCaption() override { return u"자유 1"; }
    std::uint32_t Milliseconds() override { return ms; }
    std::u16string BannedWord(std::u16string const&) override { return {}; }
    bool PCRoom() override { return pcRoom; }
    SYSTEMTIME LocalTime() override { return local; }
    int PCRoomMinutesToday(SYSTEMTIME const&) override
    {
        ++minutesAsked;
        return pcRoomMinutes;
    }

    bool isOperator = false, club = true, fellowship = true;
    std::uint32_t ms = 5000;
    bool pcRoom = false;
    SYSTEMTIME local {};
    int pcRoomMinutes = 0, minutesAsked = 0;
};
