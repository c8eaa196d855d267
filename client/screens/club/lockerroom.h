#pragma once
// The club's locker room: the comment board (the new-post line, the list of
// eight rows built from the club model's comments, the scroll buttons and
// the search), its rows with the post, reply, reply-line and system views,
// the "more" and new-posts rows, the view tabs and the seven category check
// buttons stored as FreeData 10017, and the member pane beside the board.
#include "client/data/managers/clubrecords.h"
#include "client/screens/club/clubrules.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/graphics/vector.h"

#include <cstdint>
#include <string>
#include <vector>

// Locker-room page children.
enum : int { kLockerTitle = 1, kLockerViewTabs = 3, kLockerCategories = 4, kLockerBoard = 5, kLockerMembers = 6 };
// Board children.
enum : int {
    kBoardInput = 0, kBoardList = 1, kBoardUp = 2, kBoardDown = 3, kBoardThumb = 4, kBoardSearchKind = 5,
    kBoardSearch = 7, kBoardSearchText = 8, kBoardShowAll = 9
};
// New-post line children.
enum : int { kInputBlocked = 0, kInputName = 4, kInputLeft = 5, kInputEdit = 6, kInputPost = 7 };
// Row children: the four views, the more and news buttons, the closing line.
enum : int { kRowTalk = 0, kRowReply = 1, kRowReplyInput = 2, kRowSystem = 3, kRowMore = 4, kRowNews = 5, kRowLast = 6 };
// View children.
enum : int {
    kTalkGrade = 0, kTalkName = 4, kTalkDate = 5, kTalkText = 6, kTalkNewMark = 7, kTalkCount = 8, kTalkOpen = 9,
    kTalkClose = 10, kTalkDelete = 11
};
enum : int { kReplyName = 4, kReplyDate = 5, kReplyText = 6, kReplyDelete = 7 };
enum : int { kSysText = 1, kSysDate = 2, kSysNewMark = 3, kSysCount = 4, kSysOpen = 5, kSysClose = 6 };
enum : int { kLineBack = 1, kLineName = 4, kLineLeft = 5, kLineEdit = 6, kLinePost = 7 };

constexpr std::uint16_t kClubPostRequest = 244;
constexpr std::uint16_t kClubRepliesRequest = 246;
constexpr std::uint16_t kClubReplyRequest = 247;
constexpr std::uint16_t kClubDeletePostRequest = 257;
constexpr std::uint16_t kClubDeleteReplyRequest = 258;
constexpr std::uint16_t kClubPostReply = 296;
constexpr std::uint16_t kClubPageReply = 297;
constexpr std::uint16_t kClubRepliesReply = 298;
constexpr std::uint16_t kClubReplyReply = 299;
constexpr std::int32_t kPostingTimer = PaneTimerId("psmt");
constexpr std::int32_t kNewsOutTimer = PaneTimerId("ofct");
constexpr std::int32_t kNewsInTimer = PaneTimerId("ifct");

// The views share the row binding.
class IClubLockerRoomCommentItem : public CInrCtrl {
public:
    // Child 2 of every view but the system one is the badge.
    IClubLockerRoomCommentItem();
    virtual void SetData(const Club::SClubLockerRoomCommentItem& row) = 0;
};
class PClubLockerRoomCommentTalk : public IClubLockerRoomCommentItem {
public:
    void SetData(const Club::SClubLockerRoomCommentItem& row) override;
};
class PClubLockerRoomCommentReply : public IClubLockerRoomCommentItem {
public:
    void SetData(const Club::SClubLockerRoomCommentItem& row) override;
};
class PClubLockerRoomCommentSystem : public IClubLockerRoomCommentItem {
public:
    void SetData(const Club::SClubLockerRoomCommentItem& row) override;
};
class PClubLockerRoomCommentReplyInput : public IClubLockerRoomCommentItem {
public:
    void SetData(const Club::SClubLockerRoomCommentItem& row) override;
    void OnUpdate() override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    std::int32_t PostId() const { return m_post; }

private:
    void ShowState(std::uint32_t grade);
    std::int32_t m_post = -1;
};

