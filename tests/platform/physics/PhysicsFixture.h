/*
 * Gives physics tests an engine with its world, builders for moving, trigger and static boxes, and
 * one list of the notices those boxes receive. A test builds its boxes, calls frames() to advance
 * time, then compares changes() or count() with what it expects. Each builder attaches a log
 * writing to the same list, so the list also shows the order of delivery between objects.
 */
#pragma once

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes every trigger and contact notice its object gets as "<object> <hook> <other object>".
class NoticeLog : public kr::Component {
public:
    explicit NoticeLog(std::vector<std::string>& out) : out_(&out) {}

    void onVolumeEnter(kr::Collider& other) override { add("enter", other); }
    void onVolumeStay(kr::Collider& other) override { add("stay", other); }
    void onVolumeExit(kr::Collider& other) override { add("exit", other); }
    void onContactEnter(const kr::Contact& c) override { addContact("contact-enter", c); }
    void onContactStay(const kr::Contact& c) override { addContact("contact-stay", c); }
    void onContactExit(const kr::Contact& c) override { addContact("contact-exit", c); }

    // Overwritten by each contact hook, exits included. It is a copy, but its pointer to the other
    // collider is good only while that collider exists.
    kr::Contact lastContact;

private:
    void add(const char* hook, kr::Collider& other) {
        out_->push_back(object().name() + " " + hook + " " + other.object().name());
    }
    void addContact(const char* hook, const kr::Contact& c) {
        lastContact = c;
        add(hook, *c.other);
    }
    std::vector<std::string>* out_;
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    kr::Engine engine;
    // Bound to the engine above, so it must stay declared after it: members are initialised in
    // order of declaration.
    kr::PhysicsWorld& world = kr::PhysicsWorld::of(engine);
    std::vector<std::string> notices;

    kr::Scene& scene() { return engine.scene(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.runFrame(kFrame);
        }
    }

    // A dynamic box body with gravity off, so tests control its motion exactly.
    kr::SceneObject& movingBox(const std::string& name, const kr::Vec3& position, const kr::Vec3& velocity,
                               int layer = kr::PhysicsLayers::Default) {
        kr::SceneObject& o = scene().createObject(name);
        o.setLayer(layer);
        o.node().setPosition(position);
        auto& body = o.addComponent<kr::PhysicsBody>();
        body.setUseGravity(false);
        body.setFreezeRotation(true);
        body.setVelocity(velocity);
        // The size is the full extent, so the faces lie 0.5 from the position.
        o.addComponent<kr::BoxCollider>(kr::Vec3{1, 1, 1});
        o.addComponent<NoticeLog>(notices);
        return o;
    }

    kr::SceneObject& triggerBox(const std::string& name, const kr::Vec3& position, const kr::Vec3& size,
                                int layer = kr::PhysicsLayers::Default) {
        kr::SceneObject& o = scene().createObject(name);
        o.setLayer(layer);
        o.node().setPosition(position);
        auto& box = o.addComponent<kr::BoxCollider>(size);
        box.setTrigger(true);
        o.addComponent<NoticeLog>(notices);
        return o;
    }

    kr::SceneObject& staticBox(const std::string& name, const kr::Vec3& position, const kr::Vec3& size,
                               int layer = kr::PhysicsLayers::Default) {
        kr::SceneObject& o = scene().createObject(name);
        o.setLayer(layer);
        o.node().setPosition(position);
        o.addComponent<kr::BoxCollider>(size);
        o.addComponent<NoticeLog>(notices);
        return o;
    }

    // Counts whole-string matches, so "kart enter zone" does not also count "kart contact-enter
    // zone".
    int count(const std::string& notice) const {
        int n = 0;
        for (const auto& s : notices) {
            n += s == notice ? 1 : 0;
        }
        return n;
    }
    // Notices other than stays, in order.
    std::vector<std::string> changes() const {
        std::vector<std::string> out;
        for (const auto& s : notices) {
            // Both searches are needed: in "contact-stay" a hyphen stands before "stay", so " stay
            // " does not match it. The spaces also keep notices about an object whose name merely
            // contains "stay".
            if (s.find(" stay ") == std::string::npos && s.find(" contact-stay ") == std::string::npos) {
                out.push_back(s);
            }
        }
        return out;
    }
};
