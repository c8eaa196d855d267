// Memos: the list, the memo box and the two memo popups.
#include "client/screens/lobby/memobox.h"

#include "client/net/clientsocket.h"
#include "client/screens/lobby/mainbar.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

namespace {

// Keeps one process-wide list of memos, newest first, and shows it a page at a time. Server
// messages and clicks change the list or its page offset; Refresh then corrects the offset and
// updates the memo box if one is open. The box fills its rows with copies of the current page, so
// a change made from a row or popup goes back to the list by memo id. Message 15 is shared:
// OnMemoState, the memo box and the send popup each take their own sub-codes and put the read
// position back for the next reader.
constexpr char16_t kAskDelete[] = u"삭제하시겠습니까?";
constexpr char16_t kDeleted[] = u"삭제되었습니다.";
constexpr char16_t kNoRecipient[] = u"받는 사람을 정확히 입력해 주세요!!";
constexpr char16_t kNoText[] = u"내용을 정확히 입력해 주세요!!";
constexpr char16_t kBannedWord[] = u"[%s]은/는 사용할 수 없습니다.\n";
constexpr char16_t kBadCharacter[] = u"사용할 수 없는 문자가 포함되어 있습니다.";
constexpr char16_t kSent[] = u"메시지가 발송되었습니다.";
constexpr char16_t kNotFound[] = u"%s님을 찾을 수 없습니다.\n받는 사람을 정확히 입력 해 주세요.";
constexpr char16_t kNoLP[] = u"LP가 부족합니다.";
constexpr char16_t kNotSent[] = u"메시지가 발송되지 않았습니다.\n 다시 시도 해 주세요.";
constexpr char16_t kRefused[] = u"%s님에게 메시지를 발송 할 수 없습니다.";
constexpr char16_t kCostText[] = u"쪽지 전송시 <font color='red'>%dLP</font> 소모";
constexpr char16_t kCounterText[] = u"<font color='red'>%d</font>/200";

std::u16string U(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

// Memo ids are unsigned on the wire.
std::uint32_t IdOf(SMemo const& m) { return static_cast<std::uint32_t>(m.memoId); }

void SendMemo(CSendPacket const& p)
{
    LobbyHost().Send(p);
}

// A missing child or one that is not an image control fails the cast and is skipped.
void SetState(CPane* p, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(p))
        img->TStateTrigger<int>::SetState(state);
}

// The returned pointer holds no reference. The one in p is dropped on return, so the pointer lasts
// only as long as something else keeps the pane. A failed Create gives null.
template <class T>
T* OpenPopup(ZRef<T> p)
{
    return p->Create() ? p.get() : nullptr;
}

} // namespace

// ------------------------------------------------------------ the list

CMemoList& CMemoList::Get()
{
    static CMemoList list;
    return list;
}

// The offset goes back to 0 with the memos, since it would otherwise point past the end of an
// empty list. An open box is not updated from here.
void CMemoList::Clear()
{
    m_memos.clear();
    m_newFlag = 0;
    m_offset = 0;
}

// The sent time is not among the message's fields, so the server time at arrival stands in for it.
// The list changes after the last read, so a short message that throws leaves it as it was. The
// page offset stays put: at offset 12, the memo at index 11 moves to 12 and becomes the first on
// the page.
void CMemoList::AddPushedMemo(CInPacket& in)
{
    SMemo m;
    m.memoId = static_cast<std::int32_t>(in.ReadU32());
    m.secondId = static_cast<std::int32_t>(in.ReadU32());
    m.sender = in.ReadString();
    m.text = in.ReadString();
    m.sentTime = LobbyHost().ServerTime();
    m.state = 1;
    m_memos.push_front(m);
    m_newFlag = 1;
}

