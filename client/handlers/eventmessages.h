#pragma once
// The server's guide and event list (message 151), the coupon, mission and
// ticket-event answers (message 148) that read it, and the quest record the
// server shows for checking (message 131).
#include "client/data/managers/handlerrecords.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CClientSocket;
class CInPacket;

// The event list the connection keeps, replaced by each message 151.
class CGuideEventList
{
public:
    static constexpr std::uint8_t kTicketKind = 9; // the ticket event's entry
    static CGuideEventList& Get();
    void Read(CInPacket& in);
    std::vector<SGuideListEntry> Copy() const;
    // The last entry of the kind; false when none has it.
    bool FindLast(std::uint8_t kind, SGuideListEntry& out) const;
    // The title of the last entry of the kind; false when none has it.
    bool FindLastTitle(std::uint8_t kind, ZXStringW& title) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<SGuideListEntry> m_entries;
};

// What these handlers reach of screens that live elsewhere. The default
// shows the client's message box with one button and only logs the guide
// window, which the lobby screens install.
class IEventMessageUi
{
public:
    virtual ~IEventMessageUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    // Closes the open guide window; false when none is open.
    virtual bool CloseGuideWindow();
    // Opens a guide window with the list just above the main bar (when the
    // main bar is up).
    virtual void OpenGuideWindow(const std::vector<SGuideListEntry>& list);
};
// Null restores the default.
void SetEventMessageUi(IEventMessageUi* ui);

// Message 148 kinds that answer something.
enum : std::uint32_t
{
    kCouponKind = 0,
    kTicketEventKind = 10001,
};
// Whether the kind is one of the mission kinds of message 148.
bool IsMissionKind(std::uint32_t kind);

// Message 148: u32 kind, u32 amount, i32 result.
int OnCouponMissionResult(CInPacket& in);
// Message 151: the list; a flagged entry closes an open guide window or,
// when none is open, opens one.
int OnGuideList(CInPacket& in);

// Message 131: a quest record, shown with its seven fields.
int OnQuestDebugInfo(CInPacket& in);

void RegisterEventMessageHandlers(CClientSocket& socket);
