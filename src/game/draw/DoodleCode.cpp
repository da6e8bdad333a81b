// The doodle race code's bit stream, its text and its reader.
#include "game/draw/DoodleCode.h"

#include <algorithm>

#include "engine/Utf8.h"
#include "game/race/RaceCodeText.h"

namespace game {
namespace {

// The pen position before a doodle's first point. Steps and Decode must start from the same value,
// or every decoded point shifts.
constexpr int GRID_MIDDLE = 128;
// The longest run of ones the reader follows in a Rice or gamma code.
constexpr int MAX_UNARY = 1024;

// FNV-1a over a fixed text and then the first `count` bytes, folded to 16 bits by mixing the upper
// half into the lower. Encode and Decode share it, so a change here makes every existing code fail
// its check.
uint16_t Checksum(const std::vector<uint8_t>& bytes, size_t count) {
    uint32_t h = 2166136261u;
    for (char c : std::string_view("DoodleDerbyDoodles")) h = (h ^ uint8_t(c)) * 16777619u;
    for (size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 16777619u;
    return uint16_t(h ^ (h >> 16));
}

// Interleaves the signs so that short steps either way get small numbers: 0, -1, 1, -2, 2 become
// 0, 1, 2, 3, 4.
uint32_t Zigzag(int v) {
    return v >= 0 ? uint32_t(v) << 1 : (uint32_t(-v) << 1) - 1;
}
int Unzigzag(uint32_t z) {
    return (z & 1) ? -int((z + 1) >> 1) : int(z >> 1);
}

// Collects bits from the highest bit of each byte down, the order in which BitReader takes them
// back.
class BitWriter {
  public:
    std::vector<uint8_t> bytes;
    size_t bits = 0;

    void Put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) Bit((value >> i) & 1);
    }
    void Bit(uint32_t b) {
        // Each new byte starts at zero, so the unused bits of the last one are the zero padding
        // that AtPaddedEnd asks for.
        if (bits % 8 == 0) bytes.push_back(0);
        if (b) bytes.back() |= uint8_t(0x80 >> (bits % 8));
        ++bits;
    }
    // Elias gamma of v >= 1.
    void Gamma(uint32_t v) {
        // `n` is the position of the highest set bit. That many zeros go first, then v itself: 5
        // is written as 00 101.
        int n = 0;
        while ((v >> (n + 1)) != 0) ++n;
        Put(0, n);
        Put(v, n + 1);
    }
    // The quotient v >> k goes out as ones closed by a zero, then the low k bits: 13 with k = 2 is
    // 1110 01.
    void Rice(uint32_t v, int k) {
        for (uint32_t q = v >> k; q > 0; --q) Bit(1);
        Bit(0);
        Put(v & ((1u << k) - 1), k);
    }
};

size_t GammaBits(uint32_t v) {
    int n = 0;
    while ((v >> (n + 1)) != 0) ++n;
    return size_t(2 * n + 1);
}

// Every step of a doodle's points, x then y, zigzagged.
std::vector<uint32_t> Steps(const std::vector<DoodleStroke>& strokes) {
    std::vector<uint32_t> steps;
    // The pen is set once per doodle and not per stroke, so a stroke's first step is measured from
    // the end of the stroke before it.
    int px = GRID_MIDDLE, py = GRID_MIDDLE;
    for (const auto& s : strokes)
        for (DoodlePoint p : s) {
            steps.push_back(Zigzag(int(p.x) - px));
            steps.push_back(Zigzag(int(p.y) - py));
            px = p.x, py = p.y;
        }
    return steps;
}

// The Rice parameter that codes the steps shortest (the least on a tie), and its bits.
std::pair<int, size_t> BestRice(const std::vector<uint32_t>& steps) {
    int best = 0;
    size_t bestBits = SIZE_MAX;
    // k stops at 7 because PutStrokes stores it in 3 bits. The sum mirrors BitWriter::Rice: steps
    // 4 and 15 cost 21 bits at k = 0, 10 at k = 2, 9 at k = 3 and 10 at k = 4, so 3 wins.
    for (int k = 0; k < 8; ++k) {
        size_t bits = 0;
        for (uint32_t v : steps) bits += (v >> k) + 1 + size_t(k);
        if (bits < bestBits) best = k, bestBits = bits;
    }
    return {best, bestBits};
}

class BitReader {
  public:
    // `begin` and `end` are byte positions. The bytes are held by reference and must outlive the
    // reader.
    BitReader(const std::vector<uint8_t>& bytes, size_t begin, size_t end)
        : _b(bytes), _at(begin * 8), _end(end * 8) {}
    bool ok = true;