void CMemoList::AddOlderMemos(CInPacket& in)
{
    // Each record takes at least 32 bytes: a count the message cannot hold
    // is refused before the list changes.
    const std::uint32_t count = in.ReadU32();
    // Dividing the bytes left avoids the overflow that count * 32 could have. With 100 bytes left,
    // 100 / 32 allows 3 records and a count of 4 is refused.
    if (count > in.GetRemaining() / 32)
        return;
    // Records are read into a separate vector first, so an exception partway through leaves the
    // list without a partial page.
    std::vector<SMemo> read(count);
    for (SMemo& m : read)
        m.Read(in);
    // Appending in message order keeps the oldest memo at the back, where RequestMore takes the id
    // to continue from.
    for (SMemo& m : read)
        m_memos.push_back(m);
    LogInfo("[CMemoList] %u older memos, %d in all", count, Count());
    Refresh();
}

void CMemoList::Refresh()
{
    // Deletions can leave the offset at or past the end. It steps back by whole pages until it
    // points at a memo or reaches 0: with 12 memos left, an offset of 12 becomes 0.
    while (m_offset > 0 && m_offset >= Count())
        m_offset = std::max(0, m_offset - kMemoPage);
    if (CPane* root = CPaneMan::PublishedRoot())
        if (CMemoBox* box = root->GetNthDescendant<CMemoBox>(0, true))
            box->UpdateAll();
}

// Counts the memos from the page offset on, so the offset must be final before the call. With 30
// memos, offset 0 leaves 30 and asks for nothing; offset 12 leaves 18 and sends a request. The
// answer comes later as sub-code 7.
void CMemoList::RequestMore()
{
    if (Count() - m_offset >= kMemoPrefetch)
        return;
    CSendPacket p(kMemoRequestMessage);
    p.WriteU8(6);
    // The oldest id held tells the server where to continue; an empty list has none and sends
    // kOldestMemoUnknown.
    p.WriteU32(m_memos.empty() ? kOldestMemoUnknown : IdOf(m_memos.back()));
    SendMemo(p);
}

// Tells the server alone; callers change the local list themselves. State 2 marks a memo read and
// state 0 is sent for a deleted one.
void CMemoList::SendState(std::uint32_t id, std::int32_t state)
{
    CSendPacket p(kMemoRequestMessage);
    p.WriteU8(8);
    p.WriteU32(id);
    p.WriteU32(static_cast<std::uint32_t>(state));
    SendMemo(p);
}

// Memos on earlier pages are passed over even if the id matches. The pointer stays valid until
// that memo is erased, because a std::list does not move its elements.
SMemo* CMemoList::FindFromOffset(std::uint32_t id)
{
    int i = 0;
    for (SMemo& m : m_memos)
        if (i++ >= m_offset && IdOf(m) == id)
            return &m;
    return nullptr;
}

// An id not found at or after the offset changes nothing and sends nothing.
void CMemoList::DeleteMemo(std::uint32_t id)
{
    int i = 0;
    for (auto it = m_memos.begin(); it != m_memos.end(); ++it)
        if (i++ >= m_offset && IdOf(*it) == id) {
            // The iterator is dead after this, so the remaining steps use the id and the loop ends
            // with a return. Refresh comes before RequestMore because it may pull back the offset
            // that RequestMore counts from.
            m_memos.erase(it);
            SendState(id, 0);
            Refresh();
            RequestMore();
            SendMemoRefresh();
            return;
        }
}

void SendMemoRefresh()
{
    if (!LobbyHost().IsFeatureOn(11))
        return;
    CSendPacket p(kMemoRequestMessage);
    p.WriteU8(4);
    SendMemo(p);
}

// ------------------------------------------------------------ rows

int PMemoListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A non-null id addresses something below the row and goes to the base class; a null id means
    // the data is for this row.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The cast also turns away null data and records of another type, leaving the row's children
    // as they are.
    auto* memo = dynamic_cast<SMemo*>(reinterpret_cast<CTRLDATA*>(param));
    if (!memo)
        return 1;
    SetState(GetChildByIndex(1), memo->state == 2 ? 1 : 0);
    SetPaneText(GetChildByIndex(2), EscapeMarkupText(U(memo->sender)));
    SetPaneText(GetChildByIndex(3), EscapeMarkupText(U(memo->text)));
    SetState(GetChildByIndex(4), memo->checked == 1 ? 1 : 0);
    return 1;
}

