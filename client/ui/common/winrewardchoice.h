#pragma once
// Kind 2 of message 172 (the reward choices the server offers) follows a
// won special match: the beaten team's id (0: no offer) and the candidates,
// shown in the special-match candidate popup, whose confirm button answers
// with message 126. The message's handler is OnWinRewardChoice
// (rewardmessages.h), which calls this after the kind.
#include <cstdint>
#include <string>

class CInPacket;

constexpr std::uint16_t kWinRewardChoiceMessage = 172;
constexpr char16_t kSpecialMatchWinText[] = u"<font color=red>%s 팀</font>을 상대로 승리하셨습니다.";
constexpr char16_t kChooseRewardText[] = u"원하는 보상을 선택한 후 확인 버튼을 눌러 주세요.";
constexpr char16_t kRewardHintText[] = u"아이템에 마우스를 올리면 해당 아이템에 대한 설명을 볼 수 있습니다.\n"
                                       u"한번 선택한 보상은 취소할 수 없으므로 신중하게 선택해 주세요.";

void OpenSpecialMatchRewardChoice(CInPacket& in);
