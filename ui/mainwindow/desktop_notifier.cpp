#include "ui/mainwindow/desktop_notifier.h"

#include <wx/log.h>
#include <wx/notifmsg.h>

#include "ui/mainwindow/ui_text.h"

namespace ui {

WxDesktopNotifier::WxDesktopNotifier(wxTopLevelWindow& window) : window_(window) {}

WxDesktopNotifier::~WxDesktopNotifier() = default;

bool WxDesktopNotifier::windowIsActive() const {
  return window_.IsActive();
}

void WxDesktopNotifier::notify(const std::string& title, const std::string& text) {
  // Without a notification service (a bare X server, a desktop without one) the toolkit logs an
  // error, which would open a message box over a batch that went well: the notice is a courtesy,
  // so its failure stays quiet.
  wxLogNull quiet;
  shown_ = std::make_unique<wxNotificationMessage>(fromUtf8(title), fromUtf8(text), &window_);
  shown_->Show(wxNotificationMessage::Timeout_Auto);
}

}  // namespace ui
