#include "engine/ui/Ui.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PointerTarget.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"

namespace pt {

Ui& Scene::ui() { return GetService<Ui>(); }

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

struct Ui::TweenState {
    TweenId id;
    Ref<RectTransform> rect;
    Vec2 from, to;
    double start;
    float seconds;
    Ease ease;
    std::function<void()> onDone;
};

namespace {

// The UI parts of one object, found in one pass over its components. The UI classes are final, so
// an exact type test finds them; only other pointer targets (the touch kit) need a cast.
struct UiParts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    bool catches = false;  // takes presses (a target, or an image or text with raycastTarget)
    std::vector<const Image*> images;
    std::vector<const Text*> texts;
};

// One element met while walking a canvas, in draw order.
struct UiElement {
    Object* object;
    const UiParts* parts;
    UiRect canvasRect;  // canvas units, y up
    UiRect screen;      // pixels, y down
    float alpha;        // product of the canvas groups above
    float scale;        // pixels per canvas unit
    Vec2 unscaled;      // the screen rectangle's size with no object's local scale, pixels
};

UiRect ToScreen(const UiRect& r, float scale, Vec2 screen) {
    return {r.x * scale, screen.y - r.yMax() * scale, r.width * scale, r.height * scale};
}

// Exact type by the address of its type_info: the engine and game link into one program, where
// each type has one type_info, and the walk tests every component of every UI object against
// several types each frame (the library's == compares the names as strings).
template <class T>
bool Is(const Component& c) {
    return &typeid(c) == &typeid(T);
}

Canvas* CanvasOn(const Object& o) {
    for (auto& c : o.components())
        if (Is<Canvas>(*c)) return static_cast<Canvas*>(c.get());
    return nullptr;
}

void Classify(const Object& o, UiParts& p, bool wantDrawables) {
    p.rect = nullptr;
    p.group = nullptr;
    p.catches = false;
    p.images.clear();
    p.texts.clear();
    for (auto& c : o.components()) {
        Component* k = c.get();
        if (Is<RectTransform>(*k)) {
            if (!p.rect) p.rect = static_cast<RectTransform*>(k);
        } else if (Is<CanvasGroup>(*k)) {
            if (!p.group && k->enabled()) p.group = static_cast<CanvasGroup*>(k);
        } else if (Is<Image>(*k)) {
            auto* im = static_cast<const Image*>(k);
            if (!im->enabled()) continue;
            p.catches |= im->raycastTarget;
            if (wantDrawables) p.images.push_back(im);
        } else if (Is<Text>(*k)) {
            auto* tx = static_cast<const Text*>(k);
            if (!tx->enabled()) continue;
            p.catches |= tx->raycastTarget;
            if (wantDrawables) p.texts.push_back(tx);
        } else if (Is<Button>(*k)) {
            p.catches |= k->enabled();
        } else if (!Is<Canvas>(*k) && k->enabled() && dynamic_cast<const PointerTarget*>(k)) {
            p.catches = true;
        }
    }
}

// An element stretched over all of its parent (a backdrop, a full-screen panel) covers it whole,
// and its children keep to the parent's safe part moved and grown as the element is (a panel
// shifted right of the pause button keeps that shift inside the safe part); any other element
// lays out inside the parent's safe part, and its children inside it.
bool FillsParent(const RectTransform& r) { return r.anchorMin == Vec2{0, 0} && r.anchorMax == Vec2{1, 1}; }

// The frame an element is laid out in: its rectangle, and the part of it its children keep to
// (canvas units), with and without the objects' local scale.
struct Frame {
    UiRect rect, safe, unscaled, unscaledSafe;
};

Frame Place(const RectTransform& r, const Frame& parent) {
    Frame f;
    if (FillsParent(r)) {
        f.rect = r.Place(parent.rect);
        f.safe = r.Place(parent.safe);
        f.unscaled = r.Place(parent.unscaled, false);
        f.unscaledSafe = r.Place(parent.unscaledSafe, false);
    } else {
        f.rect = f.safe = r.Place(parent.safe);
        f.unscaled = f.unscaledSafe = r.Place(parent.unscaledSafe, false);
    }
    return f;
}

Frame RootFrame(const Canvas& c, Vec2 screen, const UiInsets& insets) {
    const UiRect root = c.RootRect(screen, insets), safe = c.SafeRect(screen, insets);
    return {root, safe, root, safe};
}

// With hiddenToo, hidden objects are walked as if shown (laying out what may be shown later).
template <class F>
void WalkElement(Object* o, const Frame& parent, float alpha, float scale, Vec2 screen, bool isRoot,
                 bool drawables, UiParts& parts, F& visit, bool hiddenToo = false) {
    if ((!hiddenToo && !o->activeInHierarchy()) || o->removed()) return;
    Classify(*o, parts, drawables);
    Frame frame = parent;
    if (!isRoot && parts.rect) frame = Place(*parts.rect, parent);
    if (parts.group) alpha *= std::clamp(parts.group->alpha, 0.0f, 1.0f);
    const UiRect& rect = frame.rect;
    visit(UiElement{o, &parts, rect, ToScreen(rect, scale, screen), alpha, scale, {frame.unscaled.width * scale, frame.unscaled.height * scale}});
    for (Object* ch : o->children()) WalkElement(ch, frame, alpha, scale, screen, false, drawables, parts, visit, hiddenToo);
}

// Calls visit for every shown element of every canvas, back to front. The parts are only valid
// during the call for that element.
template <class F>
void WalkAll(const std::vector<Canvas*>& canvases, Vec2 screen, const UiInsets& insets, bool drawables, F&& visit) {
    thread_local UiParts parts;  // its lists keep their room between walks
    for (Canvas* c : canvases) {
        float s = c->ScaleFor(screen, insets);
        const Frame root = RootFrame(*c, screen, insets);
        WalkElement(&c->object(), root, 1.0f, s, screen, true, drawables, parts, visit);
    }
}

PointerTarget* OwningTarget(Object* o) {
    for (; o; o = o->parent()) {
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->enabled()) return t;
        if (CanvasOn(*o)) break;
    }
    return nullptr;
}

