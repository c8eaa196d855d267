// The audio message catalogue's names and name ids, which the module image
// holds and the engine compares: the engine and the image builder read the
// same table, so a wrong id would agree with itself. Here each is checked
// against the image's own values.
#include "engine/audio/format/abkformat.h"
#include "engine/audio/format/catalogue.h"

#include <gtest/gtest.h>


namespace {

struct NameId {
  const char* name;
  std::uint16_t id;
};

const NameId kEvents[] = {
    {"ducker_BEGIN", 7011}, {"ducker_END", 4995}, {"pause_BEGIN", 20200}, {"pause_END", 8603},
    {"crowd_streamloop_BEGIN", 32764}, {"crowd_streamloop_END", 9137}, {"Crowdevt_Cheer_BEGIN", 29184},
    {"Crowdevt_Cheer_END", 1799}, {"Crowdevt_Applause_BEGIN", 13300}, {"Crowdevt_Applause_END", 7731},
    {"Crowdevt_Boos_BEGIN", 13778}, {"Crowdevt_Boos_END", 5324}, {"Crowdevt_HomeGoal_BEGIN", 8291},
    {"Crowdevt_HomeGoal_END", 30809}, {"Crowdevt_Shot_BEGIN", 6058}, {"Crowdevt_Shot_END", 13516},
    {"Tunnel_EQ_On", 24621}, {"Tunnel_EQ_Off", 17387}, {"Shame_On", 17185}, {"Shame_Off", 8609},
};

const NameId kClasses[] = {
    {"sfx_kick", 26904}, {"sfx_bounce", 9276}, {"sfx_chest", 7777}, {"sfx_head", 32496}, {"sfx_catch", 26873},
    {"sfx_net", 26622}, {"sfx_pass", 13318}, {"sfx_post", 25368}, {"sfx_punch", 4905}, {"sfx_slide", 7121},
    {"sfx_trap", 3789}, {"sfx_whistle", 4284}, {"sfx_collision", 14291}, {"sfx_transition", 14775},
    {"ducker", 14250}, {"pause", 32127}, {"music_loadloop", 6304}, {"retroscreen", 4083}, {"crowd_ramloop", 21836},
    {"crowd_streamloop", 4594}, {"rainloop", 16642}, {"Crowdevt_Cheer", 5551}, {"visim_cheer", 20063},
    {"visim_goal", 18593}, {"visim_crowdLoop", 4249}, {"visim_oh", 13586}, {"visim_applause", 12859},
    {"visim_boos", 31949}, {"visim_whistle", 30556}, {"Crowdevt_Applause", 1229}, {"Crowdevt_Boos", 18875},
    {"Crowdevt_Heckles", 19368}, {"Crowdevt_Whistles", 30211}, {"Crowdevt_Endmatch_Whistles", 21342},
    {"Crowdevt_Oh_Long", 9530}, {"Crowdevt_Oh_Short", 23445}, {"Crowdevt_jeers", 30665},
    {"Crowdevt_HomeGoal", 21259}, {"sfx_Taunts", 20868}, {"Crowdevt_Shot", 19385}, {"crowdevt_multiplepasses", 3412},
    {"crowdevt_angry", 16131}, {"practicepitch", 18231}, {"NIS_PlayersArgue", 22056},
    {"NIS_PlayersCelebrate", 25971}, {"playercalls00", 15704}, {"playercalls01", 27993}, {"playercalls02", 7514},
    {"playercalls03", 19803}, {"playercalls04", 15711}, {"playercalls05", 27998}, {"playercalls06", 7517},
    {"playercalls07", 19804}, {"playercalls08", 15702}, {"playercalls09", 27991}, {"playercalls10", 32201},
    {"playercalls11", 11720}, {"playercalls12", 24011}, {"playercalls13", 3530}, {"confirm", 31628},
    {"leftright", 26040}, {"updown", 15883}, {"sideselect", 19786}, {"cancel", 2623}, {"error", 19259},
    {"whoosh", 11506}, {"keyboard", 11523}, {"elements_DarkAfrica", 30130}, {"elements_MiddleEast", 13166},
    {"elements_FarEast", 2270}, {"elements_CentralAsia", 15616}, {"elements_StandardEurope", 23207},
    {"elements_ScandanavianEurope", 10004}, {"elements_NorthAmerica", 11302}, {"elements_Caribbean", 723},
    {"elements_CentralAmerica", 31644}, {"elements_Oceania", 30066}, {"elements_SouthAmerica", 3998},
    {"NIS_FLASH", 11079}, {"fadein", 4053}, {"fadeout", 10176}, {"paper", 12551}, {"signature", 16222},
    {"paneselect", 2372},
};

const NameId kVariables[] = {
    {"gMaster_volume", 5714}, {"g_elements_volume", 22014}, {"gPlayerCalls_master_volume", 6356},
    {"gPitch_sfx_master_volume", 22384}, {"gsfx_kick_volume", 16418}, {"gsfx_kick_funny_volume", 1930},
    {"gsfx_taunts_volume", 4624}, {"gsfx_bounce_volume", 31920}, {"gsfx_chest_volume", 8110},
    {"gsfx_head_volume", 31097}, {"gsfx_catch_volume", 18823}, {"gsfx_net_volume", 26304},
    {"gsfx_pass_volume", 13648}, {"gsfx_pass_funny_volume", 16396}, {"gsfx_post_volume", 30421},
    {"gsfx_post_funny_volume", 6742}, {"gsfx_punch_volume", 30959}, {"gsfx_slide_volume", 6790},
    {"gsfx_slide_funny_volume", 28874}, {"gsfx_trap_volume", 10774}, {"gsfx_whistle_volume", 2321},
    {"gsfx_collision_volume", 22733}, {"gsfx_collision_funny_volume", 17597}, {"gsfx_transition_volume", 24695},
    {"gcrowd_ramloop_volume", 2189}, {"gCrowd_streamloop_volume", 18940}, {"gCrowdevt_Cheer_volume", 28388},
    {"gCrowdevt_Boos_volume", 5427}, {"gCrowdevt_Heckles_volume", 1508}, {"gCrowdevt_HeckleVox_volume", 6044},
    {"gCrowdevt_Whistles_volume", 1533}, {"gCrowdevt_Oh_Short_volume", 2943}, {"gCrowdevt_Oh_Long_volume", 26160},
    {"gCrowdevt_Applause_volume", 10825}, {"gCrowdevt_HomeGoal_volume", 30281}, {"gCrowdevt_Shot_volume", 3251},
    {"gPracticePitch_volume", 29511}, {"gRain_volume", 6706}, {"gRainloop_Intensity", 27718},
    {"gThunder_volume", 26718}, {"gCrowdloop_Intensity", 11409}, {"gMusic_loadloop_volume", 1817},
    {"gFESFX_retro_volume", 19451}, {"gNIS_PlayersArguing_volume", 19737}, {"gNIS_PlayersCelebrate_volume", 13056},
    {"Element_On", 30282}, {"PlayerCall_On", 18078}, {"gFESFX_Master_volume", 26757}, {"gFESFX_cancel_volume", 90},
    {"gFESFX_error_volume", 957}, {"gFESFX_confirm_volume", 4006}, {"gFESFX_leftright_volume", 17221},
    {"gFESFX_updown_volume", 27517}, {"gFESFX_sideselect_volume", 15327}, {"gBESFX_Master_volume", 15863},
    {"gBESFX_confirm_volume", 10995}, {"gBESFX_updown_volume", 15887}, {"gBESFX_whoosh_volume", 13423},
    {"gFESFX_whoosh_volume", 24861}, {"gFESFX_keyboard_volume", 13636}, {"gFESFX_fillin_volume", 9224},
    {"gFESFX_counter_volume", 16187}, {"gFESFX_stamp_volume", 18567}, {"gCrowdevt_jeers_volume", 30202},
    {"gCrowdevt_multiplepasses_volume", 28385}, {"gCrowdevt_angry_volume", 31568}, {"gSFX_Taunt_Volume", 25667},
    {"gVisim_Cheer_Volume", 14190}, {"gVisim_Goal_Volume", 30300}, {"gVisim_CrowdLoop_Volume", 8779},
    {"gVisim_Oh_Volume", 13325}, {"gVisim_Applause_Volume", 28857}, {"gVisim_Boos_Volume", 29882},
    {"gVisim_Whistle_Volume", 23453}, {"gNIS_Flash_Volume", 19761}, {"Tunnel_EQ_FREQ", 31996},
    {"Tunnel_EQ_FREQ_2", 1426}, {"gFESFX_fadein_volume", 9793}, {"gFESFX_fadeout_volume", 26573},
    {"gFESFX_paper_volume", 8550}, {"gFESFX_signature_volume", 10531}, {"gFESFX_paneselect_volume", 19901},
    {"gThunder_TimeMult", 16651}, {"gCrowdevt_EndMatch_Whistles", 9026},
};

template <std::size_t N>
void ExpectTable(const char* what, const AudioMsgEntry* entries, int count, const NameId (&want)[N]) {
  ASSERT_EQ(std::size_t(count), N) << what;
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_STREQ(entries[i].name, want[i].name) << what << " " << i;
    EXPECT_EQ(entries[i].nameId, want[i].id) << what << " " << want[i].name;
  }
}

TEST(AudioCatalogue, NamesAndNameIdsAreTheModuleImages) {
  EXPECT_EQ(ABK_CATALOGUE_MODULE, 28024);
  ExpectTable("event", kAudioEvents, AUDIO_EVENT_COUNT, kEvents);
  ExpectTable("class", kAudioClasses, AUDIO_CLASS_COUNT, kClasses);
  ExpectTable("variable", kAudioVariables, AUDIO_VARIABLE_COUNT, kVariables);
}

}  // namespace
