// The locker room: its page, the comment board with its line, list and
// rows, and the member pane.
#include "client/screens/club/lockerroom.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/freedata.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/clubmessages.h"
#include "client/net/packet.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/memberlist.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <string>

using namespace Club;
using namespace ClubRules;

namespace {

// Runs the club's comment board and the small member pane beside it, both drawn from the shared
// club model. Packets and clicks change the model or send requests; then
// PClubLockerRoomCommentList::Rebuild makes fresh rows from it, and a fixed set of row panes shows
// those in view, each picking one of its views by the post's kind. Because row panes are reused
// while scrolling, what has to last, such as opened posts, the reply draft and the posting block,
// lives in the model. The free functions near the end hold the page's behaviour and take the board
// as a parameter, which may be null.
constexpr char16_t kLockerTitleText[] = u"라커룸";
// The position is the search kind: Search() passes on 0 or 1 as picked in the combo box. The
// longest text has 4 characters, so 5 leaves room for the closing zero.
constexpr char16_t kBoardSearchKindTexts[2][5] = {u"내용", u"감독 명"};
constexpr char16_t kBoardSearchTooShort[] = u"검색어는 한글 2글자, 영문 3자 이상이어야 합니다.";
constexpr char16_t kNoMatch[] = u"현재 출력된 내용 중에는\n검색하신 내용이 존재하지 않습니다.";
constexpr char16_t kNoMore[] = u"더이상 글이 없습니다.";
constexpr char16_t kBanned[] = u"[%s]은/는 사용할 수 없습니다.\n";
constexpr char16_t kBracket[] = u"사용할 수 없는 문자가 포함되어 있습니다.";
constexpr char16_t kFloodTip[] = u"게시글 도배로 인하여 %d분간 입력이 금지됩니다.";
constexpr char16_t kNews[] = u"새로운 글이 %d개 있습니다.";
constexpr char16_t kDeletePost[] = u"글을 삭제하시겠습니까?";
constexpr char16_t kDeleteReply[] = u"답글을 삭제하시겠습니까?";
constexpr char16_t kReplyLimit[] = u"답글은 한 게시물에 최대  <font color=red>%d</font>개까지만 등록할 수 있습니다.";
constexpr std::int32_t kBadgeFreeData = 1010;
// Length of one fade and also of the timer that starts the next, so a fade has run its course when
// the opposite one begins.
constexpr int kNoticeMs = 500;

// Gives an empty text for 0, so a post without replies shows no brackets; 12 gives [12]. The
// digits are plain ASCII, so widening them one by one is enough.
std::u16string ReplyCountText(std::uint32_t n)
{
    if (n == 0)
        return u"";
    const std::string s = "[" + std::to_string(n) + "]";
    return std::u16string(s.begin(), s.end());
}

bool IsPostOpened(std::uint32_t id)
{
    const auto& o = ClubModel().OpenedCommentIds();
    return std::find(o.begin(), o.end(), id) != o.end();
}

// The author may delete, and so may a user of grade 1. The rows use this to show the delete
// button, and Delete() asks it again before sending.
bool MayDelete(std::uint32_t author)
{
    return author == ClubLobbyServices().ownUser() || ClubModel().MyGrade() == 1;
}

// Draws the badge from the user's own stored record. If the record is missing, or child 2 is not a
// CImgDuoLayer, the view keeps what it showed before.
void ShowOwnBadge(CPane* view)
{
    const FreeData* b = ClubLobbyServices().findFreeData(kBadgeFreeData);
    auto* image = dynamic_cast<CImgDuoLayer*>(view->GetChildByIndex(2));
    if (b && image)
        SetBadgeImage(view, image, view->GetChildByIndex(3), b->m_nArg1, b->arg2, b->arg3, ToU16String(b->text));
}

void ShowBadge(CPane* view, const SClubLockerRoomCommentItem& row)
{
    auto* image = dynamic_cast<CImgDuoLayer*>(view->GetChildByIndex(2));
    if (!image)
        return;
    // The badge is looked up in three places: the user's own record for own posts, then the
    // author's entry in the member list, then the copy that came with the post. The last one
    // serves authors whom the model does not list as members.
    if (PostAuthor(row) == ClubLobbyServices().ownUser() && ClubLobbyServices().findFreeData(kBadgeFreeData)) {
        ShowOwnBadge(view);
        return;
    }
    const FreeData* b = &row.freeData;
    if (const SClubMemberInfo* m = ClubModel().FindMember(PostAuthor(row)))
        b = &m->freeData;
    SetBadgeImage(view, image, view->GetChildByIndex(3), b->m_nArg1, b->arg2, b->arg3, ToU16String(b->text));
}

// A text the user typed, checked; shown back with the reason when refused.
bool Acceptable(CEditCtrl* edit, int refuseFrom)
{
    std::u16string word;
    switch (CheckPost(edit->GetText(), refuseFrom, &BannedWordIn, &word)) {
    case EPostCheck::Ok: return true;
    case EPostCheck::TooLong: return false;
    case EPostCheck::Blank: edit->SetText(u"", 0); return false;
    case EPostCheck::Banned:
        ClubLobbyServices().tell(ClubFormat(kBanned, word));
        edit->SetFocus();
        return false;
    case EPostCheck::Bracket:
        ClubLobbyServices().tell(Localized(kBracket));
        edit->SetFocus();
        return false;
    }
    return false;
}

// Cuts what was typed to kMaxPostChars and writes it back just when something was cut off. The
// result is the text as it now stands in the edit, so callers can count it without reading it
// again.
std::u16string CutToLimit(CEditCtrl* edit)
{
    std::u16string t = edit->GetText();
    if (static_cast<int>(t.size()) > kMaxPostChars) {
        t.resize(kMaxPostChars);
        edit->SetText(t, 0);
    }
    return t;
}

// Starts at the pane itself and climbs through its parents. The rows need the board because
// RequestComments is given the pane that asks. Null if there is no board above.
PClubLockerRoomComment* BoardOf(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* b = dynamic_cast<PClubLockerRoomComment*>(p))
            return b;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- views

IClubLockerRoomCommentItem::IClubLockerRoomCommentItem() { RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {2}); }

