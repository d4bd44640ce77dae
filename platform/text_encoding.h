#pragma once
// Conversion of texts written for Windows in code page 936 (GBK) into UTF-8.

#include <string>
#include <string_view>

namespace platform {

// `gbk` decoded as GBK into UTF-8; a byte that starts no valid character becomes U+FFFD.
std::string utf8FromGbk(std::string_view gbk);

}  // namespace platform
