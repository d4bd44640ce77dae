#include "core/encoder_command.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/program_names.h"

namespace core {
namespace {

constexpr const char* kEncoderName = "ffmpeg";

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

std::vector<std::string> conversionArguments(const std::string& program, const FormatPreset& preset,
                                             const std::string& inputPath,
                                             const std::string& outputPath,
                                             const SourceFacts& facts,
                                             const AddedCover& addedCover) {
  std::vector<std::string> arguments =
      commandArguments(preset.commandTemplate,
                       {program, encoderPathArgument(inputPath), encoderPathArgument(outputPath)});
  if (arguments.empty()) return arguments;
  // Options for the output go anywhere between the input and the output path, which comes last.
  std::vector<std::string> pieces;
  if (preset.keeps != KeptMetadata::None && facts.tagsOnAudioStream) {
    // The encoder copies the file's tags by itself; tags kept on a stream need this.
    pieces.insert(pieces.end(), {"-map_metadata", "0:s:a:0"});
  }
  if (addedCover.kind != AddedCover::Kind::None && holdsCover(preset.keeps)) {
    // The second input goes right after the first: the template's options after it are all the
    // output's.
    std::vector<std::string> input;
    if (addedCover.kind == AddedCover::Kind::MetadataFile) {
      input = {"-f", "ffmetadata", "-i", encoderPathArgument(addedCover.path)};
      // Once one source of tags is named, the encoder copies only those named: the file's own
      // tags too.
      if (!facts.tagsOnAudioStream) pieces.insert(pieces.end(), {"-map_metadata", "0"});
      pieces.insert(pieces.end(), {"-map_metadata", "1"});
    } else {
      // The pipe readers read the one picture, and never take a "%" in its name for a pattern.
      const char* reader = addedCover.pictureType == PictureType::Png ? "png_pipe" : "jpeg_pipe";
      input = {"-f", reader, "-i", encoderPathArgument(addedCover.path)};
      pieces.insert(pieces.end(),
                    {"-map", "1:0", "-c:v", "copy", "-disposition:v", "attached_pic"});
    }
    auto firstInput = std::find(arguments.begin(), arguments.end(), "-i");
    if (firstInput != arguments.end() && firstInput + 1 != arguments.end())
      arguments.insert(firstInput + 2, input.begin(), input.end());
  } else if (preset.keeps == KeptMetadata::TagsAndCover && !facts.coverStreams.empty()) {
    for (int stream : facts.coverStreams) {
      pieces.insert(pieces.end(), {"-map", "0:" + std::to_string(stream)});
    }
    pieces.insert(pieces.end(), {"-c:v", "copy", "-disposition:v", "attached_pic"});
  }
  arguments.insert(arguments.end() - 1, pieces.begin(), pieces.end());
  return arguments;
}

std::vector<std::string> pictureExtractionArguments(const std::string& program,
                                                    const std::string& inputPath, int stream,
                                                    const std::string& picturePath) {
  return {program,
          "-y",
          "-v",
          "error",
          "-i",
          encoderPathArgument(inputPath),
          "-map",
          "0:" + std::to_string(stream),
          "-c",
          "copy",
          "-frames:v",
          "1",
          "-f",
          "image2pipe",
          encoderPathArgument(picturePath)};
}

std::vector<std::string> amrNbPcmArguments(const std::string& program, const std::string& inputPath,
                                           const std::string& pcmPath) {
  return {program,     "-y",
          "-i",        encoderPathArgument(inputPath),
          "-vn",       "-ar",
          "8000",      "-ac",
          "1",         "-f",
          "s16le",     "-acodec",
          "pcm_s16le", encoderPathArgument(pcmPath)};
}

std::string encoderProgram() {
  const std::string fileName = platform::programFileName(kEncoderName);
  std::string beside = platform::executableFolder() + fileName;
  return platform::isExecutableFile(beside) ? beside : fileName;
}

std::string encoderPathArgument(const std::string& path) {
  // A path from the drive's root (Windows' "\in\a.wav") names no protocol or stream either; a
  // "./" before it would make it relative to the working folder.
  if (path.empty() || platform::isAbsolutePath(path) || platform::isPathSeparator(path.front()))
    return path;
  return platform::joinPath(".", path);
}

std::vector<std::string> probeArguments(const std::string& program, const std::string& inputPath) {
  return {program, "-i", encoderPathArgument(inputPath)};
}

}  // namespace core
