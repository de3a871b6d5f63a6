// A case-insensitive set of words (stop words, ignored record fields). Words
// are held in upper case; there is no removal. The set owns its words and its
// readers-writer lock: Contains calls run together, Add is exclusive.
// Thread-safe.
#ifndef TARNWAY_TEXT_DICTIONARY_H_
#define TARNWAY_TEXT_DICTIONARY_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sync/shared_mutex.h"

namespace tarnway::text {

class Dictionary {
 public:
  // A set holding the given words.
  Dictionary() = default;
  Dictionary(std::initializer_list<std::string_view> words);
  explicit Dictionary(const std::vector<std::string>& words);

  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  // Adds each word in upper case. Thread-safe.
  void Add(std::string_view word);
  void Add(std::initializer_list<std::string_view> words);
  void Add(const std::vector<std::string>& words);

  // True when the word, in upper case, is in the set. Thread-safe.
  bool Contains(std::string_view word) const;

  // The number of distinct words. Thread-safe.
  size_t Size() const;

 private:
  // Hashes and compares std::string and std::string_view alike, so lookups
  // need no copy of an already upper-case word.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
      return std::hash<std::string_view>{}(s);
    }
  };

  mutable sync::SharedMutex mu_;
  std::unordered_set<std::string, Hash, std::equal_to<>> words_ GUARDED_BY(mu_);
};

}  // namespace tarnway::text

#endif  // TARNWAY_TEXT_DICTIONARY_H_
