// Ogg Opus decoding through libopusfile; builds without it (the browser's) refuse every file.
#include "engine/OpusDecoder.h"

#include <cstdint>
#include <memory>

#ifndef DD_HAVE_OPUS
// Checks the Ogg page structure first, in every build, and only then hands the bytes to the
// library where it is compiled in. Samples gather in a local buffer and reach the caller's clip
// after the last packet, so a failed decode leaves that clip as it was. The first problem found
// ends the work, and its reason is stored when the caller passed a place for it.
#define DD_HAVE_OPUS 0
#endif
#if DD_HAVE_OPUS
#include <opusfile.h>
#endif

namespace engine {
namespace {

// Walks the file's Ogg pages: they must follow one another to the last byte, the last one ending its
// stream. A file cut short would otherwise decode as a shorter clip without complaint.
bool PagesAreWhole(const std::string& b, std::string* why) {
    // Empty input also ends here, since comparing from position 0 of an empty string is allowed
    // and finds a difference.
    if (b.compare(0, 4, "OggS") != 0) {
        if (why) *why = "not an Ogg file";
        return false;
    }
    size_t at = 0;
    bool ended = false;
    while (at < b.size()) {
        // Leaving the loop early keeps `at` short of the end, which the check after the loop
        // reports as a cut file.
        if (b.size() - at < 27) break;
        if (b.compare(at, 4, "OggS") != 0 || b[at + 4] != 0) {
            if (why) *why = "damaged Ogg page at byte " + std::to_string(at);
            return false;
        }
        // The cast matters where char is signed: a byte of 200 would otherwise turn negative and
        // then into a huge size.
        const size_t segments = uint8_t(b[at + 26]);
        if (b.size() - at - 27 < segments) break;
        size_t body = 0;
        // The body length is the sum of the segment table: three entries of 255, 255 and 10 give
        // 520 bytes, so the page spans 27 + 3 + 520 = 550.
        for (size_t i = 0; i < segments; ++i) body += uint8_t(b[at + 27 + i]);
        const size_t end = at + 27 + segments + body;
        if (end > b.size()) break;
        // Overwritten by each page, so after the loop it tells whether the last page carried the
        // end-of-stream bit.
        ended = (uint8_t(b[at + 5]) & 0x04) != 0;
        at = end;
    }
    if (at < b.size() || !ended) {
        if (why) *why = "the file is cut short (its last Ogg page is missing or incomplete)";
        return false;
    }
    return true;
}

#if DD_HAVE_OPUS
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
#endif

}  // namespace

bool OpusDecoder::Available() {
    return DD_HAVE_OPUS != 0;
}

bool OpusDecoder::Decode(const std::string& bytes, platform::PcmClip& out, std::string* why) {
    if (!PagesAreWhole(bytes, why)) return false;
#if DD_HAVE_OPUS
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    int error = 0;
    std::unique_ptr<OggOpusFile, void (*)(OggOpusFile*)> file(
        op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &error), &op_free);
    if (!file) return fail(OpusError(error));
    const int channels = op_channel_count(file.get(), 0);
    if (channels < 1 || channels > 2)
        return fail("needs a mono or stereo stream, not " + std::to_string(channels) + " channels");
    // 30 s at 48000 frames a second is 1,440,000 frames, counted per channel.
    const int64_t maxFrames = int64_t(MAX_SECONDS * RATE);
    const int64_t total = op_pcm_total(file.get(), -1);
    // A negative total is an error code; it passes here and skips the reserve, and the loop's own
    // count still holds the limit.
    if (total > maxFrames) return fail("longer than " + std::to_string(int(MAX_SECONDS)) + " s");
    std::vector<int16_t> samples;
    if (total > 0) samples.reserve(size_t(total) * size_t(channels));
    opus_int16 buffer[120 * 48 * 2];  // the longest Opus packet, 120 ms, in stereo
    for (;;) {
        int link = 0;
        const int frames = op_read(file.get(), buffer, int(sizeof buffer / sizeof buffer[0]), &link);
        if (frames == 0) break;
        if (frames < 0) return fail(OpusError(frames));
        // A chained file may switch layout between links, and mixing the two would garble the
        // interleaved samples.
        if (op_channel_count(file.get(), link) != channels)
            return fail("the channel count changes inside the file");
        if (int64_t(samples.size() / size_t(channels)) + frames > maxFrames)
            return fail("longer than " + std::to_string(int(MAX_SECONDS)) + " s");
        // `frames` counts per channel, so a stereo read of 960 frames appends 1920 values.
        samples.insert(samples.end(), buffer, buffer + size_t(frames) * size_t(channels));
    }
    out.channels = channels;
    out.sampleRate = RATE;
    out.samples = std::move(samples);
    return true;
#else
    (void)out;
    if (why) *why = "this build does not decode Opus";
    return false;
#endif
}

}  // namespace engine
