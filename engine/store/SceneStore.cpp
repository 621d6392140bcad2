// The scene's store, as handed in by whoever builds the world (a world built without one, as in
// a small engine test, keeps its values in memory): its frame ends with the scene's, and the
// player is told on screen when progress is not being saved.
#include "engine/runtime/Scene.hpp"
#include "engine/store/IntStore.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace pt {

namespace {

constexpr const char* kNoticeText = "Progress is not being saved";
constexpr double kNoticeSeconds = 6;
// Above every canvas of the game and the video card.
constexpr int kNoticeOrder = 10001;

void ShowNotice(Scene& scene) {
    Object* root = scene.CreateObject("StoreNotice");
    root->KeepAcrossLoads();
    root->Add<Canvas>()->sortOrder = kNoticeOrder;
    Object* line = scene.CreateObject("Line", root);
    auto* rect = line->Add<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->anchoredPosition = {0, 40};
    rect->sizeDelta = {-40, 50};
    auto* text = line->Add<Text>();
    text->text = kNoticeText;
    text->fontSize = 26;
    text->bold = true;
    text->color = Color{1, 0.85f, 0.3f, 1};
    text->alignment = TextAlignment::MiddleCenter;
    scene.Schedule(*root, kNoticeSeconds, [&scene, handle = root->handle()] {
        if (Object* o = handle.Get()) scene.Remove(o);
    });
}

} // namespace

IntStore& Scene::store() {
    if (!store_) SetStore(IntStore::InMemory(log_));
    return *store_;
}

void Scene::SetStore(std::shared_ptr<IntStore> store) {
    store_ = std::move(store);
    storeNoticeShown_ = false;
    if (!store_) {
        endStoreFrame_ = nullptr;
        return;
    }
    endStoreFrame_ = [this] {
        store_->EndFrame();
        // Said once each time saving stops; the log has the reason.
        const bool saving = store_->saving();
        if (!saving && !storeNoticeShown_) ShowNotice(*this);
        storeNoticeShown_ = !saving;
    };
}

} // namespace pt
