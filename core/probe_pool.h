#pragma once
// Probing many files at once, off the caller's thread: as many workers as cores, each answer handed
// to a callback as soon as it is known, so answers come back in the order they finish, not the
// order they were asked for. A probe that never returns (a stalled network mount) holds one worker,
// never the caller, and never the pool's shutdown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/media_probe.h"

namespace core {

// The caller's name for one request, e.g. a row's id.
using ProbeId = std::uint64_t;

struct ProbeAnswer {
  ProbeId id = 0;
  std::string path;
  MediaProbe probe;
};

class ProbePool {
 public:
  // Called on a worker thread, one answer at a time, never after cancel() of its id or
  // shutdown() has returned. It must be quick (post the answer elsewhere) and may call submit()
  // and cancel(), but must not wait for a thread that calls them, nor shut the pool down.
  using AnswerCallback = std::function<void(const ProbeAnswer&)>;

  ProbePool(std::shared_ptr<const MediaProber> prober, AnswerCallback onAnswer,
            int workerCount = defaultWorkerCount());
  // Shuts down.
  ~ProbePool();
  ProbePool(const ProbePool&) = delete;
  ProbePool& operator=(const ProbePool&) = delete;

  // One worker for each core.
  static int defaultWorkerCount();

  // Queues a probe of `path`; requests start in the order they were submitted.
  void submit(ProbeId id, std::string path);
  // Forgets every request with this id: queued ones never start, and the answer of a running one
  // is dropped. Once it returns, no answer for `id` is delivered (unless it is submitted again).
  void cancel(ProbeId id);
  // cancel() of everything submitted so far.
  void cancelAll();
  // Drops every request and answer still to come and ends the workers. Waits only for workers
  // that are idle; a worker inside a probe is left to end by itself whenever its probe returns.
  void shutdown();

 private:
  struct Shared;  // shared with the workers, which may outlive the pool
  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> workers_;
};

}  // namespace core
