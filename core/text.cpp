/*
 * Small text helpers that tolerate what surrounds a value, plus one strict reader. The number
 * readers toInt and toReal skip leading blanks, take the longest numeric start and ignore the
 * rest, while wholeNumber refuses text with anything left over. The cutting functions clamp their
 * lengths first, so substr gets a position within the text.
 */
#include "core/text.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace core {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Gives the index of the first other character, or text.size() when there is none, which is still
// a valid substr position.
std::size_t skipBlanks(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// The size is cast to int only when it is below n, so it fits. For size 4, n = 10 gives 4 and n =
// -1 gives 0.
int clampedLength(int n, std::size_t size) {
  if (n < 0) return 0;
  return static_cast<std::size_t>(n) > size ? static_cast<int>(size) : n;
}

}  // namespace

int find(std::string_view text, std::string_view marker) {
  std::size_t at = text.find(marker);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string left(std::string_view text, int n) {
  return std::string(text.substr(0, clampedLength(n, text.size())));
}

std::string right(std::string_view text, int n) {
  int length = clampedLength(n, text.size());
  return std::string(text.substr(text.size() - length));
}

// For blank text begin already equals the size, so the backward loop does not run and the result
// is empty.
std::string trim(std::string_view text) {
  std::size_t begin = skipBlanks(text);
  std::size_t end = text.size();
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

int toInt(std::string_view text) {
  std::size_t at = skipBlanks(text);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::int64_t value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    value = value * 10 + (text[at] - '0');
    // Holding the value at INT_MAX + 1 keeps any number of further digits from overflowing 64
    // bits. It is one above INT_MAX so that "-2147483648" still reaches INT_MIN, while the same
    // digits without a sign are cut to INT_MAX.
    if (value > INT_MAX) value = std::int64_t(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double toReal(std::string_view text) {
  // strtod needs a terminated string and would also take hex, "inf" and "nan": allow only a
  // plain decimal number.
  std::string number(text.substr(skipBlanks(text)));
  std::size_t end = 0;
  if (end < number.size() && (number[end] == '+' || number[end] == '-')) ++end;
  std::size_t digits = 0;
  while (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end])))
    ++end, ++digits;
  if (end < number.size() && number[end] == '.') {
    ++end;
    while (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end])))
      ++end, ++digits;
  }
  // Digits on either side of the point will do: "5." and ".5" are numbers, "-." is not.
  if (digits == 0) return 0.0;
  if (end < number.size() && (number[end] == 'e' || number[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < number.size() && (number[exponent] == '+' || number[exponent] == '-'))
      ++exponent;
    // An exponent counts only with a digit in it: "7e+" reads as 7, "1.5e3x" as 1500.
    if (exponent < number.size() && std::isdigit(static_cast<unsigned char>(number[exponent]))) {
      end = exponent;
      while (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end]))) ++end;
    }
  }
  return std::strtod(number.substr(0, end).c_str(), nullptr);
}

// from_chars takes a minus but no blanks or plus sign, so "-1" is read while " 96", "+96", "96k"
// and a number beyond int give nothing.
std::optional<int> wholeNumber(std::string_view text) {
  int number = 0;
  auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || problem != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return number;
}

}  // namespace core
