#pragma once
// Addresses opened in the system browser: http and https only, the program
// started directly (no shell ever sees the address).
#include <string>
#include <string_view>

namespace eng::bridge {

/// Whether `url` may be handed to the system browser: http or https, no
/// spaces or control characters.
bool IsBrowsableUrl(std::string_view url);
/// Opens `url` in the system browser with xdg-open, started directly (no
/// shell). False when the address is refused or the program cannot start.
bool OpenInBrowser(const std::string& url);
/// Collects browser launches that have ended, without waiting for the others.
void ReapBrowserLaunches();

}  // namespace eng::bridge
