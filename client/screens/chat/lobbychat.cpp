// The lobby chat's rules: targets, typed lines, received lines, the
// shared history and the paste budget.
#include "client/screens/chat/lobbychat.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/framework/markupescape.h"
#include "client/data/static/permanentdata.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"

#include <cstdio>
#include <tuple>

namespace {

// Every system line's sender column.
constexpr char16_t kSystemLine[] = u"<font color='lightgray'>오르바온라인<pos x='95'/>%s</font>";
constexpr char16_t kBannedWord[] = u"[%s]은/는 사용할 수 없습니다.\n";
constexpr char16_t kBadCharacter[] = u"사용할 수 없는 문자가 포함되어 있습니다.";
constexpr char16_t kUnsupportedCommand[] =
    u"지원되지 않는 명령어입니다.\n가능한 명령어들을 보시려면 /도움말(또는 /help 또는 /?)를 입력하세요.\n";
constexpr char16_t kWronglyEntered[] = u"명령어가 잘못 입력되었습니다.\n";
constexpr char16_t kUnsupportedFunction[] = u"지원되지 않는 기능입니다.\n";
constexpr char16_t kZeroMatches[] = u"경기 수는 0보다 커야 합니다.\n";
constexpr char16_t kPasteLimit[] = u"채널, 경매, 클럽 말하기에서는 1분에 %d회까지만 붙여넣기할 수 있습니다.";
constexpr char16_t kClubPasteLimit[] = u"클럽 말하기에서는 1분에 %d회까지만 붙여넣기할 수 있습니다.";
constexpr char16_t kRaffleNotice[] =
    u"<font color='blue'>30분 후에 경기장 추첨권이 지급됩니다. (하루 최대 100장까지 받을 수 있습니다.)</font>\n";
constexpr char16_t kHelpLine[] =
    u"\n<font color='lightgray'><pos x='0'/>오르바온라인<pos x='95'/>%s<pos x='140'/>%s</font>";

constexpr const char16_t* kHelpCommands[] = {u"/도움말", u"/help", u"/?"};
// The last form is what the keys of "/all" give with the Korean layout on, so an operator who
// forgot to switch layouts is still understood.
constexpr const char16_t* kOperatorAll[] = {u"/all", u"/ALL", u"/미ㅣ"};
constexpr char16_t kBuff[] = u"/buff";
constexpr char16_t kOperatorName[] = u"운영자";
constexpr char16_t kFellowshipLabel[] = u"[원정대메시지]";

constexpr char16_t kPlain[] = u"<font color='%s'>%s</font>";
constexpr char16_t kHighlighted[] = u"<font color='white' bkcolor='%s'>%s</font>";
constexpr char16_t kFellowshipLine[] = u"<font color='gray'>  %s </font><font color='%s'><pos x='95'/>%s</font>\n";
constexpr char16_t kOperatorLine[] =
    u"<font color='darkpurple'>  %s </font><font color='darkpurple'><pos x='95'/>%s</font>\n";
constexpr char16_t kOperatorText[] = u"<font color='darkpurple'>%s</font>";
constexpr char16_t kOperatorNamedLine[] = u"<font color='darkgolden'><pos x='95'/>%s</font>\n";
// A user's line: the account element makes the name a user link.
constexpr char16_t kUserLine[] =
    u"<account aid='%d' cid='%d' name='%s'><font color='gray'>  %s </font><pos x='95'/>%s</account>\n";
constexpr char16_t kBlessedUser[] = u"[%s]에게 운영자의 은총 %d을(를) 부여하였습니다.";
constexpr char16_t kBlessedChannel[] = u"[%s] 채널에 운영자의 은총 %d을(를) 부여하였습니다.";
constexpr char16_t kBlessedMe[] = u"운영자로부터 운영자의 은총 %d이(가) 부여되었습니다.\n%s";

// Indexed by target number, so the row order must follow the CHAT_TARGET_ constants. The second
// command is the Korean one typed with the Latin layout on: the keys c-o-s-j-f spell 채널. It is
// null where there is no such form, and readers of the table must check for that.
const SChatTargetInfo kTargets[kChatTargets] = {
    {u"/채널", u"/cosjf", 41, 0xFF666666u, nullptr, true},
    {u"/경매", u"/rudao", 40, 0xFF4D7CCEu, u"경매", true},
    {u"/친구", u"/clsrn", 37, 0xFFDE4DAAu, u"친구", false},
    {u"/클럽", u"/zmffjq", 38, 0xFFEE6100u, u"클럽", true},
    {u"/원정대", nullptr, 156, 0xFF038E00u, u"원정대", true},
};

template <class... A>
std::u16string Fmt(const char16_t* source, A const&... args)
{
    return ToU16String(FormatLocalized(source, args...));
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Text of blanks alone gives an empty string: the first loop runs a up to b, so the second never
// starts and the length is 0.
std::u16string Trimmed(std::u16string const& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a]))
        ++a;
    while (b > a && IsBlank(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// An empty prefix never matches. Otherwise a command whose localized text came out empty would
// swallow every typed line.
bool StartsWith(std::u16string const& s, std::u16string const& prefix)
{
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

SChatTyped Shown(std::u16string line)
{
    SChatTyped t;
    t.action = SChatTyped::kShow;
    t.clearInput = true;
    t.shown = std::move(line);
    return t;
}

SChatTyped System(const char16_t* text) { return Shown(ChatSystemLine(Localized(text))); }

// Region 0 gets all the rows; other regions lose the one marked koreaOnly, the club command.
std::u16string HelpText(int region)
{
    struct Row {
        const char16_t* command;
        const char16_t* what;
        bool koreaOnly;
    } const rows[] = {
        {u"/채널", u"입장하신 채널에 말합니다.", false},
        {u"/경매", u"경매에 관련된 말을 합니다.", false},
        {u"/친구", u"모든 친구들에게 말합니다.", false},
        {u"/클럽", u"모든 클럽원들에게 말합니다.", true},
        {u"/도움말", u"채팅창에서 사용가능한 명령어들을 볼 수 있습니다.", false},
    };
    std::u16string out;
    for (Row const& r : rows)
        if (!r.koreaOnly || region == 0)
            out += Fmt(kHelpLine, Localized(r.command), Localized(r.what));
    return out;
}

// Words split at single blanks; a word that begins with a double quote
// runs to the next one (the quotes dropped); empty words are dropped.
std::vector<std::u16string> BuffArguments(std::u16string const& line)
{
    // Example: /buff2u "Kim Lee" 10 gives three words: /buff2u, Kim Lee and 10. A quote inside a
    // word has no effect, so a"b c" splits into a"b and c". Since empty words are dropped, a
    // quoted empty name moves the words after it one place forward.
    std::vector<std::u16string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        std::u16string word;
        if (line[i] == u'"') {
            const std::size_t end = line.find(u'"', i + 1);
            // With no closing quote the word takes the rest of the line.
            const std::size_t stop = end == std::u16string::npos ? line.size() : end;
            word = line.substr(i + 1, stop - i - 1);
            // Steps over the closing quote; left in place, it would open another quoted word on
            // the next turn.
            i = stop == line.size() ? stop : stop + 1;
        } else {
            const std::size_t end = line.find(u' ', i);
            const std::size_t stop = end == std::u16string::npos ? line.size() : end;
            word = line.substr(i, stop - i);
            i = stop;
        }
        if (!word.empty())
            words.push_back(word);
        while (i < line.size() && line[i] == u' ')
            ++i;
    }
    return words;
}

// "%d" of a text read as sscanf does: blanks, a sign, digits (at least
// one); false when none is there. `used` gets the characters taken.
bool ReadNumber(std::u16string const& s, long long& value, std::size_t& used)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    const std::size_t digits = i;
    long long v = 0;
    // The value stops growing once it reaches 100000000000, so a long run of digits can't
    // overflow. The digits are still consumed, so `used` ends up past the whole number.
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        if (v < 100000000000LL)
            v = v * 10 + (s[i] - u'0');
        ++i;
    }
    // A sign with no digit after it fails too, and then `value` and `used` keep what the caller
    // had in them.
    if (i == digits)
        return false;
    value = negative ? -v : v;
    used = i;
    return true;
}

