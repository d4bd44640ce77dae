#pragma once
// The folder a command-line test works in: the tones it converts and the output folder, "out",
// inside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace cli_testing {

class ConvertProgramFixture : public ::testing::Test {
 protected:
  explicit ConvertProgramFixture(double toneSeconds = 1) : toneSeconds_(toneSeconds) {}

  // A tone in the test's folder, made once per name; its path.
  std::string tone(const std::string& name) { return tone(name, toneSeconds_); }
  std::string tone(const std::string& name, double seconds) {
    std::string path = folder_.file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!std::filesystem::exists(path)) {
      EXPECT_TRUE(testing_support::generateTone(path, seconds)) << path;
    }
    return path;
  }
  // The output folder, or `name` inside it.
  std::string out(const std::string& name = "") const {
    return folder_.file(name.empty() ? "out" : "out/" + name);
  }

  testing_support::TemporaryFolder folder_;

 private:
  double toneSeconds_;
};

}  // namespace cli_testing
