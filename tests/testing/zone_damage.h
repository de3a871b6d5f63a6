// Damaged zone files for the robustness tests: the bundled zone files read
// as lines, and ZoneDamage, which drops, repeats, moves and garbles their
// fields (bad directions, references to themselves and each other, rings of
// containers, huge numbers, broken UTF-8, junk bytes, files cut short).
// Header only; a ZoneDamage is owned by one thread.
#ifndef TARNWAY_TESTS_TESTING_ZONE_DAMAGE_H_
#define TARNWAY_TESTS_TESTING_ZONE_DAMAGE_H_

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarnway::testing {

// The bundled zone files: name and lines.
inline std::vector<std::pair<std::string, std::vector<std::string>>>
BundledZoneFiles(const std::filesystem::path& source_dir) {
  std::vector<std::pair<std::string, std::vector<std::string>>> files;
  std::filesystem::path dir = source_dir / "data" / "zones";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".wrj") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    files.emplace_back(entry.path().filename().string(), std::move(lines));
  }
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Damages zone files line by line. Owned by one thread.
class ZoneDamage {
 public:
  explicit ZoneDamage(uint32_t seed) : rng_(seed) {}

  uint32_t Next(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  // Learns the references and field names of the files, for
  // self-references and cycles.
  void Learn(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      size_t colon = line.find(':');
      if (colon == std::string::npos || colon == 0 || line[0] == ' ') continue;
      fields_.insert(line.substr(0, colon));
      if (line.rfind("Ref: ", 0) == 0) refs_.push_back(line.substr(5));
    }
  }

  std::string Damage(std::vector<std::string> lines) {
    int changes = 1 + static_cast<int>(Next(12));
    for (int i = 0; i < changes && !lines.empty(); ++i) {
      if (Next(5) == 0) {
        ring(lines);
      } else {
        damageOnce(lines);
      }
    }
    std::string text = JoinLines(lines);
    if (Next(10) == 0) text.resize(Next(static_cast<uint32_t>(text.size())));
    return text;
  }