bool GroupsAllow(const Object* o) {
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->interactable) return false;
    return true;
}

bool Takes(const PointerTarget& t) {
    return t.isActiveAndEnabled() && !t.object().removed() && t.interactableSelf() && GroupsAllow(&t.object());
}

void AppendImage(UiDrawList& list, const Image& image, const UiRect& screen, Color color) {
    float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (f <= 0 || color.a <= 0) return;
    UiQuad q;
    q.rect = screen;
    q.color = color;
    q.texture = image.sprite ? UiTexture::Sprite : UiTexture::None;
    q.sprite = image.sprite.name;
    bool fromEnd = image.fillOrigin == FillOrigin::End;
    if (image.fillMethod == FillMethod::Horizontal) {
        float w = screen.width * f;
        if (fromEnd) {
            q.rect.x = screen.xMax() - w;
            q.uv0.x = 1 - f;
        } else {
            q.uv1.x = f;
        }
        q.rect.width = w;
    } else {
        // Screen y runs down and so does v: a fill from the bottom keeps the lower part.
        float h = screen.height * f;
        if (fromEnd) {
            q.uv1.y = f;
        } else {
            q.rect.y = screen.yMax() - h;
            q.uv0.y = 1 - f;
        }
        q.rect.height = h;
    }
    list.quads.push_back(std::move(q));
}

}  // namespace

Ui::Ui(Scene& scene) : Service(scene) {}
Ui::~Ui() = default;

void Ui::SetScreenSize(Vec2 pixels) {
    if (pixels.x > 0 && pixels.y > 0) screen_ = pixels;
}

