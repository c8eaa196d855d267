#pragma once
// The presentation's view of the running match: what the team emotion reads
// of the score, the clock and the players.
struct EmotionMatchView;

const EmotionMatchView& GAME_liveEmotionView();
// The emotion for a new match: the built-in tuning, the match relation from
// the game database, the start values and the event listener.
void GAME_startEmotion();
