/*
 * Fills a soldier's label once through SetUI, then keeps it current: UpdateUI sets the bar after a
 * health change and Update turns the label each frame. The player gets a fixed name and no flag,
 * while others draw both at random from the Database lists. Each widget reference may be unset and
 * is checked before use.
 */
#include "game/soldiers/soldier_ui.hpp"

#include <string>

#include "game/flow/database.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/random.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"

void SoldierUI::SetUI(rt::Color color, int32_t level, bool isPlayer) {
    if (isPlayer) {
        if (nameText) {
            // Without the flag beside it the name moves to x = 0; its height stays as laid out.
            if (auto* rect = nameText->GetComponent<rt::RectTransform>())
                rect->SetAnchoredPosition({0.0f, rect->anchoredPosition().y});
            nameText->text = "You";
        }
        if (countryImage) countryImage->gameObject().SetActive(false);
    } else {
        Database& database = Database::Instance(world());
        const std::vector<std::string>& names = database.GetNamesData();
        const std::vector<std::string>& countries = database.GetCountriesData();
        // Draw order is name first, then flag; an empty list draws nothing rather than read past it.
        if (!names.empty()) {
            // Drawn even when nameText is unset, so the random sequence does not depend on which
            // widgets a label has.
            const int pick = random().Range(0, static_cast<int>(names.size()));
            if (nameText) nameText->text = names[static_cast<size_t>(pick)];
        }
        if (!countries.empty()) {
            const int pick = random().Range(0, static_cast<int>(countries.size()));
            // The draw covers the country list, so an index past a shorter flagList leaves the
            // picture as it was.
            if (countryImage && static_cast<size_t>(pick) < flagList.size()) {
                countryImage->sprite = flagList[static_cast<size_t>(pick)];
                countryImage->preserveAspect = true;
            }
        }
    }
    if (HealthImage) HealthImage->color = color;
    if (levelText) levelText->text = std::to_string(level);
}

void SoldierUI::UpdateUI(int32_t health, int32_t maxHealth) {
    if (!HealthImage) return;
    // A soldier without health (level 0) shows an empty bar, not a division by zero.
    HealthImage->fillAmount =
        maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f;
}

// Only the pitch follows the camera: a label at (3, 2, 10) under a camera at height 12 looks at
// (3, 12, -90), wherever the camera stands in x and z.
void SoldierUI::Update() {
    rt::Camera* camera = rt::Camera::main(world());
    if (camera == nullptr) return;
    rt::Transform& label = transform();
    const glm::vec3 p = label.position();
    // A fixed heading towards the screen, tilted to the camera's height.
    label.LookAt({p.x, camera->transform().position().y, p.z - 100.0f});
}

void SoldierUI::Declare(rt::Declaration<SoldierUI>& d) {
    d.Field("HealthImage", &SoldierUI::HealthImage)
        .Field("nameText", &SoldierUI::nameText)
        .Field("countryText", &SoldierUI::countryText)
        .Field("levelText", &SoldierUI::levelText)
        .Field("countryImage", &SoldierUI::countryImage)
        .Field("flagList", &SoldierUI::flagList);
}
