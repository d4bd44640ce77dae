#pragma once
// The progress monitor: on every tick of the front's timer, the latest chunk of each running
// encoder's output becomes that row's percentage and output size.

#include <vector>

#include "core/batch_view.h"
#include "core/conversion_batch.h"

namespace core {

// Runs on the front's thread, so `view` is the list itself, called directly. `outputs` are those
// taken from the batch since the last tick.
void showProgress(const std::vector<RunningRowOutput>& outputs, BatchView& view);

}  // namespace core
