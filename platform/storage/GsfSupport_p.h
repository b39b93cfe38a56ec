// What every use of the compound-file library shares: its one-time set-up and owned references to
// its objects.
#pragma once

#include <glib-object.h>

#include <utility>

namespace vell::storage {

// Initialises the library once per process and sends its diagnostics to our log instead of stderr:
// hostile files make it complain, and a library must not print.
void EnsureGsf();

// Counts the library's complaints (warnings and worse) on this thread while it is alive, and routes
// those it logs without a domain of its own to our log too. A complaint while a file's directory is
// read means the library left part of it out, so the file is refused as damaged.
class GsfComplaints {
public:
    GsfComplaints();
    ~GsfComplaints();
    GsfComplaints(const GsfComplaints&) = delete;
    GsfComplaints& operator=(const GsfComplaints&) = delete;

    int Count() const;

private:
    int m_start;
    unsigned m_handler;
};

// Owns one reference to a GObject.
template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    // Takes over the reference the caller holds.
    explicit GObjectRef(T* object) : m_object(object) {}
    GObjectRef(const GObjectRef& other) : m_object(other.m_object)
    {
        if (m_object)
            g_object_ref(m_object);
    }
    GObjectRef(GObjectRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    GObjectRef& operator=(GObjectRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~GObjectRef()
    {
        if (m_object)
            g_object_unref(m_object);
    }

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace vell::storage
