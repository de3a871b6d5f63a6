// Networks: which client addresses the metrics page's CIDR blocks let in
// and which they refuse, and the words of the setting that do not read.
#include "admin/networks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnway::admin {
namespace {

// `blocks` is the setting as typed, with blocks separated by white space; `address` is the
// client's address as text.
struct Case {
  std::string name;
  std::string blocks;
  std::string address;
  bool allowed;
};

class NetworksTest : public ::testing::TestWithParam<Case> {};

TEST_P(NetworksTest, Contains) {
  const Case& c = GetParam();
  std::vector<std::string> bad;
  Networks n = ParseNetworks(c.blocks, &bad);
  // Without this check a case that expects a refusal could pass merely because its block was not
  // read.
  EXPECT_TRUE(bad.empty()) << ::testing::PrintToString(bad);
  EXPECT_EQ(n.Contains(c.address), c.allowed);
}

constexpr const char* kDefault = "127.0.0.0/8 ::1/128";

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworksTest,
    ::testing::Values(
        Case{"DefaultLoopback", kDefault, "127.0.0.1", true},
        Case{"DefaultOtherLoopback", kDefault, "127.200.3.4", true},
        Case{"DefaultIPv6Loopback", kDefault, "::1", true},
        Case{"DefaultMappedLoopback", kDefault, "::ffff:127.0.0.1", true},
        Case{"DefaultRefusesLan", kDefault, "192.168.1.10", false},
        Case{"DefaultRefusesIPv6", kDefault, "2001:db8::1", false},
        Case{"DefaultRefusesMappedLan", kDefault, "::ffff:10.0.0.1", false},
        Case{"DefaultRefusesNeighbour", kDefault, "128.0.0.1", false},
        Case{"OddPrefixInside", "10.0.0.0/12", "10.15.255.255", true},
        Case{"OddPrefixOutside", "10.0.0.0/12", "10.16.0.0", false},
        Case{"HostBitsIgnored", "10.1.2.3/8", "10.200.0.1", true},
        Case{"SingleAddress", "192.0.2.7", "192.0.2.7", true},
        Case{"SingleAddressOnly", "192.0.2.7", "192.0.2.8", false},
        Case{"Everything", "0.0.0.0/0", "203.0.113.9", true},
        Case{"EverythingIsIPv4Only", "0.0.0.0/0", "2001:db8::1", false},
        Case{"IPv6Block", "2001:db8::/32", "2001:db8:ffff::1", true},
        Case{"IPv6BlockOutside", "2001:db8::/32", "2001:db9::1", false},
        Case{"IPv6OddPrefix", "fe80::/10", "febf::1", true},
        Case{"IPv6OddPrefixOutside", "fe80::/10", "fec0::1", false},
        Case{"SpacesAndTabs", "  10.0.0.0/8\t\n::1/128 ", "::1", true},
        Case{"NotAnAddress", kDefault, "localhost", false},
        Case{"AddressWithPort", kDefault, "127.0.0.1:80", false},
        Case{"Empty", "", "127.0.0.1", false}),
    [](const auto& p) { return p.param.name; });

// Of the nine words only the first and the last read. The others have a prefix that is too long,
// empty or not a number, an address that does not read, or a mapped IPv4 block, and they are
// reported in the order they were typed.
TEST(ParseNetworksTest, WordsThatDoNotReadAreLeftOutAndNamed) {
  std::vector<std::string> bad;
  Networks n = ParseNetworks(
      "10.0.0.0/8 10.0.0.0/33 ::1/129 300.1.1.1/8 10.0.0.0/ 10.0.0.0/x "
      "host/8 ::ffff:1.2.3.4/104 ::1/128",
      &bad);
  EXPECT_EQ(n.Size(), 2u);
  EXPECT_THAT(bad, ::testing::ElementsAre(
                       "10.0.0.0/33", "::1/129", "300.1.1.1/8", "10.0.0.0/",
                       "10.0.0.0/x", "host/8", "::ffff:1.2.3.4/104"));
  EXPECT_TRUE(n.Contains("10.9.9.9"));
  EXPECT_TRUE(n.Contains("::1"));
  // The mapped block with /104 would cover this address if it were turned into an IPv4 /8, so this
  // shows that it was really dropped.
  EXPECT_FALSE(n.Contains("1.2.3.4"));
}

}  // namespace
}  // namespace tarnway::admin
