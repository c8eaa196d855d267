#pragma once
// CResultHomenaway: the home-and-away page of the result tabs (shown in
// room kind 5 in place of the evaluation): the tie's two legs, each with
// both teams, crests, home and away marks, the score and the shoot-out,
// and the final winner once both legs are played.
#include "client/bridge/twolegrecord.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

constexpr int kHomeAwayOwnTeam = 1, kHomeAwayWinner = 2, kHomeAwayFirstUser = 3, kHomeAwaySecondUser = 4,
              kHomeAwayFirstLeg = 5, kHomeAwaySecondLeg = 6;
constexpr char16_t kHomeAwayWinnerText[] = u"<font color='red'>최종승자</font>   %s";
constexpr char16_t kHomeAwayFirstLegText[] = u"제 1경기";
constexpr char16_t kHomeAwaySecondLegText[] = u"제 2경기";
constexpr char16_t kHomeMark[] = u"result\\home.tga";
constexpr char16_t kAwayMark[] = u"result\\away.tga";
// The room user whose slot moved (47).
constexpr std::uint16_t kResultSlotSwap = 47;

// The tie's winner over both legs: goals, then the second leg's
// shoot-out; 0 when still level.
std::uint32_t TwoLegWinner(STwoLegRecord const& record);

// One leg's pane: title (0), a text (1) and two columns, each a name,
// crest, score, shoot-out text and home/away mark (children 2-6 and 7-11).
class CResultHomenawayscore : public CInrCtrl {
public:
    void Fill(int legIndex, STwoLeg const& leg);
};

class CResultHomenaway : public CInrCtrl {
public:
    CResultHomenaway();

    int OnPacket(int type, CInPacket& packet) override;
    void Refresh();
};
