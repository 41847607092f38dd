#pragma once
// Check states of a tree whose items carry a three-state check box, and how a
// change spreads: down to every descendant, up to the ancestors (which show
// partially checked while their children disagree). Free of any window: the
// tree is reached through CheckTreeAccess.
#include <string>

namespace controls {

// State-image indexes, held in bits 12 to 15 of an item's state.
constexpr int kNoCheckBox = 0;
constexpr int kUnchecked = 1;
constexpr int kPartiallyChecked = 2;
constexpr int kChecked = 3;
constexpr unsigned kStateImageMask = 0xF000;  // TVIS_STATEIMAGEMASK
constexpr unsigned StateFromIndex(int index) {
    return static_cast<unsigned>(index) << 12;
}
constexpr int IndexFromState(unsigned state) {
    return static_cast<int>((state & kStateImageMask) >> 12);
}

// What a click on a check box or the space bar makes of an item's index.
constexpr int ToggledIndex(int index) {
    return index == kChecked ? kUnchecked : kChecked;
}

// The tree as the rules see it. Items are opaque handles; null is "none".
class CheckTreeAccess {
public:
    using Item = const void*;
    virtual ~CheckTreeAccess() = default;
    virtual Item Parent(Item item) const = 0;
    virtual Item FirstChild(Item item) const = 0;
    virtual Item NextSibling(Item item) const = 0;
    virtual Item PrevSibling(Item item) const = 0;
    virtual std::string Text(Item item) const = 0;
    virtual int StateIndex(Item item) const = 0;
    virtual void SetStateIndex(Item item, int index) = 0;
};

// Sets item's state bits selected by mask to state; a state holding an index
// of 1 or more is then pushed down to the descendants when down is set, and
// pulled up to the ancestors in every case. Index 0 only removes the box.
bool SetCheckState(CheckTreeAccess& tree, CheckTreeAccess::Item item, unsigned state, unsigned mask,
                   bool down);

// Gives the first child index n and every later child that has a box index
// n, and pushes n further down into each child, box or not.
void PropagateDown(CheckTreeAccess& tree, CheckTreeAccess::Item item, int n);

// With every boxed sibling agreeing on n, the parent (if it has a box) takes
// n and the rule goes on from the parent; otherwise every boxed ancestor is
// partially checked.
void PropagateUp(CheckTreeAccess& tree, CheckTreeAccess::Item item, int n);

// The first item, depth first, from start through its descendants and then
// start's following siblings and theirs, whose text is exactly text.
CheckTreeAccess::Item FindItemByText(const CheckTreeAccess& tree, CheckTreeAccess::Item start,
                                     const std::string& text);

}  // namespace controls
