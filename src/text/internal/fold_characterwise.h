// Fold without its shortcuts (lines that need no wrapping taken whole, runs
// of a short text copied whole): every character goes through the slow
// path. Only for tests and fuzzing, which check that the shortcuts give the
// same text. Pure and thread-safe.
#ifndef TARNWAY_TEXT_INTERNAL_FOLD_CHARACTERWISE_H_
#define TARNWAY_TEXT_INTERNAL_FOLD_CHARACTERWISE_H_

#include <string>
#include <string_view>

namespace tarnway::text::internal {

// The same result as Fold(in, width), made the slow way.
std::string FoldCharacterwise(std::string_view in, int width);

}  // namespace tarnway::text::internal

#endif  // TARNWAY_TEXT_INTERNAL_FOLD_CHARACTERWISE_H_
