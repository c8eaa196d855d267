#!/usr/bin/env python3
"""The match record's 63-byte digest, computed from a record file.

    checksum.py RECORD

prints the digest as 126 lowercase hex digits: the match sum, team 0's sum and
its 30 player-slot sums, team 1's sum and its 30 slot sums. It reads the record
through struct alone, with walk tables of its own, so that the engine's digest
can be checked against it.
"""
import struct
import sys

RECORD_BYTES = 175752
USERS, USER_STRIDE = 0x24654, 1344
ADBOARDS, ADBOARD_STRIDE = 0x26E7C, 104
TEAMS, TEAM_STRIDE = 0x10, 74504
ITEM_STRIDE = 1568
PLAYERS, PLAYER_STRIDE = 0x1AE0, 2208
FORMATIONS, FORMATION_STRIDE = 0x11ED0, 196
USER_COUNT = 0x24630


class Acc:
    def __init__(self):
        self.key, self.sum = 55665, 0

    def byte(self, x):
        c = ((self.key >> 8) ^ x) & 0xFF
        self.sum = (self.sum + c) & 0xFF
        signed = c - 256 if c >= 128 else c
        self.key = ((self.key + signed) * 52845 + 22719) & 0xFFFF

    def data(self, b):
        for x in b:
            self.byte(x)

    def int32(self, v):
        self.data(struct.pack("<i", v))


def i32(rec, off):
    return struct.unpack_from("<i", rec, off)[0]


def fold(acc, rec, base, step):
    _label, kind, off, size = step
    at = base + off
    if kind in ("i32", "u32"):
        acc.int32(i32(rec, at))
    elif kind == "i16u":
        acc.int32(struct.unpack_from("<h", rec, at)[0])
    elif kind == "flag":
        acc.byte(1 if rec[at] else 0)
    elif kind == "text":
        field = rec[at:at + size]
        end = field.find(b"\0")
        acc.data(field if end < 0 else field[:end])
    elif kind == "raw":
        acc.data(rec[at:at + size])
    else:
        raise ValueError(kind)


def walk(acc, rec, base, steps):
    for step in steps:
        fold(acc, rec, base, step)


def clamp(v, hi):
    return max(0, min(v, hi))