// Reads "/buff<kind><scope> <target> <matches>". "/buff2u Kim 10" leaves the head "2u", which
// gives kind 2 with used 1, then scope 1 from the letter u, target Kim and 10 matches. The line
// must begin with kBuff: the first word is then at least that long, which the substr below needs.
SChatTyped Blessing(std::u16string const& line)
{
    const std::vector<std::u16string> args = BuffArguments(line);
    const std::u16string head = args.empty() ? std::u16string() : args[0].substr(std::char_traits<char16_t>::length(kBuff));
    long long kind = 0;
    std::size_t used = 0;
    // The test on `used` refuses "/buff2", which has no scope letter, and keeps head[used] inside
    // the text. "/buff 2u" fails as well, because the head is empty.
    if (!ReadNumber(head, kind, used) || used >= head.size() || kind <= 0)
        return System(kWronglyEntered);
    const char16_t scopeLetter = head[used];
    // Kinds 1, 4, 5, 6 and 8 are known but answered as unsupported, and other numbers as a typing
    // mistake. What passes is below 9, so the cast to a byte further down loses nothing.
    switch (kind) {
    case 2:
    case 3:
    case 7:
        break;
    case 1:
    case 4:
    case 5:
    case 6:
    case 8:
        return System(kUnsupportedFunction);
    default:
        return System(kWronglyEntered);
    }
    // FormatChatLine reads these same values back from a report: 1 names a user, 2 a channel.
    std::uint8_t scope = 0;
    if (scopeLetter == u'u')
        scope = 1;
    else if (scopeLetter == u'c')
        scope = 2;
    else
        return System(kWronglyEntered);
    if (args.size() < 2)
        return System(kWronglyEntered);
    long long count = 0;
    // Kind 7 removes cards and lasts for no number of matches, so it needs no third word and goes
    // out with a count of 0.
    if (kind != 7) {
        std::size_t n = 0;
        if (args.size() < 3 || !ReadNumber(args[2], count, n) || count <= 0)
            return System(kZeroMatches);
        // The count travels as 32 bits. A larger number is held at the maximum, where the cast
        // alone would wrap it to some unrelated small one.
        if (count > 0xFFFFFFFFLL)
            count = 0xFFFFFFFFLL;
    }
    SChatTyped t;
    t.action = SChatTyped::kBlessing;
    t.clearInput = true;
    t.blessingKind = static_cast<std::uint8_t>(kind);
    t.scope = scope;
    t.blessingTarget = args[1];
    t.matchCount = static_cast<std::uint32_t>(count);
    return t;
}

