#pragma once
// The state that the window's thread and the batch worker share while a batch runs.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace core {

class ConversionSession {
 public:
  std::atomic<int> converting{0};  // 1 while a batch runs
  std::atomic<int> currentRow{0};  // 1-based row the worker has taken up; 0 for none
  std::atomic<std::uint32_t> encoderProcessId{0};  // the running encoder; 0 for none

  // The latest chunk of encoder output, replaced (not extended) by each new chunk.
  void replaceLatestOutput(std::string_view chunk);
  // Trims white space at both ends; true when text is left.
  bool trimLatestOutput();
  std::string latestOutput() const;
  void clearLatestOutput();

 private:
  mutable std::mutex latestOutputLock_;
  std::string latestOutput_;
};

}  // namespace core
