#pragma once
// Messages the main window posts to itself, handled after the current handler has returned.

#include <wx/event.h>

namespace ui {

// Refill the format list; the event's integer is the kind: 0 audio, any other value video.
wxDECLARE_EVENT(WM_FILL_FORMAT_LIST, wxCommandEvent);

}  // namespace ui
