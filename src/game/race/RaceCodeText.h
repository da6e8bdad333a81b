// What every kind of race code shares: the first byte names the code's format (its kind of race and the
// version of the rules it replays under), a 16-bit check closes it, and base64url without padding makes
// it text. A format is never reused: a change to what a kind of race replays (the random streams, the
// rules) gets a new format byte, and the old one is either still read or marked as no longer read, so
// that its codes are refused as made by an older version of the game.
//
// A new kind of code plugs in with a line in FORMATS below and a reader and writer of its own bytes
// that use CodeWriter, CodeReader, Wrap and Unwrap; links route a text to its reader by PeekFormat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class RaceCodeKind {
    Picks,  // a race of the game's drawings, with the sender's picks
};

struct RaceCodeFormat {
    uint8_t tag;
    RaceCodeKind kind;
    bool read;  // false once this game no longer replays that format as it was made
};

namespace RaceCodeText {

// Every format byte a race code has ever had.
inline constexpr RaceCodeFormat FORMATS[] = {
    {1, RaceCodeKind::Picks, true},
};

// Appends bytes and little-endian varints.
struct CodeWriter {
    std::vector<uint8_t> bytes;
    void Byte(uint8_t b) { bytes.push_back(b); }
    void Varint(uint32_t v);
};

// Reads bytes in order; a read past the end or a varint longer than its shortest form marks it bad.
struct CodeReader {
    const std::vector<uint8_t>& bytes;
    size_t end;
    size_t at = 1;  // past the format byte
    bool ok = true;

    uint8_t Byte();
    uint32_t Varint();
    bool AtEnd() const { return at == end; }
};

// Base64url without padding, as every code's text spells its bytes.
std::string ToBase64(const std::vector<uint8_t>& bytes);
enum class Base64 { Ok, NotBase64, NotCanonical };
// Only the one spelling ToBase64 writes reads: a length that base64 never has, or bits left over after
// the last byte that are not zero, are another text of the same bytes.
Base64 FromBase64(std::string_view text, std::vector<uint8_t>& out);
// The code's own text out of a link ("...#race=CODE") or a command ("doodle-derby --race CODE").
std::string_view CodePart(std::string_view text);
// The format byte and check appended, as text.
std::string Wrap(const std::vector<uint8_t>& bytes);
// The format of a code's text, if its text reads as base64url at all and its format is known.
std::optional<RaceCodeFormat> PeekFormat(std::string_view text);
// The bytes of a code of kind `kind` (without its check), or nothing with the reason in `error`: empty,
// too long, not base64url in its one canonical spelling, damaged, or of a format this game does not read.
std::optional<std::vector<uint8_t>> Unwrap(std::string_view text, RaceCodeKind kind, size_t maxLength,
                                           std::string& error);

}  // namespace RaceCodeText
}  // namespace game
