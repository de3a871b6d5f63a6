// AttrList: order kept through growth and removal, the first of a kind
// found, a kind gone once its last attribute is taken out, and the bound on
// how many it holds.
#include "attr/internal/attr_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "attr/description.h"
#include "attr/name.h"
#include "attr/writing.h"

namespace tarnway::attr::internal {
namespace {

using has::Kind;

std::vector<Kind> kindsOf(const AttrList& list) {
  std::vector<Kind> out;
  for (size_t i = 0; i < list.Size(); ++i) out.push_back(list.KindAt(i));
  return out;
}

// Find returns an index, and Size() when the kind is not there; for an empty list that is 0.
TEST(AttrListTest, KeepsOrderThroughGrowthAndFindsTheFirstOfAKind) {
  AttrList list;
  EXPECT_EQ(list.Find(Kind::kName), 0u);
  std::vector<Kind> want;
  for (int i = 0; i < 40; ++i) {
    if (i % 3 == 0) {
      list.PushBack(NewName("n" + std::to_string(i)));
      want.push_back(Kind::kName);
    } else {
      list.PushBack(NewDescription("d" + std::to_string(i)));
      want.push_back(Kind::kDescription);
    }
  }
  EXPECT_EQ(kindsOf(list), want);
  EXPECT_EQ(list.Find(Kind::kName), 0u);
  EXPECT_EQ(list.Find(Kind::kDescription), 1u);
  EXPECT_EQ(list.Find(Kind::kWriting), list.Size());
  // The cast is sound because 39 is divisible by 3, which makes the last attribute a Name.
  EXPECT_EQ(static_cast<has::Name*>(list.At(39))->Text("?"), "n39");
}

TEST(AttrListTest, AKindIsGoneOnlyWithItsLastAttribute) {
  AttrList list;
  list.Reserve(1);
  list.PushBack(NewWriting("first"));
  list.PushBack(NewName("a name"));
  list.PushBack(NewWriting("second"));
  // Take hands the attribute over and closes the gap: the second Writing moves from index 2 to 1,
  // where Find must now see it.
  has::AttributePtr taken = list.Take(0);
  EXPECT_EQ(taken->kind(), Kind::kWriting);
  EXPECT_EQ(list.Find(Kind::kWriting), 1u);
  EXPECT_EQ(kindsOf(list), (std::vector{Kind::kName, Kind::kWriting}));
  list.Take(1);
  EXPECT_EQ(list.Find(Kind::kWriting), list.Size());
  EXPECT_EQ(list.Find(Kind::kName), 0u);
  list.Take(0);
  EXPECT_EQ(list.Size(), 0u);
  // Here 0 means not found, since it equals the size; two lines of the same form above it meant
  // the first position.
  EXPECT_EQ(list.Find(Kind::kName), 0u);
}

// The bound is 2^16 - 1. Reserve refuses more before anything is added, and a PushBack past the
// bound throws and leaves the size as it was.
TEST(AttrListTest, HoldsAtMost65535) {
  AttrList list;
  EXPECT_THROW(list.Reserve(65536), std::length_error);
  list.Reserve(65535);
  for (int i = 0; i < 65535; ++i) list.PushBack(NewWriting(""));
  EXPECT_THROW(list.PushBack(NewWriting("")), std::length_error);
  EXPECT_EQ(list.Size(), 65535u);
}

}  // namespace
}  // namespace tarnway::attr::internal
