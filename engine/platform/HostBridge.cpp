/*
 * Forwards a call to the backend and appends it to one event list, whether or not the backend knew
 * the method.
 */
#include "engine/platform/HostBridge.h"

#include "engine/base/Log.h"

namespace engine {

HostBridge::HostBridge(std::unique_ptr<HostBackend> backend, std::function<double()> clock)
    : _backend(std::move(backend)), _clock(std::move(clock)) {}

void HostBridge::callStaticVoid(const std::string& className, const std::string& method,
                                const std::string& signature, const std::vector<std::string>& args) {
    // Without an instance the call is dropped and leaves no event.
    if (auto* bridge = getInstance()) bridge->call(className, method, signature, args);
}

void HostBridge::call(const std::string& className, const std::string& method, const std::string& signature,
                      const std::vector<std::string>& args) {
    HostEvent e;
    e.t = now();
    e.call = method;
    e.className = className;
    e.signature = signature;
    e.args = args;
    // The time is read before this call and the event appended after it, so events recorded
    // meanwhile come earlier in the list.
    e.found = _backend->callStaticVoid(className, method, signature, args);
    _events.push_back(std::move(e));
}

void HostBridge::record(HostEvent event) { _events.push_back(std::move(event)); }

}  // namespace engine
