/*
 * Holds the fixed data from which a World Cup reward record is filled: a pair of codes, a
 * description and a usage text. The rows and the descriptions are two lists of nine matched by
 * position, while the usage texts are a shorter list that several rows share through an index.
 * Order therefore carries meaning in all three arrays, and nothing here checks that they agree.
 */
#pragma once
// The world-cup reward table's rows (codes, description, usage text).
#include "client/core/app/localizedtext.h"
#include <cstdint>

struct SWorldCupRewardRow
{
    std::int32_t code, secondCode;
    int usage; // index into the usage texts
};
// The position is the reward level less one: level 8 takes the eighth row, 440500 with 260101.
// Moving a row changes which level gives it, and its description has to move along.
inline constexpr SWorldCupRewardRow kWorldCupRewardRows[] = {
    {220100, 220101, 0},
    {410200, 410201, 1},
    {410430, 410431, 1},
    {400100, 400101, 2},
    {610500, 610504, 3},
    {300200, 300202, 0},
    {280100, 280101, 2},
    {440500, 260101, 0},
    {450100, 450101, 1},
};
inline SLocalizedText g_worldCupRewardTexts[] = {
    u"<font color=blue>팀 이동 쿠폰</font>이 있으면  <font color=blue>팀 이동 시 세계 모든 리그의 팀 중 원하는 팀으로 팀 포인트 소비 없이 이동</font>할 수 있습니다. 세계 여러 유명 팀 중 원하는 팀으로 이동해 자신만의 최고 팀을 꾸려보세요.",
    u"<font color=blue>유니폼 카드</font>란 선수에게 장착하는 아이템으로, 어떤 선수의 유니폼 카드를 가지고 있는 경우 해당 선수는 유니폼 카드의 등급에 따라  <font color=blue>능력치가 오르거나 체력이나 컨디션, 재계약비에서도 좋은 효과</font>를 받게 됩니다. 유니폼 카드는 물음표 카드를 열어서 받거나 경기가 끝날 때 마다 선물 상자에서 획득할 수 있습니다. 물음표 카드는 유니폼 카드 화면 아래쪽의 퀵 바에서 아이템을 클릭하여 사용할 수 있습니다.",
    u"<font color=blue>유니폼 카드</font>는 선수에게 장착하는 아이템의 역할도 할 수 있지만, 유니폼 카드를  <font color=blue>선수로 바꿔서 내 팀에 합류</font>시킬 수도 있습니다. ‘유니폼 카드’ 메뉴에서 원하는 유니폼 카드를 골라 ‘선수로 교환’버튼을 눌러 선수로 바꿔보세요.",
    u"<font color=blue>타임머신 아이템</font>은 리그 경기의 결과를 되돌릴 수 있는 아이템입니다.  <font color=blue>리그의 중요한 경기에서 졌을 경우 타임머신을 사용해서 경기를 다시 플레이</font> 해 보세요. 타임머신은 리그 로비 화면 아래쪽의 퀵 바에서 아이템을 클릭하여 사용할 수 있습니다.",
    u"월드컵 모드와는 달리 내 팀의 선수들은 좀 더 현실적입니다. 경기를 치를수록 체력이 소모되는데,  <font color=blue>에너지 드링크</font>는  <font color=blue>지친 선수들의 체력을 모두 회복</font>시켜줍니다.",
    u"월드컵 모드와는 달리 내 팀의 선수들은 성장이 가능합니다. ‘팀 관리’ 화면에서 원하는 선수에게  <font color=blue>개인 트레이너 아이템</font>을 장착하면  <font color=blue>해당 선수를 더욱 더 빠르게 성장</font>시킬 수 있습니다.",
    u"<font color=blue>리그 시뮬레이션 아이템</font>은 리그 경기의 진행을 컴퓨터에게 맡기는 아이템입니다.  <font color=blue>선수를 빨리 키우고 싶거나 하고 싶지 않은 경기를 넘기고 싶은 경우에 리그 시뮬레이션 아이템을 사용</font>하시면 컴퓨터가 해당 경기를 대신 해 줍니다.리그 시뮬레이션 아이템은 ‘리그 플레이’ 화면에서 화면 아래쪽의 퀵 바에서 아이템을 클릭하여 사용할 수 있습니다.",
    u"새 팀으로 옮길 때는 원래 팀에서 새 팀으로 데리고 갈 수 있는 선수의 인원 수가 정해져 있습니다.  <font color=blue>이적선수 확장카드</font>는  <font color=blue>팀 이동 시 정해져 있는 인원 수 보다 더 많은 선수를 데리고 가고 싶은 경우</font>에 필요합니다. 이적선수 확장카드 1장당 1명의 선수를 더 데리고 갈 수 있게 됩니다. 이 아이템은 따로 사용하지 않아도 자동으로 적용됩니다.",
    u"<font color=blue>W 유니폼 카드</font>란 월드컵에 참여한 선수들을 기념하기 위해서 제작된 카드로,  <font color=blue>W 유니폼 카드를 선수로 바꿔서 팀으로 합류시킬 경우 일반 선수보다 더 강력한 선수</font>가 됩니다.",
};
// Picked by a row's usage field, which must stay within 0 to 3: the row of 610500 has 3 and so
// takes the last text. A text inserted before the end shifts the meaning of the higher indexes.
inline SLocalizedText g_worldCupUsageTexts[] = {
    u"이 아이템은 월드컵 모드가 아닌, 내 팀을 가지고 경기를 하는 ‘리그 플레이’ 혹은 ‘멀티 플레이’에서 사용할 수 있습니다.",
    u"이 아이템은 ‘유니폼 카드’ 메뉴 에서 사용할 수 있습니다.",
    u"이 아이템은 월드컵 모드가 아닌, 내 팀을 가지고 경기를 하는 ‘리그 플레이’에서 사용할 수 있습니다.",
    u"이 아이템은 월드컵 모드가 아닌, 내 팀을 관리하는 ‘팀 관리 화면’에서 사용할 수 있습니다.",
};
