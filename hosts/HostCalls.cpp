#include "hosts/HostCalls.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace hosts {

std::string SharedPictureName(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '/') return "";
    const std::string name = arg.substr(1);
    if (!engine::FileUtils::isSafeRelativeName(name) || name.find('/') != std::string::npos) return "";
    return name;
}

bool DispatchHostCall(const std::map<std::string, std::string>& settings, const std::string& writableDir,
                      HostHooks& hooks, const std::string& method, const std::vector<std::string>& args) {
    if (method == "OpenUrl" || method == "showWebServiceImage") {
        const bool catalogue = method == "OpenUrl";
        const auto it = settings.find(catalogue ? "catalogue_url" : "promo_url");
        if (it == settings.end()) {
            engine::log("%s: no address in the host settings; nothing to show", method.c_str());
            return true;
        }
        if (catalogue)
            hooks.openAddress(it->second);
        else
            hooks.showPicture(it->second);
        return true;
    }
    if (method == "callShare") {
        const std::string name = args.empty() ? "" : SharedPictureName(args[0]);
        if (name.empty()) {
            engine::log("callShare: refused picture name \"%s\"", args.empty() ? "" : args[0].c_str());
            return true;
        }
        std::string dir = writableDir;
        if (!dir.empty() && dir.back() != '/') dir += '/';
        hooks.share(dir + name, name);
        return true;
    }
    return false;  // the host has no such method: skipped
}

}  // namespace hosts
