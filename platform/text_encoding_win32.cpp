#include <windows.h>

#include <optional>

#include "platform/text_encoding.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

constexpr UINT kGbk = 936;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// Windows reads 0xFF as a private-use character; in GBK it starts none, and is never a second
// byte either.
constexpr char kNoCharacter = '\xFF';

// `bytes` as UTF-16, or nothing when they are not all well-formed GBK.
std::optional<std::wstring> strictlyDecoded(std::string_view bytes) {
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

// The system's own code page 936. A text that is not all well-formed is taken a character at a
// time, so that each byte starting no character becomes U+FFFD and the rest still reads right.
std::string utf8FromGbk(std::string_view gbk) {
  if (gbk.empty()) return {};
  if (gbk.find(kNoCharacter) == std::string_view::npos) {
    if (std::optional<std::wstring> whole = strictlyDecoded(gbk))
      return windows::utf8FromWide(*whole);
  }
  std::string utf8;
  while (!gbk.empty()) {
    const std::size_t length =
        gbk.size() >= 2 && IsDBCSLeadByteEx(kGbk, static_cast<BYTE>(gbk[0])) ? 2 : 1;
    std::optional<std::wstring> character;
    if (gbk[0] != kNoCharacter) character = strictlyDecoded(gbk.substr(0, length));
    if (character) {
      utf8 += windows::utf8FromWide(*character);
      gbk.remove_prefix(length);
    } else {
      utf8 += kReplacementCharacter;
      gbk.remove_prefix(1);
    }
  }
  return utf8;
}

}  // namespace platform
