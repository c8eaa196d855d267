// The club lobby on its sample layouts: the opening sequence and the tabs
// of a grade-3 member, the poll, club events to notifications, the all-club
// page's chunks, search and join, the locker room's category buttons that
// stay after a refresh, posting with the flood block on a fake clock, the
// board's pages, replies and deletion, and the member pane. With
// OB2_CLUB_SHOTS naming a folder (under an X server) the all-club page and
// the locker room are drawn and grabbed there.
#include "client/screens/club/clublobby.h"

#include "client/screens/club/clublobby_test_support.h"
#include "client/ui/panes/timerman.h"

TEST_F(club_Lobby, GradeThreeMemberOpensOnMyClubWithTabsZeroToTwo)
{
    JoinClub(3);
    Open();
    ASSERT_GE(connection.sent.size(), 2u);
    EXPECT_EQ(connection.sent[0].id, kClubLobbyOpenRequest);
    EXPECT_EQ(connection.sent[1].id, kUserInfoRequest);
    // Account, 11, 0, user number, 1.
    const std::vector<std::uint8_t> info {0x89, 0x0d, 0x01, 0x00, 11, 0, 0, 0x89, 0x0d, 0x01, 0x00, 1};
    EXPECT_EQ(connection.sent[1].fields, info);
    EXPECT_EQ(Count(CClubManager_Client::kClubInfoRequest), 1);
    EXPECT_EQ(Count(kClubEnteredRequest), 0) << "my club's record is held";
    EXPECT_EQ(lobby->Tabs()->GetCurSel(), kLobbyMyClub);
    EXPECT_TRUE(Tab(1)->IsVisible() && Tab(2)->IsVisible());
    EXPECT_FALSE(Tab(3)->IsVisible());
    // Management selected by hand goes back to my club at the next update.
    lobby->Tabs()->SelectItem(kLobbyManagement, 1, 0);
    lobby->UpdateAll();
    EXPECT_EQ(lobby->Tabs()->GetCurSel(), kLobbyMyClub);

    // The poll asks while I am a member, and not once I am none.
    lobby->OnTimer(kClubLobbyPollTimer, 0);
    EXPECT_EQ(Count(kClubPollRequest), 1);
    model.SetMyState(3, false);
    lobby->OnTimer(kClubLobbyPollTimer, 0);
    EXPECT_EQ(Count(kClubPollRequest), 1);
    EXPECT_TRUE(told.empty()) << "no appointment notice below grade 1";
}

TEST_F(club_Lobby, TeamChangesRebuildTheRoomRecordAndMyClubOpensOnItsInformation)
{
    JoinClub(3);
    Open();
    // The own team, its squad and its card pool: the room record again.
    for (std::uint16_t id : {kClubLobbyOwnTeamMessage, kClubLobbySquadMessage, kClubLobbyCardPoolMessage})
        Deliver(CSendPacket(id));
    EXPECT_EQ(rebuilt, 3);
    Deliver(CSendPacket(kClubPollRequest));
    EXPECT_EQ(rebuilt, 3) << "other messages leave it";

    // Showing my own club from elsewhere: the my-club page on its first tab.
    auto* myClub = lobby->GetChild<PClubMyClub>(kLobbyMyClub);
    ASSERT_NE(myClub, nullptr);
    auto* own = myClub->GetChild<CSelCtrl>(kMyClubTabs);
    ASSERT_NE(own, nullptr);
    own->SelectItem(kMyClubMembersTab, 1, 0);
    lobby->Tabs()->SelectItem(kLobbyAllClub, 1, 0);
    lobby->ShowClub(kMyClub);
    EXPECT_EQ(lobby->Tabs()->GetCurSel(), kLobbyMyClub);
    EXPECT_EQ(own->GetCurSel(), kMyClubInfoTab);

    // Coming back to the my-club tab starts the balloons again.
    CTimerMan* timers = CTimerMan::GetInstance();
    myClub->KillTimer(kBalloonPopIn);
    lobby->Tabs()->SelectItem(kLobbyAllClub, 1, 0);
    EXPECT_FALSE(timers->HasTimer(myClub, kBalloonPopIn));
    lobby->Tabs()->SelectItem(kLobbyMyClub, 1, 0);
    EXPECT_TRUE(timers->HasTimer(myClub, kBalloonPopIn));
}

