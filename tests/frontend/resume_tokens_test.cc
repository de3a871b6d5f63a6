// The one-time resume tokens of a reboot, on fake clocks: once only, only
// within their lifetime, bounded, and carried to another process as
// records that hold no usable token.
#include "frontend/resume_tokens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "config/config.h"
#include "testing/log_capture.h"
#include "testing/recording_writer.h"

namespace tarnway::frontend {
namespace {

using namespace std::chrono_literals;
using Status = ResumeRedeemed::Status;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// MakeStore gives every store this lifetime, and the tests step the clocks by parts of it, so
// changing it also means changing the expiry times written out below.
constexpr auto kLifetime = 120s;

// A store whose steady and wall clocks move together when told.
struct FakeTime {
  std::chrono::steady_clock::time_point steady{};
  // Starts at 23:00:00 on 2 January 2027, which makes a 120 s token run out at 23:02:00 the same
  // day.
  std::chrono::system_clock::time_point wall =
      std::chrono::sys_days(std::chrono::year(2027) / 1 / 2) + 23h;

  // The cast is needed because the system clock may tick more coarsely than nanoseconds, and
  // chrono does not narrow implicitly.
  void Advance(std::chrono::nanoseconds d) {
    steady += d;
    wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
  }
  // Both lambdas hold a pointer to this object and read it at each call, so a store sees later
  // Advance calls, and this object must outlive the store and stay where it is.
  ResumeTokenStore::Clocks Clocks() {
    return {.steady = [this] { return steady; },
            .wall = [this] { return wall; }};
  }
};

// Stores made in one test share time_, so two of them can stand for the old and the new process
// under the same clock. They are locals of the test body and are gone before the fixture's
// members.
class ResumeTokensTest : public ::testing::Test {
 protected:
  ResumeTokenStore MakeStore(size_t capacity = kMaxResumeTokens) {
    return ResumeTokenStore([] { return kLifetime; }, capacity, time_.Clocks());
  }