    uint32_t Get(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) v = (v << 1) | Bit();
        return v;
    }
    uint32_t Bit() {
        // Reading past the end gives zeros and clears `ok` for good, so a caller can read several
        // fields in a row and check once afterwards.
        if (_at >= _end) {
            ok = false;
            return 0;
        }
        uint32_t b = (_b[_at / 8] >> (7 - _at % 8)) & 1;
        ++_at;
        return b;
    }
    uint32_t Gamma() {
        // The one that ends the run of zeros is the value's top bit and is already consumed, so
        // only n more bits are read: 00 101 gives n = 2 and 4 | 1 = 5. The limit of 31 keeps the
        // shift within 32 bits.
        int n = 0;
        while (ok && Bit() == 0)
            if (++n > 31) ok = false;
        if (!ok) return 0;
        return (1u << n) | Get(n);
    }
    uint32_t Rice(int k) {
        // The limit on ones also keeps the value small enough for Decode to add to a coordinate
        // before it checks the range. After a failure the result means nothing and `ok` must be
        // looked at.
        uint32_t q = 0;
        while (ok && Bit() == 1)
            if (++q > MAX_UNARY) ok = false;
        return (q << k) | Get(k);
    }
    // The bits left to the end of the stream are the padding: fewer than 8, all zero.
    bool AtPaddedEnd() const {
        if (!ok || _end - _at >= 8) return false;
        for (size_t i = _at; i < _end; ++i)
            if ((_b[i / 8] >> (7 - i % 8)) & 1) return false;
        return true;
    }

  private:
    const std::vector<uint8_t>& _b;
    size_t _at, _end;
};

// Text shown on screen: valid UTF-8 without control characters (C0, DEL, C1).
bool IsShowable(std::string_view text) {
    return engine::utf8::IsValid(text) && engine::utf8::Clean(text, engine::utf8::TYPED_TEXT) == text;
}

std::string CutToBytes(std::string_view text, size_t bytes) {
    std::string clean = engine::utf8::Clean(text, engine::utf8::TYPED_TEXT);
    if (clean.size() <= bytes) return clean;
    // Steps back over UTF-8 continuation bytes (10xxxxxx), so a character that does not fit goes
    // whole: "abc" and a two-byte character cut to 4 bytes leave "abc".
    size_t cut = bytes;
    while (cut > 0 && (uint8_t(clean[cut]) & 0xC0) == 0x80) --cut;
    return clean.substr(0, cut);
}

void PutStrokes(BitWriter& w, const std::vector<DoodleStroke>& strokes) {
    std::vector<uint32_t> steps = Steps(strokes);
    int k = BestRice(steps).first;
    w.Put(uint32_t(k), 3);
    w.Gamma(uint32_t(strokes.size()));
    size_t i = 0;
    for (const auto& s : strokes) {
        w.Gamma(uint32_t(s.size()));
        // `i` runs on through the steps of all strokes, two per point, in the order Steps made
        // them.
        for (size_t j = 0; j < 2 * s.size(); ++j) w.Rice(steps[i++], k);
    }
}

}  // namespace

// Must count exactly what PutStrokes writes: 3 bits for k, the gamma-coded counts and the
// Rice-coded steps. FitStrokes measures its limit with it.
size_t DoodleCode::StrokeBits(const std::vector<DoodleStroke>& strokes) {
    size_t bits = 3 + GammaBits(uint32_t(std::max<size_t>(strokes.size(), 1)));
    for (const auto& s : strokes) bits += GammaBits(uint32_t(std::max<size_t>(s.size(), 1)));
    return bits + BestRice(Steps(strokes)).second;
}

