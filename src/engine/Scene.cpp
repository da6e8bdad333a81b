// Scene lifecycle: registration of behaviours and of what moves on its own, set-up/start order, frees,
// and the scene's delayed actions.
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Ui.h"

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)), _root(std::make_unique<Element>("<root>")) {
    _root->_scene = this;
}

Scene::~Scene() {
    for (Behaviour* b : _behaviours)
        if (b) b->OnDestroyed();
    _behaviours.clear();
    _root.reset();
}

Element* Scene::Find(const std::string& name) const {
    for (auto& ch : _root->Children())
        if (auto* e = ch->FindChild(name, false)) return e;
    return nullptr;
}

void Scene::Register(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        _behaviours.push_back(b);
        _ticking.push_back({b, c->GetElement()});
        if (b->WantsPhysicsStep()) _physics.push_back(b);
    }
    if (auto* a = dynamic_cast<Accessible*>(c)) _accessibles.push_back(a);
    // Set playing before it joined the scene (a template's animator).
    if (c->IsMoving()) NoteMoving(c);
}

void Scene::NoteMoving(Component* c) {
    if (!c || c->_notedMoving) return;
    c->_notedMoving = true;
    _moving.push_back(c);
}

// False for a listed component that stopped moving, which is then no longer noted as moving.
bool Scene::StillMoving(Component* c) {
    if (c->IsMoving()) return true;
    c->_notedMoving = false;
    return false;
}

bool Scene::AnyMoving() const {
    bool any = false;
    std::erase_if(_moving, [&](Component* c) {
        if (!c || !StillMoving(c)) return true;
        if (!any && c->IsActiveAndEnabled()) any = true;
        return false;
    });
    return any;
}

void Scene::RegisterSubtree(Element* e, std::vector<Behaviour*>& newBehaviours) {
    for (auto& c : e->_components) {
        Register(c.get());
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) newBehaviours.push_back(b);
    }
    for (auto& ch : e->_children) RegisterSubtree(ch.get(), newBehaviours);
}

void Scene::GoLive() {
    _live = true;
    std::vector<Behaviour*> all;
    RegisterSubtree(_root.get(), all);
    for (Behaviour* b : all) {
        b->_setUp = true;
        b->Setup();
    }
    for (Behaviour* b : all) {
        if (b->_started || b->GetElement()->IsDestroyed()) continue;
        b->_started = true;
        b->Start();
    }
}

void Scene::OnComponentAttached(Component* c) {
    if (!_live) return;
    Register(c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->_setUp = true;
        b->Setup();
        _pendingStart.push_back(b);
    }
}

void Scene::OnSubtreeAttached(Element* e) {
    std::vector<Behaviour*> added;
    RegisterSubtree(e, added);
    for (Behaviour* b : added) {
        b->_setUp = true;
        b->Setup();
    }
    _pendingStart.insert(_pendingStart.end(), added.begin(), added.end());
}

void Scene::TickBehaviours() {
    if (!_pendingStart.empty()) {
        auto starting = std::move(_pendingStart);
        _pendingStart.clear();
        for (Behaviour* b : starting) {
            if (!b || b->_started || b->GetElement()->IsDestroyed()) continue;
            b->_started = true;
            b->Start();
        }
    }
    // Walks only the behaviours that tick: one whose tick turned out to be the empty default leaves the
    // list after that first call, so a frame never touches the many that only react.
    // Each entry keeps its element beside it, so the element's flags and the behaviour's are read side by
    // side rather than one through the other.
    size_t n = _ticking.size();
    bool dropped = false;
    for (size_t i = 0; i < n; ++i) {
        auto [b, e] = _ticking[i];
        if (!b || !e->ActiveInHierarchy() || e->IsDestroyed() || !b->enabled || !b->_started) continue;
        b->Tick();
        if (!b->_ticks) {
            _ticking[i].behaviour = nullptr;
            dropped = true;
        }
    }
    if (dropped) std::erase_if(_ticking, [](const Ticking& t) { return !t.behaviour; });
}

void Scene::PhysicsStepBehaviours() {
    size_t n = _physics.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _physics[i];
        if (b && b->_started && b->IsActiveAndEnabled() && !b->GetElement()->IsDestroyed()) b->PhysicsStep();
    }
}

