#pragma once
// The user popup menu that every list of other users offers, the requests
// its entries lead to (friend addition and deletion, the 1:1 match
// invitation, operator commands), the extra input some items ask before
// they are used, and the one-message senders several screens share.
#include "client/core/framework/zref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPane;
class CSendPacket;
class COBMessageBox;

// Who the menu is about and what the calling list knows of him.
struct SUserMenuTarget
{
    std::uint32_t userKey = 0;
    std::uint32_t userNumber = 0;
    std::uint32_t playerId = 0;
    std::u16string name;
    std::int32_t fellowshipNumber = 0;
    std::int32_t flag1 = 0, flag2 = 0; // set by the calling list
    std::uint32_t region = 0;           // handed on to the match invitation
};

// What the menu needs to know of the local user and of the parts of the
// client built apart from it.
struct SUserMenuState
{
    std::uint32_t myKey = 0;
    std::uint32_t myNumber = 0;
    bool isFriend = false;
    bool canInviteToFellowship = false; // a member of grade 4 or 5
    bool isOperator = false;
    // Club entries: 0 none, 1 "클럽초대", 2 "클럽리그 대결".
    int clubEntry = 0;
    bool matchFeatureOff = true; // region feature 27 off
    bool memoFeatureOn = false;  // region feature 11
    bool clubFeatureOn = false;  // region feature 26
    int nation = 0;
    int managerLevel = 0;
};

// The entries in their order (untranslated texts).
std::vector<std::u16string> BuildUserMenuEntries(const SUserMenuTarget& target, const SUserMenuState& state);

// What the menu and its requests ask of the parts of the client built apart
// from them; the defaults use the real boxes and dialogs where they exist.
struct SUserMenuServices
{
    // A message box of `kind` that keeps `holder` filled while it is shown;
    // true when its first button ended it.
    std::function<bool(const std::u16string& text, int kind, ZRef<COBMessageBox>* holder)> showBox;
    std::function<void(COBMessageBox* box)> closeBox;
    // The one-text and the two-text input dialogs; false when cancelled.
    std::function<bool(const std::u16string& prompt, std::u16string& text, int minBytes, int maxBytes,
                       std::uint32_t color, int pasteAllowed)>
        editText;
    std::function<bool(const std::u16string& prompt, const std::u16string& label, std::u16string& text1,
                       std::u16string& text2)>
        editTwo;
    // The friend list: whether the pair is a friend.
    std::function<bool(std::uint32_t key, std::uint32_t number)> isFriend;
    // The name rules' refusal text; empty when the name may be used.
    std::function<std::u16string(const std::u16string& name)> checkName;
    // A banned word in the text, empty when none.
    std::function<std::u16string(const std::u16string& text)> findBannedWord;
    // The user's own nickname.
    std::function<std::u16string()> nickname;
    // Runs the friend request of the user state with the name.
    std::function<void(const std::u16string& name)> addFriend;
    // Whether a main screen exists (shouts and the big speaker need one).
    std::function<bool()> hasMainScreen;
    std::function<void()> openBigSpeaker;
    // The 1:1 chat: closes the popups that would cover the chat window (the
    // list item's own, and the club locker-room and visit popups when
    // `clubPopups`), then opens the messenger's chat window with the user.
    std::function<void(CPane* source, bool clubPopups)> closeChatBlockers;
    std::function<void(std::uint32_t key, std::uint32_t number, const std::u16string& name)> openChat;
    // The 1:1 match invitation: 0 when a pending world-cup or tournament
    // invitation was handled instead; whether the local user's channel rules
    // let the target in; the challenge dialog for the target, created unless
    // the pane shows one.
    std::function<int()> checkPendingInvites;
    std::function<bool(std::uint32_t key, std::uint32_t number)> canEnterChannel;
    std::function<void(CPane* pane, std::uint32_t key, std::uint32_t number, const std::u16string& name,
                       std::uint32_t region)>
        openChallengeDialog;
    // The club-league challenge: the wait for the challenged club's answer
    // (the lobby opens it unless the main screen shows one) and whether the
    // target is a member of the local user's club.
    std::function<void(CPane* screen)> openClubLeagueWait;
    std::function<bool(std::uint32_t key, std::uint32_t number)> isClubMember;
    // Where the messages go.
    std::function<void(CPane* pane, const CSendPacket& packet)> send;
    // The fellowship information popup of a fellowship (the lobby's).
    std::function<void(std::uint32_t fellowshipId)> openFellowshipInfo;
    // The club invitation (the club screens'): whether the menu offers it
    // for the target, and the popup with the target's ids and name.
    std::function<bool(const SUserMenuTarget& target)> clubInviteOffered;
    std::function<void(std::uint32_t key, std::uint32_t number, const std::u16string& name)> openClubInvite;
    // The memo writing window addressed to the name (the lobby's).
    std::function<void(const std::u16string& name)> openMemoWriter;
};
SUserMenuServices& UserMenuServices();

