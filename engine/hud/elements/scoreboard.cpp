// The scoreboard and match clock.
#include "engine/hud/elements/scoreboard.h"

#include "engine/data/text/strops.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/timer.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"
#include "engine/render/pitch/stadium.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/momentum.h"

#include <algorithm>
#include <cstdio>

namespace Scoreboard {

namespace {

using RenderManager::Anim2D::AnimValue;

// Draws the scoreboard from a Frame, a snapshot of clock, score, names and momentum that
// GatherFrame collects and DrawFrame paints. One function-static state keeps the sprites and
// whatever must last between frames: fitted name sizes, digit colour, substitution marks and the
// added-time box. Load must run before drawing, as it creates the images and glyphs and resets the
// animations. Substitution events and UpdateAddedTime only change that state; the next DrawFrame
// calls show the effect. An optional observer is told the name and place of items as they are
// drawn.
constexpr std::uint32_t kScoreGold = 0x00ffda59u;  // RGB (255, 218, 89)
constexpr std::uint32_t kNameGrey = 0x00ddddddu;
constexpr std::int32_t kSubstitutionEvent = 42;

// One prepared sprite per character, so a changing clock only moves and draws glyphs. The dark
// flag records the colour they were last built in.
struct ClockDigits {
    float x = 0, y = 0, width = 70, height = 17;
    GWLAB::StringSprite glyphs[11];  // "0".."9", ":"
    bool dark = false;
};

struct MomentumIcon {
    GWLAB::ImageSprite levels[3];
    float x = 0, y = 0;
    std::int32_t side = 0;
};

struct ScoreboardState {
    bool shortLayout = false;
    bool loaded = false;
    bool listening = false;
    GWLAB::ImageSprite background, logo, overlay;
    ClockDigits digits;
    GWLAB::StringSprite homeScore, awayScore, separator;
    GWLAB::StringSprite names[2];
    std::int32_t nameSizes[2] = {30, 30};
    std::int32_t nameOffsets[2] = {0, 0};
    // Forces both names to be fitted again even if their text is unchanged, since Load resets the
    // sizes to 30.
    bool refitNames = true;
    std::string teamNames[2];
    std::string fittedNames[2];  // the names the sizes were fitted for
    SubstitutionMark marks[2];
    MomentumIcon momentum[2];
    AddedTimeBox addedTime;
    DrawObserver observer = nullptr;
};

ScoreboardState& Board()
{
    static ScoreboardState state;
    return state;
}

void Report(const char* what, float x, float y)
{
    if (Board().observer) Board().observer(what, x, y);
}

void DrawImageAt(GWLAB::ImageSprite& sprite, const char* what, float x, float y)
{
    sprite.SetPosition(x, y);
    sprite.Draw();
    Report(what, x, y);
}

std::int32_t OptionOr(const char* key, std::int32_t def) { return Settings::Instance().GetIntOr(key, def); }

// Rebuilds all eleven glyph sprites, so DrawFrame calls it only when the wanted colour differs
// from the dark flag.
void SetDigitColours(ClockDigits& d, bool dark)
{
    static const char* const kGlyphs[11] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":"};
    for (int i = 0; i < 11; ++i)
        d.glyphs[i].SetNarrow(kGlyphs[i], 0, dark ? 0x000000u : 0xffffffu, 24, false, 0, 0, 0, 0, 0);
    d.dark = dark;
}

// Characters other than digits and the colon draw nothing, but the caller still advances, so they
// leave a gap.
void DrawGlyph(ClockDigits& d, char c, float x, float y)
{
    const int index = c == ':' ? 10 : (c >= '0' && c <= '9') ? c - '0' : -1;
    if (index < 0) return;
    d.glyphs[index].SetPosition(x, y);
    d.glyphs[index].Draw();
    const char what[3] = {'#', c, 0};
    Report(what, x, y);
}

// At most the last three characters of a text.
std::string LastThree(const std::string& s) { return s.size() > 3 ? s.substr(s.size() - 3) : s; }

// The colon is fixed and both numbers grow away from it, so the clock does not shift when the
// minutes gain a digit. The colon stands at d.x + 29; for "105" the 5, 0 and 1 stand at d.x + 11,
// -1 and -13, and the seconds start at d.x + 41.
void DrawDigits(ClockDigits& d, const std::string& minutes, const std::string& seconds)
{
    const float colonX = d.x + d.width * 0.5f - 6.0f;
    DrawGlyph(d, ':', colonX, d.y);
    const std::string m = LastThree(minutes);
    float x = colonX - 18.0f;
    // Walks the minutes from the last digit leftwards.
    for (auto it = m.rbegin(); it != m.rend(); ++it, x -= 12.0f) DrawGlyph(d, *it, x, d.y);
    const std::string s = LastThree(seconds);
    x = colonX + 12.0f;
    for (char c : s) DrawGlyph(d, c, x, d.y), x += 12.0f;
}

void DrawScore(ScoreboardState& b, const Frame& f)
{
    // If either score text is empty the whole score is left out, separator included.
    if (f.homeScore.empty() || f.awayScore.empty()) return;
    const std::string home = LastThree(f.homeScore), away = LastThree(f.awayScore);
    b.homeScore.SetNarrow(home.c_str(), 0, kScoreGold, 28, false, 30, 19, 0, 1, 1);
    b.awayScore.SetNarrow(away.c_str(), 0, kScoreGold, 28, false, 30, 19, 0, 1, 1);
    b.homeScore.SetAlignX(2);
    b.awayScore.SetAlignX(2);
    // The separator is centred by its measured width, while the scores sit in fixed 30-unit boxes:
    // home from -39 to -9 and away from 7 to 37 around the centre.
    const float sepX = f.centreX - b.separator.GetWidth() * 0.5f;
    b.separator.SetPosition(sepX, f.midTop + 28.0f);
    b.separator.Draw();
    Report("separator", sepX, f.midTop + 28.0f);
    b.homeScore.SetPosition(f.centreX - 39.0f, f.midTop + 28.0f);
    b.homeScore.Draw();
    Report("homeScore", f.centreX - 39.0f, f.midTop + 28.0f);
    b.awayScore.SetPosition(f.centreX + 7.0f, f.midTop + 28.0f);
    b.awayScore.Draw();
    Report("awayScore", f.centreX + 7.0f, f.midTop + 28.0f);
}

// Turns UTF-8 into the 16-bit text that the name fitting takes; decoding stops at the end of the
// text or at the first zero code point.
std::u16string BoardWiden(const std::string& text)
{
    std::u16string wide;
    const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
    while (*p) {
        const std::uint32_t cp = EngineText::Utf8Decode(&p);
        if (!cp) break;
        wide += static_cast<char16_t>(cp);
    }
    return wide;
}

void DrawNames(ScoreboardState& b, const Frame& f)
{
    // A name wider than its 61-unit box is drawn from the box's left edge,
    // so each name is fitted once after a load and again when it changes.
    // The Chinese build fits into the 102 x 29 slot by its own rule; every
    // other region fits with the font the name is drawn in, into the room
    // the layout leaves before the home score's box (82 in the short
    // layout, where a 102-wide home name runs over the score).
    const bool chinese = RMHUD::HUD_isChinese();
    const std::int32_t font = chinese || RMHUD::HUD_isJapanese() ? 1 : 0;
    const float homeX = b.shortLayout ? 121.0f : 151.25f;
    // The long layout leaves int(151.25 - 39) = 112, capped to 102; the short one leaves 121 - 39
    // = 82.
    const std::int32_t room = std::min(102, std::int32_t(homeX - 39.0f));
    const std::string* names[2] = {&f.homeName, &f.awayName};
    for (int side = 0; side < 2; ++side) {
        // Skips the fitting while the text matches the one last fitted, so the size and offset
        // from that fit are used again.
        if (!b.refitNames && b.fittedNames[side] == *names[side]) continue;
        b.nameSizes[side] = 30;
        const std::u16string wide = BoardWiden(*names[side]);
        if (chinese)
            RMHUD::FitTeamNameSize(&b.nameSizes[side], &b.nameOffsets[side], wide.c_str());
        else
            RMHUD::FitTeamNameSize(&b.nameSizes[side], &b.nameOffsets[side], wide.c_str(), font, room);
        // The fit may come back above the starting size; 30 stays the upper limit, and the
        // centring test below relies on it.
        if (b.nameSizes[side] > 30) b.nameSizes[side] = 30;
        b.fittedNames[side] = *names[side];
    }
    b.refitNames = false;
    const float xs[2] = {f.centreX - homeX, f.centreX + (b.shortLayout ? 53.0f : 83.75f)};
    for (int side = 0; side < 2; ++side) {
        GWLAB::StringSprite& s = b.names[side];
        s.SetNarrow(names[side]->c_str(), font, kNameGrey, b.nameSizes[side], false, 61, 0, 0, 1, 1);
        s.SetAlignX(2);
        // A name kept at 30 points stands where the layout puts it; a
        // shrunk one (and every Chinese one) is centred in the slot's height.
        const bool centred = chinese || b.nameSizes[side] < 30;
        const float y = f.midTop + 25.0f + (centred ? float(b.nameOffsets[side]) : 0.0f);
        s.SetPosition(xs[side], y);
        s.Draw();
        Report(side == 0 ? "homeName" : "awayName", xs[side], y);
    }
}

void DrawMomentum(ScoreboardState& b, std::int32_t side, const Frame& f)
{
    MomentumIcon& icon = b.momentum[side];
    // While a saved highlight plays, both sides show level 2 whatever the live momentum is.
    const std::int32_t level = f.replay ? 2 : f.momentum[side];
    // A level outside 0..2 draws no icon, which also keeps the array index in range.
    if (level < 0 || level > 2) return;
    static const char* const kNames[3] = {"momentum0", "momentum1", "momentum2"};
    DrawImageAt(icon.levels[level], kNames[level], icon.x, icon.y);
}

}  // namespace

