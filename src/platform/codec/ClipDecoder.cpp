// Ogg Opus decoding through libopusfile, the WAV reader and the devices' table of decoded clips.
#include "platform/codec/ClipDecoder.h"

#include <opusfile.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// Turns the bytes of a sound file into 16-bit samples and keeps the results in a table by id.
// DecodedClips::Load goes through ClipDecoder::Decode, which picks the WAV or the Opus reader by
// the first four bytes. The Opus way first walks the Ogg pages itself and only then lets
// libopusfile decode them; the WAV way walks the RIFF chunks. Both readers fill the output clip
// only once nothing more can fail, so a refused file leaves it untouched.
uint32_t U32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Walks the file's Ogg pages: they must follow one another to the last byte, the last one ending its
// stream. A file cut short would otherwise decode as a shorter clip without complaint.
bool PagesAreWhole(const std::string& b, std::string* why) {
    // An empty or very short string compares unequal here, so it is refused before any byte is
    // indexed.
    if (b.compare(0, 4, "OggS") != 0) {
        if (why) *why = "not an Ogg file";
        return false;
    }
    size_t at = 0;
    bool ended = false;
    while (at < b.size()) {
        // A page header has 27 fixed bytes. Each break in this loop leaves `at` short of the end,
        // which the check after the loop reports as a cut file.
        if (b.size() - at < 27) break;
        if (b.compare(at, 4, "OggS") != 0 || b[at + 4] != 0) {
            if (why) *why = "damaged Ogg page at byte " + std::to_string(at);
            return false;
        }
        // The header's last byte counts the segments. One length byte for each follows, and their
        // sum is the size of the body: lengths 255, 255 and 10 give 520 bytes, so the page is 27 +
        // 3 + 520 = 550 bytes long.
        const size_t segments = uint8_t(b[at + 26]);
        if (b.size() - at - 27 < segments) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += uint8_t(b[at + 27 + i]);
        const size_t end = at + 27 + segments + body;
        if (end > b.size()) break;
        // Flag 0x04 marks the last page of a stream. It is set afresh for each page, so only the
        // file's final page decides.
        ended = (uint8_t(b[at + 5]) & 0x04) != 0;
        at = end;
    }
    if (at < b.size() || !ended) {
        if (why) *why = "the file is cut short (its last Ogg page is missing or incomplete)";
        return false;
    }
    return true;
}

constexpr int RATE = 48000;  // Opus always decodes at 48 kHz

std::string OpusError(int code) {
    switch (code) {
        case OP_ENOTFORMAT:
            return "not an Opus stream";
        case OP_EBADHEADER:
            return "damaged Opus header";
        case OP_EVERSION:
            return "unsupported Opus version";
        case OP_EBADLINK:
        case OP_EBADTIMESTAMP:
            return "damaged Ogg stream";
        case OP_HOLE:
            return "data missing inside the stream";
        case OP_EBADPACKET:
            return "damaged Opus packet";
        case OP_EIMPL:
            return "Opus feature not supported";
        default:
            return "Opus decoding failed (" + std::to_string(code) + ")";
    }
}

}  // namespace

bool ClipDecoder::Decode(const std::string& key, const std::string& bytes, PcmClip& out, std::string* error) {
    // Only the RIFF mark is tested; whatever else comes in, even an empty string, goes to the Opus
    // reader and gets its error from there.
    if (bytes.compare(0, 4, "RIFF") == 0) return DecodeWav(key, bytes, out, error);
    return DecodeOpus(key, bytes, out, error);
}

