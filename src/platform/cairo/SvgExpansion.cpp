// A light scan of a sprite's elements and <use> references.
#include "platform/cairo/SvgExpansion.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// One element of the scan, known by its index in `nodes`; `children` holds such indexes too. `ref`
// stays empty unless the element is a <use> whose href starts with "#", and it views the caller's
// text rather than copying it.
struct Node {
    std::vector<std::size_t> children;
    std::string_view ref;  // the id a <use> refers to
};

// The value of attribute `name` in a tag's text (after a space, with either quote), or nothing.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    // A hit inside a longer name is passed over and the search goes on: looking for "id" in
    // `width="5"` finds it after a "w", which is no separator. A colon counts as one, so "href"
    // also matches `xlink:href`.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const char before = at > 0 ? tag[at - 1] : ' ';
        std::size_t eq = at + name.size();
        if ((before != ' ' && before != '\t' && before != '\n' && before != '\r' && before != ':') ||
            eq >= tag.size() || tag[eq] != '=')
            continue;
        if (eq + 1 >= tag.size() || (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) continue;
        const char quote = tag[eq + 1];
        const std::size_t end = tag.find(quote, eq + 2);
        if (end == std::string_view::npos) return {};
        return tag.substr(eq + 2, end - eq - 2);
    }
    return {};
}

}  // namespace

bool SvgWithinExpansion(std::string_view svg, std::string& why) {
    std::vector<Node> nodes(1);  // 0: the document
    std::unordered_map<std::string_view, std::size_t> ids;
    // Indexes of the elements still open, innermost last. Entry 0 is never popped, so a stray
    // closing tag cannot empty the stack and `open.back()` stays valid.
    std::vector<std::size_t> open = {0};
    for (std::size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at + 1)) {
        const std::string_view rest = svg.substr(at);
        auto skipTo = [&](std::string_view end) {
            const std::size_t found = svg.find(end, at);
            // With no terminator `at` becomes the text's size, so the loop's next find gives npos
            // and the scan ends.
            at = found == std::string_view::npos ? svg.size() : found;
        };
        if (rest.starts_with("<!--")) {
            skipTo("-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            skipTo("]]>");
            continue;
        }
        const std::size_t close = svg.find('>', at);
        if (close == std::string_view::npos) break;
        const std::string_view tag = svg.substr(at + 1, close - at - 1);
        at = close;
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
        if (tag[0] == '/') {
            if (open.size() > 1) open.pop_back();
            continue;
        }
        const std::size_t index = nodes.size();
        nodes.emplace_back();
        nodes[open.back()].children.push_back(index);
        const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
        if (name == "use" || name.ends_with(":use")) {
            std::string_view href = Attribute(tag, "href");
            if (href.starts_with("#")) nodes[index].ref = href.substr(1);
        }
        // `emplace` keeps the first element when an id occurs twice.
        if (std::string_view id = Attribute(tag, "id"); !id.empty()) ids.emplace(id, index);
        if (tag.back() != '/') {
            open.push_back(index);
            if (open.size() > SVG_MAX_DEPTH) {
                why = "its elements nest deeper than " + std::to_string(SVG_MAX_DEPTH);
                return false;
            }
        }
    }
    // Expanded sizes, children before parents: references may point anywhere, so they are worked out on
    // demand, with a mark against cycles (which the parser refuses on its own).
    std::vector<std::size_t> size(nodes.size(), 0);
    std::vector<char> state(nodes.size(), 0);  // 0 unknown, 1 being counted, 2 known
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    // Walks depth first with its own stack instead of recursion, since a chain of references can
    // run far deeper than the nesting limit.
    auto expanded = [&](std::size_t root) {
        stack.assign(1, {root, 0});
        state[root] = 1;
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            const Node& n = nodes[node];
            std::size_t pending = SIZE_MAX;
            // `next` runs over the children and then one extra slot for the reference. It stays on
            // a child that still needs counting and moves on once that child is known.
            while (next < n.children.size() + 1 && pending == SIZE_MAX) {
                std::size_t child = SIZE_MAX;
                if (next < n.children.size()) {
                    child = n.children[next];
                } else if (!n.ref.empty()) {
                    auto it = ids.find(n.ref);
                    if (it != ids.end()) child = it->second;
                }
                // A child in state 1 is an ancestor on the stack, so a cycle is stepped over here
                // and adds nothing below.
                if (child != SIZE_MAX && state[child] == 0) {
                    pending = child;
                } else {
                    ++next;
                }
            }
            if (pending != SIZE_MAX) {
                state[pending] = 1;
                stack.push_back({pending, 0});
                // The push may have moved the stack's storage, leaving `node` and `next` dangling,
                // so the loop must fetch them afresh.
                continue;
            }
            std::size_t total = 1;
            auto add = [&](std::size_t child) {
                // Capping at 20001 keeps the sum from overflowing yet still over the limit. If
                // each group holds two uses of the one before, size s becomes 2s + 3: 1, 5, 13,
                // and 16381 after twelve layers; the thirteenth would be 32765 and is held at
                // 20001.
                total = state[child] == 2 ? std::min(SVG_MAX_EXPANDED + 1, total + size[child]) : total;
            };
            for (std::size_t child : n.children) add(child);
            if (!n.ref.empty())
                if (auto it = ids.find(n.ref); it != ids.end()) add(it->second);
            size[node] = total;
            state[node] = 2;
            stack.pop_back();
        }
        return size[root];
    };
    // Everything below the document counts where it stands, and again for each reference to it.
    if (expanded(0) > SVG_MAX_EXPANDED) {
        why = "it draws more than " + std::to_string(SVG_MAX_EXPANDED) +
              " elements once its <use> references are expanded";
        return false;
    }
    return true;
}

}  // namespace platform
