// The fixed item-code sets.
#include "client/data/managers/itemcodes.h"

#include <algorithm>
#include <iterator>

namespace {

// Tells whether an item code belongs to one of several fixed sets, by searching a short list and,
// for some sets, testing evenly spaced ranges as well. Nothing is stored between calls, and the
// order of a list does not matter because it is searched from end to end.
template <std::size_t N>
bool InCodes(const std::uint32_t (&codes)[N], std::uint32_t code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// first, first + step, ... up to last.
bool InStep(std::uint32_t code, std::uint32_t first, std::uint32_t last, std::uint32_t step)
{
    // The lower bound is tested first because the unsigned subtraction would wrap below it. The
    // step must not be 0. With 450100 and step 100, 450200 matches and 450250 does not.
    return code >= first && code <= last && (code - first) % step == 0;
}

} // namespace

bool IsCountableItem(std::uint32_t code)
{
    static constexpr std::uint32_t kCodes[] = {
        410200, 410210, 410300, 410310, 410400, 410410, 410420, 410430, 410500, 410510, 410520, 410530, 410610,
        410710, 410810, 420100, 420110, 420200, 420210, 420300, 420310, 420400, 420410, 420500, 420510, 420600,
        420610, 420700, 420710, 420810, 420820, 470300, 470310, 480100, 480110, 480200, 480210, 480300, 480310,
        480400, 480410, 480500, 480600};
    return InCodes(kCodes, code) || InStep(code, 450100, 450900, 100);
}

bool IsMainBarReleasingItem(std::uint32_t code)
{
    static constexpr std::uint32_t kCodes[] = {441300, 441400, 441500, 441600, 443100, 443200, 443300, 443400};
    return InCodes(kCodes, code) || InStep(code, 530100, 530500, 100) || InStep(code, 540100, 540500, 100) ||
           InStep(code, 10000100, 10000900, 100);
}

bool IsPermanentItem(std::uint32_t code)
{
    // The spacing is uneven (411500 is absent between 411400 and 411600), so a stepped range would
    // let in extra codes.
    static constexpr std::uint32_t kCodes[] = {411200, 411300, 411340, 411400, 411600, 411700,
                                               411740, 411800, 412100, 412200, 412240, 412300};
    return InCodes(kCodes, code);
}

bool IsExcludedRewardItem(std::uint32_t code)
{
    static constexpr std::uint32_t kCodes[] = {550101, 550201, 550301};
    return InCodes(kCodes, code);
}
