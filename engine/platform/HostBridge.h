// HostBridge: static void calls into the host application (on Android, Java
// static methods looked up by class, name and JNI signature at call time).
// A method the host does not have is skipped. Every call is recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class HostBackend {
public:
    virtual ~HostBackend() = default;
    // False when the method is not there (the call is skipped).
    virtual bool callStaticVoid(const std::string& className, const std::string& method,
                                const std::string& signature, const std::vector<std::string>& args) = 0;
};

// Knows no methods: every call is recorded and skipped.
class NullHostBackend final : public HostBackend {
public:
    bool callStaticVoid(const std::string&, const std::string&, const std::string&,
                        const std::vector<std::string>&) override {
        return false;
    }
};

struct HostEvent {
    double t = 0;
    std::string call;  // method name, or "reviewPrompt" / "messageBox"
    std::string className, signature;
    std::vector<std::string> args;
    bool found = false;
    bool force = false;                // reviewPrompt
    std::string title, message;        // messageBox
};

class HostBridge {
public:
    HostBridge(std::unique_ptr<HostBackend> backend, std::function<double()> clock);
    static HostBridge* getInstance();

    static void callStaticVoid(const std::string& className, const std::string& method,
                               const std::string& signature, const std::vector<std::string>& args = {});
    void call(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<std::string>& args);

    // Device calls are recorded in the same list, in call order.
    void record(HostEvent event);
    const std::vector<HostEvent>& events() const { return _events; }
    double now() const { return _clock ? _clock() : 0; }
    HostBackend& backend() { return *_backend; }

private:
    std::unique_ptr<HostBackend> _backend;
    std::function<double()> _clock;
    std::vector<HostEvent> _events;
};

}  // namespace engine
