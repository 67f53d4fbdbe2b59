// Environment variables set (or unset) for a test only: each override puts back what was there,
// so one test's folders and search paths never leak into the next.
#pragma once

#include <glib.h>

#include <map>
#include <optional>
#include <string>

namespace kestrona::testsupport {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() { restore(); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets `name` to `value`, or unsets it for nullopt; the first override of a name remembers
    // its value from before.
    void set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.contains(name)) {
            const char* old = g_getenv(name.c_str());
            saved_[name] = old != nullptr ? std::optional<std::string>{old} : std::nullopt;
        }
        apply(name, value);
    }

    // Puts every overridden variable back as it was.
    void restore() {
        for (const auto& [name, value] : saved_) apply(name, value);
        saved_.clear();
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            g_setenv(name.c_str(), value->c_str(), TRUE);
        } else {
            g_unsetenv(name.c_str());
        }
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace kestrona::testsupport
