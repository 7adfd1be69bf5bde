#pragma once
// An ordered list of receivers without duplicates, under its own mutex, which is held while the
// receivers run: a receiver must not add or remove receivers of the same list from inside its call.
#include <algorithm>
#include <mutex>
#include <vector>

namespace Parlo {

template <typename Filter>
class FilterList {
public:
    // False for null or a receiver already listed.
    bool Add(Filter* filter) {
        if (filter == nullptr) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(filters_.begin(), filters_.end(), filter) != filters_.end()) return false;
        filters_.push_back(filter);
        return true;
    }
    // False when absent; the others keep their order.
    bool Remove(Filter* filter) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find(filters_.begin(), filters_.end(), filter);
        if (it == filters_.end()) return false;
        filters_.erase(it);
        return true;
    }
    template <typename Call>
    void ForEach(Call&& call) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Filter* f : filters_) call(f);
    }
    size_t Size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return filters_.size();
    }

private:
    std::mutex mutex_;
    std::vector<Filter*> filters_;
};

}  // namespace Parlo
