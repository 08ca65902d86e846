#pragma once
// A map keyed by two keys: first key -> (second key -> value). Indexing by a missing
// first key adds an empty inner map. Kept for completeness; the game does not use it.
#include <map>

template <class K1, class K2, class V>
class MultiKeyDictionary : public std::map<K1, std::map<K2, V>> {
public:
    using Inner = std::map<K2, V>;
    Inner& operator[](const K1& key) { return std::map<K1, Inner>::operator[](key); }
    bool ContainsKey(const K1& key1, const K2& key2) const {
        auto it = this->find(key1);
        return it != this->end() && it->second.count(key2) > 0;
    }
    using std::map<K1, Inner>::count;
};
