#pragma once
// Reading the encoder's console output: the duration of a probed file, the time a running
// conversion has reached, and the texts the file list shows for them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The duration text shown in the "Time Length" column, e.g. " 00:03:25" (the blank after the
// marker kept, the fraction cut off); nothing when the output names no duration.
std::optional<std::string> durationTextFromProbe(std::string_view probeOutput);

// Seconds a conversion has reached according to one chunk of output; nothing when the chunk holds
// no progress line.
std::optional<double> elapsedSecondsFromOutput(std::string_view chunk);

// Seconds the encoder had reached at its last progress line in `output` (several lines, as the
// tail of a whole run); nothing when it printed none.
std::optional<double> lastReachedSecondsFromOutput(std::string_view output);

// An output that ended clearly before its source's stated length (a damaged or cut source): more
// than 2 seconds and more than 2% short. Rounding and encoder padding stay well inside both.
bool endedClearlyShort(double reachedSeconds, double durationSeconds);

// Seconds of a duration text as cut by durationTextFromProbe.
int durationSecondsFromText(std::string_view durationText);

// "40.71%"; not clamped, so a run past the cut-off duration shows more than 100. Empty when the
// duration is 0 or less, where no percentage can be worked out.
std::string progressText(double elapsedSeconds, int durationSeconds);

// "1.50Kb" below 1024 kilobytes, "5.50Mb" from there on. `kilobyteUnit` is "Kb" for output sizes
// and "kb" for input sizes.
std::string sizeText(std::uint64_t bytes, std::string_view kilobyteUnit);

// The encoder's own reason for a failure: the last line of its output that says something, e.g.
// "Default encoder for format amr (codec amr_nb) is probably disabled".
std::string failureReasonFromOutput(std::string_view outputTail);

// The system's reason when the encoder could not write its output, e.g. "No space left on
// device" from "Error writing trailer of out.ogg: No space left on device"; nothing when it reports
// no write error. ffmpeg ends some such runs with status 0 (OGG on a full disk).
std::optional<std::string> writeFailureFromOutput(std::string_view outputTail);

// The text marking a row whose file the encoder could not read.
inline constexpr std::string_view kUnknownFormat = "Unknown format";

}  // namespace core