PMemoList::PMemoList()
{
    // Each row is registered under its own index, which the click handlers below read back as the
    // first step of the child path.
    for (int r = 0; r < kMemoPage; ++r)
        RegisterChildCreator(&NewPane<PMemoListItem>, SStaticID {r});
}

int PMemoList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The path is the row, then child 0 within it. Adding the first visible index gives the item,
    // and a click on a row without a memo is consumed with no effect.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 1) == 0) {
        const int row = CPaneID::GetIndex(id, 0);
        const int item = GetFirstIndex() + row;
        if (item >= 0 && item < ItemCount()) {
            SMemo& m = *m_items[item];
            // The tick is set on the box's copy, not on the memo in CMemoList, so it lasts until
            // the box next refills its rows.
            m.checked = m.checked == 1 ? 0 : 1;
            RefreshItems(0);
        }
        return 1;
    }
    return TSelCtrl<SMemo>::OnChildBtnClicked(id, param);
}

int PMemoList::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 1) == 0) {
        const int item = GetFirstIndex() + CPaneID::GetIndex(id, 0);
        if (item >= 0 && item < ItemCount()) {
            ZRef<CMemoReceivePopup> popup = new CMemoReceivePopup();
            // Open may mark the memo read and refresh the box, which empties and refills m_items.
            // A local copy does not depend on the entry there.
            SMemo memo = *m_items[item];
            if (popup->Create())
                popup->Open(memo);
        }
        return 1;
    }
    return TSelCtrl<SMemo>::OnChildDblClicked(id, param);
}

// ------------------------------------------------------------ the memo box