TEST_F(club_Lobby, AppointmentNoticeOnceAndTheServiceSwitch)
{
    JoinClub(1);
    model.SetMyState(1, false);
    Open();
    EXPECT_EQ(told, (std::vector<std::u16string> {u"클럽장에 임명 되었습니다."}));
    EXPECT_EQ(freeData[ClubRules::kLeaderNoticeFreeData].m_nArg1, static_cast<std::int32_t>(kMyClub));
    EXPECT_EQ(Count(kFreeDataRequest), 1);
    EXPECT_EQ(Count(kClubGradeRequest), 1) << "state 1 asks for the grade";
    screen->Close();
    told.clear();
    Open();
    EXPECT_TRUE(told.empty()) << "the marker holds my club";

    // Feature 26 off: nothing is sent.
    screen->Close();
    connection.sent.clear();
    features.erase(26);
    Open();
    EXPECT_TRUE(connection.sent.empty());
}

TEST_F(club_Lobby, ClubEventsBecomePageNotificationsAndKindSevenBlinksTheBoard)
{
    JoinClub(2);
    Open();
    ShowLocker();
    Page({{301, u"첫 글"}}, true, false);
    EXPECT_EQ(BoardList()->ItemCount(), 2) << "the post and the more row";
    // Club event 7: the model counts a new post; the board shows the row.
    model.NoteNewComment(1);
    CSendPacket ev(kClubNotifyMessage);
    WriteTime(ev, Time(2026, 12, 31, 12));
    ev.WriteU32(7);
    ev.WriteU32(2);
    Deliver(ev);
    auto* row = dynamic_cast<PClubLockerRoomCommentListItem*>(BoardRow(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Kind(), ClubRules::kPostNews);
    EXPECT_TRUE(row->GetChildByIndex(kRowNews)->IsVisible());
    auto* news = dynamic_cast<CBtnCtrl*>(row->GetChildByIndex(kRowNews));
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->GetText(), u"새로운 글이 1개 있습니다.");
    // The notice's colour offset fades to -255 and back, 500 ms each way.
    COBGraphVector* fade = row->NewsFade();
    ASSERT_NE(fade, nullptr);
    const auto target = [fade](int after) {
        auto* m = dynamic_cast<CVCLinearInterpolation*>(fade->Mover());
        int dx = 0, dy = 0;
        return m && m->Step(dx, dy, GraphClock() + after) == 0 ? fade->BaseX() + dx : 1;
    };
    EXPECT_EQ(target(499), 1) << "still moving before half a second";
    EXPECT_EQ(target(500), -255) << "the notice fades out";
    row->OnTimer(kNewsOutTimer, 0);
    EXPECT_EQ(target(500), 0) << "and in again";
    row->OnTimer(kNewsInTimer, 0);
    EXPECT_EQ(target(500), -255);

    // A member joins (event 3): the member pane is rebuilt.
    PClubLockerRoomMember* members = Locker()->Members();
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->List()->ItemCount(), 6);
    SClubMemberInfo m;
    m.head[2] = 69050;
    m.name = u"새멤버";
    m.SetGrade(4);
    m.SetState(2);
    model.AddOrReplaceMember(m);
    CSendPacket joined(kClubNotifyMessage);
    WriteTime(joined, Time(2026, 12, 31, 12));
    joined.WriteU32(3);
    Deliver(joined);
    EXPECT_EQ(members->List()->ItemCount(), 7);
    // An event outside 0-20 is ignored.
    CSendPacket odd(kClubNotifyMessage);
    WriteTime(odd, Time(2026, 12, 31, 12));
    odd.WriteU32(44);
    model.RemoveMember(69050);
    Deliver(odd);
    EXPECT_EQ(members->List()->ItemCount(), 7);
}

TEST_F(club_Lobby, CategoryClickIsStoredAndStaysAfterARefresh)
{
    JoinClub(3);
    Open();
    ShowLocker();
    CPane* boxes = Locker()->GetChildByIndex(kLockerCategories);
    auto* members = dynamic_cast<CRawBtnCtrl*>(boxes->GetChildByIndex(6));
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->GetCheck(), 1) << "no stored entry: all shown";
    members->SetCheck(0, 1);
    const std::vector<std::uint8_t> body = Last(kFreeDataRequest);
    ASSERT_GE(body.size(), 8u);
    EXPECT_EQ(body[0] | body[1] << 8, ClubRules::kCategoryFreeData);
    EXPECT_EQ(body[4] | body[5] << 8, 0xFFE) << "kind 0 off";
    lobby->UpdateAll();
    EXPECT_EQ(members->GetCheck(), 0) << "the click stays after the refresh";
    EXPECT_EQ(model.GetNoticeFilter() & 1u, 0u);
}

