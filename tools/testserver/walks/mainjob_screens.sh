#!/usr/bin/env bash
# The main job's walk under a private X server, looked at as a user would:
# the input script data/sample/input/login.txt, with a mark and a pause at
# each screen it reaches; at each mark a screenshot of the display is kept
# in the shot folder (NN-screen.png, with the walk's output in walk.log)
# and read with Tesseract (grey, negated,
# scaled 3x, Korean and English, sparse text; once more with only its
# near-white pixels), and the texts this script
# names for the screen (its title and longer labels) must be in what it
# reads (spaces aside), and the texts it names with a leading '!' (those
# of a popup closed before it) must not be. Short labels ("OK") are left
# to the pack text round trip. The walk is ended in the match, once the
# match's picture is taken and checked (see below).
# A walk of its own (a fourth argument naming it: its script is
# data/sample/input/<walk>.txt, its screens are listed below, the server's
# account is the caller's OB2_SERVER_ACCOUNT) ends with its script's quit,
# with no match.
#   mainjob_screens.sh <repository> <build folder> [<shot folder> [walk]]
# (the shot folder by default: OB2_SHOT_DIR, else the build folder's
# test-artefacts, then mainjob-screens)
# The whole script is one block, read to its end before it runs: bash
# reads a script as it goes, and a checkout or edit while it runs would
# have it read on from the same place in the new text.
{
set -uo pipefail
top=$1
build=$2
shots=${3:-${OB2_SHOT_DIR:-$build/test-artefacts}/mainjob-screens}
walk=${4:-login}
for tool in Xvfb import convert tesseract xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
tesseract --list-langs 2>/dev/null | grep -x kor >/dev/null || { echo "FAIL: Tesseract's Korean data is missing"; exit 1; }
state=$(mktemp -d "${TMPDIR:-/tmp}/ob2screens.XXXXXX")
# The readings' work files apart from the client's folders, which the
# client tidies as it ends while the last screen is still being read.
work=$(mktemp -d "${TMPDIR:-/tmp}/ob2screenread.XXXXXX")
. "$top/tools/testserver/walks/session.sh"
xpid=
jobpid=
cleanup() {
  session_signal TERM && sleep 1 && session_signal KILL
  [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  # The run's whole log beside its pictures: a failure's tail is seldom
  # where its cause is.
  [ -f "$state/out" ] && mkdir -p "$shots" && cp "$state/out" "$shots/run.log"
  publish_shots
  rm -rf "$state" "$work" "/dev/shm/ob2-objects-$(id -u)-screens-$$" "$prog"
}
# The pictures are taken into a folder of the run's own and put in the
# shot folder as the run ends, passed or failed: two runs of one walk at
# a time (two test runs in one build folder) would otherwise clear and
# fill one folder at once. The later run's pictures stay.
published=$shots
shots=$work/shots
publish_shots() {
  [ -d "$shots" ] || return 0
  mkdir -p "$(dirname "$published")" &&
    (flock 8 && rm -rf "$published" && cp -r "$shots" "$published") 8>"$published.lock"
}
prog=
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- output"; tail -n 60 "$state/out" 2>/dev/null; exit 1; }
# A program folder of the walk's own: the walks run side by side.
. "$top/tools/testserver/walks/walklib.sh"
# Most walks start this one for their screens: it ends with the one that
# started it.
walk_follow_parent
prog=$(walk_program_folder "$build") || fail "no program folder"
# A walk on static data of its own: the caller's pack in place of the
# build's (OB2_WALK_DAK, the sample nation's pack folder).
if [ -n "${OB2_WALK_DAK:-}" ]; then
  rm -rf "$prog/DAK" && cp -al "$OB2_WALK_DAK" "$prog/DAK" || fail "the walk's pack $OB2_WALK_DAK"
fi
# A walk in another nation: the caller's region folder (DA?) and language
# packs in place of the sample's region folder (OB2_WALK_PACKS, a folder
# holding them).
if [ -n "${OB2_WALK_PACKS:-}" ]; then
  rm -rf "$prog"/DA? && cp -al "$OB2_WALK_PACKS"/. "$prog"/ || fail "the walk's packs $OB2_WALK_PACKS"
fi
# The user's settings the walk starts with (OB2_WALK_CONFIG, a folder
# copied into the run's configuration folder: the portal's launch key).
if [ -n "${OB2_WALK_CONFIG:-}" ]; then
  cp -a "$OB2_WALK_CONFIG"/. "$state"/ || fail "the walk's settings $OB2_WALK_CONFIG"
fi

# The screens: name, the line of the walk's script before which it stands
# (each looked for after the one before), the steps that follow the
# screenshot in the display's walk, and the texts it must show, '|' apart
# ('!' before a text: must not show).
# A name with "@WxH+X+Y" has that part read once more on its own, larger
# (a message box's small text, the options' labels over their dark panel;
# the screen after a box reads the box's place too, so that a box still
# drawn would be read); several parts go ',' apart (a small title above a
# box: the whole screen's sparse reading may pass it over). A name with '?' marks a screen the walk
# may no longer reach (the notice
# popup that the channel move's second team-selection update raises over
# the lobby). The room's message box is modal under a display (headless
# runs answer it by themselves): Enter closes it. The display's walk ends
# in the match (see below). A text that a box breaks over two lines is
# named line by line: the whole screen's reading may put stray marks
# between the lines where the figures behind the box happen to stand.
# The screens held for one picture alone (see the grabber below).
single_shots=
screens=(
  "account@204x28+410+318|key 13||online football manager"
  "teamnotice@640x420+192+174,200x40+412+80,300x330+200+205|key 27||감독 선택|공지사항|기다려 주셔서 감사합니다|아이템 샵|방 혜택"
  "teamselect@87x31+468+80,58x19+37+517,89x24+137+490,41x20+158+447:blue|click options 0||감독 선택|소속리그|서울 타이거즈|박감독|!아이템 샵|!PC방 혜택"
  "options@420x270+180+195|click options 1 1 2||배경음악|효과음|입력 장치|해상도"
  # Its controls tab: the keyboard page's action rows and the switch level.
  "optionscontrols@70x22+318+153:blue,120x26+712+554,37x27+176+122,64x25+547+196,105x39+186+224|click options 2 0 1 0 0 2||옵션|컨트롤|전환 레벨|기본값으로|패스 / 선수 선택"
  "lobbynotice@640x420+192+174?|key 27||아이템 샵|PC방 혜택"
  # The quest window from the main bar's quest button: today's daily
  # quests, then the favourites (the blue current quest and the small help
  # lines are left to the unit tests: the reading passes them over).
  "questdaily@52x27+206+108,95x24+350+237,117x23+351+393|click top 4 1||퀘스트|오늘의 첫 경기|1,000 LP +500 GP"
  "questfavourite@300x24+386+197|click top 4 2||즐겨찾는 퀘스트"
  # The basic quests on the league category, its first quest clicked: the
  # quest history's row shows it. The help line and the row are read from
  # their places too (the whole screen's reading runs the help line's
  # first word into the window's title).
  "questbasic@560x28+228+173,480x52+232+452,89x32+290+443|click top 4 3||기본퀘스트는|리그 살펴보기|리그 경기를 한 번 하세요"
  # The quest history on its second category: the menu, the league quests
  # (the completed ones first) and the count of completed quests.
  "questhistory@480x170+328+197,110x40+214+204,106x25+386+197:red,65x25+386+421:red|click top 0 3||리그 & 컵|숨은 리그 퀘스트|리그 연승"
  # The user list popup from the main bar's user popup: the channel's
  # users (names and places), then the friends tab's columns.
  "userlist@420x80+302+280,140x28+286+200|click top 1 1||유저 목록|이감독|최감독|게임중"
  # The friends tab with the first friend's short profile open over his
  # row (his name, and the notice that he set none; read from the red
  # channel, where the yellow name and the grey notice stand out alike).
  "friendprofile@330x28+376+279:red|mark friend profile||정감독|설정된 프로필이 없습니다"
  # The add-friend question on the friends tab (modal under a display: its
  # field pressed, the name typed into it, then its OK sends it).
  "addfriend@340x180+342+294|mark add friend asked|click top 2||친구로 등록할 아이디를 입력하세요"
  "addfriendfocused@340x180+342+294|mark add friend named|type 최감독||친구로 등록할 아이디를 입력하세요"
  "addfriendtyped@340x180+342+294|wait log [PUserTrans] friends refilled (22)|click top 3||최감독"
  "userlistfriends@440x40+296+246,200x50+396+282|click top 1 15 0||친구상태|정감독|5승 1패|한감독|2승 3패"
  # The league news popup from the notice pane's first news row: its first
  # page (item 0 with its photo and a dot per page), then its last (the
  # formation advice with its shortcut, whose small caption is read on its
  # own, and the close button), naming the league's captain (blue: read
  # from the blue channel).
  "leaguenews@103x27+296+222,98x27+296+192|click top 3 1||신임 감독 부임|서울 타이거즈"
  "leaguenewsadvice@140x30+590+220,200x24+296+372:blue|click top 3 2||포메이션 변경 바로가기|김민준"
  # The schedule block's time machine asks first (a modal box under the
  # display: Esc presses its cancel button).
  "timemachineask@320x170+352+299,65x25+362+344|wait log [CLeaguePlaySchedule] time machine not used|key 27|타임 머신|이전 경기를"
  # The league user-count panel: its caption and its button to the
  # league record's relative rank ("내 순위"), each read from its place
  # (the count's digits are the top bar's GP as well).
  "lobby@420x40+45+320,210x54+470+372,90x24+584+375|click bar 4||박감독|팬들의 기대가|박감독 감독|리그를 즐기는 유저|내 순위|!아이템 샵|!PC방 혜택"
  # The notice list's lines and the comparison's last row are read on
  # their own as well: the main bar's item pictures below them shift the
  # whole screen's reading enough to lose a syllable or two there. The
  # rating notice is the list's second line, or its fifth when the league
  # news (two lines) and the contract notice have come in first: lines two
  # to five are each read.
  "guide@250x80+75+600,200x40+30+85,340x24+480+151,340x24+480+177,340x24+480+203,340x24+480+229|click top 1 0 10||리그 플레이|변동이 생겼습니|시작됩니다"
  "roombox@200x40+530+95,97x27+114+197,99x42+608+190,150x32+452+342,100x26+489+359|sleep 3000|key 13|어웨이|서울 타이거즈|부산 웨이브스|팀으로 경기를 진행할 수|선택되었습니다"
  "userinfo@110x26+16+117,80x24+96+140,60x24+96+420,90x24+96+460,150x26+350+127|click top 0 1 57||감독 정보|이감독|바다|번개 클럽|Formation"
  "leaguerecords@130x27+203+160,55x30+493+410,71x32+386+314|click top 198||리그 포메이션 기록|평균평점|플레이횟수"
  # User information: it opens on the formation view beside the profile;
  # the card view slid in over the formation view, and the formation view
  # slid back.
  "userinfocard@440x22+336+171,130x26+340+145|click top 0 2 2||보유 선수 카드|포지션|소속팀"
  "userinfoformation@150x26+350+127|sleep 1200||Formation"
  "userinfocompare@178x24+518+372,34x24+232+131,53x33+180+424,54x23+395+451|click top 7 2||이감독|송재원|대한민국|배경수"
  "userinfobadges@220x30+188+258,69x25+186+161,58x23+338+261|click top 7 3||보유 뱃지|골든 부트|철벽 수비|바다 원정대"
  "userinfotour@560x24+200+364,90x22+186+390|click top 7 4||시즌 기록|2800+"
  "userinfodeck@59x34+186+402,49x30+243+207:red|click top 7 5||활성 덱|체력"
  "userinfocoop@142x27+188+158,65x24+186+298,46x24+187+188|click top 198||이전 기록|지난 기록|난이도"
  "room@340x90+342+330,200x40+30+370,120x24+110+233|click bar 12||경기장|순위|승점|컴퓨터 난이도 2|!선택되었습니다"
  # The room's team management: its title, both sides' team names over
  # their lists (yellow on the pitch: read from the red channel), the own
  # pick's card.
  "roomteammgmt@140x30+440+60,180x24+84+106:red,200x24+578+106:red,53x26+534+440|point 6 0 12 2 1||관리|서울 타이거즈|부산 웨이브스|이서준"
  "marking@230x200+265+248|click top 4||전담 키커|왼쪽|오른쪽|주장|전담 마크"
  # The league record screen from the league play screen's user-count
  # panel: the relative rank, the team record and the player record tabs.
  "leaguerecordrelative@72x27+34+128,59x32+34+280,194x25+266+236|click leaguerecord 5 0||종합 평가|리그승률|기준으로 비교합니다"
  "leaguerecordteam@58x27+35+128,35x24+421+128:red,66x23+34+417:red|click leaguerecord 5 1||팀 평가|순위|패스성공률"
  "leaguerecordplayer@66x26+34+128,109x26+494+128,103x32+500+149:red|click leaguerecord 5 3||선수 평가|시즌 능력 그래프|최근 5경기 평점"
  "teammgmtsave@194x320+800+100,53x21+579+480,68x20+579+462|wait log [CTeamMgmtPaneSave] player 1030 picked||파란 손목밴드|기본 세레모니|기본 축구화|대한민국|1989.1.26"
  # The player management panel, its renewal question and the renewal
  # dialog with the fellowship's share.
  "playermgt@470x100+30+604|click 13 2 2 0||경매시장에서 검색|컨디션 회복"
  "renewalask@320x170+352+299|wait log [CRenewalDialog] 1 renewals, 1 fellowship shares|key 13|재계약하시겠습니까|필요합니다"
  "renewaldialog@680x420+172+174|click top 2||원정대에게|재계약 선수|재계약비의|1,200 LP"
  # ---- The main bar's items: the slot's tooltip, the use's question, the
  # package's purchase question and popup (its first line also read from
  # its blue channel: the package's name is blue, the rest white), the league play menu and the
  # tutorial screen its first entry opens. Under a
  # display the boxes are panes: Enter answers them.
  "mainbartip@440x130+580+615,76x32+817+692|answer ok 아이템을 사용 합니다||체력 회복제|선수들의"
  "mainbaruse@340x140+342+310,76x32+817+692|wait log [CMainBar] item list (* held): 850100*|key 13|체력 회복제|아이템을 사용 합니다"
  "mainbarbuy@340x140+342+310,97x27+395+191|wait log [PPopupPackage] package 850900 shown|key 13|스타터 패키지|구매 하시겠습니까"
  "packagepopup@380x260+322+254,290x40+410+282:blue|click package 4||스타터 패키지|를 구매하여 다음의 아이템을|체력 회복제|응원 깃발"
  "leagueplaymenu@168x160+636+548|click top 1 0||리그 시뮬레이션|!획득하였습니다"
  # Its first entry's tutorial screen: the kick training's panel.
  "tutorial@430x50+545+128,46x26+291+142|click bar 11||골키퍼|연습 합니다"
  # ---- (end of the main bar's items)
  "trainingreport@640x40+182+269,77x26+473+168,38x23+492+278|click trainingreport 22||훈련 보고서|알프스|5경기|획득했습니다"
  "formation@450x60+590+130,43x23+636+159:white,46x24+635+242,70x24+635+285|click 1 6 3||교체 선수|오지훈|신태양|M. Hayes"
  "formationswap@450x60+590+130,34x24+634+158:red,62x21+844+159|click top 1||교체 선수|오지훈|A. Cook"
  "formationmenu@450x60+590+130,46x24+635+158:white,42x21+863+159:white|point 1 6 8 2||교체 선수|오지훈|Cook"
  "formationring@160x44+250+340|click top 0||컨디션 회복"
  "captainkicker@320x220+352+274|click top 4||주장 임명|역할마다 한 선수를|!선수정보"
  "formationslots@430x50+150+522|click 1 3 0 0 0||주전술|예비전술1"
  "formationinfo@400x330+312+219|click top 7||포메이션 정보|3-5-2|측면 공격에"
  "formationtactics@400x300+312+234|click top 11||팀 성향 도움말|공격 성향"
  "formationtendency@190x24+252+418|click 1 6 7 1 0 2 1 6||공격에 가담합니다"
  "formationdeck@440x30+30+566|sleep 700||선택한 덱|덱 조건을 충족하는 선수"
  # The substitutes' title is read from its place too: the whole screen's
  # sparse reading passes it over with some main bar rows.
  "skillslots@160x30+590+132|point 1 13 2 1 1||교체 선수|!속이는 개인기입니다"
  # ---- Cash purchase through the billing agent: the purchase dialog with
  # the 10 % coupon chosen (its line, read on its own, and the final
  # price) and the balance in the top bar, the buy question, then the three
  # boxes after it, each closed by Enter: the server's answer (85) over the
  # success text, then the coupon item's use.
  "cashdialog@300x30+390+355,140x22+150+8,65x22+307+171,83x27+396+191,38x23+609+412|answer ok 아이템을 구매 하시겠습니까||아이템 구매|마르세유 턴|십 퍼센트 쿠폰|630|5,000"
  "cashbuyask@340x140+342+310,85x34+396+190|wait log [CShopItemDlg] cash purchase of product 319: result 1|key 13|마르세유 턴|구매 하시겠습니까"
  "cashbought@340x140+342+310,128x24+469+352|sleep 1000|key 13|구입에 성공했습니다"
  "cashboxes@340x140+342+310|sleep 1001|key 13|성공적으로 구매"
  "cashclosed@340x140+342+310|sleep 1002|key 13|사용할 수 없습니다"
  # ---- (end of the cash purchase)
  "skillkind@128x24+441+585,124x24+457+561|click top 2 0 1||속이는 개인기입니다|2030-12-31 만료"
  "skillmoved@160x30+590+132|click 1 13 3 0 0||교체 선수|!속이는 개인기입니다"
  # The new-equipment mark beside the first button (an accessory came
  # with the walk's purchases) throws the whole panel's reading off the
  # second: that button is read on its own too.
  "teamright@264x290+756+410,132x26+887+617|click 1 10 11 2 0||모든 선수 체력|모든 부상 선수 치료|LCM"
  # Attribute tree: the information tab of the fifth starter, its five
  # groups collapsed.
  "attrtree@264x290+756+410,48x31+75+608|click 1 10 2 1 0 1 0 0||공통|공격|수비|골키핑|정지호"
  "teaminfo@264x290+756+410|click 1 10 11 0 0||생년월일|몸무게"
  "accessorymanage@121x26+451+114,60x26+28+168,60x31+28+563|click accessorymanage 7||장착 아이템 관리|주전선수|교체선수"
  # The card screen on its question cards, and the open confirmation.
  "cardscreen@300x120+16+90,94x41+474+34|click 2 3 1 1 11 0||유니폼 카드|파란색카드|전체선수중|내 카드"
  "cardopen@320x170+352+299|click top 2||한 장을|오픈하시겠습니까"
  # (Card screen, the open dialogs:) the opened card after its roll, and
  # a card's detail graph.
  # The dialog's small light-blue lines read on their own (the remaining
  # count under the result, the club's name on the card; the red channel
  # keeps that one off the card's blue) and the next-card caption.
  "cardroll@440x360+292+204,200x22+412+509,140x28+390+530,104x18+315+341:red|click top 4||카드 오픈|새 선수카드를 얻었습니다|Cooper|남은 파란색 물음표 카드|다음 카드 오픈|포트 유나"
  "cardgraph@440x360+292+204|click top 3||선수카드 정보|T. Walker"
  # (Card screen, renting:) the rent button's question (Enter answers it)
  # and the rental dialog.
  "rentask@340x140+342+310|wait log [PCardListitem] renting player|key 13|합류시키겠습니까"
  "rentplayer@340x20+342+288|click rentplayer 3||임대"
  # (Card screen, the question card dialogs:) the national-team card
  # dialog on its first team; the W group card's dialog on group A; the
  # black card's question (Enter answers it) and its popup with the
  # server's list; the legendary card's question; the bingo page on its
  # second card and its completion's question.
  "nationalcard@120x24+246+188,131x26+246+540|click nationalcard 9||국가대표 카드|선택한 국가 대표팀의"
  "wgroupcard@300x24+330+231,360x40+330+263,100x22+350+313,320x100+350+365|click wgroupcard 5||W 조별 카드|W 조별 카드를 사용합니다|원하는 조를 선택해주세요|조 선택|포르투갈"
  "blackask@340x140+342+310,100x20+386+354|wait log [PBlackCard] card type 0 shown|key 13|블랙 물음표카드|오픈하시겠습니까"
  "blackcard@400x24+505+622,111x34+56+115|click questioncard 1 15||블랙 물음표카드|오른쪽 검색 창에서 원하는 선수를 선택한 다음"
  "legendaryask@340x140+342+310,130x24+380+352|wait log [PLegendaryCard] shown|key 13|전설의 물음표카드|오픈하시겠습니까"
  # (Card screen, the workshop tabs:) the selling tab with its fees, its
  # question, the registration's notice (a deferred text: a modal box
  # under a display, closed by Enter) and the list without the registered
  # card; the recycling's question and the new card's dialog; the ten
  # cards opened at once.
  "cardsell@120x22+326+209,100x22+502+209,76x24+325+180|answer ok 경매에 등록||경매 시작가|등록 수수료|판매 수수료"
  "sellask@77x26+541+343|wait log [PCardSell] registration answer 1: registered|key 13|경매에 등록"
  "sellnotice@340x140+342+310|wait log [PCardList] 24 cards listed|key 13|경매물건을 등록하였습니다"
  "sellregistered@76x24+325+180,50x20+441+294|sleep 500||경매 시작가|Turner"
  "recycleask@320x170+352+299,133x26+463+367:blue|wait log [PCardRecycle] recycled into card 51100 of player 1008|key 13|재활용 하시겠습니까"
  "recycleresult@72x24+476+530|click top 3||확인"
  "tencards@200x40+412+512|click workshop 3||물음표 카드"
  "bingoboard@60x20+720+595,60x20+815+595|click 2 2 1 1 0 129||버리기|완료"
  "bingoask@340x140+342+310|wait log [PBingoListItem] complete bingo card 1|key 13|아이템을 받으시겠습니까"
  # The completion's reward dialog (251) before its roll, then with the
  # reward won (the server's stamina item) once the roll has ended.
  "rewardroll@320x40+352+284,320x40+352+390|click carddialog 1||Congratulation|빙고카드 완료를 축하드립니다"
  "rewardresult@320x220+352+274|click carddialog 2||축하드립니다|체력 회복제 1개"
  # The card auction market: the recommended list with the selected
  # auction's card face; the bid's question and its notice; the fee refund's box over
  # the collect-all result, then the result itself.
  "auctionmarket@57x30+627+175,66x23+756+177,44x23+334+593,44x22+524+593|click 2 4 3 6||남은시간|즉시구매가|상한가|하한가"
  "auctionask@121x26+530+367|wait log [PCardAuction] bid of 22000 on auction 15001 sent|key 13|입찰 하시겠습니까"
  "auctionbidnotice@340x140+342+310|sleep 500|key 13|높은 가격에 입찰하여"
  "auctionrefund@76x26+572+351|sleep 1000|key 13|환급됩니다"
  "auctioncollectall@554x133+22+151|click collectall 3||경매 대금 수령 결과|낙찰대금으로|기본 적용된 수수료 할인|프리미엄 실버 할인"
  # The item shop: the home page's titles and the new arrival in its
  # showcase, the coupon dialog with the two coupons the billing agent
  # lists, the functions' tab on its second page with its LP best
  # sellers, the preview tab with the blue hair tried on, the search's
  # result beside the topic list, the LP purchase's question and the
  # server's answer (85) over the success text, my items (its hint, read
  # from the blue channel, and its buy-again button) and the equip's
  # confirmation.
  "shophome@84x27+10+209,110x27+250+209,77x26+330+307,77x39+330+516,77x26+90+267|click 1 5 2||신규 아이템|추천 캐쉬아이템|마르세유 턴|드림팀 쿠폰|얼음 찜질팩"
  "shopcoupons@81x29+316+224,84x26+316+281,96x26+316+310|click top 198||보유 쿠폰|천 캐쉬 쿠폰|십 퍼센트 쿠폰"
  "shopfunctions@78x32+90+258,77x26+554+259|mark shopfunctions||체력 회복제|비타민 음료"
  "shoppreview@65x25+90+402|mark shoppreview||파란 헤어"
  "shopnomatch@340x140+342+310|wait log [CShopMain] search: 0 (\"Zebra\", 0 items|key 13|검색 단어와 일치하는|아이템이 없습니다"
  "shopsearch@84x27+10+205,77x39+90+394|click shopslot 401200 10||주제어 선택|드림팀 쿠폰"
  "shoplpask@340x140+342+310,86x27+395+191,121x33+481+352|wait log [CShopItemDlg] bought product 304 for 3000 LP (86)|key 13|드림팀 쿠폰|구매 하시겠습니까"
  "shoplpbought@340x140+342+310,126x32+468+350|sleep 1003|key 13|구입에 성공했습니다"
  "shopmyitems@240x20+484+320:blue,80x26+564+350|mark shopmyitems||정보를 확인해보세요|재구매"
  "shopequip@220x22+440+288,131x27+447+428|mark shopequip||장착 하시겠습니까|파란 헤어"
  # The probability capsule screen: the purple machine's prize table, and
  # the green machine's prize list in the centre after the draw, its first
  # row's tooltip (the player) under the pointer (dark on light, which the
  # reading misses: the rows' tooltips are the unit tests', as are the
  # titles, where the reading takes "캡슐" for other syllables).
  "capsuletable@81x46+491+123,68x26+332+259,73x23+615+260|mark capsuletable||보상 목록|J. Hughes|+34,333LP"
  "capsuleprizes@62x23+737+643|mark capsuleprizes||5,000 LP"
  "helperbox@340x140+342+310|wait log [CMultiPlayPane] entry sent|key 13|도우미로|초대하였습니다|수락하시겠습니까"
  "searchbox@200x30+432+348|sleep 1500|key 13|상대를 찾지 못했습니다"
  # The multi-play lobby's chat box with its first lines (the sent one
  # and the second user's) on its dark ground, and beside it the user
  # panel's channel tab with the server's page (48 -> 40): the names read
  # and places in parts of their own (dark on the light rows).
  "lobbychat@580x64+46+450,100x72+766+468,200x72+766+468|wait log [PChattingImpl] sent 37||hello & welcome|이감독|최감독|박감독|게임중"
  # The instant messenger: the offered conversation's question (Enter
  # accepts it), then its window (its title; its small button and lines
  # are not read reliably).
  "imask@142x32+483+350|wait log [CIMPane] joined conversation 55001: 1|key 13|대화를 신청하셨습니다"
  "messenger@340x260+342+338|click messenger 3||1:1 대화"
  # The window minimised to its tile, where it stood (its title too small
  # to read); the channel popup on the free tab's first page, its title,
  # tabs and name column read in parts of their own.
  "messengertile|mark messenger minimised||!1:1 대화"
  # The floating chat window on its club page (the notice option on, the
  # user in a club): its tabs (the selected one, white on green, is passed
  # over by the reading) and the club member's orange line, read from the
  # red channel.
  "chatdialog@240x28+200+230,520x24+216+296:red|mark chat dialog||로비 채팅|8시에 모여요"
  "channelpopup@200x26+300+230,420x28+302+262,300x24+302+298,290x24+302+328|click channel 3 3 1||채널 선택|자유|채널 이름|자유 1"
  # The room against the computer: the two sides and the chat's first lines
  # (blue on light grey, read in a part of their own from the blue channel:
  # the teams' crests beside the sides unsettle the whole picture's reading
  # of the chat).
  "computerroom@230x60+130+395:red,96x25+115+198,97x30+609+196|wait log [CWaitingRoomPane] user -1 not ready|key 13|서울 타이거즈|부산 웨이브스|입장하셨습니다"
)
# ---- Player exchange and player transfer (mainjob_exchange.sh): the
# coupon's question, the exchange screen in dream-team mode on the
# recommended side, the confirmation; the player transfer item's question,
# its dialog with manager 900001's players, the move's question; the card
# transfer item's dialog, with the other manager's two uniform cards read
# from its receiving list, and its move's question.
if [ "$walk" = exchange ]; then
  screens=(
    "couponask@340x140+342+310|wait log [CPlayerExchangePane] opened in dream-team mode|key 13|드림팀 쿠폰을 사용합니다"
    "exchange@300x30+20+88,300x30+704+88,270x50+720+178|click 1 1 0 0||원하는 선수를 검색하세요.|이 목록의 선수들이 팀을 구성합니다.|부산 웨이브스"
    "exchangeask@340x170+342+299|wait log [CPlayerExchangePane] dream team: 1 swaps sent|key 13|아이템을|사용하시겠습니까"
    "recoveryask@340x140+342+310,76x32+817+692|wait log [CMainBar] item list (* held): 850100*|key 13|체력 회복제"
    "transferask@340x140+342+310|wait log [PPlayerTransfer] shown|key 13|아이템을 사용 합니다"
    # The receiving side's prompt is read from its own part, in the green
    # channel as on the card transfer dialog: in the whole picture Tesseract
    # now and then reads its "감독을" as Latin letters.
    "playertransfer@220x24+532+162:green,70x25+132+125,56x23+538+199,44x29+202+313|key 13||선수 이동|옮겨 받을 감독을 선택 해 주세요.|한강 FC|송재원"
    "transfermove@340x140+342+310|wait log [CLeaguePlayPane] player transfer item: a move chosen|key 13|감독에게 이동 하시겠습니까"
    "cardtransferask@340x140+342+310|wait log [PCardTransfer] shown|key 13|아이템을 사용 합니다"
    "cardtransfer@220x24+532+162:green,120x40+610+316,116x25+131+125,54x22+539+199,68x21+228+332|click top 2 1||유니폼 카드 이동|옮겨 받을 감독을 선택 해 주세요.|한강 FC|T. Walker|문영호|양상우"
    "cardtransfermove@340x170+342+299|wait log [PCardTransfer] card 51001 to manager 900001: asked|key 13|유니폼 카드를|감독에게 이동 하시겠습니까"
  )
fi
# ---- (end of player exchange and player transfer)
# ---- The quick-start walk (mainjob_quickstart.sh): the helper invitation
# refused (Esc), the quick-start popup on its sent-off page, the same popup once the reserve has taken his
# place (its blue line read from the green channel), the popup that the
# contract check opens on its contract page (its yellow button label from
# the red channel), and the contract question
# after it (its red first line from the red channel, its third button on
# its own).
if [ "$walk" = quickstart ]; then
  screens=(
    "qshelper@340x140+342+310|wait log [CMultiPlayPane] entry sent|key 27|도우미로|초대하였습니다"
    "qssentoff@520x360+252+204|click top 8 0||레드카드|예비 선수로 교체"
    "qsready@520x360+252+204,260x30+316+234:green|click top 5||다음 경기를 진행할 수 있습니다|팀관리"
    "qscontract@520x360+252+204,200x30+520+412:red|click top 5||계약만료|모든 선수 재계약"
    "qsrenewask@240x20+392+314:red,124x28+554+435|click useitembox 7||선수들의 계약을 연장하세요|계약 후 진행"
  )
fi
# ---- (end of the quick-start walk)
# ---- The lobby dialogs' walk (mainjob_lobbydialogs.sh): the server's
# text balloon still up past ten seconds, the options screen's music page,
# the helper
# invitation's and the introduction's boxes (modal under a display), then
# the three grants that follow the LP box, each read before its OK closes
# it: a special match's reward, the level 3 beginner reward and the letter
# event's dialog.
if [ "$walk" = lobbydialogs ]; then
  screens=(
    "ldguidetalk@340x44+607+563|click guidetalk 5||로비에 오신|환영합니다"
    "ldmusic@69x51+215+226,86x23+214+267|click options 3 1 2||한빛 밴드|Northbound"
    "ldhelper@340x140+342+310|wait log [CMultiPlayPane] entry sent|key 27|도우미로|초대하였습니다"
    "ldintroset@340x140+342+310|point bar 7|key 13|감독 소개 문구가|설정되었습니다"
    "ldrewardpopup@320x220+352+274|click rewardpopup 5||보상 획득|스페셜 매치 보상으로"
    "ldbeginner@320x220+352+274|click beginnerreward 1||달성 기념 특별 아이템|축하 드립니다"
    "ldhalvik@320x220+352+274,92x24+426+317|click halvik 1||알파벳 발견|파랑 A 알파벳"
  )
fi
# ---- (end of the lobby dialogs' walk)
# ---- The battle walk (mainjob_battle.sh): the battle game screen before
# the start, both boards in play, the battle simulation screen.
if [ "$walk" = battle ]; then
  screens=(
    "battlehelperbox@340x140+342+310|wait log [CMultiPlayPane] entry sent|key 13|도우미로|초대하였습니다"
    "battlehelperrefused@340x140+342+310|sleep 3000|key 13|선수가 부족하여"
    "battlepopularbox@340x170+342+299|click 2 8 10 5|key 13|인기팀이 선택되었습니다"
    "battlegame@200x50+412+320,40x27+595+4|click bar 12||배틀|남은선수배점"
    "battleboards@200x50+412+314|key 32||힌트|남음"
    "battlesim@123x29+450+7|click bar 12||배틀 시뮬레이션"
  )
fi
# ---- (end of the battle walk)
# ---- The card items' walk (mainjob_cards.sh): the item card's question
# and its opened card, the random item's result, the conversion's result,
# the world-eleven card's question and popup, the black card finder after
# the typed search, the AFC question card's question, popup and refusal,
# the strengthening's warning and its result (the
# questions the headless run answers by itself are modal boxes under a
# display: Enter closes them).
if [ "$walk" = cards ]; then
  screens=(
    # The uniform card item on the team screen: the bar's question (a box),
    # the experience dialog's question over the player's card, then the
    # result dialog's grade.
    "exptransformask@340x140+342+310|wait log [CExpTransformationDlg] shown: player 1030|key 13|아이템을 사용 합니다"
    # (The question read from its place: the player's name under the
    # card runs into it on the whole picture's reading.)
    "exptransform@260x50+448+345|mark exptransform||유니폼 카드로 변환합니다"
    "exptransformresult@70x24+489+339,99x24+596+339|mark exptransformresult||+3 유니폼|변환되었습니다"
    "itemcardask@340x140+342+310|wait log [CCardContinueOpenDetailDlg] the roll ended: player 1021|key 13|아이템을 사용 합니다"
    "itemcardroll@440x360+292+204|click top 4||카드 오픈|새 선수카드를 얻었습니다|Cooper"
    "randomitemresult@80x24+424+481,130x26+455+395:red|click top 8||획득|계속오픈"
    "randomitemmulti|click workshop 3||"
    "convertask@340x170+342+299|wait log [CCCardConvertDlg] the roll ended|key 13|+7카드를"
    "convertresult@400x26+312+532|click workshop 4||성공적으로 변환"
    "worldelevenask@340x140+342+310|wait log [POrbaWorld11Card] shown|key 13|아이템을 사용 합니다"
    "worldeleven@300x24+55+118|click questioncard 2 13||ORBA 월드 일레븐 물음표카드"
    "blackask@340x140+342+310,100x20+386+354|wait log [PBlackCard] card type 0 shown|key 13|블랙 물음표카드|오픈하시겠습니까"
    "finderfound@59x25+570+149|click questioncard close||Cooper"
    # The AFC question card: its question, its popup with the country
    # list (its instruction read from its place: the blue words on the
    # dark frame are passed over by the reading), and the server's refusal
    # (a box).
    "afcask@340x140+342+310,102x24+381+352:red,115x26+526+351|wait log [PAFCCard] shown|key 13|AFC 물음표카드|오픈하시겠습니까"
    "afccard@340x44+342+321|click afccard 1||AFC|원하시는 선수가|선택해 주세요"
    "afcrefused@340x140+342+310|sleep 1502|key 13|테스트 서버에서는"
    # (The protection coupon held, the +5 card's question is the protected
    # one, without the warning's heading.)
    "strengthenwarn@340x170+342+299|wait log [CCardStrengthenDialog] final state|key 13|강화하시겠습니까"
    "strengthenresult@300x30+390+436|click workshop 7||카드가 강화되었습니다"
    "strengthenwarn2@340x170+342+299,40x24+491+320:green|wait log [CCardStrengthenDialog] failure of card 82101|key 13|주의"
    # (The failure's red line is not read by Tesseract on these readings:
    # the picture is kept, the headless run checks the failure.)
    "strengthenfailed|click workshop 7||"
    # The +5 card's failure with the protection coupon held: the warning,
    # then the coupon's question.
    "strengthenwarn3@340x170+342+299|wait log [CCardStrengthenItemUseDlg] coupon 440600 offered for card 67001|key 13|강화하시겠습니까"
    "strengthencoupon@380x24+322+417,102x32+406+417|click workshop 2||카드강화 쿠폰을"
    # The same card fails again with the coupon's gift waiting: the
    # warning, the popup's gift offer under the failure's red line (read
    # from the red channel; the offer over the list behind the popup read
    # on its own), the
    # server's arrival over the gift's receipt (a box), the box, then the
    # coupon's question.
    "strengthenwarn4@340x170+342+299|wait log [CCardStrengthenDialog] failure of card 67001|key 13|강화하시겠습니까"
    "strengthengift@200x26+410+384:red,400x44+312+428|click workshop 7||유니폼카드 강화실패!|선물함에서|받아가시겠습니까"
    "giftarrival@95x29+336+254,102x37+412+385|key 13||아이템 도착|이벤트 축구공"
    "giftreceived@340x140+342+310|sleep 1500|key 13|받는데 성공하였습니다"
    "strengthencoupon2@380x24+322+417,102x32+406+417|click workshop 2||카드강화 쿠폰을"
    # Once more with nothing held or waiting: the popup's purchase offer,
    # the purchase dialog's question and its success text (boxes), then
    # the coupon's question.
    "strengthenwarn5@340x170+342+299|wait log [CCardStrengthenDialog] failure of card 67001|key 13|강화하시겠습니까"
    "strengthenbuy@200x26+410+384:red,400x44+312+428:blue|click workshop 7||유니폼카드 강화실패!|카드강화 보호 쿠폰을|구매 하시겠습니까"
    "couponbuyask@340x140+342+310|sleep 1500|key 13|아이템을 구매 하시겠습니까"
    "couponbought@340x140+342+310,128x26+470+351|sleep 1501|key 13|구입에 성공했습니다"
    "strengthencoupon3@380x24+322+417,102x32+406+417|click workshop 2||카드강화 쿠폰을"
    # The add-card item's use and its player choice's question of the
    # chosen player's card (modal under a display: Enter answers them).
    "addcarduse@340x140+342+310,86x21+589+637:white|wait log [PSelectPlayerAddCardList] item 411000 offers|key 13|선수 선택 카드|아이템을 사용 합니다"
    "addcardask@340x140+342+310|wait log [CSelectPlayerAddCardPane] item 411000: player|key 13|오픈 하시겠습니까"
    # The honour shop: the catalogue view with the welcome panel (its
    # greeting and the balance line, read on their own: the balance's red
    # digits are the unit tests') and the necklace tried on; the owned
    # items' view with the necklace the account holds.
    "honourshop@460x26+20+70,260x24+470+168,70x34+219+296,77x26+94+261|mark honourshop||명예의 전당|오신 것을|명예포인트|명예 목걸이"
    "honourowned@460x26+20+70,78x26+94+261|mark honourowned||오신 것을|명예 목걸이"
  )
fi
# ---- (end of the card items' walk)
# ---- The finished-auctions walk (mainjob_auction.sh): the dialog over the
# lobby on the bids tab with the first finished bid selected (its state),
# the sales tab, the fee refund's box (modal under a display: Enter closes
# it) and the collect-all result.
if [ "$walk" = auction_finished ]; then
  screens=(
    "finishedbids@60x22+202+107,60x22+306+107,120x24+570+500,57x30+469+177,67x23+597+179|click finished 2 1 0||입찰|판매|낙찰자|남은시간|즉시구매가"
    "finishedsales@60x22+202+107,60x22+306+107,56x30+469+177,71x23+170+467|click finished 5 9||판매|남은시간|받을 카드나"
    "finishedrefund@340x140+342+310|wait log [PCardAuctionFinishedDlg] collect all done: 1 cards|key 13|환급됩니다"
    "finishedcollected@126x26+450+168|click collectall 3||경매 대금 수령 결과"
    # Then the card screen's market: the name box's proposal, the search's list, the typed bid's
    # refusal, its question and its notice (the deferred notices are modal
    # boxes under a display: Enter closes them), the guide's notice and
    # the guide (its name box keeps the keyword, so its hint is not shown).
    # The name box's proposal: the player the typed syllable names, listed
    # above the box.
    "auctionnames@65x23+756+177|key 13||즉시구매가"
    "auctionfound@56x31+627+175,66x24+756+176|click 2 4 1 10 0 0||남은시간|즉시구매가"
    "auctionrefused@340x140+342+310|wait log [PCardAuction] bid of 5100 on auction 99001 refused|key 13|입찰단위에 맞게"
    "auctionbidask@340x140+342+310|wait log [PCardAuction] bid of 5500 on auction 99001 sent|key 13|입찰 하시겠습니까"
    "auctionbiddone@340x140+342+310|sleep 500|key 13|입찰하였습니다"
    "auctiontimeout@340x140+342+310|sleep 600|key 13|검색하지 못했습니다"
    "auctionguidenotice@340x140+342+310|wait log [PCardAuction] 38 players: to the guide|key 13|검색 가이드로 이동합니다"
    "auctionguide@59x23+335+553,44x24+568+177,291x23+335+613,44x24+389+177,34x24+796+176|sleep 1500||선수 구분|능력치|선택카드검색|포지션|국가"
  )
fi
# ---- (end of the finished-auctions walk)
# ---- The World Cup lobby's walk (mainjob_worldcup.sh): the victory
# dialog over the level-up popup, the level-up popup, the lobby on each of
# its four broadcast views, the level rewards and the invitation's notice.
if [ "$walk" = worldcup ]; then
  single_shots=wcinvitation
  screens=(
    "wcvictory@420x340+302+214|mark worldcup victory||ORBA World Cup 2010|우승 하였습니다!|스타포인트"
    "wclevelup@420x340+302+214|mark worldcup levelup||월드컵 레벨이 올랐습니다!|유니폼 카드 바로 가기"
    # The schedule's day in the year its title names (the sample
    # tournament's last day with both teams known).
    "wcschedule@360x200+660+80,360x200+660+290,296x27+24+119,200x30+230+158|mark worldcup schedule||2010 남아프리카 공화국 월드컵 경기 일정|월드컵 싱글플레이|월드컵 멀티플레이|2010년 7월 3일|!2026년"
    "wcgroups@125x27+246+119,46x24+504+195|mark worldcup groups||조별 경기 대진표|경기장"
    "wcstandings@109x27+246+119,130x27+72+119|mark worldcup standings||조별 경기 순위|남아프리카 공화국"
    "wcbracket@139x27+260+119:green|mark worldcup bracket||본선 토너먼트 대진표"
    "wcrewards@440x620+292+74|mark worldcup rewards||월드컵 레벨별 보상 아이템|팀 이동 쿠폰"
    # The single-player season: team selection, group draw, its lobby's
    # group matches and standings, its team management's item refusal.
    "wcpveteams@300x50+710+450,160x28+545+66,100x28+590+96|mark worldcup pve teamselect||원하시는 팀을 선택하시고|오세아니아|능력치"
    "wcpvedraw@320x32+325+65,45x24+407+147|mark worldcup pve groupdraw||2010 남아공 월드컵 조 편성|대표팀"
    "wcpvematches@300x28+185+157,331x27+24+119,119x38+184+151:red|mark worldcup pve matches||2010 남아프리카 공화국 월드컵 조별 경기 일정|경기순서 및 대진표"
    "wcpvestandings@296x27+24+119,139x25+112+190|mark worldcup pve standings||2010 남아프리카 공화국 월드컵 조별 순위|스위스 대표팀"
    # The season's team management after the swap of its second and third
    # starters: the national team's squad in the lists.
    "wcpveteammgmt@140x30+440+60|mark worldcup pve teammgmt||관리"
    "wcpveuse@340x140+342+310|wait log [PInvenListItem] item 850100 used from the bar|key 13|아이템을 사용 합니다"
    "wcpverefusal@340x140+342+310|wait log [CWorldCupPveTeamMgmtPane] item 850100 refused|key 13|아이템을 사용 할 수 없습니다"
    # The restart's question (modal under a display: Enter answers yes),
    # the team selection again, and the season served at its quarter-finals:
    # the bracket on the last sixteen's scores, then scrolled to the
    # quarter-finals with the side's tie.
    "wcpverestart@340x170+342+299,168x26+431+327:blue|wait log [PWorldCupPvELobbyMain] new season asked (167)|key 13|월드컵 새로하기|다시 시작하겠습니까"
    "wcpverestarted@300x50+710+450,160x28+545+66|mark worldcup pve restarted||원하시는 팀을 선택하시고|32강 본선 진출국"
    "wcpvebracket@291x27+24+119,38x25+35+227|mark worldcup pve bracket||2010 남아프리카 공화국 월드컵 토너먼트|16강"
    "wcpvebracketend@291x27+24+119,69x30+285+202|mark worldcup pve bracket end||2010 남아프리카 공화국 월드컵 토너먼트|8강 1경기"
    # The pushed invitation: its notice accepts itself when its 30-s
    # countdown ends, which a hold of two pictures outlasted on a loaded
    # machine (the walk's refusal then met a closed notice), so it is held
    # for one picture alone (single_shots). The match-found notices are
    # left to the log.
    "wcinvitation@120x20+322+323:blue|mark worldcup invitation||예선 토너먼트|경기 취소|남은 시간"
    # The guide's topic menu of the lobby's page (29), still open once the
    # invitation it brought is refused.
    "wcguide@320x70+78+546:red|mark worldcup guide||월드컵 도움말|싱글 플레이|멀티 플레이"
    # The PVP entry: the tournament room on its
    # bracket, on its user panels and after its chat (the refused line's
    # grey on white and the small names on the rows are left to the log
    # and the unit tests: the readings pass them over), and the leave's
    # question (modal under a display: Enter answers yes). The preview's
    # player name is small grey text on the pitch: read from its cut-out.
    "wcpvproom@120x26+680+71,153x31+15+30,42x23+513+119|mark worldcup pvp room||월드컵 토너먼트|팀정보 보기|71300"
    "wcpvproomusers@120x24+370+390:white,153x31+15+30,42x22+513+120|mark worldcup pvp room users||월드컵 토너먼트|Walker|71300"
    "wcpvproomchat@71x24+120+620:white,70x24+148+501|mark worldcup pvp room chat||hello cup|남았습니다"
    "wcpvpleave@340x170+342+299|wait log [CWorldCupPVPRoomPane] leave requested (54)|key 13|경기를 취소 하시겠습니까"
    # The second match's room moved on to its team management between the
    # rounds (63), and the room's leave asked again after it. The
    # opponent's list holds his eleven: its first and last rows read; the
    # own list's first starter and last substitute too (dark names on the
    # star players' light rows).
    "wcpvpteammgmt@300x30+362+58,120x24+598+154,120x24+598+394,120x24+104+154,120x24+104+500|mark worldcup pvp teammgmt||팀 관리|B. Cerrelli|F. Ansuaga|T. Walker|E. Gray"
    "wcpvpleave2@340x170+342+299|wait log [CWorldCupPVPRoomPane] leave requested (54)|key 13|경기를 취소 하시겠습니까"
  )
fi
# ---- (end of the World Cup lobby's walk)
# ---- The tournament room's walk (mainjob_bracket.sh): the helper
# invitation refused, the bracket of the room of four after the first round (its title, the entrants' names and
# their teams), then the prize popup over the room after the final.
if [ "$walk" = bracket ]; then
  screens=(
    # (The multi-play lobby's helper invitation, a modal box under a
    # display, is refused by Esc.)
    "bkhelper@340x140+342+310|wait log [CMultiPlayPane] entry sent|key 27|도우미로|초대하였습니다"
    # (The popular team's notice, a modal box under a display, is closed
    # by Enter.)
    "bkpopular@340x170+342+299|mark bracket shown|key 13|인기팀이 선택되었습니다"
    "bracketroom@50x25+33+98:white,48x21+160+294,48x21+280+294,48x21+400+294,76x17+181+317|mark bracket drawn||대진표|이감독|최감독|정감독|부산 웨이브스|!인기팀이 선택되었습니다"
    # The Tab key's team view before the final: the user against the first
    # round's other winner (ready, on the ready ground, his title item
    # beside his card).
    "bracketteams1@63x40+641+190,35x24+45+138,58x30+45+229|mark team view first round||어웨이|정감독|멀티전적"
    "bracketprize@400x180+312+294|mark prize shown||축하합니다|카리스마 넘치는 플레이로"
    # The Tab key's team view: the sides' cards (the home side's with the
    # chosen ball's picture).
    "bracketteams@54x27+539+101,58x30+45+229,35x24+45+138|mark team view||어웨이|멀티전적|박감독"
  )
fi
# ---- (end of the tournament room's walk)
# ---- The training camp's walk (mainjob_training.sh): the camp with its
# region map (the locked tags show their level), the candidates, the fee
# and the players in training; the start popup with the half-price coupon
# chosen and its result box, which ends the walk there; before them the
# count reset dialog with its player ticked and its result box (the boxes
# are modal under a display: Enter closes them).
if [ "$walk" = training ]; then
  screens=(
    # The club button's answer on a road with no club server.
    "clubnoserver@340x140+342+310|point lobby 19|key 13|클럽 서버에|연결 할 수 없습니다"
    # The team button's menu, opened by the pointer resting on the button:
    # its two entries on a ground of their own height, under the button
    # (the second entry read alone too; its 훈련 at 11 points is seldom
    # read, so 개인 stands for it).
    "teammenu@113x58+639+55,105x20+643+85|click top 1 1||팀 관리|개인"
    # The candidates' list read at its first and fifth rows, the trainees'
    # at its first.
    "trainingcamp@240x64+14+346,130x26+395+160,95x24+544+55,64x24+889+405,43x27+471+519,42x29+471+554,60x22+600+106,60x22+600+242,200x22+86+520|mark training camp shown||훈련 대상 선수|훈련 시작|6시간|3경기|알프스|높은 산의|아프리카|김민준|정지호|H. Bennett"
    # Esc on the camp leaves it standing (its panes have no cancel button).
    "trainingesc@240x64+14+346,130x26+395+160|mark training after esc||훈련 대상 선수|훈련 시작|김민준"
    "trainingreset@440x360+292+204|mark training reset shown||훈련 횟수 초기화|스페인의 훈련횟수를|1,500 LP x 1"
    "trainingresetdone@340x140+342+310|sleep 800|key 13|초기화되었습니다"
    "trainingstartpopup@130x26+530+302|mark training start popup shown||쿠폰 선택"
    "trainingstart@560x430+232+169,50x25+486+208,64x24+247+486|mark training start shown||훈련 시작|스페인|반값 훈련 쿠폰|총 훈련비용|보유 쿠폰"
    "trainingstarted@340x140+342+310|answer ok 복귀시키겠습니까|quit|지역으로 훈련을 떠났습니다"
  )
fi
# ---- (end of the training camp's walk)
# ---- The trade screen's walk (mainjob_trade.sh): the league lobby's
# user-count panel, then the market with its
# offers beside the own squad, the offer's information, graph and
# formation; the contract's question and the recruiting result, the
# shop button's purchase dialog (its description's period and usage read
# from their place) with its question and the refusal for
# want of LP (the boxes are modal under a display: Enter answers them),
# and the screen still standing after Esc.
if [ "$walk" = trade ]; then
  screens=(
    # The league lobby it starts from: its user-count panel's caption and
    # its button to the league record's relative rank, read from their
    # places.
    "tradelobby@210x54+470+372,90x24+584+375|click lobby 18||리그를 즐기는 유저|내 순위"
    "trade@120x34+452+40,110x24+200+96,110x24+20+96,90x22+790+94,110x24+782+372,90x24+600+234|point 2 7 1||트레이드|트레이드 시장|우리 팀 선수|능력치 비교|트레이드 아이템|전성민|D. Lopez|1990.3.13"
    "tradecontract@400x220+312+274|wait log [PTradeMarket] contract for 1052 of team 21 sent|key 13|계약하시겠습니까|필요합니다"
    "traderecruited@400x200+312+284|key 13||성공적으로 계약을 맺고|영입했습니다"
    "tradeshopdlg@420x64+308+470|click shopitem 3 1||드림팀 쿠폰|받은 날부터 7일|보관함에서|!영입했습니다"
    "tradebuyask@400x200+312+284|wait log [CShopItemDlg] not enough LP for product 304|key 13|구매 하시겠습니까"
    "tradenolp@400x200+312+284|sleep 500|key 13|부족하여 구입할 수 없습니다|!구매 하시겠습니까"
    "tradeesc@120x34+452+40,110x24+200+96|mark trade after esc||트레이드|트레이드 시장|우리 팀 선수|!구입할수없습니다"
  )
fi
# ---- (end of the trade screen's walk)
# ---- The team-selection world map's walk (mainjob_worldmap.sh): the
# multi-play lobby's helper invitation and its refusal (this account's
# squad is short), then the team move's question (the boxes are modal
# under a display: Enter answers them), the map with England's league
# popup, the make-team screen the flight ends on, and its team selector
# with the first team chosen.
if [ "$walk" = worldmap ]; then
  screens=(
    "wmhelperbox@340x140+342+310|wait log [CMultiPlayPane] entry sent|key 13|도우미로|초대하였습니다"
    "wmhelperrefused@340x140+342+310|sleep 1200|key 13|선수가 부족하여"
    "teammove@340x170+342+299|wait log [PMakeTeamMapPane] shown|key 13|팀 이동을 하면"
    "worldmap@172x30+15+22,81x24+660+252,71x24+860+252,67x25+172+427,103x26+215+463,103x24+250+641|mark worldmap popup shown||팀 선택|아시아, 호주|북아메리카|리그 정보|프리미어 디비전|리그가 있습니다"
    "maketeammap@240x34+420+178,97x22+113+171|mark maketeam from the map||선택된 팀이 없습니다|프리미어 디비전"
    "maketeamteam@300x120+40+196,110x29+366+104|mark maketeam team chosen||13954|13718|노스필드 로버스"
  )
fi
# ---- (end of the team-selection world map's walk)
# ---- The walk of a manager without a side (mainjob_accountcase.sh
# newteam): the tutorial's first message on arrival, the recommended-teams
# dialog over the world map with the
# new-team bar's first step, the map with England's league popup, and the
# make-team screen with the bar's second step and the first team chosen,
# and the welcome box of the side taken (modal under a display: Enter
# answers it).
if [ "$walk" = newteam ]; then
  screens=(
    "ntfirstmsg@372x120+326+274,72x24+524+474|mark newteam first message||튜토리얼을|건너뛰려면|패널티를 받지 않습니다|건너뛰기"
    "ntrecommend@420x70+302+220,200x20+370+296,170x30+20+720,170x30+190+720|mark newteam recommendation||사람들이 가장 많이|누르면 바로 팀이|모든 팀을 보려면|팀이름 / 소속리|1. 지역 선택|2. 팀 선택"
    "ntmap@170x30+20+720,170x30+190+720,67x25+172+427,103x26+215+463|mark newteam map popup||팀 선택|리그 정보|프리미어 디비전|1. 지역 선택|2. 팀 선택|!사람들이 가장 많이"
    "ntmaketeam@300x120+40+196,200x20+40+95:blue,170x30+20+720,170x30+190+720,140x50+630+712,108x25+368+105|mark newteam team chosen||당신의 팀을 선택하세요!|13954|노스필드 로버스|2. 팀 선택|선택 완료"
    "ntwelcome@340x140+342+310|mark newteam welcome|key 13|환영합니다|노스필드 로버스 팀을|최고의 명문구단으로"
  )
fi
# ---- (end of the walk of a manager without a side)
# ---- The super league's walk (mainjob_accountcase.sh superleague): the
# world map's Asia list with the super league's country and its one-league
# popup, the make-team screen with the super league's first club chosen,
# the invitation screen with its 19 clubs drawn (the super league's other
# club first) beside the make-team screen's selector, the 19-club box after
# one was removed, the club invited again, and the welcome box of the side
# taken (the boxes are modal under a display: Enter answers them).
if [ "$walk" = superleague ]; then
  screens=(
    "slmap@81x24+660+252,67x25+434+357,80x28+660+324|mark superleague map popup||아시아, 호주|수퍼리그|리그 정보"
    "slmaketeam@300x120+40+196,200x20+40+95:blue,64x33+34+553,148x34+367+101|mark superleague team chosen||당신의 팀을 선택하세요!|수퍼리그|이스트포트 유나이티드"
    "slinvite@240x30+430+132,220x26+374+556,150x26+830+556,150x26+120+520,130x32+36+92,100x24+401+218,162x22+368+177|mark superleague invitation||수퍼리그 팀 초대|내 팀 외에 초청할 19개 팀|노스필드 로버스|이스트포트 유나이티드|자동 채우기|초대 목록 유지|초대하기"
    "sltoofew@260x24+390+352,340x140+342+310|mark superleague too few|key 13|내 팀 외에 19개|초청해야 합니다"
    "slinvited@130x27+36+94,100x24+401+218|mark superleague invited again||수퍼리그 팀 초대|노스필드 로버스|!초청해야 합니다"
    "slwelcome@340x140+342+310|mark superleague welcome|key 13|환영합니다|이스트포트 유나이티드"
  )
fi
# ---- (end of the super league's walk)
# ---- The card types' walk (mainjob_accountcase.sh cardtypes): the card
# screen's rows of a W player and two season players after the highlighted
# card, with their card-type icons before the names, and the W player's
# detail graph.
if [ "$walk" = cardtypes ]; then
  screens=(
    "cardtypes@120x86+440+408,94x41+474+34|mark cardtypes rows||유니폼 카드|Wallace|Spring|Autumn"
    "cardtypesgraph@440x360+292+204|mark cardtypes detail||선수카드 정보|V. Wallace"
  )
fi
# ---- (end of the card types' walk)
# ---- The special match's walk (mainjob_accountcase.sh specialmatch): the
# legends' team's popup over the league play screen (its title line read
# from a cut-out: beside the team's red name, Tesseract takes "대전을" for
# Latin letters on the whole screen), and the decline's question (modal
# under a display: Enter answers it).
if [ "$walk" = specialmatch ]; then
  screens=(
    "specialmatch@400x34+312+233,400x30+312+494,85x22+349+450,90x24+587+450|mark specialmatch offer||대전을 신청해 왔습니다|Pablo Garcia|Sergio Martin|보상으로 지급되며"
    "smdecline@320x60+352+336|wait log [CSpecialMatchPopup] team 111205 answered 0 (85)|key 13|이번 시즌이 종료될 때|전설의 팀과 다시 대전할 수 없습니다"
  )
fi
# ---- (end of the special match's walk)
# ---- The e-Sports and world-tour match dialog's walks
# (mainjob_accountcase.sh esports, worldtourentry, worldtourfriend): the tournament channel's
# menu, the dialog in its e-Sports look (its start button and texts), and
# the dialog in its world-tour look from the room list's e-Sports button.
# The boxes here are 320 x 168 at 352,300, over the multi-play lobby whose
# figures walk behind them: their lines are read from inside the box. The
# usual box cut-out (340 x 140 at 342,310) reaches 10 pixels past the box's
# sides, takes in a figure's edge wherever the figure stands at the
# picture, and its reading of the one-line box then flips between
# "상대를" and "AHS" or "상내을" (in 20 of 46 pictures), while the line
# alone reads the same on every picture. The dialog's lines are read from
# their own places likewise. The helper's question is taken once the
# client has logged asking it (its box logs nothing under a display),
# not at whatever the screen shows just after the click into the lobby.
if [ "$walk" = esports ]; then
  screens=(
    "eshelper@300x90+362+322|sleep 3000|key 27|도우미로|초대하였습니다"
    "esportsmenu@110x20+640+628|mark esports menu||e-Sports 대회"
    "esportsdialog@380x70+322+284,380x50+322+404,120x28+452+484|mark esports dialog||대회채널에 오신걸 환영합니다|대회채널은|다승순위를|e-Sports 매치"
    # The search's end: "nobody found" (modal under a display: Enter).
    "esnotfound@300x36+362+346|sleep 1500|key 13|상대를 찾지 못했습니다"
    "esnotfound2@300x36+362+346|sleep 1500|key 13|상대를 찾지 못했습니다"
  )
fi
if [ "$walk" = worldtourentry ]; then
  screens=(
    "wthelper@300x90+362+322|sleep 3000|key 27|도우미로|초대하였습니다"
    "worldtourdialog@380x70+322+284,200x22+322+364,380x24+318+419|mark worldtour dialog||연결됩니다|한판의 게임"
    "wtnotfound@300x36+362+346|sleep 1500|key 13|상대를 찾지 못했습니다"
  )
fi
# The friend entry (mainjob_accountcase.sh worldtourfriend): the online
# friend chosen under it, the combo's main list still open below it.
if [ "$walk" = worldtourfriend ]; then
  screens=(
    "wffriends|mark friends online||한감독|1채널로비|온라인"
    "wfhelper@300x90+362+322|sleep 3000|key 27|도우미로|초대하였습니다"
    "worldtourfriend@200x22+322+364,380x70+322+284|mark worldtour friend||친구와 대전|정감독|연결됩니다"
    "wfnotfound@300x36+362+346|sleep 1500|key 13|상대를 찾지 못했습니다"
  )
fi
# The room invitation popup's friends tab (mainjob_accountcase.sh
# roominvitefriend): the online friend listed and picked, then the sent
# box (modal under a display: Enter).
if [ "$walk" = roominvitefriend ]; then
  screens=(
    "roominvitefriend@80x22+470+287,340x44+322+482,70x24+329+226|mark room invite friend||정감독|최대 2명까지|친구"
    "rifsent@300x30+362+348|wait log [CRoomInvite] closed, invitations sent|key 13|정감독에게|초대 메시지를"
  )
fi
# ---- (end of the e-Sports and world-tour match dialog's walks)
# ---- The item boxes' walk (mainjob_accountcase.sh boxes): the box dialog
# over the item shop with its keys and the held key's information, the open
# dialog's question, the reward after the first opening, and the dialogs
# once nothing is left to open.
if [ "$walk" = boxes ]; then
  screens=(
    "boxdialog@340x24+342+428|mark boxes box dialog||아이템 상자|초록 아이템상자|초록 열쇠로 열 수 있습니다|아이템상자를 열어보세요"
    "boxkeyinfo|mark boxes key information||초록 열쇠|만료|클릭 : 사용"
    "boxopen|mark boxes open dialog||아이템 상자 열기|여시겠습니까|상자 열기"
    "boxreward|mark boxes reward||아이템 상자 열기|획득하였습니다|보상금|12,345 LP|체력 회복제|응원 깃발"
    "boxnoneleft@240x26+455+352|mark boxes none left||아이템 상자|남은 아이템상자가 없습니다|!계속 열기"
    # The gift box from the lobby: each row's item with its description,
    # in Korean (the sample products once described themselves by their
    # English names).
    "boxgiftbox@180x24+314+356|mark boxes gift box||선물함|다친 선수를 치료합니다|!First-aid kit|!Energy drink|!Home kit"
    "boxafter|mark boxes after gift box||"
  )
fi
# ---- (end of the item boxes' walk)
# ---- The accessory tags' walk (mainjob_accountcase.sh accessorytags): the
# wrist band kind pane beside the equipment popup with the information of
# the cure product, whose tag is the premium membership's. (Tesseract does
# not read the panel's small blue and green line on its light background,
# nor a cut-out of it: the tag itself is the headless walk's log line.)
if [ "$walk" = accessorytags ]; then
  screens=(
    "accessorytag|mark accessorytags tag||장착 아이템 관리|주전선수|빠른 장착"
  )
fi
# The same pane in a PC room (accessorytagspc): the cure's tag is the PC
# room's, read from the panel's line in its red and blue channels (the
# Korean reading takes the Latin "PC" for other marks: the words round it
# are read, the membership's tag must be gone).
if [ "$walk" = accessorytagspc ]; then
  screens=(
    "accessorytagpc@220x18+234+248:red,100x18+314+248:blue|mark accessorytags tag||장착 아이템 관리|주전선수|부상 치료제|(전용|방용)|!프리미엄 멤버쉽"
  )
fi
# ---- (end of the accessory tags' walk)
# ---- The PC-room play time's walk (mainjob_accountcase.sh pcroom): the
# lobby with its play-time pane counting down, then the detail dialog with
# the 60-minute interval pointed at.
if [ "$walk" = pcroom ]; then
  screens=(
    "pcroom|mark pcroom countdown||"
    "pcroomdetail|mark pcroom detail||PC방 플레이 시간 혜택|다음 혜택까지"
  )
fi
# ---- (end of the PC-room play time's walk)
# ---- The term item alarm's walk (mainjob_accountcase.sh termitem): the
# alarm over the team selection with the term uniform card's row.
if [ "$walk" = termitem ]; then
  screens=(
    "termitem@220x26+326+204,160x24+380+276|mark termitem alarm||기간 만료 예정 아이템|기간제 유니폼 카드"
  )
fi
# ---- (end of the term item alarm's walk)
# ---- The cup day's walk (mainjob_accountcase.sh cup): the schedule block's
# bracket view, the cup's bracket popup opened from the season strip, and
# the cup match's room.
if [ "$walk" = cup ]; then
  screens=(
    "cupday@260x56+370+535|mark cup day||서울 타이거즈|카메룬 대표팀"
    # (Tesseract reads the title's middle word, 챌린지, wrongly in this
    # size: its first word and the status under it are asked.)
    "cupbracket@330x50+140+165|mark cup bracket||유럽|16강 경기를 하고"
    # The cup match's room: the settings area's cup match panel.
    "cupmatchroom@320x96+30+552,98x27+114+197,100x20+122+556:blue|mark cup match room||서울 타이거즈|카메룬 대표팀|16강 1차|유럽"
  )
fi
# ---- (end of the cup day's walk)
# ---- The season end's walk (mainjob_accountcase.sh season): the cup start
# dialog over the season-end dialog, then the season-end dialog's final
# standings and its season grades.
if [ "$walk" = season ]; then
  screens=(
    "cupstart@201x24+402+335|mark cup start dialog||새로운 컵 대회가 시작되었습니다"
    "seasonend@80x29+76+141,160x34+118+192,84x37+546+260|mark season end dialog||시즌 종료|이번 시즌을 마쳤습니다|부산 웨이브스"
    # The grades tab keeps the dialog's frame (the header image's second
    # state): the league play screen behind it is not read through it.
    "seasongrades@72x27+506+192,157x34+118+192|mark season end grades||종합 평가|이번 시즌을 마쳤습니다|!팀 관리|!타임머신"
  )
fi
# ---- (end of the season end's walk)
# ---- The co-op league screen's walk (mainjob_coop.sh): the room with two
# users and the match-start help, the chat after the partner's answer with
# three seats and the team search, the team search's waiting dialog, and
# the room of three with the start notice.
if [ "$walk" = coop ]; then
  screens=(
    "cooproom@470x270+30+330,240x40+518+354,120x40+640+716,266x76+756+668,126x32+168+336:white|mark coop room||협동플레이|2 VS 1|님이 입장하셨습니다|경기시작|협동플레이를"
    # Co-op record popup: the partner's record with a second run opened.
    "cooprecord@420x26+34+112,300x20+686+126,240x22+30+368,120x22+70+393,120x22+30+152|mark coop record||이전 기록|지난 기록|선수 명단|레벨별 승률|남아메리카"
    # The area information's league pointed at: its roll-over information
    # (the area's first league, the Asian clubs').
    "coopleague@260x60+582+530|mark coop league information||아시아 클럽 리그|아시아 클럽들의 리그입니다"
    "coopchat@470x270+30+330,240x40+518+354,140x50+632+712,120x25+130+423,79x26+758+343|mark coop chat||3 VS 1|hello coop team|반갑습니다|남아메리카|팀 찾기"
    # The invitation popup of the free seat: friends and club tabs, two
    # places (four seats of three users' co-op room, less two).
    "coopinvite@380x24+322+500|mark coop invite||최대 2명까지 초대할 수 있습니다"
    # The team search's waiting dialog, centred on the dimmer; the master
    # cancels it with its close button.
    "coopsearch@320x40+352+364|mark coop search||협동플레이|팀을 찾고 있습니다"
    "coopthree@470x270+30+330,120x40+640+716,104x24+250+355|mark coop three||정감독|시작하여 주세요|경기시작"
    # Co-op schedule: the match waiting room's small schedule.
    "coopschedule@260x100+726+552|mark coop schedule||남아메리카|2:1"
    # Co-op notice: the co-op match's team management with the owner's
    # notice and its countdown.
    "coopnotice@400x70+180+37|mark coop notice||협동플레이 팀 구성|초 남았습니다"
    # Back in the co-op room, the end notice's box (modal under a display:
    # Enter closes it), over which the room's help does not come; then the
    # back command leaves the room.
    "coopend@340x140+342+310|mark coop end notice|key 13|최소 인원수 부족으로|협동플레이를 진행할 수 없습니다"
    # The kick button's question over the room (Enter answers OK).
    "coopkick@300x30+362+348|mark coop kick|key 13|최감독|강제|하시겠습니까"
  )
fi
# ---- (end of the co-op league screen's walk)
# ---- The World Tour lobby's walk (mainjob_worldtour.sh): the last
# season's reward popup, the lobby on its status and history tabs, the top
# rankers popup, the pushed blessing, grade-bonus and promotion popups
# (each over the next), the pre-season screen (with the pre-season
# feature's tables: its analysis line and event matches) and its pushed
# popups, the reward popup alone once the win popup over it is closed.
# Each text is read from a cut-out that holds it: the whole picture's
# reading moves with the figures idling at the screen's edges, and read
# the grade bonus's title on one run and not on the next.
if [ "$walk" = worldtour ]; then
  screens=(
    "wtseasonreward@600x560+212+104|mark worldtour seasonreward||월드투어 시즌 4이 끝났습니다|시즌 보상|15,000 LP"
    "wtstatus@200x24+704+284,110x24+252+438,220x24+422+437|mark worldtour status||조 순위|현재등급|등급 달성보너스"
    "wtguide@320x70+78+546:red|mark worldtour guide||월드투어 도움말|조 순위|등급 보너스"
    "wthistory@200x26+60+272,80x20+440+438,120x24+60+516|mark worldtour history||지난 시즌 기록|최고 등급|!현재등급|2450"
    "wtformation@630x410+46+266|mark worldtour formation||4-4-2 Formation|플레이횟수|우세 포메이션|열세 포메이션|슈팅정확도"
    "wttoprankers@290x44+367+180,110x40+704+92:blue|mark worldtour toprankers||지난 시즌 월드투어|상위 랭커"
    "wtbless@380x120+322+334,100x22+390+350:green|mark worldtour bless||탑 플레이어들과 경기를 하여|모든 선수들의|고수의 은총"
    "wtgradebonus@420x400+302+184,160x30+440+195|mark worldtour gradebonus||등급달성 보너스를 획득했습니다|등급보너스"
    "wtupgrade@420x340+302+214|mark worldtour upgrade||등급으로 승급하셨습니다"
    "wtpreseason@200x24+66+378,604x36+68+124,160x24+64+100,80x30+60+248:red,520x24+66+202,200x26+90+426|mark worldtour preseason||월드투어 프리시즌|승점|이벤트 매치|프리시즌에는|절반에 가까워졌습니다|정상 애슬레틱"
    # The event match's challenge question (modal: Enter answers yes).
    "wtpschallenge@340x140+342+310|sleep 1502|key 13|팀에게 도전하시겠습니까"
    "wtpspopups@500x340+262+214|mark worldtour preseason popups||축하 합니다!!|이벤트 매치에서|!점 보상"
    "wtpsreward@460x70+282+226,300x24+280+432:red,280x44+330+458|mark worldtour preseason reward||프리시즌 보상|돌파했습니다|점 보상|3,000 LP|!축하 합니다"
  )
fi
# ---- (end of the World Tour lobby's walk)
# ---- The fellowship lobby's walk (mainjob_fellowship.sh): the list window
# on the ranking and board tabs, the season notice over the information
# popup, the information popup and the creation popup's first step.
if [ "$walk" = fellowship ]; then
  screens=(
    "fsmove@340x140+342+310|wait log [CPlaymodeMenu] move to the fellowship channel asked|key 13|원정대 채널로 이동합니다"
    "fsranking@674x130+330+80,124x24+651+96,79x28+413+543|mark fellowship ranking||원정대|모집 공고|현재 진행 시즌 순위|명예 점수|Abc 독수리"
    "fsboard@674x130+330+80|mark fellowship board||원정대 랭킹|Abc 독수리"
    # The forbidden word's refusal is modal under a display: Enter closes it.
    "fsrefusal@340x140+342+310|wait log [PFellowshipList] search refused (5 characters)|key 13|사용할 수 없는 단어"
    "fsnotice@560x220+232+274|mark fellowship season notice||시작되었습니다|유럽 1"
    "fsinfo@760x140+132+84|mark fellowship information||원정대 정보|Abc 독수리|원정대장|김대장"
    "fscreate@320x220+352+274|mark fellowship create||원정대 만들기|원정대 이름"
    # The list window's close button left the window standing.
    "fsclose@674x130+330+80,300x60+20+310|mark fellowship close||명예 점수|Abc 독수리|가입한 원정대가 없습니다"
  )
fi
# ---- (end of the fellowship lobby's walk)
# ---- The fellowship leader's walk (mainjob_fellowship_leader.sh): the
# members window on the grade list, the message-of-the-day popup, the
# region selection screen at rest and the match start popup.
if [ "$walk" = fellowship_leader ]; then
  screens=(
    "fsleadermove@340x140+342+310|wait log [CPlaymodeMenu] move to the fellowship channel asked|key 13|원정대 채널로 이동합니다"
    # (The deputy's grade read from its own combo: the whole column's
    # reading loses it among the combos' arrows.)
    "fsmembers@440x140+350+130,92x24+560+184|mark fellowship members||원정대원|부원정대장|원정대장|정부대장"
    # The questions and the server's refusal are modal under a display:
    # Enter answers them.
    "fsgradeask@320x170+352+299,80x24+448+354:red,48x32+806+208|wait log [PFellowshipClass] grade of 82202: 3 -> 4 asked|key 13|한대원|부원정대장"
    "fsexpelask@360x200+332+284|wait log [PFellowshipClass] expulsion of 82203 asked|key 13|추방 하시겠습니까"
    "fsmotd@400x200+312+284|mark fellowship motd||오늘의 한마디"
    # The advertisement popup, its LP question and the deletion's question
    # (modal under a display: Enter answers OK); the invitation popup and
    # the server's refusal of a name it does not know.
    "fsadvert@400x200+312+284|mark fellowship advertise||원정대 모집 공고"
    "fsadvertask@120x26+455+399|wait log [PFellowshipAdvertisePopup] advertisement sent|key 13|등록 하시겠습니까"
    "fsadvertdelete@320x170+352+299|wait log [PFellowshipMgmt] advertisement deletion sent|key 13|모집공고를|하시겠습니까"
    # (The invitation's "이름을" reads as Latin letters whatever the cut-out.)
    "fsinvite@400x200+312+284|mark fellowship invite||원정대에 초대할 감독"
    "fsinviterefused@340x140+342+310|wait log [CFellowshipClient] command 7 refused|key 13|찾을 수 없습니다"
    "fsselect@400x30+20+640,110x28+442+220,110x28+482+280,110x28+802+390,110x28+532+220,110x28+182+240|mark fellowship select||원정 지역 선택|유럽 1|유럽 2|아시아, 호주|유럽 4|북아메리카"
    "fsregioninfo@60x26+583+257,79x26+643+309|mark fellowship regioninfo||챔피언쉽|Abc 독수리"
    "fsrefused@340x140+342+310|wait log [PFellowshipSelect] the choice was refused|key 13|마감되었습니다"
    # The match start popup; the single search's end (its box is modal
    # under a display: Enter closes it); the double search's fellowship
    # room with its panel: both fellowships.
    "fsmatchstart@484x300+270+234,76x24+298+429|mark fellowship matchstart||Championship|싱글 경기|원정대 챔피언쉽"
    "fssearchbox@340x90+342+330|sleep 1500|key 13|상대를 찾지 못했습니다"
    "fsroom@90x30+34+560,137x21+305+561|mark fellowship room|quit|유럽 1|12.31"
  )
fi
# ---- (end of the fellowship leader's walk)
# ---- The fellowship member's walk (mainjob_fellowship_member.sh): the own
# fellowship with the season's start notice over it, the own arrangement,
# and the list after the dismissal.
if [ "$walk" = fellowship_member ]; then
  screens=(
    "fsmembermove@340x140+342+310|wait log [CPlaymodeMenu] move to the fellowship channel asked|key 13|원정대 채널로 이동합니다"
    "fsmembernotice@560x220+232+274|mark fellowship member notice||시작되었습니다|유럽 1"
    # The user panel on its fellowship tab: the members by their records.
    "fsmember@240x60+100+88,200x72+760+448,195x27+568+186|mark fellowship member||검은 곰|강대장|현재 챔피언쉽이 진행중입니다|문대원"
    "fsmemberguide@320x70+78+546:red|mark fellowship member guide||원정대 도움말|지역 선택|지역 대항전"
    # The dismissal's notice is modal under a display: Enter closes it.
    "fsmemberdismissed@156x32+90+309|mark fellowship member dismissed||가입한 원정대가 없습니다"
  )
fi
# ---- (end of the fellowship member's walk)
# ---- The fellowship disband walk (mainjob_fellowship_disband.sh): the
# disband popup with a wrong word typed, the cancellation's box (modal
# under a display: Enter closes it), the disbanding's notice and the list
# without a fellowship after it.
if [ "$walk" = fellowship_disband ]; then
  screens=(
    "fsdisbandmove@340x140+342+310|wait log [CPlaymodeMenu] move to the fellowship channel asked|key 13|원정대 채널로 이동합니다"
    "fsremove@400x200+312+284,144x32+376+349:red|mark fellowship disband||원정대 해체|원정대 해체를 원하시면|vzrl|를 입력하세요"
    "fsremovecancelled@340x140+342+310|wait log [PFellowshipRemovePopup] disbanding cancelled|key 13|해체가 취소되었습니다"
    "fsdisbandnotice@340x140+342+310|key 13||원정대가 성공적으로 해체되었습니다"
    "fsdisbanded@156x32+90+309|mark fellowship disbanded||가입한 원정대가 없습니다|!성공적으로 해체되었습니다"
  )
fi
# ---- (end of the fellowship disband walk)
# ---- The bingo offer's walk (mainjob_bingooffer.sh): the offer's box with
# its two buttons over the lobby (modal under a display: Enter takes the
# offer), then the card screen on its bingo page.
if [ "$walk" = bingo_offer ]; then
  screens=(
    "bingooffer@340x140+342+310|mark bingo offer|key 13|빙고카드는 최대 3장까지|보유 중인 빙고카드를|받지 않기"
    "bingopage@60x20+720+595,60x20+815+595,278x23+20+337|mark bingo page||버리기|완료|빙고은행|!받지 않기"
  )
fi
# ---- (end of the bingo offer walk)
# ---- The deck system screen's walk (mainjob_decksystem.sh): the main tab
# with the deck activated, the recharge's question and the server's notice
# (modal under a display: Enter closes them), the recycle tab with four
# picks and its question, the mystery deck popup after its effect, and the
# compose tab with two decks, its question and the composed deck.
if [ "$walk" = decksystem ]; then
  screens=(
    "deckmain@140x24+200+86,140x22+106+200,95x31+464+28,109x25+658+59,70x23+67+117,56x25+11+559|mark decksystem main||덱 시스템|높은등급순|남은 경기|조건을 만족하는|장신 스쿼드|활성 덱"
    "deckrecharge@340x170+342+299,200x24+420+368:red|wait log [PDeckListItem] deck 63008: recharge asked (295)|key 13|덱을 충전하시겠습니까|3,000 LP"
    "decknotice@340x140+342+310|wait log [PDeckLobby] notice (349)|key 13|덱이 충전되었습니다"
    "deckrecycle@300x30+362+26,300x22+362+58,130x22+705+108|mark decksystem recycle||덱 재활용|재활용할 덱|예상 등급"
    "deckrecycleask@340x140+342+310|wait log [PDeckRecycle] recycle of four decks asked (291)|key 13|재활용 하시겠습니까"
    "deckmystery@340x250+342+259|mark decksystem mystery||미스터리 덱 오픈|확인"
    "deckcompose@300x30+362+26,48x32+375+98,48x32+686+98,78x26+375+327,73x32+446+326|mark decksystem compose||덱 합성|기본덱|재료덱|합성할 효과|2개 선택"
    "deckcomposeask@340x140+342+310|wait log [PDeckComposer] compose of decks 63090 and 63006 asked (292)|key 13|합성하시겠습니까"
    "deckcomposed@300x30+362+26,47x32+375+98,128x22+623+291|mark decksystem composed||덱 합성|기본덱|재료덱을 선택하세요"
  )
fi
# ---- (end of the deck system screen's walk)
# ---- The club lobby's walk (mainjob_club.sh): the appointment notice at
# the lobby's opening, the all-club page on its second page, the reply's
# deletion question over the locker room with the opened post, the locker
# room after the posts with the post's deletion question, the notice of the
# board's last page, the league tour's panes, the league's result and its
# opening notice, my club's member tab with the leaving's boxes, the visit
# popup, the join's and its cancel's boxes, the opening wizard's refusal.
if [ "$walk" = club ]; then
  screens=(
    "clubappointed@340x140+342+310,300x24+362+352|wait log [PClubLobby] opened|key 13|클럽장에 임명 되었습니다"
    "clublist@220x26+40+112,64x24+103+233,76x24+103+275,45x24+103+192,119x34+0+733|mark club list||전체 클럽|신규 클럽|번개 축구|새벽 축구단|Night|감독"
    "clubreplydelete@340x140+342+310,52x26+37+106:red,42x22+804+189:red,59x21+115+386|wait log [PClubLockerRoomComment] reply 69418 deleted (258)|key 13|답글을 삭제하시겠습니까|라커룸|김부장|nice one"
    "clubpostdelete@340x140+342+310,75x21+85+219|wait log deleted (257)|key 13|삭제하시겠습니까|hello club"
    # The board after its thumb was dragged down twice: its last page's
    # notice over the oldest posts.
    "clubnomore@340x140+342+310|wait log [PClubLockerRoomComment] no more posts|key 13|더이상 글이 없습니다"
    # My club's information tab: its league tour, then the quick join's
    # refusal (no room of 4 players; modal under a display: Enter closes it).
    "clubtourstate@200x18+672+514,224x66+766+533,75x30+763+574|mark club tour state||클럽리그 투어|리가 프리메라|650/1000|3승 1무 2패"
    "clubtournoroom@340x140+342+310|wait log [ClubTour] quick join: no room of kind 4|key 13|바로입장 가능한 방이 없습니다"
    # The league tour tab: its information on entry, then its rooms.
    "clubtourinfo@368x20+328+246,180x20+328+470|wait log [PClubMyClubLeagueTourInfo] shown on entry||클럽리그 투어|다시 보지 않기"
    "clubtourrooms@200x22+318+533,200x22+318+569,120x22+732+605,190x22+662+476,71x46+674+468,67x46+773+468|mark club tour rooms||대기방|비밀 3인방|진행중|방 만들기|바로입장"
    # The winner's popup of the league before, over the new one's notice.
    "clubwinner@560x460+232+154,114x27+266+220:red|click clubprize 6||Congratulations|우승 상금 획득|5,000LP|참가 인원|나의 기록"
    # The new league's opening notice, once the winner's popup is closed.
    "clubleaguenotice@187x27+417+309,48x25+476+341,94x25+357+365,95x25+356+389,50x22+355+343:red|click clubleaguenotice 8||클럽 리그가 개최되었습니다|개최자|김부장|참가 신청 기간|리그 진행 기간"
    # My club's member tab of a full member; leaving asks (Enter is OK)
    # and the club event of the user gone is told.
    "clubmembertab@600x150+60+186,119x34+0+733,53x30+251+233:white,44x38+255+179:white|click 1 1 1 15||감독명|정식멤버|부클럽장"
    "clubleave@340x140+342+310|wait log [OnClubNotify] the user left his club (307 kind 1)|key 13|하시겠습니까"
    "clubleft@340x140+342+310|wait log [PClubLobby] tabs shown: 0|key 13|하였습니다"
    # Without a club: the searched club's visit popup, its member page.
    "clubvisit@64x34+32+152,88x26+112+153,59x32+77+289,95x24+77+331:red|click top 3 1 0||클럽방문|Blue Wings|백전노장|클럽리그우승자"
    "clubvisitmembers@64x34+32+152|click top 198||클럽방문"
    # The join asked and pending, the pending-request panel behind the
    # cancel's question, and the cancel told.
    "clubjoinask@340x140+342+310|wait log [PClubAllClub] join asked (241|key 13|하시겠습니까"
    "clubjoinpending@340x140+342+310|click 1 0 2 6|key 13|클럽 가입 승인 요청중입니다"
    "clubcancelask@340x140+342+310|wait log [PClubAllClub] join cancelled (242|key 13|가입을 취소합니다"
    "clubcancelled@340x140+342+310,202x32+411+350:red|click 1 0 15|key 13|클럽 가입 신청이 취소되었습니다"
    # The opening wizard's first step, and its refusal of the manager.
    "clubopeninfofirst@72x27+475+244,115x25+490+453|click clubopeninfo 4||클럽 개설|개설하시겠습니까"
    "clubopenrefused@340x140+342+310|wait log [PClubOpenInfoPopup] ended with -1|key 13|이상의 감독이|개설할 수 있습니다"
  )
fi
# ---- (end of the club lobby's walk)
# ---- The club master's walk (mainjob_clubmaster.sh): the appointment
# notice, my club's member tab sorted by name, the management's basic page,
# the league opening dialog with its fee stepped, the invitation with a
# typed name, another club's member page and the invitation of its master
# from the user menu, the locker-room popup expanded and collapsed, the grade page,
# the emblem popup after its step and the change's notice, the league's
# opening and refusal, the join page and its approval, the grade
# permission popup, the grade changes' and the expulsion's boxes, the
# dissolution popup and its notice (the boxes are modal under a display:
# Enter closes each).
if [ "$walk" = club_master ]; then
  screens=(
    "clubmasterappointed@340x140+342+310,300x24+362+352|wait log [PClubLobby] opened: club 3, grade 1|key 13|클럽장에 임명 되었습니다"
    "clubmembers@600x150+60+186,39x22+178+162,53x23+251+187:white,54x37+252+253:white|dclick 1 1 1 12 0 0||감독명|정식멤버|부클럽장"
    # The introduction changed in its popup, the server's answer boxed.
    "clubintrochanged@340x140+342+310|mark club intro changed|key 13|클럽 소개글이 변경 되었습니다"
    # The skin popup one skin up, and the change's answer.
    "clubskinpopup@940x22+42+161,120x20+282+539,200x18+672+533|mark club skin popup||클럽 메인 화면 스킨을 선택해 주세요|스킨_2|클럽리그 투어"
    "clubskinchanged@340x140+342+310|mark club skin changed|key 13|클럽 스킨이 변경 되었습니다"
    "clubbasic@130x380+656+196,300x30+50+540:blue,65x26+37+151,201x143+57+151:green|click 1 3 0 5||기본 설정|클럽 마크를 설정합니다|클럽을 해체합니다|소개글 변경|클럽 해체"
    "clubleagueopen@560x460+232+154,77x25+266+280,96x25+266+384|click clubleague 9||클럽 리그 개최|리그 참가비|리그 진행 기간|리그를 개최하시겠습니까"
    "clubinvite@360x170+332+299,198x32+411+352|click clubinvite 1||클럽 초대|초대할 감독의 이름을 입력하세요"
    # Another club visited, its member page; the user menu's "클럽초대" on
    # its master, whose name the invitation shows.
    "clubvisitmembers@64x34+32+152,119x34+0+733|rclick top 1 12 0 0||클럽방문|감독명"
    "clubinviteuser@360x170+332+299|mark club invite user||클럽 초대"
    "clublockerexpanded@200x26+28+108,220x22+762+140|click clublocker 9||라커룸|클럽 멤버"
    "clublockercollapsed@200x26+131+108,46x24+292+72|click clublocker 10||라커룸"
    "clubgrade@720x170+42+220,67x32+36+150|click 1 3 3 0||멤버 등급|감독명|부클럽장|정식멤버|준멤버"
    "clubemblem@174x27+424+244,71x29+476+284,59x34+476+341,59x32+476+408,51x33+553+306|click clubmark 3||클럽마크를 선택해 주세요|마크캐릭터|마크배경|휘장색상|마크_5"
    "clubemblemchanged@340x140+342+310|click 1 3 0 5|key 13|클럽 마크가 변경 되었습니다"
    # The league opened, and a second one refused while it is held.
    "clubleagueopened@340x140+342+310,172x37+426+336|click 1 3 0 5|key 13|클럽 리그가 개최되었습니다"
    "clubleagueheld@340x140+342+310|click 1 3 3 1|key 13|클럽리그가 이미 개최되었습니다"
    # The join page with the three requests marked, and the approval's box.
    "clubjoin@110x20+786+244,110x20+786+284,65x26+36+151,44x30+167+201,42x23+622+203|click 1 3 1 14||가입 신청|감독명|신청일|가입 승인|가입 거부"
    "clubjoinapproved@340x140+342+310|click 1 3 3 2|key 13|가입을 승인하였습니다"
    # The grade permission popup; the grade changes applied; the expulsion
    # asked (Enter is OK) and answered (its line also read without the
    # expelled member's blue name, which sets the whole line's reading off).
    "clubgradeinfo@117x27+453+94|click clubgradeinfo 10||등급별 권한 안내"
    "clubgradeapplied@340x140+342+310|click 1 3 2 8 0 12|key 13|변경된 등급 설정이 적용되었습니다"
    "clubexpelask@340x140+342+310,174x26+458+351:red|wait log [PClubManagementGrade] expulsion answered (306)|key 13|클럽에서 추방 하시겠습니까"
    "clubexpelled@340x140+342+310,260x30+412+350|click 1 3 3 0|key 13|클럽에서 추방 되었습니다"
    # The dissolution popup with the word typed, and the dissolution's box.
    "clubunreg@72x27+475+311,55x24+510+354,92x26+561+353|click clubunreg 1||클럽 해체|지금해체|를 입력하세요"
    "clubdissolved@340x140+342+310|wait log [PClubLobby] tabs shown: 0|key 13|클럽이 해체되었습니다"
  )
fi
# ---- (end of the club master's walk)
# ---- The special event's walk (mainjob_accountcase.sh specialevent): the
# waiting result's reward popup over the main screen (its items' names and
# quantities read from a cut-out: "x 1벌" reads "x 14"), the main screen,
# the team selection, the start popup, the offer with its countdown (taken
# inside its 30 s), the special room with its bracket (the layout has no
# title: the toggle's label and the countdown's chat line are read) and
# its team panels (the teams' names beside their countries' flags), and
# the leave's forfeit question (Enter answers it). Each text is read from
# a cut-out of its own place as well (the popup's title among them): a
# whole screen's reading changes with the pose of the swaying stand-in
# players at its sides.
if [ "$walk" = specialevent ]; then
  screens=(
    "sereward@440x30+292+256,440x30+292+298,380x36+312+432|mark specialevent reward||스페셜 이벤트|스페셜 이벤트 보상|달성하여|에너지 드링크|x1"
    "semain@160x30+432+92|mark specialevent main||스페셜 이벤트"
    "seteams@160x30+432+92|mark specialevent teams||스페셜 이벤트"
    "sestart@300x50+350+350,160x30+432+92|mark specialevent start||스페셜 이벤트|소모하여"
    "seoffer@170x22+444+428|mark specialevent offer||남은시간"
    "seroom@140x26+684+72,260x24+24+432|mark specialevent room||팀정보 보기|남았습니다"
    "seroomteams@120x24+695+73:blue,600x60+20+60|mark specialevent room teams||대진표 보기|우크라이나 대표팀"
    "seforfeit@340x170+342+299|wait log [CSuperTournamentRoomPane] left (44)|key 13|나가시겠습니까"
  )
fi
# ---- (end of the special event's walk)
# ---- The club opening's walk (mainjob_accountcase.sh clubopen): the
# wizard's four steps (the name typed and the mark stepped, the
# introduction typed, the skin stepped), the box of the club made (Enter
# closes it) and the new club's management page.
if [ "$walk" = clubopen ]; then
  screens=(
    "clubopenappointed@340x140+342+310,300x24+362+352|wait log [PClubLobby] opened|key 13|클럽장에 임명 되었습니다"
    "clubopenmembers@600x150+60+186,53x30+251+233:white,60x20+168+163:blue|click 1 1 1 15||감독명|정식멤버"
    # Leaving the club asks first, and the server's answer is told (both
    # modal under a display: Enter closes each).
    "clubopenleave@340x140+342+310|wait log [OnClubNotify] the user left his club (307 kind 1)|key 13|하시겠습니까"
    "clubopenleft@340x140+342+310|wait log [PClubLobby] tabs shown: 0|key 13|하였습니다"
    "clubopeninfo@368x20+328+246|mark club open info||클럽 개설"
    "clubopennamemark@368x20+328+246,59x32+402+274|mark club open namemark||클럽명과 마크를 선택해 주세요|한강클럽"
    "clubopenintro@368x20+328+246,113x26+326+388|mark club open intro||클럽 소개 글을 입력해 주세요|함께 뛰는 새 클럽"
    "clubopenskin@940x22+42+161,120x20+282+539,62x33+797+224|mark club open skin||클럽 메인 화면 스킨을 선택해 주세요|스킨_2|한강클럽"
    "clubopencreated@340x140+342+310|wait log [PClubLobby] club 69199 created|key 13|클럽이 성공적으로 생성되었습니다"
    "clubopenmanagement@130x380+656+196,120x20+56+364,65x26+37+151,113x26+56+220|mark club open created|quit|기본 설정|스킨_2|함께 뛰는 새 클럽|!클럽이 성공적으로 생성되었습니다"
  )
fi
# ---- (end of the club opening's walk)
# ---- The club league tour match's walk (mainjob_accountcase.sh clubtour):
# the appointment notice, the tour's information on entry and the tour
# room made, where the display's walk ends (the match would play in real
# time under a display; the headless walk plays it through to the result
# screen's conquest).
# ---- The league's last day (mainjob_accountcase.sh leagueday): the
# league victory popup over the result screen, its description faded in.
if [ "$walk" = leagueday_display ]; then
  screens=(
    "leaguevictory@82x27+470+230,65x26+320+297,99x32+320+328,83x26+472+361|mark league victory||축하합니다|시즌성적|2위와의승점차|경기당평균"
    # The team record tab: the zones' title and names, and the teams'
    # whole names under the score (cut to "서울 타이..." beside it before).
    "resultteamrecord@110x28+420+153,80x24+430+258,80x24+430+338,80x24+430+418,105x20+574+179,105x20+679+179|mark result team record||지역 점유율|공격지역|중앙지역|수비지역|서울 타이거즈|부산 웨이브스"
  )
fi
# ---- (end of the league's last day's walk)
if [ "$walk" = clubtour ]; then
  screens=(
    "clubtourappointed@340x140+342+310,300x24+362+352|wait log [PClubLobby] opened|key 13|클럽장에 임명 되었습니다"
    "clubtourinfoentry@368x20+328+246|wait log [PClubMyClubLeagueTourInfo] shown on entry||클럽리그 투어"
    # The make-room dialog on the tour's list of two to four players.
    "clubtourmakeroom@69x27+477+82,34x24+326+210,29x24+409+224,30x24+408+240:blue,198x24+323+626|mark club tour make room||방 만들기|인원|3명|4명|초대할 수 있습니다"
    # The tour room: the user's own team cannot play in it, and the box
    # saying a popular team was chosen is modal under a display.
    "clubtourroom@320x80+352+330,66x32+25+45,40x21+630+137|sleep 1500|quit|인기팀이 선택되었습니다|대기실|COM"
  )
fi
# ---- (end of the club league tour match's walk)
# ---- The club league tour room joined at once (mainjob_accountcase.sh
# clubtourjoin): the appointment notice, the quick join's menu and the
# room it entered, where the display's walk ends.
if [ "$walk" = clubtourjoin ]; then
  screens=(
    "clubtourjoinappointed@340x140+342+310,300x24+362+352|wait log [PClubLobby] opened|key 13|클럽장에 임명 되었습니다"
    "clubtourjoinmenu@63x24+784+494,64x15+784+511,64x15+784+524,64x15+784+537|wait log [ClubTour] quick join menu: 4 entries||전체 경기|2인 경기|3인 경기|4인 경기"
    # The room: the user's own team cannot play in it, and the box saying a
    # popular team was chosen is modal under a display (Enter closes it).
    "clubtourjoinbox@320x80+352+330|sleep 1500|key 13|인기팀이 선택되었습니다"
    "clubtourjoinroom@90x30+24+46,240x24+540+200,35x25+722+136|click bar 12|quit|대기실|부산 웨이브스|방장"
  )
fi
# ---- (end of the club league tour room joined at once)
# ---- The champions-league lobby's walk (mainjob_accountcase.sh afc): the
# waiting room's box (the user's own side cannot play there: modal under a
# display, Enter closes it), the lobby with its new-season notice, the
# group selection with group B's first club chosen, the training
# selection with its ten clubs (their yellow headlines read from the red
# channel), the schedule's group standings and bracket, and the team
# management's item question and refusal (both modal: Enter answers).
# Every text is read from a cut-out of its own place: the stand-in
# players behind these screens sway with the clock, and a whole screen's
# reading changes with their pose (the club's name in the middle of the
# group selection stands on one of them); a cut-out of a still place
# reads the same from run to run. The group list's first row is read
# from its blue channel: the row's yellow-green frame runs through its
# name, and is dark there.
# The champions league's room (mainjob_accountcase.sh afcroom): its
# team management in the waiting-room form, its title and the recover-all
# button by the own header (white on orange: read from the blue channel).
if [ "$walk" = afcroom ]; then
  screens=(
    "afcroomwait@200x40+530+95,260x40+382+342|sleep 3000|key 13|팀으로 경기를 진행할 수"
    "afcroomteammgmt@140x30+440+60,80x24+266+102:blue|mark afc room teammgmt||관리|전체회복"
    # The recover-all question (modal under a display: Enter answers yes).
    "afcroomrecover@320x170+352+299|wait log [CTeamMgmtPane] recovery of 0 for 500 LP (135)|key 13|회복하시겠습니까|500 LP"
  )
fi
if [ "$walk" = afc ]; then
  screens=(
    "afcroom@200x40+530+95,260x40+382+342|sleep 3000|key 13|팀으로 경기를 진행할 수"
    # The notices come in a random order: the rows' titles are read on
    # their own too, whichever of them is selected, and each row once more
    # alone (the small dim title of the third row is passed over in the
    # three rows' reading), in grey and from its red channel (the league's
    # blue name before "새 시즌" is as light as the white text in grey, and
    # the two run together there).
    "afclobby@240x72+448+112,220x22+456+115,220x22+456+138,220x22+456+161,220x22+456+115:red,220x22+456+138:red,220x22+456+161:red,180x30+14+46|click afcnotice 14||AFC 챔피언스리그|새 시즌"
    "afcgroup@290x26+734+100:red,260x30+14+46,120x24+90+154:blue|click bar 12||AFC 챔피언스리그 팀 선택|참여하세요|하버시티"
    "afctraining@250x28+26+92:red,350x30+28+522,300x30+14+46|click bar 12||전지훈련|선택해주세요|전체 선택"
    # The next-match notice selected: its opponent line, dark grey on the
    # notice's light field.
    "afcseasonlobby@240x24+34+262,120x22+154+302,320x30+452+282|mark afc season lobby||준 결승|데저트 팔콘스|경기 상대는"
    "afcstandings@360x30+196+228,360x26+478+524,160x16+276+342,100x22+198+526|mark afc standings||예선 조별 순위|다음 라운드 진출|6일|하버시티"
    "afcbracket@320x32+342+164,200x24+140+310|mark afc bracket||토너먼트|하버시티"
    # Under a display the item's use is asked first (modal: Enter answers
    # it), then refused in a box of its own (Enter closes it).
    # The team management's lists of the season's club, its name over
    # them (yellow on the green pitch: read from the red channel), and the
    # picked starter's card.
    "afcteamlists@140x30+440+60,200x24+38+106:red,450x264+40+154,460x80+530+440|mark afc team lists||관리|하버시티|김민준|이서준"
    # The tired starter's own recovery question (modal: Enter answers yes).
    "afcrecoverone@320x170+352+299|wait log [CTeamMgmtPane] recovery of 1030 for 200 LP (135)|key 13|회복하시겠습니까|200 LP"
    "afcitemask@340x60+342+335|wait log [CAFCTeamMgmtPane] item 850100 refused|key 13|사용 합니다"
    "afcteamrefusal@340x60+342+335|mark afc team refusal|key 13|팀관리창 에서는|사용 할 수 없습니다"
  )
fi
# ---- (end of the champions-league lobby's walk)
# The menus read the pointer once a frame, and a busy machine draws them
# at a frame or two a second: the button is held past a frame, and the
# pointer stays on the target after the release, so that the frame that
# sees the release sees it over the button (a release elsewhere is a
# release outside, no click).
click_at() {
  DISPLAY="$display" xdotool mousemove 300 300 sleep 0.3 mousemove "$1" "$2" sleep 0.5 mousedown 1 sleep 0.8 mouseup 1 sleep 1.2
}
# ---- The pause walk (data/sample/input/pause.txt): the shortest road to a
# match on a 1280 x 1024 display, whose match fills the display; no screens
# on the way (the match's pictures are taken at its end, below).
if [ "$walk" = pause ]; then
  screens=()
fi
# ---- (end of the pause walk)
# ---- China's walk (regional_mainjob_test.sh china): the region selection
# popup on the server's tree (its instruction and labels: it has no title),
# the credits screen over the team selection, then in the lobby the memo box with both memos, the unread memo opened and
# the answer to its sender typed, the sent box (a modal box under a
# display: Enter answers it), and the exit dialog
# (whose log-out puts a new account screen up before the walk ends). Its region folder and language packs come
# from the caller (OB2_WALK_PACKS), as do the nation and the launcher's
# arguments (OB2_SERVER_NATION, OB2_LOGIN_FILE).
if [ "$walk" = regional_china ]; then
  screens=(
    "regionselect@300x40+362+402,100x24+362+306|click top 9||가까운 지역을 선택해주세요|지역"
    # The credits screen's picture is kept but not read: its columns'
    # lines are drawn over each other (the rich text's line breaks do not
    # follow the taller fonts of its headings), and its title is hidden.
    "credits|click 2||"
    "memobox@200x24+318+192,400x60+318+240|dclick memobox 4 0 0||쪽지함|김감독|이감독"
    "memoreceive@420x80+302+264|click memoreceive 6||받은 쪽지|김감독"
    "memosend@420x60+302+254|click memosend 7||쪽지 보내기|!받은 쪽지"
    "memosent@340x140+342+310|click memobox 198|key 13|메시지가 발송되었습니다"
    "exitdialog@300x30+362+352,157x32+433+354:red|click exitdialog 6||게임을 종료하시겠습니까"
    # After the log-out: the new account screen over the new lobby main
    # pane, whose top row no longer shows the last account's LP and GP.
    "accountagain@204x28+410+318|quit||online football manager|!50,000|!1,234,567"
  )
fi
# ---- (end of China's walk)
# ---- Vietnam's walk started by the portal (regional_mainjob_test.sh
# launch): the portal share popup that a quest's completion notice opens
# (its page goes to the desktop's browser: the frame and its button).
# Region folder, nation, launcher's arguments, the portal's key and
# address come from the caller.
if [ "$walk" = regional_launch ]; then
  screens=(
    "portalshare@360x300+332+234|click portalshare 2||포털 공유하기|웹 브라우저에서"
  )
fi
# ---- (end of Vietnam's walk)
# ---- The central nation's walk (regional_mainjob_test.sh card): the
# matrix card's wrong answer and its box, then the weekly leader board
# from the quest menu, on the running mission (its name and its count
# line, read from the dialog's place). Its region folder,
# nation and launcher's arguments come from the caller, as China's do.
if [ "$walk" = regional_card ]; then
  screens=(
    # (The matrix card's wrong answer, a modal box under a display, is
    # answered by Enter; the card with the wrong digits before it.)
    "matrixcard|click top 4 11||"
    "matrixwrong@340x140+342+310|wait log [ShowMatrixCardDialog] card shown, 3 cells asked|key 13|Wrong Matrix Code"
    "weeklyboard@320x140+352+284|click weeklyboard 4||주간 3승 달성|Win three league matches"
    # The time-based reward: the first stage's select popup with its play
    # times, then the reward popup of the claimed stage.
    "timebasedselect@380x30+322+266|click top 10||도전하실 플레이 시간을 선택해 주세요"
    "timebasedreward@318x30+353+280,318x24+353+328|click top 5||보상 획득|받으셨습니다"
    # The ultimate match's career entry dialog (this nation's fee) and the
    # result popup of the won match.
    # (The multi-play lobby's helper invitation, a modal box under a
    # display, is refused by Esc.)
    "rchelper@340x140+342+310|wait log [CMultiPlayPane] entry sent|key 27|도우미로|초대하였습니다"
    "ultimateentry@520x300+252+234|mark ultimate entry||Ultimate Match|커리어|경기신청을 하시겠습니까"
    "ultimateresult@360x200+332+284|mark ultimate result||Ultimate Match|승리|95000LP"
  )
fi
# ---- (end of the central nation's walk)
# ---- Thailand's walk (regional_mainjob_test.sh thai): the main bar's
# event menu over its event button (both entries read from the menu's
# place), then the lobby's guide that its guide entry opened and closed.
# Region folder,
# nation, the launcher's arguments and the server's event-menu switches
# come from the caller.
if [ "$walk" = regional_thai ]; then
  screens=(
    "eventmenu@100x52+320+669,200x120+270+620|mark event menu||이벤트|도움말"
    # The guide its guide entry opened, the menu gone; then the guide the
    # entry closed again.
    "eventguide@320x70+78+546:red,100x52+320+669|mark guide open||리그 플레이 도움말|리그 경기 시작|!이벤트"
    "eventguideclosed@320x70+78+546:red,100x52+320+669|mark guide closed||!리그 플레이 도움말|!이벤트"
  )
fi
# ---- (end of Thailand's walk)
# The display's size: the lobby's window is 1024 x 768 on any of them; a
# match fills the display.
display_size=1024x768
# The pause walk's match: a fixed seed, whose play (a pause holds it) has
# its goals at the same ticks each run; the script may wait for the match's
# end longer than a step. The walk needs a goal after the substitution made
# at the first stoppage, and the matches of these short halves score seldom
# (a goal or two, or none): whether a seed gives one is its play's, which
# moves with any change to the match. Seed 28 gives one; seed 26 lost
# its with the keepers' distributions, the carrier's real stop and the
# trap spot's test (as did 27; 29 to 31 give one too); seeds 22 to
# 25 lost theirs with the presser chosen from the team's polar map,
# seed 19 its own with the sides' back-pass flag and the loose ball's
# taker leaving his run, seed 18 with the keepers' catch rows and the
# ball's reset at every restart, as seed 13 had with the
# keepers' parry rows, the receivers' brake and the
# defenders' transition pace, and seed 12 when the players'
# condition came to count playing the ball as body contact. When the
# match moves so again, a seed that scores after the substitution is
# chosen again. Its first pause is pressed on tick 60 of the
# input, before the kick-off (about tick 280): a Space sent on seeing the
# scoreboard lands after the kick-off on a busy machine, and the
# substitution asked for then is made at a later stoppage, in other play.
walk_env=()
if [ "$walk" = pause ]; then
  display_size=1280x1024
  walk_env=(OB2_MATCH_SEED=28 OB2_INPUT_STEP_SECONDS=1500 OB2_PAUSE_PRESS_TICK=60)
fi
# The league's last day plays its whole match at the display's pace before
# the result screen. Its seed is fixed: a room match's record leaves the
# seed 0, which the match replaces with the clock's, and the walk's check
# of the own players' ratings (the own side has no input: its keeper's
# saves are what rates it) held only for the plays that gave him a save.
[ "$walk" = leagueday_display ] && walk_env=(OB2_MATCH_SEED=12 OB2_INPUT_STEP_SECONDS=1500)
# How long after a mark the picture is taken (slides and fades have ended
# by then), and the second one after the first. The walk holds at the mark
# until both are taken: the grabber makes the file its script waits for.
settle=1.5

# The walk with a mark and a pause before each screen's line; the screens
# it reaches, in order, in $state/reached.
# (A walk with no screens has an empty list and reaches none.)
printf '%s\n' "${screens[@]}" >"$state/screens"
[ ${#screens[@]} -gt 0 ] || : >"$state/screens"
: >"$state/reached"
awk -v held="$state/held" -v reached="$state/reached" '
  FILENAME == ARGV[1] { split($0, f, "|"); name[++n] = f[1]; anchor[n] = f[2]; after[n] = f[3]; next }
  {
    # An optional screen whose line does not come before the next
    # screen'"'"'s is passed over.
    while (i < n && name[i + 1] ~ /[?]$/ && $0 != anchor[i + 1] && i + 1 < n && $0 == anchor[i + 2]) ++i
    if (i < n && $0 == anchor[i + 1]) {
      ++i
      sub(/[?]$/, "", name[i])
      sub(/@.*$/, "", name[i])
      print "mark shot " name[i]
      print "wait file " held "-" i
      print i > reached
      # A screen followed by "quit" ends the walk under the display there.
      if (after[i] == "quit") { print "quit"; exit }
      if (after[i] != "") print after[i]
    }
    print
  }
  END { if (i < n) { print "screen " name[i + 1] " has no line " anchor[i + 1] > "/dev/stderr"; exit 1 } }
' "$state/screens" "$top/data/sample/input/$walk.txt" >"$state/walk.txt" || fail "the walk's script lacks a screen's line"

exec 3> >(cat >"$state/displayfd")
walk_guarded Xvfb -displayfd 3 -nolisten tcp -screen 0 "${display_size}x24" >/dev/null 2>&1
xpid=$!
exec 3>&-
for _ in $(seq 200); do
  [ -s "$state/displayfd" ] && break
  sleep 0.05
done
display=:$(head -n1 "$state/displayfd")
[ "$display" != ":" ] || fail "Xvfb did not start"

mkdir -p "$shots" || fail "cannot make $shots"
: >"$state/out"
env -u WAYLAND_DISPLAY DISPLAY="$display" OB2_INPUT_SCRIPT="$state/walk.txt" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    OB2_SKIP_BUILD=1 OB2_BUILD_DIR="$prog" OB2_TRACE=1 SDL_AUDIODRIVER=dummy \
    OB2_SYSTEM_DIR="$state" OB2_REGISTRY_DIR="$state" XDG_CONFIG_HOME="$state" XDG_STATE_HOME="$state" XDG_DATA_HOME="$state" \
    OB2_DOCUMENTS_DIR="$state/docs" OB2_OBJECT_NAMESPACE="screens-$$" "${walk_env[@]}" \
    setsid "$top/tools/testserver/walks/walksession.sh" - "$$" "$top/run.sh" >"$state/out" 2>&1 </dev/null &
jobpid=$!
session_start "$jobpid"

# The pictures' readings (walklib.sh), with this walk's work folder.
read_shot() { walk_read_shot "$work" "$@"; }
read_in() { walk_read_in "$@"; }

# Each screen in turn: its picture, then its reading in the background
# while the walk goes on. A second picture later in the screen's hold is
# kept for a screen whose first reading misses a text: a box that came up
# late under load, or a reading Tesseract got wrong on one frame.
ocr=()
while read -r k <&4; do
  entry=${screens[$((k - 1))]}
  name=${entry%%|*}
  name=${name%\?}
  crop=
  case "$name" in *@*) crop=${name#*@} name=${name%%@*} ;; esac
  shot=$(printf '%s/%02d-%s.png' "$shots" "$k" "$name")
  # The whole name: "lobby" must not take the mark of "lobbynotice".
  walk_until "the $name screen" "$jobpid" grep -qE "\[InputScript\] mark shot $name\$" "$state/out"
  sleep "$settle"
  DISPLAY="$display" import -window root "$shot" || fail "no screenshot of $name"
  (read_shot "$shot" "$name" "$crop" "${shot%.png}.txt"; echo $? >"$work/$name.rc") &
  ocr+=("$!:$name")
  # A screen that ends on its own soon (a notice whose countdown accepts
  # it) is held for its one picture alone.
  case " $single_shots " in
    *" $name "*) ;;
    *) sleep "$settle"
       DISPLAY="$display" import -window root "${shot%.png}-later.png" || fail "no second screenshot of $name" ;;
  esac
  : >"$state/held-$k"
done 4<"$state/reached"
# The match, once the engine says its scene has drawn frames enough to
# settle, with the scoreboard up (it plays on in real time long after):
# its picture must show the scene, not a black or a flat view: several
# distinct colours, and no one colour over nine tenths of the pitch area; the scoreboard's score and
# clock; the two sides in two kits.
# ---- The pause walk's match, filling the 1280 x 1024 display: the pause
# menu takes the pointer where it is drawn, its substitution screen asks
# for a substitution, its Resume hides it, the match makes the substitution
# at its first stoppage, the scoreboard and the name bars are drawn again
# after the next goal, and Space opens the menu once more, whose
# substitution screen shows nothing waiting and whose Quit ends the match.
if [ "$walk" = pause ]; then
# The 4:3 stage over the 5:4 display: screen x = (stage x - 160) x 0.8,
# screen y = stage y x 1024 / 1200.
pixels_in() {
  convert "$1" -crop "$2" +repage -fuzz "$3%" -fill black +opaque "$4" -fill white -opaque "$4" \
    -format '%[fx:round(mean*w*h)]' info:
}
count_of() { grep -cxE "$1" "$state/out"; }
# How many pictures (a settle apart) a screen has to show what was asked
# for: a busy machine draws the match's menus at a few frames a second.
shot_tries=20
press_space_until() {
  local what=$1 want=$2
  for _ in $(seq 120); do
    [ "$(count_of 'BE: match pause menu shown')" -ge "$want" ] && return 0
    kill -0 "$jobpid" 2>/dev/null || fail "the walk ended before the pause key opened the menu ($what)"
    DISPLAY="$display" xdotool keydown space sleep 0.2 keyup space
    sleep 0.5
  done
  fail "Space never opened the pause menu ($what)"
}
walk_until "the match drawn" "$jobpid" grep -qE '^BE: match frame [0-9]+ drawn$' "$state/out"
walk_until "the match's scoreboard" "$jobpid" grep -qx 'BE: match scoreboard shown' "$state/out"
# Paused before the kick-off, on its tick (no Space is sent: one sent
# while the menu opens would pause the match again after the resume): the
# kick-off is taken after the resume, and play runs to the next goal.
walk_until "the pause on its tick" "$jobpid" grep -qx 'BE: match pause menu shown' "$state/out"
walk_until "the pause menu's emblems" "$jobpid" grep -qx 'BE: match pause menu emblems drawn' "$state/out"
sleep "$settle"
pause_shot=$shots/01-pause1280.png
DISPLAY="$display" import -window root "$pause_shot" || fail "no screenshot of the pause menu"
# The menu's title (stage 500,262) in white, the home emblem's red (stage
# 635,440, 140 square) and the Resume button's green (stage 520,790).
title=$(pixels_in "$pause_shot" 300x50+290+232 10 '#FFFFFF')
home=$(pixels_in "$pause_shot" 110x110+380+378 12 '#C82424')
resume=$(pixels_in "$pause_shot" 300x80+300+680 10 '#30A040')
[ "${title:-0}" -ge 200 ] || fail "the pause menu's title is not where it is drawn at 1280 x 1024 ($title white pixels, $pause_shot)"
[ "${home:-0}" -ge 1000 ] || fail "no home emblem in the pause menu ($home red pixels, $pause_shot)"
[ "${resume:-0}" -ge 10000 ] || fail "no Resume button in the pause menu ($resume green pixels, $pause_shot)"
# The camera button (stage 882,515) opens the camera screen: the first
# entry's blue band (stage 510,380, above its name) and no emblem; the
# second entry (stage 970,425) selects its camera and brings the menu back,
# its emblems drawn again.
click_at 578 440
camera_shot=$shots/01-camera1280.png
for try in $(seq "$shot_tries"); do
  sleep "$settle"
  DISPLAY="$display" import -window root "$camera_shot" || fail "no screenshot of the camera screen"
  entry=$(pixels_in "$camera_shot" 200x12+300+325 6 '#284878')
  [ "${entry:-0}" -ge 1500 ] && break
  [ "$try" = "$shot_tries" ] && fail "the camera button did not open the camera screen ($entry entry pixels, $camera_shot)"
done
home=$(pixels_in "$camera_shot" 110x110+380+378 12 '#C82424')
[ "${home:-0}" -lt 100 ] || fail "the camera screen still shows the menu's emblem ($home red pixels, $camera_shot)"
click_at 648 363
menu_again() { [ "$(count_of 'BE: match pause menu emblems drawn')" -ge 2 ]; }
walk_until "the pause menu back after a camera was chosen" "$jobpid" menu_again
sleep "$settle"
# The options button (stage 1037,515) opens the options screen: the music
# row's lower button's blue (stage 960,400, 90 square) and no emblem; its
# Back (stage 960,845) brings the menu back.
click_at 702 440
options_shot=$shots/01-options1280.png
for try in $(seq "$shot_tries"); do
  sleep "$settle"
  DISPLAY="$display" import -window root "$options_shot" || fail "no screenshot of the options screen"
  lower=$(pixels_in "$options_shot" 60x20+646+344 6 '#284878')
  [ "${lower:-0}" -ge 800 ] && break
  [ "$try" = "$shot_tries" ] && fail "the options button did not open the options screen ($lower button pixels, $options_shot)"
done
home=$(pixels_in "$options_shot" 110x110+380+378 12 '#C82424')
[ "${home:-0}" -lt 100 ] || fail "the options screen still shows the menu's emblem ($home red pixels, $options_shot)"
click_at 640 721
menu_third() { [ "$(count_of 'BE: match pause menu emblems drawn')" -ge 3 ]; }
walk_until "the pause menu back from the options" "$jobpid" menu_third
sleep "$settle"
# The substitutions button (stage 552,515, left of the home emblem) opens
# the substitution screen: the pitch list's rows (stage 490,380, 38 apart)
# and no emblem. The last pitch row (stage 700,777), the first bench row
# (stage 1200,397) and Substitute (stage 640,875) queue a substitution: the
# waiting line (stage 1000,700) comes up in gold. Back (stage 1280,875)
# brings the menu back, and its Resume lets the match make it at the first
# stoppage (after a second of play).
subs_screen() {
  local shot=$1 what=$2
  click_at 313 440
  for try in $(seq "$shot_tries"); do
    sleep "$settle"
    DISPLAY="$display" import -window root "$shot" || fail "no screenshot of the substitution screen ($what)"
    rows=$(pixels_in "$shot" 300x200+270+330 4 '#1C2C48')
    [ "${rows:-0}" -ge 20000 ] && break
    [ "$try" = "$shot_tries" ] && fail "the substitutions button did not open the substitution screen ($what: $rows row pixels, $shot)"
  done
  home=$(pixels_in "$shot" 110x110+380+378 12 '#C82424')
  [ "${home:-0}" -lt 100 ] || fail "the substitution screen still shows the menu's emblem ($what: $home red pixels, $shot)"
}
subs_shot=$shots/01-subs1280.png
subs_screen "$subs_shot" "before the substitution"
# The waiting line's gold pixels on a picture taken until it has (or has
# not) the line.
waiting_line() {
  local shot=$1 want=$2 what=$3
  for try in $(seq "$shot_tries"); do
    sleep "$settle"
    DISPLAY="$display" import -window root "$shot" || fail "no screenshot of the substitution screen ($what)"
    waiting=$(pixels_in "$shot" 340x30+672+597 12 '#FFD040')
    if [ "$want" = shown ]; then [ "${waiting:-0}" -ge 150 ] && return 0
    else [ "${waiting:-0}" -lt 50 ] && return 0; fi
  done
  fail "the waiting line is not $want $what ($waiting gold pixels, $shot)"
}
asked_count() { count_of 'BE: match substitution asked for: side [01], player [0-9]+ off, player [0-9]+ on'; }
pick_and_substitute() {
  click_at 432 663
  click_at 832 339
  click_at 384 747
}
pick_and_substitute
waiting_line "$shots/01-subswaiting1280.png" shown "after Substitute"
asked_once() { [ "$(asked_count)" -ge 1 ]; }
walk_until "the substitution asked for" "$jobpid" asked_once
# Cancel last (stage 960,875) takes it back; asked for again, it waits.
click_at 640 747
waiting_line "$shots/01-subscancelled1280.png" hidden "after Cancel last"
pick_and_substitute
waiting_line "$shots/01-subswaiting1280.png" shown "when asked for again"
asked_twice() { [ "$(asked_count)" -ge 2 ]; }
walk_until "the substitution asked for again" "$jobpid" asked_twice
asked=$(grep -E '^BE: match substitution asked for: ' "$state/out" | tail -n1)
made="BE: match substitution: ${asked#BE: match substitution asked for: }"
click_at 896 747
menu_fourth() { [ "$(count_of 'BE: match pause menu emblems drawn')" -ge 4 ]; }
walk_until "the pause menu back from the substitution screen" "$jobpid" menu_fourth
sleep "$settle"
# Resume (stage 720,845, its middle) is clicked where it is drawn.
click_at 448 721
walk_until "the pause menu's Resume clicked at 1280 x 1024" "$jobpid" grep -qx 'BE: match pause menu hidden' "$state/out"
# (The goals so far are counted first: the first stoppage may be a goal.)
goals=$(count_of 'BE: match score [0-9]+ - [0-9]+')
walk_step_seconds=900 walk_until "the substitution made at the first stoppage ($made)" "$jobpid" grep -qxF "$made" "$state/out"
# The next goal, and the scoreboard's showing after it: drawn, with the
# name bars in the bottom corners.
next_goal() { [ "$(count_of 'BE: match score [0-9]+ - [0-9]+')" -gt "$goals" ]; }
# (The scoreboard's lines come only as it changes: one shown after the
# goal's line is its return after the goal's celebration.)
shown_after_goal() {
  awk '/^BE: match score / { g = NR } /^BE: match scoreboard shown$/ { if (g && NR > g) f = 1 } END { exit !f }' "$state/out"
}
# (Goals are minutes of play apart: the goal has the bound of the match's
# half.)
walk_step_seconds=900 walk_until "the next goal" "$jobpid" next_goal
# The goal's replay: the replayed play fills the screen (the scene, not a
# black or flat view; its picture read with the one after the goal), then
# play goes on.
replay_after_goal() {
  awk -v want="$1" '/^BE: match score / { g = NR } $0 == want { if (g && NR > g) f = 1 } END { exit !f }' "$state/out"
}
walk_until "the goal's replay" "$jobpid" replay_after_goal 'BE: match replay playing'
sleep 1
replay_shot=$shots/02-replay1280.png
DISPLAY="$display" import -window root "$replay_shot" || fail "no screenshot of the goal's replay"
walk_until "the goal's replay over" "$jobpid" replay_after_goal 'BE: match replay over'
walk_until "the scoreboard shown after the goal" "$jobpid" shown_after_goal
sleep "$settle"
goal_shot=$shots/02-aftergoal1280.png
DISPLAY="$display" import -window root "$goal_shot" || fail "no screenshot after the goal"
# Space opens the menu once more at once, the picture read after: the
# goal may come late in the match, and on a busy machine the readings
# take long enough for the final whistle to come first.
press_space_until "after the goal" 2
replay_colours=$(convert "$replay_shot" -crop 1280x614+0+410 +repage -format '%k' info:) ||
  fail "cannot read the replay's picture"
replay_top=$(convert "$replay_shot" -crop 1280x614+0+410 +repage -format '%c' histogram:info:- |
  sort -nr | head -n1 | awk -F: '{ print $1 + 0 }')
[ "${replay_colours:-0}" -ge 16 ] || fail "the replay's picture has $replay_colours colours in the pitch area ($replay_shot)"
[ $((replay_top * 10)) -lt $((1280 * 614 * 9)) ] ||
  fail "one colour fills over nine tenths of the replay's pitch area ($replay_shot)"
# The replay's camera is on the play: players of either side (the room
# match's red and blue kits) in its picture below the replay mark, not grass
# alone.
replay_kits=$(($(pixels_in "$replay_shot" 1280x920+0+104 15 '#D32F2F') + $(pixels_in "$replay_shot" 1280x920+0+104 15 '#1565C0')))
[ "$replay_kits" -ge 150 ] || fail "no player in the replay's picture ($replay_kits kit pixels, $replay_shot)"
score=$(pixels_in "$goal_shot" 200x30+540+16 15 '#FFDA59')
clock=$(pixels_in "$goal_shot" 200x26+540+44 10 '#FFFFFF')
# (A goal late in the half: the scoreboard may come back with the time
# up, the clock on its red plate.)
timeup=$(pixels_in "$goal_shot" 200x26+540+44 8 '#831E24')
[ "${score:-0}" -ge 30 ] || fail "no score drawn after the goal ($score gold pixels, $goal_shot)"
[ "${clock:-0}" -ge 30 ] || [ "${timeup:-0}" -ge 200 ] ||
  fail "no clock drawn after the goal ($clock white pixels, $timeup on the time-up plate, $goal_shot)"
for corner in 330x80+0+930 330x80+950+930; do
  plate=$(pixels_in "$goal_shot" "$corner" 6 '#132727')
  [ "${plate:-0}" -ge 4000 ] || fail "no name bar's plate in the corner $corner after the goal ($plate pixels, $goal_shot)"
done
emblems_again() { [ "$(count_of 'BE: match pause menu emblems drawn')" -ge 5 ]; }
walk_until "the pause menu's emblems again" "$jobpid" emblems_again
sleep "$settle"
# The substitution screen once more: the player who came on among those on
# the pitch, nothing waiting; Back brings the menu back.
made_shot=$shots/02-subsmade1280.png
subs_screen "$made_shot" "after the substitution"
waiting_line "$made_shot" hidden "after the substitution was made"
click_at 896 747
menu_sixth() { [ "$(count_of 'BE: match pause menu emblems drawn')" -ge 6 ]; }
walk_until "the pause menu back after the substitution" "$jobpid" menu_sixth
sleep "$settle"
# The menu's Quit (stage 1200,845) ends the match as a quit, and the
# script ends on the result screen.
click_at 832 721
walk_until "the match's end on the pause menu's Quit" "$jobpid" grep -qE '^BE: match ended: ' "$state/out"
grep -qx 'BE: match ended: state 1, aborted 0' "$state/out" ||
  fail "the pause menu's Quit did not end the match as a quit ($(grep '^BE: match ended: ' "$state/out"))"
walk_until "the result screen after the quit" "$jobpid" grep -qF '[CResultEvaluationField] shown' "$state/out"
# The result screen drawn on the 1280 x 1024 display, the lobby's window
# at its top left: its title read from its box (a few pictures, the
# screen's slide ending under load), the pointer off the window.
DISPLAY="$display" xdotool mousemove 1200 1000
result_shot=$shots/03-quitresult1280.png
for try in $(seq "$shot_tries"); do
  sleep "$settle"
  DISPLAY="$display" import -window root "$result_shot" || fail "no screenshot of the result after the quit"
  walk_read_shot "$work" "$result_shot" quitresult1280 130x34+350+112,130x48+414+548 "$shots/03-quitresult1280.txt" ||
    fail "cannot read $result_shot"
  tr -d ' ' <"$shots/03-quitresult1280.txt" | grep '경기평가' >/dev/null && break
  [ "$try" = "$shot_tries" ] && fail "the result screen's title (경기 평가) is not read on $result_shot"
done
# A quit is scored as a loss by 0 - 3: the screen says why beside each
# gift box (the first box's text read from a part of its own: its small
# letters are lost in the whole picture).
quit_read=$(tr -d ' \n' <"$shots/03-quitresult1280.txt")
for said in 완료하지않아 받지못하였습니다; do
  walk_read_in "$said" "$quit_read" ||
    fail "the result after a quit does not say the match was not completed ('$said' not read, $result_shot)"
done
# The first box's picture alone: labelled in Korean (the text beside it
# holds the same word, so it is read apart).
convert "$result_shot" -crop 52x44+363+550 +repage -colorspace Gray -resize 400% -negate -threshold 50% \
  "$work/quitbox.png" && OMP_THREAD_LIMIT=1 tesseract "$work/quitbox.png" "$work/quitbox" -l kor+eng --psm 11 \
  >/dev/null 2>&1 || fail "cannot read the gift box on $result_shot"
cp "$work/quitbox.txt" "$shots/03-quitbox1280.txt"
tr -d ' \n' <"$work/quitbox.txt" | grep '상자' >/dev/null ||
  fail "the gift box's picture is not labelled 상자 ($(tr '\n' ' ' <"$work/quitbox.txt"), $result_shot)"
# The player panel lists the own squad, although the room played the
# popular team: its rows read apart, a position, two names of the sample
# squad and an attribute sum.
convert "$result_shot" -crop 170x250+42+150 +repage -colorspace Gray -resize 400% -negate -level 20%,80% \
  "$work/quitplayers.png" && OMP_THREAD_LIMIT=1 tesseract "$work/quitplayers.png" "$work/quitplayers" -l kor+eng \
  --psm 4 >/dev/null 2>&1 || fail "cannot read the player panel on $result_shot"
cp "$work/quitplayers.txt" "$shots/03-quitplayers1280.txt"
for said in GK 김민준 박도윤 1380; do
  grep -q "$said" "$work/quitplayers.txt" ||
    fail "the result's player panel does not list the own squad ('$said' not read: $(tr '\n' ' ' <"$work/quitplayers.txt"), $result_shot)"
done
walk_until "the end of the pause walk" "$jobpid" eval '! kill -0 "$jobpid" 2>/dev/null'
wait "$jobpid"
code=$?
jobpid=
cp "$state/out" "$shots/walk.log"
[ "$code" = 0 ] || fail "run.sh ended with code $code"
# ---- A walk of its own ends with its script's quit: no match to look at.
elif [ "$walk" != login ]; then
walk_until "the end of the $walk walk" "$jobpid" eval '! kill -0 "$jobpid" 2>/dev/null'
wait "$jobpid"
code=$?
jobpid=
cp "$state/out" "$shots/walk.log"
[ "$code" = 0 ] || fail "run.sh ended with code $code"
else
match_shot=$(printf '%s/%02d-match.png' "$shots" "$(( ${#screens[@]} + 1 ))")
# The scoreboard's changes so far: the last line says whether it shows.
scoreboard() { grep -E '^BE: match scoreboard (shown|hidden)$' "$state/out"; }
scoreboard_shown() { scoreboard | tail -n1 | grep shown >/dev/null; }
walk_until "the match drawn" "$jobpid" grep -qE '^BE: match frame [0-9]+ drawn$' "$state/out"
# A picture taken while the scoreboard shows and did not change meanwhile;
# play passes through states that hide it more than once before the kick-off.
for _ in 1 2 3 4 5 6 7 8; do
  walk_until "the match's scoreboard" "$jobpid" scoreboard_shown
  before=$(scoreboard | wc -l)
  # The line comes as the frame is drawn; the window shows it a frame on.
  sleep "$settle"
  DISPLAY="$display" import -window root "$match_shot" || fail "no screenshot of the match"
  [ "$(scoreboard | wc -l)" = "$before" ] && break
done
# The pitch area: the screen's lower three fifths, under the stands.
pitch_area=1024x460+0+308
colours=$(convert "$match_shot" -crop "$pitch_area" +repage -format '%k' info:) ||
  fail "cannot read the match's picture"
top=$(convert "$match_shot" -crop "$pitch_area" +repage -format '%c' histogram:info:- |
  sort -nr | head -n1 | awk -F: '{ print $1 + 0 }')
[ "${colours:-0}" -ge 16 ] || fail "the match's picture has $colours colours in the pitch area ($match_shot)"
[ $((top * 10)) -lt $((1024 * 460 * 9)) ] ||
  fail "one colour fills over nine tenths of the match's pitch area ($match_shot)"
# The pixels of a colour (within a tolerance in per cent) in a part of the
# match's picture.
pixels_of() {
  convert "$match_shot" -crop "$1" +repage -fuzz "$2%" -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}
# The scoreboard over the match: the score's gold digits and the clock's
# white ones in the top middle of the screen (the HUD's, where no camera
# moves them).
score=$(pixels_of 200x30+412+8 15 '#FFDA59')
clock=$(pixels_of 200x30+412+30 10 '#FFFFFF')
[ "${score:-0}" -ge 30 ] || fail "no score drawn over the match ($score gold pixels, $match_shot)"
[ "${clock:-0}" -ge 30 ] || fail "no clock drawn over the match ($clock white pixels, $match_shot)"
# The name bars in the bottom corners, each on its dark plate (the plate
# over the grass; nothing else in the corners is as dark).
for corner in 330x90+0+678 330x90+694+678; do
  plate=$(pixels_of "$corner" 6 '#132727')
  [ "${plate:-0}" -ge 4000 ] || fail "no name bar's plate in the corner $corner ($plate pixels, $match_shot)"
done
# Two kits: the world found each side's own kit row (kit types 10 and 11
# are the default kit's), for two teams, and the pitch shows both colours
# (the sample's team 20 in red, team 21 in blue).
kits=$(grep -E '^BE: match kit [01]: team [0-9]+ type [0-9] ' "$state/out" | awk '{ print $6 }' | sort -u | wc -l)
[ "$kits" = 2 ] || fail "the sides do not wear two kits of their own (log: $(grep '^BE: match kit' "$state/out" | tr '\n' ';'))"
red=$(pixels_of "$pitch_area" 15 '#D32F2F')
blue=$(pixels_of "$pitch_area" 15 '#1565C0')
[ "${red:-0}" -ge 12 ] && [ "${blue:-0}" -ge 12 ] ||
  fail "the pitch does not show both kits ($red red, $blue blue pixels, $match_shot)"
# The user's keyboard reaches the match: left Shift, the keyboard pad's
# mentality button, shows the mentality over the user's player (the
# indicator the HUD reads, which the engine logs as it appears). A press lands only while
# the user has a player in play, so it is pressed again until it shows; the
# HUD draws the mentality menu only while play runs (not at the kick-off
# wait), so the key is pressed until the engine logs the menu drawn too.
mentality() { grep -qE '^BE: match mentality [0-2] shown for side 0$' "$state/out"; }
menu_drawn() { grep -qx 'BE: match mentality menu drawn' "$state/out"; }
for _ in $(seq 60); do
  mentality && menu_drawn && break
  kill -0 "$jobpid" 2>/dev/null || fail "the walk ended before the mentality key was pressed"
  DISPLAY="$display" xdotool keydown Shift_L sleep 0.2 keyup Shift_L
  sleep 0.5
done
mentality || fail "left Shift never showed the mentality over the user's player (log: $(grep -cE '^BE: match mentality' "$state/out") mentality lines)"
menu_drawn || fail "the mentality menu was never drawn while play ran"
# The picture while the menu shows (an indicator lives two seconds), kept
# with the others: the menu's tile in the bottom left corner (its key label
# and the state's name beside it) is lit blue for the states other than the
# first, so a press while it shows moves it on until the tile is lit.
mentality_shot=$(printf '%s/%02d-mentality.png' "$shots" "$(( ${#screens[@]} + 2 ))")
lit_tile() {
  convert "$mentality_shot" -crop 160x70+10+555 +repage -fx '(b > g + 0.12 && b > r + 0.24) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:
}
lit=0
for _ in 1 2 3; do
  DISPLAY="$display" xdotool keydown Shift_L sleep 0.2 keyup Shift_L
  sleep 0.3
  DISPLAY="$display" import -window root "$mentality_shot" || fail "no screenshot of the mentality"
  lit=$(lit_tile)
  [ "${lit:-0}" -ge 400 ] && break
done
[ "${lit:-0}" -ge 400 ] || fail "the mentality menu's tile is not on the screen ($lit lit pixels, $mentality_shot)"
# The pause menu: Space, the keyboard pad's pause button, asks for it while
# no sequence runs (else it skips the sequence), so it is pressed until the
# engine logs the menu's layer over the match. Its picture: the menu's dark
# panel, and the two teams' emblems the engine draws into the menu's custom
# controls under the team names (the sample's team 20 red, team 21 blue).
pause_shot=$(printf '%s/%02d-pause.png' "$shots" "$(( ${#screens[@]} + 3 ))")
paused() { grep -qx 'BE: match pause menu shown' "$state/out"; }
for _ in $(seq 40); do
  paused && break
  kill -0 "$jobpid" 2>/dev/null || fail "the walk ended before the pause key was pressed"
  DISPLAY="$display" xdotool keydown space sleep 0.2 keyup space
  sleep 0.5
done
paused || fail "Space never opened the pause menu"
# The menu's archive is read on the file layer's threads and its frame runs
# on the match's ticks: its picture once the engine drew both emblems.
emblems() { grep -qx 'BE: match pause menu emblems drawn' "$state/out"; }
for _ in $(seq 200); do
  emblems && break
  kill -0 "$jobpid" 2>/dev/null || fail "the walk ended before the pause menu's emblems were drawn"
  sleep 0.05
done
emblems || fail "the pause menu's emblems were never drawn (log: $(grep -c '^BE: match pause menu' "$state/out") pause menu lines)"
sleep "$settle"
DISPLAY="$display" import -window root "$pause_shot" || fail "no screenshot of the pause menu"
# The menu on the 4:3 screen (stage x 160 at the left edge, 0.64 pixels a
# unit): its title's white letters in the title bar, the home emblem's red
# under the home name and the away emblem's blue under the away name.
pause_pixels() {
  convert "$pause_shot" -crop "$1" +repage -fuzz "$2%" -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:round(mean*w*h)]' info:
}
title=$(pause_pixels 300x50+200+160 10 '#FFFFFF')
home_emblem=$(pause_pixels 110x110+294+272 12 '#C82424')
away_emblem=$(pause_pixels 110x110+627+272 12 '#2448D2')
[ "${title:-0}" -ge 200 ] || fail "the pause menu's title is not drawn ($title white pixels, $pause_shot)"
[ "${home_emblem:-0}" -ge 1000 ] || fail "no home emblem under the home name ($home_emblem red pixels, $pause_shot)"
[ "${away_emblem:-0}" -ge 1000 ] || fail "no away emblem under the away name ($away_emblem blue pixels, $pause_shot)"
# The match facts' labels under the emblems (drawn after them: a sprite
# batch's draw between two texts must not take the next text's indices).
facts=$(pause_pixels 220x100+440+380 20 '#C0C8D8')
[ "${facts:-0}" -ge 150 ] || fail "the pause menu's match facts are not drawn ($facts light pixels, $pause_shot)"
# The menu takes the pointer in this match against the computer as in an
# online one: a click on its Resume button (stage 520,790, 400 x 110, its
# middle at 358,541 on the screen) resumes the match.
resumed() { grep -qx 'BE: match pause menu hidden' "$state/out"; }
click_at 358 541
for _ in $(seq 200); do
  resumed && break
  kill -0 "$jobpid" 2>/dev/null || fail "the walk ended before the pause menu's Resume was clicked"
  sleep 0.05
done
resumed || fail "a click on the pause menu's Resume did not resume the match"
# The pause menu's quit: the menu opened once more and its Quit button
# (stage 1000,790, 400 x 110, its middle at 666,541 on the screen) clicked
# ends the match at its next frame as the quit key would: the record says
# "quit" (1), not aborted, and the client goes on to the result screen.
# The match plays in real time under a display: the display's walk ends
# there, stopped as a user closing the program would (run.sh then ends
# with the termination's code); the headless walk plays the match through.
# (While a match runs, the first termination ends the match, the next one
# the program.)
# --- the pause menu's quit (W4-64) ---
pauses() { grep -cx 'BE: match pause menu shown' "$state/out"; }
for _ in $(seq 40); do
  [ "$(pauses)" -ge 2 ] && break
  kill -0 "$jobpid" 2>/dev/null || fail "the walk ended before the pause key was pressed again"
  DISPLAY="$display" xdotool keydown space sleep 0.2 keyup space
  sleep 0.5
done
[ "$(pauses)" -ge 2 ] || fail "Space never opened the pause menu a second time"
sleep "$settle"
click_at 666 541
quit_ended() { grep -qE '^BE: match ended: ' "$state/out"; }
walk_until "the match's end on the pause menu's Quit" "$jobpid" quit_ended
grep -qx 'BE: match ended: state 1, aborted 0' "$state/out" ||
  fail "the pause menu's Quit did not end the match as a quit ($(grep '^BE: match ended: ' "$state/out"))"
quit_shot=$(printf '%s/%02d-quitresult.png' "$shots" "$(( ${#screens[@]} + 4 ))")
walk_until "the result screen after the quit" "$jobpid" grep -qF '[CResultEvaluationField] shown' "$state/out"
sleep "$settle"
DISPLAY="$display" import -window root "$quit_shot" || fail "no screenshot of the result after the quit"
# The reward summary box (the experience and LP of the match, beside the
# ratings) under the pointer shows the reward's breakdown as its tooltip,
# which opens to the pointer's lower left: its title "상세보상내역", dark on
# the light title bar, read from that bar as it is drawn (not negated), and
# its first line "기본급" from the dark body below (a few pictures, the
# tooltip waiting on the pointer's rest).
tip_shot=$(printf '%s/%02d-rewardtip.png' "$shots" "$(( ${#screens[@]} + 5 ))")
DISPLAY="$display" xdotool mousemove 880 300 sleep 0.3 mousemove 905 382
for try in 1 2 3 4 5; do
  sleep "$settle"
  DISPLAY="$display" import -window root "$tip_shot" || fail "no screenshot of the reward's tooltip"
  convert "$tip_shot" -crop 240x32+676+395 +repage -colorspace Gray -resize 400% "$work/rewardtip-title.png" &&
    OMP_THREAD_LIMIT=1 tesseract "$work/rewardtip-title.png" "$work/rewardtip-title" -l kor+eng --psm 6 >/dev/null 2>&1 &&
    walk_read_shot "$work" "$tip_shot" rewardtip 220x150+686+430 "${tip_shot%.png}.txt" &&
    cat "$work/rewardtip-title.txt" >>"${tip_shot%.png}.txt" || fail "cannot read $tip_shot"
  tip=$(tr -d ' \n' <"${tip_shot%.png}.txt")
  case "$tip" in *상세보상내역*) case "$tip" in *기본급*) break ;; esac ;; esac
  [ "$try" = 5 ] && fail "the reward summary's tooltip (상세보상내역, 기본급) is not read on $tip_shot"
