// Build constants and the main prompt tag ("VELKOR", the version in F3.1, "> ").
#pragma once

#include <string_view>

namespace velkor {

inline constexpr double kProgramVersion = 1.0;
inline constexpr std::string_view kLastUpdate = "22 DECEMBER 2026    ";  // 20 characters
inline constexpr std::string_view kMainTag = "VELKOR1.0> ";

static_assert(kLastUpdate.size() == 20);
static_assert(kMainTag.size() == 11);

}  // namespace velkor
