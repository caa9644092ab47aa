/*
 * Turns lifecycle hook calls into a plain list of strings that a test can compare whole or search
 * by position. The recording component stores no events itself. It appends to a log owned by the
 * test, so several components can share one list and their relative order shows.
 */
#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <vector>

// A shared log that test components append to, so a test can read the order hooks ran in.
struct EventLog {
    std::vector<std::string> events;
    void add(std::string e) { events.push_back(std::move(e)); }
    bool contains(const std::string& e) const {
        for (const auto& x : events) {
            if (x == e) {
                return true;
            }
        }
        return false;
    }
    // A repeated event gives its first position. A missing one gives -1, which compares as earlier
    // than every real index.
    int indexOf(const std::string& e) const {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i] == e) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// Records every lifecycle hook as "<name>.<hook>".
class Recorder : public kr::Component {
public:
    // Keeps a reference to the log, so the log must still exist when onDestroyed runs.
    Recorder(EventLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onCreate() override { log_.add(name_ + ".create"); }
    void onEnabled() override { log_.add(name_ + ".enabled"); }
    void onDisabled() override { log_.add(name_ + ".disabled"); }
    void onBegin() override { log_.add(name_ + ".begin"); }
    void onPhysicsStep() override { log_.add(name_ + ".physics"); }
    void onFrame() override { log_.add(name_ + ".frame"); }
    void onAfterFrame() override { log_.add(name_ + ".after"); }
    void onDestroyed() override { log_.add(name_ + ".destroyed"); }
    void onQuit() override { log_.add(name_ + ".quit"); }

private:
    EventLog& log_;
    std::string name_;
};
