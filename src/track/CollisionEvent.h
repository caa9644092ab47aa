#pragma once

#include "platform/core/CallbackList.h"
#include "platform/physics/Contact.h"
#include "platform/scene/Component.h"

namespace kr {

// Forwards the contact notices of its object's body to listener lists wired up by the templates: the
// kart templates send every contact to the controllers' landing, track and opponent handlers.
class CollisionEvent : public Component {
public:
    CallbackList<const Contact&> EOnContactEnter;
    CallbackList<const Contact&> EOnContactStay;
    CallbackList<const Contact&> EOnContactExit;

    void onContactEnter(const Contact& contact) override { EOnContactEnter.invoke(contact); }
    void onContactStay(const Contact& contact) override { EOnContactStay.invoke(contact); }
    void onContactExit(const Contact& contact) override { EOnContactExit.invoke(contact); }
};

} // namespace kr