// Writes the fields in the order and widths in which Decode reads them; change both together.
// Values out of range are replaced or clamped on the way, since Decode turns down a whole code for
// one such value.
std::string DoodleCode::Encode() const {
    BitWriter w;
    w.Put(uint32_t(VERSION), 8);
    w.Put(seed, 32);
    w.Put(uint32_t(flag), 8);
    std::string shortName = CutToBytes(name, MAX_NAME_BYTES);
    w.Put(uint32_t(shortName.size()), 6);
    for (char c : shortName) w.Put(uint8_t(c), 8);
    const size_t count = std::min(doodles.size(), MAX_DOODLES);
    // Picks are written for every doodle or for none; a list of another length is left out.
    const size_t pickCount = picks.size() == count ? count : 0;
    w.Put(uint32_t(pickCount), 2);
    for (size_t i = 0; i < pickCount; ++i) {
        const RacePick& p = picks[i];
        w.Put(uint32_t(p.button >= 0 && p.button <= 4 ? p.button : 0), 3);
        w.Put(uint32_t(p.button > 0 && p.points >= 0 && p.points <= 4 ? p.points : 0), 3);
        w.Put(uint32_t(std::clamp(p.frame, 0, MAX_FRAME)), 14);
    }
    w.Put(uint32_t(count), 2);
    for (size_t i = 0; i < count; ++i) {
        const Doodle& d = doodles[i];
        w.Put(uint32_t(d.row >= 0 && d.row < 25 ? d.row : 0), 5);
        std::string word = Doodle::CleanWord(d.word);
        // A catalogue word is not written as a typed one, because Decode refuses it; the row
        // stands alone.
        if (Doodle::CatalogueRow(word) >= 0) word.clear();
        w.Put(word.empty() ? 0 : 1, 1);
        if (!word.empty()) {
            w.Put(uint32_t(word.size()), 7);
            for (char c : word) w.Put(uint8_t(c), 8);
        }
        w.Put(uint32_t(std::clamp(d.tenths, 1, Doodle::MAX_TENTHS)), 8);
        PutStrokes(w, d.strokes);
    }
    std::vector<uint8_t> b = std::move(w.bytes);
    uint16_t sum = Checksum(b, b.size());
    // The sum covers everything before it and follows low byte first, as Decode puts it together.
    b.push_back(uint8_t(sum));
    b.push_back(uint8_t(sum >> 8));
    return RaceCodeText::ToBase64(b);
}

bool DoodleCode::IsDoodleText(std::string_view text) {
    text = RaceCodeText::CodePart(text);
    // The version byte's top six bits make the first character.
    return !text.empty() && text.front() == RaceCodeText::ToBase64({VERSION}).front();
}