bool ClipDecoder::DecodeOpus(const std::string& key, const std::string& bytes, PcmClip& out,
                             std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = key + ": " + reason;
        return false;
    };
    std::string why;
    if (!PagesAreWhole(bytes, &why)) return fail(why);
    int code = 0;
    // The stream reads straight from `bytes` without copying them, so they must outlive it.
    // op_free runs on every way out of the method.
    std::unique_ptr<OggOpusFile, void (*)(OggOpusFile*)> file(
        op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &code), &op_free);
    if (!file) return fail(OpusError(code));
    const int channels = op_channel_count(file.get(), 0);
    if (channels < 1 || channels > 2)
        return fail("needs a mono or stereo stream, not " + std::to_string(channels) + " channels");
    // Counted in frames, one sample per channel: 30 s at 48000 Hz is 1440000 frames, which in
    // stereo is 2880000 samples.
    const int64_t maxFrames = int64_t(MAX_SECONDS * RATE);
    // The total may be a negative error code. It then passes this check and reserves nothing, and
    // the limit inside the loop does the work.
    const int64_t total = op_pcm_total(file.get(), -1);
    if (total > maxFrames) return fail("longer than " + std::to_string(int(MAX_SECONDS)) + " s");
    std::vector<int16_t> samples;
    if (total > 0) samples.reserve(size_t(total) * size_t(channels));
    opus_int16 buffer[120 * 48 * 2];  // the longest Opus packet, 120 ms, in stereo
    for (;;) {
        int link = 0;
        // op_read takes the buffer's size in values over both channels but returns frames per
        // channel, hence the multiplication by `channels` when appending.
        const int frames = op_read(file.get(), buffer, int(sizeof buffer / sizeof buffer[0]), &link);
        if (frames == 0) break;
        // A hole in the data comes back as a negative code too, so a clip with a gap is refused
        // rather than joined over it.
        if (frames < 0) return fail(OpusError(frames));
        // An Ogg file may chain several streams with their own channel counts. Only the first was
        // checked above, and one clip holds one layout.
        if (op_channel_count(file.get(), link) != channels)
            return fail("the channel count changes inside the file");
        if (int64_t(samples.size() / size_t(channels)) + frames > maxFrames)
            return fail("longer than " + std::to_string(int(MAX_SECONDS)) + " s");
        samples.insert(samples.end(), buffer, buffer + size_t(frames) * size_t(channels));
    }
    out.key = key;
    out.channels = channels;
    out.sampleRate = RATE;
    out.samples = std::move(samples);
    return true;
}

bool ClipDecoder::DecodeWav(const std::string& key, const std::string& b, PcmClip& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = key + ": " + why;
        return false;
    };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return fail("not a RIFF/WAVE file");
    int channels = 0, rate = 0, bits = 0;
    // The first chunk follows the 12 bytes of RIFF, size and WAVE.
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t len = U32(b, at + 4);
        size_t body = at + 8;
        // The loop's condition keeps `body` within the file, so the subtraction cannot wrap, and
        // comparing this way round avoids overflow with a huge `len`.
        if (len > b.size() - body) return fail("chunk '" + id + "' runs past the end of the file");
        if (id == "fmt ") {
            if (len < 16) return fail("fmt chunk too short");
            if (U16(b, body) != 1) return fail("only PCM WAV files are supported");
            channels = U16(b, body + 2);
            rate = int(U32(b, body + 4));
            bits = U16(b, body + 14);
        } else if (id == "data") {
            // Without an earlier fmt chunk the channels are still 0 and fail here. This also
            // guards the division by `channels` below.
            if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000 || bits != 16)
                return fail("needs 16-bit PCM, mono or stereo, with a fmt chunk before the data");
            out.key = key;
            out.channels = channels;
            out.sampleRate = rate;
            // Whole frames only: a stereo chunk cut after a left sample drops it.
            const size_t count = len / 2 / size_t(channels) * size_t(channels);
            out.samples.resize(count);
            if (count) std::memcpy(out.samples.data(), b.data() + body, count * 2);
            return true;
        }
        // Chunks start at even offsets: one with 5 bytes of data is followed by a padding byte, so
        // 6 are skipped.
        at = body + len + (len & 1);
    }
    return fail("no data chunk");
}

ClipId DecodedClips::Load(const std::string& path, const std::string& bytes, std::string* error) {
    // The path alone decides: on a match the new bytes are not looked at. A failed decode is not
    // stored, so the same path is tried again next time.
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].key == path) return ClipId(i + 1);
    PcmClip clip;
    if (!ClipDecoder::Decode(path, bytes, clip, error)) return 0;
    // Growing the vector may move the clips, so a pointer from Get must not be kept across a Load
    // that adds one.
    _clips.push_back(std::move(clip));
    return ClipId(_clips.size());
}

const PcmClip* DecodedClips::Get(ClipId id) const {
    // Id 1 is element 0. Id 0, which Load returns on failure, gives null.
    return id >= 1 && size_t(id) <= _clips.size() ? &_clips[size_t(id) - 1] : nullptr;
}

}  // namespace platform
