// The save table: the keeper's 347 save animations by their contact
// geometry, timing and end posture, in the fixed group order the searches
// rely on (free saves, main saves, further catches, deflections, slight
// misses, no-chance and no-hope reactions, fumbles). Most rows come in
// mirrored pairs with the headings' signs swapped. The rows' geometry
// describes the keeper animations the engine ships: the rows listed with
// their exact values below, the parries and the main and further catches
// laid out to cover the heights and reaches of the balls a keeper meets,
// the others derived once from their names (their side, a spread of
// contact heights and distances), with the contact frames rising through
// each group.
#include <cstring>
#include <initializer_list>

#include "engine/sim/players/keeper/keeper.h"

namespace {

const char* const kSaveRowNames[kSaveTableRows] = {
    "KEEPER_FREESAVE1_LEFT_L",  // 0
    "KEEPER_FREESAVE1_RIGHT_R",  // 1
    "KEEPER_FREESAVE14_RIGHT_B",  // 2
    "KEEPER_FREESAVE21_LEFT_F",  // 3
    "KEEPER_FREESAVE21_RIGHT_F",  // 4
    "KEEPER_FREESAVE14_LEFT_B",  // 5
    "KEEPER_FREESAVE11_RIGHT_CLOSE",  // 6
    "KEEPER_FREESAVE_RELAX_RIGHT45",  // 7
    "KEEPER_FREESAVE11_LEFT_CLOSE",  // 8
    "KEEPER_FREESAVE_RELAX_LEFT45",  // 9
    "KEEPER_FREESAVE30_LEFT_F",  // 10
    "GOALIE_FREE_NOHANDS",  // 11
    "GOALIE_FREE_NOHANDS",  // 12
    "KEEPER_FREESAVE30_RIGHT_F",  // 13
    "KEEPER_FREESAVE13_LEFT_B",  // 14
    "KEEPER_FREESAVE25_LEFT_F",  // 15
    "KEEPER_FREESAVE25_RIGHT_F",  // 16
    "KEEPER_FREESAVE7_RIGHT_R",  // 17
    "KEEPER_FREESAVE7_LEFT_L",  // 18
    "GOALIE_FREE_NOHANDS",  // 19
    "KEEPER_FREESAVE13_RIGHT_B",  // 20
    "KEEPER_SMOTHER_45R",  // 21
    "KEEPER_SMOTHER_45L",  // 22
    "KEEPER_FREESAVE_RELAX_FORWARD",  // 23
    "KEEPER_FREESAVEB_2_FWD",  // 24
    "KEEPER_FREESAVE8_LEFT_L",  // 25
    "KEEPER_FREESAVE8_RIGHT_R",  // 26
    "KEEPER_FREESAVE16_LEFT_B",  // 27
    "KEEPER_FREESAVE16_RIGHT_B",  // 28
    "KEEPER_SMOTHER_FWD",  // 29
    "KEEPER_SMOTHER_FWD_NEW_VARIATION_07",  // 30
    "KEEPER_SMOTHER_90L",  // 31
    "KEEPER_SMOTHER_90R",  // 32
    "KEEPER_FREESAVE_RELAX_RIGHT_1",  // 33
    "KEEPER_FREESAVE_RELAX_LEFT_1",  // 34
    "KEEPER_FREESAVE5_RIGHT_R",  // 35
    "KEEPER_FREESAVE5_LEFT_L",  // 36
    "KEEPER_FREESAVE2_RIGHT_R",  // 37
    "KEEPER_FREESAVE23_LEFT_F",  // 38
    "KEEPER_FREESAVE2_LEFT_L",  // 39
    "KEEPER_FREESAVE_DAZURI_LEFT",  // 40
    "KEEPER_FREESAVE_DAZURI_RIGHT",  // 41
    "KEEPER_SMOTHER_135R",  // 42
    "KEEPER_FREESAVE15_LEFT_B",  // 43
    "KEEPER_FREESAVE15_RIGHT_B",  // 44
    "KEEPER_SMOTHER_135L",  // 45
    "KEEPER_FREESAVEB_1_FWD",  // 46
    "KEEPER_FREESAVE18_RIGHT_B",  // 47
    "KEEPER_FREESAVEC_1_RIGHT",  // 48
    "KEEPER_FREESAVEC_2_LEFT",  // 49
    "KEEPER_FREESAVEC_2_RIGHT",  // 50
    "KEEPER_FREESAVEB_3_FWD",  // 51
    "KEEPER_FREESAVE18_LEFT_B",  // 52
    "KEEPER_FREESAVEC_1_LEFT",  // 53
    "KEEPER_GOALLINE_SCRAMBLE_SWAT_AWAY",  // 54
    "KEEPER_GOALLINE_SCRAMBLE_SWAT_AWAY_LEFT",  // 55
    "KEEPER_FREESAVE19_LEFT_B",  // 56
    "KEEPER_FREESAVE19_RIGHT_B",  // 57
    "KEEPER_FREESAVE32_RIGHT_R",  // 58
    "KEEPER_FREESAVE3_LEFT_L",  // 59
    "KEEPER_FREESAVE32_LEFT_B",  // 60
    "KEEPER_FREESAVE10_RIGHT_B",  // 61
    "KEEPER_FREESAVE10_LEFT_B",  // 62
    "KEEPER_FREESAVE3_RIGHT_R",  // 63
    "KEEPER_FREESAVE11_LEFT_B",  // 64
    "KEEPER_FREESAVE12_LEFT_B",  // 65
    "KEEPER_CHALLENGE_CROSS_PULL_DOWN_TWO_HANDS_R",  // 66
    "KEEPER_CHALLENGE_CROSS_PULL_DOWN_TWO_HANDS_L",  // 67
    "KEEPER_FREESAVE11_RIGHT_B",  // 68
    "KEEPER_CHALLENGE_CROSS_JUMP_UP_CATCH_TWO_HANDS02_R",  // 69
    "KEEPER_CHALLENGE_CROSS_JUMP_UP_CATCH_TWO_HANDS02_L",  // 70
    "KEEPER_GOALLINE_SCRAMBLE_SWAT_AWAY1_LEFT",  // 71
    "KEEPER_CHALLENGE_CROSS_CATCH_TWO_HANDS_FALL_TO_GROUND01_L",  // 72
    "KEEPER_GOALLINE_SCRAMBLE_SWAT_AWAY1",  // 73
    "KEEPER_CHALLENGE_CROSS_CATCH_TWO_HANDS_FALL_TO_GROUND01_R",  // 74
    "KEEPER_CHALLENGE_CROSS_JUMP_UP_CATCH_TWO_HANDS01_L",  // 75
    "KEEPER_CHALLENGE_CROSS_JUMP_UP_CATCH_TWO_HANDS01_R",  // 76
    "KEEPER_FREESAVE_BEND_OVER_PICKUP",  // 77
    "KEEPER_CHALLENGE_CROSS_CATCH_TWO_HANDS_FALL_TO_GROUND_R",  // 78
    "KEEPER_CHALLENGE_CROSS_CATCH_TWO_HANDS_FALL_TO_GROUND_L",  // 79
    "KEEPER_CHALLENGE_CROSS_JUMP_UP_CATCH_TWO_HANDS_L",  // 80
    "KEEPER_CHALLENGE_CROSS_JUMP_UP_CATCH_TWO_HANDS_R",  // 81
    "KEEPER_FREESAVE12_RIGHT_B",  // 82
    "KEEPER_SAVE_6R_9",  // 83
    "KEEPER_SAVE_1R_5",  // 84
    "KEEPER_SAVE_1R_4",  // 85
    "KEEPER_SAVE_5L_5",  // 86
    "KEEPER_SAVE_1L_4",  // 87
    "KEEPER_SAVE_1L_5",  // 88
    "KEEPER_SAVE_5R_5",  // 89
    "KEEPER_SAVE_1R_3",  // 90
    "KEEPER_SAVE_1L_3",  // 91
    "KEEPER_SAVE_9L_3",  // 92
    "KEEPER_SAVE_9R_3",  // 93
    "KEEPER_SAVE_2R_1",  // 94
    "KEEPER_SAVE_1R_1",  // 95
    "KEEPER_SAVE_2L_1",  // 96
    "KEEPER_SAVE_1L_1",  // 97
    "KEEPER_SAVE_1R_6",  // 98
    "KEEPER_SAVE_6R_15",  // 99
    "KEEPER_SAVE_6L_15",  // 100
    "KEEPER_SAVE_9R_2",  // 101
    "KEEPER_SAVE_1L_6",  // 102
    "KEEPER_SAVE_9L_2",  // 103
    "KEEPER_SAVE_2L_7",  // 104
    "KEEPER_SAVE_2R_7",  // 105
    "KEEPER_SAVE_2R_2",  // 106
    "KEEPER_SAVE_1R_13",  // 107
    "KEEPER_SAVE_1L_7",  // 108
    "KEEPER_SAVE_5R_1",  // 109
    "KEEPER_SAVE_2R_9",  // 110
    "KEEPER_SAVE_5L_1",  // 111
    "KEEPER_SAVE_2L_9",  // 112
    "KEEPER_SAVE_1R_7",  // 113
    "KEEPER_SAVE_2L_2",  // 114
    "KEEPER_SAVE_1L_13",  // 115
    "KEEPER_SAVE_9R_1",  // 116
    "KEEPER_SAVE_2L_3",  // 117
    "KEEPER_SAVE_2L_6",  // 118
    "KEEPER_SAVE_1R_12",  // 119
    "KEEPER_SAVE_6R_4",  // 120
    "KEEPER_SAVE_1L_12",  // 121
    "KEEPER_SAVE_9L_1",  // 122
    "KEEPER_SAVE_2R_6",  // 123
    "KEEPER_SAVE_6L_4",  // 124
    "KEEPER_SAVE_2R_3",  // 125
    "KEEPER_SAVE_10L_3",  // 126
    "KEEPER_SAVE_6R_6",  // 127
    "KEEPER_SAVE_6L_6",  // 128
    "KEEPER_SAVE_10R_3",  // 129
    "KEEPER_SAVE_7R_4",  // 130
    "KEEPER_SAVE_3L_7",  // 131
    "KEEPER_SAVE_1R_9",  // 132
    "KEEPER_SAVE_1L_9",  // 133
    "KEEPER_SAVE_7L_4",  // 134
    "KEEPER_SAVE_3R_7",  // 135
    "KEEPER_SAVE_7L_6",  // 136
    "KEEPER_SAVE_7R_6",  // 137
    "KEEPER_SAVE_10L_2",  // 138
    "KEEPER_SAVE_6R_2",  // 139
    "KEEPER_SAVE_6L_2",  // 140
    "KEEPER_SAVE_10R_2",  // 141
    "KEEPER_SAVE_2L_4",  // 142
    "KEEPER_SAVE_3L_3",  // 143
    "KEEPER_SAVE_3R_3",  // 144
    "KEEPER_SAVE_2R_4",  // 145
    "KEEPER_SAVE_9R_7",  // 146
    "KEEPER_SAVE_9L_7",  // 147
    "KEEPER_SAVE_3L_5",  // 148
    "KEEPER_SAVE_10L_6",  // 149
    "KEEPER_SAVE_10R_6",  // 150
    "KEEPER_SAVE_3R_5",  // 151
    "KEEPER_SAVE_3R_4",  // 152
    "KEEPER_SAVE_3L_4",  // 153
    "KEEPER_SAVE_1R_14",  // 154
    "KEEPER_SAVE_1L_14",  // 155
    "KEEPER_SAVE_3L_6",  // 156
    "KEEPER_SAVE_3R_2",  // 157
    "KEEPER_SAVE_3L_2",  // 158
    "KEEPER_SAVE_3R_6",  // 159
    "KEEPER_SAVE_2L_14",  // 160
    "KEEPER_SAVE_2R_14",  // 161
    "KEEPER_SAVE_11L_2",  // 162
    "KEEPER_SAVE_11R_2",  // 163
    "KEEPER_CHIPSAVE_CATCHINAIR1",  // 164
    "KEEPER_CHIPSAVE_CATCHINAIR",  // 165
    "KEEPER_SAVE_1L_8",  // 166
    "KEEPER_SAVE_1R_8",  // 167
    "KEEPER_SAVE_6L_11",  // 168
    "KEEPER_SAVE_6R_11",  // 169
    "KEEPER_SAVE_6R_13",  // 170
    "KEEPER_SAVE_6L_13",  // 171
    "KEEPER_SAVE_6R_12",  // 172
    "KEEPER_SAVE_6L_12",  // 173
    "KEEPER_SAVE_1R_11",  // 174
    "KEEPER_SAVE_1L_11",  // 175
    "KEEPER_DEFLECT_10R_4_07",  // 176
    "KEEPER_DEFLECT_10L_4_07",  // 177
    "KEEPER_DEFLECT_5R_2",  // 178
    "KEEPER_DEFLECT_10R_6",  // 179
    "KEEPER_DEFLECT_5L_2",  // 180
    "KEEPER_DEFLECT_10L_6",  // 181
    "KEEPER_DEFLECT_1R_2",  // 182
    "KEEPER_DEFLECT_1L_3",  // 183
    "KEEPER_DEFLECT_5R_3",  // 184
    "KEEPER_DEFLECT_1L_2",  // 185
    "KEEPER_DEFLECT_1R_3",  // 186
    "KEEPER_DEFLECT_5L_3",  // 187
    "KEEPER_DEFLECT_1L_1",  // 188
    "KEEPER_DEFLECT_5L_6",  // 189
    "KEEPER_DEFLECT_5R_6",  // 190
    "KEEPER_DEFLECT_1L_7",  // 191
    "KEEPER_DEFLECT_1R_7",  // 192
    "KEEPER_DEFLECT_1R_1",  // 193
    "KEEPER_DEFLECT_5L_5",  // 194
    "KEEPER_DEFLECT_5R_5",  // 195
    "KEEPER_DEFLECT_2R_19",  // 196
    "KEEPER_DEFLECT_9L_3",  // 197
    "KEEPER_DEFLECT_9R_3",  // 198
    "KEEPER_DEFLECT_9L_7",  // 199
    "KEEPER_DEFLECT_2L_19",  // 200
    "KEEPER_DEFLECT_2R_8",  // 201
    "KEEPER_DEFLECT_9R_6",  // 202
    "KEEPER_DEFLECT_9L_5",  // 203
    "KEEPER_DEFLECT_2R_20",  // 204
    "KEEPER_DEFLECT_9_LEFT_L",  // 205
    "KEEPER_DEFLECT_9_RIGHT_R",  // 206
    "KEEPER_DEFLECT_2L_20",  // 207
    "KEEPER_DEFLECT_2L_8",  // 208
    "KEEPER_DEFLECT_9R_5",  // 209
    "KEEPER_DEFLECT_9L_6",  // 210
    "KEEPER_DEFLECT_2R_10",  // 211
    "KEEPER_DEFLECT_2R_2",  // 212
    "KEEPER_DEFLECT_2R_21",  // 213
    "KEEPER_DEFLECT_2R_6",  // 214
    "KEEPER_DEFLECT_2R_15",  // 215
    "KEEPER_DEFLECT_2R_14",  // 216
    "KEEPER_DEFLECT_2R_12",  // 217
    "KEEPER_DEFLECT_2L_10",  // 218
    "KEEPER_DEFLECT_2L_12",  // 219
    "KEEPER_DEFLECT_2L_14",  // 220
    "KEEPER_DEFLECT_2L_15",  // 221
    "KEEPER_DEFLECT_2L_2",  // 222
    "KEEPER_DEFLECT_2L_4",  // 223
    "KEEPER_DEFLECT_2L_6",  // 224
    "KEEPER_DEFLECT_2L_21",  // 225
    "KEEPER_DEFLECT_2R_4",  // 226
    "KEEPER_DEFLECT_6L_1",  // 227
    "KEEPER_DEFLECT_6L_8",  // 228
    "KEEPER_DEFLECT_6L_10",  // 229
    "KEEPER_DEFLECT_6R_1",  // 230
    "KEEPER_DEFLECT_6R_13",  // 231
    "KEEPER_DEFLECT_6L_11",  // 232
    "KEEPER_DEFLECT_6L_12",  // 233
    "KEEPER_DEFLECT_6R_8",  // 234
    "KEEPER_DEFLECT_6R_12",  // 235
    "KEEPER_DEFLECT_6R_11",  // 236
    "KEEPER_DEFLECT_6R_10",  // 237
    "KEEPER_DEFLECT_6L_13",  // 238
    "KEEPER_DEFLECT_8_RIGHT_R",  // 239
    "KEEPER_DEFLECT_8_LEFT_L",  // 240
    "KEEPER_DEFLECT_7R_9",  // 241
    "KEEPER_DEFLECT_10L_13",  // 242
    "KEEPER_DEFLECT_10R_13",  // 243
    "KEEPER_DEFLECT_7L_9",  // 244
    "KEEPER_DEFLECT_10R_8",  // 245
    "KEEPER_DEFLECT_10L_8",  // 246
    "KEEPER_DEFLECT_7L_14_07",  // 247
    "KEEPER_DEFLECT_3L_11",  // 248
    "KEEPER_DEFLECT_3R_11",  // 249
    "KEEPER_DEFLECT_7R_14_07",  // 250
    "KEEPER_DEFLECT_7L_11_07",  // 251
    "KEEPER_DEFLECT_7R_11_07",  // 252
    "KEEPER_DEFLECT_3L_12_07",  // 253
    "KEEPER_DEFLECT_3L_12",  // 254
    "KEEPER_DEFLECT_7R_1",  // 255
    "KEEPER_DEFLECT_8R_4_07",  // 256
    "KEEPER_DEFLECT_7L_1",  // 257
    "KEEPER_DEFLECT_3R_12_07",  // 258
    "KEEPER_DEFLECT_3R_12",  // 259
    "KEEPER_DEFLECT_10L_14",  // 260
    "KEEPER_DEFLECT_10R_14",  // 261
    "KEEPER_DEFLECT_8L_4_07",  // 262
    "KEEPER_DEFLECT_10R_3",  // 263
    "KEEPER_DEFLECT_11L_7",  // 264
    "KEEPER_DEFLECT_3R_10_07",  // 265
    "KEEPER_DEFLECT_7R_12_07",  // 266
    "KEEPER_DEFLECT_6L_9",  // 267
    "KEEPER_DEFLECT_7L_12_07",  // 268
    "KEEPER_DEFLECT_3L_10_07",  // 269
    "KEEPER_DEFLECT_10R_15",  // 270
    "KEEPER_DEFLECT_11R_6",  // 271
    "KEEPER_DEFLECT_10L_15",  // 272
    "KEEPER_DEFLECT_10L_3",  // 273
    "KEEPER_DEFLECT_4R_8_07",  // 274
    "KEEPER_DEFLECT_11L_6",  // 275
    "KEEPER_DEFLECT_11R_7",  // 276
    "KEEPER_DEFLECT_4L_8_07",  // 277
    "KEEPER_DEFLECT_7R_13_07",  // 278
    "KEEPER_DEFLECT_7L_13_07",  // 279
    "KEEPER_DEFLECT_3R_14_07",  // 280
    "KEEPER_DEFLECT_3L_14_07",  // 281
    "KEEPER_DEFLECT_4L_5",  // 282
    "KEEPER_DEFLECT_3L_11_07",  // 283
    "KEEPER_DEFLECT_3R_11_07",  // 284
    "KEEPER_DEFLECT_4R_5",  // 285
    "KEEPER_DEFLECT_8R_3_07",  // 286
    "KEEPER_DEFLECT_8L_3_07",  // 287
    "KEEPER_DEFLECT_3L_13_07",  // 288
    "KEEPER_DEFLECT_3R_13_07",  // 289
    "KEEPER_DEFLECT_12R_2",  // 290
    "KEEPER_DEFLECT_12L_3_07",  // 291
    "KEEPER_DEFLECT_12R_3_07",  // 292
    "KEEPER_DEFLECT_12L_2",  // 293
    "KEEPER_DEFLECT_3R_15_07",  // 294
    "KEEPER_DEFLECT_3L_15_07",  // 295
    "KEEPER_CHIPSAVE_DEFLECTOVERBAR1",  // 296
    "KEEPER_CHIPSAVE_DEFLECTOVERBAR",  // 297
    "KEEPER_MISS1_RIGHT_NOSCORE_SR",  // 298
    "KEEPER_MISS1_LEFT_NOSCORE_SL",  // 299
    "KEEPER_NOCHANCE_12_RIGHT_SR",  // 300
    "KEEPER_NOCHANCE_12_LEFT_SL",  // 301
    "KEEPER_MISS_GUARD_THE_BAR_LEFT",  // 302
    "KEEPER_MISS_GUARD_THE_BAR_RIGHT",  // 303
    "KEEPER_NOCHANCE4_LEFT_SL",  // 304
    "KEEPER_NOCHANCE4_RIGHT_SR",  // 305
    "KEEPER_NOCHANCE6_LEFT_SL",  // 306
    "KEEPER_NOCHANCE6_RIGHT_SR",  // 307
    "KEEPER_NOCHANCE3_LEFT_SL",  // 308
    "KEEPER_NOCHANCE3_RIGHT_SR",  // 309
    "KEEPER_NOCHANCE1_LEFT_SL",  // 310
    "KEEPER_NOCHANCE1_RIGHT_SR",  // 311
    "KEEPER_POSTREACTION_1_RIGHT",  // 312
    "KEEPER_POSTREACTION_1_LEFT",  // 313
    "KEEPER_OVERBARREACTION_1_RIGHT",  // 314
    "KEEPER_OVERBARREACTION_1_LEFT",  // 315
    "KEEPER_OVERBARREACTION_2_RIGHT",  // 316
    "KEEPER_OVERBARREACTION_2_LEFT",  // 317
    "KEEPER_POSTREACTION_2_RIGHT",  // 318
    "KEEPER_POSTREACTION_2_LEFT",  // 319
    "KEEPER_NOCHANCE8_F",  // 320
    "KEEPER_NOCHANCE9_F",  // 321
    "KEEPER_NO_EFFORT_GOING ONE_WAY_BALL_BEATS_OTHER_WAY",  // 322
    "KEEPER_NO_SAVE07_6_LEFT",  // 323
    "KEEPER_NO_SAVE07_3_LEFT",  // 324
    "KEEPER_NO_SAVE07_7_LEFT",  // 325
    "KEEPER_NO_SAVE07_6_RIGHT",  // 326
    "KEEPER_NO_SAVE07_1_LEFT",  // 327
    "KEEPER_NO_SAVE07_1_RIGHT",  // 328
    "KEEPER_NO_SAVE07_2_LEFT",  // 329
    "KEEPER_NO_EFFORT_WATCH_BALL_GO_BY",  // 330
    "KEEPER_NO_SAVE07_7_RIGHT",  // 331
    "KEEPER_NO_SAVE07_2_RIGHT",  // 332
    "KEEPER_NO_EFFORT_FALL_BACK_ONTO_ONE_HAND_AND_RECOVER",  // 333
    "KEEPER_NO_SAVE07_3_RIGHT",  // 334
    "KEEPER_NO_EFFORT_STUMBLE_AND_FALL_BACK",  // 335
    "KEEPER_NO_EFFORT_STUMBLE_AND_WATCH_BALL_GO_IN",  // 336
    "KEEPER_NO_EFFORT_STUMBLE_AND_FALL_TO_ONE_KNEE",  // 337
    "KEEPER_NO_EFFORT_WATCH_BALL_GO_BY1",  // 338
    "KEEPER_NO_EFFORT_OUT_OF_POSITION_FALL_TO_GROUND",  // 339
    "KEEPER_NO_EFFORT_SLIDE_TO_ONE_KNEE",  // 340
    "KEEPER_NO_SAVE07_5_RIGHT",  // 341
    "KEEPER_NO_SAVE07_5_LEFT",  // 342
    "KEEPER_NO_SAVE07_4_LEFT",  // 343
    "KEEPER_NO_SAVE07_4_RIGHT",  // 344
    "KEEPER_FUMBLE_BALL_THROUGH_LEGS",  // 345
    "KEEPER_FUMBLE_BALL_HITS_CHEST",  // 346
};

}  // namespace

