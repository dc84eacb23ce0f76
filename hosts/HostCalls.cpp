/*
 * Decides what a named host call does and whether its data may reach a hook. DispatchHostCall()
 * picks a branch by method name, checks the address with ConfiguredAddress() or the picture with
 * SharedPictureName(), and calls the hook only if the check passes. A refused call still returns
 * true, so true means the method is known, not that something opened.
 */
#include "hosts/HostCalls.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace hosts {

std::string SharedPictureName(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '/') return "";
    const std::string name = arg.substr(1);
    // With the leading slash gone, any further one is refused: "/a.png" gives "a.png", while
    // "/a/b.png" gives "".
    if (!engine::FileUtils::isSafeRelativeName(name) || name.find('/') != std::string::npos) return "";
    return name;
}

bool ConfiguredAddress(const std::string& address) {
    std::string rest;
    if (address.rfind("https://", 0) == 0)
        rest = address.substr(8);
    else if (address.rfind("http://", 0) == 0)
        rest = address.substr(7);
    else
        return false;
    // The path or query goes first, then a user part up to the last @, then the port. The user
    // part must go before the port, since it can hold a colon of its own.
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    host = host.substr(host.rfind('@') == std::string::npos ? 0 : host.rfind('@') + 1);
    host = host.substr(0, host.find(':'));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A final dot is the fully qualified form of the same name; without this "localhost." would
    // pass the list below.
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty()) return false;
    // The names set aside for examples and for addresses that must not resolve.
    for (const std::string name :
         {"invalid", "example", "test", "localhost", "example.com", "example.net", "example.org"})
        if (host == name || (host.size() > name.size() &&
                             host.compare(host.size() - name.size() - 1, std::string::npos, "." + name) == 0))
            return false;
    // The list matches a whole name or one ending in a dot and that name, so "my.test" was refused
    // above while "mytest" gets here.
    return true;
}

bool DispatchHostCall(const std::map<std::string, std::string>& settings, const std::string& writableDir,
                      HostHooks& hooks, const std::string& method, const std::vector<std::string>& args) {
    if (method == "OpenUrl" || method == "showWebServiceImage") {
        const bool catalogue = method == "OpenUrl";
        const auto it = settings.find(catalogue ? "catalogue_url" : "promo_url");
        if (it == settings.end() || !ConfiguredAddress(it->second)) {
            engine::log("%s: no %s is configured in the host settings; nothing opened", method.c_str(),
                        catalogue ? "catalogue_url" : "promo_url");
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
