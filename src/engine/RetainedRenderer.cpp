// Frame-to-frame comparison of display lists, damage rectangles and the layered repaint.
#include "engine/RetainedRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {
namespace {

using platform::RectF;

// More rectangles than this are merged pairwise, the pair that adds the least area first.
constexpr size_t MAX_RECTS = 6;
// Damage covering more than this share of the frame repaints the whole frame.
constexpr double FULL_SHARE = 0.6;

double Area(const RectF& r) {
    return double(r.w) * double(r.h);
}

RectF Union(const RectF& a, const RectF& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The union of the bounds of commands [first, first + count).
RectF Bounds(const DisplayList& list, uint32_t first, uint32_t count) {
    RectF u{};
    bool any = false;
    for (uint32_t i = first; i < first + count; ++i) {
        const RectF& b = list.Commands()[i].bounds;
        if (b.w <= 0 || b.h <= 0) continue;
        u = any ? Union(u, b) : b;
        any = true;
    }
    return any ? u : RectF{};
}

// `r` grown to whole pixels and cut to the frame; empty when nothing of it is inside.
RectF WholePixels(const RectF& r, int widthPx, int heightPx) {
    if (r.w <= 0 || r.h <= 0) return {};
    float x0 = std::max(0.f, std::floor(r.x)), y0 = std::max(0.f, std::floor(r.y));
    float x1 = std::min(float(widthPx), std::ceil(r.x + r.w));
    float y1 = std::min(float(heightPx), std::ceil(r.y + r.h));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void RetainedRenderer::AddDamage(const RectF& r, bool overlay) {
    const DisplayList& list = _lists[_cur];
    const RectF px = WholePixels(r, list.Width(), list.Height());
    if (px.w <= 0) return;
    _damage.push_back(px);
    if (overlay)
        _overlayDamage.push_back(px);
    else
        _backdropDamaged = true;
}

// Changes between the last frame's list and this one's, graphic by graphic, call by call.
void RetainedRenderer::Diff(size_t backdropItems) {
    const DisplayList& prev = _lists[1 - _cur];
    const DisplayList& cur = _lists[_cur];
    const auto& pi = prev.Items();
    const auto& ci = cur.Items();
    _prevIndex.clear();
    for (uint32_t j = 0; j < pi.size(); ++j) _prevIndex.emplace_back(pi[j].key, j);
    std::sort(_prevIndex.begin(), _prevIndex.end(), [](auto& a, auto& b) { return a.first < b.first; });
    _matched.assign(pi.size(), 0);

    _prevAt.assign(pi.size(), 0);
    size_t cursor = 0;
    long lastMatched = -1;
    for (size_t i = 0; i < ci.size(); ++i) {
        const auto& item = ci[i];
        const bool above = i >= backdropItems;
        const size_t damageBefore = _damage.size();
        long j = -1;
        if (cursor < pi.size() && pi[cursor].key == item.key) {
            j = long(cursor);
        } else {
            auto it = std::lower_bound(_prevIndex.begin(), _prevIndex.end(), item.key,
                                       [](auto& a, const DrawItemKey& k) { return a.first < k; });
            if (it != _prevIndex.end() && it->first == item.key) j = long(it->second);
        }
        if (j < 0) {
            AddDamage(Bounds(cur, item.first, item.count), above);
            if (_damage.size() > damageBefore) _lowestChange = std::min(_lowestChange, i);
            continue;
        }
        if (j < lastMatched) {
            // Graphics changed their drawing order: what covers what may differ anywhere they overlap.
            _damage.clear();
            _overlayDamage.clear();
            AddDamage({0, 0, float(cur.Width()), float(cur.Height())});
            _backdropDamaged = true;
            _lowestChange = 0;
            return;
        }
        lastMatched = j;
        cursor = size_t(j) + 1;
        _matched[size_t(j)] = 1;
        _prevAt[size_t(j)] = uint32_t(i);
        const auto& old = pi[size_t(j)];
        uint32_t n = std::min(old.count, item.count);
        RectF oldDamage{}, newDamage{};
        for (uint32_t k = 0; k < n; ++k) {
            const auto& a = prev.Commands()[old.first + k];
            const auto& b = cur.Commands()[item.first + k];
            if (a.hash == b.hash && a.bounds == b.bounds) continue;
            // A stroke that grew at its end (a doodle drawing itself) repaints only where it grew.
            if (RectF grown; cur.Extends(b, prev, a, grown)) {
                if (grown.w > 0 && grown.h > 0) newDamage = newDamage.w > 0 ? Union(newDamage, grown) : grown;
                continue;
            }
            // A ring sector whose ends moved (a timer filling) repaints only around its ends.
            if (RectF atStart, atEnd; cur.MovesRingEnds(b, a, atStart, atEnd)) {
                AddDamage(atStart, above);
                AddDamage(atEnd, above);
                continue;
            }
            if (a.bounds.w > 0 && a.bounds.h > 0)
                oldDamage = oldDamage.w > 0 ? Union(oldDamage, a.bounds) : a.bounds;
            if (b.bounds.w > 0 && b.bounds.h > 0)
                newDamage = newDamage.w > 0 ? Union(newDamage, b.bounds) : b.bounds;
        }
        AddDamage(oldDamage, above);
        AddDamage(newDamage, above);
        if (old.count > n) AddDamage(Bounds(prev, old.first + n, old.count - n), above);
        if (item.count > n) AddDamage(Bounds(cur, item.first + n, item.count - n), above);
        if (_damage.size() > damageBefore) _lowestChange = std::min(_lowestChange, i);
    }
    // The layers are the same as the last frame's (or everything is repainted), so a graphic that went
    // away was in the layer its index says. It was drawn just beneath the next graphic that stayed, so it
    // counts as a change of the one before that.
    size_t next = ci.size();
    for (size_t j = pi.size(); j-- > 0;) {
        if (_matched[j]) {
            next = _prevAt[j];
            continue;
        }
        const size_t before = _damage.size();
        AddDamage(Bounds(prev, pi[j].first, pi[j].count), j >= backdropItems);
        if (_damage.size() > before) _lowestChange = std::min(_lowestChange, next > 0 ? next - 1 : 0);
    }
}

template <class Row>
void RetainedRenderer::ForTiles(const RectF& r, Row&& row) const {
    const int rows = int(_beneathTiles.size()) / std::max(_tileCols, 1);
    const int tx0 = std::max(0, int(r.x) / BENEATH_TILE), ty0 = std::max(0, int(r.y) / BENEATH_TILE);
    const int tx1 = std::min(_tileCols - 1, (int(std::ceil(r.x + r.w)) - 1) / BENEATH_TILE);
    const int ty1 = std::min(rows - 1, (int(std::ceil(r.y + r.h)) - 1) / BENEATH_TILE);
    if (tx1 < tx0) return;
    for (int ty = ty0; ty <= ty1; ++ty) row(tx0, tx1, ty);
}

size_t RetainedRenderer::BeneathSplit(platform::Painter& painter, bool straight) {
    const auto& items = _lists[_cur].Items();
    const size_t low = _lowestChange;
    const bool same = low < items.size() && _hadLowest && items[low].key == _lastLowest;
    _hadLowest = low < items.size();
    if (_hadLowest) _lastLowest = items[low].key;
    if (!straight || !painter.KeepsBeneath() || low == 0 || low >= items.size()) {
        _beneathOn = false;
        return 0;
    }
    size_t at = _beneathIndex;
    if (_beneathOn && (at >= items.size() || !(items[at].key == _beneathKey))) {
        at = items.size();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].key == _beneathKey) at = i;
    }
    // The split follows the lowest change once it has stayed on one graphic: at once downwards (the
    // second frame running), upwards only after a while, so that graphics that change in turn, or one
    // that changes now and then beneath one that changes at every frame, do not make the layer anew.
    bool fresh = !_beneathOn || at >= items.size();
    if (!fresh && low != at) {
        _beneathRun = same ? _beneathRun + 1 : 1;
        fresh = low < at ? _beneathRun >= 2 : _beneathRun >= BENEATH_RAISE_FRAMES;
    } else {
        _beneathRun = 0;
    }
    if (fresh) {
        at = low;
        _beneathOn = true;
        _beneathKey = items[at].key;
        _beneathRun = 0;
        const DisplayList& list = _lists[_cur];
        _tileCols = (list.Width() + BENEATH_TILE - 1) / BENEATH_TILE;
        _beneathTiles.assign(size_t(_tileCols) * size_t((list.Height() + BENEATH_TILE - 1) / BENEATH_TILE),
                             0);
    } else if (low < at) {
        // Something beneath the split changed, somewhere inside this frame's damage: the layer's tiles
        // there are painted again.
        for (const RectF& r : _damage)
            ForTiles(r, [&](int tx0, int tx1, int ty) {
                std::fill_n(_beneathTiles.begin() + long(ty * _tileCols + tx0), tx1 - tx0 + 1, uint8_t(0));
            });
    }
    _beneathIndex = at;
    return items[at].first;
}

// Paints the beneath layer (every call before `end`) wherever the tiles under `r` are not yet in it: each
// row's run of missing tiles, with runs of the same width in consecutive rows painted as one rectangle.
void RetainedRenderer::FillBeneath(platform::Painter& painter, size_t end, const RectF& r) {
    const DisplayList& list = _lists[_cur];
    _beneathRuns.clear();
    ForTiles(r, [&](int tx0, int tx1, int ty) {
        for (int tx = tx0; tx <= tx1;) {
            if (_beneathTiles[size_t(ty * _tileCols + tx)]) {
                ++tx;
                continue;
            }
            int last = tx;
            while (last + 1 <= tx1 && !_beneathTiles[size_t(ty * _tileCols + last + 1)]) ++last;
            for (int x = tx; x <= last; ++x) _beneathTiles[size_t(ty * _tileCols + x)] = 1;
            // A run just beneath one of the same span grows that one.
            bool grown = false;
            for (auto& run : _beneathRuns)
                if (run.x0 == tx && run.x1 == last && run.y1 == ty - 1) {
                    run.y1 = ty;
                    grown = true;
                    break;
                }
            if (!grown) _beneathRuns.push_back({tx, last, ty, ty});
            tx = last + 1;
        }
    });
    if (_beneathRuns.empty()) return;
    const auto& eng = Engine::Get();
    painter.SetTarget(platform::Painter::Target::Beneath);
    for (const auto& run : _beneathRuns) {
        const RectF tiles{float(run.x0 * BENEATH_TILE), float(run.y0 * BENEATH_TILE),
                          float((run.x1 - run.x0 + 1) * BENEATH_TILE),
                          float((run.y1 - run.y0 + 1) * BENEATH_TILE)};
        list.Replay(painter, 0, end, WholePixels(tiles, list.Width(), list.Height()), &eng.clearColor);
    }
    painter.SetTarget(platform::Painter::Target::Frame);
}

void RetainedRenderer::MergeDamage(std::vector<RectF>& d) const {
    // Rectangles that overlap, or lie so close that one box costs no more than two, become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < d.size() && !merged; ++i)
            for (size_t j = i + 1; j < d.size(); ++j) {
                RectF u = Union(d[i], d[j]);
                if (Area(u) <= Area(d[i]) + Area(d[j])) {
                    d[i] = u;
                    d.erase(d.begin() + long(j));
                    merged = true;
                    break;
                }
            }
    }
    while (d.size() > MAX_RECTS) {
        size_t bi = 0, bj = 1;
        double best = 1e300;
        for (size_t i = 0; i < d.size(); ++i)
            for (size_t j = i + 1; j < d.size(); ++j) {
                double extra = Area(Union(d[i], d[j])) - Area(d[i]) - Area(d[j]);
                if (extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        d[bi] = Union(d[bi], d[bj]);
        d.erase(d.begin() + long(bj));
    }
    const DisplayList& list = _lists[_cur];
    double total = 0;
    for (auto& r : d) total += Area(r);
    if (total > FULL_SHARE * double(list.Width()) * double(list.Height())) {
        d.clear();
        d.push_back({0, 0, float(list.Width()), float(list.Height())});
    }
}

const std::vector<RectF>& RetainedRenderer::Render(platform::Painter& painter, int widthPx, int heightPx) {
    auto& eng = Engine::Get();
    const DisplayList& prev = _lists[1 - _cur];
    if (prev.Width() != widthPx || prev.Height() != heightPx) _invalid = true;
    DisplayList& list = _lists[_cur];
    list.Reset(widthPx, heightPx, &painter);
    eng.DrawItems(list, widthPx, heightPx);

    // Graphics up to the last backdrop go beneath the overlay.
    const auto& items = list.Items();
    size_t backdropItems = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].backdrop) backdropItems = i + 1;
    DrawItemKey lastBackdrop = backdropItems ? items[backdropItems - 1].key : DrawItemKey{};
    // A graphic that changed layers left its pixels in the other one.
    if (backdropItems != _backdropItems || !(lastBackdrop == _lastBackdrop)) _invalid = true;
    _backdropItems = backdropItems;
    _lastBackdrop = lastBackdrop;
    const size_t split = backdropItems ? items[backdropItems - 1].first + items[backdropItems - 1].count : 0;
    const bool layered = split > 0 && split < list.Commands().size();
    // A painter with a backdrop layer of its own takes backdrops made of tiles only; anything else goes
    // through the overlay.
    bool apart = layered && painter.KeepsBackdropApart();
    for (size_t i = 0; apart && i < split; ++i) {
        const auto& c = list.Commands()[i];
        if (c.op != DisplayList::Op::Tiles && c.bounds.w > 0 && c.bounds.h > 0) apart = false;
    }
    if (apart != _apart) _invalid = true;
    _apart = apart;