// --- Substitution marks ---------------------------------------------------------

void SubstitutionMark::Reset()
{
    // -1 means that no clock second has been seen, so the next Update counts no elapsed time.
    lastSecond = -1;
    remaining = 0;
    pending = justStarted = unfoldDue = false;
    animStart = 0;
    blinkCountdown = 5;
    unfold.SetDuration(30);
    unfold.SetRange(1.0f, 0.0f, 1.0f, 1.0f);
    fold.SetDuration(30);
    fold.SetRange(1.0f, 1.0f, 1.0f, 0.0f);
    // Starting on a finished fold is the hidden state: Update returns false without drawing until
    // an unfold begins.
    current = &fold;
    fold.Finish();
}

// Acts only on a change, so repeated events with the same state do not restart the countdowns.
void SubstitutionMark::SetPending(bool on)
{
    if (on && !pending) {
        justStarted = pending = true;
        // Holds the mark out of Update's folding branch; the count runs down only once pending is
        // off.
        remaining = 5;
    } else if (!on && pending) {
        remaining = 5;
        // Drops the old second so that the five-second hold starts from the next Update.
        lastSecond = -1;
        current = &unfold;  // not rewound: a mark already unfolded stays drawn
        pending = false;
    }
}

// Countdowns run on the match clock, animations on the timer. If a mark becomes pending at clock
// 100, the countdown reaches 0 at 105 and the unfold starts. If pending ends at 130, the mark
// holds until 135 and the next Update starts the fold. Returns whether the mark was drawn, so it
// has to be called each frame even while hidden.
bool SubstitutionMark::Update(std::int32_t clockSecond, std::uint32_t timerCount)
{
    const std::int32_t elapsed = lastSecond < 0 ? 0 : clockSecond - lastSecond;
    lastSecond = clockSecond;
    // The first Update after a mark becomes pending only arms the wait; time that passed before it
    // is not counted.
    if (justStarted) {
        justStarted = false;
        blinkCountdown = 5;
    } else if (remaining < 1) {
        // The fold is rewound only on the switch to it; later calls let it run to its end.
        if (current != &fold) {
            current = &fold;
            fold.Rewind();
            animStart = timerCount;
        }
    } else {
        if (blinkCountdown > 0) {
            unfoldDue = true;
            blinkCountdown -= elapsed;
        }
        if (!pending) remaining -= elapsed;
    }
    // unfoldDue makes this happen once per wait: it is set only while the countdown is above 0 and
    // cleared here, so a mark that stays pending does not unfold over and over.
    if (blinkCountdown < 1 && unfoldDue && pending) {
        unfoldDue = false;
        current = &unfold;
        unfold.Rewind();
        animStart = timerCount;
    }
    if (!current->IsFinished()) current->SetTime(std::int32_t(timerCount - animStart));
    // A finished fold means hidden, so nothing is drawn. A finished unfold falls through and keeps
    // the mark on screen.
    if (current == &fold && current->IsFinished()) return false;
    if (!(current == &unfold && current->IsFinished())) {
        AnimValue v;
        current->GetValue(v);  // the scale is evaluated; the mark draws at its normal size
    }
    image.SetPosition(x, y);
    image.Draw();
    return true;
}

