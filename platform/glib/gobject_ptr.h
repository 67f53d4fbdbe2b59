// An owning pointer to a GObject. Construction from a raw pointer is explicit about ownership:
// `adopt` takes over a reference the caller already owns (a `_new` result), `retain` adds one.
// Floating references are sunk on retain, so a widget kept here is never freed behind our back.
#pragma once

#include <glib-object.h>

#include <utility>

namespace kestrona::glib {

template <typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
    static GObjectPtr retain(T* object) {
        if (object) g_object_ref_sink(object);
        return GObjectPtr(object);
    }

    GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
        if (object_) g_object_ref(object_);
    }
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectPtr() {
        if (object_) g_object_unref(object_);
    }

    [[nodiscard]] T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands the reference to the caller (for APIs that take ownership).
    [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

private:
    explicit GObjectPtr(T* object) : object_(object) {}
    T* object_ = nullptr;
};

}  // namespace kestrona::glib