void PClubLockerRoomCommentTalk::SetData(const SClubLockerRoomCommentItem& row)
{
    // Grades count from 1 and image states from 0, so grade 1 shows state 0.
    ClubSetImageState(GetChildByIndex(kTalkGrade), static_cast<int>(row.value2) - 1);
    ShowBadge(this, row);
    // Names are typed by users and the text control reads markup, so the name is escaped first.
    ClubSetText(GetChildByIndex(kTalkName), EscapeMarkupText(ToU16String(PostAuthorName(row))));
    ClubSetText(GetChildByIndex(kTalkDate), PostDate(row.date));
    ClubSetText(GetChildByIndex(kTalkText), DisplayText(row));
    ClubSetImageState(GetChildByIndex(kTalkNewMark), static_cast<int>(row.tail[0]));
    ClubSetText(GetChildByIndex(kTalkCount), ReplyCountText(PostReplyCount(row)));
    ClubShowChild(this, kTalkDelete, MayDelete(PostAuthor(row)));
    // Exactly one of the two buttons is shown, by whether the model lists the post as opened.
    const bool open = IsPostOpened(PostId(row));
    ClubShowChild(this, kTalkOpen, !open);
    ClubShowChild(this, kTalkClose, open);
}

// A reply has no new mark, count or open button; its indices differ from the post's except for the
// grade and the badge.
void PClubLockerRoomCommentReply::SetData(const SClubLockerRoomCommentItem& row)
{
    ClubSetImageState(GetChildByIndex(kTalkGrade), static_cast<int>(row.value2) - 1);
    ShowBadge(this, row);
    ClubSetText(GetChildByIndex(kReplyName), EscapeMarkupText(ToU16String(PostAuthorName(row))));
    ClubSetText(GetChildByIndex(kReplyDate), PostDate(row.date));
    ClubSetText(GetChildByIndex(kReplyText), DisplayText(row));
    ClubShowChild(this, kReplyDelete, MayDelete(PostAuthor(row)));
}

// A system post has no author to show, so there is no badge, name or delete button, but it can be
// opened for replies like a member's post.
void PClubLockerRoomCommentSystem::SetData(const SClubLockerRoomCommentItem& row)
{
    ClubSetText(GetChildByIndex(kSysText), DisplayText(row));
    ClubSetText(GetChildByIndex(kSysDate), PostDate(row.date));
    ClubSetImageState(GetChildByIndex(kSysNewMark), static_cast<int>(row.tail[0]));
    ClubSetText(GetChildByIndex(kSysCount), ReplyCountText(PostReplyCount(row)));
    const bool open = IsPostOpened(PostId(row));
    ClubShowChild(this, kSysOpen, !open);
    ClubShowChild(this, kSysClose, open);
}

// Puts the reply line into its resting state: badge, name, a counter of 62 and a box image chosen
// by grade and posting block. While posting is blocked both the edit and the button are off.
void PClubLockerRoomCommentReplyInput::ShowState(std::uint32_t grade)
{
    ShowOwnBadge(this);
    ClubSetText(GetChildByIndex(kLineName), EscapeMarkupText(ClubLobbyServices().nickname()));
    ClubSetText(GetChildByIndex(kLineLeft), u"62");
    const bool blocked = ClubModel().IsPostingBlocked();
    if (CPane* back = GetChildByIndex(kLineBack))
        back->SetBkImage(ToU16String(GetClubReplyBoxImage(static_cast<int>(grade), blocked)), 0, 0);
    ClubEnableChild(this, kLineEdit, !blocked);
    ClubEnableChild(this, kLinePost, !blocked);
}

void PClubLockerRoomCommentReplyInput::SetData(const SClubLockerRoomCommentItem& row)
{
    ShowState(row.value2);
    // head[1] of a reply line is the post it belongs to. It is set before the text, since
    // OnChildTextChanged stores drafts under m_post.
    m_post = static_cast<std::int32_t>(row.head[1]);
    // The draft returns only under the post it was typed for. Row panes are reused, so without
    // this a rebuild would lose the text or leave it under another post.
    if (auto* edit = GetChild<CEditCtrl>(kLineEdit))
        edit->SetText(ClubModel().ReplyDraftId() == m_post ? ClubModel().ReplyDraftText() : std::u16string(), 0);
}

void PClubLockerRoomCommentReplyInput::OnUpdate()
{
    // Below 0 the line has not been given a post yet, so there is nothing to refresh.
    if (m_post >= 0)
        ShowState(static_cast<std::uint32_t>(ClubModel().MyGrade()));
}

int PClubLockerRoomCommentReplyInput::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    auto* edit = GetChild<CEditCtrl>(kLineEdit);
    if (!CPaneID::IsDirect(id, kLineEdit) || !edit)
        return IClubLockerRoomCommentItem::OnChildTextChanged(id, param);
    const std::u16string t = CutToLimit(edit);
    ClubSetText(GetChildByIndex(kLineLeft), CharactersLeft(static_cast<int>(t.size())));
    // Saved on each change, because a rebuild can come at any moment with a packet and fills the
    // edit from the draft.
    ClubModel().SetReplyDraft(m_post, t);
    return 0;
}

// ---------------------------------------------------------------- rows

PClubLockerRoomCommentListItem::PClubLockerRoomCommentListItem()
{
    RegisterChildCreator(&NewPane<PClubLockerRoomCommentTalk>, SStaticID {kRowTalk});
    RegisterChildCreator(&NewPane<PClubLockerRoomCommentReply>, SStaticID {kRowReply});
    RegisterChildCreator(&NewPane<PClubLockerRoomCommentReplyInput>, SStaticID {kRowReplyInput});
    RegisterChildCreator(&NewPane<PClubLockerRoomCommentSystem>, SStaticID {kRowSystem});
}

int PClubLockerRoomCommentListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // An empty id means that the data is for this row pane itself; otherwise it belongs to a
    // child.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<SClubLockerRoomCommentItem*>(reinterpret_cast<CTRLDATA*>(param));
    // The pane may have shown another kind of row a moment ago, so its views are hidden first and
    // both fade timers stopped. A new view has to lie between kRowTalk and kRowLast, or it would
    // stay visible when the pane is reused.
    for (int c = kRowTalk; c <= kRowLast; ++c)
        ClubShowChild(this, c, false);
    KillTimer(kNewsOutTimer);
    KillTimer(kNewsInTimer);
    // A pane beyond the last row gets null: it stays empty and returns here.
    m_kind = row ? PostKind(*row) : kPostDefault;
    if (!row)
        return 1;
    int view = -1;
    if (m_kind == kPostMember)
        view = kRowTalk;
    else if (m_kind >= kPostSystemFirst && m_kind <= kPostSystemLast)
        view = kRowSystem;
    else if (m_kind == kPostReply)
        view = kRowReply;
    else if (m_kind == kPostReplyLine)
        view = kRowReplyInput;
    if (view >= 0) {
        ClubShowChild(this, view, true);
        if (auto* v = GetChild<IClubLockerRoomCommentItem>(view))
            v->SetData(*row);
        // Kept for the buttons: Toggle() and Delete() work on these values and not on the row
        // data. For a reply m_parent is its post.
        m_post = PostId(*row);
        m_parent = row->head[1];
        m_author = PostAuthor(*row);
        // tail[1] switches on the kRowLast child beside the view just chosen.
        if (row->tail[1])
            ClubShowChild(this, kRowLast, true);
    } else if (m_kind == kPostMore) {
        ClubShowChild(this, kRowMore, true);
    } else if (m_kind == kPostNews) {
        ClubShowChild(this, kRowNews, true);
        if (auto* b = GetChild<CBtnCtrl>(kRowNews))
            b->SetText(ClubFormat(kNews, ClubModel().NewCommentCount()), 0);
        // The blink starts from the button as drawn.
        if (COBGraphVector* v = NewsFade())
            v->SetLocalXY(0, 0);
        // Starts the first fade out; the timer set below has the same length and lets OnTimer go
        // on with the fade in.
        FadeNews(-255);
        LogInfo("[PClubLockerRoomComment] new-posts row shown (%d)", ClubModel().NewCommentCount());
        SetTimer(kNewsOutTimer, kNoticeMs, 0);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

void PClubLockerRoomCommentListItem::OnTimer(std::int32_t id, std::uint32_t value)
{
    // The notice fades out and in, half a second each way: "ofct" ends the
    // fade out and starts the fade in, "ifct" the other way round.
    if (id == kNewsOutTimer || id == kNewsInTimer) {
        KillTimer(id);
        // Each timer fires once and sets the other. After the out timer this is false: the button
        // moves back to 0 and the in timer is set. After that one it is true, and the button moves
        // to -255 again. OnChildItemData stops the round when the pane gets new data.
        const bool out = id == kNewsInTimer;
        FadeNews(out ? -255 : 0);
        SetTimer(out ? kNewsOutTimer : kNewsInTimer, kNoticeMs, 0);
        return;
    }
    CInrCtrl::OnTimer(id, value);
}

// The alpha vector of the news button's layer. Its x is an offset on the alpha, 0 as drawn and
// -255 faded out. Null while the button or its layer is missing, which the callers check.
COBGraphVector* PClubLockerRoomCommentListItem::NewsFade()
{
    CPane* b = GetChildByIndex(kRowNews);
    IOBPaneLayer* l = b ? b->GetLayer() : nullptr;
    return l ? l->GetAlphaVec() : nullptr;
}

void PClubLockerRoomCommentListItem::FadeNews(int to)
{
    // Just x carries the fade, so y is passed on as it is.
    if (COBGraphVector* v = NewsFade())
        v->MoveTo(to, v->GetLocalY(), kNoticeMs, true);
}

void PClubLockerRoomCommentListItem::Toggle()
{
    bool ask = false;
    std::uint32_t after = 0;
    // ToggleOpened changes the model and says through ask and after whether replies have to be
    // fetched. The row is not redrawn here: the list's OnChildBtnClicked takes the same click and
    // rebuilds.
    const bool opened = ToggleOpened(ClubModel(), m_post, &ask, &after);
    LogInfo("[PClubLockerRoomComment] post %u %s", m_post, opened ? "opened" : "closed");
    if (ask) {
        CSendPacket out(kClubRepliesRequest);
        out.WriteU32(m_post);
        out.WriteU32(after);
        SendPacket(out, 0, 0);
        LogInfo("[PClubLockerRoomComment] replies of post %u asked (246)", m_post);
    }
}

void PClubLockerRoomCommentListItem::Delete(bool reply)
{
    if (!MayDelete(m_author))
        return;
    if (!ClubLobbyServices().ask(Localized(reply ? kDeleteReply : kDeletePost)))
        return;
    CSendPacket out(reply ? kClubDeleteReplyRequest : kClubDeletePostRequest);
    out.WriteU32(m_author);
    // A post is named by author and post id, a reply by author, post id and its own id. Deleting
    // reply 7 of post 3 sends the author, 3 and 7; deleting post 3 sends the author and 3. Nothing
    // is taken off the board here.
    out.WriteU32(reply ? m_parent : m_post);
    if (reply)
        out.WriteU32(m_post);
    SendPacket(out, 0, 0);
    LogInfo("[PClubLockerRoomComment] %s %u deleted (%d)", reply ? "reply" : "post", m_post, reply ? 258 : 257);
}

void PClubLockerRoomCommentListItem::PostReply()
{
    auto* line = GetChild<PClubLockerRoomCommentReplyInput>(kRowReplyInput);
    auto* edit = line ? line->GetChild<CEditCtrl>(kLineEdit) : nullptr;
    if (!edit)
        return;
    const std::int32_t post = line->PostId();
    CClubManager_Client& m = ClubModel();
    // Emptied first, so that a rebuild caused by this click does not bring the sent text back into
    // the line.
    m.SetReplyDraft(post, u"");
    const SClubLockerRoomCommentItem* c = m.FindComment(static_cast<std::uint32_t>(post));
    // The post may have left the model since the line was drawn; then nothing is sent.
    if (!c)
        return;
    // Checked against the count in the post's record, not against the replies loaded so far, which
    // may be fewer.
    if (PostReplyCount(*c) >= static_cast<std::uint32_t>(kMaxReplies)) {
        ClubLobbyServices().tell(ClubFormat(kReplyLimit, kMaxReplies));
        edit->SetText(u"", 0);
        return;
    }
    if (!Acceptable(edit, kMaxReplyChars + 1))
        return;
    // Copied before the edit is cleared, as the packet below still needs it.
    const std::u16string text = edit->GetText();
    edit->SetText(u"", 0);
    // Off while the answer is awaited, so that a second click cannot send another reply. A good
    // answer makes the board rebuild, and ShowState sets both controls anew.
    ClubEnableChild(line, kLineEdit, false);
    ClubEnableChild(line, kLinePost, false);
    CSendPacket out(kClubReplyRequest);
    out.WriteU32(static_cast<std::uint32_t>(post));
    out.WriteString(text.c_str(), text.size());
    SendPacket(out, kClubReplyReply, CClubManager_Client::kReplyTimeoutMs);
    // Set after the edit was cleared, which may itself have stored a draft for this post; with -1
    // the draft belongs to no post.
    m.SetReplyDraft(-1, u"");
    LogInfo("[PClubLockerRoomComment] reply to post %d sent (247)", post);
}

int PClubLockerRoomCommentListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int view = CPaneID::GetIndex(id, 0);
    // Ids are paths: the first index is the view, the second the button in it. A shorter or longer
    // path gives -1, so that it matches no button below.
    const int button = CPaneID::Length(id) == 2 ? CPaneID::GetIndex(id, 1) : -1;
    if (CPaneID::IsDirect(id, kRowMore)) {
        // false asks for older posts, true for the newest page, as the news row does.
        ClubModel().RequestComments(BoardOf(this), false);
        LogInfo("[PClubLockerRoomComment] older posts asked (245)");
        return 1;
    }
    if (CPaneID::IsDirect(id, kRowNews)) {
        ClubModel().RequestComments(BoardOf(this), true);
        return 1;
    }
    if ((view == kRowTalk && (button == kTalkOpen || button == kTalkClose)) ||
        (view == kRowSystem && (button == kSysOpen || button == kSysClose)))
        Toggle();
    else if (view == kRowTalk && button == kTalkDelete)
        Delete(false);
    else if (view == kRowReply && button == kReplyDelete)
        Delete(true);
    else if (view == kRowReplyInput && button == kLinePost)
        PostReply();
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PClubLockerRoomCommentListItem::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kRowReplyInput &&
        CPaneID::GetIndex(id, 1) == kLineEdit && IsVisible()) {
        CPane* line = GetChildByIndex(kRowReplyInput);
        CPane* edit = line ? line->GetChildByIndex(kLineEdit) : nullptr;
        // Enter counts only while the reply edit has the focus; the notification is taken either
        // way once the row is visible.
        if (edit && edit->HasFocus())
            PostReply();
        return 0;
    }
    return CInrCtrl::OnChildEditEnter(id, param);
}

