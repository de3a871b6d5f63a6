/*
 * Tells what a body has in use, in up to two sentences: one for what is worn, and one that
 * wielding and holding share when both are present.
 */
#include "cmd/body_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "attr/name.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// The names of the Things, each after its prefix, sorted by byte value.
std::vector<std::string> sortedNames(const std::vector<has::ThingPtr>& things,
                                     std::string_view prefix,
                                     std::vector<std::string> into = {}) {
  for (const has::ThingPtr& t : things)
    into.push_back(std::string(prefix) + attr::FindName(*t).Text("something"));
  // Names passed in through into are sorted together with the new ones, prefixes included.
  std::sort(into.begin(), into.end());
  return into;
}

}  // namespace

bool DescribeBody(message::Buffer& out, const has::Body& body,
                  std::string_view subject) {
  std::vector<has::ThingPtr> wearing = body.Wearing();
  if (!wearing.empty())
    out.Append(subject, " wearing ", text::List(sortedNames(wearing, "")), ".");

  std::vector<has::ThingPtr> wielding = body.Wielding();
  std::vector<has::ThingPtr> holding = body.Holding();
  if (!wielding.empty() && !holding.empty()) {
    // The inner call runs first and its list is extended by the outer one. Wielding "a sword" and
    // holding "a torch" gives "holding a torch", then "wielding a sword", since the prefixes
    // decide the order.
    std::vector<std::string> both =
        sortedNames(holding, "holding ", sortedNames(wielding, "wielding "));
    out.Append(subject, " ", text::List(both), ".");
  } else if (!wielding.empty()) {
    // With one kind only, the verb is written once before the list, so the names take no prefix.
    out.Append(subject, " wielding ", text::List(sortedNames(wielding, "")),
               ".");
  } else if (!holding.empty()) {
    out.Append(subject, " holding ", text::List(sortedNames(holding, "")), ".");
  }
  return !wearing.empty() || !wielding.empty() || !holding.empty();
}

}  // namespace tarnway::cmd
