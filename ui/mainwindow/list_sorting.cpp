/*
 * Decides which of two list rows comes first for the sorted column. sortText and sortNumber turn
 * an empty or missing value into monostate, meaning unknown, and sortsBefore compares two such
 * values, falling back on the order in which the rows were added. Texts go through
 * compareNaturally, which reads runs of digits as numbers.
 */
#include "ui/mainwindow/list_sorting.h"

#include <type_traits>

#include "platform/ascii_case.h"

namespace ui {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digit run at the start of `text` without its leading zeros, and the run's whole length.
std::string_view digitRun(std::string_view text, std::size_t& length) {
  // For "007" the run is "7" but the length is 3, so the caller compares 7 and still steps over
  // all three characters. "000" keeps one zero.
  length = 0;
  while (length < text.size() && isDigit(text[length])) ++length;
  std::string_view run = text.substr(0, length);
  while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
  return run;
}

template <typename T>
int compareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Known values in order; an unknown one after every known one, whatever the direction. Values
// of two kinds cannot come from one column and compare as equal.
std::optional<int> compareKnown(const SortValue& a, const SortValue& b, bool ascending) {
  const bool aKnown = !std::holds_alternative<std::monostate>(a);
  const bool bKnown = !std::holds_alternative<std::monostate>(b);
  // This returns before the direction is applied below, which keeps unknown values last in a
  // descending sort too.
  if (aKnown != bKnown) return aKnown ? -1 : 1;
  if (!aKnown || a.index() != b.index()) return std::nullopt;
  const int order = std::visit(
      [&b](const auto& value) -> int {
        using Value = std::decay_t<decltype(value)>;
        // std::get would throw for another kind; the index check above rules that out.
        const Value& other = std::get<Value>(b);
        if constexpr (std::is_same_v<Value, std::string>) {
          return compareNaturally(value, other);
        } else if constexpr (std::is_same_v<Value, std::monostate>) {
          return 0;
        } else {
          return compareValues(value, other);
        }
      },
      a);
  return ascending ? order : -order;
}

}  // namespace

SortValue sortText(std::string text) {
  if (text.empty()) return std::monostate{};
  return text;
}

SortValue sortNumber(std::optional<double> number) {
  if (!number) return std::monostate{};
  return *number;
}

SortValue sortNumber(std::optional<std::uint64_t> number) {
  if (!number) return std::monostate{};
  return *number;
}

SortOrder sortOrderAfterClick(std::optional<SortOrder> current, int clickedColumn) {
  if (current && current->column == clickedColumn) return {clickedColumn, !current->ascending};
  return {clickedColumn, true};
}

int compareNaturally(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    if (isDigit(a.front()) && isDigit(b.front())) {
      std::size_t lengthA = 0;
      std::size_t lengthB = 0;
      // Comparing digits as text cannot overflow, however long the run: in "file9" and "file10"
      // the runs have 1 and 2 digits, so "file9" comes first.
      const std::string_view numberA = digitRun(a, lengthA);
      const std::string_view numberB = digitRun(b, lengthB);
      // Without leading zeros the longer run is the larger number.
      if (numberA.size() != numberB.size()) return numberA.size() < numberB.size() ? -1 : 1;
      if (const int order = numberA.compare(numberB); order != 0) return order < 0 ? -1 : 1;
      a.remove_prefix(lengthA);
      b.remove_prefix(lengthB);
      continue;
    }
    // As unsigned values, bytes of non-ASCII UTF-8 text sort after ASCII whether or not char is
    // signed.
    const auto x = static_cast<unsigned char>(platform::asciiLower(a.front()));
    const auto y = static_cast<unsigned char>(platform::asciiLower(b.front()));
    if (x != y) return x < y ? -1 : 1;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  // One text is used up, so the one with characters left comes later; "a01" and "a1" end together
  // and are equal.
  return compareValues(a.size(), b.size());
}

bool sortsBefore(const SortableRow& a, const SortableRow& b, bool ascending) {
  const std::optional<int> result = compareKnown(a.value, b.value, ascending);
  if (result && *result != 0) return *result < 0;
  // Ties keep the added order in both directions.
  return a.addedOrder < b.addedOrder;
}

}  // namespace ui