TEST_F(club_Lobby, PostingAndTheFloodBlockOnAFakeClock)
{
    JoinClub(3);
    Open();
    ShowLocker();
    PClubLockerRoomCommentInput* input = Locker()->Board()->Input();
    auto* edit = input->GetChild<CEditCtrl>(kInputEdit);
    ASSERT_NE(edit, nullptr);
    edit->SetText(u"안녕하세요", 0);
    input->Post();
    ASSERT_EQ(Count(kClubPostRequest), 1);
    EXPECT_EQ(Last(kClubPostRequest), (std::vector<std::uint8_t> {5, 0, 0x48, 0xc5, 0x55, 0xb1, 0x58, 0xd5, 0x38, 0xc1, 0x94, 0xc6}));
    EXPECT_FALSE(edit->IsEnabled());
    // Refused texts keep the edit.
    edit->Enable(1);
    edit->SetText(u"a<b", 0);
    input->Post();
    EXPECT_EQ(told.back(), u"사용할 수 없는 문자가 포함되어 있습니다.");
    EXPECT_EQ(edit->GetText(), u"a<b");
    edit->SetText(std::u16string(62, u' '), 0);
    input->Post();
    EXPECT_EQ(edit->GetText(), u"");
    EXPECT_EQ(Count(kClubPostRequest), 1);

    // Four posts each within 3 s: the fourth blocks posting for 60 s.
    for (int i = 0; i < 4; ++i) {
        host.ms += 1000;
        CSendPacket ok(kClubPostReply);
        ok.WriteString(u"", 0);
        Deliver(ok);
        EXPECT_EQ(model.IsPostingBlocked(), i == 3) << i;
    }
    EXPECT_TRUE(input->GetChildByIndex(kInputBlocked)->IsVisible());
    EXPECT_FALSE(edit->IsEnabled());
    host.ms += 60001;
    Locker()->Board()->OnTimer(kPostingTimer, 0);
    EXPECT_FALSE(input->GetChildByIndex(kInputBlocked)->IsVisible());
    EXPECT_TRUE(edit->IsEnabled());
}

// The board's thumb: dragged with the mouse it sets the first shown row in
// proportion to where it stands on the track between the two buttons (the
// up button's bottom at 60, the down button's top at 352, a thumb of 20:
// 272 pixels of travel), held on the track; the buttons and a rebuild
// place it again.
TEST_F(club_Lobby, BoardThumbDragSetsTheFirstRow)
{
    // The client's root, which a dragged pane captures the mouse through.
    ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
    JoinClub(3);
    Open();
    ShowLocker();
    CSendPacket page(kClubPageReply);
    page.WriteU32(1);
    page.WriteU32(0);
    page.WriteU32(12);
    for (std::uint32_t i = 0; i < 12; ++i)
        WriteComment(page, 400 - i, 0, u"글", kMe + 1, u"김부장");
    Deliver(page);
    PClubLockerRoomComment* board = Locker()->Board();
    PClubLockerRoomCommentList* list = BoardList();
    CPane* thumb = board->GetChildByIndex(kBoardThumb);
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(list->ItemCount(), 13) << "twelve posts and the more row";
    ASSERT_EQ(list->LastFirstRow(), 5) << "eight rows shown";
    EXPECT_EQ(thumb->GetRect().top, 60);

    // A drag as the window delivers it: the press on the thumb, a move with
    // the left button's flag far below the track, the release.
    pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
    const PANERECT on = thumb->GetRectOnRoot();
    const int x = (on.left + on.right) / 2, y = (on.top + on.bottom) / 2;
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    pm->OnWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 30, y + 400));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + 30, y + 400));
    EXPECT_EQ(list->FirstRow(), 5);
    EXPECT_EQ(thumb->GetRect().top, 332) << "held at the track's end";
    EXPECT_EQ(thumb->GetRect().left, 712) << "held on the track";

    // A thumb let go anywhere: the row of its place, and the thumb placed
    // at that row's (60 + row * 272 / 5).
    struct Case {
        int top, first, placed;
    } cases[] = {
        {10, 0, 60},   {60, 0, 60},   {115, 1, 114}, {114, 0, 60},
        {196, 2, 168}, {331, 4, 277}, {332, 5, 332}, {500, 5, 332},
    };
    for (const Case& c : cases) {
        thumb->SetPosition(700, c.top, 1);
        EXPECT_EQ(list->FirstRow(), c.first) << c.top;
        EXPECT_EQ(thumb->GetRect().top, c.placed) << c.top;
        EXPECT_EQ(thumb->GetRect().left, 712) << c.top;
    }
    // The up button: row 4, the thumb placed at 60 + 4 * 272 / 5.
    pm->RouteNotify(board->GetChildByIndex(kBoardUp)->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    EXPECT_EQ(list->FirstRow(), 4);
    EXPECT_EQ(thumb->GetRect().top, 60 + 4 * 272 / 5);
    // A search that leaves fewer rows than shown: row 0, the thumb at the top.
    list->SetSearch(u"없는 글", 0, true);
    list->Rebuild(false);
    EXPECT_EQ(list->LastFirstRow(), 0);
    EXPECT_EQ(thumb->GetRect().top, 60);
}

