// `tarnway --map`: the DOT graph of a small two-zone world, read back by
// Graphviz itself (`dot -Tplain`, skipped where it is not installed) for its
// nodes and edges, and by its own lines for the zone clusters; one zone
// alone, with its exits out drawn to the zone's border; an unknown zone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/support/process.h"
#include "e2e/support/tool_run.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// A start hall and a yard joined twice, once through a door; a fence that
// bars the yard's way south; a crypt in another zone below the hall, whose
// way up leads back. Names with quotes test the escaping.
constexpr const char* kAlpha =
    "Zone: Alpha \"A\"\nRef: ALPHA\n%%\n"
    "Ref: HALL\nStart:\nName: the \"great\" hall\n"
    "Exits: E\u2192YARD N\u2192YARD\nZonelinks: D\u2192BETA\u2192CRYPT\n%%\n"
    "Ref: YARD\nName: the yard\nExits: W\u2192HALL S\u2192HALL\n%%\n"
    "Ref: GATE\nName: a gate\nNarrative:\nDoor: EXIT\u2192E\n"
    "Location: HALL\n%%\n"
    "Ref: FENCE\nName: a fence\nNarrative:\n"
    "Barrier: EXIT\u2192S DENY\u2192DOG\nLocation: YARD\n%%\n";
constexpr const char* kBeta =
    "Zone: Beta\nRef: BETA\n%%\n"
    "Ref: CRYPT\nName: the crypt\nExits:\nZonelinks: U\u2192ALPHA\u2192HALL\n"
    "%%\n";

// One edge of `dot -Tplain`: tail, head, label, style, colour.
using Edge =
    std::tuple<std::string, std::string, std::string, std::string, std::string>;

struct Plain {
  std::set<std::string> nodes;
  std::vector<Edge> edges;
};

// The words of a -Tplain line; a quoted word loses its quotes and keeps
// its escapes as written.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == ' ') {
      ++i;
    } else if (line[i] == '"') {
      std::string w;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) w += line[i++];
        w += line[i];
      }
      out.push_back(w);
      ++i;
    } else {
      size_t end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
      out.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

// "edge tail head n x1 y1 ... xn yn [label xl yl] style color"
Plain parsePlain(const std::vector<std::string>& lines) {
  Plain p;
  for (const std::string& line : lines) {
    std::vector<std::string> w = words(line);
    if (w.size() > 1 && w[0] == "node") p.nodes.insert(w[1]);
    if (w.size() < 4 || w[0] != "edge") continue;
    const size_t points = std::stoul(w[3]);
    const size_t rest = 4 + 2 * points;
    std::string label = w.size() == rest + 5 ? w[rest] : "";
    p.edges.emplace_back(w[1], w[2], label, w[w.size() - 2], w.back());
  }
  return p;
}

// The node names declared inside `subgraph "cluster_<zone>" { ... }`.
std::vector<std::string> clusterNodes(const std::vector<std::string>& dot,
                                      const std::string& zone) {
  std::vector<std::string> nodes;
  bool inside = false;
  for (const std::string& line : dot) {
    if (line == "  subgraph \"cluster_" + zone + "\" {") inside = true;
    if (!inside) continue;
    if (line == "  }") break;
    if (line.starts_with("    \"")) {
      nodes.push_back(line.substr(5, line.find('"', 5) - 5));
    }
  }
  return nodes;
}

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.WriteFile("config.wrj", "Server.Port: 0\n");
    world_.WriteFile("zones/alpha.wrj", kAlpha);
    world_.WriteFile("zones/beta.wrj", kBeta);
  }

  // Runs `dot -Tplain` over the lines.
  Plain Dot(const std::vector<std::string>& dot) {
    std::ofstream(logs_.Join("map.dot")) << join(dot);
    const std::string cmd = "dot -Tplain '" + logs_.Join("map.dot") + "' > '" +
                            logs_.Join("map.plain") + "' 2> '" +
                            logs_.Join("dot.err") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0)
        << ::testing::PrintToString(ReadLines(logs_.Join("dot.err")));
    return parsePlain(ReadLines(logs_.Join("map.plain")));
  }

  static bool HaveDot() {
    return std::system("command -v dot >/dev/null 2>&1") == 0;
  }

  static std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }

  testing::TempDir world_{"tarnway-map"};
  testing::TempDir logs_{"tarnway-map-log"};
};

