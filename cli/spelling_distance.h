#pragma once
// How far a mistyped name is from a real one, for suggesting what the user meant.

#include <cstddef>
#include <string_view>

namespace cli {

// The fewest one-character slips that turn `a` into `b`: a character added, left out, replaced,
// or swapped with its neighbour. ASCII letter case does not count ("Falc" is 1 from "flac").
std::size_t spellingDistance(std::string_view a, std::string_view b);

}  // namespace cli
