#pragma once
// The server's reward and event answers: uniform bonuses (100, 101), event
// steps and rewards (150, 152), reward popups and choices (171 to 174) and
// the card open and convert results (233, 234, 247). Each opens its
// screen's dialog through the purchase handlers' UI seam.
#include "client/data/managers/handlerrecords.h"

#include <cstdint>
#include <functional>
#include <vector>

class CClientSocket;
class CInPacket;

// The nation whose uniform bonus carries a text and two more values.
constexpr int kUniformBonusTextNation = 5;

int OnUniformBonus(CInPacket& in);
int OnUniformBonusList(CInPacket& in);
int OnEventStep(CInPacket& in);
int OnEventReward(CInPacket& in);
int OnRewardPopup(CInPacket& in);
int OnWinRewardChoice(CInPacket& in);
int OnItemRewardInfo(CInPacket& in);
int OnBeginnerLevelUpReward(CInPacket& in);
int OnCardContinueOpenResult(CInPacket& in);
int OnCardContinueOpenResult2(CInPacket& in);
int OnCardConvertResult(CInPacket& in);

void RegisterRewardMessageHandlers(CClientSocket& socket);

// The level-up reward choice that kind 0 of message 172 opens with its
// candidates (the screens that show it register it; without one the reward
// list goes to the dialog seam).
using LevelUpRewardOpener = std::function<void(std::vector<STierItemList::STierItem>)>;
void SetLevelUpRewardOpener(LevelUpRewardOpener opener);