UiInsets Ui::safeInsets() const {
    UiInsets in{std::max(insets_.left, 0.0f), std::max(insets_.top, 0.0f), std::max(insets_.right, 0.0f),
                std::max(insets_.bottom, 0.0f)};
    // Both bands of an axis narrowed by one factor, so the safe part keeps its place.
    auto fit = [](float& a, float& b, float length) {
        const float most = length * 0.75f;
        if (a + b > most) {
            const float k = most / (a + b);
            a *= k;
            b *= k;
        }
    };
    fit(in.left, in.right, screen_.x);
    fit(in.top, in.bottom, screen_.y);
    return in;
}

Canvas* Ui::CanvasOf(const Object& object) {
    for (const Object* o = &object; o; o = o->parent())
        if (Canvas* c = CanvasOn(*o)) {
            // A canvas inside a canvas lays out as part of the outer one.
            for (const Object* up = o->parent(); up; up = up->parent())
                if (Canvas* outer = CanvasOn(*up)) c = outer;
            return c;
        }
    return nullptr;
}

UiRect Ui::CanvasRect(const RectTransform& rect) const {
    Canvas* canvas = CanvasOf(rect.object());
    if (!canvas) return rect.Place({0, 0, screen_.x, screen_.y});
    // Lay out the chain from the canvas down to this rectangle.
    std::vector<const Object*> chain;
    for (const Object* o = &rect.object(); o && o != &canvas->object(); o = o->parent()) chain.push_back(o);
    Frame f = RootFrame(*canvas, screen_, safeInsets());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (RectTransform* rt = (*it)->Get<RectTransform>()) f = Place(*rt, f);
    return f.rect;
}

UiRect Ui::ScreenRect(const RectTransform& rect) const {
    Canvas* canvas = CanvasOf(rect.object());
    float s = canvas ? canvas->ScaleFor(screen_, safeInsets()) : 1.0f;
    return ToScreen(CanvasRect(rect), s, screen_);
}

PointerTarget* Ui::HitTest(Vec2 screen) const {
    Object* top = nullptr;
    WalkAll(RootCanvases(), screen_, safeInsets(), false, [&](const UiElement& e) {
        if (e.parts->catches && e.screen.Contains(screen)) top = e.object;
    });
    if (!top) return nullptr;
    PointerTarget* t = OwningTarget(top);
    return t && Takes(*t) ? t : nullptr;
}

Vec2 Ui::SamePlace(Vec2 point, Vec2 from) {
    const Vec2 now = screen_;
    if (from.x <= 0 || from.y <= 0 || (from.x == now.x && from.y == now.y)) return point;
    const Vec2 fraction{point.x * now.x / from.x, point.y * now.y / from.y};
    // Anchors differ from control to control (a corner button, a centred dialog), so the control
    // itself is the frame of reference; the layout is asked for that screen and then for this one.
    screen_ = from;
    PointerTarget* target = HitTest(point);
    RectTransform* rect = target ? target->object().Get<RectTransform>() : nullptr;
    UiRect before = rect ? ScreenRect(*rect) : UiRect{};
    screen_ = now;
    if (!rect || before.width <= 0 || before.height <= 0) return fraction;
    UiRect after = ScreenRect(*rect);
    return {after.x + (point.x - before.x) / before.width * after.width,
            after.y + (point.y - before.y) / before.height * after.height};
}

PointerTarget* Ui::Tap(Vec2 screen) {
    ReleaseLostCaptures();
    PointerTarget* t = HitTest(screen);
    if (!t) return nullptr;
    Ref<PointerTarget> keep(t);
    PointerEvent e{kTapFinger, screen, {}};
    t->OnPointerDown(e);
    if (keep) keep->OnPointerUp(e, true);
    return t;
}

