#pragma once
// The league side's popups of the tournament modes: the special match
// challenge (CSpecialMatchPopup, message 85) and the world-tour / e-Sports
// match dialog (CWorldtourDialog) that opens the opponent search.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kSpecialMatchLayout[] = u"xml\\_specialmatch.xml";
constexpr char16_t kWorldtourLayout[] = u"xml\\_worldtour.xml";
constexpr std::int32_t kLegendaryTeam = 111205;
constexpr char16_t kLegendaryCrest[] = u"career_lobby\\legend_b.tga";

// The team of the challenge the league play screen offers next (the
// legendary team unless message 81 named another).
void SetOfferedSpecialMatch(std::int32_t team);
std::int32_t OfferedSpecialMatch();

// A featured player: face (0), name (1), stat total (2).
class PSpecialMatchPlayer : public CInrCtrl {
public:
    enum : int { kFace = 0, kName = 1, kTotal = 2 };
};

class CSpecialMatchPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kSlide = 0, kChallenge = 1, kCrest = 2, kRating = 4, kFirstPlayer = 6, kReward = 9, kAccept = 11,
                 kDecline = 12 };
    explicit CSpecialMatchPopup(std::int32_t team);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::int32_t Team() const { return m_team; }

private:
    // Message 85 {team, answer}, straight to the connection.
    void Answer(std::uint8_t answer);
    void AskDecline();
    std::int32_t m_team;
};
CSpecialMatchPopup* OpenSpecialMatchPopup(std::int32_t team);

class CWorldtourDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kBackground = 0, kWelcome = 1, kRules = 2, kStart = 3, kType = 4 };
    CWorldtourDialog();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // Entry 1's sub-list: the online friends, or why there is none.
    void FillFriendList();
    // The search kind pair of the chosen entry and the opponent search.
    void StartMatch();
};
CWorldtourDialog* OpenWorldtourDialog();

// The AFC question card: the country of the club whose player the card
// opens into; 186 {7, country} awaiting 229, whose answer the common card
// open reply shows (the card's detail, or the server's text in a box with
// the popup left open for another choice).
constexpr char16_t kAfcCardLayout[] = u"xml\\_afccard.xml";
constexpr std::uint16_t kAfcCardMessage = 186, kAfcCardReply = 229;
class PAFCCard : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kOk = 1, kCancel = 2, kCountry = 3, kText = 4 };
    PAFCCard();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
};
PAFCCard* OpenAfcCard();

// The openers by name ("CSpecialMatchPopup", "CWorldtourDialog", "PAFCCard")
// and the input script's finders ("specialmatch", "worldtour", "afccard").
void RegisterAfcPopups();
