#pragma once
// The order of the file list's rows when the user sorts by a column: names in natural order
// ("tone 2" before "tone 10"), numbers by value; rows with nothing to compare (no duration, no
// output yet) stay at the end in either direction, and ties keep the order the rows were added in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// What a sort reads of one row.
struct SortableRow {
  std::string name;                       // the input's file name
  std::optional<double> durationSeconds;  // none for an unreadable file
  std::string progress;                   // the status text
  std::optional<std::uint64_t> inputBytes;
  std::string outputName;  // empty until an output is chosen
  std::optional<std::uint64_t> outputBytes;
  std::uint64_t addedOrder = 0;  // counts up as rows are added
};

enum class SortKey { Name, Duration, Progress, InputSize, OutputName, OutputSize };

struct SortOrder {
  SortKey key;
  bool ascending;
  bool operator==(const SortOrder&) const = default;
};

// A click on a column's title: the same key again turns the direction round, another key sorts
// ascending.
SortOrder sortOrderAfterClick(std::optional<SortOrder> current, SortKey clicked);

// Below zero when `a` comes first, zero when equal, above zero when `b` comes first. Runs of digits
// compare by their value, ASCII letters without regard to case, other bytes by value.
int compareNaturally(std::string_view a, std::string_view b);

// True when `a` goes before `b` in `order`.
bool sortsBefore(const SortableRow& a, const SortableRow& b, const SortOrder& order);

}  // namespace ui
