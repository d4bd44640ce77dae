/*
 * Goes once through the encoder's text about an input, line by line, and works out where the tags
 * lie and which streams are cover pictures. A "Metadata:" line does not say whose tags follow, so
 * the loop carries flags from line to line and tells the owner by position and exact indentation.
 * The verdict on the tags waits until the last line.
 */
#include "core/source_facts.h"

#include <cctype>
#include <string>

namespace core {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The first word after `label` ("Video: png, rgb24" gives "png").
std::string_view wordAfter(std::string_view line, std::string_view label) {
  std::size_t at = line.find(label);
  if (at == std::string_view::npos) return {};
  std::string_view rest = line.substr(at + label.size());
  return rest.substr(0, rest.find_first_of(" ,("));
}

// The number in "  Stream #0:12[0x2](eng): ...", when the line is a stream line.
bool streamNumber(std::string_view line, int& number) {
  constexpr std::string_view kPrefix = "  Stream #0:";
  if (!startsWith(line, kPrefix)) return false;
  std::size_t at = kPrefix.size();
  if (at >= line.size() || !std::isdigit(static_cast<unsigned char>(line[at]))) return false;
  number = 0;
  for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); ++at) {
    number = number * 10 + (line[at] - '0');
    // Tested after each digit, so the next multiplication starts from at most 1,000,000 and cannot
    // overflow; a line with a larger number counts as no stream line.
    if (number > 1'000'000) return false;
  }
  return true;
}

}  // namespace

SourceFacts sourceFactsFromMediaInfo(std::string_view mediaInfo) {
  SourceFacts facts;
  bool afterInputLine = false;
  bool fileHasTags = false;
  bool inFirstAudioStream = false;
  bool seenAudio = false;
  bool firstAudioHasTags = false;
  std::size_t start = 0;
  while (start < mediaInfo.size()) {
    std::size_t end = mediaInfo.find('\n', start);
    if (end == std::string_view::npos) end = mediaInfo.size();
    std::string_view line = mediaInfo.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;

    // The file's own tags are listed right below the input line, before its duration.
    if (afterInputLine && line == "  Metadata:") fileHasTags = true;
    // Set after the test above, so there the flag still speaks of the line before.
    afterInputLine = startsWith(line, "Input #0,");

    int number = 0;
    if (streamNumber(line, number)) {
      // A new stream line closes the first audio stream's block; seenAudio keeps a later audio
      // stream from opening it again.
      inFirstAudioStream = false;
      if (line.find(": Audio: ") != std::string_view::npos && !seenAudio) {
        seenAudio = true;
        inFirstAudioStream = true;
      }
      std::string_view codec = wordAfter(line, ": Video: ");
      if (line.find("(attached pic)") != std::string_view::npos &&
          (codec == "png" || codec == "mjpeg"))
        facts.coverStreams.push_back(number);
    } else if (inFirstAudioStream && line == "    Metadata:") {
      firstAudioHasTags = true;
    } else if (!startsWith(line, "    ")) {
      // A line indented by fewer than four spaces lies outside the stream's block; the deeper tag
      // lines leave it open.
      inFirstAudioStream = false;
    }
  }
  facts.tagsOnAudioStream = !fileHasTags && firstAudioHasTags;
  return facts;
}

}  // namespace core
