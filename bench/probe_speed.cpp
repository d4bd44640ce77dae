// Probes the files named on standard input, one path a line, with the probe pool the window uses
// (one worker per core, the in-process probe where the build has it), and prints the wall time in
// seconds and how many files got a duration. Used by bench/probe-speed.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "core/encoder_command.h"
#include "core/media_probe.h"
#include "core/probe_pool.h"

int main() {
  std::vector<std::string> paths;
  for (std::string line; std::getline(std::cin, line);)
    if (!line.empty()) paths.push_back(line);

  std::mutex mutex;
  std::condition_variable answered;
  std::size_t remaining = paths.size();
  std::size_t withDuration = 0;
  auto started = std::chrono::steady_clock::now();
  {
    core::ProbePool pool(core::makeMediaProber(core::encoderProgram()),
                         [&](const core::ProbeAnswer& answer) {
                           std::lock_guard lock(mutex);
                           withDuration += answer.probe.durationSeconds ? 1 : 0;
                           --remaining;
                           answered.notify_all();
                         });
    for (std::size_t id = 0; id < paths.size(); ++id) pool.submit(id, paths[id]);
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return remaining == 0; });
  }
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
  std::printf("%.3f %zu\n", seconds.count(), withDuration);
  return 0;
}
