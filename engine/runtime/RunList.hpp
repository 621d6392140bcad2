#pragma once
// Components in creation order, for one phase of the frame (starts, updates, late updates) or one
// type. Taking one out leaves a hole, so removal is O(1) and never shifts the others; additions
// wait aside and are merged in order (holes dropped) before the next walk, or during a walk at
// its cursor, so a component added behind the cursor waits for the next walk and one added
// ahead of it is still reached, as in a plain walk of every component in creation order.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/runtime/Component.hpp"

namespace pt {

class RunList {
public:
    // slot: the component's place in this list (one of Component's *Slot_ members).
    explicit RunList(int32_t Component::*slot) : slot_(slot) {}
    RunList(const RunList&) = delete;
    RunList& operator=(const RunList&) = delete;

    bool Contains(const Component* c) const { return c->*slot_ != kOut; }
    void Add(Component* c) {
        if (Contains(c)) return;
        // Made after everything listed (the usual case): it goes straight on the end.
        if (incoming_.empty() && (entries_.empty() || entries_.back().order < c->order_)) {
            c->*slot_ = static_cast<int32_t>(entries_.size());
            entries_.push_back({c->order_, c});
            return;
        }
        c->*slot_ = kIncoming - static_cast<int32_t>(incoming_.size());
        incoming_.push_back({c->order_, c});
    }
    void Remove(Component* c) {
        int32_t s = c->*slot_;
        if (s == kOut) return;
        if (s >= 0) {
            entries_[static_cast<size_t>(s)].component = nullptr;
            ++holes_;
        } else {
            incoming_[static_cast<size_t>(kIncoming - s)].component = nullptr;
        }
        c->*slot_ = kOut;
    }
    // Room for n listed and n waiting, so adding never asks for memory until more are made.
    void Reserve(size_t n) {
        entries_.reserve(n);
        incoming_.reserve(n);
        merged_.reserve(n);
    }
    // The number listed (holes left out).
    size_t size() const {
        size_t n = entries_.size() - holes_;
        for (const Entry& e : incoming_) n += e.component != nullptr;
        return n;
    }

    // Calls f on each listed component in creation order, including those added ahead of the
    // cursor while it walks.
    template <class F>
    void Walk(F&& f) {
        Settle();
        size_t i = 0;
        while (i < entries_.size()) {
            Entry e = entries_[i];
            if (e.component) f(e.component);
            if (incoming_.empty()) {
                ++i;
                continue;
            }
            Settle();
            i = static_cast<size_t>(std::upper_bound(entries_.begin(), entries_.end(), e.order,
                                                     [](uint64_t o, const Entry& x) { return o < x.order; }) -
                                    entries_.begin());
        }
        Tidy();
    }

    // Lists that mostly emptied (a level hidden) drop their holes, so later walks stay short.
    void Tidy() {
        if (holes_ > 32 && holes_ * 2 > entries_.size()) Settle(true);
    }

    // Calls f on the listed components in creation order while it returns true. A list that
    // only ever grows at its end (the lists by type) is always in order; others count only what
    // their last walk merged.
    template <class F>
    void Each(F&& f) const {
        for (const Entry& e : entries_)
            if (e.component && !f(e.component)) return;
    }

private:
    static constexpr int32_t kOut = -1, kIncoming = -2;
    struct Entry {
        uint64_t order;
        Component* component;
    };

    // Merges the waiting additions in and drops the holes (always, when `compact`).
    void Settle(bool compact = false) {
        if (incoming_.empty() && !(compact && holes_)) return;
        std::erase_if(incoming_, [](const Entry& e) { return e.component == nullptr; });
        std::sort(incoming_.begin(), incoming_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
        merged_.clear();
        merged_.reserve(entries_.size() - holes_ + incoming_.size());
        size_t k = 0;
        for (const Entry& e : entries_) {
            if (!e.component) continue;
            while (k < incoming_.size() && incoming_[k].order < e.order) merged_.push_back(incoming_[k++]);
            merged_.push_back(e);
        }
        while (k < incoming_.size()) merged_.push_back(incoming_[k++]);
        incoming_.clear();
        entries_.swap(merged_);
        holes_ = 0;
        for (size_t i = 0; i < entries_.size(); ++i) entries_[i].component->*slot_ = static_cast<int32_t>(i);
    }

    int32_t Component::*slot_;
    std::vector<Entry> entries_;   // in creation order; a null component is a hole
    std::vector<Entry> incoming_;  // added since the last merge, in any order
    std::vector<Entry> merged_;    // kept for its capacity
    size_t holes_ = 0;
};

} // namespace pt