TEST_F(club_Lobby, BoardPagesRepliesAndDeletion)
{
    JoinClub(3);
    Open();
    ShowLocker();
    // The rows are clipped to the scroll bar's height.
    const PANERECT up = Locker()->Board()->GetChildByIndex(kBoardUp)->GetRect();
    const PANERECT down = Locker()->Board()->GetChildByIndex(kBoardDown)->GetRect();
    const PANERECT clip = BoardList()->GetClip();
    EXPECT_EQ(clip.right, up.right);
    EXPECT_EQ(clip.bottom, down.bottom - up.top + 2);
    // The first page refreshes the main bar's new-post mark; an older one
    // does not.
    host.mainBar = 0;
    Page({{305, u"다섯"}, {304, u"넷"}}, true, false);
    EXPECT_EQ(host.mainBar, 1);
    // An older page with the no-more flag while the board is shown.
    Page({{303, u"셋"}, {304, u"넷 고침"}}, false, true);
    EXPECT_EQ(host.mainBar, 1);
    EXPECT_EQ(told.back(), u"더이상 글이 없습니다.");
    EXPECT_EQ(BoardList()->ItemCount(), 4) << "a duplicate id replaces the older post; the end row";
    EXPECT_EQ(ToU16String(ClubRules::PostText(*BoardList()->Items()[1])), u"넷 고침");
    // Hidden, the flag is taken without the box.
    told.clear();
    lobby->Tabs()->SelectItem(kLobbyAllClub, 1, 0);
    Page({{302, u"둘"}}, false, true);
    EXPECT_TRUE(told.empty());
    ShowLocker();

    // Opening a post with replies on the server asks for them.
    model.UpdateCommentReplies(305, 2);
    auto* row = dynamic_cast<PClubLockerRoomCommentListItem*>(BoardRow(0));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->Post(), 305u);
    ZRef<CPaneID> open = CPaneID::Make({kRowTalk, kTalkOpen});
    row->OnChildBtnClicked(open.get(), 0);
    EXPECT_EQ(Last(kClubRepliesRequest), (std::vector<std::uint8_t> {0x31, 1, 0, 0, 0, 0, 0, 0}));
    CSendPacket replies(kClubRepliesReply);
    replies.WriteU32(305);
    replies.WriteU32(2);
    WriteComment(replies, 3051, 7, u"답 하나", kMe + 2, u"이선수");
    WriteComment(replies, 3052, 7, u"<b>답</b>", kMe, u"박감독");
    Deliver(replies);
    // Post, two replies, the reply line, then the rest.
    ASSERT_GE(BoardList()->ItemCount(), 4);
    EXPECT_EQ(BoardList()->Items()[3]->head[3], ClubRules::kPostReplyLine);
    auto* mine = dynamic_cast<PClubLockerRoomCommentListItem*>(BoardRow(2));
    ASSERT_NE(mine, nullptr);
    CPane* reply = mine->GetChildByIndex(kRowReply);
    EXPECT_EQ(Text(reply->GetChildByIndex(kReplyText)), u"<b>답</b>") << "escaped: shown as typed";
    EXPECT_TRUE(reply->GetChildByIndex(kReplyDelete)->IsVisible()) << "my own reply";
    auto* theirs = dynamic_cast<PClubLockerRoomCommentListItem*>(BoardRow(1));
    EXPECT_FALSE(theirs->GetChildByIndex(kRowReply)->GetChildByIndex(kReplyDelete)->IsVisible()) << "grade 3";

    // A reply: 247 with the post id and the text.
    auto* lineRow = dynamic_cast<PClubLockerRoomCommentListItem*>(BoardRow(3));
    CPane* line = lineRow->GetChildByIndex(kRowReplyInput);
    EXPECT_EQ(line->GetChildByIndex(kLineBack)->GetLastImagePath(), u"club\\new\\list_bg_green_reply_editbox.tga")
        << "the background of a grade-3 member";
    auto* replyEdit = dynamic_cast<CEditCtrl*>(line->GetChildByIndex(kLineEdit));
    ASSERT_NE(replyEdit, nullptr);
    replyEdit->SetText(u"ok", 0);
    ZRef<CPaneID> post = CPaneID::Make({kRowReplyInput, kLinePost});
    lineRow->OnChildBtnClicked(post.get(), 0);
    EXPECT_EQ(Last(kClubReplyRequest), (std::vector<std::uint8_t> {0x31, 1, 0, 0, 2, 0, 'o', 0, 'k', 0}));
    // At 50 replies the 51st is refused with the limit, and nothing is sent.
    model.EditComment(305)->value3 = ClubRules::kMaxReplies;
    replyEdit->SetText(u"more", 0);
    lineRow->OnChildBtnClicked(post.get(), 0);
    EXPECT_EQ(told.back(), u"답글은 한 게시물에 최대  <font color=red>50</font>개까지만 등록할 수 있습니다.");
    EXPECT_EQ(Count(kClubReplyRequest), 1);
    EXPECT_EQ(replyEdit->GetText(), u"");
    model.EditComment(305)->value3 = ClubRules::kMaxReplies - 1;
    replyEdit->SetText(u"last", 0);
    lineRow->OnChildBtnClicked(post.get(), 0);
    EXPECT_EQ(Count(kClubReplyRequest), 2) << "the 50th is taken";

    // Deleting my reply: 258 with author, post and reply.
    ZRef<CPaneID> del = CPaneID::Make({kRowReply, kReplyDelete});
    mine->OnChildBtnClicked(del.get(), 0);
    EXPECT_EQ(Last(kClubDeleteReplyRequest),
              (std::vector<std::uint8_t> {0x89, 0x0d, 1, 0, 0x31, 1, 0, 0, 0xec, 0x0b, 0, 0}));
}

