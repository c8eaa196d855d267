#pragma once
// The training report popup: the players back from training with region,
// length, grade and a one-line result, and the full result of the selected
// player (a changed player type, stat points, raised attributes, levels,
// experience, a sponsored item or a scouting report about another player).
// It shows data only and sends nothing.
#include "client/data/managers/trainingrecords.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollparent.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBMMPlayer;

constexpr char16_t kTrainingReportLayout[] = u"xml\\_training_report.xml";
// The popup's children: the addressee, the header, the list and its scroll
// controls, the player, the result text, the two item images, the item
// text and the close button.
constexpr int kReportAddressee = 2, kReportHeader = 4, kReportList = 12, kReportUp = 13, kReportDown = 14,
              kReportThumb = 15, kReportPlayer = 17, kReportResult = 18, kReportItemFrame = 19,
              kReportItemImage = 20, kReportItemText = 21, kReportClose = 22;
constexpr int kReportRows = 6;
// A row's children.
constexpr int kReportRowButton = 0, kReportRowLine = 1, kReportRowPosition = 2, kReportRowName = 3,
              kReportRowRegion = 4, kReportRowLength = 5, kReportRowGrade = 6, kReportRowSummary = 7;
// Attributes a kind-3 result raises, one value each.
constexpr int kReportAttributes = 23;

constexpr char16_t kReportHeaderText[] =
    u"선수들이 훈련을 성공적으로 마치고 팀에 복귀했습니다.\n각 선수들의 훈련 성과는 다음과 같습니다.";

// One record of message 341 as the server sent it.
struct STrainingReportRecord {
    std::uint32_t playerId = 0;
    std::uint8_t grade = 0;
    std::uint8_t resultKind = 0;
    std::uint8_t kindOffset = 0; // 0 matches, 3 hours
    std::vector<std::uint32_t> values;
};

// A sponsored item as the detail shows it.
struct STrainingReportItem {
    std::u16string iconName, name, iconName2;
};

// What the popup reads of the process. Tests set their own; an empty one
// restores the process's.
struct STrainingReportServices {
    std::function<OBMMPlayer const*(std::uint32_t player)> squadPlayer;
    std::function<STrainingRegion const*(std::int32_t region)> region;
    std::function<std::u16string(std::uint32_t player)> nameWithIcon;
    std::function<std::u16string(std::uint32_t player)> fullNameWithIcon;
    std::function<std::u16string(int attribute)> statName;
    std::function<std::u16string(int position)> positionName;
    // The long name of the position the player has in his team.
    std::function<std::u16string(std::uint32_t player)> teamPositionName;
    std::function<bool(std::uint32_t key, STrainingReportItem& item)> item;
    std::function<std::u16string()> nickname;
};
void SetTrainingReportServices(STrainingReportServices services);

// The translated name of a player type (kind-1 results); empty for the
// unnamed ones.
std::u16string TrainingPlayerTypeName(std::uint32_t type);
// A row's one-line result; empty for an unknown kind.
std::u16string TrainingReportSummary(std::int32_t resultKind);
// A row's grade text and its colour (0xAARRGGBB); false for an unknown grade.
bool TrainingReportGrade(std::int32_t grade, std::u16string& text, std::uint32_t& colour);
// "%d경기" or "%d시간".
std::u16string TrainingReportLength(const STrainingReportPlayer& row);
// The row background of a position line; empty outside the four lines.
std::u16string TrainingReportRowImage(std::int32_t line);
// The full result of a row; empty when the player is not in the squad or
// the kind and value count do not match. item is filled for a kind-6
// result found in the catalogue.
std::u16string TrainingReportDetail(const STrainingReportPlayer& row, bool* showItem = nullptr,
                                    STrainingReportItem* item = nullptr);
// The rows of the kept records: records whose player, current training or
// region is missing are skipped.
std::vector<ZRef<STrainingReportPlayer>> BuildTrainingReportRows(std::vector<STrainingReportRecord> const& records);

// A row: its button takes the line's background in its states 2 to 5,
// and the line image shows in the button's other states only.
class PTrainingReportListItem : public CInrCtrl, public TStateMachine<BTN_STATE> {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
};
// The row button's states whose background follows the position line.
constexpr BTN_STATE kReportLineStates[] = {BTN_STATE_CHECKOVER, BTN_STATE_PRESSED, BTN_STATE_CHECKPRESSED,
                                           BTN_STATE_CHECKED};

class PTrainingReportList : public TScrollableSelCtrl<STrainingReportPlayer> {
public:
    PTrainingReportList();
};

using TrainingReportScroll = TScrollParent<CPane, PTrainingReportList, kReportUp, kReportDown, kReportThumb, kReportList>;
class PTrainingReportPopup : public TPartedInitPane<TShadowPane<TClosePane<TrainingReportScroll>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<TrainingReportScroll>>>;

public:
    PTrainingReportPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void SetReports(std::vector<STrainingReportRecord> const& records);
    // The detail of a row (null: none) into the player and result texts.
    void ShowDetail(const STrainingReportPlayer* row);
    PTrainingReportList* List() { return GetChild<PTrainingReportList>(kReportList); }
};

// Opens the popup over the screen with the kept records; false when its
// layout is missing.
bool ShowTrainingReportPopup(std::vector<STrainingReportRecord> const& records);
