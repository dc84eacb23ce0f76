// Device services: the native message box, the app-review prompt and the
// local calendar date. Back-ends show them (desktop: a window dialog; Android:
// the platform's); the headless back-end only records them.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    virtual void showMessageBox(const std::string& message, const std::string& title) = 0;
    virtual void initReviewPrompt() {}
    virtual void showReviewPrompt(bool force) = 0;
};

class NullDeviceBackend final : public DeviceBackend {
public:
    void showMessageBox(const std::string&, const std::string&) override {}
    void showReviewPrompt(bool) override {}
};

class HostBridge;

class Device {
public:
    Device(std::unique_ptr<DeviceBackend> backend, HostBridge& recorder);
    static Device* getInstance();

    static void showMessageBox(const std::string& message, const std::string& title);
    // The review prompt: initialise with no configuration, then show.
    void initReviewPrompt();
    void showReviewPrompt(bool force);

    // Local calendar time now; a fixed date when one is set (the runner's
    // --date and `date`); the time of day then comes from the real clock.
    std::tm localTime() const;
    void setDate(int year, int month, int day);
    void clearDate() { _date.reset(); }

    DeviceBackend& backend() { return *_backend; }

private:
    struct Date { int year, month, day; };
    std::unique_ptr<DeviceBackend> _backend;
    HostBridge& _recorder;
    std::optional<Date> _date;
};

}  // namespace engine
