// Every field decoder on any bytes, and the encoders on what they give: a
// decoded value encoded and decoded again is the same value.
#include "recordjar/decode/decode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "recordjar/encode/encode.h"

using namespace tarnway;
namespace encode = recordjar::encode;
namespace decode = recordjar::decode;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

// The checks compare decoded values and not text, so input in an unusual spelling may encode
// differently and still pass.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The view borrows the fuzzer's buffer, which may be empty and has no terminating zero, so a
  // decoder must stop at its size.
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  const std::string keyword = decode::Keyword(in);
  fuzz::Check(decode::Keyword(encode::Keyword(keyword)) == keyword, "Keyword");

  const auto keywords = decode::KeywordList(in);
  fuzz::Check(decode::KeywordList(encode::KeywordList(keywords)) == keywords,
              "KeywordList");

  const auto pairs = decode::PairList(in);
  // The encoder is told the delimiter but the decoder is not, so the one passed here must be one
  // the decoder splits on.
  fuzz::Check(decode::PairList(
                  encode::PairList(pairs, encode::kPairDelimiter)) == pairs,
              "PairList");

  const auto strings = decode::StringList(in);
  fuzz::Check(decode::StringList(encode::StringList(strings)) == strings,
              "StringList");

  const auto vetoes = decode::KeyedStringList(in);
  fuzz::Check(decode::KeyedStringList(encode::KeyedStringList(
                  vetoes, encode::kPairDelimiter)) == vetoes,
              "KeyedStringList");

  const std::string bytes = decode::Bytes(in);
  fuzz::Check(decode::Bytes(encode::Bytes(bytes)) == bytes, "Bytes");
  const std::string string = decode::String(in);
  fuzz::Check(decode::String(encode::String(string)) == string, "String");

  // An unreadable duration skips the check. Once a value was read, its encoded form must be
  // readable too, as an empty result never equals *d.
  if (const auto d = decode::ReadDuration(in)) {
    fuzz::Check(decode::ReadDuration(encode::Duration(*d)) == *d, "Duration");
  }
  // Runs on rejected input as well; the result is dropped because only a crash matters here.
  decode::Duration(in);
  const auto when = decode::DateTime(in);
  fuzz::Check(decode::DateTime(encode::DateTime(when)) == when, "DateTime");
  if (const auto b = decode::ReadBoolean(in)) {
    // Reading back through Boolean makes both readers agree on the encoded text.
    fuzz::Check(decode::Boolean(encode::Boolean(*b)) == *b, "Boolean");
  }
  decode::Boolean(in);
  if (const auto i = decode::ReadInteger(in)) {
    fuzz::Check(decode::Integer(encode::Integer(*i)) == *i, "Integer");
  }
  decode::Integer(in);
  return 0;
}
