#pragma once
// The match rooms' chat panel: the room's chat lines and notices in a
// scrolling text, an input line whose text goes to the room (36), a paste
// limit shared by every room chat of the process, and refusal of banned
// words and markup characters before anything is sent. The waiting room,
// the room's team management, the battle simulation screen and the co-op
// and World Cup rooms place it; other users' names and texts go into the
// markup escaped.
#include "client/screens/chat/lobbychat.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollpane.h"

#include <cstdint>
#include <deque>
#include <string>

class CEditCtrl;

constexpr std::uint16_t kRoomChatSendMessage = 36, kRoomChatLineMessage = 32, kRoomChatRecordMessage = 38;
// The one record kind of message 38 a room shows.
constexpr std::uint8_t kRoomChatRecordKind = 4;
// PushBlankLines: that many one-blank lines push older lines out of view.
constexpr int kRoomChatBlankLines = 7;

// Where the panel's parts stand among its children.
struct SRoomChatChildren {
    int lines = 2, input = 3, up = 4, down = 5, thumb = 6;
};

class PRoomChattingImpl : public TScrollPane<CInrCtrl> {
public:
    static constexpr std::size_t kMaxLines = 100;
    explicit PRoomChattingImpl(SRoomChatChildren children = {});

    CPane* GetUpButton() override { return GetChildByIndex(m_children.up); }
    CPane* GetDownButton() override { return GetChildByIndex(m_children.down); }
    CPane* GetThumb() override { return GetChildByIndex(m_children.thumb); }
    CTxtCtrl* GetContent() override { return Lines(); }
    bool IsHorizontal() override { return false; }

    int OnPacket(int type, CInPacket& packet) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildPaste(CPaneID* id, std::intptr_t param) override;
    int OnChildSetFocus(CPaneID* id, std::intptr_t param) override;
    int OnChildShown(CPaneID* id, std::intptr_t param) override;

    // The input line's text, checked and sent (36); the own line comes
    // back from the server as 32.
    void SendInput();
    // Appends a markup line; a view at its end follows it, one scrolled up
    // stays where it is.
    void AddLine(std::u16string const& markup);
    // A notice of the room screen in the blue system form (markup: user
    // texts escaped by the caller).
    void AddSystemLine(std::u16string const& markup);
    // Seven one-blank lines that push the previous lines out of view.
    void PushBlankLines();
    CTxtCtrl* Lines();
    CEditCtrl* Input();
    // The lines shown, oldest first.
    std::deque<std::u16string> const& ShownLines() const { return m_lines; }
    // The paste limiter of every room chat panel: 3 pastes in any 60000 ms.
    static CChatPasteBudget& PasteBudget();

protected:
    // The limiter's clock (milliseconds, wrapping).
    virtual std::uint32_t PasteClock();
    // The limiter this panel counts its pastes in.
    virtual CChatPasteBudget& Pastes() { return PasteBudget(); }

private:
    SRoomChatChildren m_children;
    std::deque<std::u16string> m_lines;
};

// The markup of a room user's line (32) and of a kind-4 chat record (38):
// the name and the text escaped.
std::u16string RoomChatUserLine(std::u16string const& name, std::u16string const& text);
std::u16string RoomChatRecordLine(std::u16string const& sender, std::u16string const& text);
