#pragma once

namespace Lyn {
namespace Utility {

// The board's process-wide state holders: made on first use, destroyed at process exit. The class
// befriends Singleton<T> and keeps its constructor private.
template <typename T>
class Singleton {
public:
    static T* getInstance() {
        static T instance;
        return &instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};

}  // namespace Utility
}  // namespace Lyn
