#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

std::string utf8FromGbk(std::string_view gbk) {
  iconv_t converter = iconv_open("UTF-8", "GBK");
  std::string utf8;
  // A two-byte character takes three bytes in UTF-8; a replaced single byte takes three too.
  std::string chunk(gbk.size() * 3 + 4, '\0');
  char* input = const_cast<char*>(gbk.data());
  std::size_t inputLeft = gbk.size();
  while (inputLeft > 0) {
    char* output = chunk.data();
    std::size_t outputLeft = chunk.size();
    std::size_t result = converter == kNoConverter
                             ? static_cast<std::size_t>(-1)
                             : iconv(converter, &input, &inputLeft, &output, &outputLeft);
    utf8.append(chunk.data(), static_cast<std::size_t>(output - chunk.data()));
    if (result != static_cast<std::size_t>(-1)) break;
    // Without a converter ASCII still reads right; other bytes cannot be told apart.
    if (converter == kNoConverter && static_cast<unsigned char>(*input) < 0x80) {
      utf8 += *input;
    } else {
      utf8 += kReplacementCharacter;
    }
    ++input;
    --inputLeft;
  }
  if (converter != kNoConverter) iconv_close(converter);
  return utf8;
}

}  // namespace platform