// A `message` of 0 means the target's own number from kTargets; operators' lines pass theirs
// instead. `switched` is the target the chat box should move to, or -1 to leave it where it is.
SChatTyped Send(int target, std::u16string const& rest, std::uint16_t message, bool operatorAll, int switched)
{
    SChatTyped t;
    t.switchedTarget = switched;
    const std::u16string text = Trimmed(rest);
    // A command typed alone only switches the target.
    t.clearInput = true;
    if (text.empty())
        return t;
    t.action = SChatTyped::kSend;
    t.message = message ? message : ChatTargetInfo(target).message;
    t.text = text;
    t.operatorAll = operatorAll;
    return t;
}

} // namespace

// Goes through NormalizedChatTarget, so a number outside the table, such as -1, reads the
// channel's row and not memory beyond the array.
SChatTargetInfo const& ChatTargetInfo(int target) { return kTargets[NormalizedChatTarget(target)]; }

int NormalizedChatTarget(int target) { return target >= 0 && target < kChatTargets ? target : CHAT_TARGET_CHANNEL; }

// The whole text must equal a command here, unlike the prefix match in InterpretChatLine. The
// Latin-layout forms are not compared, and unknown text means the channel.
int ChatTargetFromCommand(std::u16string const& text)
{
    for (int t = 0; t < kChatTargets; ++t)
        if (text == Localized(kTargets[t].command))
            return t;
    return CHAT_TARGET_CHANNEL;
}

std::u16string ChatSystemLine(std::u16string const& text) { return Fmt(kSystemLine, text); }

std::u16string ChatPasteLimitLine()
{
    return ChatSystemLine(Fmt(kPasteLimit, static_cast<int>(CChatPasteBudget::kPastesPerWindow)));
}

