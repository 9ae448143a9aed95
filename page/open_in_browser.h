#pragma once

#include <string>

namespace trovex::page {

// Asks the desktop to open `url` in its browser, without a shell: the URL is one argument of
// xdg-open on Linux, and ShellExecuteW's file on Windows. False when that could not be started.
bool openInBrowser(const std::string& url);

}  // namespace trovex::page
