#include "ui/mainwindow/batch_status_line.h"

#include "appfiles/batch_texts.h"
#include "appfiles/interface_texts.h"
#include "core/batch_progress.h"
#include "platform/paths.h"
#include "ui/mainwindow/batch_summary.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

constexpr int kTextField = 0;
constexpr int kLinkField = 1;

}  // namespace

BatchStatusLine::BatchStatusLine(wxFrame& window, const appfiles::ApplicationFiles& files,
                                 const core::ConversionSession& session,
                                 core::Publisher<core::BatchEvent>& events, OpenFolder openFolder)
    : files_(files),
      session_(session),
      openFolder_(std::move(openFolder)),
      bar_(window.CreateStatusBar(2)),
      link_(new wxHyperlinkCtrl(bar_, IDC_STATUS_OPEN_FOLDER, "Open Folder", wxEmptyString,
                                wxDefaultPosition, wxDefaultSize, wxHL_ALIGN_LEFT | wxNO_BORDER)),
      shownEvents_(events.subscribe([this](const core::BatchEvent& event) { show(event); })) {
  // The frame would put menu help texts over the line, and there are none to show.
  window.SetStatusBarPane(-1);
  // The bar's own tips show only a cut text; the line's tip also says why albums got no album
  // gain.
  bar_->SetWindowStyleFlag(bar_->GetWindowStyleFlag() & ~wxSTB_SHOW_TIPS);
  // The link is a native one, a little taller than a line of text.
  bar_->SetMinHeight(link_->GetBestSize().y + 2);
  // Handled here, so that the toolkit does not try to open the link's (empty) address.
  link_->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { openFolder_(folderToOpen()); });
  bar_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    placeLink();
    event.Skip();
  });
  showLine(Shown::Nothing);
}

void BatchStatusLine::batchStarted(const std::string& outputFolder) {
  running_ = true;
  stopped_ = false;
  startedAt_ = std::chrono::steady_clock::now();
  outputFolder_ = outputFolder;
  lastOutputFolder_.clear();
  showLine(Shown::Nothing);
}

void BatchStatusLine::batchStopped() {
  stopped_ = true;
}

void BatchStatusLine::nothingChecked() {
  showLine(Shown::NothingChecked);
}

void BatchStatusLine::alreadyListed(int count) {
  alreadyListed_ = count;
  showLine(Shown::AlreadyListed);
}

void BatchStatusLine::showTexts() {
  link_->SetLabel(interfaceText(files_, appfiles::texts::kOpenFolderLinkText));
  showLine(shown_);
}

void BatchStatusLine::show(const core::BatchEvent& event) {
  if (event.kind == core::BatchEventKind::Converted && running_)
    lastOutputFolder_ = platform::folderOf(event.outputPath);
  if (event.kind == core::BatchEventKind::Ended) batchEnded(event.counts, event.albumNotes);
}

std::string BatchStatusLine::folderToOpen() const {
  return outputFolder_.empty() ? lastOutputFolder_ : outputFolder_;
}

void BatchStatusLine::batchEnded(const core::BatchCounts& counts,
                                 std::vector<std::string> albumNotes) {
  // A newer batch may have started since this end was posted: the line is its own now.
  if (!running_ || session_.converting) return;
  running_ = false;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - startedAt_;
  ended_ = {counts, took.count(), stopped_, std::move(albumNotes)};
  showLine(Shown::BatchEnd);
}

void BatchStatusLine::showLine(Shown shown) {
  shown_ = shown;
  std::string text;
  if (shown == Shown::BatchEnd) {
    text = batchEndSummary(ended_.counts, ended_.seconds, ended_.stopped,
                           appfiles::readStatusLineTexts(files_));
    if (!ended_.albumNotes.empty()) {
      const std::string values[] = {text, std::to_string(ended_.albumNotes.size())};
      text = core::withValues(
          appfiles::readInterfaceText(files_, appfiles::texts::kAlbumNotesSummaryText), values);
    }
  } else if (shown == Shown::NothingChecked) {
    text = appfiles::readInterfaceText(files_, appfiles::texts::kNothingCheckedText);
  } else if (shown == Shown::AlreadyListed) {
    text = alreadyListed_ == 1
               ? appfiles::readInterfaceText(files_, appfiles::texts::kOneAlreadyListedText)
               : core::withNumbers(
                     appfiles::readInterfaceText(files_, appfiles::texts::kAlreadyListedText),
                     alreadyListed_);
  }
  // The whole line, which a narrow window cuts, and why albums got no album gain.
  std::string tip = text;
  if (shown == Shown::BatchEnd) {
    for (const std::string& note : ended_.albumNotes) tip += "\n" + note;
  }
  if (tip.empty()) {
    bar_->UnsetToolTip();
  } else {
    bar_->SetToolTip(fromUtf8(tip));
  }
  bar_->SetStatusText(fromUtf8(text), kTextField);
  const bool linkShown = shown == Shown::BatchEnd && !folderToOpen().empty();
  const int widths[] = {-1, linkShown ? link_->GetBestSize().x + 2 * bar_->GetCharWidth() : 0};
  bar_->SetStatusWidths(2, widths);
  link_->Show(linkShown);
  placeLink();
}

void BatchStatusLine::placeLink() {
  wxRect field;
  if (!bar_->GetFieldRect(kLinkField, field)) return;
  const wxSize best = link_->GetBestSize();
  link_->SetSize(field.x + bar_->GetCharWidth(), field.y + (field.height - best.y) / 2, best.x,
                 best.y);
}

}  // namespace ui
