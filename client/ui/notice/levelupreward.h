#pragma once
// The level-up reward choice: the candidate popup of kind 0 with a button
// that shares the level-up on the regional portal or a social network.
#include "client/ui/common/selectcandidatepopup.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint8_t kLevelUpCandidateKind = 0;
// The choice popups' two lines under the title.
constexpr char16_t kRewardChoiceText[] = u"원하는 보상을 선택한 후 확인 버튼을 눌러 주세요.";
constexpr char16_t kRewardChoiceHint[] = u"아이템에 마우스를 올리면 해당 아이템에 대한 설명을 볼 수 있습니다.\n한번 선택한 "
                                         u"보상은 취소할 수 없으므로 신중하게 선택해 주세요.";
constexpr int kLevelUpCandidates = 3;
constexpr char16_t kLevelUpTitle[] = u"감독 레벨이 올라 <font color=red> %d레벨</font>이 되었습니다!";
constexpr char16_t kLevelUpShareName[] = u"%s 님이 레벨 업을 했습니다.";
constexpr char16_t kLevelUpShareCaption[] =
    u"%s 님이 REZEREZUZI2에서 %d 레벨로 레벨 업을 했습니다. 레벨 업을 하면 특별한 보상을 받습니다!";

// What the popup reads of the session and the switches; tests put their
// own in place.
class ILevelUpShareHost {
public:
    virtual ~ILevelUpShareHost() = default;
    virtual bool FeatureOn(int feature);
    virtual std::u16string PortalAccount();
    virtual std::u16string Nickname();
    virtual int ManagerLevel();
    virtual void OpenPortalShare();
    virtual void OpenSocialShare(std::u16string const& name, std::u16string const& caption);
};
void SetLevelUpShareHost(ILevelUpShareHost* host);
ILevelUpShareHost& LevelUpShareHost();

class CLevelUpRewardSelectCandidatePopup : public TSelectCandidatePopup<STierItemList::STierItem> {
public:
    CLevelUpRewardSelectCandidatePopup(std::u16string title, std::u16string first, std::u16string second,
                                       std::vector<STierItemList::STierItem> candidates,
                                       std::uint8_t kind = kLevelUpCandidateKind);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void DrawCandidate(CPane* image, const STierItemList::STierItem& candidate) override;
};

// Opens the popup for the offer (at most its first three candidates); null
// when it did not open.
CLevelUpRewardSelectCandidatePopup* ShowLevelUpRewardChoice(std::vector<STierItemList::STierItem> candidates);
