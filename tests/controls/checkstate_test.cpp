#include "controls/checkstate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace controls;

namespace {

// A small tree in memory. Items are added under a parent by name; an empty
// parent name adds a top-level item.
class MemoryTree : public CheckTreeAccess {
public:
    MemoryTree() : top_(std::make_unique<Node>()) {}

    void Add(const std::string& parent, const std::string& name, int index) {
        Node* p = parent.empty() ? top_.get() : byName_.at(parent);
        auto node = std::make_unique<Node>();
        node->text = name;
        node->index = index;
        node->parent = p;
        byName_[name] = node.get();
        p->children.push_back(std::move(node));
    }
    // A second item carrying an already used text.
    Item AddDuplicate(const std::string& parent, const std::string& text) {
        auto node = std::make_unique<Node>();
        node->text = text;
        node->parent = byName_.at(parent);
        Item item = node.get();
        node->parent->children.push_back(std::move(node));
        return item;
    }
    Item operator[](const std::string& name) const { return byName_.at(name); }
    int Index(const std::string& name) const { return byName_.at(name)->index; }
    std::string Indexes(std::initializer_list<const char*> names) const {
        std::string s;
        for (const char* n : names) s += std::to_string(Index(n));
        return s;
    }

    Item Parent(Item item) const override {
        const Node* p = N(item)->parent;
        return p == top_.get() ? nullptr : p;
    }
    Item FirstChild(Item item) const override {
        const auto& c = N(item)->children;
        return c.empty() ? nullptr : c.front().get();
    }
    Item NextSibling(Item item) const override { return Sibling(item, +1); }
    Item PrevSibling(Item item) const override { return Sibling(item, -1); }
    std::string Text(Item item) const override { return N(item)->text; }
    int StateIndex(Item item) const override { return N(item)->index; }
    void SetStateIndex(Item item, int index) override { const_cast<Node*>(N(item))->index = index; }

private:
    struct Node {
        std::string text;
        int index = 0;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };
    static const Node* N(Item item) { return static_cast<const Node*>(item); }
    Item Sibling(Item item, int step) const {
        const auto& c = N(item)->parent->children;
        for (size_t i = 0; i < c.size(); ++i) {
            if (c[i].get() != item) continue;
            const long j = static_cast<long>(i) + step;
            return j < 0 || j >= static_cast<long>(c.size()) ? nullptr : c[j].get();
        }
        return nullptr;
    }

    std::unique_ptr<Node> top_;
    std::map<std::string, Node*> byName_;
};

// root (no box)
//   G
//     P: C1 C2
//     P2
//     Q: Q1        (Q1 only child)
//   H
void BuildFolders(MemoryTree& t) {
    t.Add("", "root", kNoCheckBox);
    t.Add("root", "G", kUnchecked);
    t.Add("G", "P", kUnchecked);
    t.Add("P", "C1", kUnchecked);
    t.Add("P", "C2", kUnchecked);
    t.Add("G", "P2", kUnchecked);
    t.Add("G", "Q", kUnchecked);
    t.Add("Q", "Q1", kUnchecked);
    t.Add("root", "H", kUnchecked);
}

bool Toggle(MemoryTree& t, const std::string& name) {
    return SetCheckState(t, t[name], StateFromIndex(ToggledIndex(t.Index(name))), kStateImageMask,
                         true);
}

}  // namespace

TEST(CheckState, PushDownAndPullUp) {
    MemoryTree t;
    BuildFolders(t);

    // Checking a parent checks every descendant; its sibling H still differs,
    // and root has no box, so nothing above changes.
    ASSERT_TRUE(Toggle(t, "G"));
    EXPECT_EQ(t.Indexes({"root", "G", "P", "C1", "C2", "P2", "Q", "Q1", "H"}), "033333331");

    // Unchecking one of several checked children: parent and boxed ancestors partial.
    Toggle(t, "C1");
    EXPECT_EQ(t.Indexes({"root", "G", "P", "C1", "C2"}), "02213");

    // Checking it again: the parent agrees again, and so does G, whose other
    // children are all checked.
    Toggle(t, "C1");
    EXPECT_EQ(t.Indexes({"root", "G", "P", "C1", "C2"}), "03333");

    // An only child takes its parent along; G then holds children that differ.
    Toggle(t, "Q1");
    EXPECT_EQ(t.Indexes({"G", "Q", "Q1"}), "211");

    // Clicking a partially checked item checks it and everything below.
    Toggle(t, "G");
    EXPECT_EQ(t.Indexes({"G", "P", "C1", "C2", "P2", "Q", "Q1"}), "3333333");

    // A whole top level agreeing is as far as it goes: root has no box.
    Toggle(t, "H");
    EXPECT_EQ(t.Indexes({"root", "G", "H"}), "033");
}

TEST(CheckState, ItemsWithoutBoxes) {
    MemoryTree t;
    t.Add("", "X", kUnchecked);
    t.Add("X", "X1", kNoCheckBox);
    t.Add("X", "X2", kNoCheckBox);
    t.Add("X2", "X2a", kUnchecked);
    t.Add("X", "X3", kUnchecked);

    // The first child takes the state even without a box; later unboxed
    // children do not, but the state still goes down through them.
    Toggle(t, "X");
    EXPECT_EQ(t.Indexes({"X", "X1", "X2", "X2a", "X3"}), "33033");

    // Siblings without a box do not count when the state is pulled up.
    t.SetStateIndex(t["X1"], kNoCheckBox);
    Toggle(t, "X3");
    EXPECT_EQ(t.Indexes({"X", "X3"}), "11");

    // Index 0 removes a box and touches nothing around it.
    ASSERT_TRUE(SetCheckState(t, t["X3"], 0, kStateImageMask, true));
    EXPECT_EQ(t.Indexes({"X", "X1", "X2", "X2a", "X3"}), "10030");

    // A top-level item has no ancestors to update.
    Toggle(t, "X");
    EXPECT_EQ(t.Index("X"), kChecked);
}

TEST(CheckState, FindItemByTextIsDepthFirstAndCaseSensitive) {
    MemoryTree t;
    BuildFolders(t);
    const auto second = t.AddDuplicate("H", "C2");
    EXPECT_EQ(FindItemByText(t, t["root"], "C2"), t["C2"]);
    EXPECT_EQ(FindItemByText(t, t["H"], "C2"), second);
    EXPECT_EQ(FindItemByText(t, t["P2"], "Q1"), t["Q1"]);  // a following sibling's child
    EXPECT_EQ(FindItemByText(t, t["P2"], "C1"), nullptr);  // preceding siblings are not searched
    EXPECT_EQ(FindItemByText(t, t["root"], "c2"), nullptr);
    EXPECT_EQ(FindItemByText(t, nullptr, "C2"), nullptr);
}