void Ui::PointerDown(int finger, Vec2 screen) {
    ReleaseLostCaptures();
    if (std::any_of(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.finger == finger; }))
        PointerUp(finger, screen);  // a lost release: end the old press first
    PointerTarget* t = HitTest(screen);
    if (!t) return;
    captures_.push_back({finger, Ref<PointerTarget>(t), screen});
    t->OnPointerDown({finger, screen, {}});
}

void Ui::PointerMove(int finger, Vec2 screen) {
    ReleaseLostCaptures();
    for (Capture& c : captures_)
        if (c.finger == finger) {
            PointerEvent e{finger, screen, screen - c.last};
            c.last = screen;
            if (PointerTarget* t = c.target.Get()) t->OnPointerDrag(e);
            return;
        }
}

void Ui::PointerUp(int finger, Vec2 screen) {
    ReleaseLostCaptures();
    auto it = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.finger == finger; });
    if (it == captures_.end()) return;
    Capture c = *it;
    captures_.erase(it);
    PointerTarget* t = c.target.Get();
    if (!t) return;
    bool inside = HitTest(screen) == t;
    auto* button = dynamic_cast<Button*>(t);
    bool clicks = button && inside && button->pressed();
    Vec2 delta = screen - c.last;
    t->OnPointerUp({finger, screen, delta}, inside);
    if (clicks && clickObserver_) clickObserver_(*button, screen);
}

PointerTarget* Ui::CapturedBy(int finger) const {
    for (const Capture& c : captures_)
        if (c.finger == finger) return c.target.Get();
    return nullptr;
}

void Ui::ReleaseLostCaptures() {
    for (size_t i = 0; i < captures_.size();) {
        PointerTarget* t = captures_[i].target.Get();
        if (t && t->isActiveAndEnabled() && !t->object().removed()) {
            ++i;
            continue;
        }
        Capture c = captures_[i];
        captures_.erase(captures_.begin() + static_cast<long>(i));
        if (t && !t->object().removed()) t->OnPointerUp({c.finger, c.last, {}}, false);
    }
}

// ---------------------------------------------------------------- focus

std::vector<Button*> Ui::FocusCandidates() const {
    struct Hit {
        Object* object;
        UiRect screen;
    };
    std::vector<Hit> catchers;
    std::vector<std::pair<Button*, UiRect>> buttons;
    WalkAll(RootCanvases(), screen_, safeInsets(), false, [&](const UiElement& e) {
        if (!e.parts->catches) return;
        catchers.push_back({e.object, e.screen});
        if (auto* b = e.object->Get<Button>(); b && Takes(*b) && e.screen.width > 0 && e.screen.height > 0)
            buttons.emplace_back(b, e.screen);
    });
    std::vector<Button*> out;
    for (auto& [button, rect] : buttons) {
        Vec2 c = rect.center();
        // Off the screen (a panel still sliding in) is out of reach too.
        if (c.x < 0 || c.y < 0 || c.x >= screen_.x || c.y >= screen_.y) continue;
        for (auto it = catchers.rbegin(); it != catchers.rend(); ++it)
            if (it->screen.Contains(c)) {
                if (OwningTarget(it->object) == button) out.push_back(button);
                break;
            }
    }
    return out;
}

namespace {
Vec2 CentreOf(const Ui& ui, const Button& b) {
    const RectTransform* r = b.object().Get<RectTransform>();
    return r ? ui.ScreenRect(*r).center() : Vec2{};
}
}  // namespace

Button* Ui::focused() const {
    Button* b = focus_.Get();
    if (!b) return nullptr;
    auto all = FocusCandidates();
    return std::find(all.begin(), all.end(), b) != all.end() ? b : nullptr;
}

void Ui::MoveFocus(Vec2 direction) {
    auto all = FocusCandidates();
    Button* from = focus_.Get();
    if (!from || std::find(all.begin(), all.end(), from) == all.end()) {
        RefreshFocus();
        return;
    }
    Vec2 p = CentreOf(*this, *from);
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : all) {
        if (b == from) continue;
        Vec2 d = CentreOf(*this, *b) - p;
        float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1) continue;  // not that way
        float aside = std::fabs(d.x * direction.y - d.y * direction.x);
        // Straight ahead beats a closer button off to the side.
        float score = along + 2 * aside;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best) focus_ = Ref<Button>(best);
}