class PClubLockerRoomCommentListItem : public CInrCtrl {
public:
    PClubLockerRoomCommentListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    std::uint32_t Kind() const { return m_kind; }
    std::uint32_t Post() const { return m_post; }
    // The new-posts notice's colour offset (0 as drawn, -255 faded out).
    COBGraphVector* NewsFade();

private:
    void FadeNews(int to);
    void Toggle();
    void Delete(bool reply);
    void PostReply();
    std::uint32_t m_kind = ClubRules::kPostDefault;
    std::uint32_t m_post = 0, m_parent = 0, m_author = 0;
};

class PClubLockerRoomCommentList : public TScrollableSelCtrl<Club::SClubLockerRoomCommentItem> {
public:
    PClubLockerRoomCommentList();
    void SetSearch(const std::u16string& text, int kind, bool active);
    // Rows from the model; with reportEmpty a search without a match says
    // so.
    void Rebuild(bool reportEmpty);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    const ClubRules::SBoardSearch& SearchState() const { return m_search; }
    int FirstRow() const { return m_first; }
    // The first row that still fills the rows below it.
    int LastFirstRow() { return ClubRules::ClampFirstRow(ItemCount(), ItemCount()); }
    void Scroll(int d);
    // The first shown row, held to 0..LastFirstRow(); the frame is told
    // (a scroll notification) so that its thumb follows.
    void ScrollTo(int first);

private:
    ClubRules::SBoardSearch m_search;
    int m_first = 0;
};

class PClubLockerRoomCommentInput : public CInrCtrl {
public:
    PClubLockerRoomCommentInput();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    void Post();
};

class PClubLockerRoomComment : public CInrCtrl {
public:
    PClubLockerRoomComment();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The thumb dragged: the first row in proportion to where it stands.
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    int OnChildScrolled(CPaneID* id, std::intptr_t param) override;
    // The thumb placed where the list's first row says (not while dragged).
    void PlaceThumb();
    PClubLockerRoomCommentList* List() { return GetChild<PClubLockerRoomCommentList>(kBoardList); }
    PClubLockerRoomCommentInput* Input() { return GetChild<PClubLockerRoomCommentInput>(kBoardInput); }
    // The search box emptied and the list's search off, rebuilt quietly.
    void ResetSearch();
    void Search();
    void StartFloodTimerIfBlocked();
};

class PClubLockerRoomMemberListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    const Club::SClubMemberInfoLite& Record() const { return m_member; }

private:
    Club::SClubMemberInfoLite m_member;
};

class PClubLockerRoomMemberList : public TSelCtrl<Club::SClubMemberInfoLite> {
public:
    PClubLockerRoomMemberList();
};

class PClubLockerRoomMember : public TSelCtrlAutomatable<PClubLockerRoomMemberList, CInrCtrl, 0, 1, 2> {
    using Base = TSelCtrlAutomatable<PClubLockerRoomMemberList, CInrCtrl, 0, 1, 2>;

public:
    PClubLockerRoomMember();
    int OnInitialUpdate() override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // True when it rebuilt (page 0), false when it refreshed in place.
    bool Refresh();
    PClubLockerRoomMemberList* List() { return GetChild<PClubLockerRoomMemberList>(3); }
};

// What the locker-room page and the locker-room popup share: the category
// buttons set from the stored FreeData 10017 (all shown without one) and
// the model's filter with them; a view tab's change (the view mode, the
// board's search reset); a category button's change (the filter stored
// locally and sent as 284, the board rebuilt; logged under `who`); and 296,
// an error told or the first tab, the view mode and a reload from the
// newest post.
void ApplyLockerCategories(CPane* boxes, bool& applying);
void ChangeLockerView(int index, PClubLockerRoomComment* board);
void ChangeLockerCategory(CPane* from, int button, bool on, PClubLockerRoomComment* board, const char* who);
void AnswerLockerPost(CPane* self, CSelCtrl* tabs, PClubLockerRoomComment* board, CInPacket& packet);

class PClubLockerRoom : public CInrCtrl {
public:
    PClubLockerRoom();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    PClubLockerRoomComment* Board() { return GetChild<PClubLockerRoomComment>(kLockerBoard); }
    PClubLockerRoomMember* Members() { return GetChild<PClubLockerRoomMember>(kLockerMembers); }

private:
    void ApplyStoredCategories();
    bool m_applying = false;
};