// --- Added time ---------------------------------------------------------------------

namespace {
// The box's text: white, 30 points, centred in its 85-unit box.
void SetAddedLabel(AddedTimeBox& box, std::int32_t minutes)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "+%dMin", minutes);
    box.label = buf;
    box.text.SetNarrow(buf, 0, 0xffffffu, 30, false, 85, 0, 0, 0, 0);
    box.text.SetAlignX(2);
    box.text.SetPosition(121, 142);
}
}  // namespace

// Prepares the box hidden, with its animation at the start. UpdateAddedTime shows it later.
void AddedTimeBox::Load(std::int32_t videoMode)
{
    const float length = videoMode == 1 ? 12.5f : 15.0f;
    frameCounter = 0;
    // An announcement of less than a minute shows this text.
    SetAddedLabel(*this, 1);
    for (auto& c : curves) c.Create(0.0f, 4.75f, 0.0f, 0.3f, 0.7f);
    grow.SetDuration(std::int32_t(length * 0.6f));
    grow.SetCurve(&curves[0]);
    grow.SetRange(1.0f, 0.0f, 1.0f, 1.2f);
    // Taking the remainder keeps the two parts adding up to the whole length: 12.5 gives 7 + 5 =
    // 12, and 15 gives 9 + 6 = 15.
    settle.SetDuration(std::int32_t(length) - std::int32_t(length * 0.6f));
    settle.SetCurve(&curves[1]);
    // Starts at the pair where grow ends, (1, 1.2), so the scale does not jump between the two
    // parts.
    settle.SetRange(1.0f, 1.2f, 1.0f, 1.0f);
    sequence.Clear();
    sequence.Add(&grow);
    sequence.Add(&settle);
    image.ReleaseTexture();
    image.SetImage("data2/gui/hud/scoreboard/addtime.fsh", nullptr);
    image.SetPosition(16, 111);
    shown = false;
}

