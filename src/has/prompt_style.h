// The prompt style of a player: 0 none, 1 brief, 2 short, 3 long.
#ifndef TARNWAY_HAS_PROMPT_STYLE_H_
#define TARNWAY_HAS_PROMPT_STYLE_H_

#include <cstdint>

namespace tarnway::has {

enum class PromptStyle : uint8_t {
  kNone = 0,
  kBrief = 1,
  kShort = 2,
  kLong = 3
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_PROMPT_STYLE_H_