MATCH_BODY = [
    ("mParMatch.ballType", 'i16u', 0x24624, 0),
    ("int(mParMatch.mGameType)", 'i32', 0x24628, 0),
    ("int(mParMatch.mGameSetup.mode)", 'i32', 0x2462C, 0),
    ("mParMatch.mGameSetup.enableChatSystem", 'flag', 0x24649, 0),
    ("mParMatch.mGameSetup.enableItemSystem", 'flag', 0x2464A, 0),
    ("mParMatch.mGameSetup.enableAdvChat", 'flag', 0x2464B, 0),
    ("mParMatch.mGameSetup.enableBallIntroNIS", 'flag', 0x2464C, 0),
    ("int(mParMatch.mGameSetup.gameMode)", 'i32', 0x24640, 0),
    ("mParMatch.mNISScenarioSettings.isOn", 'flag', 0x26974, 0),
    ("int(mParMatch.mNISScenarioSettings.endNISType)", 'i32', 0x2698C, 0),
    ("mParMatch.mNISScenarioSettings.resultRequired", 'i32', 0x26978, 0),
    ("mParMatch.mNISScenarioSettings.leastWinMargin", 'i32', 0x2697C, 0),
    ("mParMatch.mNISScenarioSettings.mostLoseMargin", 'i32', 0x26980, 0),
    ("mParMatch.mNISScenarioSettings.leastGoalsRequired", 'i32', 0x26984, 0),
    ("mParMatch.mGameSettings.pauseTime", 'u32', 0x2660C, 0),
    ("mParMatch.mGameSettings.numHalfLengthMinutes", 'u32', 0x265D4, 0),
    ("mParMatch.mGameSettings.numGameSpeed", 'u32', 0x265D8, 0),
    ("mParMatch.mGameSettings.numGameDifficulty", 'u32', 0x265DC, 0),
    ("int(mParMatch.mGameSettings.typeOfBandwidth)", 'i32', 0x265E4, 0),
    ("int(mParMatch.mGameSettings.typeOfVariableLatency)", 'i32', 0x265E8, 0),
    ("int(mParMatch.mGameSettings.typeOfSystemTick)", 'i32', 0x265EC, 0),
    ("mParMatch.mGameSettings.bForceRelay", 'flag', 0x265F0, 0),
    ("mParMatch.mGameSettings.bEnableReferee", 'flag', 0x265F1, 0),
    ("mParMatch.mGameSettings.bEnableLinesmen", 'flag', 0x265F2, 0),
    ("mParMatch.mGameSettings.framesBetweenHeartbeat", 'i32', 0x265F4, 0),
    ("mParMatch.mGameSettings.bReplayInputs", 'flag', 0x26611, 0),
    ("mParMatch.mGameSettings.numHalfLengthSeconds", 'u32', 0x26924, 0),
    ("mParMatch.mGameSettings.numInjuryFrequency", 'u32', 0x26918, 0),
    ("mParMatch.mGameSettings.numChanceOfWinding", 'u32', 0x2691C, 0),
    ("mParMatch.mGameSettings.bLoadHighlightsReplay", 'flag', 0x26715, 0),
    ("mParMatch.mScenarioSettings.bEnabled", 'flag', 0x26934, 0),
    ("int(mParMatch.mScenarioSettings.extratimeFormat)", 'i32', 0x26938, 0),
    ("int(mParMatch.mScenarioSettings.startingHalf)", 'i32', 0x2693C, 0),
    ("mParMatch.mScenarioSettings.timeRemaining", 'i32', 0x26940, 0),
    ("mParMatch.mScenarioSettings.ballPosition", 'i32', 0x26944, 0),
    ("mParMatch.mScenarioSettings.ballPossession", 'i32', 0x26948, 0),
    (None, 'raw', 0x2694C, 40),
    ("int(mParMatch.mNisSkipMode)", 'i32', 0x27224, 0),
    ("int(mParMatch.mMatchImportance)", 'i32', 0x26E78, 0),
    ("mParMatch.stadiumSize", 'i32', 0x27228, 0),
    (None, 'text', 0x2722C, 64),
    ("mParMatch.isSmallStadium", 'flag', 0x2726C, 0),
    ("mParMatch.isHomeTeamOnHomeGround", 'flag', 0x2726D, 0),
    ("mParMatch.isFriendlyGame", 'flag', 0x2726F, 0),
    ("mParMatch.isBigGame", 'flag', 0x27270, 0),
    ("mParMatch.isDarbyMatch", 'flag', 0x27271, 0),
    ("mParMatch.isCupGame", 'flag', 0x27272, 0),
    ("mParMatch.isFinalGame", 'flag', 0x27273, 0),
    ("mParMatch.isPartyMatch", 'flag', 0x27275, 0),
    ("mParMatch.isPracticeMode", 'flag', 0x27274, 0),
    ("mParMatch.isForfeited", 'flag', 0x27276, 0),
    ("mParMatch.isFirstGameInTournament", 'flag', 0x27277, 0),
    ("mParMatch.numLegsInTournament", 'i32', 0x27278, 0),
    ("mParMatch.legNumber", 'i32', 0x2727C, 0),
    ("mParMatch.trophyAssetID", 'i32', 0x27280, 0),
    (None, 'text', 0x27284, 256),
    (None, 'text', 0x27384, 256),
    ("mParMatch.mHalfLengthInSeconds", 'i32', 0x27484, 0),
    ("mParMatch.mGameTimeInSeconds", 'i32', 0x27488, 0),
    ("mParMatch.mGameWentToExtraTime", 'flag', 0x2748C, 0),
    ("mParMatch.mGameWentToPenaltyKicks", 'flag', 0x2748D, 0),
    ("mParMatch.mGameIsInternational", 'flag', 0x2748E, 0),
    ("mParMatch.refereeID", 'i32', 0x27490, 0),
    (None, 'text', 0x27494, 64),
    ("mParMatch.rivalryHistory.homeWins", 'i32', 0x274D4, 0),
    ("mParMatch.rivalryHistory.homeDraws", 'i32', 0x274D8, 0),
    ("mParMatch.rivalryHistory.awayWins", 'i32', 0x274DC, 0),
    ("mParMatch.rivalryHistory.awayDraws", 'i32', 0x274E0, 0),
    ("mParMatch.rivalryHistory.matchesPlayed", 'i32', 0x274E4, 0),
    ("mParMatch.matchDateMonth", 'i32', 0x274E8, 0),
    (None, 'raw', 0x274EC, 16),
    ("mParMatch.mUseAwayGoalRule", 'flag', 0x274FC, 0),
    ("mParMatch.stadiumID", 'i32', 0x27500, 0),
    ("mParMatch.lighting", 'i32', 0x27504, 0),
    ("mParMatch.weather", 'i32', 0x27508, 0),
    ("mParMatch.tieMode", 'i32', 0x2750C, 0),
    ("mParMatch.simEngineRandomSeed", 'i32', 0x280F4, 0),
    ("mParMatch.disablePlayerInjuryTime", 'flag', 0x280F8, 0),
    ("mParMatch.existTutorialGoalMsg", 'flag', 0x280F9, 0),
    (None, 'text', 0x280FA, 1024),
]
TEAM_FIRST = [
    ("team.leagueId", 'i32', 0x1898, 0),
    ("team.dbId", 'i32', 0x189C, 0),
    ("team.assetID", 'i32', 0x18A0, 0),
    ("team.countryID", 'i32', 0x18A4, 0),
    ("team.customKitID", 'i32', 0x1928, 0),
    ("team.customClubCrestID", 'i32', 0x192C, 0),
    ("team.customClubBannerID", 'i32', 0x1930, 0),
    ("team.customKitLogo.teamLogoId", 'i32', 0x1A34, 0),
    (None, 'text', 0x1934, 256),
    (None, 'i32', 0x1A38, 0),
    (None, 'raw', 0x1A3C, 16),
    ("team.overrideTeamName", 'flag', 0x1A4C, 0),
    (None, 'text', 0x1A4D, 128),
    (None, 'text', 0x1ACD, 16),
    ("team.isUser", 'flag', 0x1ADD, 0),
    (None, 'raw', 0x11DA0, 44),
    ("team.teamKit.kitID", 'i32', 0x11DCC, 0),
    ("team.teamKit.transitionId", 'i32', 0x11DD0, 0),
    ("int(team.teamKit.nRenderingKit)", 'i32', 0x11DD4, 0),
    ("team.teamKit.nDryWet", 'i32', 0x11DD8, 0),
    ("team.teamKit.nWrinklePattern", 'i32', 0x11DDC, 0),
    ("team.teamKit.nCollarType", 'i32', 0x11DE0, 0),
    ("team.teamKit.nFontNumber", 'i32', 0x11DE4, 0),
    ("team.teamKit.nJerseyFrontNumberPlacement", 'i32', 0x11DE8, 0),
    ("team.teamKit.nJerseyBackNumberPlacement", 'i32', 0x11DEC, 0),
    ("team.teamKit.nJerseyNamePlacement", 'i32', 0x11DF0, 0),
    ("team.teamKit.nShortNumberPlacement", 'i32', 0x11DF4, 0),
    ("team.teamKit.jerseyNumberColorID", 'i32', 0x11DF8, 0),
    ("team.teamKit.shortsNumberColorID", 'i32', 0x11DFC, 0),
    ("team.teamKit.shortsNumberHotspotID", 'i32', 0x11E00, 0),
    ("team.teamKit.isHome", 'i32', 0x11E04, 0),
    ("team.teamStats.numCorners", 'i32', 0x11E08, 0),
    ("team.teamStats.numOffsides", 'i32', 0x11E0C, 0),
    ("team.teamStats.numShotAttempts", 'i32', 0x11E10, 0),
    ("team.teamStats.numShotsOnGoal", 'i32', 0x11E14, 0),
    ("team.teamStats.numGoals", 'i32', 0x11E18, 0),
    ("team.teamStats.numPassAttempts", 'i32', 0x11E1C, 0),
    ("team.teamStats.numPasses", 'i32', 0x11E20, 0),
    ("team.teamStats.numFouls", 'i32', 0x11E24, 0),
    ("team.teamStats.numYellowCards", 'i32', 0x11E28, 0),
    ("team.teamStats.numRedCards", 'i32', 0x11E2C, 0),
    ("team.teamStats.numTackleAttempts", 'i32', 0x11E30, 0),
    ("team.teamStats.numTackles", 'i32', 0x11E34, 0),
    ("team.teamStats.numPenaltyGoals", 'i32', 0x11E38, 0),
    ("team.teamStats.numSaves", 'i32', 0x11E3C, 0),
    ("team.teamStats.numGoalsConceded", 'i32', 0x11E40, 0),
    ("team.teamStats.numGoalKick", 'i32', 0x11E44, 0),
    ("team.teamStats.shootOutScore", 'i32', 0x11E48, 0),
    ("team.teamStats.possessionPercentage", 'i32', 0x11E4C, 0),
    ("team.teamStats.defposstime", 'i32', 0x11E50, 0),
    ("team.teamStats.attposstime", 'i32', 0x11E54, 0),
    ("team.teamStats.midposstime", 'i32', 0x11E58, 0),
    ("team.teamStats.leftposstime", 'i32', 0x11E5C, 0),
    ("team.teamStats.rightposstime", 'i32', 0x11E60, 0),
    ("team.teamStats.centerposstime", 'i32', 0x11E64, 0),
    ("int(team.teamStats.result)", 'i32', 0x11E68, 0),
    ("team.mCaptainId", 'i32', 0x121E0, 0),
    ("team.numInjured", 'i32', 0x121E4, 0),
    ("team.numSuspended", 'i32', 0x121E8, 0),
    ("team.numPlayers", 'i32', 0x121EC, 0),
    ("team.speechLanguage", 'i32', 0x121F0, 0),
    ("team.genericKitId", 'i32', 0x121F4, 0),
    ("team.ballType", 'i32', 0x121F8, 0),
    ("team.simRank", 'i32', 0x121FC, 0),
    ("team.points", 'i32', 0x12200, 0),
    ("team.rank", 'i32', 0x12204, 0),
    ("team.teamChemistry", 'i32', 0x12208, 0),
    ("team.teamsinleague", 'i32', 0x1220C, 0),
    ("team.gamesplayed", 'i32', 0x12210, 0),
    ("team.leagueGamesPlayed", 'i32', 0x12214, 0),
    ("team.numOfTransfersIn", 'i32', 0x12218, 0),
    ("team.prevMatchResultsCount", 'i32', 0x1221C, 0),
]
TEAM_SECOND = [
    ("team.wins", 'i32', 0x12234, 0),
    ("team.losses", 'i32', 0x12238, 0),
    ("team.draws", 'i32', 0x1223C, 0),
    ("team.maxleagueposifwin", 'i32', 0x12240, 0),
    ("team.maxleagueposifdraw", 'i32', 0x12244, 0),
    ("team.maxleagueposiflose", 'i32', 0x12248, 0),
    ("team.minleagueposifwin", 'i32', 0x1224C, 0),
    ("team.minleagueposifdraw", 'i32', 0x12250, 0),
    ("team.minleagueposiflose", 'i32', 0x12254, 0),
    ("team.aggregategoals", 'i32', 0x12258, 0),
    ("team.formationIndexInDb", 'i32', 0x1225C, 0),
    ("int(team.mentality)", 'i32', 0x12260, 0),
    (None, 'raw', 0x12264, 12),
    (None, 'raw', 0x12270, 20),
    ("team.mNumPkShootoutKickers", 'i32', 0x12284, 0),
    (None, 'raw', 0x12288, 44),
    ("team.initialFormation", 'i32', 0x122B4, 0),
    ("int(team.initialMentality)", 'i32', 0x122B8, 0),
    (None, 'raw', 0x122BC, 12),
    (None, 'raw', 0x122C8, 20),
    (None, 'raw', 0x122DC, 20),
    (None, 'raw', 0x122F0, 16),
    ("team.hasLicensedBanner", 'flag', 0x12300, 0),
    ("team.isFirstGameInTournament", 'flag', 0x12301, 0),
    ("team.nextPlayerLossWillForfeit", 'flag', 0x12302, 0),
    ("team.forfeit", 'flag', 0x12303, 0),
]
TEAM_DEKES = [
    ("team.dekeEnergyPenalty", 'i32', 0x1890, 0),
    ("team.dekeCoolTimeInSecs", 'i32', 0x1894, 0),
]
PLAYER_FIRST = [
    (None, 'text', 0x100, 128),
    ("player.numEntitlements", 'i32', 0x180, 0),
]
PLAYER_SECOND = [
    ("player.dbId", 'i32', 0x684, 0),
    ("int(player.mDbPosition)", 'i32', 0x688, 0),
    ("int(player.mInitialDbPosition)", 'i32', 0x68C, 0),
    ("int(player.mDbPreferredPosition)", 'i32', 0x690, 0),
    ("player.mTeamSide", 'i32', 0x694, 0),
    ("player.assetID", 'i32', 0x698, 0),
    ("player.hasOriginalName", 'flag', 0x69C, 0),
    ("player.playerStats.numMinutesPlayed", 'i32', 0x74C, 0),
    ("player.playerStats.numShotAttempts", 'i32', 0x750, 0),
    ("player.playerStats.numShotsOnGoal", 'i32', 0x754, 0),
    ("player.playerStats.numGoals", 'i32', 0x75C, 0),
    ("player.playerStats.numSeasonGoals", 'i32', 0x760, 0),
    ("player.playerStats.numCupGoals", 'i32', 0x764, 0),
    ("player.playerStats.numOwnGoals", 'i32', 0x768, 0),
    ("player.playerStats.numPenaltyGoals", 'i32', 0x76C, 0),
    ("player.playerStats.numAssists", 'i32', 0x774, 0),
    ("player.playerStats.numPassAttempts", 'i32', 0x778, 0),
    ("player.playerStats.numPasses", 'i32', 0x780, 0),
    ("player.playerStats.numFouls", 'i32', 0x78C, 0),
    ("player.playerStats.numFoulsAgainst", 'i32', 0x790, 0),
    ("player.playerStats.numYellowCards", 'i32', 0x794, 0),
    ("player.playerStats.numRedCards", 'i32', 0x798, 0),
    ("player.playerStats.numTackleAttempts", 'i32', 0x79C, 0),
    ("player.playerStats.numTackles", 'i32', 0x7A0, 0),
    ("player.playerStats.numSaves", 'i32', 0x7A4, 0),
    ("player.playerStats.numGoalsConceded", 'i32', 0x7A8, 0),
    ("player.playerStats.numTouches", 'i32', 0x7AC, 0),
    ("player.playerStats.numClearences", 'i32', 0x7B8, 0),
    ("player.playerStats.numOffsides", 'i32', 0x7BC, 0),
    ("player.playerStats.isFirstAppearance", 'flag', 0x7C0, 0),
    ("player.weight", 'i32', 0x800, 0),
    ("player.height", 'i32', 0x804, 0),
    ("player.age", 'i32', 0x808, 0),
    ("player.isLeftFooted", 'flag', 0x80C, 0),
    ("player.isSuspended", 'flag', 0x80D, 0),
    ("player.isBeingSubbed", 'flag', 0x80E, 0),
    ("player.isEjected", 'flag', 0x80F, 0),
    ("player.isStarter", 'flag', 0x810, 0),
    ("int(player.rosterType)", 'i32', 0x814, 0),
    ("player.isInjured", 'flag', 0x818, 0),
    ("player.injuredPart", 'i32', 0x81C, 0),
    ("player.ejectedgametime", 'i32', 0x820, 0),
    ("player.fatigue", 'i32', 0x824, 0),
    ("player.morale", 'i32', 0x828, 0),
    ("player.injurySeverity", 'i32', 0x82C, 0),
    (None, 'raw', 0x830, 37),
    ("player.markPlayerDBId", 'i32', 0x87C, 0),
    ("player.initialMarkPlayerDBId", 'i32', 0x880, 0),
    ("int(player.mStyle)", 'i32', 0x884, 0),
    ("player.mStyleSkill", 'i32', 0x888, 0),
    ("player.celebration", 'i32', 0x88C, 0),
    ("player.initialFatigue", 'i32', 0x890, 0),
    ("player.initialMorale", 'i32', 0x894, 0),
    ("player.initialRedCards", 'i32', 0x898, 0),
    ("player.initialInjured", 'flag', 0x89C, 0),
]
DIFFICULTY_ARRAYS = [
    ("mParMatch.mDifficultySettings.cpuBadPassPercent[i]", 0x26990),
    ("mParMatch.mDifficultySettings.cpuSetplayAggression[i]", 0x269A4),
    ("mParMatch.mDifficultySettings.cpuSetplayAccuracy[i]", 0x269B8),
    ("mParMatch.mDifficultySettings.cpuGoalieSkill[i]", 0x269CC),
    ("mParMatch.mDifficultySettings.cpuBadTacklePercent[i]", 0x269E0),
    ("mParMatch.mDifficultySettings.cpuBadMarkballPercent[i]", 0x269F4),
    ("mParMatch.mDifficultySettings.cpuInterceptSkill[i]", 0x26A08),
    ("mParMatch.mDifficultySettings.cpuClosedownSpeedScale[i]", 0x26A1C),
    ("mParMatch.mDifficultySettings.cpuGoodClosedownPercent[i]", 0x26A30),
    ("mParMatch.mDifficultySettings.cpuNormalSprintPercent[i]", 0x26A44),
    ("mParMatch.mDifficultySettings.cpuAggressiveDifTeamTime[i]", 0x26A58),
    ("mParMatch.mDifficultySettings.cpuAggressiveDifPlayerTime[i]", 0x26A6C),
    ("mParMatch.mDifficultySettings.cpuCall2ndDefenderTime[i]", 0x26A80),
    ("mParMatch.mDifficultySettings.cpuMinTimeUpdatingFreedir[i]", 0x26A94),
    ("mParMatch.mDifficultySettings.cpuMinTimeUpdatingTactic[i]", 0x26AA8),
    ("mParMatch.mDifficultySettings.cpuMinTimeUpdatingRelayTactic[i]", 0x26ABC),
    ("mParMatch.mDifficultySettings.cpuMinTimeReleaseBall[i]", 0x26AD0),
    ("mParMatch.mDifficultySettings.cpuTimeStartToAvoidFromJostling[i]", 0x26AE4),
    ("mParMatch.mDifficultySettings.cpuFrequencyUsingSpecialDribble[i]", 0x26AF8),
    ("mParMatch.mDifficultySettings.cpuLimitMarkedRatingToClearance[i]", 0x26B0C),
    ("mParMatch.mDifficultySettings.cpuMinTimeUnmarkedLongShot[i]", 0x26B20),
    ("mParMatch.mDifficultySettings.cpuActionErrorRate[i]", 0x26B34),
    ("mParMatch.mDifficultySettings.cpuShotActionSkill[i]", 0x26B48),
    ("mParMatch.mDifficultySettings.cpuPressMaxDistNormalTactics[i]", 0x26B5C),
    ("mParMatch.mDifficultySettings.cpuPressMaxDistPressTactics[i]", 0x26B70),
    ("mParMatch.mDifficultySettings.cpuMaxNumDribblerCoverer[i]", 0x26B84),
    ("mParMatch.mDifficultySettings.cpuMarkAttackMaxNonSprintSpeed[i]", 0x26B98),
    ("mParMatch.mDifficultySettings.cpuMinThreatForPressingInDangerousSituation[i]", 0x26BAC),
    ("mParMatch.mDifficultySettings.cpuMinThreatForManMarking[i]", 0x26BC0),
    ("mParMatch.mDifficultySettings.cpuMarkAttackMinDist[i]", 0x26BD4),
    ("mParMatch.mDifficultySettings.cpuMarkAttackMinDistInBox[i]", 0x26BE8),
    ("mParMatch.mDifficultySettings.cpuInAirJostleMaxEngagingTime[i]", 0x26BFC),
    ("mParMatch.mDifficultySettings.cpuInAirJostleMaxNotEngagingTime[i]", 0x26C10),
    ("mParMatch.mDifficultySettings.cpuDefenderSpeedRatioDuringTransition[i]", 0x26C24),
    ("mParMatch.mDifficultySettings.cpuMinMarkBallContainDist[i]", 0x26C38),
    ("mParMatch.mDifficultySettings.cpuForwardTrapMaxTimeAdvance[i]", 0x26C4C),
    ("mParMatch.mDifficultySettings.cpuUseTransitionPressure[i]", 0x26C60),
    ("mParMatch.mDifficultySettings.humanGoalieSkill[i]", 0x26C74),
    ("mParMatch.mDifficultySettings.humanInterceptSkill[i]", 0x26C88),
    ("mParMatch.mDifficultySettings.userMatchHumanGoalieSkill[i]", 0x26C9C),
    ("mParMatch.mDifficultySettings.userMatchTackleDist[i]", 0x26CB0),
    ("mParMatch.mDifficultySettings.userMatchHumanInterceptSkill[i]", 0x26CC4),
]



