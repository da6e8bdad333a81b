// Small engine components: particle bursts, line renderers, physics data, camera, materials, audio.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ui.h"

namespace engine {

struct AudioClip;

// A burst of small shapes flying out of the element's centre and fading; drawn in its canvas.
class ParticleEffect : public Graphic {
public:
    int burstCount = 24;
    float lifetime = 0.9f;      // seconds
    float speed = 420.f;        // layout units per second
    float size = 16.f;          // layout units
    float gravity = -900.f;     // layout units per second squared (negative pulls down)
    std::vector<Color> palette; // empty: the graphic colour

    // Starts a new burst (the engine's visual generator, not the game's shared one).
    void Play();
    int PlayCount() const { return _playCount; }
    bool IsAlive() const { return !_particles.empty(); }

    bool WantsUpdate() const override { return true; }
    void Update(float dt) override;
    void Draw(DrawContext& ctx, const platform::RectF& px) override;

private:
    struct Particle {
        Vec2 pos, vel;
        float age, life, size, spin;
        Color color;
        bool square;
    };
    std::vector<Particle> _particles;
    int _playCount = 0;
};

class LineRenderer : public Component {
public:
    bool useWorldSpace = true;
    void SetPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
    int PositionCount() const { return int(positions.size()); }
    void SetPosition(int i, Vec3 p) { positions.at(size_t(i)) = p; }
    std::vector<Vec3> positions;
};

class RigidBody : public Component {
public:
    bool isKinematic = false;
};

class CharacterJoint : public Component {
public:
    bool enableProjection = false;
    float projectionDistance = 0.1f;
};

class Camera : public Component {
public:
    // The first enabled camera of the current scene, or null.
    static Camera* Main();
};

// A material's texture offsets by property name.
class Material {
public:
    Vec2 GetTextureOffset(const std::string& property) const {
        auto it = _offsets.find(property);
        return it == _offsets.end() ? Vec2{0, 0} : it->second;
    }
    void SetTextureOffset(const std::string& property, Vec2 v) { _offsets[property] = v; }

private:
    std::map<std::string, Vec2> _offsets;
};

class Renderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
    // This renderer's own copy of the material, made on first use, so others sharing it are unaffected.
    Material& OwnMaterial() {
        if (!_own) _own = std::make_shared<Material>(*sharedMaterial);
        return *_own;
    }

private:
    std::shared_ptr<Material> _own;
};

// Plays clips once through the platform's audio device.
class AudioSource : public Component {
public:
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.f);
    int PlayCount() const { return _plays; }

private:
    int _plays = 0;
};

}  // namespace engine
