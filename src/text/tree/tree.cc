#include "text/tree/tree.h"

#include <array>
#include <vector>

#include "text/strings.h"

namespace tarnway::text::tree {
namespace {

// Drawing characters by position in Style.
enum Glyph : char { kVertical, kHorizontal, kTee, kElbow, kSpace };

// The 3-character connectors, as glyph codes.
// (Sized explicitly: the vertical line is code 0.)
constexpr std::string_view kItem("\x02\x01\x04", 3);    // tee, horiz., space
constexpr std::string_view kBranch("\x00\x04\x04", 3);  // vertical, 2 spaces
constexpr std::string_view kEnd("\x03\x01\x04", 3);     // elbow, horiz., space
constexpr std::string_view kVoid("\x04\x04\x04", 3);    // three spaces

// Splits text for a line of width w bytes: at the last space among the first
// w bytes (the space is dropped), else hard at w bytes, moved back so that it
// does not fall inside a UTF-8 sequence.
std::pair<std::string_view, std::string_view> breakLine(std::string_view text,
                                                        int w) {
  if (w < 1 || static_cast<size_t>(w) >= text.size()) return {text, {}};
  size_t width = static_cast<size_t>(w);
  size_t space = text.substr(0, width).rfind(' ');
  if (space != std::string_view::npos) {
    return {text.substr(0, space), text.substr(space + 1)};
  }
  size_t cut = width;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  if (cut == 0) {  // Narrower than one character: keep the character whole.
    size_t size = 0;
    DecodeRune(text, &size);
    cut = size;
  }
  return {text.substr(0, cut), text.substr(cut)};
}

// The working state of one rendering. The prefix holds glyph codes; its last
// 3 codes are the connector of the level being drawn.
class Renderer {
 public:
  Renderer(const Tree& t, std::array<std::string, 5> glyphs)
      : glyphs_(std::move(glyphs)),
        width_(t.Width),
        indent_(t.Indent),
        offset_(t.Offset) {}

  std::string Render(const Node& root) {
    prefix_.assign(static_cast<size_t>(indent_), kSpace);
    prefix_.append(root.Next() ? kItem : kEnd);
    render(&root);
    return std::move(out_);
  }

 private:
  // Draws n and its following siblings; recurses only into branches, so a
  // long level costs no stack.
  void render(const Node* n) {
    for (; n != nullptr; n = n->Next()) {
      const Node* holder = n->BranchNode();
      if (!n->Text().empty()) text(*n, holder);
      if (holder) {
        setConnector(n->Next() ? kBranch : kVoid);
        prefix_.append(holder->Next() ? kItem : kEnd);
        render(holder);
        prefix_.resize(prefix_.size() - 3);
      }
      if (n->Next()) setConnector(n->Next()->Next() ? kItem : kEnd);
    }
  }

  void text(const Node& n, const Node* holder) {
    auto [piece, rest] = breakLine(n.Text(), width_ + indent_ - prefixLen());
    line("", piece);
    if (rest.empty()) return;
    setConnector(n.Next() ? kBranch : kVoid);
    if (offset_ > 0) {
      // Continue the vertical line down to the node's own children.
      prefix_.push_back(holder && holder->Next() ? kVertical : kSpace);
    }
    std::string padding;
    for (int i = 1; i < offset_; ++i) padding += glyphs_[kSpace];
    while (!rest.empty()) {
      auto [p, r] = breakLine(rest, width_ + indent_ - offset_ - prefixLen());
      line(padding, p);
      rest = r;
    }
    if (offset_ > 0) prefix_.pop_back();
  }

  void line(std::string_view padding, std::string_view piece) {
    for (char code : prefix_) out_ += glyphs_[static_cast<size_t>(code)];
    out_ += padding;
    out_ += piece;
    out_ += '\n';
  }

  void setConnector(std::string_view connector) {
    prefix_.replace(prefix_.size() - 3, 3, connector);
  }

  int prefixLen() const { return static_cast<int>(prefix_.size()); }

  const std::array<std::string, 5> glyphs_;
  const int width_, indent_, offset_;
  std::string prefix_;
  std::string out_;
};

// The five drawing characters of style, spaces for missing ones.
std::array<std::string, 5> glyphsOf(std::string_view style) {
  std::array<std::string, 5> glyphs;
  for (std::string& g : glyphs) {
    size_t size = 0;
    char32_t c = DecodeRune(style, &size);
    if (size == 0) c = ' ';
    AppendRune(&g, c);
    style.remove_prefix(size);
  }
  return glyphs;
}

}  // namespace

Node::~Node() {
  std::vector<std::unique_ptr<Node>> pending;
  if (branch_) pending.push_back(std::move(branch_));
  if (next_) pending.push_back(std::move(next_));
  while (!pending.empty()) {
    std::unique_ptr<Node> n = std::move(pending.back());
    pending.pop_back();
    if (n->branch_) pending.push_back(std::move(n->branch_));
    if (n->next_) pending.push_back(std::move(n->next_));
  }
}

Node& Node::AppendText(std::string text) {
  if (text.empty()) return *this;
  Node* last = tail_ ? tail_ : this;
  while (last->next_) last = last->next_.get();
  last->next_ = std::make_unique<Node>(std::move(text));
  tail_ = last->next_.get();
  return *tail_;
}

Node& Node::Branch() {
  Node* n = this;
  while (true) {
    while (n->branch_) n = n->branch_.get();
    if (n->text_.empty() && !n->next_) return *n;
    Node* last = n->tail_ ? n->tail_ : n;
    while (last->next_) last = last->next_.get();
    n->tail_ = last == n ? nullptr : last;
    if (!last->branch_) {
      last->branch_ = std::make_unique<Node>();
      return *last->branch_;
    }
    // The last node has a branch already: open the new one below it rather
    // than replace (and lose) it.
    n = last;
  }
}

Node& Tree::Branch() {
  if (!root_) {
    root_ = std::make_unique<Node>();
    return *root_;
  }
  return root_->Branch();
}

std::string Tree::Render() {
  if (!root_) return "";
  if (Width < 0) Width = 0;
  if (Indent < 0) Indent = 0;
  if (Offset < 0) Offset = 0;
  if (Style.empty()) Style = "|-|`";
  Renderer renderer(*this, glyphsOf(Style));
  return renderer.Render(*root_);
}

}  // namespace tarnway::text::tree