done
# --- end of the pause menu's quit ---
session_signal TERM
played_or_ended() { grep -qE '^BE: match played: ' "$state/out" || ! kill -0 "$jobpid" 2>/dev/null; }
walk_until "the match's end on the termination" "$jobpid" played_or_ended
session_signal TERM
for _ in $(seq 1200); do
  kill -0 "$jobpid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$jobpid" 2>/dev/null && fail "the walk did not end within a minute of its termination"
wait "$jobpid"
code=$?
jobpid=
cp "$state/out" "$shots/walk.log"
[ "$code" = 143 ] || fail "run.sh ended with code $code on its termination"
fi
# ---- (end of the walk's ending)
# Each reading's outcome from the file it leaves: under load the many short
# commands of the polls can take over a finished reading's pid, and bash
# then no longer knows it as its child ("wait: pid ... is not a child").
for entry in "${ocr[@]}"; do
  p=${entry%%:*} name=${entry#*:}
  while [ ! -s "$work/$name.rc" ] && kill -0 "$p" 2>/dev/null; do sleep 0.05; done
  [ "$(cat "$work/$name.rc" 2>/dev/null)" = 0 ] || fail "Tesseract failed on $name"
done

export LC_ALL=C.UTF-8
missing=
count=0
while read -r k <&4; do
  IFS='|' read -r -a f <<<"${screens[$((k - 1))]}"
  f[0]=${f[0]%\?}
  f[0]=${f[0]%%@*}
  count=$((count + 1))
  read=$(printf '%s/%02d-%s.txt' "$shots" "$k" "${f[0]}")
  flat=$(tr -d ' \n' <"$read")
  # A text the first picture's reading missed may be read on the second.
  for text in "${f[@]:3}"; do
    case "$text" in !*) continue ;; esac
    read_in "${text// /}" "$flat" && continue
    crop=
    case "${screens[$((k - 1))]%%|*}" in *@*) crop=${screens[$((k - 1))]%%|*} crop=${crop#*@} ;; esac
    later=${read%.txt}-later
    [ -f "$later.png" ] || break
    [ -s "$later.txt" ] || read_shot "$later.png" "${f[0]}-later" "$crop" "$later.txt" ||
      fail "Tesseract failed on ${f[0]}'s second picture"
    flat=$flat$(tr -d ' \n' <"$later.txt")
    break
  done
  for text in "${f[@]:3}"; do
    want=${text#!}
    if [ "$want" != "$text" ]; then
      # What must be gone is looked for exactly.
      case "$flat" in *"${want// /}"*) missing="$missing\n  ${f[0]}: \"$want\" still shown" ;; esac
    else
      read_in "${want// /}" "$flat" ||
        missing="$missing\n  ${f[0]}: \"$text\" (read: ${flat:0:400})"
    fi
  done
done 4<"$state/reached"
[ -z "$missing" ] || { printf 'FAIL: texts not read (or read where they must not be) on the screens (pictures and readings in %s):%b\n' "$published" "$missing"; exit 1; }
# The team menu's ground ends under its last entry: the band below it
# shows what lies behind the menu, not the menu's dark ground.
if [ "$walk" = training ]; then
  below=$(convert "$shots/02-teammenu.png" -crop 113x10+639+113 +repage -fuzz 6% -fill black +opaque '#142238' \
    -fill white -opaque '#142238' -format '%[fx:round(mean*w*h)]' info:) || fail "cannot read the team menu's picture"
  [ "${below:-0}" -lt 200 ] ||
    fail "the team menu's ground runs $below pixels past its entries (${published}/02-teammenu.png)"
  # The button row's left end is a cap, not a button: no mark on it (a
  # "<" there reads as a back button that does nothing).
  mark=$(convert "$shots/02-teammenu.png" -crop 10x16+593+24 +repage -fuzz 20% -fill black +opaque '#9cc2ff' \
    -fill white -opaque '#9cc2ff' -format '%[fx:round(mean*w*h)]' info:) || fail "cannot read the button row's end"
  [ "${mark:-0}" -lt 4 ] || fail "the button row's end carries a mark ($mark light pixels, ${published}/02-teammenu.png)"
fi
# The user list's first row carries the channel user's fellowship mark
# (background code 2, green): drawn inside its row, none of it on the line
# under the row (a 35-pixel mark in a 26-pixel row ran over it).
if [ "$walk" = login ]; then
  list_shot=$(ls "$shots"/*-userlist.png 2>/dev/null | head -n1)
  [ -n "$list_shot" ] || fail "no user list picture"
  green() { convert "$list_shot" -crop "$1" +repage -fuzz 12% -fill black +opaque '#2f7f2f' -fill white -opaque '#2f7f2f' \
    -format '%[fx:round(mean*w*h)]' info:; }
  inside=$(green 40x24+350+281) && under=$(green 40x3+350+305) || fail "cannot read the user list's picture"
  [ "${inside:-0}" -gt 100 ] || fail "the user list's first row shows no fellowship mark ($inside pixels, $list_shot)"
  [ "${under:-1}" = 0 ] || fail "the fellowship mark runs over its row's edge ($under pixels, $list_shot)"
  # The user information's close button sits in its frame's top-right
  # corner on every page: on the comparison page (whose own panel keeps to
  # the popup's middle) the frame's top and right edges still run beside
  # the button (the popup, 1020 x 648, centred at 2,60).
  compare_shot=$(ls "$shots"/*-userinfocompare.png 2>/dev/null | head -n1)
  [ -n "$compare_shot" ] || fail "no user information comparison picture"
  edge() { convert "$compare_shot" -crop "$1" +repage -fuzz 20% -fill black +opaque '#9cc2ff' -fill white -opaque '#9cc2ff' \
    -format '%[fx:round(mean*w*h)]' info:; }
  top=$(edge 80x2+940+60) && right=$(edge 2x60+1020+62) || fail "cannot read the comparison page's picture"
  [ "${top:-0}" -ge 60 ] && [ "${right:-0}" -ge 40 ] ||
    fail "the user information's close button stands off its frame (edge pixels: top $top, right $right; $compare_shot)"
  # The league play screen brought back from its cache (the main bar's
  # tip over it, after the team management's save) draws its schedule
  # block again: the season's progress bar (blue) under its title, which
  # stood empty until a later update reached the block.
  tip_shot=$(ls "$shots"/*-mainbartip.png 2>/dev/null | head -n1)
  [ -n "$tip_shot" ] || fail "no main bar tip picture"
  bar=$(convert "$tip_shot" -crop 100x12+44+548 +repage -fuzz 10% -fill black +opaque '#2F7DE1' -fill white -opaque '#2F7DE1' \
    -format '%[fx:round(mean*w*h)]' info:) || fail "cannot read the main bar tip's picture"
  [ "${bar:-0}" -ge 300 ] || fail "the league play screen's schedule block is empty on its second visit ($bar bar pixels, $tip_shot)"
  # The card list's price column shows each card's price band (gold bars,
  # one more lit for each band): it stood empty.
  card_shot=$(ls "$shots"/*-cardscreen.png 2>/dev/null | head -n1)
  [ -n "$card_shot" ] || fail "no card screen picture"
  gold=$(convert "$card_shot" -crop 30x290+568+290 +repage -fuzz 10% -fill black +opaque '#e8b830' -fill white -opaque '#e8b830' \
    -format '%[fx:round(mean*w*h)]' info:) || fail "cannot read the card screen's picture"
  [ "${gold:-0}" -ge 100 ] || fail "the card list's price column is empty ($gold band pixels, $card_shot)"
  # The shop's try-on: the previewed player stands in the pane in his red
  # kit and wears the blue headband tried on (the sample's 310300) round
  # his head.
  tryon_shot=$(ls "$shots"/*-shoppreview.png 2>/dev/null | head -n1)
  [ -n "$tryon_shot" ] || fail "no try-on picture"
  tryon() { convert "$tryon_shot" -crop "$1" +repage -fuzz 12% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:; }
  shirt=$(tryon 60x60+760+432 '#c62828') && band=$(tryon 40x30+770+398 '#1e6fe5') ||
    fail "cannot read the try-on's picture"
  [ "${shirt:-0}" -ge 1000 ] || fail "no player in the try-on pane ($shirt shirt pixels, $tryon_shot)"
  [ "${band:-0}" -ge 40 ] || fail "the tried-on headband is not on the player's head ($band pixels, $tryon_shot)"
  # The multi-play lobby's user panel: the first row's fellowship mark
  # (green) inside its row, none of it on the row's lower edge or in the
  # next row.
  panel_shot=$(ls "$shots"/*-lobbychat.png 2>/dev/null | head -n1)
  [ -n "$panel_shot" ] || fail "no multi-play lobby picture"
  panel() { convert "$panel_shot" -crop "$1" +repage -fuzz 12% -fill black +opaque '#2f7f2f' -fill white -opaque '#2f7f2f' \
    -format '%[fx:round(mean*w*h)]' info:; }
  inside=$(panel 40x22+722+468) && under=$(panel 40x6+722+491) || fail "cannot read the multi-play lobby's picture"
  [ "${inside:-0}" -gt 100 ] || fail "the multi-play user panel's first row shows no fellowship mark ($inside pixels, $panel_shot)"
  [ "${under:-1}" = 0 ] || fail "the multi-play user panel's mark runs into the next row ($under pixels, $panel_shot)"
fi
# The fellowship list's pager: on the ranking's first page its "<" is
# drawn switched off (grey, not the live button's blue), and with the one
# page of search results both "<" and ">" are (they looked live and did
# nothing).
if [ "$walk" = fellowship ]; then
  live_blue() { convert "$1" -crop "$2" +repage -fuzz 6% -fill black +opaque '#2D4F86' -fill white -opaque '#2D4F86' \
    -format '%[fx:round(mean*w*h)]' info:; }
  ranking_shot=$(ls "$shots"/*-fsranking.png 2>/dev/null | head -n1)
  search_shot=$(ls "$shots"/*-fsclose.png 2>/dev/null | head -n1)
  [ -n "$ranking_shot" ] && [ -n "$search_shot" ] || fail "no fellowship ranking or search pictures"
  for part in "$ranking_shot 22x20+621+517 previous" "$search_shot 22x20+621+517 previous" "$search_shot 22x20+691+517 next"; do
    read -r pager_shot place which <<<"$part"
    blue=$(live_blue "$pager_shot" "$place") || fail "cannot read $pager_shot"
    [ "${blue:-0}" -lt 50 ] ||
      fail "the fellowship pager's $which button looks live where it does nothing ($blue blue pixels, $pager_shot)"
  done
fi
# The result's team record after a match played to its end: the zones'
# bars show the teams' shares (every bar stood at 0 % while the server's
# evaluation carried no statistics), and the server rated the own players
# on what they did (saves, tackles, passes as well as goals and shots),
# not every one of them 6.0.
if [ "$walk" = leagueday_display ]; then
  record_shot=$(ls "$shots"/*-resultteamrecord.png 2>/dev/null | head -n1)
  [ -n "$record_shot" ] || fail "no team record picture"
  bars=$(convert "$record_shot" -crop 164x200+365+282 +repage -fx '(g > 0.58 && r < 0.55 && b < 0.55 && g > r + 0.2) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:) || fail "cannot read the team record's picture"
  [ "${bars:-0}" -ge 2000 ] || fail "the team record's zone bars are empty ($bars bar pixels, $record_shot)"
  rated=$(grep -F '[room] result report (80): evaluation (328)' "$shots/walk.log" | tail -n1)
  [ -n "$rated" ] || fail "no evaluation in the walk's log"
  grep -qE ' 0/[0-9]+=([0-57-9]|10|6\.[1-9])' <<<"${rated#*ratings}" ||
    fail "every own player rated 6.0 after a whole match ($rated; $(grep -F "team statistics:" "$shots/walk.log" | tail -n1))"
fi
# The main bar's item slots once the gift box has closed are the slots
# drawn while it stood open (under it the bar is not covered): the same
# pictures in the same places, each drawn once.
if [ "$walk" = boxes ]; then
  open_shot=$(ls "$shots"/*-boxgiftbox.png 2>/dev/null | head -n1)
  after_shot=$(ls "$shots"/*-boxafter.png 2>/dev/null | head -n1)
  [ -n "$open_shot" ] && [ -n "$after_shot" ] || fail "no gift box pictures"
  convert "$open_shot" -crop 230x56+786+710 +repage "$work/slots-open.png" &&
    convert "$after_shot" -crop 230x56+786+710 +repage "$work/slots-after.png" || fail "cannot cut the main bar's slots"
  moved=$(compare -metric AE -fuzz 5% "$work/slots-open.png" "$work/slots-after.png" null: 2>&1)
  [ "${moved%%.*}" -lt 50 ] 2>/dev/null ||
    fail "the main bar's item slots changed after the gift box closed ($moved pixels apart; $open_shot, $after_shot)"
fi
echo "PASS: $count screens read, pictures in $published"
exit
}
