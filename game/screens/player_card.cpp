/*
 * Highlights a card by giving its background the active colour and switching on the border's whole
 * game object. Either image may be absent, in which case its half is skipped.
 */
#include "game/screens/player_card.hpp"

#include "runtime/ui/image.hpp"

void PlayerCard::ActivatePlayer() {
    if (BGImage) BGImage->color = activeColor;
    if (BorderImage) BorderImage->gameObject().SetActive(true);
}

void PlayerCard::Declare(rt::Declaration<PlayerCard>& d) {
    d.Field("inactiveColor", &PlayerCard::inactiveColor)
        .Field("activeColor", &PlayerCard::activeColor)
        .Field("BGImage", &PlayerCard::BGImage)
        .Field("BorderImage", &PlayerCard::BorderImage)
        .Operation("ActivatePlayer", &PlayerCard::ActivatePlayer);
}
