#pragma once

#include <QStandardPaths>

#include <utility>

namespace ludora {

// Objects that are not handed a service client, picture cache or download
// store use the process-wide one. The tests run in QStandardPaths' test mode
// and install their own fixture as that instance (SharedInstanceScope);
// reaching it with none installed means a test forgot its fixture and would
// quietly use the real endpoint, keyring or caches, so the test stops at once.
[[noreturn]] void missingSharedInstance(const char* name);

template <class T> struct SharedInstanceSlot { static inline T* installed = nullptr; };

// In test mode the installed fixture (never null); otherwise null, for the
// real instance.
template <class T> T* testInstance(const char* name) {
    if (!QStandardPaths::isTestModeEnabled())
        return nullptr;
    if (!SharedInstanceSlot<T>::installed)
        missingSharedInstance(name);
    return SharedInstanceSlot<T>::installed;
}

template <class T> class SharedInstanceScope {
public:
    explicit SharedInstanceScope(T& instance)
        : m_before(std::exchange(SharedInstanceSlot<T>::installed, &instance)) {}
    ~SharedInstanceScope() { SharedInstanceSlot<T>::installed = m_before; }
    SharedInstanceScope(const SharedInstanceScope&) = delete;
    SharedInstanceScope& operator=(const SharedInstanceScope&) = delete;

private:
    T* m_before;
};

} // namespace ludora
