/*
 * Picks the way input files are probed, turns away paths that must not be opened, and formats
 * durations for display. The probers call the path check before they touch a file, and both
 * duration functions share one rounding so that text and number agree.
 */
#include "core/media_probe.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/folder_listing.h"

namespace core {

#ifndef TARNVOX_HAVE_LIBAV
// Stands in when the library is not built in: the null answer makes makeMediaProber fall through
// to the encoder program.
std::unique_ptr<MediaProber> makeLibavMediaProber(std::chrono::milliseconds) {
  return nullptr;
}
#endif

std::unique_ptr<MediaProber> makeMediaProber(const std::string& encoderProgram) {
  if (auto inProcess = makeLibavMediaProber()) return inProcess;
  return makeEncoderMediaProber(encoderProgram);
}

std::optional<std::string> unprobeableReason(const std::string& path) {
  platform::PathStatus status = platform::pathStatus(path);
  auto reason = [&path](const std::string& text) { return path + ": " + text; };
  switch (status.kind) {
    case platform::PathKind::Missing:
      return reason(status.problem);
    case platform::PathKind::Folder:
      return reason("Is a directory");
    case platform::PathKind::Pipe:
      return reason("a named pipe, not a file");
    case platform::PathKind::Device:
      return reason("a device, not a file");
    case platform::PathKind::Socket:
      return reason("a socket, not a file");
    case platform::PathKind::Other:
      return reason("not a file");
    case platform::PathKind::File:
      // A regular file can still be unreadable, so it goes on to the permission check below.
      break;
  }
  if (!status.readable) return reason(status.problem);
  return std::nullopt;
}

std::int64_t shownDurationSeconds(double seconds) {
  // The encoder rounds to hundredths before it splits the time, so 2.996 s shows as 00:00:03.00.
  std::int64_t microseconds = std::llround(seconds * 1e6) + 5000;
  // The division cuts the hundredths off after the half-hundredth was added: 2.995 s becomes
  // 3,000,000 microseconds and shows 3, while 2.994999 s becomes 2,999,999 and shows 2.
  return microseconds / 1'000'000;
}

std::string durationText(double seconds) {
  std::int64_t whole = shownDurationSeconds(seconds);
  // Two digits is a minimum width, so 100 hours prints as "100"; the buffer leaves room for far
  // longer hour counts.
  char text[48];
  std::snprintf(text, sizeof text, " %02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
  return text;
}

}  // namespace core