// Tuples compare from the year down to the second, and both ends are exclusive: the exact starting
// second is still outside, the next one is inside. The hour from 23:00:00 is left out on each day
// of the window.
bool InRaffleNoticeWindow(SYSTEMTIME const& local)
{
    const auto key = [](int y, int mo, int d, int h, int mi, int s) {
        return std::make_tuple(y, mo, d, h, mi, s);
    };
    const auto now = key(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
    return now > key(2011, 6, 28, 0, 0, 0) && now < key(2011, 7, 14, 0, 0, 0) && local.wHour != 23;
}

// True at 30, 90, 150 and so on, but not at 0 or 60. It stays true for as long as the total stands
// at that minute, so a caller that asks more often has to remember that it has shown the notice.
bool RaffleNoticeDue(int pcRoomMinutesToday) { return pcRoomMinutesToday % 60 == 30; }

std::u16string RaffleNoticeLine() { return Localized(kRaffleNotice); }

std::u16string TrimmedChatLine(std::u16string const& input) { return Trimmed(input); }

// Empty means the line may go on. The banned words come first, so a line that breaks both rules
// reports the word. The word is escaped because the answer is itself markup.
std::optional<SChatTyped> RefusedChatLine(std::u16string const& line, SChatTyper const& typer)
{
    if (typer.findBannedWord) {
        const std::u16string word = typer.findBannedWord(line);
        if (!word.empty())
            return Shown(ChatSystemLine(Fmt(kBannedWord, EscapeMarkupText(word))));
    }
    // One bracket of either kind is enough: "a < b" is refused.
    if (line.find_first_of(u"<>") != std::u16string::npos)
        return System(kBadCharacter);
    return std::nullopt;
}

std::u16string ClubChatPasteLimitLine()
{
    return ChatSystemLine(Fmt(kClubPasteLimit, static_cast<int>(CChatPasteBudget::kPastesPerWindow)));
}

// The order of the tests matters. Refusal comes before any command, so a command's text is checked
// as well. Target commands come before the operator branch, so an operator can still write to
// friends or the club. A blank line returns the default result, with nothing to show or send.
SChatTyped InterpretChatLine(std::u16string const& input, SChatTyper const& typer)
{
    const std::u16string line = Trimmed(input);
    SChatTyped none;
    if (line.empty())
        return none;
    if (std::optional<SChatTyped> refused = RefusedChatLine(line, typer))
        return *refused;
    // Target commands are prefixes: "/채널abc" is the channel and "abc".
    for (int t = 0; t < kChatTargets; ++t)
        for (const char16_t* command : {kTargets[t].command, kTargets[t].latinCommand}) {
            if (!command)
                continue;
            // The first match in table order wins. For "/친구 hi" the rest is " hi", and Send trims
            // it to "hi".
            const std::u16string c = Localized(command);
            if (StartsWith(line, c))
                return Send(t, line.substr(c.size()), kTargets[t].message, false, t);
        }
    // Help must be the whole line. "/help me" is an unsupported command for a user, while an
    // operator's goes out as chat text.
    for (const char16_t* help : kHelpCommands)
        if (line == Localized(help))
            return Shown(HelpText(typer.region));
    // For a user, a slash that reached this point belongs to no known command, so the line is
    // refused rather than shown to others. Other text goes to the current target without switching
    // it.
    if (!typer.isOperator) {
        if (line[0] == u'/')
            return System(kUnsupportedCommand);
        return Send(typer.target, line, 0, false, -1);
    }
    if (StartsWith(line, kBuff))
        return Blessing(line);
    for (const char16_t* all : kOperatorAll) {
        const std::u16string c = Localized(all);
        if (StartsWith(line, c))
            return Send(CHAT_TARGET_CHANNEL, line.substr(c.size()), kOperatorChatMessage, true, CHAT_TARGET_CHANNEL);
    }
    // An operator's plain line ignores the current target: it goes to the channel and switches the
    // box there.
    return Send(CHAT_TARGET_CHANNEL, line, kOperatorChatMessage, false, CHAT_TARGET_CHANNEL);
}

// With no permanent data published, no word is found and the line passes.
std::u16string FindChatBannedWord(std::u16string const& line)
{
    const COBPermanentData* data = COBPermanentData::Published();
    const ZXStringW* word = data ? data->FindBannedWord(line.c_str()) : nullptr;
    return word ? ToU16String(*word) : std::u16string();
}

// operatorAll counts only for an operator; anyone else's line is of the normal kind. The item code
// is what FormatChatLine later tests to pick the highlighted style.
SChatMsg BuildChatMsg(SChatSender const& me, std::u16string const& text, bool operatorAll)
{
    SChatMsg m;
    m.usn = me.usn;
    m.csn = me.csn;
    m.nickname = ZXStringW(me.nickname.c_str(), static_cast<int>(me.nickname.size()));
    m.text = ZXStringW(text.c_str(), static_cast<int>(text.size()));
    m.itemCode = me.highlighted ? kChatHighlightItem : 0;
    m.kind = !me.isOperator ? CHAT_KIND_NORMAL : operatorAll ? CHAT_KIND_OPERATOR_ALL : CHAT_KIND_OPERATOR;
    return m;
}

// The fellowship id and sub-code must precede the line. They are chosen by message number, not by
// target, so the caller has to pass the number that Send put in the result.
void WriteChatLine(CSendPacket& out, std::uint16_t message, SChatSender const& me, SChatMsg const& line)
{
    if (message == kTargets[CHAT_TARGET_FELLOWSHIP].message) {
        out.WriteU32(me.fellowshipId);
        out.WriteU8(kFellowshipChatSubCode);
    }
    line.Write(out);
}

// This layout differs from the report that SBlessingReport::Read takes, which has a leading
// presence byte and one more 32-bit field before the target.
void WriteBlessing(CSendPacket& out, SChatSender const& me, SChatTyped const& blessing)
{
    out.WriteU32(me.usn);
    out.WriteU32(me.csn);
    out.WriteU8(blessing.blessingKind);
    out.WriteU8(blessing.scope);
    PutString(out, blessing.blessingTarget);
    out.WriteU32(blessing.matchCount);
}

void SBlessingReport::Read(CInPacket& in)
{
    present = in.ReadU8();
    // A zero byte ends the report, and the other fields keep their earlier values.
    if (!present)
        return;
    usn = in.ReadU32();
    csn = in.ReadU32();
    kind = in.ReadU8();
    scope = in.ReadU8();
    // Has to be read although its value isn't used here; otherwise the target string would start
    // four bytes too early.
    unused = in.ReadU32();
    target = ToU16String(in.ReadString());
    matchCount = in.ReadU32();
}

// The slot is kind - 1, and the filled ones are kinds 2, 3 and 7, the same kinds that Blessing
// lets through. Other kinds give an empty text.
std::u16string BlessingEffectText(int kind, std::uint32_t matchCount)
{
    static const char16_t* const kEffects[8] = {
        nullptr,
        u"- 효과: 모든 선수의 재계약 기간이 %d경기 증가합니다.",
        u"- 효과: 모든 유니폼 카드의 기간이 %d경기 증가합니다.",
        nullptr,
        nullptr,
        nullptr,
        u"- 효과: 모든 선수의 옐로우/레드 카드가 삭제됩니다.",
        nullptr,
    };
    if (kind < 1 || kind > 8 || !kEffects[kind - 1])
        return {};
    const char16_t* text = kEffects[kind - 1];
    // The card text (kind 7) takes no number, so it is returned without formatting.
    if (std::u16string_view(text).find(u"%d") == std::u16string_view::npos)
        return Localized(text);
    return Fmt(text, static_cast<int>(matchCount));
}

// An empty result means the line is not for this viewer. Names, text, grade and target come from
// other people, so each is escaped before it enters the markup; a new field needs the same, or its
// brackets would be read as tags.
std::u16string FormatChatLine(SChatMsg const& line, std::uint32_t colour, SChatViewer const& viewer,
                              SBlessingReport const* blessing)
{
    const std::u16string colourName = ToU16String(ColorToNameW(colour));
    const std::u16string nickname = EscapeMarkupText(ToU16String(line.nickname));
    const std::u16string text = EscapeMarkupText(ToU16String(line.text));
    switch (line.kind) {
    case CHAT_KIND_FELLOWSHIP:
    case CHAT_KIND_FELLOWSHIP_GRADE: {
        // Without the membership callback the line is dropped, just as for a sender who is not a
        // member.
        if (!viewer.isFellowshipMember || !viewer.isFellowshipMember(line.csn))
            return {};
        std::u16string body = nickname + u" " + text;
        if (line.kind == CHAT_KIND_FELLOWSHIP_GRADE && viewer.fellowshipGrade && !viewer.fellowshipGrade(line.csn).empty())
            body = EscapeMarkupText(viewer.fellowshipGrade(line.csn)) + u" " + body;
        return Fmt(kFellowshipLine, Localized(kFellowshipLabel), colourName, body);
    }
    case CHAT_KIND_OPERATOR:
    case CHAT_KIND_OPERATOR_ALL:
        return Fmt(kOperatorLine, nickname, Fmt(kOperatorText, text));
    case CHAT_KIND_BLESSING: {
        std::u16string body;
        // A blessing line without a report still appears, as the operator's plain text.
        if (!blessing || !blessing->present) {
            body = text;
        } else if (viewer.isOperator) {
            // An operator sees only the reports of the blessings they gave.
            if (blessing->usn != viewer.usn || blessing->csn != viewer.csn)
                return {};
            const std::u16string target = EscapeMarkupText(blessing->target);
            if (blessing->scope == 1)
                body = Fmt(kBlessedUser, target, static_cast<int>(blessing->kind));
            else if (blessing->scope == 2)
                body = Fmt(kBlessedChannel, target, static_cast<int>(blessing->kind));
            else
                return {};
        } else {
            body = Fmt(kBlessedMe, static_cast<int>(blessing->kind),
                       BlessingEffectText(blessing->kind, blessing->matchCount));
        }
        return Fmt(kOperatorLine, nickname, body);
    }
    default:
        break;
    }
    // Compares the raw nickname, not the escaped one. This form has no name column and no user
    // link.
    if (ToU16String(line.nickname) == Localized(kOperatorName))
        return Fmt(kOperatorNamedLine, text);
    const std::u16string coloured = Fmt(line.itemCode == kChatHighlightItem ? kHighlighted : kPlain, colourName, text);
    return Fmt(kUserLine, static_cast<int>(line.usn), static_cast<int>(line.csn), nickname, nickname, coloured);
}

// Only a blessing line has a report behind it, and the report must be read after the line, from
// the same packet.
std::u16string ReadChatLine(CInPacket& in, std::uint32_t colour, SChatViewer const& viewer)
{
    SChatMsg line;
    line.Read(in);
    if (line.kind != CHAT_KIND_BLESSING)
        return FormatChatLine(line, colour, viewer);
    SBlessingReport blessing;
    blessing.Read(in);
    return FormatChatLine(line, colour, viewer, &blessing);
}

CChatHistory& CChatHistory::Shared()
{
    static CChatHistory history;
    return history;
}

// The oldest lines go first, so after each call at most kMaxLines remain.
void CChatHistory::Add(std::u16string line)
{
    m_lines.push_back(std::move(line));
    while (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}

// A separate object from Shared(), so pastes counted here use up nothing there.
CChatPasteBudget& CChatPasteBudget::Club()
{
    static CChatPasteBudget budget;
    return budget;
}

CChatPasteBudget& CChatPasteBudget::Shared()
{
    static CChatPasteBudget budget;
    return budget;
}

// A sliding window: true also records the paste, so call it once for each paste. A refused one is
// not recorded and doesn't lengthen the wait. Across the tick's wrap, a front of 0xFFFFFF00 and a
// now of 0x100 give 0x200, or 512 ms.
bool CChatPasteBudget::Allow(std::uint32_t now)
{
    // Times more than a window before now no longer count (unsigned
    // difference, so the tick's wrap is harmless).
    while (!m_times.empty() && now - m_times.front() > kWindowMs)
        m_times.pop_front();
    if (m_times.size() >= kPastesPerWindow)
        return false;
    m_times.push_back(now);
    return true;
}

// A target without the limit, such as friends, returns before the budget is touched. The limited
// ones draw on one common budget, so changing target doesn't give more pastes.
bool CheckChatPasteLimit(int target, std::uint32_t now)
{
    if (!ChatTargetInfo(target).pasteLimited)
        return true;
    return CChatPasteBudget::Shared().Allow(now);
}
