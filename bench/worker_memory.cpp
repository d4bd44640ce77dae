// Runs one encoder worker through many jobs on one short clip and prints its peak resident size
// after the first few jobs and after all of them: a worker that kept something of each job would
// grow with their number. Run by bench/short-files.
// Usage: worker_memory WORKER CLIP OUTPUT_FOLDER JOBS
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/encoder_workers.h"

namespace {

// VmHWM of /proc/PID/status, in kilobytes.
long peakKilobytes(std::uint32_t processId) {
  std::ifstream status("/proc/" + std::to_string(processId) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: worker_memory WORKER CLIP OUTPUT_FOLDER JOBS\n");
    return 2;
  }
  const std::string clip = argv[2];
  const std::string folder = argv[3];
  const int jobs = std::atoi(argv[4]);
  constexpr int kFirstJobs = 10;
  std::string error;
  std::unique_ptr<core::EncoderWorker> worker = core::EncoderWorker::start({argv[1]}, &error);
  if (!worker) {
    std::fprintf(stderr, "the worker did not start: %s\n", error.c_str());
    return 1;
  }
  long afterFirst = 0;
  for (int job = 1; job <= jobs; ++job) {
    const std::string output = folder + "/out" + std::to_string(job % 2) + ".mp3";
    std::string said;
    if (!worker->send({"ffmpeg", "-y", "-i", clip, "-map", "0:a:0", "-ar", "44100", "-ac", "2",
                       "-ab", "128k", "-id3v2_version", "3", "-f", "mp3", output})) {
      std::fprintf(stderr, "the worker has gone at job %d\n", job);
      return 1;
    }
    std::optional<int> status = worker->readJob([&](std::string_view text) { said += text; });
    if (status != 0) {
      std::fprintf(stderr, "job %d failed:\n%s\n", job, said.c_str());
      return 1;
    }
    if (job == kFirstJobs) afterFirst = peakKilobytes(worker->processId());
  }
  const long afterAll = peakKilobytes(worker->processId());
  std::printf("%ld %ld\n", afterFirst, afterAll);
  return 0;
}
