// The host calls as every front end without the phone's Java classes has
// them: which hook each reaches, with what, and what is refused or skipped.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "hosts/HostCalls.h"

namespace {
// Keeps every hook call as one string, the verb first and then the arguments parted by spaces, so
// a case names its expected call in a single string and a wrong hook, a wrong argument or a second
// call fails the same comparison.
struct Hooks : hosts::HostHooks {
    std::vector<std::string> calls;
    void openAddress(const std::string& a) override { calls.push_back("open " + a); }
    void showPicture(const std::string& a) override { calls.push_back("picture " + a); }
    void share(const std::string& path, const std::string& name) override { calls.push_back("share " + path + " " + name); }
};
}  // namespace

TEST(HostCalls, EachCallReachesItsHookOrIsRefusedWithOneLine) {
    const std::map<std::string, std::string> both = {{"catalogue_url", "https://games.velmora.app/apps"},
                                                     {"promo_url", "https://games.velmora.app/promo.png"}};
    // The share cases run on this empty map too, which holds sharing to working without any
    // setting.
    const std::map<std::string, std::string> none;
    // What a packager's template leaves: names set aside never to resolve, and no web address at all.
    const std::map<std::string, std::string> placeholders = {{"catalogue_url", "https://velmora.invalid/apps"},
                                                             {"promo_url", "file:///etc/passwd"}};
    // Reserved names in disguise: one has mixed case and a trailing dot, the other sits between a
    // user part and a port, so comparing the raw address text with a list of names would miss
    // them.
    const std::map<std::string, std::string> examples = {{"catalogue_url", "http://www.Example.COM./apps"},
                                                         {"promo_url", "https://user@shop.test:8443/p.png"}};
    // A refused call still counts as found and logs one line; only a method the host lacks gives
    // false, and that logs nothing.
    struct Case {
        const char* what;
        const std::map<std::string, std::string>* settings;
        std::string method;
        std::vector<std::string> args;
        bool found;
        std::string hook;  // "" when none is reached
        bool logged;
    } const cases[] = {
        {"the catalogue", &both, "OpenUrl", {}, true, "open https://games.velmora.app/apps", false},
        {"the promotion", &both, "showWebServiceImage", {}, true, "picture https://games.velmora.app/promo.png", false},
        {"no catalogue set", &none, "OpenUrl", {}, true, "", true},
        {"no promotion set", &none, "showWebServiceImage", {}, true, "", true},
        {"a placeholder catalogue", &placeholders, "OpenUrl", {}, true, "", true},
        {"a promotion that is no web address", &placeholders, "showWebServiceImage", {}, true, "", true},
        {"an example catalogue", &examples, "OpenUrl", {}, true, "", true},
        {"a test promotion", &examples, "showWebServiceImage", {}, true, "", true},
        {"a share", &none, "callShare", {"/Tovelin_girl1.png"}, true, "share /data/Tovelin_girl1.png Tovelin_girl1.png", false},
        {"a share out of the folder", &none, "callShare", {"/../secret.png"}, true, "", true},
        {"a share into a subfolder", &none, "callShare", {"/a/b.png"}, true, "", true},
        {"a share without its slash", &none, "callShare", {"Tovelin_girl1.png"}, true, "", true},
        {"a share of nothing", &none, "callShare", {}, true, "", true},
        {"a method the host does not have", &both, "rateApp", {}, false, "", false},
    };
    for (const Case& c : cases) {
        Hooks hooks;
        std::vector<std::string> lines;
        // The sink holds a reference to this pass's lines, so the previous one must be back before
        // the pass ends, or later logging would write to a dead vector.
        const engine::LogSink previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
        // The folder goes in front of the argument as it stands: "/data" and "/Tovelin_girl1.png"
        // reach the hook as "/data/Tovelin_girl1.png", with the bare name beside it.
        const bool found = hosts::DispatchHostCall(*c.settings, "/data", hooks, c.method, c.args);
        engine::setLogSink(previous);
        EXPECT_EQ(found, c.found) << c.what;
        // An empty hook stands for an empty list of calls, not for a list with one empty string.
        EXPECT_EQ(hooks.calls, c.hook.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hook})
            << c.what;
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u) << c.what;
    }
}

TEST(HostCalls, SharedNamesMustBePlainFileNames) {
    struct Case {
        const char* arg;
        const char* name;
    };
    // An empty name means refusal. Past the leading slash, "/" leaves nothing and "//x.png" leaves
    // a name that still has a slash, so both are refused.
    for (Case c : {Case{"/Tovelin_girl1.png", "Tovelin_girl1.png"}, Case{"/../etc/passwd", ""},
                   Case{"Tovelin_girl1.png", ""}, Case{"/a/b.png", ""}, Case{"/", ""}, Case{"//x.png", ""}}) {
        EXPECT_EQ(hosts::SharedPictureName(c.arg), c.name) << c.arg;
    }
}
