/*
 * Fills an edit-distance table row by row, counting a swap of neighbours as one step.
 */
#include "cli/spelling_distance.h"

#include <algorithm>
#include <vector>

#include "platform/ascii_case.h"

namespace cli {

std::size_t spellingDistance(std::string_view a, std::string_view b) {
  // distance[i][j]: from the first i characters of `a` to the first j of `b`, kept as three rows.
  const std::size_t width = b.size() + 1;
  std::vector<std::size_t> beforeLast(width), last(width), current(width);
  // Building j characters from nothing takes j additions; for an empty `a` this row is already the
  // answer.
  for (std::size_t j = 0; j < width; ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j < width; ++j) {
      const bool same = platform::asciiLower(a[i - 1]) == platform::asciiLower(b[j - 1]);
      current[j] = std::min({last[j] + 1, current[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      const bool swapped = i > 1 && j > 1 &&
                           platform::asciiLower(a[i - 1]) == platform::asciiLower(b[j - 2]) &&
                           platform::asciiLower(a[i - 2]) == platform::asciiLower(b[j - 1]);
      // "flca" to "flac" costs 0 for "fl" plus 1 here, against 2 by replacements.
      if (swapped) current[j] = std::min(current[j], beforeLast[j - 2] + 1);
    }
    // The rows move up by one; the oldest becomes `current` and is overwritten.
    beforeLast.swap(last);
    last.swap(current);
  }
  return last[b.size()];
}

}  // namespace cli
