#pragma once
// The progress monitor: on every tick of the window's timer, the latest chunk of encoder output
// becomes the current row's percentage and output size.

#include "core/batch_view.h"
#include "core/conversion_session.h"

namespace core {

// Runs on the window's thread, so `view` is the list itself, called directly.
void updateProgress(ConversionSession& session, BatchView& view);

}  // namespace core
