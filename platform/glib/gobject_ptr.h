// Owning and weak pointers to GObjects.
//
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

// A weak reference to a GObject, for a holder that must not keep the object alive (or may outlive
// it): `get` gives a strong reference while the object lives and none after. Not copyable, since a
// copy would have to take a reference; share one through a shared_ptr, which also lets a thread
// that must not reference the object carry it.
template <typename T>
class WeakRef {
public:
    explicit WeakRef(T* object) { g_weak_ref_init(&ref_, object); }
    ~WeakRef() { g_weak_ref_clear(&ref_); }
    WeakRef(const WeakRef&) = delete;
    WeakRef& operator=(const WeakRef&) = delete;

    [[nodiscard]] GObjectPtr<T> get() const { return GObjectPtr<T>::adopt(static_cast<T*>(g_weak_ref_get(&ref_))); }

private:
    mutable GWeakRef ref_;
};

}  // namespace kestrona::glib