def team_walk(rec, t):
    team = TEAMS + TEAM_STRIDE * t
    acc = Acc()
    for k in range(4):
        item = team + ITEM_STRIDE * k
        walk(acc, rec, item, [
            (None, "text", 0, 128), ("type", "i32", 0x80, 0), ("trigger", "i32", 0x84, 0),
            ("state", "i32", 0x88, 0), ("counter", "i32", 0x8C, 0), ("threshold", "i32", 0x90, 0),
            (None, "raw", 0xBC, 40), (None, "raw", 0x94, 40), (None, "text", 0x598, 128)])
    walk(acc, rec, team, TEAM_FIRST)
    acc.data(rec[team + 0x12220:team + 0x12220 + clamp(i32(rec, team + 0x1221C), 20)])
    walk(acc, rec, team, TEAM_SECOND)
    for m in range(4):
        acc.int32(i32(rec, team + 0x1880 + 4 * m))
    walk(acc, rec, team, TEAM_DEKES)
    slots = []
    for p in range(30):
        slot = team + PLAYERS + PLAYER_STRIDE * p
        pacc = Acc()
        walk(pacc, rec, slot, PLAYER_FIRST)
        for j in range(clamp(i32(rec, slot + 0x180), 10)):
            fold(pacc, rec, slot, (None, "text", 0x184 + 128 * j, 128))
        walk(pacc, rec, slot, PLAYER_SECOND)
        slots.append(pacc.sum)
    for k in range(4):
        f = team + FORMATIONS + FORMATION_STRIDE * k
        for j in range(10):
            for axis in range(2):
                v = struct.unpack_from("<f", rec, f + 32 + 8 * j + 4 * axis)[0]
                acc.int32(int(v * 100.0))
        walk(acc, rec, f, [(None, "raw", 112, 40), (None, "raw", 132, 40), (None, "raw", 152, 40),
                           ("using", "flag", 160, 0), ("enabled", "flag", 161, 0), ("base", "i16u", 162, 0)])
    return acc.sum, slots