TEST_F(club_Lobby, AllClubPagesToTheEndSearchesJoinsAndCancels)
{
    Open();
    connection.sent.clear();
    std::vector<SClubInfo> clubs(18);
    for (std::uint32_t i = 0; i < 18; ++i) {
        clubs[i].clubId = 69101 + i;
        clubs[i].name = u"클럽";
        clubs[i].memberCount = 30 - i;
    }
    model.SetClubList(1, 0, clubs);
    CSendPacket list(CClubManager_Client::kClubListReply);
    list.WriteU32(1);
    list.WriteU32(0);
    list.WriteU32(0);
    Deliver(list);
    PClubAllClub* page = AllClub();
    ASSERT_EQ(page->List()->ItemCount(), 18);
    EXPECT_EQ(Count(CClubManager_Client::kClubListRequest), 0) << "page 1 has a next page";
    ZRef<CPaneID> next = CPaneID::Make({kAllPager, 1});
    page->OnChildBtnClicked(next.get(), 0);
    EXPECT_EQ(PClubAllClub::CurrentPage, 1);
    ASSERT_EQ(Count(CClubManager_Client::kClubListRequest), 1);
    EXPECT_EQ(Last(CClubManager_Client::kClubListRequest), (std::vector<std::uint8_t> {1, 0, 0, 0, 18, 0, 0, 0}));
    auto* fifth = dynamic_cast<PClubAllClubListItem*>(page->List()->GetChildByIndex(4));
    EXPECT_EQ(Text(fifth->GetChildByIndex(kAllRowNumber)), u"14");
    page->UpdatePaging();
    EXPECT_EQ(Count(CClubManager_Client::kClubListRequest), 1) << "asked once for the same point";

    // Search: one syllable refused, two sent lower-cased once.
    auto* edit = page->GetChild<CEditCtrl>(kAllSearchText);
    edit->SetText(u"가", 0);
    page->Search();
    EXPECT_EQ(told.back(), u"검색어는 한글 2글자, 영문 3자 이상이어야 합니다.");
    edit->SetText(u" ABC ", 0);
    page->Search();
    edit->SetText(u"abc", 0);
    page->Search();
    EXPECT_EQ(Count(CClubManager_Client::kClubSearchRequest), 1);
    CSendPacket found(kClubSearchReply);
    found.WriteString(u"", 0);
    found.WriteU32(2);
    for (std::uint32_t id : {69105u, 69105u}) {
        found.WriteU32(id);
        found.WriteString(u"abc club", 8);
        for (int i = 0; i < 4; ++i)
            found.WriteU32(0);
        found.WriteString(u"m", 1);
        found.WriteU32(7);
        found.WriteU32(0);
        found.WriteString(u"", 0);
        found.WriteString(u"", 0);
        WriteTime(found, Time(2026, 1, 1));
        found.WriteU32(0);
    }
    Deliver(found);
    EXPECT_EQ(page->SearchIds(), (std::vector<std::uint32_t> {69105})) << "duplicates removed";
    EXPECT_EQ(page->List()->ItemCount(), 1);

    // Join without a club, then cancel the pending request.
    auto* row = dynamic_cast<PClubAllClubListItem*>(page->List()->GetChildByIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->GetChildByIndex(kAllRowJoin)->IsVisible());
    ZRef<CPaneID> join = CPaneID::Make({kAllRowJoin});
    row->OnChildBtnClicked(join.get(), 0);
    EXPECT_EQ(Last(kClubJoinRequest), (std::vector<std::uint8_t> {0xf1, 0x0d, 1, 0}));
    model.SetMyClubId(69105);
    model.SetMyGrade(0, false);
    page->UpdateAll();
    EXPECT_TRUE(row->GetChildByIndex(kAllRowCancel)->IsVisible());
    EXPECT_FALSE(row->GetChildByIndex(kAllRowJoin)->IsVisible());
    EXPECT_TRUE(page->GetChildByIndex(kAllJoin)->IsVisible()) << "the pending-request panel";
    ZRef<CPaneID> cancel = CPaneID::Make({kAllRowCancel});
    row->OnChildBtnClicked(cancel.get(), 0);
    EXPECT_EQ(asked.back(), u"abc club 클럽 가입을 취소합니다.");
    EXPECT_EQ(Last(kClubCancelJoinRequest), (std::vector<std::uint8_t> {0xf1, 0x0d, 1, 0}));
    // Joining another club with a request pending is an error.
    row->OnChildBtnClicked(join.get(), 0);
    EXPECT_EQ(told.back(), u"오류가 발생했습니다.");
}

