// The outline renderer of the diagnostic dumps: a Node is one line of text
// with an optional branch (the level below) and a following sibling; a Tree
// holds the drawing settings and the root and renders the whole outline with
// connecting lines, word-wrapping each node's text.
//
//   text::Tree t(40, 2, 4);
//   text::Node& thing = t.Branch().Append("Thing {}", name);
//   thing.Branch().Append("Name: {}", name);
//   std::string out = t.Render();
//
// A node owns its branch and its next sibling; a tree owns its root, so every
// Node& handed out stays valid while the tree lives. A tree and its nodes
// belong to the one thread that builds and renders them.
#ifndef TARNWAY_TEXT_TREE_TREE_H_
#define TARNWAY_TEXT_TREE_TREE_H_

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tarnway::text::tree {

class Node {
 public:
  Node() = default;
  explicit Node(std::string text) : text_(std::move(text)) {}
  ~Node();  // Iterative: long sibling chains must not exhaust the stack.

  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Formats the text ({fmt} syntax); when it is empty returns *this and adds
  // nothing, otherwise links a new node holding it after the last node of
  // this node's sibling chain and returns the new node.
  template <typename... Args>
  Node& Append(fmt::format_string<Args...> format, Args&&... args) {
    return AppendText(fmt::format(format, std::forward<Args>(args)...));
  }

  // Append of a ready text, taken as it is (no format characters).
  Node& AppendText(std::string text);

  // Opens a branch: follows branch links down as far as they go; a holder
  // without children found there is returned as it is; otherwise the last
  // node of that level gets a new empty holder as its branch, which is
  // returned. Children are added with Append on the holder.
  Node& Branch();

  const std::string& Text() const { return text_; }
  const Node* BranchNode() const { return branch_.get(); }
  const Node* Next() const { return next_.get(); }

 private:
  std::string text_;  // Empty for a branch holder, which prints nothing.
  std::unique_ptr<Node> branch_;
  std::unique_ptr<Node> next_;
  // A node known to be in this node's sibling chain (the one last appended
  // through this node), so repeated Appends need not walk the whole chain.
  Node* tail_ = nullptr;
};

class Tree {
 public:
  Tree() = default;
  Tree(int width, int indent, int offset, std::string style = "|-|`")
      : Width(width), Indent(indent), Offset(offset), Style(std::move(style)) {}

  // Settings. Negative values count as 0 and an empty Style as the default;
  // Render writes the corrected values back.
  int Width = 0;   // Text width, not counting Indent; 0 for no wrapping.
  int Indent = 0;  // Spaces before every line.
  int Offset = 0;  // How far continuation lines of a wrapped text are set in.
  // Drawing characters: vertical, horizontal, tee, elbow, space. Missing
  // ones are spaces, later ones are ignored.
  std::string Style = "|-|`";

  // With no root yet creates an empty root and returns it; otherwise
  // returns Branch of the root.
  Node& Branch();

  // The drawing, every line ending in a line feed; "" with no root.
  std::string Render();

  const Node* Root() const { return root_.get(); }

 private:
  std::unique_ptr<Node> root_;
};

}  // namespace tarnway::text::tree

namespace tarnway::text {
using tree::Node;
using tree::Tree;
}  // namespace tarnway::text

#endif  // TARNWAY_TEXT_TREE_TREE_H_