CMemoBox::CMemoBox() : TPartedInitPane(u"xml\\_memo_box.xml", 2)
{
    RegisterChildCreator(&NewPane<PMemoList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

PMemoList* CMemoBox::List() { return dynamic_cast<PMemoList*>(GetChildByIndex(kList)); }

// The offset is reset before RequestMore, which counts from it. The box shows the memos already
// held at once, and older ones appear when their answer arrives.
int CMemoBox::OnInitialUpdate()
{
    LogInfo("[CMemoBox] shown with %d memos", CMemoList::Get().Count());
    CMemoList::Get().SetPageOffset(0);
    CMemoList::Get().RequestMore();
    UpdateAll();
    return TPartedInitPane::OnInitialUpdate();
}

void CMemoBox::OnUpdate()
{
    TPartedInitPane::OnUpdate();
    CMemoList& memos = CMemoList::Get();
    PMemoList* list = List();
    if (!list)
        return;
    // Rebuilds the rows from copies of one page. With 30 memos and offset 12, indexes 12 to 23 are
    // copied and the loop stops at the next memo.
    list->Items().RemoveAll();
    int i = 0, shown = 0;
    for (SMemo const& m : memos.Memos()) {
        if (i++ < memos.PageOffset())
            continue;
        if (shown++ == kMemoPage)
            break;
        list->Items().Add(ZRef<SMemo>(new SMemo(m)));
    }
    // The control holds a single page of items, so its own page stays 0; paging is done through
    // the list's offset.
    list->SetPage(0);
    if (CPane* pager = GetChildByIndex(kPager)) {
        if (CPane* prev = pager->GetChildByIndex(0))
            prev->Enable(memos.PageOffset() != 0 ? 1 : 0);
        // Exactly one page left means there is nothing after it: 24 memos at offset 12 leave 12
        // and disable the button, while 25 leave 13 and enable it.
        if (CPane* next = pager->GetChildByIndex(1))
            next->Enable(memos.Count() - memos.PageOffset() > kMemoPage ? 1 : 0);
    }
}

int CMemoBox::OnPacket(int type, CInPacket& packet)
{
    // The base class may move the read position, so it is saved here and restored before the
    // sub-code is read.
    const std::uint32_t at = packet.GetReadPos();
    TPartedInitPane::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kMemoStateMessage && packet.GetRemaining() >= 1) {
        const std::uint8_t sub = packet.ReadU8();
        // Sub-code 7 is added to the list here. For sub-code 10 the box just redraws, because
        // OnMemoState does the adding and a second add would duplicate the memo.
        if (sub == 7)
            CMemoList::Get().AddOlderMemos(packet);
        else if (sub == 10)
            UpdateAll();
        packet.SetReadPos(at);
    }
    return 0;
}

int CMemoBox::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Keeps the object alive to the end of the handler, even if the pane is closed while a message
    // is showing.
    ZRef<CMemoBox> keep(this);
    CMemoList& memos = CMemoList::Get();
    ILobbyHost& h = LobbyHost();
    const int len = CPaneID::Length(id);
    const int first = CPaneID::GetIndex(id, 0);
    if (len == 1 && first == kWrite) {
        OpenMemoSend();
        return 1;
    }
    if (len == 1 && first == kDeletePage) {
        if (!h.ShowMessage(LobbyText(kAskDelete), 3))
            return 1;
        auto it = memos.Memos().begin();
        // Advancing a list iterator past the end is undefined, so the step is capped at the memo
        // count.
        std::advance(it, std::min(memos.PageOffset(), memos.Count()));
        for (int n = 0; n < kMemoPage && it != memos.Memos().end(); ++n) {
            // The id is read before the erase destroys the memo, and erase returns the next
            // position, so the loop does not advance the iterator itself. A last page may hold
            // fewer than twelve.
            memos.SendState(IdOf(*it), 0);
            it = memos.Memos().erase(it);
        }
        memos.Refresh();
        memos.RequestMore();
        SendMemoRefresh();
        h.ShowMessage(LobbyText(kDeleted), 1);
        return 1;
    }
    if (len == 1 && first == kDeleteTicked) {
        if (!h.ShowMessage(LobbyText(kAskDelete), 3))
            return 1;
        // Ids are collected before any deletion, because each DeleteMemo refreshes the box and can
        // replace the items being walked. The other ticked memos stay reachable, since a deletion
        // never moves the offset forward.
        std::vector<std::uint32_t> ticked;
        if (PMemoList* list = List())
            for (ZRef<SMemo> const& m : list->Items())
                if (m->checked == 1)
                    ticked.push_back(IdOf(*m));
        for (std::uint32_t memoId : ticked)
            memos.DeleteMemo(memoId);
        h.ShowMessage(LobbyText(kDeleted), 1);
        return 1;
    }
    if (len == 2 && first == kPager) {
        if (CPaneID::GetIndex(id, 1) == 0) {
            memos.SetPageOffset(std::max(0, memos.PageOffset() - kMemoPage));
            memos.Refresh();
            UpdateAll();
            return 1;
        }
        if (CPaneID::GetIndex(id, 1) == 1) {
            // Same test as for enabling the button, so the offset cannot step past the last memo.
            // RequestMore then counts from the new page and fetches ahead of the reader.
            if (memos.Count() - memos.PageOffset() > kMemoPage) {
                memos.SetPageOffset(memos.PageOffset() + kMemoPage);
                memos.Refresh();
                memos.RequestMore();
                UpdateAll();
            }
            return 1;
        }
    }
    return TPartedInitPane::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ one memo

CMemoReceivePopup::CMemoReceivePopup() : TPartedInitPane(u"xml\\_memo_receive.xml", 2) {}

void CMemoReceivePopup::Open(SMemo const& memo)
{
    // The id and sender are all the popup keeps, for its delete and reply buttons.
    m_id = IdOf(memo);
    m_sender = U(memo.sender);
    SetPaneText(GetChildByIndex(2), EscapeMarkupText(U(memo.sender)));
    SetPaneText(GetChildByIndex(3), EscapeMarkupText(U(memo.text)));
    SetPaneText(GetChildByIndex(4), U(memo.GetSentTimeText()));
    LogInfo("[CMemoReceivePopup] memo %u shown, state %d", m_id, static_cast<int>(memo.state));
    CMemoList& memos = CMemoList::Get();
    // The argument may be a copy, so the list's own memo is looked up by id. Only an unread one is
    // changed and reported, so reopening a read memo sends nothing; a memo no longer in the list
    // is still displayed.
    if (SMemo* m = memos.FindFromOffset(IdOf(memo)); m && m->state == 1) {
        m->state = 2;
        memos.SendState(IdOf(*m), 2);
        memos.Refresh();
        SendMemoRefresh();
    }
}

int CMemoReceivePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ZRef<CMemoReceivePopup> keep(this);
    if (CPaneID::Length(id) == 1) {
        switch (CPaneID::GetIndex(id, 0)) {
        case 5:
            if (LobbyHost().ShowMessage(LobbyText(kAskDelete), 3)) {
                CMemoList::Get().DeleteMemo(m_id);
                LobbyHost().ShowMessage(LobbyText(kDeleted), 1);
                Close();
            }
            return 1;
        case 6: {
            // The name is taken out before Close, then handed to a new send popup whose recipient
            // field is locked.
            std::u16string sender = m_sender;
            Close();
            OpenMemoSendTo(sender);
            return 1;
        }
        case 7: Close(); return 1;
        default: break;
        }
    }
    return TPartedInitPane::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ sending

int MemoCounterValue(std::u16string const& text)
{
    // The division rounds down. In a code page where a Hangul syllable takes two bytes, three
    // syllables and one Latin letter make 7 bytes and count as 3; a single Latin letter counts as
    // 0.
    return ZXStringW(text.data(), static_cast<int>(text.size())).MultiByteLength() / 2;
}

std::u16string MemoSendResultText(std::int32_t result, std::u16string const& name)
{
    const std::u16string safe = EscapeMarkupText(name);
    if (result >= 0)
        return LobbyText(kSent);
    switch (result) {
    case -2: return LobbyFormat(kNotFound, safe.c_str());
    case -3: return LobbyText(kNoLP);
    case -1:
    case -4: return LobbyText(kNotSent);
    case -5: return LobbyFormat(kRefused, safe.c_str());
    // A negative result not listed above gives an empty text.
    default: return {};
    }
}

CMemoSendPopup::CMemoSendPopup() : TPartedInitPane(u"xml\\_memo_send.xml", 2) {}

int CMemoSendPopup::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kCost), LobbyFormat(kCostText, kMemoCostLP));
    // Sets the starting count, since later updates come from text changes.
    UpdateCounter();
    return TPartedInitPane::OnInitialUpdate();
}

