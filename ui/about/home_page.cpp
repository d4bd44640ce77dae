#include "ui/about/home_page.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace ui {

void openHomePage() {
  wxLogNull quiet;  // a failure is not reported
  wxLaunchDefaultBrowser(kHomePageAddress);
}

}  // namespace ui