// Question boxes, one pair of holders per kind: a second question while the
// first is open closes the first, tells the user to try again and asks
// nothing.
void AskAddFriend(const std::u16string& name);
void AskDeleteFriend(CPane* pane, std::uint32_t userKey, std::uint32_t userNumber, const std::u16string& name);
// The 1:1 match invitation: a pending invitation handled first stops it; a
// second question while the first is open closes the first; expiring
// contracts may stop it or ask; a target the channel does not let in gets a
// notice instead of the challenge dialog.
void AskMatchInvite(CPane* pane, std::uint32_t userKey, std::uint32_t userNumber, const std::u16string& name,
                    std::uint32_t region);
// The club-league challenge: expiring contracts may stop it or ask; then
// the wait opens and a member of the local user's club gets message 231.
void AskClubLeagueMatch(CPane* source, std::uint32_t userKey, std::uint32_t userNumber, const std::u16string& name);
// The 1:1 chat entry: in nation 1 a manager below level 2 may whisper only
// to friends.
void OpenUserChat(CPane* source, const SUserMenuTarget& target, const SUserMenuState& state);
static constexpr int kWhisperMinLevel = 2;

// Operator commands are built only for a plain name (no blanks, no control
// characters); the server still checks the operator right. Empty when the
// name is not plain.
std::u16string MakeKickCommand(const std::u16string& name);
std::u16string MakeBlockCommand(const std::u16string& name, int minutes);
void SendOperatorCommand(std::uint32_t userKey, const std::u16string& command);

// Asks what the item needs before it is used and appends it to the packet;
// 1 for the items that need something (or nothing: 999996, 999998), 0 for
// others. A cancelled or refused input clears the packet.
int AppendItemUseInput(CSendPacket& packet, std::uint32_t itemCode);

// One-message senders.
void SendExitNotice(std::uint8_t reason);                     // 10
void SendRoomText(CPane* pane, const std::u16string& text);  // 43
void SendTradeClose();                                        // 48
void SendRoomClose();                                         // 51
void SendRoomRequest(const std::u16string& text1, const std::u16string& text2, std::uint8_t a, std::uint8_t b,
                     std::uint8_t c, std::uint8_t d, std::uint32_t e, std::uint8_t f, std::uint16_t g,
                     std::uint8_t h, bool feature8On);       // 52
void SendRefreshRequest(CPane* pane);                         // 54
void SendMessageOnce();                                       // 178, once per process
// Tests: the once-per-process message may go again.
void ResetMessageOnceForTesting();

// The actions of the menu's entries: user information (49 then 15, for
// another user), the 1:1 chat and match invitation, friend addition and
// deletion, the operator commands, the memo writer and the fellowship and
// club popups. An entry whose window no screen installed logs so.
void RunUserMenuEntry(const std::u16string& entry, CPane* source, const SUserMenuTarget& target,
                      const SUserMenuState& state);

// Builds the menu for the target from the user state, shows it at (x + 10,
// y + 10) from the source's root position and runs the chosen entry.
void ShowUserPopupMenu(CPane* source, const SUserMenuTarget& target, int x, int y);
// Joins the menu and the friend request to the session and opens the menu
// on a press on a user link.
void InstallUserPopupMenu();
