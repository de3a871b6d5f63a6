/*
 * Every word goes through ToUpper on its way in and again on lookup, so "The" and "THE" are one
 * entry; both constructors fill the set through Add.
 */
#include "text/dictionary.h"

#include "sync/shared_mutex.h"
#include "text/strings.h"

namespace tarnway::text {

Dictionary::Dictionary(std::initializer_list<std::string_view> words) {
  Add(words);
}

Dictionary::Dictionary(const std::vector<std::string>& words) { Add(words); }

void Dictionary::Add(std::string_view word) {
  // Converted before the lock is taken, so readers wait only for the insertion.
  std::string upper = ToUpper(word);
  sync::WriterLock lock(mu_);
  words_.insert(std::move(upper));
}

void Dictionary::Add(std::initializer_list<std::string_view> words) {
  // Held across the whole batch, so no reader runs between two of its words.
  sync::WriterLock lock(mu_);
  for (std::string_view w : words) words_.insert(ToUpper(w));
}

void Dictionary::Add(const std::vector<std::string>& words) {
  sync::WriterLock lock(mu_);
  for (const std::string& w : words) words_.insert(ToUpper(w));
}

bool Dictionary::Contains(std::string_view word) const {
  std::string upper = ToUpper(word);
  sync::ReaderLock lock(mu_);
  return words_.find(std::string_view(upper)) != words_.end();
}

size_t Dictionary::Size() const {
  sync::ReaderLock lock(mu_);
  return words_.size();
}

}  // namespace tarnway::text
