// Which points of an f-F plot a figure draws: near zero strain the normalized
// pressure F is nearly 0/0 (or, for Vinet's ln H, the logarithm of a small
// quantity of either sign), so a point there tells nothing and its bar would
// flatten the panel. One rule for every door that draws the plot (the page's
// figure, velkor-plot through the module).
//
// The rule, in this order: a point whose f is not a number has no strain (a
// family without one); one within kMinStrain of the family's zero strain is
// left out, whatever F is; one whose F is not finite is left out; of the rest,
// one whose bar of F exceeds kWideBars times the median bar of the rest (the
// middle value, or the mean of the two middle ones) is left out too.
//
// Contract: pure; the spans are of one length (the shortest is read).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velkor {

inline constexpr double kMinStrain = 1e-4;
inline constexpr double kWideBars = 10.0;

// Why a point is not drawn; kDrawn for one that is.
enum class StrainLeftOut : std::uint8_t { kDrawn = 0, kNearZero, kUndefined, kWideBar, kNoStrain };

// For each point (f, F, and the bar of F) the reason it is left out;
// `zero` is the family's zero strain (strainFromCompression(family, 1)).
std::vector<StrainLeftOut> strainPointsLeftOut(std::span<const double> f, std::span<const double> normal,
                                               std::span<const double> sigmaNormal, double zero);

}  // namespace velkor
