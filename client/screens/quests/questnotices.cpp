// The quest completion notices.
#include "client/screens/quests/questnotices.h"

#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/quests/questdata.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/notice/facebookpopup.h"
#include "client/ui/notice/mirelpopup.h"

namespace {

using namespace questdata;

// The numbers are child indices in the field order of SQuestNoticeLayout: close, share, share
// image, title, condition, reward texts, reward marks, badge image, grade box. Here close is child
// 10, the title is child 4, and the first reward has its text in child 8 and its mark in child 1.
// The fields are plain ints, so two swapped numbers would still compile.
SQuestNoticeLayout const kQuestMsgLayout {kQuestCompleteLayout, 10, 14, 15, 4, 13, {8, 9, 12}, {1, 2, 11}, 6, 7};
// The small notice has no reward or badge parts, hence the -1 entries. SetQuest returns before
// FillRewards for this kind, so they are not used for a lookup there.
SQuestNoticeLayout const kQuestSmallLayout {kQuestCompleteSmallLayout, 1, 5, 6, 3, 4, {-1, -1, -1}, {-1, -1, -1}, -1, -1};
SQuestNoticeLayout const kQuestLargeLayout {kQuestCompleteLargeLayout, 1, 21, 22, 3, 4, {10, 11, 12}, {7, 8, 9}, 13, 14};
// The large notice's follow-up rows: texts and their marker images.
constexpr int kFollowUpTexts[kQuestFollowUpRows] = {18, 19, 20};
// Texts and marks are paired by row: row 0 is text 18 with mark 15, row 2 is text 20 with mark 17.
constexpr int kFollowUpMarks[kQuestFollowUpRows] = {15, 16, 17};

// A kind without a case of its own gets the large layout. The result refers to a constant with
// static lifetime, so callers may keep the reference.
SQuestNoticeLayout const& NoticeLayoutOf(EQuestPopup kind)
{
    switch (kind) {
    case EQuestPopup::CompleteMessage: return kQuestMsgLayout;
    case EQuestPopup::Small: return kQuestSmallLayout;
    case EQuestPopup::Large: break;
    }
    return kQuestLargeLayout;
}

bool IsTournamentTicketQuest(std::int32_t id) { return id == kTicketQuestA || id == kTicketQuestB; }

} // namespace

std::array<std::u16string, kQuestRewardLines> QuestRewardLines(QUEST_INFO const& quest, bool withTicket)
{
    std::array<std::u16string, kQuestRewardLines> lines;
    std::size_t used = 0;
    // Lines are handed out in call order, so the order of the checks below is the order on screen.
    // With LP, GP, a known item and a badge, the item takes index 2 and the badge line finds no
    // room.
    const auto add = [&](std::u16string text) {
        if (used < lines.size())
            lines[used++] = std::move(text);
    };
    if (LpReward(quest) != 0)
        add(LobbyFormat(u"%d LP", LpReward(quest)));
    if (GpReward(quest) != 0)
        add(LobbyFormat(u"%d GP", GpReward(quest)));
    // The ticket is tied to the quest's id, not to a reward value, so a quest with no other reward
    // can still have this line.
    if (withTicket && IsTournamentTicketQuest(quest.id))
        add(LobbyText(kQuestTicketLine));
    if (ItemReward(quest) != 0) {
        const SQuestItem item = FindRewardItem(ItemReward(quest));
        // An unknown item uses up no line, so a badge after it moves up into the free place.
        if (item.known)
            add(LobbyFormat(u"%s(%s)", item.name.c_str(), item.amount.c_str()));
    }
    if (Badge(quest) != 0)
        add(LobbyFormat(kQuestBadgeLine, Name(quest).c_str()));
    return lines;
}

std::u16string QuestShareBody(EQuestPopup kind, QUEST_INFO const& quest)
{
    if (kind == EQuestPopup::Small)
        return LobbyFormat(kQuestShareSmall, Name(quest).c_str(), Condition(quest).c_str());
    // The two kinds differ only in the reward pieces. With 100 LP and 200 GP the reward notice
    // builds "100 LP ,200 GP" and the large one "100 LP,  ,200 GP, ", as the large pieces end in a
    // comma and a blank of their own.
    const bool large = kind == EQuestPopup::Large;
    std::u16string body = LobbyFormat(kQuestShareRewardHead, Name(quest).c_str());
    bool before = false;
    if (LpReward(quest) != 0) {
        body += LobbyFormat(large ? u"%d LP, " : u"%d LP", LpReward(quest));
        before = true;
    }
    if (GpReward(quest) != 0) {
        if (before)
            body += u" ,";
        body += LobbyFormat(large ? u"%d GP, " : u"%d GP", GpReward(quest));
        before = true;
    }
    if (ItemReward(quest) != 0) {
        if (before)
            body += u" ,";
        const SQuestItem item = FindRewardItem(ItemReward(quest));
        if (item.known)
            body += LobbyFormat(u"%s(%s) ", item.name.c_str(), item.amount.c_str());
    }
    body += LobbyFormat(kQuestShareRewardTail, Condition(quest).c_str());
    return body;
}

