#include "ui/mainwindow/main_window_events.h"

wxDEFINE_EVENT(WM_FILL_FORMAT_LIST, wxCommandEvent);
