/*
 * Turns a button's operation into a store page: each one passes its own bundle id to a shared
 * opener, which builds the link and hands it to the device. No state is kept between presses.
 */
#include "game/ads/Promos.hpp"

#include "engine/device/Device.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void Promos::Describe(TypeBuilder<Promos>& t) {
    t.Op("AlderPromo", &Promos::AlderPromo);
    t.Op("BirchPromo", &Promos::BirchPromo);
    t.Op("CedarPromo", &Promos::CedarPromo);
    t.Op("DogwoodPromo", &Promos::DogwoodPromo);
    t.Op("ElmPromo", &Promos::ElmPromo);
}

void Promos::AlderPromo() { Open(ALDER_BUNDLE_ID); }
void Promos::BirchPromo() { Open(BIRCH_BUNDLE_ID); }
void Promos::CedarPromo() { Open(CEDAR_BUNDLE_ID); }
void Promos::DogwoodPromo() { Open(DOGWOOD_BUNDLE_ID); }
void Promos::ElmPromo() { Open(ELM_BUNDLE_ID); }

// The id goes in unescaped, which suits package names of letters and dots.
std::string Promos::StoreLink(std::string_view bundleId) { return "market://details?id=" + std::string(bundleId); }

void Promos::Open(std::string_view bundleId) { scene().device().OpenAddress(StoreLink(bundleId)); }

} // namespace pt
