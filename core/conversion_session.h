#pragma once
// What a front's commands share with the batch: whether a batch runs. The per-row state of a
// running batch lives in the batch itself.

#include <atomic>

namespace core {

class ConversionSession {
 public:
  // True while a batch runs; cleared at once by the user's stop, before the encoders have ended.
  std::atomic<bool> converting{false};
};

}  // namespace core
