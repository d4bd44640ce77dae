#pragma once
// An AMR-NB speech encoder at 12.2 kbit/s (mode MR122), one 20 ms frame at a time, for encoder
// programs that have none.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace core {

class AmrNbFrameEncoder {
 public:
  static constexpr int kSampleRate = 8000;
  static constexpr std::size_t kSamplesPerFrame = 160;  // 20 ms of 8 kHz mono
  // The largest frame any mode gives, its table-of-contents byte included (MR122 gives 32).
  static constexpr std::size_t kMaxFrameBytes = 32;

  virtual ~AmrNbFrameEncoder() = default;

  // Encodes one frame of 16-bit samples into `frame` (the storage format: a table-of-contents
  // byte, then the speech bits); returns the number of bytes written, 0 when it failed.
  virtual std::size_t encodeFrame(std::span<const std::int16_t, kSamplesPerFrame> samples,
                                  std::span<unsigned char, kMaxFrameBytes> frame) = 0;
};

// A new encoder from the AMR-NB library, or null with the reason in `error`.
std::unique_ptr<AmrNbFrameEncoder> createAmrNbFrameEncoder(std::string* error);

}  // namespace core