namespace {

struct ExactRow {
  int row;
  SAVE_TABLE_INFOdef v;
};

// Rows whose values are fixed (the animations they describe are known).
const ExactRow kExactRows[] = {
    {0, {nullptr, -0.008403f, 67, 0.004141f, 258, -1, 13, 4.78571f, 0x01, 0, 45, 2, 0, 7, 2}},
    {11, {nullptr, -0.063753f, 12, -0.063753f, 12, -1, 0, 0.6f, 0x04, 3, 0, 0, 0, 10, 10}},
    {24, {nullptr, 0, 81, 0, 81, -1, 137, 3.375f, 0x15, 5, 46, 2, 0, 12, 1}},
    {48, {nullptr, -0.293089f, 61, -0.293089f, 61, -1, 129, 1.79412f, 0x85, 6, 38, 1, 0, 17, 3}},
    {54, {nullptr, 0.061148f, 128, 0.061148f, 128, -1, 0, 3.76471f, 0x25, 5, 55, 3, 0, 17, 1}},
    {83, {nullptr, -0.154893f, 60, -0.239445f, 82, -1, 46, 5, 0x05, 0, 94, 2, 0, 6, 2}},
    {165, {nullptr, -0.477511f, 105, -0.460769f, 210, -1, 115, 0.846774f, 0x05, 0, 214, 2, 0, 62, 2}},
    {166, {nullptr, 0.089546f, 41, 0.031459f, 95, -1, 7, 1.57692f, 0x00, 0, 77, 3, 1, 13, 2}},
    {176, {nullptr, -0.035576f, 52, -0.035576f, 52, 0.038889f, 87, 4.33333f, 0x00, 1, 49, 2, 0, 6, 0}},
    {298, {nullptr, 0.268393f, 89, 0.268393f, 89, -1, 46, 4.04545f, 0x00, 2, 48, 3, 0, 11, 13}},
    {300, {nullptr, -0.218857f, 152, -0.218857f, 152, -1, 186, 2.53333f, 0x00, 3, 70, 2, 0, 30, 13}},
    {320, {nullptr, 0, 289, 0, 289, -1, 87, 24.0833f, 0x00, 3, 174, 2, 0, 6, 13}},
    {345, {nullptr, -0.193148f, 20, -0.193148f, 20, -1, 0, 0.833333f, 0x00, 0, 38, 3, 0, 12, 0}},
};

bool IsExactRow(int row) {
  for (const ExactRow& e : kExactRows)
    if (e.row == row) return true;
  return false;
}

// Contact frames rise through each group between these anchors (row,
// frame); rows between two anchors are spread evenly. The deflections keep
// 110 rows at 24 ticks or less; the main catches but the two chip catches
// at the group's end take 24 ticks or less: the save decision leaves a
// ball that reaches him within 12 to 20 ticks to the parries, and a catch
// that takes longer than the ball leaves him no catch.
struct FrameAnchor {
  int row, frame;
};
const FrameAnchor kFrameAnchors[] = {
    {0, 7},    {11, 10},  {24, 12},  {48, 17},  {54, 17},  {82, 30},  {83, 6},   {163, 24}, {165, 62}, {166, 13}, {175, 21},
    {176, 6},  {285, 24}, {286, 25}, {297, 39}, {298, 11}, {299, 11}, {300, 30}, {319, 30}, {320, 6},  {321, 6},
    {322, 8},  {344, 40}, {345, 12}, {346, 14},
};

int AnchoredFrame(int row) {
  const int n = int(sizeof(kFrameAnchors) / sizeof(kFrameAnchors[0]));
  for (int i = 0; i + 1 < n; ++i) {
    const FrameAnchor a = kFrameAnchors[i], b = kFrameAnchors[i + 1];
    if (row == a.row) return a.frame;
    if (row > a.row && row < b.row && b.row - a.row > 1 && b.frame >= a.frame) {
      return a.frame + (b.frame - a.frame) * (row - a.row) / (b.row - a.row);
    }
  }
  return kFrameAnchors[n - 1].frame;
}

bool IsTokenEnd(char c) { return c == '_' || c == '\0' || c == ' '; }

// The name of the mirrored animation: LEFT and RIGHT swapped, and the L
// and R of side tokens ("6R_", "_L", "_SL", "45R").
void MirrorName(const char* in, char* out, std::size_t size) {
  std::size_t o = 0;
  for (std::size_t i = 0; in[i] && o + 6 < size;) {
    if (std::strncmp(in + i, "LEFT", 4) == 0) {
      std::memcpy(out + o, "RIGHT", 5);
      o += 5;
      i += 4;
      continue;
    }
    if (std::strncmp(in + i, "RIGHT", 5) == 0) {
      std::memcpy(out + o, "LEFT", 4);
      o += 4;
      i += 5;
      continue;
    }
    const char c = in[i];
    if ((c == 'L' || c == 'R') && i > 0 && IsTokenEnd(in[i + 1])) {
      const char p = in[i - 1];
      const bool side = (p >= '0' && p <= '9') || p == '_' || (p == 'S' && i > 1 && in[i - 2] == '_');
      if (side) {
        out[o++] = c == 'L' ? 'R' : 'L';
        ++i;
        continue;
      }
    }
    out[o++] = in[i++];
  }
  out[o] = '\0';
}

// -1 for a name of the left side, +1 for the right, 0 for neither.
int NameSide(const char* name) {
  char m[96];
  MirrorName(name, m, sizeof m);
  if (std::strcmp(m, name) == 0) return 0;
  if (std::strstr(name, "RIGHT")) return 1;
  if (std::strstr(name, "LEFT")) return -1;
  std::size_t k = 0;
  while (name[k] && name[k] == m[k]) ++k;
  return name[k] == 'R' ? 1 : -1;
}

std::uint32_t NameHash(const char* s) {
  std::uint32_t h = 2166136261u;
  for (; *s; ++s) h = (h ^ std::uint8_t(*s)) * 16777619u;
  return h;
}

float Unit(std::uint32_t h, int k) { return float((h >> (k * 5)) & 31u) / 31.0f; }

int GroupOf(int row) {
  if (row < SAVEROW_MAIN) return 0;
  if (row < SAVEROW_FURTHER) return 1;
  if (row < SAVEROW_DEFLECT) return 2;
  if (row < SAVEROW_MISS) return 3;
  if (row < SAVEROW_NOCHANCE) return 4;
  if (row < SAVEROW_NOHOPE) return 5;
  if (row < SAVEROW_FUMBLE) return 6;
  return 7;
}

// Type, flags and event category of a row by its group and name.
void Classify(int row, const char* name, std::uint32_t h, SAVE_TABLE_INFOdef* r) {
  switch (GroupOf(row)) {
    case 0:
      if (std::strstr(name, "FREESAVEB_")) {
        r->saveType = 5, r->flags = 0x15, r->eventCategory = 1;
      } else if (std::strstr(name, "FREESAVEC_")) {
        r->saveType = 6, r->flags = 0x85, r->eventCategory = 3;
      } else if (std::strstr(name, "GOALLINE_SCRAMBLE")) {
        r->saveType = 5, r->flags = 0x25, r->eventCategory = 1;
      } else if (std::strstr(name, "CHALLENGE_CROSS")) {
        r->saveType = 0, r->flags = 0x09, r->eventCategory = 9;
      } else if (std::strstr(name, "SMOTHER")) {
        r->saveType = 0, r->flags = 0x05, r->eventCategory = 11;
      } else {
        static const std::uint8_t kState[3] = {0x00, 0x04, 0x08};
        r->saveType = 0, r->flags = std::uint8_t(0x01 | kState[h % 3u]), r->eventCategory = 2;
      }
      break;
    case 1:
      r->saveType = 0, r->flags = 0x05, r->eventCategory = 2;
      break;
    case 2:
      r->saveType = 0, r->flags = 0x00, r->eventCategory = 2, r->spare = std::uint8_t(1 + h % 3u);
      break;
    case 3:
      r->saveType = 1, r->flags = 0x00, r->eventCategory = 0;
      break;
    case 4:
      r->saveType = 2, r->eventCategory = 13;
      break;
    case 5:
      r->saveType = 3, r->eventCategory = 13;
      break;
    case 6:
      r->saveType = 0, r->eventCategory = 13;
      break;
    default:
      r->saveType = 0, r->eventCategory = 0;
      break;
  }
}

// A group laid out to cover the balls a keeper meets: reach bands (how far
// from where he stands, and at which heading from his facing, his hands
// meet the ball, and the highest ball the band takes), contact heights
// from the lowest up in equal steps in each band, and the shift a tick of
// the contact frame. Design k (in the group's order of rows that are not
// fixed nor a mirror of an earlier one) takes the next height of the band,
// the bands one after the other, round again after the last. He ends down
// or holding the ball where his hands met it, a little past it.
struct ReachBand {
  float distance, heading, topHeight;
};
struct RowLayout {
  const ReachBand* bands;
  int count;
  float lowest, step, blip;
  int Cells(const ReachBand& b) const { return int((b.topHeight - lowest) / step) + 1; }
};

void LaidOutGeometry(const RowLayout& l, int k, float side, SAVE_TABLE_INFOdef* r) {
  int cells = 0;
  for (int i = 0; i < l.count; ++i) cells += l.Cells(l.bands[i]);
  k %= cells;
  for (int i = 0; i < l.count; ++i) {
    const ReachBand& p = l.bands[i];
    const int n = l.Cells(p);
    if (k >= n) {
      k -= n;
      continue;
    }
    r->contactDistance = p.distance;
    r->contactHeading = side * p.heading;
    r->contactHeight = l.lowest + l.step * float(k);
    r->endHeading = r->contactHeading;
    r->endDistance = p.distance + 10;
    r->blipFactor = l.blip;
    return;
  }
}

// The parries. A parry is a dive across the ball's path, so where its
// hands meet the ball is set by two things the keeper meets in every shot:
// the ball's height and how far to his side it passes. The rows are laid
// out to cover both, not drawn at random, or a shot at a height between
// two rows' bands finds no parry in time and goes in past a keeper who had
// time to reach it.
//
// Heights (a ball's height is that of its lowest point): a parry takes a
// ball from 4 under its contact height to 8 over (16 over above 128), so
// bands 12 apart from 4 (a ball rolling along the ground, at 0) to 136
// (the crossbar is at 137) leave no gap. Reaches: the hands meet the ball
// 15 (at the body), 70 (a dive) or 145 (a full stretch, low: a keeper
// cannot dive that far and rise to the bar) to his side, a little forward
// of square (he attacks the ball), and a parry may be shifted 3 a tick of
// its contact frame (30 over a 10-tick parry), so the three bands overlap
// from the body out to about 190, near the post (201) for a keeper in the
// middle of his goal. The quickest parries stay at the body; the dives and
// then the full stretches take the group's later contact frames, as they
// take longer. The rows after the first pass (later frames, for balls that
// give him time) go round again.
const ReachBand kParryReaches[] = {{15, 0.22f, 136}, {70, 0.22f, 136}, {145, 0.23f, 76}};
const RowLayout kParryLayout{kParryReaches, 3, 4, 12, 3};

// The main and further catches, laid out for the same reason: a catch row
// takes a ball from 1.6 under its contact height to 3.2 over (6.4 over
// above 128), a band of 4.8, so rows with heights drawn at random left
// most heights with no catch at all, and a catchable shot at such a height
// went to the parries or, with none in time, past him.
//
// Heights: 4.8 apart from 1 (a ball rolling along the ground, at 0) to
// 130.6, whose band reaches the bar. Reaches: the hands meet the ball 20
// from where he stands (at the body, every height) or 105 (a diving catch,
// balls up to about 76: a keeper who dives that far cannot take the ball
// above his head), forward of square (he takes the ball in front of him);
// a catch may be shifted 3 a tick of its contact frame (45 over a 15-tick
// catch), so the body catches reach about 60 to his side and the diving
// ones from about 40 out to the post. The body catches come first in the
// group, low balls first (a ball at the chest or above the head takes a
// step and a jump), the diving catches after them, as a dive takes longer.
const ReachBand kCatchReaches[] = {{20, 0.15f, 131}, {105, 0.23f, 76}};
const RowLayout kCatchLayout{kCatchReaches, 2, 1, 4.8f, 3};

// Whether row i is the mirror of an earlier row of its group.
bool MirrorsAnEarlierRow(int i) {
  char m[96];
  MirrorName(kSaveRowNames[i], m, sizeof m);
  if (std::strcmp(m, kSaveRowNames[i]) == 0) return false;
  for (int j = i - 1; j >= 0 && GroupOf(j) == GroupOf(i); --j)
    if (std::strcmp(kSaveRowNames[j], m) == 0) return true;
  return false;
}

struct SaveTable {
  SAVE_TABLE_INFOdef rows[kSaveTableRows];
  SaveTable() {
    bool set[kSaveTableRows] = {};
    int parries = 0, catches = 0;
    for (int i = 0; i < kSaveTableRows; ++i) {
      SAVE_TABLE_INFOdef& r = rows[i];
      r = SAVE_TABLE_INFOdef{};
      r.animName = kSaveRowNames[i];
      const std::uint32_t h = NameHash(r.animName);
      int side = NameSide(r.animName);
      if (side == 0) side = (h & 1u) ? 1 : -1;
      const float s = side > 0 ? -1.0f : 1.0f;
      const int g = GroupOf(i);
      r.contactDistance = (g == 3 ? 40.0f : 30.0f) + 130 * Unit(h, 1);
      r.contactHeading = s * (0.02f + 0.3f * Unit(h, 2));
      r.endHeading = r.contactHeading * (0.5f + 0.5f * Unit(h, 3));
      r.endDistance = r.contactDistance + 20 + 150 * Unit(h, 4);
      r.deflectHeading = g == 3 ? -s * (0.02f + 0.2f * Unit(h, 5)) : -1.0f;
      const float u = float((h * 2654435761u) >> 16 & 2047u) / 2047;
      // Most saves meet low balls: the heights crowd towards the ground.
      r.contactHeight = 190 * u * u;
      r.blipFactor = 0.8f + 4 * Unit(h, 5);
      r.contactFrame = std::uint8_t(AnchoredFrame(i));
      Classify(i, r.animName, h, &r);
      r.getUpFrame = std::int16_t(r.contactFrame + 25 + int(60 * Unit(h, 3)));
      r.getUpPosture = Unit(h, 4) < 0.6f ? 2 : (Unit(h, 4) < 0.8f ? 3 : (side < 0 ? 0 : 1));
      // The parries but the chip saves over the bar (their own two rows at
      // the group's end); a mirrored partner takes its leader's values below.
      if (g == 3 && i > SAVEROW_DEFLECT && i < SAVEROW_MISS - 2 && !MirrorsAnEarlierRow(i))
        LaidOutGeometry(kParryLayout, parries++, s, &r);
      // The main and further catches but the fixed rows and the two chip
      // catches in the air (the main group's last rows, for a lob dropping
      // under the bar).
      if ((g == 1 || g == 2) && !std::strstr(r.animName, "CHIPSAVE") && !IsExactRow(i) && !MirrorsAnEarlierRow(i))
        LaidOutGeometry(kCatchLayout, catches++, s, &r);
    }
    // The three hands-free free saves differ only by their approach state.
    for (int i : {12, 19}) {
      rows[i] = SAVE_TABLE_INFOdef{kSaveRowNames[i], -0.063753f, 12, -0.063753f, 12, -1, 0, 0.6f,
                                   std::uint8_t(i == 12 ? 0x00 : 0x08), 3, 0, 0, 0, std::uint8_t(AnchoredFrame(i)), 10};
      set[i] = true;
    }
    for (const ExactRow& e : kExactRows) {
      rows[e.row] = e.v;
      rows[e.row].animName = kSaveRowNames[e.row];
      set[e.row] = true;
    }
    // A reaction that makes no effort has no geometry at all.
    SAVE_TABLE_INFOdef& flat = rows[333];
    flat.contactHeading = flat.contactDistance = flat.endHeading = flat.endDistance = flat.contactHeight = 0;
    set[333] = true;
    // Mirrored partners (in the same group) take the earlier row's values
    // with the headings' signs swapped; their contact frame stays in the
    // group's rising order.
    for (int i = 0; i < kSaveTableRows; ++i) {
      char m[96];
      MirrorName(rows[i].animName, m, sizeof m);
      for (int j = i + 1; j < kSaveTableRows && GroupOf(j) == GroupOf(i); ++j) {
        if (set[j] || std::strcmp(rows[j].animName, m) != 0) continue;
        const std::uint8_t frame = rows[j].contactFrame;
        rows[j] = rows[i];
        rows[j].animName = kSaveRowNames[j];
        rows[j].contactHeading = -rows[i].contactHeading;
        rows[j].endHeading = -rows[i].endHeading;
        if (rows[i].deflectHeading != -1.0f) rows[j].deflectHeading = -rows[i].deflectHeading;
        rows[j].contactFrame = frame;
        set[j] = true;
        break;
      }
    }
  }
};

const SaveTable& Table() {
  static const SaveTable t;
  return t;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Upper(*a) != Upper(*b)) return false;
  return *a == *b;
}

}  // namespace