void Ui::RefreshFocus() {
    auto all = FocusCandidates();
    if (Button* b = focus_.Get(); b && std::find(all.begin(), all.end(), b) != all.end()) return;
    focus_ = {};
    for (Button* b : all)
        if (b->firstFocus) {
            focus_ = Ref<Button>(b);
            return;
        }
    Vec2 middle = screen_ * 0.5f;
    float best = 0;
    for (Button* b : all) {
        Vec2 d = CentreOf(*this, *b) - middle;
        float dist = d.x * d.x + d.y * d.y;
        if (!focus_ || dist < best) {
            focus_ = Ref<Button>(b);
            best = dist;
        }
    }
}

std::optional<Vec2> Ui::ActivateFocus() {
    Button* b = focused();
    if (!b) return std::nullopt;
    Vec2 at = CentreOf(*this, *b);
    Tap(at);
    return at;
}

void Ui::SetClickObserver(std::function<void(const Button&, Vec2)> observer) { clickObserver_ = std::move(observer); }

TweenId Ui::Tween(RectTransform& rect, Vec2 target, float seconds, Ease ease, std::function<void()> onDone) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](auto& t) { return t->rect.Get() == &rect; }),
                  tweens_.end());
    TweenId id = nextTween_++;
    if (seconds <= 0) {
        rect.anchoredPosition = target;
        if (onDone) onDone();
        return id;
    }
    tweens_.push_back(std::make_unique<TweenState>(
        TweenState{id, Ref<RectTransform>(&rect), rect.anchoredPosition, target, scene().time().time, seconds, ease, std::move(onDone)}));
    return id;
}

bool Ui::IsTweening(const RectTransform& rect) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](auto& t) { return t->rect.Get() == &rect; });
}

void Ui::StopTween(TweenId id) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](auto& t) { return t->id == id; }), tweens_.end());
}

void Ui::AdvanceTweens() {
    double now = scene().time().time;
    std::vector<std::function<void()>> done;
    for (size_t i = 0; i < tweens_.size();) {
        TweenState& t = *tweens_[i];
        RectTransform* rt = t.rect.Get();
        if (!rt) {
            tweens_.erase(tweens_.begin() + static_cast<long>(i));
            continue;
        }
        // Elapsed game time since the tween began; a hair of slack so float frame times that sum
        // to the duration arrive in that frame.
        double f = (now - t.start) / t.seconds;
        if (f >= 1 - 1e-6) {
            rt->anchoredPosition = t.to;
            if (t.onDone) done.push_back(std::move(t.onDone));
            tweens_.erase(tweens_.begin() + static_cast<long>(i));
            continue;
        }
        float k = Evaluate(t.ease, static_cast<float>(f));
        rt->anchoredPosition = t.from + (t.to - t.from) * k;
        ++i;
    }
    for (auto& fn : done) fn();
}

void Ui::OnPhysicsPhase() { AdvanceTweens(); }

const Font& Ui::font() const { return Font::Shared(); }

void Ui::Join(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void Ui::Leave(Canvas& canvas) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end()); }

// Top-level canvases (a canvas inside a shown, enabled canvas is laid out as part of it), in draw
// order: sortOrder, equal orders in hierarchy order.
const std::vector<Canvas*>& Ui::RootCanvases() const {
    roots_.clear();
    for (Canvas* c : canvases_) {
        bool nested = false;
        for (const Object* up = c->object().parent(); up && !nested; up = up->parent())
            if (Canvas* outer = CanvasOn(*up); outer && outer->enabled()) nested = true;
        if (!nested && !c->object().removed()) roots_.push_back(c);
    }
    std::sort(roots_.begin(), roots_.end(), [](Canvas* a, Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->object().ComesBefore(b->object());
    });
    return roots_;
}