// The layout is looked up from the parameter through the free function, because the base class is
// constructed before m_kind is set and Layout() reads m_kind.
PQuestNotice::PQuestNotice(EQuestPopup kind) : Base(NoticeLayoutOf(kind).layout, 2), m_kind(kind) {}

SQuestNoticeLayout const& PQuestNotice::Layout() const { return NoticeLayoutOf(m_kind); }

int PQuestNotice::OnInitialUpdate()
{
    ILobbyHost& host = LobbyHost();
    const std::u16string account = Text(CMyInfo::GetInstance()->GetPortalAccount());
    CPane* share = GetChildByIndex(Layout().share);
    CPane* image = GetChildByIndex(Layout().shareImage);
    // The social share needs both its switch and a portal account, and shows the button without
    // the image. Otherwise the portal switch decides: on, it shows both the button and the image;
    // off, both stay hidden.
    if (host.FeatureValue(kQuestShareFeature) != 0 && !account.empty()) {
        ShowIf(share, true);
        ShowIf(image, false);
    } else {
        ShowIf(share, false);
        ShowIf(image, false);
        if (host.FeatureValue(kQuestPortalFeature) != 0) {
            ShowIf(share, true);
            ShowIf(image, true);
        }
    }
    return Base::OnInitialUpdate();
}

// Call this after Create, since it writes into child panes that come with the layout.
void PQuestNotice::SetQuest(std::int32_t questId)
{
    SQuestNoticeLayout const& l = Layout();
    // The box is hidden before the lookup, so a reward notice for an unknown quest or one without
    // a badge shows no grade box.
    if (m_kind == EQuestPopup::CompleteMessage)
        ShowIf(GetChildByIndex(l.gradeBox), false);
    // The small notice keeps the id even when the quest has no definition. The other kinds take it
    // over only after the lookup succeeds, so until then QuestId() stays 0.
    if (m_kind == EQuestPopup::Small)
        m_questId = questId;
    QUEST_INFO const* quest = FindQuest(questId);
    if (!quest)
        return;
    m_questId = questId;
    SetPaneText(GetChildByIndex(l.title), LobbyFormat(kQuestTitleFormat, Name(*quest).c_str()));
    SetPaneText(GetChildByIndex(l.condition), Text(Condition(*quest)));
    if (m_kind == EQuestPopup::Small)
        return;
    FillRewards(*quest);
    if (m_kind == EQuestPopup::Large)
        FillFollowUps(*quest);
}

void PQuestNotice::FillRewards(QUEST_INFO const& quest)
{
    SQuestNoticeLayout const& l = Layout();
    const auto lines = QuestRewardLines(quest, m_kind == EQuestPopup::CompleteMessage);
    // The picture depends on the badge itself and not on its text line, so it appears even when
    // three other rewards have pushed that line out.
    if (Badge(quest) != 0)
        if (CPane* badge = GetChildByIndex(l.badgeImage))
            badge->SetBkImage(LobbyFormat(kQuestBadgeFormat, Badge(quest)), 0, 0);
    for (int i = 0; i < kQuestRewardLines; ++i) {
        SetPaneText(GetChildByIndex(l.rewardTexts[static_cast<std::size_t>(i)]), lines[static_cast<std::size_t>(i)]);
        // Each mark follows its own line, so an unused line leaves no lone mark beside an empty
        // text.
        ShowIf(GetChildByIndex(l.rewardImages[static_cast<std::size_t>(i)]), !lines[static_cast<std::size_t>(i)].empty());
    }
    if (Badge(quest) == 0)
        return;
    CPane* box = GetChildByIndex(l.gradeBox);
    // The box starts hidden and comes back only for a grade above 0, so a badge without a grade
    // shows its picture and no box.
    ShowIf(box, false);
    if (!box || BadgeGrade(quest) <= 0)
        return;
    box->Show(1, 0);
    // Children 0 to 8 hold one picture for each grade from 1 to 9. All are switched off first so
    // that only the one at grade minus one comes on: grade 3 shows child 2.
    for (int g = 0; g < kQuestBadgeGrades; ++g)
        ShowIf(box->GetChildByIndex(g), false);
    // A grade above nine has no picture: the box shows empty.
    if (auto* image = box->GetChild<CImgCtrl>(BadgeGrade(quest) - 1); image && BadgeGrade(quest) <= kQuestBadgeGrades) {
        image->Show(1, 0);
        image->PlayFrames();
    }
}

