#pragma once

#include <wx/app.h>

// The application object: one instance per user, the main window for the whole run.
class CMyIDEApp : public wxApp {
 public:
  bool OnInit() override;
};

wxDECLARE_APP(CMyIDEApp);