def digest(rec):
    match = Acc()
    match.int32(10)
    match.int32(i32(rec, 0x24620))
    for i in range(9):
        a = ADBOARDS + ADBOARD_STRIDE * i
        walk(match, rec, a, [(None, "text", 0, 64), (None, "text", 72, 32),
                             ("text", "u32", 64, 0), ("bg", "u32", 68, 0)])
    walk(match, rec, 0, MATCH_BODY)
    for level in range(5):
        for _label, array in DIFFICULTY_ARRAYS:
            match.int32(i32(rec, array + 4 * level))
    for u in range(6):
        for t in range(10):
            fold(match, rec, 0, (None, "text", USERS + USER_STRIDE * u + 52 + 128 * t, 128))
    teams = [team_walk(rec, 0), team_walk(rec, 1)]
    match.int32(i32(rec, USER_COUNT))
    for i in range(clamp(i32(rec, USER_COUNT), 6)):
        u = USERS + USER_STRIDE * i
        walk(match, rec, u, [(None, "text", 0, 32), ("id", "i32", 0x28, 0), ("config", "i32", 0x2C, 0),
                             ("side", "i32", 0x24, 0), ("assists", "i32", 0x538, 0),
                             ("mouse", "flag", 0x53C, 0), ("leader", "flag", 0x53D, 0)])
    out = [match.sum]
    for team_sum, slots in teams:
        out.append(team_sum)
        out.extend(slots)
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: checksum.py RECORD")
    with open(sys.argv[1], "rb") as f:
        rec = f.read()
    if len(rec) != RECORD_BYTES:
        sys.exit("%s: %d bytes, not a match record" % (sys.argv[1], len(rec)))
    print(digest(rec).hex())


if __name__ == "__main__":
    main()
