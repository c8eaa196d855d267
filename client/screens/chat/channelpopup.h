#pragma once
// The channel popup: the game server's channels on category tabs, each a
// paged list sortable by name or load, limited to the user's server region
// under feature switch 3; a double click on a channel hands it to the
// channel migration after the checks of channellist.h.
#include "client/screens/chat/channellist.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

class CPane;

// One channel entry as a list record.
class TChannelInfo : public CTRLDATA {
public:
    SChannelEntry entry;
};
// Key 1 the name, 2 the load; others an empty text.
SSortKey GetSortKey(TChannelInfo const& record, int column);
bool SameRecord(TChannelInfo const& a, TChannelInfo const& b);

// What the popup asks of the rest of the client; tests put in their own.
class IChannelPopupHost {
public:
    virtual ~IChannelPopupHost() = default;
    virtual std::uint32_t CurrentChannel();
    virtual std::uint32_t CurrentCategory();
    virtual std::uint32_t UserRegion();
    virtual std::u16string RegionName(std::uint32_t region);
    virtual bool Feature(int f);
    virtual int Nation();
    virtual bool InvitesHandled();
    virtual bool MatchWithFullRoom();
    virtual bool TeamManagementWithFullRoom();
    virtual bool ShowMessage(std::u16string const& text);
    // The move: the migration records where to return and asks for it.
    virtual void Move(std::uint32_t channelId);
    virtual void OpenRegionSelect();
};
IChannelPopupHost& ChannelPopupHost();
// Null restores the default.
void SetChannelPopupHost(IChannelPopupHost* host);

class CGameContext;
// A room's team management on the main screen with the room full: no
// channel change from there.
bool TeamManagementWithFullRoom(CPane* mainScreen, CGameContext const& context);
// A match of a full room bars the move: the match bridge runs a match
// (its in-match state) and the room is full.
bool MatchWithFullRoom(bool matchRunning, CGameContext const& context);

class PChannelListItem : public CInrCtrl {
public:
    enum : int { kButton = 0, kName = 1, kLoad = 2 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    TChannelInfo const* Entry();
};

class PChannelList : public TSelCtrl<TChannelInfo> {
public:
    PChannelList();
};

// A tab's view: the list (0), the name and load sort buttons (1, 2) and
// the pager (3).
class PChannelView : public TSelCtrlAutomatable<PChannelList, CInrCtrl, 1, 2> {
public:
    enum : int { kList = 0, kSortName = 1, kSortLoad = 2, kPager = 3 };
    PChannelView();
    PChannelList* List() { return GetChild<PChannelList>(kList); }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PChannel : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kBackground = 0, kCloseButton = 1, kFirstView = 3, kTabs = 9, kRegionName = 10, kRegionButton = 11 };
    static constexpr int kLayoutFlags = 2;
    PChannel();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;

    // A double click on a row's channel.
    void MoveTo(SChannelEntry const& entry);
    std::vector<SChannelEntry> const& Entries() const { return m_entries; }
    PChannelView* View(int tab) { return GetChild<PChannelView>(kFirstView + tab); }
    CSelCtrl* Tabs() { return GetChild<CSelCtrl>(kTabs); }
    int TabCount();
    void ShowTab(int tab);

private:
    std::vector<SChannelEntry> m_entries;
};

// Opens the popup; false when its layout did not load.
bool OpenChannelPopup();
// The info pane's channel button opens it by the name "PChannel".
void RegisterChannelPopup();
