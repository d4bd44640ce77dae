#pragma once
// Puts the stand-in encoder on PATH under the name "ffmpeg" for as long as it lives, so that a
// front which looks its encoder up on PATH (the window, with no ffmpeg beside its executable)
// probes and converts with the stand-in. Every "ffmpeg" run meanwhile is the stand-in's, shell
// commands included.

#include <cstdlib>
#include <filesystem>
#include <string>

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
};

}  // namespace testing_support
