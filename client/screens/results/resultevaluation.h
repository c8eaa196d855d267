#pragma once
// CResultEvaluation: the evaluation page of the result tabs (their tab 0):
// the score header, the player-rating field, the reward boxes, the movie
// button and, in co-op play, the co-op league pane in its place.
#include "client/ui/controls/inrctrl.h"

class IMovieSaveHost;

constexpr int kEvaluationBackground = 0;
constexpr int kEvaluationMovieButton = 4;
constexpr int kEvaluationCoop = 5;

class CResultEvaluation : public CInrCtrl {
public:
    CResultEvaluation();

    int OnInitialUpdate() override;
    // The movie button saves the last match's highlights; other clicks go
    // on to the parents.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// The movie save's host for the page (null: the default, which reaches the
// file system, the boxes, the music and the bridge).
void SetEvaluationMovieHost(IMovieSaveHost* host);