namespace {
// The canvases under o that are not inside another canvas, o's own included, shown or not.
void OuterCanvases(Object& o, std::span<const Object* const> leaveOut, std::vector<Canvas*>& out) {
    if (o.removed() || std::find(leaveOut.begin(), leaveOut.end(), &o) != leaveOut.end()) return;
    if (Canvas* c = CanvasOn(o)) {
        out.push_back(c);
        return;
    }
    for (Object* ch : o.children()) OuterCanvases(*ch, leaveOut, out);
}
} // namespace

size_t Ui::LayOutAll(std::span<const Object* const> leaveOut) {
    std::vector<Canvas*> canvases;
    for (Object* root : scene().Roots()) OuterCanvases(*root, leaveOut, canvases);
    const Font& font = Font::Shared();
    UiDrawList scratch;
    size_t quads = 0;
    thread_local UiParts parts;
    for (Canvas* c : canvases) {
        const float k = c->ScaleFor(screen_, safeInsets());
        const Frame root = RootFrame(*c, screen_, safeInsets());
        auto visit = [&](const UiElement& e) {
            if (std::find(leaveOut.begin(), leaveOut.end(), e.object) != leaveOut.end()) return;
            quads += e.parts->images.size();
            for (const Text* tx : e.parts->texts) {
                scratch.quads.clear();
                AppendText(scratch, font, *tx, e.screen, e.scale, 1, e.unscaled);
                quads += scratch.quads.size();
            }
        };
        WalkElement(&c->object(), root, 1.0f, k, screen_, true, true, parts, visit, true);
    }
    return quads;
}

UiDrawList Ui::BuildDrawList() const {
    UiDrawList list;
    BuildDrawList(list);
    return list;
}

void Ui::BuildDrawList(UiDrawList& list) const {
    list.quads.clear();
    list.screen = screen_;
    const Font& font = Font::Shared();
    WalkAll(RootCanvases(), screen_, safeInsets(), true, [&](const UiElement& e) {
        for (const Image* im : e.parts->images) {
            Color col = im->color;
            if (auto* b = e.object->Get<Button>()) {
                // The button's own tint: darker while pressed, faded while it takes no presses.
                if (!Takes(*b)) col = {col.r * 0.78f, col.g * 0.78f, col.b * 0.78f, col.a * 0.5f};
                else if (b->pressed()) col = {col.r * 0.78f, col.g * 0.78f, col.b * 0.78f, col.a};
            }
            col.a *= e.alpha;
            AppendImage(list, *im, e.screen, col);
        }
        for (const Text* tx : e.parts->texts) AppendText(list, font, *tx, e.screen, e.scale, e.alpha, e.unscaled);
    });
    // The focus ring goes over everything, a little outside the button.
    if (Button* b = focusShown_ ? focused() : nullptr; b && b->object().Get<RectTransform>()) {
        UiRect r = ScreenRect(*b->object().Get<RectTransform>());
        Canvas* canvas = CanvasOf(b->object());
        float k = canvas ? canvas->ScaleFor(screen_, safeInsets()) : 1.0f;
        float t = std::max(2.0f, kFocusThickness * k), gap = 3 * k;
        UiRect o{r.x - gap - t, r.y - gap - t, r.width + 2 * (gap + t), r.height + 2 * (gap + t)};
        for (UiRect edge : {UiRect{o.x, o.y, o.width, t}, UiRect{o.x, o.yMax() - t, o.width, t},
                            UiRect{o.x, o.y + t, t, o.height - 2 * t}, UiRect{o.xMax() - t, o.y + t, t, o.height - 2 * t}}) {
            UiQuad q;
            q.rect = edge;
            q.color = kFocusColor;
            list.quads.push_back(std::move(q));
        }
    }
}

} // namespace pt
