#pragma once
// What the renderer draws, kept up by the drawn components themselves: each joins its set when
// it becomes enabled on a shown object and leaves when it is hidden, disabled or removed, so a
// frame walks what can be seen, never the scene. The order within a set means nothing (the
// renderer sorts what it draws), so leaving moves the last member into the gap: O(1).
//
// A drawn type keeps its place in an `int drawSlot_ = -1` member that DrawSet may touch
// (`template <class> friend class DrawSet;`); a new kind of drawn component (a skinned mesh
// renderer, say) gets a set of its own beside the others in the Renderer.
#include <vector>

namespace pt {

template <class T>
class DrawSet {
public:
    void Join(T& c) {
        if (c.drawSlot_ >= 0) return;
        c.drawSlot_ = static_cast<int>(items_.size());
        items_.push_back(&c);
    }
    void Leave(T& c) {
        const int slot = c.drawSlot_;
        if (slot < 0) return;
        T* last = items_.back();
        items_[static_cast<size_t>(slot)] = last;
        last->drawSlot_ = slot;
        items_.pop_back();
        c.drawSlot_ = -1;
    }
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }

private:
    std::vector<T*> items_;
};

} // namespace pt
