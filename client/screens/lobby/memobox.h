#pragma once
// Memos: the process-wide memo list the server fills (message 15), the memo
// box that shows it twelve to a page, and the popups that show one memo and
// send one (message 122). Sender names and memo texts come from other
// users: they are escaped before they go into rich text.
#include "client/core/framework/zsingleton.h"
#include "client/data/managers/friendlist.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CInPacket;
class CClientSocket;

constexpr std::uint16_t kMemoRequestMessage = 122;
constexpr std::uint16_t kMemoStateMessage = 15;
constexpr int kMemoPage = 12;
// Older memos are asked for while fewer than this lie at or after the offset.
constexpr int kMemoPrefetch = 25;
constexpr std::uint32_t kOldestMemoUnknown = 2147483647;
constexpr int kMemoCostLP = 100;

// A memo's state is 1 unread, 2 read; `checked` is the box's tick.
inline bool SameRecord(SMemo const& a, SMemo const& b)
{
    return a.memoId == b.memoId && a.state == b.state && a.checked == b.checked;
}

class CMemoList {
public:
    static CMemoList& Get();
    // Message 15 sub-code 10's fields, newest first; sets the new-memo flag.
    void AddPushedMemo(CInPacket& in);
    // Message 15 sub-code 7: a page of older memos at the oldest end.
    void AddOlderMemos(CInPacket& in);
    void Refresh();
    void RequestMore();
    void SendState(std::uint32_t id, std::int32_t state);
    void DeleteMemo(std::uint32_t id);
    // The memo at or after the page offset with the id; null when none.
    SMemo* FindFromOffset(std::uint32_t id);

    std::list<SMemo>& Memos() { return m_memos; }
    int NewMemoFlag() const { return m_newFlag; }
    void SetNewMemoFlag(int flag) { m_newFlag = flag; }
    int PageOffset() const { return m_offset; }
    void SetPageOffset(int offset) { m_offset = offset; }
    int Count() const { return static_cast<int>(m_memos.size()); }
    void Clear();

private:
    std::list<SMemo> m_memos;
    int m_newFlag = 0;
    int m_offset = 0;
};
// Message 122 sub-code 4 when feature 11 is on.
void SendMemoRefresh();

class PMemoListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PMemoList : public TSelCtrl<SMemo> {
public:
    PMemoList();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
};

class CMemoBox : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
public:
    enum : int { kList = 4, kDeletePage = 5, kDeleteTicked = 6, kWrite = 7, kPager = 8 };
    CMemoBox();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PMemoList* List();
};

class CMemoReceivePopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
public:
    CMemoReceivePopup();
    void Open(SMemo const& memo);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t MemoId() const { return m_id; }

private:
    std::uint32_t m_id = 0;
    std::u16string m_sender;
};

class CMemoSendPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
public:
    enum : int { kRecipient = 2, kText = 3, kCost = 4, kCounter = 5, kCancel = 6, kSend = 7 };
    CMemoSendPopup();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    void SetRecipient(std::u16string const& name, bool fixed);
    void UpdateCounter();

private:
    std::u16string m_recipient;
};

// The counter's number: the text's length in bytes of the ANSI code page
// divided by 2.
int MemoCounterValue(std::u16string const& text);
// The answer text of message 15 sub-code 3 for a result; empty for a
// result of 0 or more is not possible: those send "sent".
std::u16string MemoSendResultText(std::int32_t result, std::u16string const& name);

CMemoBox* OpenMemoBox();
CMemoSendPopup* OpenMemoSend();
CMemoSendPopup* OpenMemoSendTo(std::u16string const& name);

class CClientSocket;
class CInPacket;
// Message 15: sub-code 5 sets the new-memo flag, 10 adds a pushed memo;
// the others are the memo box's and the send popup's.
int OnMemoState(CInPacket& in);
// Installs OnMemoState on the connection for message 15.
void RegisterMemoHandler(CClientSocket& socket);
// The memo box's and the two popups' panes by child path, for input
// scripts ("memobox", "memoreceive", "memosend"): the main bar sits above
// them and holds panes at the same short paths.
void RegisterMemoScreens();
