#pragma once
// The runtime's host interface records: the callback table the host fills and
// the table sizes it may change, plus the export mark of the runtime's classes.
#include <cstdint>

// The runtime's classes and entry points are exported by the engine library.
#define KEL_API __attribute__((visibility("default")))

struct MovieLoadHandle;
class KelValue;

// The text layout request a text field fills and hands to slot 18, in the
// record's order. The host writes the fields marked as its results (the
// front end's host writes none of them, and they keep what the runtime put
// there).
struct KelTextSpriteRequest {
  const char* fontName = nullptr;  // UTF-8, or null for no font
  float left = 0, top = 0, right = 0, bottom = 0;
  std::uint32_t fontHeight = 0;
  std::int32_t autoSize = 3;
  std::int32_t maxScroll = 1;  // result
  std::int32_t further = 0;    // result
  std::int32_t multiline = 0;
  std::int32_t wordWrap = 0;
  std::uint32_t colour = 0xff000000u;  // ARGB
  std::uint32_t backgroundColour = 0xffffffffu;
  std::uint32_t borderColour = 0xff000000u;
  std::int32_t background = 0, border = 0;
  float textWidth = 0, textHeight = 0;  // results
  float size = 12;
  std::int32_t scroll = 1;
  const char* text = "";  // UTF-8
  std::uint32_t changeFlags = 0;
  void* previous = nullptr;
  // The text format's four remaining words; the first is the layout word.
  std::uint32_t layout = 0;
  std::int32_t format[3] = {-1, -1, -1};
};

// The host's 44 callbacks, slot by slot. A slot marked "may be empty" is
// tested before each call; memFreeSized is filled in by KelInitialize when
// the host leaves it empty; the rest must be present.
struct KelUserFunctions {
  void* (*memAlloc)(unsigned size);                                     // 0
  void (*memFree)(void* block);                                         // 1
  void (*memFreeSized)(void* block, unsigned size);                     // 2
  void* reserved3;                                                      // 3
  void (*setBackgroundColour)(std::uint32_t colour);                    // 4
  void (*trace)(const char* format, ...);                               // 5
  void* reserved6;                                                      // 6
  void* reserved7;                                                      // 7
  void (*loadMovie)(const char* name, MovieLoadHandle* movie);          // 8
  void (*releaseMovie)(int hostSlot);                                   // 9
  void (*movieLinked)(void* constData);                                 // 10
  void (*movieAttached)(const char* movie, const char* clip);           // 11 may be empty
  void (*fsCommand)(const char* command, const char* arguments);        // 12
  char* (*loadVariables)(const char* url);                              // 13 host text
  char* (*loadVariablesNoUrl)();                                        // 14 host text
  void (*externSet)(const char* member, const char* value);             // 15
  char* (*externGet)(const char* member);                               // 16 host text
  void (*sendVariables)(const char* url, const char* target, const char* method,
                        const char* variables, int flag);               // 17
  void* (*createTextSprite)(KelTextSpriteRequest* request);             // 18
  void (*destroyTextSprite)(void* sprite, int flags);                   // 19
  void (*drawTextSprite)(void* sprite, int maskMode);                   // 20
  void (*drawGeometry)(void* renderObject);                             // 21
  void* (*getSound)(int hostSlot, int character, const char* exportName);  // 22
  void (*releaseSound)(void* sound);                                    // 23
  void (*startSound)(void* sound, int flags);                           // 24
  void (*startSoundById)(int hostSlot, int soundId);                    // 25
  void* (*getImage)(int hostSlot, int character);                       // 26
  void (*releaseImage)(void* image);                                    // 27
  void (*bindImage)(int hostSlot, int character, void* image);          // 28
  void* (*getShape)(int hostSlot, int character);                       // 29
  void (*releaseShape)(void* renderData);                               // 30
  void (*setTransform)(const float* matrix6);                           // 31
  void (*setColourTransform)(const float* transform8);                  // 32
  void (*drawShape)(void* renderData, int maskMode);                    // 33
  void (*customControlRender)(const char* type, const char* target, void* renderData,
                              const char* variables);                   // 34
  bool (*customControlWantsProperties)(void* renderData);               // 35 may be empty
  bool (*shapeHitTest)(float x, float y, KelValue* clip);               // 36
  void (*getDateTime)(void* out, int local);                            // 37
  int (*getBytesTotal)(const char* url, int kind);                      // 38
  int (*getBytesLoaded)(const char* url, int kind);                     // 39
  void* reserved40;                                                     // 40
  void (*undefinedVariable)(const char* name);                          // 41 may be empty
  float (*stageHeight)();                                               // 42
  float (*stageWidth)();                                                // 43
};
static_assert(sizeof(KelUserFunctions) == 44 * sizeof(void*), "44 callback slots");

// The table the host fills before KelInitialize; it must stay valid until
// KelShutdown has returned.
KEL_API extern KelUserFunctions g_KelUserFunctions;

// Table sizes of the runtime; the defaults are those of a plain start.
struct KEL_API KelInitParameters {
  std::int32_t reserved1 = 512;        // read by nothing
  std::int32_t reserved2 = 512;        // read by nothing
  std::int32_t reserved3 = 64;         // read by nothing
  std::int32_t actionQueue = 256;      // animation pool's action queue entries
  std::int32_t intervalTimers = 64;    // interval-timer records
  std::int32_t buttonHitList = 256;    // button hit list entries; 0 = no list
  std::int32_t newInstances = 384;     // new-instance list entries
  std::int32_t inputLog = 64;          // input log words
  std::int32_t operandStack = 384;     // interpreter operand stack entries
  std::int32_t smallStacks = 32;       // each of the three small stacks
  std::int32_t pendingValues = 256;    // pending-value stack entries
  std::int32_t internBuckets = 1024;   // interned-string table buckets
  std::int32_t registers = 128;        // interpreter registers
  std::int32_t spriteCache = 8;        // removed-sprite cache; 0 = none
  bool textFieldOption3 = false;       // default of text-field option bit 3
};
