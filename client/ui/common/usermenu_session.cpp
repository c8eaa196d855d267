// The user menu joined to the user state: the session's boxes and dialogs,
// the user's items and the static data answer what the menu and the friend
// request ask, and a press on a user link opens the menu.
#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/core/app/nation.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/namecheck.h"
#include "client/data/managers/session.h"
#include "client/ui/common/rosterupdate.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/data/managers/clubmanager.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/common/usermenu.h"

#include <algorithm>
#include "client/ui/controls/linkpane.h"
#include "client/ui/panes/screenservices.h"

namespace {

// Answers what the user state asks while it handles a friend request, using the session's friend
// list, dialogs and item pool. It keeps no data of its own, so the one static instance made in
// InstallUserPopupMenu serves every request.
class CSessionSeams : public IMyInfoSeams {
public:
    int GetFriendCount() override { return int(CFriendList::GetInstance()->m_friends.GetCount()); }
    bool HasFriendNamed(const ZXStringW& name) override
    {
        // The list is keyed by the pair of ids, so a search by name has to walk it. The comparison
        // is exact and the first match ends it.
        for (const auto& f : CFriendList::GetInstance()->m_friends)
            if (f.value.GetName() == name)
                return true;
        return false;
    }
    bool AskText(const ZXStringW& prompt, int maxChars, ZXStringW& out) override
    {
        std::u16string text;
        // A cancelled dialog returns before out is touched, so the caller's string keeps its old
        // value when this gives false.
        if (!ShowEditDialog(std::u16string(prompt.c_str()), text, 1, maxChars, 0xFF000000u, 1))
            return false;
        out = ZXStringW(text.c_str());
        return true;
    }
    void ShowMessage(const ZXStringW& text) override { ShowMessageBox(std::u16string(text.c_str()), 1); }
    void ShowRosterPopup(const std::vector<SRosterChangeView>& changes) override
    {
        ShowRosterUpdateDialog(changes);
    }
    double GetItemSecondsLeft(std::uint32_t code) override
    {
        // An item the user does not hold counts as 0 seconds left, so the caller needs no separate
        // case for a missing item.
        const OBUserInventory* item = CUserItemPool::GetInstance()->FindItem(code);
        if (!item)
            return 0;
        SYSTEMTIME now {};
        return SystemTimeDiffSeconds(item->Expiry(), GetServerTime(now));
    }
};

// A settled club master or sub-master may ask a settled master or
// sub-master of the same club for a club-league match while the league
// allows one more against that member.
bool ClubLeagueChallengeOffered(std::uint32_t userNumber)
{
    // The local user's side comes first: a published club manager, a club, state 2 and grade 1 or
    // 2. A failure here ends the check before the other member is looked up.
    const CClubManager_Client* club = CClubManager_Client::Published();
    if (!club || !club->HasClub() || club->MyState() != 2 || (club->MyGrade() != 1 && club->MyGrade() != 2))
        return false;
    const Club::SClubMemberInfo* member = club->FindMember(userNumber);
    // The null test has to stay in front, because the later terms read the member. The league
    // answer counts as yes only when it is exactly 1; any other value withholds the entry.
    return member && ClubLeagueMathcingCnt(userNumber) == 1 && member->State() == 2 &&
           (member->Grade() == 1 || member->Grade() == 2);
}

} // namespace

