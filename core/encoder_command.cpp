#include "core/encoder_command.h"

#include "platform/files.h"

namespace core {
namespace {

#ifdef _WIN32
constexpr const char* kEncoderFileName = "ffmpeg.exe";
#else
constexpr const char* kEncoderFileName = "ffmpeg";
#endif

std::vector<std::string> splitTemplate(std::string_view commandTemplate) {
  std::vector<std::string> tokens;
  std::string token;
  bool inToken = false;
  bool quoted = false;
  for (char c : commandTemplate) {
    if (c == '"') {
      quoted = !quoted;
      inToken = true;  // "" is an empty argument
    } else if (c == ' ' && !quoted) {
      if (inToken) tokens.push_back(std::move(token));
      token.clear();
      inToken = false;
    } else {
      token += c;
      inToken = true;
    }
  }
  if (inToken) tokens.push_back(std::move(token));
  return tokens;
}

}  // namespace

std::vector<std::string> commandArguments(std::string_view commandTemplate,
                                          const std::vector<std::string>& values) {
  std::vector<std::string> arguments = splitTemplate(commandTemplate);
  std::size_t nextValue = 0;
  for (std::string& argument : arguments) {
    // Values go in after the split, so nothing in them is ever read as template text.
    std::string filled;
    std::size_t at = 0;
    for (std::size_t mark; (mark = argument.find("%s", at)) != std::string::npos; at = mark + 2) {
      filled.append(argument, at, mark - at);
      if (nextValue < values.size()) filled += values[nextValue++];
    }
    filled.append(argument, at);
    argument = std::move(filled);
  }
  return arguments;
}

std::string encoderProgram() {
  std::string beside = platform::executableFolder() + kEncoderFileName;
  return platform::isExecutableFile(beside) ? beside : kEncoderFileName;
}

std::string encoderPathArgument(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return "./" + path;
}

std::vector<std::string> probeArguments(const std::string& program, const std::string& inputPath) {
  return {program, "-i", encoderPathArgument(inputPath)};
}

}  // namespace core