 private:
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[Next(static_cast<uint32_t>(from.size()))];
  }
  std::string ref() { return refs_.empty() ? "X" : pick(refs_); }
  std::string field() {
    std::vector<std::string> all(fields_.begin(), fields_.end());
    return all.empty() ? "Name" : pick(all);
  }

  // A value that is wrong in some way for most fields.
  std::string badValue(const std::string& own_ref) {
    static const std::vector<std::string> kDirections = {
        "N", "S", "E", "W", "NE", "NW", "SE", "SW", "U", "D", "Q", "", "NN"};
    switch (Next(14)) {
      case 0:
        return "99999999999999999999";
      case 1:
        return "-1";
      case 2:
        return "0";
      case 3:
        return pick(kDirections) + "\xe2\x86\x92" + ref();  // D→REF
      case 4:
        return pick(kDirections) + "\xe2\x86\x92" + own_ref;
      case 5:
        return own_ref;
      case 6:
        return ref() + " " + own_ref + " " + ref();
      case 7:
        return "AFTER\xe2\x86\x92" + std::string("99999999999h") +
               " JITTER\xe2\x86\x92-5s SPAWN\xe2\x86\x92MAYBE";
      case 8:
        return "EXIT\xe2\x86\x92" + pick(kDirections) +
               " RESET\xe2\x86\x92-1m OPEN\xe2\x86\x92" + "YES";
      case 9:
        return "\xff\xfe\xc3(\xe2\x82 \xed\xa0\x80";
      case 10:
        return std::string(5000 + Next(5000), 'x');
      case 11:
        return "";
      case 12:
        return "\xe2\x86\x92\xe2\x86\x92\xe2\x86\x92 \xe2\x86\x92";
      default:
        return ref() + "\xe2\x86\x92" + ref() + "\xe2\x86\x92" + ref();
    }
  }

  // The Ref of the record holding line i.
  std::string ownRef(const std::vector<std::string>& lines, size_t i) {
    for (size_t j = i + 1; j-- > 0;) {
      if (lines[j] == "%%") break;
      if (lines[j].rfind("Ref: ", 0) == 0) return lines[j].substr(5);
    }
    for (size_t j = i; j < lines.size() && lines[j] != "%%"; ++j) {
      if (lines[j].rfind("Ref: ", 0) == 0) return lines[j].substr(5);
    }
    return ref();
  }

  // Two records (or one) made to hold each other, through INVENTORY or
  // LOCATION, or one of each.
  void ring(std::vector<std::string>& lines) {
    std::vector<size_t> at;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("Ref: ", 0) == 0) at.push_back(i);
    }
    if (at.empty()) return;
    size_t a = pick(at);
    size_t b = Next(3) == 0 ? a : pick(at);
    const std::string ref_a = lines[a].substr(5);
    const std::string ref_b = lines[b].substr(5);
    auto field = [&] { return Next(2) == 0 ? "Inventory: " : "Location: "; };
    // The later line first, so that the earlier index stays right.
    std::string into_a = field() + ref_b, into_b = field() + ref_a;
    if (a < b) {
      lines.insert(lines.begin() + static_cast<ptrdiff_t>(b) + 1, into_b);
      lines.insert(lines.begin() + static_cast<ptrdiff_t>(a) + 1, into_a);
    } else {
      lines.insert(lines.begin() + static_cast<ptrdiff_t>(a) + 1, into_a);
      if (a != b) {
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(b) + 1, into_b);
      }
    }
  }

  // A line holding a field ("Name: value"), tried a few times at random.
  size_t fieldLine(const std::vector<std::string>& lines) {
    size_t i = 0;
    for (int tries = 0; tries < 20; ++tries) {
      i = Next(static_cast<uint32_t>(lines.size()));
      size_t colon = lines[i].find(": ");
      if (colon != std::string::npos && colon > 0 && lines[i][0] != ' ' &&
          lines[i].find(' ') > colon) {
        break;
      }
    }
    return i;
  }

  void damageOnce(std::vector<std::string>& lines) {
    size_t i = Next(4) == 0 ? Next(static_cast<uint32_t>(lines.size()))
                            : fieldLine(lines);
    const std::string& line = lines[i];
    size_t colon = line.find(':');
    switch (Next(12)) {
      case 0:  // a field or line dropped
        lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
        break;
      case 1:  // repeated
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(i), line);
        break;
      case 2:  // moved to another record
      {
        std::string moved = line;
        lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
        lines.insert(
            lines.begin() + Next(static_cast<uint32_t>(lines.size() + 1)),
            moved);
        break;
      }
      case 3:
      case 4:
      case 5:
      case 9:
      case 10:  // its value garbled
        if (colon != std::string::npos) {
          lines[i] =
              line.substr(0, colon + 1) + " " + badValue(ownRef(lines, i));
        }
        break;
      case 6:  // a field added with a wrong value
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(i),
                     field() + ": " + badValue(ownRef(lines, i)));
        break;
      case 7:  // records run together, or one split
        if (line == "%%") {
          lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
        } else {
          lines.insert(lines.begin() + static_cast<ptrdiff_t>(i), "%%");
        }
        break;
      case 8: {  // random bytes, NULs included
        std::string junk;
        for (uint32_t n = Next(20) + 1; n > 0; --n)
          junk += static_cast<char>(Next(256));
        lines[i].insert(Next(static_cast<uint32_t>(line.size() + 1)), junk);
        break;
      }
      default:  // a field name changed, upper or lower case, or unknown
        if (colon != std::string::npos) {
          std::string name = Next(2) == 0 ? field() : "Bogus" + field();
          if (Next(3) == 0) {
            for (char& c : name) c = static_cast<char>(std::toupper(c));
          }
          lines[i] = name + line.substr(colon);
        }
        break;
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> refs_;
  std::set<std::string> fields_;
};

}  // namespace tarnway::testing

#endif  // TARNWAY_TESTS_TESTING_ZONE_DAMAGE_H_
