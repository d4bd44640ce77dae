#pragma once
// Puts the stand-in encoder on PATH under the name "ffmpeg" for as long as it lives, so that a
// front which looks its encoder up on PATH (the window, with no ffmpeg beside its executable)
// probes and converts with the stand-in. Every "ffmpeg" run meanwhile is the stand-in's, shell
// commands included, and none goes to an encoder worker (which converts real files only).

#include <cstdlib>
#include <filesystem>
#include <string>

#include "encoder_program_per_run.h"
#include "test_support.h"

namespace testing_support {

class StandInEncoderOnPath {
 public:
  StandInEncoderOnPath() {
    std::filesystem::create_symlink(fakeEncoder(), folder_.file("ffmpeg"));
    if (const char* path = std::getenv("PATH")) previousPath_ = path;
    setenv("PATH", (folder_.path() + ":" + previousPath_).c_str(), 1);
  }
  ~StandInEncoderOnPath() { setenv("PATH", previousPath_.c_str(), 1); }
  StandInEncoderOnPath(const StandInEncoderOnPath&) = delete;
  StandInEncoderOnPath& operator=(const StandInEncoderOnPath&) = delete;

 private:
  TemporaryFolder folder_;
  std::string previousPath_;
  EncoderProgramPerRun perRun_;
};

}  // namespace testing_support
