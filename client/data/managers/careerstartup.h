#pragma once
// The career data's part of the client's start-up, right after the static
// data is loaded: the world-cup team table from the packs, the league
// context source and the login data's section readers the user state
// reads through, the data services over the shop catalogue and that league
// context, and the shop's PC-room item test.
class CLeagueContextSource;
class CCareerDataServices;

void StartCareerData();
// Takes back what StartCareerData installed (shutdown, before the static
// data goes).
void StopCareerData();

// What StartCareerData made; null outside them.
CLeagueContextSource* GetLeagueContextSource();
CCareerDataServices* GetCareerDataServices();
