#include "ui/mainwindow/list_sorting.h"

#include "platform/ascii_case.h"

namespace ui {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digit run at the start of `text` without its leading zeros, and the run's whole length.
std::string_view digitRun(std::string_view text, std::size_t& length) {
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

// Known values in order; an unknown one after every known one, whatever the direction.
template <typename T>
std::optional<int> compareKnown(const std::optional<T>& a, const std::optional<T>& b,
                                bool ascending) {
  if (a && b) {
    const int order = compareValues(*a, *b);
    return ascending ? order : -order;
  }
  if (a || b) return a ? -1 : 1;
  return std::nullopt;
}

struct NaturalText {
  std::string_view text;
  bool operator<(const NaturalText& other) const { return compareNaturally(text, other.text) < 0; }
};

// An empty text has nothing to compare.
std::optional<NaturalText> naturalOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return NaturalText{text};
}

}  // namespace

SortOrder sortOrderAfterClick(std::optional<SortOrder> current, SortKey clicked) {
  if (current && current->key == clicked) return {clicked, !current->ascending};
  return {clicked, true};
}

int compareNaturally(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    if (isDigit(a.front()) && isDigit(b.front())) {
      std::size_t lengthA = 0;
      std::size_t lengthB = 0;
      const std::string_view numberA = digitRun(a, lengthA);
      const std::string_view numberB = digitRun(b, lengthB);
      // Without leading zeros the longer run is the larger number.
      if (numberA.size() != numberB.size()) return numberA.size() < numberB.size() ? -1 : 1;
      if (const int order = numberA.compare(numberB); order != 0) return order < 0 ? -1 : 1;
      a.remove_prefix(lengthA);
      b.remove_prefix(lengthB);
      continue;
    }
    const auto x = static_cast<unsigned char>(platform::asciiLower(a.front()));
    const auto y = static_cast<unsigned char>(platform::asciiLower(b.front()));
    if (x != y) return x < y ? -1 : 1;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  return compareValues(a.size(), b.size());
}

bool sortsBefore(const SortableRow& a, const SortableRow& b, const SortOrder& order) {
  std::optional<int> result;
  switch (order.key) {
    case SortKey::Name:
      result = compareKnown(naturalOrNone(a.name), naturalOrNone(b.name), order.ascending);
      break;
    case SortKey::Duration:
      result = compareKnown(a.durationSeconds, b.durationSeconds, order.ascending);
      break;
    case SortKey::Progress:
      result = compareKnown(naturalOrNone(a.progress), naturalOrNone(b.progress), order.ascending);
      break;
    case SortKey::InputSize:
      result = compareKnown(a.inputBytes, b.inputBytes, order.ascending);
      break;
    case SortKey::OutputName:
      result =
          compareKnown(naturalOrNone(a.outputName), naturalOrNone(b.outputName), order.ascending);
      break;
    case SortKey::OutputSize:
      result = compareKnown(a.outputBytes, b.outputBytes, order.ascending);
      break;
  }
  if (result && *result != 0) return *result < 0;
  return a.addedOrder < b.addedOrder;
}

}  // namespace ui