// ---------------------------------------------------------------- list

PClubLockerRoomCommentList::PClubLockerRoomCommentList()
{
    // Each row pane's id is its place on the screen, from 0 up. There are kBoardRows of them
    // however many posts exist.
    for (int i = 0; i < kBoardRows; ++i)
        RegisterChildCreator(&NewPane<PClubLockerRoomCommentListItem>, SStaticID {i});
}

// Stores the filter and nothing more; the rows change with the next Rebuild().
void PClubLockerRoomCommentList::SetSearch(const std::u16string& text, int kind, bool active)
{
    m_search.text = text;
    m_search.kind = kind;
    m_search.active = active;
}

void PClubLockerRoomCommentList::Rebuild(bool reportEmpty)
{
    const SBoardResult r = BuildBoardRows(ClubModel(), m_search, ClubLobbyServices().serverTime(), &FreshRowId);
    // Told only when the rebuild comes from a search. Rebuilds caused by packets pass false, or
    // the message would come up again with each of them while a filter is on.
    if (reportEmpty && m_search.active && r.noneMatched)
        ClubLobbyServices().tell(Localized(kNoMatch));
    m_items.RemoveAll();
    for (const SClubLockerRoomCommentItem& row : r.rows) {
        // The list holds its own copies, so a later change in the model does not reach a row until
        // the next rebuild.
        ZRef<SClubLockerRoomCommentItem> copy = new SClubLockerRoomCommentItem();
        CopyLockerComment(row, *copy);
        m_items.Add(copy);
    }
    // The new rows may be fewer than before, so the old position goes through the clamp again;
    // this also redraws the panes.
    ScrollTo(m_first);
}

void PClubLockerRoomCommentList::Scroll(int d) { ScrollTo(m_first + d); }

void PClubLockerRoomCommentList::ScrollTo(int first)
{
    // Takes any number, also below 0 or past the end: Scroll(-1) on the first row is put right
    // here.
    m_first = ClampFirstRow(first, ItemCount());
    SetScrollOffset(m_first);
    RefreshItems(1);
    // Tells the board, whose OnChildScrolled moves the thumb along. Without a pane id there is no
    // route to send the notice on, so it is left out.
    if (CPaneMan* pm = CPaneMan::GetInstance(); pm && GetPaneID())
        pm->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
}

int PClubLockerRoomCommentList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // More than one index means a button inside a row. What it did may have changed the model, for
    // example by opening a post, so the rows are made anew. A click on a row itself goes to the
    // base.
    if (id && CPaneID::Length(id) > 1) {
        Rebuild(false);
        return 0;
    }
    return TScrollableSelCtrl<SClubLockerRoomCommentItem>::OnChildBtnClicked(id, param);
}

// ---------------------------------------------------------------- new-post line

PClubLockerRoomCommentInput::PClubLockerRoomCommentInput()
{
    // ShowOwnBadge looks for this type under child 2; without it the badge would not be drawn.
    RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {2});
}

