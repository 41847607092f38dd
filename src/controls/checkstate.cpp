// Spreading check states through a three-state tree.
#include "controls/checkstate.h"

namespace controls {
namespace {

using Item = CheckTreeAccess::Item;

bool HasBox(const CheckTreeAccess& tree, Item item) {
    return tree.StateIndex(item) >= kUnchecked;
}

// A boxed sibling whose index differs from n: following siblings first, then
// the preceding ones from the nearest on.
bool SiblingDisagrees(const CheckTreeAccess& tree, Item item, int n) {
    for (Item s = tree.NextSibling(item); s; s = tree.NextSibling(s)) {
        if (HasBox(tree, s) && tree.StateIndex(s) != n) return true;
    }
    for (Item s = tree.PrevSibling(item); s; s = tree.PrevSibling(s)) {
        if (HasBox(tree, s) && tree.StateIndex(s) != n) return true;
    }
    return false;
}

}  // namespace

bool SetCheckState(CheckTreeAccess& tree, Item item, unsigned state, unsigned mask, bool down) {
    if (!item) return false;
    if (mask & kStateImageMask) tree.SetStateIndex(item, IndexFromState(state & mask));
    if (state >= StateFromIndex(kUnchecked)) {
        const int n = IndexFromState(state);
        if (down) PropagateDown(tree, item, n);
        PropagateUp(tree, item, n);
    }
    return true;
}

void PropagateDown(CheckTreeAccess& tree, Item item, int n) {
    Item child = tree.FirstChild(item);
    if (!child) return;
    // The first child takes the state even without a box of its own.
    tree.SetStateIndex(child, n);
    PropagateDown(tree, child, n);
    for (Item s = tree.NextSibling(child); s; s = tree.NextSibling(s)) {
        if (HasBox(tree, s)) tree.SetStateIndex(s, n);
        PropagateDown(tree, s, n);
    }
}

void PropagateUp(CheckTreeAccess& tree, Item item, int n) {
    // Iterative: each step moves one level up while the siblings agree.
    for (Item parent = tree.Parent(item); parent; parent = tree.Parent(item)) {
        if (SiblingDisagrees(tree, item, n)) {
            for (Item a = parent; a; a = tree.Parent(a)) {
                if (HasBox(tree, a)) tree.SetStateIndex(a, kPartiallyChecked);
            }
            return;
        }
        if (HasBox(tree, parent)) tree.SetStateIndex(parent, n);
        item = parent;
    }
}

Item FindItemByText(const CheckTreeAccess& tree, Item start, const std::string& text) {
    for (Item item = start; item; item = tree.NextSibling(item)) {
        if (tree.Text(item) == text) return item;
        if (Item child = tree.FirstChild(item)) {
            if (Item found = FindItemByText(tree, child, text)) return found;
        }
    }
    return nullptr;
}

}  // namespace controls
