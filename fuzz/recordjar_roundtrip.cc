// Write then Read of values the encoders make from fuzzed pieces: every field
// comes back in its record, one-line values exactly, lists and vetoes as the
// same decoded values, and the free text with the same words.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "recordjar/recordjar.h"
#include "text/strings.h"

using namespace tarnway;
namespace encode = recordjar::encode;
namespace decode = recordjar::decode;

namespace {

// Words without white space at their ends, joined by single spaces: the
// values Write must give back exactly whatever their words are.
std::string words(FuzzedDataProvider& in, size_t max_words) {
  std::string out;
  const size_t n = in.ConsumeIntegralInRange<size_t>(1, max_words);
  for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
    std::string w(text::TrimSpace(in.ConsumeRandomLengthString(24)));
    // Fold breaks at spaces and line feeds only, so neither may be inside.
    std::replace(w.begin(), w.end(), ' ', '_');
    std::replace(w.begin(), w.end(), '\n', '_');
    std::erase(w, '\r');
    // Nor an escape byte: Fold takes what follows one for a terminal
    // sequence of no width, line feeds included. Stored values never hold
    // one (the input cleaner drops control bytes; colours are stored as
    // tags), so that case is left out here.
    std::replace(w.begin(), w.end(), '\x1b', '_');
    w = std::string(text::TrimSpace(w));
    if (w.empty()) continue;
    if (!out.empty()) out.push_back(' ');
    out += w;
  }
  return out.empty() ? "w" : out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::string> list;
  std::map<std::string, std::string> pairs;
  for (size_t n = in.ConsumeIntegralInRange<size_t>(0, 5); n > 0; --n) {
    list.push_back(words(in, 4));
    pairs[words(in, 1)] = words(in, 4);
  }
  const std::string plain = words(in, 40);
  const std::string description = words(in, 40);
  const recordjar::Record record = {
      {"STRING", encode::String(plain)},
      {"KEYWORD", encode::Keyword(plain)},
      {"KEYWORDS", encode::KeywordList(list)},
      {"PAIRS", encode::PairList(pairs, encode::kPairDelimiter)},
      {"STRINGS", encode::StringList(list)},
      {"VETOES", encode::KeyedStringList(pairs, encode::kPairDelimiter)},
      {"INTEGER", encode::Integer(in.ConsumeIntegral<int64_t>())},
      {"DESCRIPTION", description},
  };
  std::ostringstream out;
  recordjar::Write({record, {{"NAME", "next"}}}, out, "description");
  std::istringstream text(out.str());
  const recordjar::Jar back = recordjar::Read(text, "description");

  fuzz::Check(back.size() == 2, "a record was split or lost");
  const recordjar::Record& got = back[0];
  fuzz::Check(got.size() == record.size(), "a field was lost or made");
  for (const char* raw :
       {"STRING", "KEYWORD", "KEYWORDS", "PAIRS", "INTEGER"}) {
    fuzz::CheckEqual(got.at(raw), record.at(raw), raw);
  }
  fuzz::Check(decode::StringList(got.at("STRINGS")) ==
                  decode::StringList(record.at("STRINGS")),
              "STRINGS");
  fuzz::Check(decode::KeyedStringList(got.at("VETOES")) ==
                  decode::KeyedStringList(record.at("VETOES")),
              "VETOES");
  std::string free = got.at("DESCRIPTION");
  std::replace(free.begin(), free.end(), '\n', ' ');
  // A free text that starts with a "%%" line is indented by one space,
  // which the free text's decoder trims.
  fuzz::CheckEqual(decode::String(free), description, "DESCRIPTION");
  return 0;
}
