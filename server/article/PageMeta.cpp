/*
 * Reads what a page says of itself from a PageTree. PageHeadline collects the first og:title meta,
 * the first <title> and every visible <h1> in one pass, then prefers them in that order. The <h1>
 * is used only when it is the single one and has text. JsonLdArticleBody parses each JSON-LD
 * script without exceptions and keeps the longest articleBody string that CollectBodies finds.
 * ElementText and Collapse turn a subtree into one line of text.
 */
#include "server/article/PageMeta.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace lentix::server {
namespace {

// A space is written only before the next non-blank, so leading and trailing blanks drop out and
// inner runs become one space: "  a \n b " gives "a b".
std::string Collapse(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (IsHtmlBlank(c)) {
      space = !out.empty();
    } else {
      if (space) {
        out += ' ';
      }
      space = false;
      out += c;
    }
  }
  return out;
}

// Every string named "articleBody" anywhere in the value, without recursion.
void CollectBodies(const nlohmann::json& root, std::vector<std::string>& out) {
  // An explicit stack replaces recursion, so deeply nested JSON costs heap rather than call stack.
  std::vector<const nlohmann::json*> todo{&root};
  while (!todo.empty()) {
    const nlohmann::json* value = todo.back();
    todo.pop_back();
    if (value->is_object()) {
      for (const auto& [key, member] : value->items()) {
        // An articleBody that is not a string is searched like any other member.
        if (key == "articleBody" && member.is_string()) {
          out.push_back(member.get<std::string>());
        } else {
          todo.push_back(&member);
        }
      }
    } else if (value->is_array()) {
      for (const auto& member : *value) {
        todo.push_back(&member);
      }
    }
  }
}

std::string ScriptText(const GumboNode* script) {
  std::string text;
  const GumboVector& children = script->v.element.children;
  // Only the script's direct text children are read; element children are ignored.
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_TEXT) {
      text += child->v.text.text;
    }
  }
  return text;
}

}  // namespace

std::string ElementText(const GumboNode* node) {
  std::string text;
  std::vector<const GumboNode*> todo{node};
  while (!todo.empty()) {
    const GumboNode* n = todo.back();
    todo.pop_back();
    if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_CDATA ||
        n->type == GUMBO_NODE_WHITESPACE) {
      // Whitespace nodes are kept too; Collapse reduces them to one space.
      text += n->v.text.text;
    } else if (n->type == GUMBO_NODE_ELEMENT && (n == node || !IsNeverShown(n->v.element.tag))) {
      const GumboVector& children = n->v.element.children;
      // Children are pushed in reverse so that they pop in document order.
      for (unsigned i = children.length; i > 0; --i) {
        todo.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
      }
      // Each element adds a space, so the words of adjacent elements stay apart:
      // <td>a</td><td>b</td> gives "a b". Collapse merges any extra spaces.
      text += ' ';
    }
  }
  return Collapse(text);
}

std::string PageHeadline(const PageTree& tree) {
  std::string open_graph;
  std::string title;
  std::vector<const GumboNode*> h1;
  for (const PageElement& e : tree.Elements()) {
    // The property must be exactly "og:title"; case matters.
    if (e.tag == GUMBO_TAG_META && open_graph.empty() &&
        Attribute(e.node, "property") == "og:title") {
      open_graph = Collapse(Attribute(e.node, "content"));
    } else if (e.tag == GUMBO_TAG_TITLE && title.empty()) {
      title = ElementText(e.node);
    } else if (e.tag == GUMBO_TAG_H1 && !e.hidden) {
      h1.push_back(e.node);
    }
  }
  if (!open_graph.empty()) {
    return open_graph;
  }
  if (h1.size() == 1) {
    std::string heading = ElementText(h1.front());
    if (!heading.empty()) {
      return heading;
    }
  }
  return title;
}

std::string JsonLdArticleBody(const PageTree& tree) {
  std::string longest;
  for (const PageElement& e : tree.Elements()) {
    if (e.tag != GUMBO_TAG_SCRIPT || Attribute(e.node, "type") != "application/ld+json") {
      continue;
    }
    // With exceptions off, malformed JSON gives a discarded value instead of throwing.
    const nlohmann::json value = nlohmann::json::parse(ScriptText(e.node), nullptr, false);
    if (value.is_discarded()) {
      continue;
    }
    std::vector<std::string> bodies;
    CollectBodies(value, bodies);
    for (std::string& body : bodies) {
      // Only a strictly longer body replaces the kept one, so among bodies of equal length the
      // first one found stays.
      if (body.size() > longest.size()) {
        longest = std::move(body);
      }
    }
  }
  return longest;
}

}  // namespace lentix::server