int PClubLockerRoomCommentInput::OnInitialUpdate()
{
    OnUpdate();
    return CInrCtrl::OnInitialUpdate();
}

// Sets the line by the posting block and is called again by the board after a good answer and when
// the block ends. This is also what switches the edit and the button back on after Post() turned
// them off.
void PClubLockerRoomCommentInput::OnUpdate()
{
    ShowOwnBadge(this);
    ClubSetText(GetChildByIndex(kInputName), EscapeMarkupText(ClubLobbyServices().nickname()));
    ClubSetText(GetChildByIndex(kInputLeft), u"62");
    const bool blocked = ClubModel().IsPostingBlocked();
    ClubShowChild(this, kInputBlocked, blocked);
    if (CPane* mark = GetChildByIndex(kInputBlocked))
        mark->SetTooltipText(ClubFormat(kFloodTip, 1));
    ClubEnableChild(this, kInputEdit, !blocked);
    ClubEnableChild(this, kInputPost, !blocked);
}

int PClubLockerRoomCommentInput::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    auto* edit = GetChild<CEditCtrl>(kInputEdit);
    if (!CPaneID::IsDirect(id, kInputEdit) || !edit)
        return CInrCtrl::OnChildTextChanged(id, param);
    ClubSetText(GetChildByIndex(kInputLeft), CharactersLeft(static_cast<int>(CutToLimit(edit).size())));
    return 0;
}

// Sends a new post and locks the line until the answer. The board handles that answer for the
// block and the line, while the page tells an error and goes back to the first view.
void PClubLockerRoomCommentInput::Post()
{
    auto* edit = GetChild<CEditCtrl>(kInputEdit);
    if (!edit || !Acceptable(edit, kMaxPostChars + 1))
        return;
    // Taken before the edit is cleared, or the packet would carry an empty text.
    const std::u16string text = edit->GetText();
    edit->SetText(u"", 0);
    ClubEnableChild(this, kInputEdit, false);
    ClubEnableChild(this, kInputPost, false);
    CSendPacket out(kClubPostRequest);
    out.WriteString(text.c_str(), text.size());
    SendPacket(out, kClubPostReply, 10000);
    LogInfo("[PClubLockerRoomComment] post sent (244)");
}

int PClubLockerRoomCommentInput::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kInputPost)) {
        Post();
        return 0;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PClubLockerRoomCommentInput::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kInputEdit) && IsVisible()) {
        CPane* edit = GetChildByIndex(kInputEdit);
        if (edit && edit->HasFocus())
            Post();
        return 0;
    }
    return CInrCtrl::OnChildEditEnter(id, param);
}

// ---------------------------------------------------------------- board

PClubLockerRoomComment::PClubLockerRoomComment()
{
    RegisterChildCreator(&NewPane<PClubLockerRoomCommentInput>, SStaticID {kBoardInput});
    RegisterChildCreator(&NewPane<PClubLockerRoomCommentList>, SStaticID {kBoardList});
    RegisterChildCreator(&NewPane<TScrollThumb<2>>, SStaticID {kBoardThumb});
}

namespace {

// The track is the space between the up and down buttons. Placing and dragging both measure by it,
// so thumb and rows agree.
SScrollTrack BoardTrack(CPane* board)
{
    return ScrollTrackBetween(board->GetChildByIndex(kBoardUp), board->GetChildByIndex(kBoardDown), false);
}

} // namespace

void PClubLockerRoomComment::PlaceThumb()
{
    auto* thumb = GetChild<TScrollThumb<2>>(kBoardThumb);
    PClubLockerRoomCommentList* list = List();
    // Left alone while the user drags it, since the drag itself scrolls the list and would pull
    // the thumb away from the mouse.
    if (thumb && list && !thumb->IsDragging())
        PlaceScrollThumb(thumb, BoardTrack(this), list->FirstRow(), list->LastFirstRow());
}

int PClubLockerRoomComment::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    CPane* thumb = GetChildByIndex(kBoardThumb);
    PClubLockerRoomCommentList* list = List();
    if (!thumb || !list || FindPaneByID(id) != thumb)
        return CInrCtrl::OnChildMoved(id, param);
    const int first = DraggedThumbPosition(thumb, BoardTrack(this), list->LastFirstRow());
    // Small moves within one row change nothing. The check also ends a possible circle, as
    // scrolling places the thumb and a moved thumb is reported here.
    if (first != list->FirstRow()) {
        list->ScrollTo(first);
        LogInfo("[PClubLockerRoomComment] thumb dragged: first row %d of %d", first, list->LastFirstRow());
    }
    return 1;
}

int PClubLockerRoomComment::OnChildScrolled(CPaneID* id, std::intptr_t param)
{
    if (FindPaneByID(id) == List())
        PlaceThumb();
    return CInrCtrl::OnChildScrolled(id, param);
}

void PClubLockerRoomComment::StartFloodTimerIfBlocked()
{
    // Looks once a second whether the block is over. OnTimer ends it, so without a block no timer
    // is started.
    if (ClubModel().IsPostingBlocked())
        SetTimer(kPostingTimer, 1000, 0);
}

void PClubLockerRoomComment::ResetSearch()
{
    if (auto* kinds = GetChild<CComboCtrl>(kBoardSearchKind))
        kinds->SetCurSel(0, 0);
    if (auto* edit = GetChild<CEditCtrl>(kBoardSearchText))
        edit->SetText(u"", 0);
    if (PClubLockerRoomCommentList* list = List()) {
        list->SetSearch(u"", 0, false);
        // The filter has to be cleared before the rebuild, which reads it.
        list->Rebuild(false);
    }
}

