/*
 * Draws the loaded world as Graphviz DOT text. Map loads the world, turns down a zone that is not
 * loaded, and passes the linked graph to worldDot, which builds the whole text in one string
 * before anything is written out. Clusters with their nodes come first, then the edges, then the
 * nodes that stand outside a one-zone drawing. Node and cluster names each come from one helper,
 * so an edge names exactly what was declared.
 */
#include "server/map.h"

#include <cstdio>
#include <set>

#include "attr/direction.h"
#include "log/log.h"
#include "server/check.h"
#include "zones/world_graph.h"
#include "zones/zones.h"

namespace tarnway::server {
namespace {

// A DOT double-quoted string: quotes and backslashes escaped, a line feed
// as DOT's centred line break.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out + "\"";
}

// The quotes matter: in a bare DOT name the colon would split off a port, and the locations of one
// zone would fall together into one node.
std::string nodeID(const zones::MapLocation& l) {
  return quoted(l.zone + ":" + l.ref);
}

// dot draws a box only around a subgraph whose name starts with "cluster", and an edge's lhead
// must repeat that name exactly.
std::string clusterID(const std::string& zone) {
  return quoted("cluster_" + zone);
}

std::string zoneLabel(const zones::MapLocation& l) {
  return l.zone_name.empty() ? l.zone : l.zone_name + " (" + l.zone + ")";
}

void writeNode(std::string& out, const zones::MapLocation& l) {
  out += "    " + nodeID(l) + " [label=" +
         quoted(l.name + "\n" + l.ref + (l.start ? "\n(start)" : ""));
  if (l.start) out += ", peripheries=2, style=filled, fillcolor=\"#e8f4e8\"";
  out += "];\n";
}

// `to_id` and `lhead` arrive already quoted and go out as they are; only the label is quoted here.
// An exit with both a door and a barrier gets both marks, dashed and red.
void writeEdge(std::string& out, const zones::MapLocation& from,
               const zones::MapExit& e, const std::string& to_id,
               const std::string& lhead) {
  std::string label(attr::ToName(e.direction));
  if (e.door) label += "\n(door)";
  if (e.barrier) label += "\n(barrier)";
  out += "  " + nodeID(from) + " -> " + to_id + " [label=" + quoted(label);
  if (e.door) out += ", style=dashed";
  if (e.barrier) out += ", color=red, fontcolor=red";
  if (!lhead.empty()) out += ", lhead=" + lhead;
  out += "];\n";
}

// The DOT text of `g`, or of the zone whose key is `zone` only.
std::string worldDot(const zones::WorldGraph& g,
                     const std::optional<std::string>& zone) {
  auto drawn = [&](const zones::MapLocation& l) {
    return !zone || l.zone == *zone;
  };
  // Without compound=true, dot ignores lhead and draws the edges right up to the node inside the
  // other cluster.
  std::string out =
      "digraph world {\n"
      "  compound=true;\n"
      "  graph [fontname=\"sans-serif\"];\n"
      "  node [shape=box, fontname=\"sans-serif\"];\n"
      "  edge [fontname=\"sans-serif\", fontsize=10];\n";
  // Locations come sorted by zone, so each cluster is one run of them.
  for (size_t i = 0; i < g.locations.size();) {
    const zones::MapLocation& first = g.locations[i];
    size_t end = i;
    // With locations 0 to 2 in one zone and 3 to 4 in the next, the first pass ends at 3 and the
    // second at 5. A zone split over two runs would be written as two subgraphs of the same name.
    while (end < g.locations.size() && g.locations[end].zone == first.zone) {
      ++end;
    }
    if (drawn(first)) {
      out += "  subgraph " + clusterID(first.zone) +
             " {\n    label=" + quoted(zoneLabel(first)) + ";\n";
      for (size_t j = i; j < end; ++j) writeNode(out, g.locations[j]);
      out += "  }\n";
    }
    i = end;
  }
  std::set<size_t> outside;  // locations of other zones a drawn exit reaches
  // Edges are written after the clusters, at the top level, because naming a node inside a
  // subgraph makes it a member of that subgraph.
  for (const zones::MapLocation& l : g.locations) {
    if (!drawn(l)) continue;
    for (const zones::MapExit& e : l.exits) {
      const zones::MapLocation& to = g.locations[e.to];
      std::string lhead;
      if (to.zone != l.zone) {
        if (drawn(to)) {
          lhead = clusterID(to.zone);
        } else {
          // No lhead here, as the other zone has no cluster in this drawing. The set keeps one
          // entry however many exits lead to the same location.
          outside.insert(e.to);
        }
      }
      writeEdge(out, l, e, nodeID(to), lhead);
    }
  }
  for (size_t i : outside) {
    const zones::MapLocation& l = g.locations[i];
    out += "  " + nodeID(l) +
           " [shape=plaintext, label=" + quoted(zoneLabel(l) + "\n" + l.name) +
           "];\n";
  }
  out += "}\n";
  return out;
}

}  // namespace

int Map(const std::optional<std::string>& path,
        const std::optional<std::string>& zone) {
  LoadWorld(path);
  // The key must match exactly, so the caller passes it in upper case, as ParseOptions does.
  if (zone && !zones::Zones().contains(*zone)) {
    log::Printf("No zone {} is loaded; nothing drawn.", *zone);
    return 1;
  }
  const std::string dot =
      worldDot(zones::BuildWorldGraph(zones::Zones()), zone);
  std::fwrite(dot.data(), 1, dot.size(), stdout);
  return 0;
}

}  // namespace tarnway::server
