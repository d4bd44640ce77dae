#pragma once
// The order of the file list's rows when the user sorts by a column: texts in natural order
// ("tone 2" before "tone 10"), numbers by value; rows with nothing to compare (no duration, no
// output yet) stay at the end in either direction, and ties keep the order the rows were added in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ui {

// What a row holds in the sorted column, as a sort compares it: a text, compared naturally, or a
// number; nothing when the row has nothing to compare there. A column gives all its rows values of
// one kind.
using SortValue = std::variant<std::monostate, std::string, double, std::uint64_t>;

// A text to sort by; an empty one has nothing to compare.
SortValue sortText(std::string text);
// A number to sort by, or nothing.
SortValue sortNumber(std::optional<double> number);
SortValue sortNumber(std::optional<std::uint64_t> number);

// What a sort reads of one row.
struct SortableRow {
  SortValue value;
  std::uint64_t addedOrder = 0;  // counts up as rows are added
};

struct SortOrder {
  int column;
  bool ascending;
  bool operator==(const SortOrder&) const = default;
};

// A click on a column's title: the same column again turns the direction round, another column
// sorts ascending.
SortOrder sortOrderAfterClick(std::optional<SortOrder> current, int clickedColumn);

// Below zero when `a` comes first, zero when equal, above zero when `b` comes first. Runs of digits
// compare by their value, ASCII letters without regard to case, other bytes by value.
int compareNaturally(std::string_view a, std::string_view b);

// True when `a` goes before `b`, sorting ascending or not.
bool sortsBefore(const SortableRow& a, const SortableRow& b, bool ascending);

}  // namespace ui