// Returns true only when the box was drawn. While the sequence runs, its value is evaluated and
// the counter advances by one per call, but nothing is painted; image and text appear once it has
// finished.
bool AddedTimeBox::Draw()
{
    if (!shown) return false;
    sequence.SetTime(std::int32_t(frameCounter));
    if (sequence.IsFinished()) {
        image.Draw();
        Report("addedTimeBox", image.x, image.y);
        text.Draw();
        Report("addedTimeText", text.x, text.y);
        return true;
    }
    sequence.GetValue(value);
    frameCounter += 1.0f;
    return false;
}

// Whole minutes, rounded down and capped at 4: 59 seconds give 0, 119 give 1, and 300 give 4.
std::int32_t AddedMinutes(std::int32_t addedSeconds)
{
    const std::int32_t m = addedSeconds / 60;
    return m > 4 ? 4 : m;
}

// The label is set and the animation restarted only when the box goes from hidden to shown.
// Calling it each frame with true is therefore harmless, but a change of addedSeconds while the
// box is up does not alter the text.
void UpdateAddedTime(bool show)
{
    AddedTimeBox& box = Board().addedTime;
    if (show && !box.shown) {
        const std::int32_t minutes = AddedMinutes(GAME_flow().addedSeconds);
        // Below one minute the label is left as it was.
        if (minutes >= 1) SetAddedLabel(box, minutes);
        box.frameCounter = 0;
    }
    box.shown = show;
}

// --- The board ------------------------------------------------------------------------

bool InAddedTime(std::int32_t clockSeconds, std::int32_t regulationMinutes)
{
    const std::int32_t minute = clockSeconds / 60;
    return minute != 0 && regulationMinutes != 0 && minute >= regulationMinutes;
}

// Adds the minutes of the period rows up to and including the current one: with 45 in rows 0 and
// 1, period 1 gives 90. The loop stops at the table's end, and a negative period gives 0.
std::int32_t RegulationMinutes()
{
    const std::int32_t period = GAME_flow().period;
    const GAMEHALF_DEF* table = GAME_periodTable();
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i <= period && i < kPeriodRows; ++i) sum += table[i].minutes;
    return period < 0 ? 0 : sum;
}

// A side other than 1 reads the entry of side 0, here and in Mark.
std::int32_t NameSize(std::int32_t side) { return Board().nameSizes[side == 1 ? 1 : 0]; }
SubstitutionMark& Mark(std::int32_t side) { return Board().marks[side == 1 ? 1 : 0]; }
AddedTimeBox& AddedTime() { return Board().addedTime; }
bool DigitsDark() { return Board().digits.dark; }
void SetDrawObserver(DrawObserver observer) { Board().observer = observer; }

