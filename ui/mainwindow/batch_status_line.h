#pragma once
// The status line under the file list: from a batch's end until the next batch starts, how it
// ended ("24 converted, 1 failed, 0 skipped in 1 min 12 s") with a link that opens the folder it
// wrote to; or why Convert started no batch, or added files did not become rows. It follows the
// batch's events as the window shows them. All calls run on the window's thread.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/statusbr.h>

#include "appfiles/application_files.h"
#include "core/batch_event.h"
#include "core/conversion_session.h"
#include "core/publisher.h"

namespace ui {

class BatchStatusLine {
 public:
  using OpenFolder = std::function<void(const std::string& folder)>;

  // Gives `window` its status bar. Everything passed in must outlive this object.
  BatchStatusLine(wxFrame& window, const appfiles::ApplicationFiles& files,
                  const core::ConversionSession& session, core::Publisher<core::BatchEvent>& events,
                  OpenFolder openFolder);

  BatchStatusLine(const BatchStatusLine&) = delete;
  BatchStatusLine& operator=(const BatchStatusLine&) = delete;

  // A batch starts writing into `outputFolder`, or beside each source when it is empty: the line is
  // cleared until it ends. Open Folder then opens the folder of the last output written.
  void batchStarted(const std::string& outputFolder);
  // The user stopped the batch: its end will say so.
  void batchStopped();
  // Convert found no checked file.
  void nothingChecked();
  // Files the user added were left out because the list already held them.
  void alreadyListed(int count);
  // The interface language changed: the line says the same in the new one.
  void showTexts();

 private:
  struct EndedBatch {
    core::BatchCounts counts;
    double seconds = 0;
    bool stopped = false;
    // The albums left without ReplayGain album tags, and why; the line counts them and its
    // tooltip says why.
    std::vector<std::string> albumNotes;
  };
  enum class Shown { Nothing, BatchEnd, NothingChecked, AlreadyListed };

  void show(const core::BatchEvent& event);
  void batchEnded(const core::BatchCounts& counts, std::vector<std::string> albumNotes);
  void showLine(Shown shown);
  void placeLink();
  std::string folderToOpen() const;

  const appfiles::ApplicationFiles& files_;
  const core::ConversionSession& session_;
  OpenFolder openFolder_;
  wxStatusBar* bar_;
  wxHyperlinkCtrl* link_;

  bool running_ = false;  // from a batch's start to its end
  bool stopped_ = false;
  std::chrono::steady_clock::time_point startedAt_;
  std::string outputFolder_;
  std::string lastOutputFolder_;  // of the batch's last converted row, for outputs beside sources
  EndedBatch ended_;
  int alreadyListed_ = 0;
  Shown shown_ = Shown::Nothing;
  core::Subscription shownEvents_;
};

}  // namespace ui
