#pragma once
// Lobby messages about other users: the notices other managers send the
// user (message 24) and the server's shared text list (message 164).
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CClientSocket;
class CInPacket;

// A notice from another manager: who, and when it came (local time).
struct SUserNotice
{
    static constexpr int kNameChars = 14; // the record's room for the name
    ZXStringW name;
    SYSTEMTIME received {};
};

// The notices kept for the main bar, in the order they came.
class CUserNotices
{
public:
    static CUserNotices& Get();
    void Add(const SUserNotice& notice);
    std::vector<SUserNotice> Copy() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<SUserNotice> m_notices;
};

// The server's text list, replaced whole by each message 164.
class CServerTextList
{
public:
    static CServerTextList& Get();
    // Empties the list, then u32 count strings; a short message throws and
    // leaves the strings read before it.
    void Read(CInPacket& in);
    std::vector<ZXStringW> Copy() const;

private:
    mutable std::mutex m_lock;
    std::vector<ZXStringW> m_texts;
};

// What the notice handler reaches of the main bar, which lives elsewhere.
// The default only logs; the main bar installs its own.
class IUserNoticeUi
{
public:
    static constexpr unsigned kBlinkMs = 321; // the notification blink's timer
    virtual ~IUserNoticeUi() = default;
    // Start the notification blink and refresh the notification button.
    virtual void StartNoticeBlink(unsigned periodMs);
};
// Null restores the default.
void SetUserNoticeUi(IUserNoticeUi* ui);

// Message 24: u32 (not used), u32 sender value, string name. A positive
// sender value keeps the notice (name cut to 14 characters), appends it to
// the friend store's pending requests under that id and starts the main
// bar's blink; any other value keeps nothing.
int OnUserNotice(CInPacket& in);
// Message 164.
int OnTextList(CInPacket& in);

void RegisterUserMessageHandlers(CClientSocket& socket);
