/*
 * Gives the event type its one definition, which the header only declares.
 */
#include "ui/mainwindow/main_window_events.h"

namespace ui {

wxDEFINE_EVENT(WM_FILL_FORMAT_LIST, wxCommandEvent);

}  // namespace ui
