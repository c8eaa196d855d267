// Writing the built-in setting sets.
#include "engine/main/defaults.h"

// Writes a set row by row into the shared settings store, picking the typed setter from the row's
// type; a type that is neither INT nor FLOAT is written as a string. When a key appears twice, the
// later row wins.
void MAIN_writeDefaults(const DefaultSet& set) {
  Settings& s = Settings::Instance();
  for (std::size_t i = 0; i < set.count; ++i) {
    const SettingDefault& d = set.rows[i];
    if (d.type == Settings::INT)
      s.SetInt(d.key, d.i);
    else if (d.type == Settings::FLOAT)
      s.SetFloat(d.key, d.f);
    else
      s.SetString(d.key, d.s);
  }
}

// Each wrapper picks its set by a fixed index, so the order of kDefaultSets and these numbers must
// change together.
void MAIN_setCpuDefaults() { MAIN_writeDefaults(kDefaultSets[0]); }
void MAIN_setUserDefaults() { MAIN_writeDefaults(kDefaultSets[1]); }
void MAIN_setRenderConfigDefaults() { MAIN_writeDefaults(kDefaultSets[2]); }
void MAIN_setRenderDefaults() { MAIN_writeDefaults(kDefaultSets[3]); }
void MAIN_setMiscDefaults() { MAIN_writeDefaults(kDefaultSets[4]); }
void MAIN_setPlayerDefaults() { MAIN_writeDefaults(kDefaultSets[5]); }
void MAIN_setGameDefaults() { MAIN_writeDefaults(kDefaultSets[6]); }
void MAIN_setGameplayDefaults() { MAIN_writeDefaults(kDefaultSets[7]); }
void MAIN_setEmotionDefaults() { MAIN_writeDefaults(kDefaultSets[8]); }
void MAIN_setDazuriDefaults() { MAIN_writeDefaults(kDefaultSets[9]); }
