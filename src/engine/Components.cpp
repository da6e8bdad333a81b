// Particle simulation and drawing, the main camera lookup and one-shot audio.
#include "engine/Components.h"

#include <algorithm>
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
    // One generator with a fixed seed serves every effect, so the same order of draws gives the
    // same numbers in each run.
    static std::minstd_rand gen{12345};
    return gen;
}
float Rand(float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(VisualRandom());
}
}  // namespace

// Adds a burst to the particles still in flight rather than replacing them. The play count rises
// even when reduced motion leaves the burst out.
void ParticleEffect::Play() {
    ++_playCount;
    if (Element* e = GetElement(); e && e->GetScene()) e->GetScene()->NoteMoving(this);
    // With reduced motion no particles are made: restarting the fade lets Draw tint the whole
    // rectangle while Update ages it over one lifetime.
    if (Engine::Get().ReducedMotion()) {
        _fadeAge = 0;
        _fadeLife = lifetime;
        return;
    }
    for (int i = 0; i < burstCount; ++i) {
        float angle = Rand(0.f, 2.f * float(M_PI));
        float v = speed * Rand(0.45f, 1.f);
        // Colours go round the palette in turn: with three colours, particle 4 takes index 1.
        Color c = palette.empty() ? color : palette[size_t(i) % palette.size()];
        // Every particle starts at the centre with an extra upward push of 0.35 of the speed, and
        // lifetimes vary from 70 to 100 percent so that the burst thins out gradually.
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
    // Clamping makes the age land exactly on the fade's life, which is the test Draw uses to stop
    // painting it.
    if (_fadeAge < _fadeLife) _fadeAge = std::min(_fadeLife, _fadeAge + dt);
    for (auto& p : _particles) {
        p.age += dt;
        // Positions have y pointing up, so a negative gravity pulls particles down. The new
        // velocity already counts in this step's move.
        p.vel.y += gravity * dt;
        p.pos += p.vel * dt;
        p.spin += dt * 6.f;
    }
    // Particles at the end of their life go here, before the next Draw, where their fade would
    // otherwise turn negative.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleEffect::Draw(DrawContext& ctx, const platform::RectF& px) {
    float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    auto& painter = ctx.painter;
    if (_fadeAge < _fadeLife) {
        const Color c = palette.empty() ? color : palette.front();
        // The remaining share is squared below, so the tint drops quickly at first: halfway
        // through, its alpha is 0.35 * 0.25, about 0.09 of the colour's own.
        const float left = 1.f - _fadeAge / _fadeLife;
        painter.FillRoundedRect(px, std::min(px.w, px.h) * 0.2f, c.WithAlpha(c.a * 0.35f * left * left));
    }
    for (auto& p : _particles) {
        float fade = 1.f - p.age / p.life;
        Color c = p.color.WithAlpha(p.color.a * fade);
        // Painter y grows downwards, hence the minus for y only.
        float x = cx + p.pos.x * ctx.unitsToPx, y = cy - p.pos.y * ctx.unitsToPx;
        float s = p.size * ctx.unitsToPx * (0.5f + 0.5f * fade);
        ParticleShape kind = shape;
        // A mixed burst alternates by the flag set in Play: even particles are chips, odd ones
        // dots.
        if (kind == ParticleShape::Mixed) kind = p.square ? ParticleShape::Confetti : ParticleShape::Dot;
        switch (kind) {
            case ParticleShape::Confetti: {
                // Mixed bursts keep flat chips; confetti narrows and widens as it turns over.
                float w = shape == ParticleShape::Mixed
                              ? s
                              : s * (0.25f + 0.75f * std::fabs(std::cos(p.spin * 1.7f)));
                // Save and Restore keep this chip's move and turn from carrying over to whatever
                // is drawn next.
                painter.Save();
                painter.Translate(x, y);
                painter.Rotate(p.spin);
                painter.FillRoundedRect({-w * 0.5f, -s * 0.3f, w, s * 0.6f}, s * 0.1f, c);
                painter.Restore();
                break;
            }
            case ParticleShape::Star: {
                float pts[20];
                // Ten corners, 36 degrees apart, alternate between the outer and inner radius,
                // which gives five points.
                for (int k = 0; k < 10; ++k) {
                    float r = (k % 2 == 0 ? 0.6f : 0.26f) * s;
                    float a = p.spin + float(k) * float(M_PI) / 5.f;
                    pts[2 * k] = x + r * std::cos(a);
                    pts[2 * k + 1] = y + r * std::sin(a);
                }
                painter.FillPolygon(pts, 10, c);
                break;
            }
            default:
                painter.FillCircle(x, y, s * 0.45f, c);
                break;
        }
    }
}

// Draws the points of the LineRenderer on the same element, relative to the rectangle's centre, as
// dots or as one stroke. World-space lines are skipped.
void LineGraphic::Draw(DrawContext& ctx, const platform::RectF& px) {
    const Element* e = GetElement();
    const auto* line = e ? e->GetComponent<LineRenderer>() : nullptr;
    if (!line || line->useWorldSpace || line->positions.empty() || color.a <= 0.001f) return;
    const float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    const float w = width * ctx.unitsToPx;
    size_t count = line->positions.size();
    // A closed outline repeats its first point: one dot there is enough.
    if (dots && count > 1 && glm::length(line->positions.back() - line->positions.front()) < 1e-4f) --count;
    // A turn about the screen's axis alone, for dots, is rounded to whole pixels at the outermost dot.
    const Quat& turn = e->localRotation;
    // With x and y of the quaternion near zero the turn is purely about z, so a plain 2D rotation
    // can replace it.
    bool flat = dots && std::abs(turn.x) < 1e-6f && std::abs(turn.y) < 1e-6f;
    float cosA = 1.f, sinA = 0.f;
    if (flat) {
        float reach = 0.f;
        for (size_t i = 0; i < count; ++i)
            reach = std::max(reach, glm::length(Vec2(line->positions[i].x, line->positions[i].y)));
        const float reachPx = reach * ctx.unitsToPx;
        float angle = 2.f * std::atan2(turn.z, turn.w);
        // The outermost dot moves along its arc in whole pixels: at a reach of 100 px, 0.123 rad
        // becomes 12 / 100 = 0.12. The guard also avoids dividing by a zero reach.
        if (reachPx >= 1.f) angle = std::round(angle * reachPx) / reachPx;
        cosA = std::cos(angle);
        sinA = std::sin(angle);
    }
    _scratch.clear();
    for (size_t i = 0; i < count; ++i) {
        const Vec3& p = line->positions[i];
        Vec3 q = flat ? Vec3(p.x * cosA - p.y * sinA, p.x * sinA + p.y * cosA, p.z) : turn * p;
        float x = cx + q.x * ctx.unitsToPx, y = cy - q.y * ctx.unitsToPx;
        if (dots)
            ctx.painter.FillCircle(x, y, w * 0.5f, color);
        else {
            _scratch.push_back(x);
            _scratch.push_back(y);
        }
    }
    // Four floats are two points, the least that makes a line.
    if (!dots && _scratch.size() >= 4)
        ctx.painter.StrokePolyline(_scratch.data(), int(_scratch.size() / 2), w, color);
}

// The first enabled camera found under the scene's root wins; callers must expect null when there
// is no scene or no such camera.
Camera* Camera::Main() {
    Scene* s = Engine::Get().CurrentScene();
    if (!s) return nullptr;
    for (auto* c : s->Root()->GetComponentsInChildren<Camera>(false))
        if (c->enabled) return c;
    return nullptr;
}

// The play is counted before the checks, so it counts even without a clip or an audio device.
void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    ++_plays;
    if (!clip) return;
    if (auto* audio = platform::GetServices().audio) audio->Play(clip->id, volumeScale);
}

}  // namespace engine