const SAVE_TABLE_INFOdef* GGETSAVE_table() { return Table().rows; }

const SAVE_TABLE_INFOdef* GGETSAVE_row(std::int32_t i) {
  return i >= 0 && i < kSaveTableRows ? &Table().rows[i] : nullptr;
}

std::int32_t GGETSAVE_findRow(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kSaveTableRows; ++i)
    if (std::strcmp(Table().rows[i].animName, name) == 0) return i;
  return -1;
}

std::int32_t GGETSAVE_PenaltyRowFirst() { return SAVEROW_MAIN; }
std::int32_t GGETSAVE_PenaltyRowEnd() { return SAVEROW_NOHOPE; }

const char* GGETSAVE_PenaltyRowName(std::int32_t i) {
  const SAVE_TABLE_INFOdef* r = GGETSAVE_row(i);
  return r && r->saveType == 1 && r->contactFrame <= 24 ? r->animName : nullptr;
}

std::int32_t GGETSAVE_PostureIndex(const char* name) {
  static const char* const kPostures[4] = {"ON_LEFTSIDE", "ON_RIGHTSIDE", "STANDING", "ALLFOURS"};
  if (!name) return -1;
  for (int i = 0; i < 4; ++i)
    if (SameIgnoringCase(name, kPostures[i])) return i;
  return -1;
}