// Keeps its own copies, with a null name stored as empty. GatherFrame puts them in the next frame,
// and DrawNames sees the change by comparing texts.
void SetTeamNames(const char* home, const char* away)
{
    Board().teamNames[0] = home ? home : "";
    Board().teamNames[1] = away ? away : "";
}

// The payload is read as two 32-bit counts, home first; a count above 0 makes that side's mark
// pending. A null payload changes nothing.
void OnSubstitutionCount(std::int32_t, const void* payload)
{
    if (!payload) return;
    const std::int32_t* counts = static_cast<const std::int32_t*>(payload);
    for (int side = 0; side < 2; ++side) Board().marks[side].SetPending(counts[side] > 0);
}

// Can be called again without a Release in between, because each image lets go of its texture
// before it is set anew.
void Load()
{
    ScoreboardState& b = Board();
    // The Korean build's short layout, chosen once a load.
    b.shortLayout = RMHUD::HUD_isKorean();
    b.background.ReleaseTexture();
    b.background.SetImage(b.shortLayout ? "data2/gui/hud/scoreboard/score_clock.fsh"
                                        : "data2/gui/hud/scoreboard/score_clock_long.fsh",
                          nullptr);
    b.logo.ReleaseTexture();
    const Settings& settings = Settings::Instance();
    if (settings.GetIntOr("USE_INGAME_AD", 0) != 0) {
        char path[256];
        // The advertising folder name comes from the settings, and snprintf cuts a path that would
        // exceed the buffer.
        std::snprintf(path, sizeof path, "data2/ingame_ad/%s/logotype_clock.fsh",
                      settings.GetStringOr("INGAME_AD_DIR_NAME", ""));
        b.logo.SetImage(path, nullptr);
    } else {
        b.logo.SetImage("data2/gui/hud/scoreboard/logotype_clock_default.fsh", nullptr);
    }
    b.overlay.ReleaseTexture();
    b.overlay.SetImage("data2/gui/hud/scoreboard/score_clock02.fsh", nullptr);
    b.nameSizes[0] = b.nameSizes[1] = 30;
    b.nameOffsets[0] = b.nameOffsets[1] = 0;
    b.refitNames = true;
    b.separator.SetNarrow("-", 0, kScoreGold, 28, false, 0, 0, 0, 0, 0);
    // Reset drops marks still pending from before, so each load starts with both hidden.
    for (SubstitutionMark& m : b.marks) {
        m.image.ReleaseTexture();
        m.image.SetImage("data2/gui/hud/scoreboard/changing_mark.fsh", nullptr);
        m.Reset();
    }
    static const char* const kMomentum[3] = {"data2/gui/hud/scoreboard/team_motivation01.fsh",
                                             "data2/gui/hud/scoreboard/team_motivation02.fsh",
                                             "data2/gui/hud/scoreboard/team_motivation03.fsh"};
    for (int side = 0; side < 2; ++side) {
        b.momentum[side].side = side;
        for (int i = 0; i < 3; ++i) {
            b.momentum[side].levels[i].ReleaseTexture();
            b.momentum[side].levels[i].SetImage(kMomentum[i], nullptr);
        }
    }
    // Builds the glyphs in white here because DrawFrame rebuilds them only on a colour change.
    SetDigitColours(b.digits, false);
    b.addedTime.Load(settings.GetIntOr("VIDEO_MODE", 0));
    // At every load: the bus is cleared at each match's end.
    b.listening = EVENTBUS_register(kSubstitutionEvent, 8, &OnSubstitutionCount);
    b.loaded = true;
}

// The board state is static and outlives a match scene, so its textures have to be let go
// explicitly. Team names and the observer stay set.
void Release()
{
    ScoreboardState& b = Board();
    b.background.ReleaseTexture();
    b.logo.ReleaseTexture();
    b.overlay.ReleaseTexture();
    for (auto& g : b.digits.glyphs) g.ReleaseTexture();
    b.homeScore.ReleaseTexture();
    b.awayScore.ReleaseTexture();
    b.separator.ReleaseTexture();
    for (auto& n : b.names) n.ReleaseTexture();
    for (auto& m : b.marks) m.image.ReleaseTexture();
    for (auto& icon : b.momentum)
        for (auto& s : icon.levels) s.ReleaseTexture();
    b.addedTime.image.ReleaseTexture();
    b.addedTime.text.ReleaseTexture();
    b.addedTime.sequence.Rewind();
    b.addedTime.frameCounter = 0;
    b.loaded = false;
}

