// Converts the given files with the batch engine into a folder, the way the window does, and
// prints the wall time. Used by bench/engine-vs-ffmpeg.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/conversion_batch.h"
#include "core/encoder_command.h"
#include "in_memory_batch_view.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PRESET OUTPUT_FOLDER FILE...\n", argv[0]);
    return 2;
  }
  auto session = std::make_shared<core::ConversionSession>();
  auto view = std::make_shared<testing_support::InMemoryBatchView>();
  view->setPresetName(argv[1]);
  for (int i = 3; i < argc; ++i) view->addRow(argv[i], 180.0);
  core::ConversionBatch batch(session, view, core::presetCatalogue());
  core::Subscription shown =
      batch.events().subscribe([&view](const core::BatchEvent& event) { view->show(event); });

  auto started = std::chrono::steady_clock::now();
  batch.start({core::encoderProgram(), std::string(argv[2]) + "/"});
  batch.waitUntilIdle();
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;

  int failed = 0;
  for (int row = 0; row < *view->rowCount(); ++row) failed += view->rowAt(row).checked ? 1 : 0;
  std::printf("%.3f\n", seconds.count());
  return failed == 0 ? 0 : 1;
}