TEST_F(club_Lobby, ShotsOfTheAllClubPageAndTheLockerRoom)
{
    const char16_t* names[] = {u"푸른 별", u"황금 독수리", u"한강 FC", u"새벽 축구단", u"은하 클럽"};
    std::vector<SClubInfo> clubs;
    for (std::uint32_t i = 0; i < 5; ++i) {
        SClubInfo c;
        c.clubId = 69100 + i;
        c.name = names[i];
        c.leaderName = u"감독";
        c.memberCount = 10 + i;
        c.mark[0] = i;
        c.mark[1] = i;
        c.introduction = u"함께 뛰는 클럽입니다.";
        clubs.push_back(c);
    }
    Open();
    // The first chunk as the server answers the page's 237.
    model.SetClubList(1, 1, clubs);
    CSendPacket chunk(CClubManager_Client::kClubListReply);
    chunk.WriteU32(1);
    chunk.WriteU32(1);
    chunk.WriteU32(0);
    Deliver(chunk);
    EXPECT_EQ(AllClub()->List()->ItemCount(), 5);
    GrabRoot("club_allclub.png");
    JoinClub(1);
    model.SetMyState(2, false);
    lobby->Broadcast(100);
    ShowLocker();
    Page({{306, u"오늘 저녁 클럽 리그 같이 하실 분!"}, {305, u"반갑습니다"}}, true, false);
    Page({}, false, true);
    EXPECT_EQ(Text(Locker()->GetChildByIndex(kLockerTitle)), u"라커룸");
    ASSERT_EQ(Locker()->Members()->List()->ItemCount(), 6);
    CPane* first = Locker()->Members()->List()->GetChildByIndex(0);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(Text(first->GetChildByIndex(3)).empty());
    GrabRoot("club_lockerroom.png");
}

