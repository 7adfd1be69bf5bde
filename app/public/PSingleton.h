#pragma once

#include <atomic>
#include <mutex>

// Base of the process-wide managers: created on first use, never destroyed (the process reclaims it).
// uninitialize() clears what a manager gathered for the current class or login and keeps it usable.
template <typename T>
class PSingleton {
public:
    static T* getInstance() {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance) return instance;
        std::lock_guard<std::mutex> lock(s_mutex);
        instance = s_instance.load(std::memory_order_relaxed);
        if (!instance) {
            // If the constructor throws, the pointer stays null and a later call tries again.
            instance = new T;
            s_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // The instance when something has made it, else null; never makes one (for shut-down paths).
    static T* existingInstance() { return s_instance.load(std::memory_order_acquire); }

    virtual void uninitialize() {}

protected:
    PSingleton() = default;
    PSingleton(const PSingleton&) = delete;
    PSingleton& operator=(const PSingleton&) = delete;

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::mutex s_mutex;
};
