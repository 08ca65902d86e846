/*
 * Start and Reset hide and centre both parts; the clip event then shows the parachute, never the
 * box.
 */
#include "merge/AirDrop.h"

#include "engine/ui/RectTransform.h"

void AirDrop::Reset() {
    for (auto* part : {parachute.get(), box.get()}) {
        if (!part) continue;
        part->gameObject()->SetActive(false);
        part->set_anchoredPosition({0, 0});
    }
}

void AirDrop::TrunOnParachute() {
    if (parachute) parachute->gameObject()->SetActive(true);
}