TEST_F(MapTest, TheWholeWorldParsesWithItsNodesEdgesAndClusters) {
  ToolResult r = RunTool({"--map", world_.Path()}, logs_);
  ASSERT_EQ(r.status, 0) << ::testing::PrintToString(r.log);
  // It ran to its end by itself, and served nobody on the way.
  EXPECT_THAT(r.log, Not(Contains(HasSubstr("Accepting connections"))));
  EXPECT_THAT(r.output, Contains("digraph world {"));
  EXPECT_THAT(clusterNodes(r.output, "ALPHA"),
              ElementsAre("ALPHA:HALL", "ALPHA:YARD"));
  EXPECT_THAT(clusterNodes(r.output, "BETA"), ElementsAre("BETA:CRYPT"));
  // The start location has a double border and says so.
  EXPECT_THAT(r.output, Contains(::testing::HasSubstr(
                            "\"ALPHA:HALL\" [label=\"the \\\"great\\\" "
                            "hall\\nHALL\\n(start)\", peripheries=2")));
  // Exits into the other zone end at its cluster's border.
  EXPECT_THAT(r.output, Contains("  \"ALPHA:HALL\" -> \"BETA:CRYPT\" "
                                 "[label=\"down\", lhead=\"cluster_BETA\"];"));

  if (!HaveDot()) GTEST_SKIP() << "Graphviz (dot) is not installed";
  Plain p = Dot(r.output);
  EXPECT_THAT(p.nodes,
              UnorderedElementsAre("ALPHA:HALL", "ALPHA:YARD", "BETA:CRYPT"));
  EXPECT_THAT(
      p.edges,
      UnorderedElementsAre(
          Edge{"ALPHA:HALL", "ALPHA:YARD", "north", "solid", "black"},
          Edge{"ALPHA:HALL", "ALPHA:YARD", "east\\n(door)", "dashed", "black"},
          Edge{"ALPHA:HALL", "BETA:CRYPT", "down", "solid", "black"},
          // The door's other side marks the way back too.
          Edge{"ALPHA:YARD", "ALPHA:HALL", "west\\n(door)", "dashed", "black"},
          Edge{"ALPHA:YARD", "ALPHA:HALL", "south\\n(barrier)", "solid", "red"},
          Edge{"BETA:CRYPT", "ALPHA:HALL", "up", "solid", "black"}));
}

TEST_F(MapTest, OneZoneDrawsItsWaysOutToNodesBeyondItsBorder) {
  ToolResult r = RunTool({"--map", world_.Path(), "--zone", "beta"}, logs_);
  ASSERT_EQ(r.status, 0) << ::testing::PrintToString(r.log);
  EXPECT_THAT(clusterNodes(r.output, "BETA"), ElementsAre("BETA:CRYPT"));
  EXPECT_THAT(clusterNodes(r.output, "ALPHA"), IsEmpty());
  EXPECT_THAT(r.output,
              Contains("  \"ALPHA:HALL\" [shape=plaintext, label=\"Alpha "
                       "\\\"A\\\" (ALPHA)\\nthe \\\"great\\\" hall\"];"));

  if (!HaveDot()) GTEST_SKIP() << "Graphviz (dot) is not installed";
  Plain p = Dot(r.output);
  EXPECT_THAT(p.nodes, UnorderedElementsAre("BETA:CRYPT", "ALPHA:HALL"));
  EXPECT_THAT(p.edges, ElementsAre(Edge{"BETA:CRYPT", "ALPHA:HALL", "up",
                                        "solid", "black"}));
}

TEST_F(MapTest, AZoneThatIsNotLoadedDrawsNothing) {
  ToolResult r = RunTool({"--map", world_.Path(), "--zone", "GAMMA"}, logs_);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.output, IsEmpty());
  EXPECT_THAT(r.log, Contains("No zone GAMMA is loaded; nothing drawn."));
}

}  // namespace
}  // namespace tarnway::e2e
