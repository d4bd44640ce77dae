#pragma once
// Writing an AMR-NB file (the storage format of RFC 4867: "#!AMR\n", then the frames) from raw
// samples that the encoder program decoded.

#include <functional>
#include <string>
#include <string_view>

#include "core/amr_nb_encoder.h"

namespace core {

inline constexpr std::string_view kAmrNbFileHeader = "#!AMR\n";

enum class AmrNbFileEnd { Written, Stopped, Failed };

struct AmrNbFileResult {
  AmrNbFileEnd end = AmrNbFileEnd::Failed;
  std::string failureReason;  // when failed
};

// Encodes the raw 8 kHz mono signed 16-bit little-endian samples at `pcmPath` into `amrPath`: a
// frame for every 160 samples, the last one filled up with silence. `stopRequested` (may be
// empty) is asked before each frame. Whatever was written stays at `amrPath` when the end is not
// Written: the caller removes it.
AmrNbFileResult writeAmrNbFile(const std::string& pcmPath, const std::string& amrPath,
                               AmrNbFrameEncoder& encoder,
                               const std::function<bool()>& stopRequested);

}  // namespace core