void PQuestNotice::FillFollowUps(QUEST_INFO const& quest)
{
    // All marks go off first, because the loop turns on only those of the rows it fills.
    for (int mark : kFollowUpMarks)
        ShowIf(GetChildByIndex(mark), false);
    int row = 0;
    for (QUEST_INFO const& next : quest.followUps) {
        // Only the id is taken from the follow-up entry; the name and description come from the
        // quest's own definition. The first id without one ends the list, even if known quests
        // come after it.
        QUEST_INFO const* def = FindQuest(next.id);
        if (!def)
            break;
        // This keeps row within the two three-element arrays below; follow-ups beyond the third
        // are not shown.
        if (row >= kQuestFollowUpRows)
            continue;
        if (CPane* text = GetChildByIndex(kFollowUpTexts[row])) {
            SetPaneText(text, Text(Name(*def)));
            text->SetTooltipText(Text(Name(*def)));
            text->SetTooltipDesc(Text(Description(*def)));
        }
        ShowIf(GetChildByIndex(kFollowUpMarks[row]), true);
        ++row;
    }
}

void PQuestNotice::ShareQuestAchievement()
{
    ILobbyHost& host = LobbyHost();
    // The portal switch is tested first and needs no account. On this path no post is built from
    // the quest.
    if (host.FeatureValue(kQuestPortalFeature) != 0) {
        OpenPortalSharePopup();
        return;
    }
    CMyInfo* me = CMyInfo::GetInstance();
    if (host.FeatureValue(kQuestShareFeature) == 0 || me->GetPortalAccount().IsEmpty())
        return;
    ZRef<PFacebookPopup> popup = new PFacebookPopup();
    if (!popup->Create()) {
        LogError("[PQuestNotice] the share popup did not open");
        return;
    }
    if (QUEST_INFO const* quest = FindQuest(m_questId)) {
        // The quest is the one SetQuest stored, and the notice's kind chooses the wording of the
        // body.
        const std::u16string title = LobbyFormat(kQuestShareTitle, me->GetNickname().c_str(), Name(*quest).c_str());
        popup->SetPost(title, QuestShareBody(m_kind, *quest), kQuestShareKind);
    }
    popup->ShareFeed();
}

int PQuestNotice::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    // Layouts use -1 for a part they lack, so a negative child index must not be compared with
    // them as if it were a real part.
    if (child >= 0 && child == Layout().close) {
        LogInfo("[PQuestNotice] notice for quest %d closed", m_questId);
        Close();
        return 1;
    }
    if (child >= 0 && child == Layout().share) {
        ShareQuestAchievement();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

bool ShowQuestNotice(EQuestPopup kind, std::int32_t questId)
{
    ZRef<PQuestNotice> notice;
    switch (kind) {
    case EQuestPopup::CompleteMessage: notice = new PQuestCompleteMsg(); break;
    case EQuestPopup::Small: notice = new PQuestCompleteSmall(); break;
    case EQuestPopup::Large: notice = new PQuestCompleteLarge(); break;
    }
    // A kind that matches no case leaves the notice null and ends here too, in the same way as a
    // layout that did not load.
    if (!notice || !notice->Create()) {
        LogError("[ShowQuestNotice] the notice for quest %d did not load", questId);
        return false;
    }
    // The notice is filled before DoModal, which returns only when it has closed. The true result
    // therefore comes after the user is done with it.
    notice->SetQuest(questId);
    LogInfo("[ShowQuestNotice] notice for quest %d shown", questId);
    notice->DoModal();
    return true;
}

void CLobbyQuestMessageUi::ShowQuestPopup(EQuestPopup kind, std::int32_t questId) { ShowQuestNotice(kind, questId); }
