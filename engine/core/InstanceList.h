#pragma once

#include <algorithm>
#include <vector>

namespace eng {

// Every live object of one kind, in the order they were made, so a frame can visit the few
// there are instead of walking the whole scene to find them. The kind adds itself when made
// (copies too) and removes itself when destroyed.
template <class T>
class InstanceList {
public:
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) {
        auto& all = Items();
        all.erase(std::remove(all.begin(), all.end(), item), all.end());
    }
    static const std::vector<T*>& All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> all;
        return all;
    }
};

}  // namespace eng
