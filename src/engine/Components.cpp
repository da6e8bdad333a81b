// Particle simulation and drawing, the main camera lookup and one-shot audio.
#include "engine/Components.h"

#include <cmath>
#include <random>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "platform/Services.h"

namespace engine {
namespace {
// Visual randomness must not disturb the game's shared generator.
std::minstd_rand& VisualRandom() {
    static std::minstd_rand gen{12345};
    return gen;
}
float Rand(float a, float b) { return std::uniform_real_distribution<float>(a, b)(VisualRandom()); }
}  // namespace

void ParticleEffect::Play() {
    ++_playCount;
    for (int i = 0; i < burstCount; ++i) {
        float angle = Rand(0.f, 2.f * float(M_PI));
        float v = speed * Rand(0.45f, 1.f);
        Color c = palette.empty() ? color : palette[size_t(i) % palette.size()];
        _particles.push_back({{0, 0},
                              {std::cos(angle) * v, std::sin(angle) * v + speed * 0.35f},
                              0.f,
                              lifetime * Rand(0.7f, 1.f),
                              size * Rand(0.6f, 1.2f),
                              Rand(0.f, 6.28f),
                              c,
                              (i % 2) == 0});
    }
}

void ParticleEffect::Update(float dt) {
    for (auto& p : _particles) {
        p.age += dt;
        p.vel.y += gravity * dt;
        p.pos += p.vel * dt;
        p.spin += dt * 6.f;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleEffect::Draw(DrawContext& ctx, const platform::RectF& px) {
    float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    for (auto& p : _particles) {
        float fade = 1.f - p.age / p.life;
        Color c = p.color.WithAlpha(p.color.a * fade);
        float x = cx + p.pos.x * ctx.unitsToPx, y = cy - p.pos.y * ctx.unitsToPx;
        float s = p.size * ctx.unitsToPx * (0.5f + 0.5f * fade);
        if (p.square) {
            ctx.painter.Save();
            ctx.painter.Translate(x, y);
            ctx.painter.Rotate(p.spin);
            ctx.painter.FillRoundedRect({-s * 0.5f, -s * 0.3f, s, s * 0.6f}, s * 0.1f, c);
            ctx.painter.Restore();
        } else {
            ctx.painter.FillCircle(x, y, s * 0.45f, c);
        }
    }
}

Camera* Camera::Main() {
    Scene* s = Engine::Get().CurrentScene();
    if (!s) return nullptr;
    for (auto* c : s->Root()->GetComponentsInChildren<Camera>(false))
        if (c->enabled) return c;
    return nullptr;
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    ++_plays;
    if (!clip) return;
    if (auto* audio = platform::GetServices().audio) audio->Play(clip->pcm, volumeScale);
}

}  // namespace engine
