#pragma once
// The built-in setting values that start-up writes before any settings
// file is read: ten typed sets, each one operation. The ini files, the
// locale file and the command line read afterwards replace what they name.
#include <cstddef>
#include <cstdint>

#include "engine/platform/settings/settings.h"

struct SettingDefault {
  const char* key;
  std::int32_t type;  // Settings::INT, FLOAT or STRING
  std::int32_t i;
  float f;
  const char* s;
};

struct DefaultSet {
  const char* name;
  const SettingDefault* rows;
  std::size_t count;
};

// In the order start-up writes them.
extern const DefaultSet kDefaultSets[10];

// Writes a set's rows in order with the store's typed set operations.
void MAIN_writeDefaults(const DefaultSet& set);

void MAIN_setCpuDefaults();
void MAIN_setUserDefaults();
void MAIN_setRenderConfigDefaults();
void MAIN_setRenderDefaults();
void MAIN_setMiscDefaults();
void MAIN_setPlayerDefaults();
void MAIN_setGameDefaults();
void MAIN_setGameplayDefaults();
void MAIN_setEmotionDefaults();
void MAIN_setDazuriDefaults();
