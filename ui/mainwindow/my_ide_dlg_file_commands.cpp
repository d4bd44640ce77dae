// The commands that add, remove and convert files, and Browse and Open of the output folder.
// Their controls and menu items exist already; the commands do nothing yet.

#include "ui/mainwindow/my_ide_dlg.h"

void CMyIDEDlg::addFiles() {}

void CMyIDEDlg::removeCheckedEntries() {}

void CMyIDEDlg::toggleConversion() {}

void CMyIDEDlg::browseOutputFolder() {}

void CMyIDEDlg::openOutputFolder() {}
