// HostSettings: the host's own settings file ("host_settings.txt" among the
// data): one `key value` a line (words after the value are ignored); a line
// whose first word starts with `#` is a comment. Addresses and the opener
// live there so a packager changes them without a build.
#pragma once

#include <map>
#include <string>

// Every key with its value; a missing or unreadable file gives none.
std::map<std::string, std::string> ReadHostSettings(const std::string& path);