std::optional<DoodleCode> DoodleCode::Decode(std::string_view text, std::string& error) {
    text = RaceCodeText::CodePart(text);
    if (text.empty()) {
        error = "the race code is empty";
        return std::nullopt;
    }
    if (text.size() > MAX_TEXT_LENGTH) {
        error = "the doodle race code is too long (" + std::to_string(text.size()) + " characters, at most " +
                std::to_string(MAX_TEXT_LENGTH) + ")";
        return std::nullopt;
    }
    std::vector<uint8_t> b;
    if (RaceCodeText::FromBase64(text, b) != RaceCodeText::Base64::Ok) {
        error = "this is not a race code (only letters, digits, '-' and '_' make one)";
        return std::nullopt;
    }
    // The size is tested first, since the sum is read from the last two bytes.
    if (b.size() < 12 || Checksum(b, b.size() - 2) != uint16_t(b[b.size() - 2] | b[b.size() - 1] << 8)) {
        error = "the race code is damaged (its check does not match): copy it again whole";
        return std::nullopt;
    }
    // Tested after the check sum, so this message appears only for a code whose check matches.
    if (b[0] != VERSION) {
        error = "the race code was made by another version of the game (code version " +
                std::to_string(b[0]) + ", this game reads doodle races of version " +
                std::to_string(VERSION) + ")";
        return std::nullopt;
    }
    const std::string bad = "the race code is damaged (it holds values no doodle race has)";
    // Leaves out the version byte in front and the two check bytes behind.
    BitReader r(b, 1, b.size() - 2);
    DoodleCode code;
    code.seed = r.Get(32);
    uint32_t flag = r.Get(8);
    size_t nameBytes = r.Get(6);
    if (flag > uint32_t(FlagType::GERMANY) || nameBytes > MAX_NAME_BYTES) {
        error = bad;
        return std::nullopt;
    }
    code.flag = FlagType(flag);
    for (size_t i = 0; i < nameBytes; ++i) code.name += char(r.Get(8));
    size_t pickCount = r.Get(2);
    for (size_t i = 0; r.ok && i < pickCount; ++i) {
        RacePick p;
        p.button = int(r.Get(3));
        p.points = int(r.Get(3));
        p.frame = int(r.Get(14));
        // Button 0 goes with no points, just as Encode writes it.
        if (p.button > 4 || p.points > 4 || (p.button == 0 && p.points != 0)) r.ok = false;
        code.picks.push_back(p);
    }
    size_t count = r.Get(2);
    // At least one doodle is needed, and picks come either for none of them or for each.
    bool ok = r.ok && IsShowable(code.name) && count >= 1 && (pickCount == 0 || pickCount == count);
    for (size_t i = 0; ok && i < count; ++i) {
        Doodle d;
        d.row = int(r.Get(5));
        if (r.Get(1)) {
            size_t wordBytes = r.Get(7);
            ok = wordBytes >= 1 && wordBytes <= MAX_WORD_BYTES;
            for (size_t j = 0; ok && j < wordBytes; ++j) d.word += char(r.Get(8));
            // A word reads only as the drawing screen would have kept it.
            ok = ok && IsShowable(d.word) && Doodle::CleanWord(d.word) == d.word &&
                 Doodle::CatalogueRow(d.word) < 0;
        }
        d.tenths = int(r.Get(8));
        int k = int(r.Get(3));
        size_t strokes = r.Gamma();
        ok = ok && r.ok && d.row < 25 && d.tenths >= 1 && d.tenths <= Doodle::MAX_TENTHS &&
             strokes <= MAX_STROKES;
        int px = GRID_MIDDLE, py = GRID_MIDDLE;
        size_t points = 0;
        for (size_t s = 0; ok && s < strokes; ++s) {
            size_t n = r.Gamma();
            points += n;
            // The running total is tested before any of the stroke's points are read, so a huge
            // count ends here and not in the loop below.
            ok = r.ok && points <= MAX_POINTS;
            DoodleStroke stroke;
            for (size_t j = 0; ok && j < n; ++j) {
                px += Unzigzag(r.Rice(k));
                py += Unzigzag(r.Rice(k));
                ok = r.ok && px >= 0 && px <= 255 && py >= 0 && py <= 255;
                // A point off the grid is still stored, but `ok` is false by then and the whole
                // code is turned down.
                stroke.push_back({uint8_t(px), uint8_t(py)});
            }
            d.strokes.push_back(std::move(stroke));
        }
        // Only the k that the writer would have chosen is accepted, so the same strokes cannot
        // come in several spellings.
        ok = ok && BestRice(Steps(d.strokes)).first == k;
        code.doodles.push_back(std::move(d));
    }
    if (!ok || !r.AtPaddedEnd()) {
        error = bad;
        return std::nullopt;
    }
    return code;
}

std::vector<DoodleStroke> FitStrokes(const std::vector<std::vector<engine::Vec2>>& raw, float tolerance) {
    // A stroke count over the limit keeps the first strokes (the outline is drawn first).
    std::vector<std::vector<engine::Vec2>> kept(
        raw.begin(), raw.begin() + std::ptrdiff_t(std::min(raw.size(), DoodleCode::MAX_STROKES)));
    for (;;) {
        // Each try starts again from the raw samples and not from the last result, so rounding and
        // simplifying errors do not add up.
        std::vector<DoodleStroke> strokes = SimplifyStrokes(kept, tolerance);
        size_t points = 0;
        for (const auto& s : strokes) points += s.size();
        if (points <= DoodleCode::MAX_POINTS && DoodleCode::StrokeBits(strokes) <= DoodleCode::STROKE_BITS)
            return strokes;
        // The added half lets a tolerance of 0 grow as well; from 1 it goes to 2, 3.5 and 5.75.
        tolerance = tolerance * 1.5f + 0.5f;
        // Past the grid's size every stroke is its two ends; drop the last stroke until they fit.
        if (tolerance > 512.f) {
            kept.pop_back();
            // Back at 512, the next failed try passes the limit again at once, so each further
            // round drops one more stroke.
            tolerance = 512.f;
        }
    }
}

}  // namespace game