int PClubLockerRoomComment::OnInitialUpdate()
{
    if (ClubServiceOn()) {
        // The rows are drawn only within the scroll bar's height.
        CPane* up = GetChildByIndex(kBoardUp);
        CPane* down = GetChildByIndex(kBoardDown);
        if (PClubLockerRoomCommentList* list = List(); up && down && list) {
            const PANERECT u = up->GetRect(), d = down->GetRect();
            // From the top of the up button to the bottom of the down button plus 2: with 10 and
            // 300 the height is 292.
            list->SetClip(0, 0, u.right, d.bottom - u.top + 2);
        }
        if (auto* kinds = GetChild<CComboCtrl>(kBoardSearchKind)) {
            kinds->ResetContent();
            for (int i = 0; i < 2; ++i)
                kinds->AddItem(Localized(kBoardSearchKindTexts[i]), i, 0, 0, u"");
            kinds->SetCurSel(0, 0);
        }
        if (auto* edit = GetChild<CEditCtrl>(kBoardSearchText))
            edit->SetText(u"", 0);
        if (PClubLockerRoomCommentList* list = List())
            list->SetSearch(u"", 0, false);
        ClubModel().RequestComments(this, true);
        // The block is kept in the model and may still run from an earlier visit to the page; then
        // the timer has to start here.
        StartFloodTimerIfBlocked();
    }
    return CInrCtrl::OnInitialUpdate();
}

void PClubLockerRoomComment::Search()
{
    auto* edit = GetChild<CEditCtrl>(kBoardSearchText);
    PClubLockerRoomCommentList* list = List();
    if (!edit || !list)
        return;
    const std::u16string text = TrimBlanks(edit->GetText());
    // Blank input is passed over in silence, while a text that is too short gets a message. In
    // both cases the last filter stays.
    if (text.empty())
        return;
    if (!SearchLongEnough(text)) {
        ClubLobbyServices().tell(Localized(kBoardSearchTooShort));
        return;
    }
    auto* kinds = GetChild<CComboCtrl>(kBoardSearchKind);
    // A missing combo box, or one without a choice, counts as kind 0.
    list->SetSearch(text, kinds && kinds->GetCurSel() == 1 ? 1 : 0, true);
    list->Rebuild(true);
}

int PClubLockerRoomComment::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PClubLockerRoomCommentList* list = List();
    if (CPaneID::IsDirect(id, kBoardSearch)) {
        Search();
    } else if (CPaneID::IsDirect(id, kBoardShowAll) && list) {
        list->SetSearch(u"", 0, false);
        list->Rebuild(false);
    } else if (CPaneID::IsDirect(id, kBoardUp) && list) {
        list->Scroll(-1);
    } else if (CPaneID::IsDirect(id, kBoardDown) && list) {
        list->Scroll(1);
    } else if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kBoardInput && list) {
        // A click in the new-post line changes no rows, so redrawing them is enough.
        list->RefreshItems(1);
    }
    return 0;
}

int PClubLockerRoomComment::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kBoardSearchText) && IsVisible()) {
        CPane* edit = GetChildByIndex(kBoardSearchText);
        if (edit && edit->HasFocus())
            Search();
        return 0;
    }
    return CInrCtrl::OnChildEditEnter(id, param);
}

void PClubLockerRoomComment::OnTimer(std::int32_t id, std::uint32_t value)
{
    // While posting is still blocked the timer keeps running and the call goes to the base.
    if (id == kPostingTimer && !ClubModel().IsPostingBlocked()) {
        KillTimer(kPostingTimer);
        if (PClubLockerRoomCommentInput* input = Input()) {
            if (CPane* edit = input->GetChildByIndex(kInputEdit))
                edit->SetFocus();
            input->OnUpdate();
        }
        // The reply lines show the block too, so the rows are rebuilt to free them.
        if (PClubLockerRoomCommentList* list = List())
            list->Rebuild(false);
        LogInfo("[PClubLockerRoomComment] posting free again");
        return;
    }
    CInrCtrl::OnTimer(id, value);
}

int PClubLockerRoomComment::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    // The children had the packet first. The reads below have to start at the body again, and the
    // end restores the position for the page, which reads the same answer.
    packet.SetReadPos(start);
    CClubManager_Client& m = ClubModel();
    PClubLockerRoomCommentList* list = List();
    switch (type) {
    case kClubCreateReply:
        if (list)
            list->Rebuild(false);
        break;
    case kClubPostReply:
    case kClubReplyReply: {
        const std::u16string error = ToU16String(packet.ReadString());
        if (!error.empty()) {
            // An empty text means success. An error on a new post is not told here, because
            // AnswerLockerPost does so for the page and the user would see it twice.
            if (type == kClubReplyReply)
                ClubLobbyServices().tell(error);
            break;
        }
        // CountPost() is true when this post has brought on the block. The timer and the line come
        // after it, as both ask the model whether posting is blocked.
        if (m.CountPost())
            LogInfo("[PClubLockerRoomComment] posting blocked for a minute");
        StartFloodTimerIfBlocked();
        if (PClubLockerRoomCommentInput* input = Input())
            input->OnUpdate();
        // Brings the reply line back in its resting state. After a new post the page resets the
        // search, which rebuilds the rows.
        if (type == kClubReplyReply && list)
            list->Rebuild(false);
        break;
    }
    case kClubPageReply: {
        const std::uint32_t first = packet.ReadU32();
        const std::uint32_t noMore = packet.ReadU32();
        const std::uint32_t n = packet.ReadBoundedCount(4, 13 * 4);
        // The newest page covers the posts counted as new, so the counter goes to 0 and the main
        // bar is told to follow.
        if (first) {
            m.NoteNewComment(0);
            m.Host().RefreshMainBar();
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            SClubLockerRoomCommentItem c;
            ReadLockerComment(packet, c);
            m.StoreComment(c);
        }
        // Whether older posts remain is settled by pages of older posts alone; the newest page
        // leaves the mark as it is. Any value but 0 sets it, but the message comes up for exactly
        // 1 and on a visible board.
        if (!first) {
            m.SetNoMoreComments(noMore != 0);
            if (noMore == 1 && IsVisible()) {
                ClubLobbyServices().tell(Localized(kNoMore));
                LogInfo("[PClubLockerRoomComment] no more posts");
            }
        }
        LogInfo("[PClubLockerRoomComment] page of %u posts (first %u, no more %u)", n, first, noMore);
        if (list)
            list->Rebuild(false);
        break;
    }
    case kClubRepliesReply: {
        const std::uint32_t post = packet.ReadU32();
        const std::uint32_t n = packet.ReadBoundedCount(4, 13 * 4);
        std::vector<SClubLockerRoomCommentItem> replies(n);
        for (SClubLockerRoomCommentItem& r : replies)
            ReadLockerComment(packet, r);
        // False means there is nothing new to draw, so the rows are left as they are.
        if (AddReplies(m, post, replies) && list)
            list->Rebuild(false);
        LogInfo("[PClubLockerRoomComment] %u replies of post %u", n, post);
        break;
    }
    case kClubNotifyMessage: {
        ReadSystemTime(packet);
        const std::int32_t kind = static_cast<std::int32_t>(packet.ReadU32());
        // For these kinds redrawing from the model is enough; 8 and 9 carry more words and may
        // send a request.
        if (kind == 0 || kind == 1 || kind == 2 || kind == 5 || kind == 6 || kind == 7) {
            if (list)
                list->Rebuild(false);
        } else if (kind == 8) {
            const std::uint32_t post = packet.ReadU32();
            const SClubLockerRoomCommentItem* c = m.FindComment(post);
            // Asks just when the post is open and replies are missing. With 5 counted, 3 held and
            // 40 as the last id, it asks for those after 40; with none held it sends 0.
            if (c && IsPostOpened(post) && c->replies.size() < PostReplyCount(*c)) {
                CSendPacket out(kClubRepliesRequest);
                out.WriteU32(post);
                out.WriteU32(c->replies.empty() ? 0 : PostId(c->replies.back()));
                SendPacket(out, 0, 0);
            }
        } else if (kind == 9) {
            const std::uint32_t result = packet.ReadU32();
            const std::uint32_t user = packet.ReadU32();
            // The notice may be about someone else, so the first page is fetched just for the
            // user's own id.
            if (result == 1 && user == ClubLobbyServices().ownUser())
                m.RequestComments(this, true);
        }
        break;
    }
    case kClubJoinAnswerMessage: {
        // The first word is not used; reading it moves on to the result, where 1 loads the newest
        // page.
        packet.ReadU32();
        if (packet.ReadU32() == 1)
            m.RequestComments(this, true);
        break;
    }
    default: break;
    }
    packet.SetReadPos(start);
    return 0;
}

