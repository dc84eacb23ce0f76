/*
 * Records message boxes and review prompts with their time in the HostBridge, then has the
 * back-end show them; it also supplies the local time, with an optional fixed date.
 */
#include "engine/platform/Device.h"

#include "engine/platform/HostBridge.h"

namespace engine {

Device::Device(std::unique_ptr<DeviceBackend> backend, HostBridge& recorder)
    : _backend(std::move(backend)), _recorder(recorder) {}

void Device::showMessageBox(const std::string& message, const std::string& title) {
    Device* d = getInstance();
    // Without a Device the message is dropped, neither recorded nor shown.
    if (!d) return;
    HostEvent e;
    e.t = d->_recorder.now();
    e.call = "messageBox";
    e.title = title;
    e.message = message;
    d->_recorder.record(std::move(e));
    d->_backend->showMessageBox(message, title);
}

void Device::initReviewPrompt() { _backend->initReviewPrompt(); }

void Device::showReviewPrompt(bool force) {
    HostEvent e;
    e.t = _recorder.now();
    e.call = "reviewPrompt";
    e.force = force;
    _recorder.record(std::move(e));
    _backend->showReviewPrompt(force);
}

std::tm Device::localTime() const {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    if (_date) {
        // tm counts years from 1900 and months from 0: 5 March 2024 becomes 124, 2, 5.
        t.tm_year = _date->year - 1900;
        t.tm_mon = _date->month - 1;
        t.tm_mday = _date->day;
        std::tm copy = t;
        // Lets mktime decide on daylight saving for the set date instead of keeping today's. It
        // also normalises the date, so 30 February 2023 becomes 2 March.
        copy.tm_isdst = -1;
        std::mktime(&copy);  // fills the weekday and day of year
        t = copy;
    }
    return t;
}

void Device::setDate(int year, int month, int day) { _date = Date{year, month, day}; }

}  // namespace engine
