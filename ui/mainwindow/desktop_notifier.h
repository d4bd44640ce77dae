#pragma once
// The desktop's notification area, where the end of a batch is told to a user who is looking at
// another window. Tests pass their own.

#include <memory>
#include <string>

#include <wx/toplevel.h>

class wxNotificationMessage;

namespace ui {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Whether the user has the main window in front now.
  virtual bool windowIsActive() const = 0;
  // Shows a notification; where no notification service runs, nothing shows and nothing fails.
  virtual void notify(const std::string& title, const std::string& text) = 0;
};

// Through the toolkit's notification class (libnotify on Linux).
class WxDesktopNotifier : public DesktopNotifier {
 public:
  explicit WxDesktopNotifier(wxTopLevelWindow& window);
  ~WxDesktopNotifier() override;

  bool windowIsActive() const override;
  void notify(const std::string& title, const std::string& text) override;

 private:
  wxTopLevelWindow& window_;
  // Kept until the next one: some notification services take the notice down with its object.
  std::unique_ptr<wxNotificationMessage> shown_;
};

}  // namespace ui
