#include "platform/windows_command_line.h"

#include "platform/windows_text.h"

namespace platform::windows {
namespace {

// One argument as the rules read it back: quoted when it is empty or holds a blank or a quote;
// inside quotes a run of backslashes is doubled where a quote follows it (the argument's own, or
// the closing one), and each quote of the argument is escaped.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  for (auto at = argument.begin();; ++at) {
    std::size_t backslashes = 0;
    while (at != argument.end() && *at == L'\\') {
      ++at;
      ++backslashes;
    }
    if (at == argument.end()) {
      line.append(backslashes * 2, L'\\');
      break;
    }
    if (*at == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    line += *at;
  }
  line += L'"';
}

}  // namespace

std::wstring commandLineOf(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::wstring argument = wideFromUtf8(arguments[index]);
    if (index == 0) {
      // The name ends at the closing quote, backslashes or not.
      line += L'"' + argument + L'"';
      continue;
    }
    line += L' ';
    appendQuoted(line, argument);
  }
  return line;
}

}  // namespace platform::windows
