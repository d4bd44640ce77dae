#include "ui/mainwindow/my_ide_app.h"

#include <wx/frame.h>

bool CMyIDEApp::OnInit() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Tarnvox Audio Converter");
  frame->Show();
  return true;
}