// ---------------------------------------------------------------- member pane

int PClubLockerRoomMemberListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* m = dynamic_cast<SClubMemberInfoLite*>(reinterpret_cast<CTRLDATA*>(param));
    // Null or a row number of -1 is no member: the pane keeps what it shows.
    if (!m || m->row == -1)
        return 1;
    // A copy, so that the double click and the menu do not depend on the list's rows, which
    // Refresh() may replace.
    m_member = *m;
    const COBPermanentData* data = GetPermanentData();
    // The level is worked out from the member's number; 0 is shown when the data table is not
    // there.
    const int level = data ? data->GetManagerLevel(static_cast<std::int32_t>(m->number)) : 0;
    const std::string l = std::to_string(level);
    ClubSetText(GetChildByIndex(2), std::u16string(l.begin(), l.end()));
    ClubSetText(GetChildByIndex(3), EscapeMarkupText(ToU16String(m->name)));
    ClubSetImageState(GetChildByIndex(4), static_cast<int>(m->last));
    if (CPane* button = GetChildByIndex(0))
        button->SetTooltipText(ClubMemberRowTip(m->values[1]));
    return 1;
}

int PClubLockerRoomMemberListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A row of -1 means that no member has been put here, so the click goes to the base. The right
    // click follows the same rule.
    if (!CPaneID::IsDirect(id, 0) || m_member.row == -1)
        return CInrCtrl::OnChildDblClicked(id, param);
    OpenClubMemberInfo(this, m_member.values[0], m_member.values[1], "PClubLockerRoomMember");
    return 1;
}

int PClubLockerRoomMemberListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, 0) || m_member.row == -1)
        return CInrCtrl::OnChildRClicked(id, param);
    OpenClubMemberMenu(this, m_member.values[0], m_member.values[1], m_member.number, m_member.name);
    return 1;
}

PClubLockerRoomMemberList::PClubLockerRoomMemberList()
{
    for (int i = 0; i < kLockerMemberRows; ++i)
        RegisterChildCreator(&NewPane<PClubLockerRoomMemberListItem>, SStaticID {i});
}

PClubLockerRoomMember::PClubLockerRoomMember()
{
    RegisterChildCreator(&NewPane<PClubLockerRoomMemberList>, SStaticID {3});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {4});
}

// Hands copies of the present rows to RefreshLockerMembers, which either rebuilds them or brings
// them up to date in place. True means rebuilt.
bool PClubLockerRoomMember::Refresh()
{
    PClubLockerRoomMemberList* list = List();
    if (!list)
        return false;
    std::vector<SClubMemberInfoLite> rows;
    for (int i = 0; i < list->ItemCount(); ++i)
        rows.push_back(*list->Items()[i]);
    const bool rebuilt = RefreshLockerMembers(ClubModel(), rows);
    if (rebuilt) {
        ClubReplaceRows(*list, rows);
    } else {
        // The values are written back by index into the list's own items. This relies on rows
        // keeping its length and order when nothing was rebuilt.
        for (int i = 0; i < list->ItemCount(); ++i)
            *list->Items()[i] = rows[static_cast<std::size_t>(i)];
        list->RefreshItems(1);
    }
    return rebuilt;
}

int PClubLockerRoomMember::OnInitialUpdate()
{
    Refresh();
    return Base::OnInitialUpdate();
}

int PClubLockerRoomMember::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return Base::OnChildMenuCommand(id, param);
    // 100 with an empty id is the request to refresh; the page passes such commands down through
    // DeliverClubRefresh.
    if (param == 100)
        Refresh();
    return 0;
}