  FakeTime time_;
  testing::LogCapture log_;
};

TEST_F(ResumeTokensTest, ATokenIsUrlSafeAndEveryOneDiffers) {
  ResumeTokenStore store = MakeStore();
  std::string a = store.Issue("alice", "Alice").value();
  std::string b = store.Issue("bob", "Bob").value();
  // MatchesRegex has to match the whole string, so this checks the length as well as the alphabet.
  EXPECT_THAT(a, MatchesRegex("[A-Za-z0-9_-]{43}"));
  EXPECT_NE(a, b);
}

TEST_F(ResumeTokensTest, RedeemsOnceThenAnswersUsed) {
  ResumeTokenStore store = MakeStore();
  std::string token = store.Issue("alice", "Alice").value();

  ResumeRedeemed first = store.Redeem(token);
  EXPECT_EQ(first.status, Status::kOk);
  EXPECT_EQ(first.account, "alice");
  EXPECT_EQ(first.character, "Alice");

  // The store remembers a spent token, which is why the answer is kUsed here and not kUnknown.
  ResumeRedeemed again = store.Redeem(token);
  EXPECT_EQ(again.status, Status::kUsed);
  EXPECT_EQ(again.character, "");  // nothing to play with
}

TEST_F(ResumeTokensTest, GoodOnlyWithinItsLifetime) {
  ResumeTokenStore store = MakeStore();
  std::string late = store.Issue("alice", "Alice").value();
  std::string in_time = store.Issue("bob", "Bob").value();
  time_.Advance(kLifetime - 1s);
  EXPECT_EQ(store.Redeem(in_time).status, Status::kOk);
  // Exactly 120 s after issue: the last instant of the lifetime already counts as over, while 119
  // s was still good.
  time_.Advance(1s);
  EXPECT_EQ(store.Redeem(late).status, Status::kExpired);
  // An expired token is forgotten, and so is a used one once its time is
  // up: the store does not keep what can no longer be redeemed.
  EXPECT_EQ(store.Redeem(late).status, Status::kUnknown);
  EXPECT_EQ(store.Size(), 0u);
}

TEST_F(ResumeTokensTest, UnknownAndMalformedTokensRedeemNothing) {
  ResumeTokenStore store = MakeStore();
  std::string token = store.Issue("alice", "Alice").value();
  std::string other = token;
  // The first character becomes a different one of the same alphabet, so this token is well formed
  // and fails only because it was never issued.
  other[0] = other[0] == 'A' ? 'B' : 'A';
  // After the altered token come an empty one, one of 42 characters and one of 44, then three of
  // the right length holding characters outside the alphabet.
  for (const std::string& bad :
       {other, std::string(), token.substr(1), token + "A",
        std::string(43, '+'), std::string(43, '\0'), " " + token.substr(1)}) {
    ResumeRedeemed r = store.Redeem(bad);
    EXPECT_EQ(r.status, Status::kUnknown) << bad;
    EXPECT_EQ(r.account, "");
  }
  EXPECT_EQ(store.Redeem(token).status, Status::kOk);  // still good
}

TEST_F(ResumeTokensTest, ANewTokenForAnAccountReplacesItsEarlierOne) {
  ResumeTokenStore store = MakeStore();
  std::string old = store.Issue("alice", "Alice").value();
  std::string fresh = store.Issue("alice", "Alice").value();
  EXPECT_EQ(store.Size(), 1u);
  // The replaced token is dropped, not marked as spent, so it reads as unknown.
  EXPECT_EQ(store.Redeem(old).status, Status::kUnknown);
  EXPECT_EQ(store.Redeem(fresh).status, Status::kOk);
}

// With room for two, alice's token runs from 0 to 120 s and bob's from 60 to 180 s. Carol is
// refused at 60 s and takes alice's place at 120 s; dave then finds bob's and carol's both live.
TEST_F(ResumeTokensTest, BoundedExpiredOnesMakeRoom) {
  ResumeTokenStore store = MakeStore(2);
  ASSERT_TRUE(store.Issue("alice", "Alice"));
  time_.Advance(kLifetime / 2);
  ASSERT_TRUE(store.Issue("bob", "Bob"));
  EXPECT_FALSE(store.Issue("carol", "Carol"));
  EXPECT_TRUE(log_.Contains("No resume token for carol.wrj: 2 tokens held"));
  time_.Advance(kLifetime / 2);  // alice's is over, bob's is not
  ASSERT_TRUE(store.Issue("carol", "Carol"));
  EXPECT_FALSE(store.Issue("dave", "Dave"));
  EXPECT_EQ(store.Size(), 2u);
}

TEST_F(ResumeTokensTest, ExportCarriesTheLiveTokensButNoTokenText) {
  ResumeTokenStore store = MakeStore();
  std::string alice = store.Issue("alice", "Alice").value();
  std::string bob = store.Issue("bob", "Bob").value();
  store.Redeem(bob);  // used: not carried over
  // The expiry is a fixed wall time, so exporting 20 s after issue must not move it to 23:02:20.
  time_.Advance(20s);

  std::vector<recordjar::Record> records = store.Export();
  ASSERT_EQ(records.size(), 1u);
  const recordjar::Record& r = records[0];
  EXPECT_EQ(r.at("ACCOUNT"), "alice");
  EXPECT_EQ(r.at("CHARACTER"), "Alice");
  EXPECT_THAT(r.at("RESUMEHASH"), MatchesRegex("[0-9a-f]{64}"));
  // Issued at 23:00:00 for 120 s.
  EXPECT_EQ(r.at("EXPIRES"), "Sat, 02 Jan 2027 23:02:00 +0000");
  // Looks through every field, so a field added to the record later is covered too.
  for (const auto& [name, value] : r) {
    EXPECT_THAT(value, Not(HasSubstr(alice))) << name;
  }
}

TEST_F(ResumeTokensTest, ImportedTokensRedeemInTheNewStoreForTheTimeLeft) {
  ResumeTokenStore old_store = MakeStore();
  std::string token = old_store.Issue("alice", "Alice").value();
  time_.Advance(30s);
  std::vector<recordjar::Record> records = old_store.Export();

  time_.Advance(5s);  // the exec and the new process's start
  ResumeTokenStore store = MakeStore();
  EXPECT_EQ(store.Import(records), 1u);
  // A second store takes the same records because redeeming in the first spends the token there
  // only, leaving this copy to run out.
  ResumeTokenStore late_store = MakeStore();
  late_store.Import(records);

  ResumeRedeemed r = store.Redeem(token);
  EXPECT_EQ(r.status, Status::kOk);
  EXPECT_EQ(r.account, "alice");
  EXPECT_EQ(r.character, "Alice");
  EXPECT_EQ(store.Redeem(token).status, Status::kUsed);

  // 30 s before the export, 5 s before the import and these 85 s make 120 s since issue: importing
  // does not restart the lifetime.
  time_.Advance(kLifetime - 35s);  // issued 120 s ago
  EXPECT_EQ(late_store.Redeem(token).status, Status::kExpired);
}

TEST_F(ResumeTokensTest, ImportSkipsBadRecordsAndCutsAFarExpiry) {
  ResumeTokenStore old_store = MakeStore();
  std::string token = old_store.Issue("alice", "Alice").value();
  std::vector<recordjar::Record> records = old_store.Export();
  recordjar::Record far = records[0];
  far["EXPIRES"] = "Sun, 02 Jan 2028 23:00:00 +0000";  // a year ahead
  recordjar::Record no_hash = records[0];
  no_hash["RESUMEHASH"] = "abc";
  recordjar::Record no_account = records[0];
  no_account.erase("ACCOUNT");
  recordjar::Record past = records[0];
  // One second before the fake clock's 23:00:00, which has not moved in this test.
  past["EXPIRES"] = "Sat, 02 Jan 2027 22:59:59 +0000";

  ResumeTokenStore store = MakeStore();
  std::vector<recordjar::Record> in = {no_hash, no_account, past, far};
  // Only the far record is taken; a bad one is skipped without stopping those after it.
  EXPECT_EQ(store.Import(in), 1u);
  EXPECT_TRUE(log_.Contains("Resume token record skipped: no hash"));
  EXPECT_TRUE(log_.Contains("Resume token of alice.wrj skipped: expired"));
  time_.Advance(kLifetime);  // no more than the lifetime, whatever it said
  EXPECT_EQ(store.Redeem(token).status, Status::kExpired);
}

TEST_F(ResumeTokensTest, TwoPresentingOneTokenAtOnceOnlyOneGetsIn) {
  ResumeTokenStore store = MakeStore();
  std::vector<std::string> tokens;
  for (int i = 0; i < 200; ++i) {
    // Each token needs its own account, since a second one for the same account would replace the
    // first.
    tokens.push_back(store.Issue("account" + std::to_string(i), "C").value());
  }
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (const std::string& token : tokens) {
        if (store.Redeem(token).status == Status::kOk) ++ok;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Four threads make 800 attempts on 200 tokens. More than 200 successes would mean a token let
  // two in, fewer that one was lost.
  EXPECT_EQ(ok.load(), 200);
}

TEST_F(ResumeTokensTest, HeldTokensStayGoodUntilTheHoldIsOver) {
  ResumeTokenStore store = MakeStore();
  std::string token = store.Issue("alice", "Alice").value();
  store.HoldRedeeming(10s);
  ResumeRedeemed held = store.Redeem(token);
  EXPECT_EQ(held.status, Status::kHeld);
  // A held answer names the account but not the character, and does not spend the token.
  EXPECT_EQ(held.account, "alice");
  EXPECT_EQ(held.character, "");
  EXPECT_EQ(store.Export().size(), 1u);  // still carried over
  time_.Advance(10s);
  EXPECT_EQ(store.Redeem(token).status, Status::kOk);
  store.HoldRedeeming(10s);  // a spent token stays spent
  EXPECT_EQ(store.Redeem(token).status, Status::kUsed);
}

TEST_F(ResumeTokensTest, OfferedOverAWebSocketOnly) {
  struct Link : testing::RecordingWriter {
    explicit Link(std::string kind) { SetTransportName(std::move(kind)); }
  };
  // OfferResume uses the shared store, not one from MakeStore, so the 120 seconds expected below
  // come from the configuration and not from kLifetime.
  config::ResetForTest();
  for (const char* kind : {"WebSocket", "WebSocket+TLS"}) {
    Link ws(kind);
    OfferResume(ws, "alice", "Alice");
    ASSERT_EQ(ws.Gmcp().size(), 1u) << kind;
    EXPECT_THAT(ws.Gmcp()[0],
                MatchesRegex(R"(Core\.Resume \{"token":"[A-Za-z0-9_-]{43}",)"
                             R"("seconds":120\})"));
    EXPECT_TRUE(ws.Writes().empty());  // the reboot's notice is not ours
    // Not redeemed by this process, which is about to exec.
    std::string token = ws.Gmcp()[0].substr(22, 43);
    // The offer itself put the hold on the shared store. The token was cut out at 22, the length
    // of the text before it: Core.Resume, a space and {"token":".
    EXPECT_EQ(ResumeTokens().Redeem(token).status, Status::kHeld);
    // The shared store is not on the fake clock, so a hold of zero length ends the wait instead of
    // Advance.
    ResumeTokens().HoldRedeeming(0s);
    EXPECT_EQ(ResumeTokens().Redeem(token).account, "alice");
  }
  // TLS alone does not earn an offer, and neither does a link without a transport name.
  for (const char* kind : {"telnet+TLS", "telnet", ""}) {
    Link other(kind);
    OfferResume(other, "bob", "Bob");
    EXPECT_TRUE(other.Gmcp().empty()) << kind;
    EXPECT_TRUE(other.Writes().empty()) << kind;
  }
}

}  // namespace
}  // namespace tarnway::frontend