// The management's basic page: the club shown, the emblem sent from the
// popup's selection unless nothing changed, the introduction trimmed, the
// grade rules of each action and the change replies' texts.
TEST_F(club_Lobby, BasicPageSendsTheEmblemAndGuardsEachActionByGrade)
{
    JoinClub(1);
    SClubInfo* club = model.GetMyClub();
    ASSERT_NE(club, nullptr);
    club->introduction = u"<b>함께</b> 뛰어요";
    club->mark[0] = 4;   // mark 5
    club->mark[1] = 2;   // background 3
    club->mark[2] = 9;   // insignia out of its set
    club->mark[3] = 3;   // skin 4
    SClubManagementServices saved = ClubManagementServices();
    struct Restore {
        SClubManagementServices s;
        ~Restore() { ClubManagementServices() = s; }
    } restore {saved};
    int markCode = 4, introCode = 0, dissolutions = 0, leagues = 0, marks = 0;
    SClubManagementServices& s = ClubManagementServices();
    s.runMarkDialog = [&] {
        ++marks;
        return markCode;
    };
    s.runIntroDialog = [&] { return introCode; };
    s.openDissolution = [&] { ++dissolutions; };
    s.openLeagueOpening = [&] { ++leagues; };
    Open();
    auto* page = lobby->GetChild<PClubManagement>(kLobbyManagement)->GetChild<PClubManagementBasic>(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(page->GetChildByIndex(kBasicMarkText)), u"클럽 마크를 설정합니다.");
    EXPECT_EQ(Text(page->GetChildByIndex(kBasicDissolveText)), u"클럽을 해체합니다.");
    EXPECT_EQ(Text(page->GetChildByIndex(kBasicIntro)), u"<b>함께</b> 뛰어요") << "shown literally, not as markup";
    EXPECT_EQ(Text(page->GetChildByIndex(kBasicSkin)), u"스킨 4");
    EXPECT_EQ(page->GetChildByIndex(kBasicMark)->GetBkImagePath(), u"club\\new\\mark\\club_mark5_s.tga");
    EXPECT_EQ(page->GetChildByIndex(kBasicMarkBg)->GetBkImagePath(), u"club\\new\\mark\\club_mark_bg3_s.tga");
    page->UpdateAll();
    EXPECT_EQ(Text(page->GetChildByIndex(kBasicSkin)), u"스킨_4") << "the later form";
    EXPECT_EQ(page->GetChildByIndex(kBasicInsignia)->GetBkImagePath(), u"club\\new\\insignia_6_s.tga")
        << "the insignia held to its set, drawn on updates";

    const auto click = [&](int child) {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return page->OnChildBtnClicked(id.get(), 0);
    };
    // The popup closed by its cancel button: nothing is sent.
    click(kBasicMarkButton);
    EXPECT_EQ(Count(kClubMarkRequest), 0);
    // Confirmed with the club's own emblem: nothing changed.
    markCode = kMarkDialogDone;
    model.Draft().mark = 4;
    model.Draft().markBg = 2;
    model.Draft().insignia = 9;
    EXPECT_EQ(click(kBasicMarkButton), 1);
    EXPECT_EQ(told.back(), u"변경된 내용이 없습니다.");
    EXPECT_EQ(Count(kClubMarkRequest), 0);
    // Only the insignia changed: background, mark and insignia in that order.
    model.Draft().insignia = 5;
    EXPECT_EQ(click(kBasicMarkButton), 0);
    EXPECT_EQ(Last(kClubMarkRequest), (std::vector<std::uint8_t> {2, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0}));

    // The introduction trimmed at both ends; the same text is no change.
    introCode = kIntroDialogDone;
    model.Draft().introduction = u" \t<b>함께</b> 뛰어요\r\n";
    EXPECT_EQ(click(kBasicIntroButton), 1);
    EXPECT_EQ(Count(kClubIntroRequest), 0);
    model.Draft().introduction = u"  새 소개 \n";
    click(kBasicIntroButton);
    const std::u16string intro = u"새 소개";
    std::vector<std::uint8_t> body {static_cast<std::uint8_t>(intro.size()), 0};
    for (char16_t c : intro) {
        body.push_back(static_cast<std::uint8_t>(c & 0xFF));
        body.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    EXPECT_EQ(Last(kClubIntroRequest), body);

    // The master dissolves; the vice master is told; the vice master holds
    // a league, a full member is told, and a running league stops both.
    click(kBasicDissolveButton);
    EXPECT_EQ(dissolutions, 1);
    model.SetMyGrade(2, false);
    click(kBasicDissolveButton);
    EXPECT_EQ(dissolutions, 1);
    EXPECT_EQ(told.back(), u"클럽장만 클럽을 해체할 수 있습니다.");
    click(kBasicLeagueButton);
    EXPECT_EQ(leagues, 1);
    model.SetMyGrade(3, false);
    click(kBasicLeagueButton);
    EXPECT_EQ(told.back(), u"클럽장 혹은 부클럽장만 클럽 리그를 개최할 수 있습니다.");
    SClubLeague& league = model.League(0);
    league.head[0] = kMyClub;
    league.head[1] = 2;
    league.dates[1] = Time(2026, 12, 30);
    league.dates[2] = Time(2027, 1, 5);
    model.SetMyGrade(2, false);
    click(kBasicLeagueButton);
    EXPECT_EQ(told.back(), u"클럽리그가 이미 개최되었습니다.");
    EXPECT_EQ(leagues, 1);
    league.dates[2] = Time(2026, 12, 31, 11);
    click(kBasicLeagueButton);
    EXPECT_EQ(leagues, 2) << "a finished league is no bar";
    // A full member gets no reaction from the emblem.
    model.SetMyGrade(3, false);
    marks = 0;
    click(kBasicMarkButton);
    EXPECT_EQ(marks, 0);

    // The change replies: the server's text as it stands, else the change's.
    const std::u16string refusal = u"지금은 바꿀 수 없습니다.";
    CSendPacket refused(kClubMarkChangedMessage);
    refused.WriteString(refusal.c_str(), refusal.size());
    CInPacket refusedIn(refused);
    refusedIn.ReadU16();
    page->OnPacket(kClubMarkChangedMessage, refusedIn);
    EXPECT_EQ(told.back(), refusal);
    CSendPacket done(kClubSettingChangedMessage);
    done.WriteString(u"", 0);
    done.WriteU32(2);
    CInPacket in(done);
    in.ReadU16();
    page->OnPacket(kClubSettingChangedMessage, in);
    EXPECT_EQ(told.back(), u"클럽 스킨이 변경 되었습니다.");
}

// The my-club member tab: the rows in member order with the win rate and
// the sort keys, updated in place or rebuilt, the last-seen sort putting
// those on line first, and leaving the club.
TEST_F(club_Lobby, MemberTabRowsInMemberOrderInPlaceOrRebuilt)
{
    savedMembers.serverTime = ClubMemberListServices().serverTime;
    ClubMemberListServices().serverTime = [] { return Time(2026, 12, 31, 12); };
    JoinClub(3);
    SClubMemberInfo* coach = model.FindMember(kMe + 4);
    ASSERT_NE(coach, nullptr);
    coach->values[1] = 3;
    coach->values[2] = 1;
    coach->values[3] = 2;
    coach->dates[1] = Time(2026, 3, 4, 5, 6);
    Open();
    auto* myClub = lobby->GetChild<PClubMyClub>(kLobbyMyClub);
    ASSERT_NE(myClub, nullptr);
    myClub->GetChild<CSelCtrl>(kMyClubTabs)->SelectItem(kMyClubMembersTab, 1, 0);
    PClubMyClubMemberInfo* tab = myClub->Members();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->IsVisible());
    EXPECT_FALSE(myClub->GetChildByIndex(kMyClubInfoTab)->IsVisible());
    PClubMyClubMemberInfoList* list = tab->List();
    ASSERT_EQ(list->ItemCount(), 6);
    // A join date first, then grade ascending among those without one.
    std::vector<std::uint32_t> grades;
    for (int i = 0; i < list->ItemCount(); ++i)
        grades.push_back(list->Items()[i]->Grade());
    EXPECT_EQ(grades, (std::vector<std::uint32_t> {1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(ToU16String(list->Items()[0]->name), u"정코치");
    const SClubMemberInfo& first = *list->Items()[0];
    EXPECT_EQ(first.row, 1);
    EXPECT_EQ(first.gap, 50u) << "3 wins of 6 games";
    EXPECT_EQ(ToU16String(first.screenTexts[0]), u"202603040506");
    const int boss = ToU16String(list->Items()[1]->name) == u"김부장" ? 1 : 2;
    EXPECT_EQ(list->Items()[boss]->gap, 0u) << "no games";
    EXPECT_EQ(ToU16String(list->Items()[boss]->screenTexts[1]), u"202612311300") << "on line: an hour ahead";
    EXPECT_EQ(Text(list->GetChildByIndex(0)->GetChildByIndex(kMemberRowPercent)), u"50%");

    // The same members: in place, the name taken over, the place kept.
    model.FindMember(kMe + 1)->name = u"김부장님";
    DeliverClubRefresh(tab, 100);
    EXPECT_EQ(list->ItemCount(), 6);
    EXPECT_EQ(ToU16String(list->Items()[boss]->name), u"김부장님");
    EXPECT_EQ(list->Items()[boss]->row, boss + 1);
    EXPECT_FALSE(tab->Refresh());
    // One left: rebuilt and renumbered.
    std::vector<SClubMemberInfo> five;
    for (auto& p : model.Members())
        if (p.key != kMe + 4)
            five.push_back(p.value);
    model.SetMyMembers(five);
    EXPECT_TRUE(tab->Refresh());
    ASSERT_EQ(list->ItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->Items()[i]->row, i + 1);
        EXPECT_NE(ToU16String(list->Items()[i]->name), u"정코치");
    }
    EXPECT_EQ(list->Items()[0]->Grade(), 2u);

    // The last-seen header: those on line first.
    ZRef<CPaneID> header = CPaneID::Make({11});
    tab->OnChildBtnClicked(header.get(), 0);
    EXPECT_EQ(list->Items()[0]->online, 1u);
    EXPECT_EQ(list->Items()[1]->online, 1u);

    // Leaving: the model asks and sends 255.
    ZRef<CPaneID> leave = CPaneID::Make({kMyMembersLeave});
    tab->OnChildBtnClicked(leave.get(), 0);
    EXPECT_EQ(Count(255), 1);
}