// Takes one snapshot of the session, builds the entries from it and hands the same snapshot to the
// chosen entry. What changes while the menu is open, such as a new friend, is not seen in that
// state.
void ShowUserPopupMenu(CPane* source, const SUserMenuTarget& target, int x, int y)
{
    CMyInfo* me = CMyInfo::GetInstance();
    SUserMenuState state;
    state.myNumber = me->m_user ? me->m_user->userId : 0;
    // Both ids must be filled for the user to be recognised. With userId 9 and 9 returned here, a
    // link with aid 9 and cid 9 gets the short menu of the local user.
    state.myKey = ScreenServices().MyUserNumber();
    // The flag is stored inverted: feature 27 being on takes the 1:1 match entry out of the menu.
    state.matchFeatureOff = !IsFeatureOn(27);
    state.memoFeatureOn = IsFeatureOn(11);
    state.clubFeatureOn = IsFeatureOn(26);
    state.nation = GetNationCode();
    state.managerLevel = GetMyManagerLevel(me);
    state.isFriend = FindMyFriend(CFriendList::GetInstance()->m_friends, target.userKey, target.userNumber) != nullptr;
    // Only a fellowship member of grade 4 or 5 may invite.
    if (const CFellowshipClient* fellowship = CFellowshipClient::Published())
        state.canInviteToFellowship = fellowship->GetMember().CanInvite();
    // The hook is tested before the call because an empty std::function throws when called. The
    // invitation takes precedence, so a menu holds at most one club entry even when the league
    // challenge would also be possible.
    if (UserMenuServices().clubInviteOffered && UserMenuServices().clubInviteOffered(target))
        state.clubEntry = 1;
    else if (state.clubFeatureOn && ClubLeagueChallengeOffered(target.userNumber))
        state.clubEntry = 2;
    std::vector<std::u16string> entries = BuildUserMenuEntries(target, state);
    const auto invite = std::find(entries.begin(), entries.end(), u"클럽초대");
    LogInfo("[UserMenu] menu of user %u: %zu entries, club invitation %d", static_cast<unsigned>(target.userNumber),
            entries.size(), invite == entries.end() ? -1 : static_cast<int>(invite - entries.begin()));
    // The translated texts keep the order and number of the entries, so a row index fits both
    // lists. RunUserMenuEntry must get the untranslated text, whatever language is shown.
    std::vector<std::u16string> shown;
    for (const std::u16string& e : entries)
        shown.push_back(Localized(e));
    const int chosen = CPopupMenu::Popup(source, x + 10, y + 10, 0, u"", shown, -1);
    // A result outside the list, such as a negative one, runs nothing. Without the first test, -1
    // would turn into a huge index.
    if (chosen >= 0 && chosen < int(entries.size()))
        RunUserMenuEntry(entries[std::size_t(chosen)], source, target, state);
}

void InstallUserPopupMenu()
{
    // The user state keeps this address after the function returns, so the object must be static.
    static CSessionSeams seams;
    CMyInfo::GetInstance()->m_seams = &seams;
    SUserMenuServices& s = UserMenuServices();
    s.addFriend = [](const std::u16string& name) {
        const ZXStringW n(name.c_str());
        CMyInfo::GetInstance()->AddFriend(&n);
    };
    s.nickname = [] { return std::u16string(CMyInfo::GetInstance()->GetNickname().c_str()); };
    // A new manager name goes through the same name rules as a new manager's.
    s.checkName = [](const std::u16string& name) {
        // Both objects are built on the first call and kept. The release object is declared after
        // the label, so at exit it is destroyed while the label still exists.
        static SLocalizedText label[] = {u"감독 이름"};
        static const CLocalizedTextRelease release(label);
        const ZXStringW why = ValidateNameText(ZXStringW(name.c_str(), static_cast<int>(name.size())), label[0].GetText());
        // A null c_str() is turned into an empty text, since a std::u16string must not be built
        // from null. Empty means that the name may be used.
        return std::u16string(why.c_str() ? why.c_str() : u"");
    };
    // Missing static data and a text without a hit give the same empty answer, which the menu
    // reads as no banned word.
    s.findBannedWord = [](const std::u16string& text) {
        const COBPermanentData* data = COBPermanentData::Published();
        const ZXStringW* word = data ? data->FindCurseWord(text.c_str()) : nullptr;
        return word ? std::u16string(word->c_str()) : std::u16string();
    };
    // A link knows ids and a name but no fellowship, flags or region, so those keep their 0
    // defaults. With flag1 and flag2 at 0, a link's menu has neither the fellowship information
    // nor the 1:1 match entry.
    SetUserMenuOpener([](STxtElemAccount const& link, int x, int y) {
        SUserMenuTarget target;
        target.userKey = std::uint32_t(link.aid);
        target.userNumber = std::uint32_t(link.cid);
        target.playerId = std::uint32_t(link.pid);
        target.name = link.name;
        ShowUserPopupMenu(link.owner, target, x, y);
    });
}