    _damage.clear();
    _overlayDamage.clear();
    _backdropDamaged = false;
    _stats = {};
    _stats.commands = list.Commands().size();
    _stats.layered = layered;
    const RectF whole{0, 0, float(widthPx), float(heightPx)};
    _lowestChange = _invalid ? 0 : SIZE_MAX;
    if (_invalid) {
        AddDamage(whole);
        _backdropDamaged = true;
    } else
        Diff(backdropItems);
    if (_damage.empty()) {
        _cur = 1 - _cur;
        return _damage;
    }
    if (!painter.BeginRetainedFrame(widthPx, heightPx)) {
        _damage.clear();
        _overlayDamage.clear();
        AddDamage(whole);
        _backdropDamaged = true;
        _lowestChange = 0;
    }
    _invalid = false;
    MergeDamage(_damage);

    const platform::Color transparent{0, 0, 0, 0};
    const size_t total = list.Commands().size();
    auto count = [&](const RectF& r, size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            const RectF& b = list.Commands()[i].bounds;
            if (b.w > 0 && b.x < r.x + r.w && r.x < b.x + b.w && b.y < r.y + r.h && r.y < b.y + b.h)
                ++_stats.replayed;
        }
    };
    if (apart) {
        // The backdrop layer is given the backdrops again when they changed (the painter moves what it
        // kept rather than repainting); the frame repaints only what changed above them, on a clear ground.
        _stats.layered = true;
        _pendingOverlay.clear();
        if (_backdropDamaged) {
            painter.SetTarget(platform::Painter::Target::Backdrop);
            list.Replay(painter, 0, split, whole, &eng.clearColor);
            count(whole, 0, split);
            painter.SetTarget(platform::Painter::Target::Frame);
        }
        MergeDamage(_overlayDamage);
        for (const RectF& r : _overlayDamage) {
            list.Replay(painter, split, total, r, &transparent);
            count(r, split, total);
            _stats.paintedArea += Area(r);
        }
        painter.EndRetainedFrame(_overlayDamage.data(), int(_overlayDamage.size()));
        _cur = 1 - _cur;
        return _damage;
    }
    // While the backdrops hold still, what changed above them is painted straight into the frame, and the
    // overlay layer is brought up to date only when a backdrop changes and the layer is composited:
    // drawing into the layer and blending it back every frame costs more than the changed parts.
    const bool direct = layered && !_backdropDamaged;
    _stats.layered = layered && !direct;
    if (_backdropDamaged) {
        _overlayDamage.insert(_overlayDamage.end(), _pendingOverlay.begin(), _pendingOverlay.end());
        _pendingOverlay.clear();
    }
    MergeDamage(_overlayDamage);
    if (direct || !layered) {
        _pendingOverlay.insert(_pendingOverlay.end(), _overlayDamage.begin(), _overlayDamage.end());
        MergeDamage(_pendingOverlay);
    }

    if (layered && !direct) {
        // The overlay repaints only what changed in it; the frame takes the backdrops and the overlay
        // wherever anything changed.
        painter.SetTarget(platform::Painter::Target::Overlay);
        for (const RectF& r : _overlayDamage) {
            list.Replay(painter, split, total, r, &transparent);
            count(r, split, total);
            _stats.paintedArea += Area(r);
        }
        painter.SetTarget(platform::Painter::Target::Frame);
        // The overlay is transparent outside what is drawn on it: only those parts are composited, so a
        // step of the backdrop does not blend a frame's worth of empty pixels.
        _overlayContent.clear();
        for (size_t i = backdropItems; i < items.size(); ++i) {
            const RectF b = WholePixels(Bounds(list, items[i].first, items[i].count), widthPx, heightPx);
            if (b.w > 0) _overlayContent.push_back(b);
        }
        MergeDamage(_overlayContent);
    }
    const size_t frameLast = layered && !direct ? split : total;
    // Painted straight into the frame, what lies beneath the lowest graphic that changes is kept in the
    // painter's beneath layer and copied back, rather than repainted at every frame.
    const size_t beneathEnd = BeneathSplit(painter, frameLast == total);
    for (const RectF& r : _damage) {
        // Where little lies beneath, painting it again costs less than bringing the layer up to date.
        if (beneathEnd > 0 && list.CallsIn(0, beneathEnd, r, BENEATH_MIN_CALLS) >= BENEATH_MIN_CALLS) {
            FillBeneath(painter, beneathEnd, r);
            painter.CopyBeneath(r);
            list.Replay(painter, beneathEnd, frameLast, r);
            count(r, beneathEnd, frameLast);
        } else {
            list.Replay(painter, 0, frameLast, r, &eng.clearColor);
            count(r, 0, frameLast);
        }
        if (frameLast < total)
            for (const RectF& c : _overlayContent) {
                const float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
                const float x1 = std::min(r.x + r.w, c.x + c.w), y1 = std::min(r.y + r.h, c.y + c.h);
                if (x1 > x0 && y1 > y0) painter.CompositeOverlay({x0, y0, x1 - x0, y1 - y0});
            }
        _stats.paintedArea += Area(r);
    }
    painter.EndRetainedFrame(_damage.data(), int(_damage.size()));
    _cur = 1 - _cur;
    return _damage;
}

}  // namespace engine
