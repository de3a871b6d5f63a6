// Test doubles for the attribute tests: the recording Writer of
// testing/recording_writer.h, stand-ins for kinds this folder's tests do not
// build on (Reset, Health) plus an attribute with hook steps that records the
// order they run.
#ifndef TARNWAY_TESTS_ATTR_FAKES_H_
#define TARNWAY_TESTS_ATTR_FAKES_H_

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "attr/attribute.h"
#include "has/health.h"
#include "has/reset.h"
#include "has/writer.h"
#include "testing/recording_writer.h"
#include "text/tree/tree.h"

namespace tarnway::attr::testing {

using RecordingWriter = ::tarnway::testing::RecordingWriter;

// An interface that is only a kind tag, for attributes standing in for a
// kind whose real interface the test does not need.
template <has::Kind K>
class Tagged : public has::Attribute {
 public:
  Tagged() : has::Attribute(K) {}
};

// An attribute of a kind the tests pick, with nothing but a tag.
template <class Interface>
class Stub : public Attribute<Interface> {
 public:
  has::AttributePtr Copy() const override { return nullptr; }
  has::Field Marshal() const override { return {}; }
  has::AttributePtr Unmarshal(std::string_view) const override {
    return nullptr;
  }
  void Dump(text::tree::Node& node) const override { node.AppendText("stub"); }
};

class FakeReset : public Stub<has::Reset> {
 public:
  explicit FakeReset(bool unique) : unique_(unique) {}
  void Schedule() override {}
  void Suspend() override {}
  void Resume() override {}
  void Abort() override {}
  bool Wait() const override { return false; }
  has::ThingPtr Spawn() override { return nullptr; }
  bool Spawnable() const override { return !unique_; }
  bool Unique() const override { return unique_; }
  void Spawned() override {}
  bool IsSpawned() const override { return false; }

 private:
  bool unique_;
};

class FakeHealth : public Stub<has::Health> {
 public:
  std::pair<int64_t, int64_t> State() override { return {8, 30}; }
  void Adjust(int64_t) override {}
  void AutoUpdate(bool) override {}
  std::string Prompt(has::PromptStyle style) override {
    switch (style) {
      case has::PromptStyle::kShort:
        return "H:8";
      case has::PromptStyle::kLong:
        return "Health: 8/30 ";
      default:
        return "";
    }
  }
};

// Body is the kind that has hook steps in the running system.
class HookRecorder : public Stub<Tagged<has::Kind::kBody>> {
 public:
  HookRecorder(std::string label, std::vector<std::string>* log)
      : label_(std::move(label)), log_(log) {}
  bool HasLoadHook() const override { return true; }
  bool HasSaveHook() const override { return true; }
  void LoadHook() override { log_->push_back("load " + label_); }
  void SaveHook() override { log_->push_back("save " + label_); }

 private:
  std::string label_;
  std::vector<std::string>* log_;
};

// An attribute of kind K with all three hook steps, counting the calls of
// each into shared counters; three of them stand in for Holding, Wearing and
// Wielding on one Thing.
struct HookCalls {
  int load = 0;
  int reset = 0;
  int save = 0;
};

template <has::Kind K>
class HookCounter : public Stub<Tagged<K>> {
 public:
  explicit HookCounter(HookCalls* calls) : calls_(calls) {}
  bool HasLoadHook() const override { return true; }
  bool HasResetHook() const override { return true; }
  bool HasSaveHook() const override { return true; }
  void LoadHook() override { ++calls_->load; }
  void ResetHook() override { ++calls_->reset; }
  void SaveHook() override { ++calls_->save; }

 private:
  HookCalls* calls_;
};

class ThrowingDump : public Stub<Tagged<has::Kind::kCleanup>> {
 public:
  void Dump(text::tree::Node&) const override {
    throw std::runtime_error("boom");
  }
};

}  // namespace tarnway::attr::testing

#endif  // TARNWAY_TESTS_ATTR_FAKES_H_
