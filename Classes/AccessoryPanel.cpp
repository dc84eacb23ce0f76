/*
 * Carries out one press of an accessory control on the accessory's sprite and copies the outcome
 * into whichever shared values its pointers name. Scaling, turning and moving change the node
 * first and read the stored value back from it; reset goes the other way, writing the stored
 * values and then placing the node from them.
 */
#include "AccessoryPanel.h"

#include "GameState.h"

void ApplyAccessoryControl(int control, const Accessory& a) {
    engine::Sprite* n = a.node;
    if (!n) return;
    auto storeScale = [&] {
        if (a.scale) *a.scale = n->getScale();
    };
    switch (control) {
        case 1:
            n->setScale(static_cast<float>(n->getScale() * 1.01));  // no upper limit
            storeScale();
            break;
        case 2: {
            // One step below the floor is the smallest scale reachable.
            const bool above = a.lowFloor ? n->getScale() >= 0.8 : n->getScale() >= 1.0f;
            // With the 1.0 floor, a scale of 1.0 still shrinks to about 0.990; the next press
            // fails the test and leaves it there.
            if (above) n->setScale(static_cast<float>(n->getScale() / 1.01));
            storeScale();
            break;
        }
        case 3:
        case 4:
            if (!a.rotation) break;
            n->setRotation(n->getRotation() + (control == 3 ? a.turn3 : a.turn4));
            *a.rotation = n->getRotation();
            break;
        case 5: {
            const engine::Vec2 reset = LayoutPoint(a.reset);
            if (a.position) *a.position = reset;
            if (a.scale) *a.scale = 1;
            if (a.rotation) *a.rotation = 0;
            n->setPosition(reset);
            if (a.rotation) n->setRotation(*a.rotation);
            // An accessory that stores no scale falls back to a factor of 1, so its node still
            // returns to the plain layout unit.
            n->setScale(LayoutU() * (a.scale ? *a.scale : 1.0f));
            break;
        }
        case 6:
        case 7:
        case 8:
        case 9: {
            // Control 6 adds one to x and 8 takes one away; 9 adds one to y and 7 takes one away.
            const float dx = control == 6 ? 1.0f : control == 8 ? -1.0f : 0.0f;
            const float dy = control == 9 ? 1.0f : control == 7 ? -1.0f : 0.0f;
            n->setPosition(n->getPositionX() + dx, n->getPositionY() + dy);
            if (a.position) {
                // Writes back just the axis that moved, leaving the other stored coordinate
                // untouched.
                if (dx != 0) a.position->x = n->getPositionX();
                if (dy != 0) a.position->y = n->getPositionY();
            }
            break;
        }
        default:
            break;
    }
}
