#pragma once
// Message 172, the reward choices the server offers. Kind 2 follows a won
// special match: the beaten team's id (0: no offer) and the candidates,
// shown in the special-match candidate popup, whose confirm button answers
// with message 126. The other kinds belong to other screens, which are
// offered the message afterwards.
#include <cstdint>
#include <string>

class CClientSocket;
class CInPacket;

constexpr std::uint16_t kWinRewardChoiceMessage = 172;
constexpr char16_t kSpecialMatchWinText[] = u"<font color=red>%s 팀</font>을 상대로 승리하셨습니다.";
constexpr char16_t kChooseRewardText[] = u"원하는 보상을 선택한 후 확인 버튼을 눌러 주세요.";
constexpr char16_t kRewardHintText[] = u"아이템에 마우스를 올리면 해당 아이템에 대한 설명을 볼 수 있습니다.\n"
                                       u"한번 선택한 보상은 취소할 수 없으므로 신중하게 선택해 주세요.";

int OnWinRewardChoice(CInPacket& in);
void RegisterWinRewardChoiceHandler(CClientSocket& socket);
