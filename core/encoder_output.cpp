#include "core/encoder_output.h"

#include <array>
#include <cstdio>
#include <vector>

#include "core/text.h"

namespace core {
namespace {

int length(std::string_view text) {
  return static_cast<int>(text.size());
}

// Hours and minutes before the last part: "h:m:s" is split at the first two colons.
struct ClockParts {
  std::string hours, minutes, seconds;
};

ClockParts splitClock(std::string_view text) {
  ClockParts parts;
  parts.hours = left(text, find(text, ":"));
  std::string rest = right(text, length(text) - find(text, ":") - 1);
  parts.minutes = left(rest, find(rest, ":"));
  parts.seconds = right(rest, length(rest) - find(rest, ":") - 1);
  return parts;
}

int wholeMinutesInSeconds(const ClockParts& parts) {
  // Computed as a 32-bit value, wrapping as the displayed numbers would.
  std::int64_t seconds = (std::int64_t(toInt(parts.hours)) * 60 + toInt(parts.minutes)) * 60;
  return static_cast<int>(static_cast<std::uint32_t>(seconds));
}

// The output's lines that say something, each without the "[component @ 0x...] " that names who
// says it.
std::vector<std::string> messageLines(std::string_view output) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin <= output.size()) {
    std::size_t end = output.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = output.size();
    std::string line = trim(output.substr(begin, end - begin));
    // "[amr @ 0x55d0c8] ..." names the component; the message follows.
    if (!line.empty() && line[0] == '[' && line.find(" @ ") != std::string::npos) {
      std::size_t close = line.find("] ");
      if (close != std::string::npos) line = trim(line.substr(close + 2));
    }
    if (!line.empty()) lines.push_back(std::move(line));
    begin = end + 1;
  }
  return lines;
}

}  // namespace

std::optional<std::string> durationTextFromProbe(std::string_view probeOutput) {
  constexpr std::string_view kMarker = "Duration:";
  int marker = find(probeOutput, kMarker);
  if (marker < 0) return std::nullopt;
  std::string after = right(probeOutput, length(probeOutput) - marker - length(kMarker));
  return left(after, find(after, "."));
}

std::optional<double> elapsedSecondsFromOutput(std::string_view chunk) {
  if (find(chunk, "time=") < 0 || find(chunk, "bitrate=") < 0) return std::nullopt;
  std::string field = left(chunk, find(chunk, "bitrate="));
  field = right(field, length(field) - find(field, "time=") - 5);
  ClockParts parts = splitClock(field);
  return static_cast<double>(wholeMinutesInSeconds(parts)) + toReal(parts.seconds);
}

std::optional<double> lastReachedSecondsFromOutput(std::string_view output) {
  // ffmpeg redraws its progress line with '\r', and ends it with '\n' at the end.
  std::size_t end = output.size();
  while (end > 0) {
    std::size_t start = output.find_last_of("\r\n", end - 1);
    start = start == std::string_view::npos ? 0 : start + 1;
    if (std::optional<double> reached = elapsedSecondsFromOutput(output.substr(start, end - start)))
      return reached;
    if (start == 0) break;
    end = start - 1;
  }
  return std::nullopt;
}

bool endedClearlyShort(double reachedSeconds, double durationSeconds) {
  const double missing = durationSeconds - reachedSeconds;
  return missing > 2.0 && missing > 0.02 * durationSeconds;
}

int durationSecondsFromText(std::string_view durationText) {
  ClockParts parts = splitClock(durationText);
  std::int64_t seconds = std::int64_t(wholeMinutesInSeconds(parts)) + toInt(parts.seconds);
  return static_cast<int>(static_cast<std::uint32_t>(seconds));
}

std::string progressText(double elapsedSeconds, int durationSeconds) {
  if (durationSeconds <= 0) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%0.2f%%", elapsedSeconds * 100.0 / durationSeconds);
  return text;
}

std::string sizeText(std::uint64_t bytes, std::string_view kilobyteUnit) {
  double kilobytes = static_cast<double>(bytes) / 1024.0;
  char text[64];
  if (kilobytes < 1024.0) {
    std::snprintf(text, sizeof text, "%.2f%.*s", kilobytes, static_cast<int>(kilobyteUnit.size()),
                  kilobyteUnit.data());
  } else {
    std::snprintf(text, sizeof text, "%.2fMb", kilobytes / 1024.0);
  }
  return text;
}

std::string failureReasonFromOutput(std::string_view outputTail) {
  // ffmpeg closes a failure with summary lines that only say that it failed; the cause stands
  // before them.
  static constexpr std::array<std::string_view, 7> kSummaries = {
      "Conversion failed",         "Error selecting an encoder", "Error opening output file",
      "Error initializing output", "Exiting normally",           "Error while opening encoder",
      "Press [q] to stop"};
  std::vector<std::string> lines = messageLines(outputTail);
  // The presets map the first audio stream; a file without one fails with ffmpeg's advice on the
  // map, which tells the user nothing.
  for (const std::string& line : lines) {
    if (line.starts_with("Stream map '") && line.find(":a") != std::string::npos &&
        line.ends_with("matches no streams."))
      return "the file holds no audio";
  }
  std::string fallback;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    bool summary = false;
    for (std::string_view prefix : kSummaries) summary |= line->starts_with(prefix);
    if (line->find("time=") != std::string::npos && line->find("bitrate=") != std::string::npos)
      summary = true;  // a progress line
    if (!summary) return *line;
    if (fallback.empty()) fallback = *line;
  }
  return fallback;
}

std::optional<std::string> writeFailureFromOutput(std::string_view outputTail) {
  // The lines ffmpeg writes when a write to its output fails, each ending in the system's reason.
  // Matched at the start of a line only, so that a tag or a name in the listing cannot pass for
  // one.
  static constexpr std::array<std::string_view, 3> kWriteFailures = {
      "av_interleaved_write_frame(): ", "Error writing trailer", "Error closing file"};
  for (const std::string& line : messageLines(outputTail)) {
    for (std::string_view marker : kWriteFailures) {
      if (!line.starts_with(marker)) continue;
      std::size_t colon = line.rfind(": ");
      return colon == std::string::npos ? line : trim(line.substr(colon + 2));
    }
  }
  return std::nullopt;
}

}  // namespace core