// Needs the popup's children, so call it after Create. The name is also kept in m_recipient, which
// the send button falls back on when there is no recipient field. A fixed name disables that field
// and moves the focus to the text.
void CMemoSendPopup::SetRecipient(std::u16string const& name, bool fixed)
{
    m_recipient = name;
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kRecipient))) {
        edit->SetText(name, 0);
        if (fixed)
            edit->Enable(0);
    }
    if (fixed)
        if (CPane* text = GetChildByIndex(kText))
            text->SetFocus();
}

void CMemoSendPopup::UpdateCounter()
{
    auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kText));
    SetPaneText(GetChildByIndex(kCounter), LobbyFormat(kCounterText, MemoCounterValue(edit ? edit->GetText() : u"")));
}

int CMemoSendPopup::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kText)
        UpdateCounter();
    return TPartedInitPane::OnChildTextChanged(id, param);
}

int CMemoSendPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ZRef<CMemoSendPopup> keep(this);
    if (CPaneID::Length(id) != 1)
        return TPartedInitPane::OnChildBtnClicked(id, param);
    const int b = CPaneID::GetIndex(id, 0);
    if (b == kCancel) {
        Close();
        return 1;
    }
    if (b != kSend)
        return TPartedInitPane::OnChildBtnClicked(id, param);
    auto* to = dynamic_cast<CEditCtrl*>(GetChildByIndex(kRecipient));
    auto* body = dynamic_cast<CEditCtrl*>(GetChildByIndex(kText));
    const std::u16string recipient = to ? to->GetText() : m_recipient;
    const std::u16string text = body ? body->GetText() : std::u16string();
    // Shows the reason, returns the focus to the text and yields 1, so each check below can return
    // its result directly. The first failed check is the one reported, and nothing is sent.
    auto refuse = [&](std::u16string const& message) {
        LobbyHost().ShowMessage(message, 1);
        if (body)
            body->SetFocus();
        return 1;
    };
    if (recipient.empty())
        return refuse(LobbyText(kNoRecipient));
    if (text.empty())
        return refuse(LobbyText(kNoText));
    // Covers the memo text, not the recipient, and is skipped while the permanent data is not
    // published.
    if (COBPermanentData* data = COBPermanentData::Published())
        if (ZXStringW const* word = data->FindCurseWord(text.c_str()))
            return refuse(LobbyFormat(kBannedWord, EscapeMarkupText(U(*word)).c_str()));
    if (text.find_first_of(u"<>") != std::u16string::npos)
        return refuse(LobbyText(kBadCharacter));
    CSendPacket p(kMemoRequestMessage);
    p.WriteU8(2);
    PutString(p, recipient);
    PutString(p, text);
    // The popup stays open after sending. OnPacket closes it on a successful answer; after a
    // failure the text is still there to send again.
    SendPacket(p, kMemoStateMessage, 600000);
    LogInfo("[CMemoSendPopup] memo of %zu characters sent (122)", text.size());
    m_recipient = recipient;
    return 1;
}

