// HostCalls: what the game's host calls mean on a front end without the
// phone's Java classes (a desktop, a page), decided once. "OpenUrl" opens the
// catalogue address and "showWebServiceImage" the promotional one, both from
// the host settings (none set, or a placeholder: nothing opens, one log line); "callShare"
// shares a picture of the writable folder named "/file.png" (any other name
// is refused with a log line). Other methods are not there. The front end's
// hooks do the opening and showing, and none of them waits for its user.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace hosts {

class HostHooks {
public:
    virtual ~HostHooks() = default;
    virtual void openAddress(const std::string& address) = 0;  // the catalogue page
    virtual void showPicture(const std::string& address) = 0;  // the promotional picture
    // path: the picture in the writable folder; name: its file name.
    virtual void share(const std::string& path, const std::string& name) = 0;
};

// "/name.png" -> "name.png"; "" when it is not a plain file name.
std::string SharedPictureName(const std::string& arg);

// Whether an address is one a packager set: http(s), and not a reserved
// placeholder name (.invalid, .example, .test, example.com and the like).
bool ConfiguredAddress(const std::string& address);

// One host call for the hooks. False when the host has no such method.
bool DispatchHostCall(const std::map<std::string, std::string>& settings, const std::string& writableDir,
                      HostHooks& hooks, const std::string& method, const std::vector<std::string>& args);

}  // namespace hosts