int PClubLockerRoomMember::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    Base::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type == kClubMemberStatesMessage) {
        Refresh();
    } else if (type == kClubNotifyMessage) {
        ReadSystemTime(packet);
        // The notice starts with a time, then its kind; MemberPaneRefreshes says for which kinds
        // the members have to be read again.
        if (MemberPaneRefreshes(static_cast<std::int32_t>(packet.ReadU32())))
            Refresh();
    }
    packet.SetReadPos(start);
    return 0;
}

// ---------------------------------------------------------------- page

PClubLockerRoom::PClubLockerRoom()
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kLockerViewTabs});
    RegisterChildCreator(&NewPane<PClubLockerRoomComment>, SStaticID {kLockerBoard});
    RegisterChildCreator(&NewPane<PClubLockerRoomMember>, SStaticID {kLockerMembers});
}

void ApplyLockerCategories(CPane* boxes, bool& applying)
{
    const FreeData* stored = ClubLobbyServices().findFreeData(kCategoryFreeData);
    // Without a stored record each bit is set, so every category is on.
    const std::uint32_t mask = stored ? static_cast<std::uint32_t>(stored->m_nArg1) : 0xFFFFFFFFu;
    CClubManager_Client& m = ClubModel();
    m.SetNoticeFilter(mask);
    // The buttons follow the record: their notifications are no clicks.
    applying = true;
    for (int i = 0; i < 7 && boxes; ++i) {
        const std::uint32_t k = CategoryKind(i);
        // Bit k stands for kind k, and kinds from 11 up are on whatever the mask says. With mask
        // 5, kinds 0 and 2 are on and kind 1 is off. Buttons already right are not touched.
        const bool on = k >= 11 || ((mask >> k) & 1u) != 0;
        if (auto* b = dynamic_cast<CRawBtnCtrl*>(boxes->GetChildByIndex(i)))
            if (b->GetCheck() != (on ? 1 : 0))
                b->SetCheck(on ? 1 : 0, 1);
    }
    applying = false;
}

void ChangeLockerView(int index, PClubLockerRoomComment* board)
{
    // The flag goes first, because ResetSearch() rebuilds the rows and they are made by it. The
    // first tab sets 1, any other 0.
    ClubModel().SetLockerViewFlag(index == 0 ? 1 : 0);
    if (board)
        board->ResetSearch();
}

void ChangeLockerCategory(CPane* from, int button, bool on, PClubLockerRoomComment* board, const char* who)
{
    CClubManager_Client& m = ClubModel();
    const std::uint32_t k = CategoryKind(button);
    std::uint32_t mask = m.GetNoticeFilter();
    // One bit changes and the rest stay: switching kind 1 on turns 5 into 7, switching kind 2 off
    // turns 5 into 1.
    mask = on ? (mask | (1u << k)) : (mask & ~(1u << k));
    m.SetNoticeFilter(mask);
    FreeData d;
    // Starts from the stored record so that its other fields survive; the id is set below for the
    // case that there is none yet.
    if (const FreeData* stored = ClubLobbyServices().findFreeData(kCategoryFreeData))
        d = *stored;
    d.id = kCategoryFreeData;
    d.m_nArg1 = static_cast<std::int32_t>(mask);
    // Stored here as well as sent: the next refresh re-applies what the own
    // team record holds, which would otherwise undo the click.
    ClubStoreAndSendFreeData(from, d);
    LogInfo("[%s] categories 0x%03x stored (284)", who, mask);
    if (board)
        if (PClubLockerRoomCommentList* list = board->List())
            list->Rebuild(false);
}

void AnswerLockerPost(CPane* self, CSelCtrl* tabs, PClubLockerRoomComment* board, CInPacket& packet)
{
    const std::u16string error = ToU16String(packet.ReadString());
    if (!error.empty()) {
        ClubLobbyServices().tell(error);
        return;
    }
    // After a good post the page returns to the first view without a filter and loads the newest
    // page, so that the new post can be seen. The tab, the flag and the search are set before the
    // request goes out.
    if (tabs)
        tabs->SelectItem(0, 1, 1);
    ClubModel().SetLockerViewFlag(1);
    if (board)
        board->ResetSearch();
    ClubModel().RequestComments(self, true);
}

void PClubLockerRoom::ApplyStoredCategories() { ApplyLockerCategories(GetChildByIndex(kLockerCategories), m_applying); }

int PClubLockerRoom::OnInitialUpdate()
{
    if (auto* tabs = GetChild<CSelCtrl>(kLockerViewTabs))
        tabs->SelectItem(0, 1, 1);
    ClubModel().SetLockerViewFlag(1);
    ApplyStoredCategories();
    ClubSetText(GetChildByIndex(kLockerTitle), Localized(kLockerTitleText));
    return CInrCtrl::OnInitialUpdate();
}

void PClubLockerRoom::OnUpdate()
{
    // A hidden page is skipped here.
    if (IsVisible())
        ApplyStoredCategories();
}

int PClubLockerRoom::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kLockerViewTabs))
        return CInrCtrl::OnChildSelChanged(id, param);
    ChangeLockerView(static_cast<int>(param & 0xFF), Board());
    return 0;
}

int PClubLockerRoom::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kLockerCategories)
        return CInrCtrl::OnChildCheckChanged(id, param);
    const int i = CPaneID::GetIndex(id, 1);
    // While m_applying is set the change comes from ApplyLockerCategories. Storing it would send
    // the record back to the server once for each button.
    if (i < 0 || i > 6 || m_applying)
        return 0;
    ChangeLockerCategory(this, i, param != 0, Board(), "PClubLockerRoom");
    return 0;
}

int PClubLockerRoom::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildMenuCommand(id, param);
    // The page keeps no members itself, so a refresh command goes on to the member pane.
    DeliverClubRefresh(Members(), static_cast<int>(param));
    return 0;
}

int PClubLockerRoom::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    // Comes after the base call and the rewind, because AnswerLockerPost reads the error text from
    // the start of the body.
    if (type == kClubPostReply)
        AnswerLockerPost(this, GetChild<CSelCtrl>(kLockerViewTabs), Board(), packet);
    packet.SetReadPos(start);
    return 0;
}