// Animators and particles only do work while they move, so only the moving list is walked: an idle one
// costs nothing until it plays again and tells the scene. Those that stopped leave the list here.
void Scene::UpdateComponents(float dt) {
    size_t n = _moving.size();
    bool dropped = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = _moving[i];
        if (!c) {
            dropped = true;
            continue;
        }
        if (c->WantsUpdate() && c->IsActiveAndEnabled() && !c->GetElement()->IsDestroyed()) c->Update(dt);
        if (!StillMoving(c)) {
            _moving[i] = nullptr;
            dropped = true;
        }
    }
    if (dropped) std::erase(_moving, nullptr);
}

void Scene::Unregister(Element* e) {
    for (auto& c : e->_components) {
        Component* raw = c.get();
        if (auto* b = dynamic_cast<Behaviour*>(raw)) {
            b->OnDestroyed();
            std::replace(_behaviours.begin(), _behaviours.end(), b, static_cast<Behaviour*>(nullptr));
            for (Ticking& t : _ticking)
                if (t.behaviour == b) t.behaviour = nullptr;
            std::replace(_pendingStart.begin(), _pendingStart.end(), b, static_cast<Behaviour*>(nullptr));
            std::replace(_physics.begin(), _physics.end(), b, static_cast<Behaviour*>(nullptr));
        }
        if (raw->_notedMoving)
            std::replace(_moving.begin(), _moving.end(), raw, static_cast<Component*>(nullptr));
        if (auto* a = dynamic_cast<Accessible*>(raw)) std::erase(_accessibles, a);
    }
    for (auto& ch : e->_children) Unregister(ch.get());
    _listsDirty = true;
}

void Destroy(Element* e) {
    if (Scene* scene = e ? e->GetScene() : nullptr) scene->Destroy(e);
}

void Scene::Destroy(Element* e) {
    if (!e || e->IsDestroyed() || e->GetScene() != this) return;
    e->MarkDestroyedRecursive();
    _toFree.push_back(e);
}

int Scene::Delay(Behaviour* owner, float seconds, std::function<void()> action) {
    ElementId oid = owner && owner->GetElement() ? owner->GetElement()->Id() : ElementId{};
    _delays.push_back({++_nextDelayId, owner, oid, _gameTime + double(seconds), std::move(action), false});
    return _nextDelayId;
}

void Scene::CancelDelays(const Behaviour* owner) {
    for (auto& d : _delays)
        if (d.owner == owner) d.cancelled = true;
}

void Scene::RunDelays() {
    size_t n = _delays.size();
    for (size_t i = 0; i < n; ++i) {
        // Only an action that came due asks whether its owner is still there (a freed owner's actions are
        // dropped when it is freed, one destroyed this frame is caught here).
        if (_delays[i].cancelled || _gameTime + 1e-6 < _delays[i].due) continue;
        if (_delays[i].owner) {
            Element* e = Element::Find(_delays[i].ownerElement);
            if (!e || e->IsDestroyed()) {
                _delays[i].cancelled = true;
                continue;
            }
        }
        _delays[i].cancelled = true;
        auto fn = std::move(_delays[i].action);
        fn();  // may add delays: the vector can grow, so only indexes are kept
    }
    std::erase_if(_delays, [](const DelayedAction& d) { return d.cancelled; });
}

int Scene::FreeDestroyed() {
    if (_toFree.empty()) return 0;
    auto list = std::move(_toFree);
    _toFree.clear();
    std::vector<ElementId> ids;
    ids.reserve(list.size());
    for (Element* e : list) ids.push_back(e->Id());
    int freed = 0;
    for (ElementId id : ids) {
        Element* e = Element::Find(id);
        if (!e || !e->_parent) continue;
        Unregister(e);
        e->_parent->DetachChild(e);  // the returned owner frees the subtree here
        ++freed;
    }
    if (freed > 0)
        std::erase_if(_delays,
                      [](const DelayedAction& d) { return d.owner && !Element::Find(d.ownerElement); });
    if (_listsDirty) {
        std::erase(_behaviours, nullptr);
        std::erase_if(_ticking, [](const Ticking& t) { return !t.behaviour; });
        std::erase(_pendingStart, nullptr);
        std::erase(_physics, nullptr);
        std::erase(_moving, nullptr);
        _listsDirty = false;
    }
    return freed;
}

}  // namespace engine
