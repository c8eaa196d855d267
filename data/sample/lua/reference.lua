-- The guide's script: the topic menu of each screen ("MenuDialog"), the
-- topics' messages, the greeting, the answer on a screen without a guide
-- and the farewell. The client writes the keys it wants into NumberData and
-- StringData, calls one function and reads the same keys back.

NumberData = {}
StringData = {}

local menus = {
  [1] = { title = "리그 플레이 도움말", func = "LeagueTopic",
          entries = { "", "리그 경기 시작", "팀 관리", "아이템 사용", "쪽지와 선물", "채널 이동", "월드 투어" } },
  [2] = { title = "멀티 플레이 도움말", func = "MultiTopic", entries = { "", "방 만들기", "빠른 입장" } },
  [15] = { title = "원정대 도움말", func = "FellowshipTopic", entries = { "", "지역 대항전", "원정대 채팅" } },
  [17] = { title = "원정대 도움말", func = "FellowshipTopic", entries = { "", "지역 선택", "지역 대항전" } },
  [29] = { title = "월드컵 도움말", func = "WorldCupTopic", entries = { "", "싱글 플레이", "멀티 플레이" } },
  [43] = { title = "월드투어 도움말", func = "WorldTourTopic", entries = { "", "조 순위", "등급 보너스" } },
}

function MenuDialog()
  local m = menus[NumberData["pane"]]
  if m == nil then
    NumberData["Menu_Count"] = 0
    return -1
  end
  NumberData["Menu_Count"] = #m.entries
  NumberData["expression"] = 1
  StringData["MenuTitle"] = m.title
  StringData["Func"] = m.func
  for i = 1, #m.entries - 1 do
    StringData[string.format("Menu%02d", i)] = m.entries[i + 1]
  end
  return 0
end

local topics = {
  [1] = { "오른쪽 아래의 경기시작 버튼을 누르면 다음 리그 경기가 시작됩니다.",
          "경기 전에 팀 관리에서 선발 선수를 확인하세요.",
          "경기가 끝나면 보상을 받을 수 있습니다." },
  [2] = { "팀 관리에서 선수와 포메이션을 바꿀 수 있습니다." },
  [3] = { "화면 아래의 아이템 목록에서 아이템을 눌러 사용합니다.", "페이지 버튼으로 다른 아이템을 볼 수 있습니다." },
  [4] = { "쪽지 버튼으로 다른 감독에게 쪽지를 보낼 수 있습니다." },
  [5] = { "원정대 채널로 이동하면 지역 대항전에 참여할 수 있습니다." },
  [6] = { "월드 투어는 시즌마다 순위를 겨루는 모드입니다." },
}

local function Tell(list)
  local n = #list
  local no = NumberData["msgno"] or 1
  NumberData["msgcount"] = n
  for i = 1, n do
    StringData["Message" .. i] = list[i]
  end
  NumberData["confirm"] = (no >= n) and 1 or 0
  NumberData["next"] = (no < n) and 1 or 0
  NumberData["prev"] = (no > 1) and 1 or 0
  NumberData["expression"] = (no % 3)
  return 0
end

function LeagueTopic()
  local t = topics[NumberData["index"]]
  if t == nil then
    return -1
  end
  local r = Tell(t)
  -- The first topic points down at the main bar's action button (x 636
  -- to 768 from y 710): the arrow's 25 pixels centred over it.
  if NumberData["index"] == 1 then
    NumberData["indicator"] = 1
    NumberData["xpos"] = 690
    NumberData["ypos"] = 682
    NumberData["direction"] = 3
  end
  return r
end

function MultiTopic()
  return Tell({ "방을 만들거나 빠른 입장으로 다른 감독과 경기할 수 있습니다." })
end

function WorldCupTopic()
  if NumberData["index"] == 1 then
    return Tell({ "싱글 플레이에서는 조별 리그와 토너먼트를 차례로 치릅니다." })
  end
  return Tell({ "멀티 플레이 로비에서 다른 감독과 월드컵 경기를 할 수 있습니다." })
end

function FellowshipTopic()
  return Tell({ "시즌 동안 원정대의 지역에서 경기에 이기면 점수를 얻습니다." })
end

function WorldTourTopic()
  return Tell({ "같은 등급의 조에서 월드투어 포인트로 순위를 겨룹니다." })
end

function GreetingDialog()
  return Tell({ "안녕하세요! 궁금한 것이 있으면 도움말 버튼을 눌러 주세요." })
end

function NoGuide()
  return Tell({ "이 화면에는 도움말이 없습니다." })
end

function GoodByeDialog()
  NumberData["msgcount"] = 1
  StringData["Message1"] = "다음에 또 만나요!"
  NumberData["expression"] = 2
  NumberData["confirm"] = 1
  NumberData["enddialog"] = 1
  return 0
end
