#pragma once
// A map from text to int that keeps insertion order, so the save file lists the
// zombie book and the online-time entries in the order the game added them.
#include <string>
#include <utility>
#include <vector>

class TextIntMap {
public:
    using Item = std::pair<std::string, int>;

    TextIntMap() = default;
    TextIntMap(std::initializer_list<Item> items) {
        for (auto& it : items) (*this)[it.first] = it.second;
    }

    // The value under `key`, inserted as 0 when the key is new.
    int& operator[](const std::string& key) {
        for (auto& it : items_)
            if (it.first == key) return it.second;
        items_.emplace_back(key, 0);
        return items_.back().second;
    }
    const int* Find(const std::string& key) const {
        for (auto& it : items_)
            if (it.first == key) return &it.second;
        return nullptr;
    }
    bool ContainsKey(const std::string& key) const { return Find(key) != nullptr; }
    bool Remove(const std::string& key) {
        for (auto i = items_.begin(); i != items_.end(); ++i)
            if (i->first == key) {
                items_.erase(i);
                return true;
            }
        return false;
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool operator==(const TextIntMap&) const = default;

private:
    std::vector<Item> items_;
};
