#pragma once
// The type codes of script values (bits 0-5 of the value word), one per kind.
// No value is made with 0, 2, 33, 34, 37, 40 or 43-63.

enum KelVirtualFunctionTable_Indices : int {
  KEL_TYPE_STRING = 1,
  KEL_TYPE_NONE = 3,  // the undefined value
  KEL_TYPE_REGISTER = 4,
  KEL_TYPE_BOOLEAN = 5,
  KEL_TYPE_FLOAT = 6,
  KEL_TYPE_INTEGER = 7,
  KEL_TYPE_LOOKUP = 8,
  KEL_TYPE_NATIVE_FUNCTION = 9,
  KEL_TYPE_SCRIPT_FUNCTION = 10,
  KEL_TYPE_EXTERN = 11,
  KEL_TYPE_CIH_SHAPE = 12,  // display objects: 12 to 19
  KEL_TYPE_CIH_SPRITE = 13,
  KEL_TYPE_CIH_BUTTON = 14,
  KEL_TYPE_CIH_TEXT_FIELD = 15,
  KEL_TYPE_CIH_STATIC_TEXT = 16,
  KEL_TYPE_CIH_MORPH = 17,
  KEL_TYPE_CIH_MOVIE = 18,
  KEL_TYPE_CIH_WAITING_LEVEL = 19,
  KEL_TYPE_FRAME_STACK = 20,
  KEL_TYPE_SOUND = 21,
  KEL_TYPE_ARRAY = 22,
  KEL_TYPE_MATH = 23,
  KEL_TYPE_KEY = 24,
  KEL_TYPE_GLOBAL = 25,
  KEL_TYPE_SCRIPT_COLOUR = 26,
  KEL_TYPE_OBJECT = 27,  // also the head of a display list
  KEL_TYPE_PROTOTYPE = 28,
  KEL_TYPE_DATE = 29,
  KEL_TYPE_MOVIECLIP = 30,
  KEL_TYPE_MOUSE = 31,
  KEL_TYPE_XML = 32,  // XML nodes and documents
  KEL_TYPE_LOADVARS = 35,
  KEL_TYPE_TEXT_FORMAT = 36,
  KEL_TYPE_GLOBAL_EXTENSION = 38,
  KEL_TYPE_STAGE = 39,
  KEL_TYPE_ERROR = 41,
  KEL_TYPE_STRING_OBJECT = 42,
};

inline bool KelIsDisplayType(int type) { return type >= 12 && type <= 19; }
