#pragma once
// The chat boxes' tests: a host whose user, club, fellowship switch and
// clock the test sets.
#include "client/screens/chat/chatpane.h"

#include "client/data/static/features.h"
#include "client/net/packet.h"
#include "tools/testserver/core/handlermessages.h"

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
    std::u16string ChannelCaption() override { return caption; }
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
    std::u16string caption = u"자유 1";
    bool pcRoom = false;
    SYSTEMTIME local {};
    int pcRoomMinutes = 0, minutesAsked = 0;
};

// Message 41 as the panes get it (the id read) for the user `usn`; `hold`
// keeps the bytes. A short record when `cut`.
inline CInPacket UserInfo41(std::uint32_t usn, CSendPacket& hold, bool cut = false)
{
    ob2test::UserTeamInfo u;
    u.header = {usn, 7};
    u.profile.serial = usn + 1;
    ob2test::OutMessage m = ob2test::MakeUserTeamInfo(u, IsFeatureOn(36), IsFeatureOn(46), IsFeatureOn(52));
    hold.Init(-1);
    hold.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(cut ? 8 : m.payload.size()));
    CInPacket in(hold);
    in.ReadU16();
    return in;
}
