#pragma once
// The few text operations all parsing of encoder output is built from. Positions and lengths count
// bytes; a position of -1 means "not found".

#include <optional>
#include <string>
#include <string_view>

namespace core {

int find(std::string_view text, std::string_view marker);
// The first n bytes; n below 0 counts as 0, n past the end gives all.
std::string left(std::string_view text, int n);
// The last n bytes; n below 0 counts as 0, n past the end gives all.
std::string right(std::string_view text, int n);
// Without white space (space, \t, \n, \v, \f, \r) at both ends.
std::string trim(std::string_view text);
// Leading blanks, an optional sign and decimal digits; 0 when there are none. Saturates at the
// 32-bit range.
int toInt(std::string_view text);
// As toInt, with a fraction and an exponent; 0.0 when there is no number.
double toReal(std::string_view text);

// The whole of `text` read as a decimal int; nothing when anything else stands there.
std::optional<int> wholeNumber(std::string_view text);

}  // namespace core
