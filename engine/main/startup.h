#pragma once
// The engine's start-up on the client's thread and its shutdown: the
// settings store and its defaults, the ini files, the data paths, the shell's
// window, the seeds, the language, the data files every match needs, the
// fonts and the hand-over to the client.
#include <cstddef>
#include <cstdint>

// The values of the client's initialisation record start-up reads.
struct MAIN_InitRecord {
  std::uint8_t windowed = 0;
  std::int32_t interfaceLanguage = 0;  // "LANG_UI"
  std::int32_t localeSelector = 0;     // chooses the locale settings file
};
void MAIN_setInitRecord(const MAIN_InitRecord& record);

// Runs the whole start-up; returns 0 whether or not it succeeded.
int MAIN_start();
void MAIN_init();
// False when no usable display device exists.
bool MAIN_initBackEnd();
void MAIN_loadIniFiles();
void MAIN_setLanguage();
void MAIN_loadDataFiles();
// Null buffer when the name does not resolve or the file is empty.
void MAIN_loadDataFile(const char* logicalName, void** buffer, std::size_t alignment);
void MAIN_freeDataFiles();
void MAIN_initFrontEnd();
void MAIN_resetFrontEnd();
void MAIN_loadFonts();
std::int32_t MAIN_loadFont(const char* path);
void MAIN_freeFonts();
void MAIN_shutdown();

// The locale settings file of a locale selector.
const char* MAIN_localeFile(std::int32_t selector);

// Engine-wide state that start-up sets and the loops read.
extern std::int32_t g_mainBusy;           // a match is running
extern std::int32_t g_mainDataFilesLoaded;
extern std::int32_t g_mainProductId;
extern std::int32_t g_mainFonts[2];       // slot 0 body, slot 1 regional; -1 none
struct MAIN_AutoExit {
  std::int32_t enabled, frontEndPasses, backEndPasses, timeoutFrames, phase, frames;
};
extern MAIN_AutoExit g_mainAutoExit;

// The data-file buffers of start-up, by logical name.
struct MAIN_DataFile {
  const char* logicalName;
  std::size_t alignment;  // 0: the default
  void* buffer;
  std::uint64_t size;
};
constexpr int MAIN_DATA_FILES = 7;
extern MAIN_DataFile g_mainDataFiles[MAIN_DATA_FILES];
extern std::int32_t g_mainMotionArchive;  // the mounted "motion.big", 0 when none

// The engine variables bound to settings keys: every change of the key
// reaches the variable. Null for a key that is not bound.
std::int32_t* MAIN_boundInt(const char* key);
float* MAIN_boundFloat(const char* key);

// The font table fonts are registered in: each entry holds the font's file
// bytes; a handle is the entry's index.
struct MAIN_FontEntry {
  void* data;
  std::uint64_t size;
};
const MAIN_FontEntry* MAIN_fontEntry(std::int32_t handle);
extern std::int32_t g_mainFontTableChanged;

// Calls into subsystems that come after start-up in the build (vector-UI,
// online play, input devices, the quick-result table, the command stream,
// cameras, the event bus, the scene renderer, the texture manager, the
// front-end hand-over). Each is installed by its owner; a seam nobody
// installed is logged once per process and skipped.
using MAIN_SeamFn = void (*)();
void MAIN_setSeam(const char* name, MAIN_SeamFn fn);
void MAIN_callSeam(const char* name);
