// Small engine components: particle bursts, line renderers, physics data, camera, materials, audio.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ui.h"

namespace engine {

struct AudioClip;

// What a particle looks like: rounded chips and dots in turn, paper confetti that flutters as it turns,
// five-pointed stars, or dots.
enum class ParticleShape { Mixed, Confetti, Star, Dot };

// A burst of small shapes flying out of the element's centre and fading; drawn in its canvas.
class ParticleEffect : public Graphic {
  public:
    ParticleShape shape = ParticleShape::Mixed;
    int burstCount = 24;
    float lifetime = 0.9f;       // seconds
    float speed = 420.f;         // layout units per second
    float size = 16.f;           // layout units
    float gravity = -900.f;      // layout units per second squared (negative pulls down)
    std::vector<Color> palette;  // empty: the graphic colour

    // Starts a new burst (the engine's visual generator, not the game's shared one). With reduced motion
    // (Engine::ReducedMotion) nothing flies: the rectangle glows in the first colour and fades out.
    void Play();
    int PlayCount() const { return _playCount; }
    bool IsAlive() const { return !_particles.empty() || _fadeAge < _fadeLife; }
    bool IsMoving() const override { return IsAlive(); }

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
    float _fadeAge = 0, _fadeLife = 0;  // the fade that stands in for a burst
};

class LineRenderer : public Component {
  public:
    bool useWorldSpace = true;
    void SetPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
    int PositionCount() const { return int(positions.size()); }
    void SetPosition(int i, Vec3 p) { positions.at(size_t(i)) = p; }
    std::vector<Vec3> positions;
};

// Draws the line renderer on the same element, as a line or as a dot at every point. Only local-space
// lines are drawn: their points are layout units from the centre of the element's rectangle (y up),
// turned by the element's own rotation and scaled with the element. Dots turning in the screen's plane
// are drawn at the turn rounded to steps that move the outermost dot one pixel: a slow spin then repaints
// only when a dot has moved, not at every frame.
class LineGraphic : public Graphic {
  public:
    float width = 6.f;  // layout units: the line's width, or each dot's diameter
    bool dots = false;

    void Draw(DrawContext& ctx, const platform::RectF& px) override;

  private:
    std::vector<float> _scratch;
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
    // The offset's own slot (made at zero if missing); it stays valid as long as the material lives, so
    // something that scrolls every frame can keep it rather than look the name up each time.
    Vec2& TextureOffset(const std::string& property) { return _offsets[property]; }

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