// Two clock sources meet here: clockSeconds times the marks and the added-time test, while the
// digits and scores shown are the stadium clock's ready-made texts.
Frame GatherFrame()
{
    Frame f;
    const HudScreenBox& box = HUD_screenBox();
    f.centreX = box.centreX;
    f.midTop = box.midTop;
    // The clock scene node's second: the match clock, or the recorded one
    // while a saved highlight plays.
    const bool recorded = WV_playingSavedHighlight();
    if (recorded) {
        f.clockSeconds = WV_world().clockSeconds;
    } else {
        std::int32_t time = 0, excess = 0;
        // Only the time is used; the excess is fetched because the call returns both.
        CLOCK_getMatchTime(&time, &excess);
        f.clockSeconds = time;
    }
    f.replay = recorded;
    f.timerCount = TIMER_getcount();
    f.regulationMinutes = RegulationMinutes();
    const GWLAB::StadiumClock& clock = GWLAB::TheStadiumClock();
    f.minutes = clock.minutes;
    f.seconds = clock.seconds;
    f.homeScore = clock.home;
    f.awayScore = clock.away;
    f.homeName = Board().teamNames[0];
    f.awayName = Board().teamNames[1];
    const MomentumSystem::State& m = MomentumSystem::Get();
    f.momentum[0] = m.level[0];
    f.momentum[1] = m.level[1];
    return f;
}

void Draw() { DrawFrame(GatherFrame()); }

void DrawFrame(const Frame& f)
{
    ScoreboardState& b = Board();
    const bool showNames = OptionOr("OPTIONS/TIMEDISPLAY", 2) == 2;
    // Either option set to 1 turns on the icons of both sides.
    const bool showMomentum =
        OptionOr("OPTIONS/HOME_TEAM_PHASE", 1) == 1 || OptionOr("OPTIONS/AWAY_TEAM_PHASE", 1) == 1;
    // w is half the board's width, so both layouts are centred on centreX.
    const float w = b.shortLayout ? 161.5f : 222.0f;
    const float x0 = f.centreX - w, y0 = f.midTop + 19.0f;
    b.marks[0].x = x0 - 60.0f, b.marks[0].y = y0 + 1.0f;
    b.marks[1].x = x0 + 2.0f * w - 3.0f, b.marks[1].y = y0 + 1.0f;
    b.momentum[0].x = x0 + 14.0f, b.momentum[0].y = y0 + 6.0f;
    b.momentum[1].x = x0 + 2.0f * w - 22.0f, b.momentum[1].y = y0 + 6.0f;
    // Both offsets put the digits 36.5 left of the centre (125 - 161.5 and 185.5 - 222), so the
    // clock stays put whichever layout is in use.
    b.digits.x = x0 + (b.shortLayout ? 125.0f : 185.5f);
    b.digits.y = y0 + 38.0f;
    DrawImageAt(b.background, "background", x0, y0);
    DrawImageAt(b.logo, "logo", f.centreX - b.logo.GetImageWidth() * 0.5f, y0 + 65.0f);
    const bool added = InAddedTime(f.clockSeconds, f.regulationMinutes);
    // The overlay likewise starts 150.5 left of the centre in both layouts. It is drawn after the
    // background and before the digits, so they stay on top of it.
    if (added) DrawImageAt(b.overlay, "addedOverlay", x0 + (b.shortLayout ? 11.0f : 71.5f), y0 + 33.0f);
    for (int side = 0; side < 2; ++side) {
        // Update runs whatever the display options are, because it also advances the mark's
        // countdowns and animation.
        if (b.marks[side].Update(f.clockSeconds, f.timerCount))
            Report(side == 0 ? "homeMark" : "awayMark", b.marks[side].x, b.marks[side].y);
        if (showMomentum) DrawMomentum(b, side, f);
    }
    if (showNames) DrawNames(b, f);
    DrawScore(b, f);
    // The digits turn dark together with the added-time overlay and go back to white when it ends.
    if (b.digits.dark != added) SetDigitColours(b.digits, added);
    DrawDigits(b.digits, f.minutes, f.seconds);
    b.addedTime.Draw();
}

}  // namespace Scoreboard
