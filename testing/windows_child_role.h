#pragma once
// Windows tests of console events run the test program itself again in a role, with a hidden
// console of its own to send the events to (a program cannot send them to another console).
// Included by the platform's tests only.

#ifdef _WIN32

#include <windows.h>

#include <string>

#include "platform/windows_text.h"
#include "test_support.h"

namespace testing_support {

// How the child ended, and what it wrote.
struct ChildEnd {
  DWORD status = 0;
  std::string said;
};

// Runs this test program as `<program> roleSwitch role`, its standard output and error going to a
// file, and waits (a minute at most) for it to end.
inline ChildEnd runThisProgramAs(const std::wstring& roleSwitch, const std::wstring& role) {
  TemporaryFolder folder;
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const std::string saidPath = folder.file("said");
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const HANDLE said =
      CreateFileW(platform::windows::wideFromUtf8(saidPath).c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS, 0, nullptr);
  if (said == INVALID_HANDLE_VALUE) return {~0ul, "no file for the child's output"};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = said;
  startup.hStdError = said;
  std::wstring line = L"\"" + self + L"\" " + roleSwitch + L" " + role;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  CloseHandle(said);
  if (!started) return {~0ul, "not started: " + platform::windows::lastErrorText()};
  ChildEnd end;
  if (WaitForSingleObject(child.hProcess, 60000) == WAIT_TIMEOUT) {
    TerminateProcess(child.hProcess, 999);
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  GetExitCodeProcess(child.hProcess, &end.status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  end.said = fileContent(saidPath);
  return end;
}

// Writes to standard error without the C runtime, as a role may end the program at any moment.
inline void sayOnStandardError(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

}  // namespace testing_support

#endif
