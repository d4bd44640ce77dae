#pragma once
// Runs every conversion through a start of the encoder program for as long as it lives, for the
// tests that watch that program's process (its command line names the file it writes), and puts
// the program's own workers back after.

#include "core/encoder_workers.h"

namespace testing_support {

class EncoderProgramPerRun {
 public:
  EncoderProgramPerRun() { core::useEncoderWorkers(std::nullopt); }
  ~EncoderProgramPerRun() { core::useEncoderWorkers(core::programWorkerSetup()); }
  EncoderProgramPerRun(const EncoderProgramPerRun&) = delete;
  EncoderProgramPerRun& operator=(const EncoderProgramPerRun&) = delete;
};

}  // namespace testing_support