int CMemoSendPopup::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    TPartedInitPane::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type != kMemoStateMessage || packet.GetRemaining() < 1)
        return 0;
    // The sub-code is read first, so the size test covers the four result bytes after it. Other
    // messages are rewound and left alone.
    if (packet.ReadU8() != 3 || packet.GetRemaining() < 4) {
        packet.SetReadPos(at);
        return 0;
    }
    const auto result = static_cast<std::int32_t>(packet.ReadU32());
    const std::u16string name = U(packet.ReadString());
    packet.SetReadPos(at);
    // Holds the popup through the message and Close below.
    ZRef<CMemoSendPopup> keep(this);
    LogInfo("[CMemoSendPopup] answer %d (15/3)", static_cast<int>(result));
    LobbyHost().ShowMessage(MemoSendResultText(result, name), 1);
    if (result >= 0)
        Close();
    return 0;
}

CMemoBox* OpenMemoBox() { return OpenPopup(ZRef<CMemoBox>(new CMemoBox())); }
CMemoSendPopup* OpenMemoSend() { return OpenPopup(ZRef<CMemoSendPopup>(new CMemoSendPopup())); }

CMemoSendPopup* OpenMemoSendTo(std::u16string const& name)
{
    CMemoSendPopup* p = OpenMemoSend();
    if (p)
        p->SetRecipient(name, true);
    return p;
}

int OnMemoState(CInPacket& in)
{
    // Read in order without length checks: a body shorter than its
    // sub-code's fields raises the packet's short-data exception.
    const std::uint32_t at = in.GetReadPos();
    const std::uint8_t sub = in.ReadU8();
    if (sub == 5) {
        // The flag takes the value from the message as it is, so the server can also clear it.
        CMemoList::Get().SetNewMemoFlag(static_cast<int>(in.ReadU32()));
    } else if (sub == 10) {
        CMemoList::Get().AddPushedMemo(in);
        LogInfo("[CMemoList] memo %u pushed, %d in all", static_cast<std::uint32_t>(CMemoList::Get().Memos().front().memoId), CMemoList::Get().Count());
    } else {
        in.SetReadPos(at);
        return 0;
    }
    // Reached for sub-codes 5 and 10 alone, after the flag is set, so the main bar updates with
    // the new value.
    if (CMainBar* bar = CMainBar::Published())
        bar->UpdateAll();
    // Back to the sub-code, so that the memo box can read the same message from its start.
    in.SetReadPos(at);
    return 0;
}

void RegisterMemoHandler(CClientSocket& socket) { socket.SetHandler(15, &OnMemoState); }

void RegisterMemoScreens()
{
    // The finders store no pane: each call searches from the root it is given, so a popup that was
    // closed and opened again is found anew.
    RegisterPaneFinder("memobox", [](CPane* root) -> CPane* { return FindTopmost<CMemoBox>(root, true); });
    RegisterPaneFinder("memoreceive", [](CPane* root) -> CPane* { return FindTopmost<CMemoReceivePopup>(root, true); });
    RegisterPaneFinder("memosend", [](CPane* root) -> CPane* { return FindTopmost<CMemoSendPopup>(root, true); });
}
