#pragma once
// Star grades ("str"): a number of half stars drawn right-aligned as full
// stars and a last half star, with an optional PC-room mark to their left.
// State 1 (set by a button hovered or checked over it) uses the
// highlighted stars.
#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/statemachine.h"

#include <string>

class STARSTATEDATA : public STATEDATABASE {
public:
    STARSTATEDATA(std::u16string f, std::u16string h, std::u16string p)
        : full(std::move(f)), half(std::move(h)), pcroom(std::move(p))
    {
    }
    std::u16string full, half, pcroom;
};

class CStarCtrl : public CCtrl, public TStateTrigger<STAR_STATE>, public TStateMachine<STAR_STATE> {
public:
    CStarCtrl();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void OnStateChanged(TStateTrigger<STAR_STATE>* trigger, STAR_STATE state) override;
    void SetStars(int halfStars, int pcroom);
    int HalfStars() const { return m_halfStars; }

private:
    void Draw();

    std::int32_t m_halfStars = 0;
    std::int32_t m_pcroom = 0;
    std::int32_t m_starHeight = 0;
};
