// Drawing files: reading and validation, with errors that name the file and what is wrong.
#include "game/content/DrawingAsset.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Resources.h"

namespace game {
namespace {

using nlohmann::json;

// Reads one coordinate array into `out` (x or y, chosen by `axis`); returns the problem, or "" when fine.
std::string ReadAxis(const json& values, size_t stroke, int axis, std::vector<engine::Vec2>& out) {
    const std::string where = "stroke " + std::to_string(stroke) + (axis == 0 ? " x" : " y");
    if (!values.is_array()) return where + " is not an array";
    if (values.empty()) return where + " has no points";
    // The x pass sets the number of points and the y pass is measured against it, so axis 0 must
    // be read before axis 1.
    if (axis == 0) out.resize(values.size());
    if (values.size() != out.size())
        return "stroke " + std::to_string(stroke) + " has " + std::to_string(out.size()) + " x and " +
               std::to_string(values.size()) + " y coordinates";
    for (size_t i = 0; i < values.size(); ++i) {
        const json& v = values[i];
        if (!v.is_number()) return where + "[" + std::to_string(i) + "] is not a number";
        double d = v.get<double>();
        // The error quotes the value as the file has it: 300 as the second x of stroke 2 gives
        // "stroke 2 x[1] = 300 is outside 0..255". Both ends of the range are accepted, and the
        // negated form would also refuse a NaN.
        if (!(d >= 0 && d <= 255))
            return where + "[" + std::to_string(i) + "] = " + v.dump() + " is outside 0..255";
        out[i][axis] = float(d);
    }
    return "";
}

}  // namespace

namespace {
// No drawing plays for longer (a longer one would also leave float precision behind).
constexpr double MAX_DURATION_SECONDS = 3600;
}  // namespace

// Checks the document from the top level down and stops at the first problem, so the error
// describes one fault at a time. The asset is filled locally and returned only at the end, so a
// caller never gets a half-read drawing. An empty `expectedWord` accepts any word.
std::optional<DrawingAsset> DrawingAsset::Parse(std::string_view text, const std::string& source,
                                                const std::string& expectedWord, std::string* error) {
    // Every refusal goes through here, which puts the source in front of the reason; `error` may
    // be null when the caller only needs to know that parsing failed.
    auto fail = [&](const std::string& why) -> std::optional<DrawingAsset> {
        if (error) *error = source + ": " + why;
        return std::nullopt;
    };
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors, and numbers too large for a double (an out-of-range error, not a parse error).
        std::string what = e.what();
        // The library's message starts with a bracketed identifier. Cutting at "parse error" drops
        // it from syntax errors; other messages have no such text and are kept whole.
        auto at = what.find("parse error");
        return fail("not valid JSON: " + (at == std::string::npos ? what : what.substr(at)));
    }
    if (!doc.is_object()) return fail("the top level is not an object");

    DrawingAsset asset;
    auto word = doc.find("word");
    if (word == doc.end() || !word->is_string()) return fail("\"word\" is missing or not a text");
    asset.word = word->get<std::string>();
    if (!expectedWord.empty() && asset.word != expectedWord)
        return fail("\"word\" is \"" + asset.word + "\", expected \"" + expectedWord + "\"");

    auto duration = doc.find("duration");
    // The order of these tests matters: the iterator is compared with end() before it is used, and
    // the type is checked before get<double>(), which throws on a non-number and is outside the
    // try block here.
    if (duration == doc.end() || !duration->is_number() || !(duration->get<double>() > 0) ||
        !std::isfinite(duration->get<double>()))
        return fail("\"duration\" is missing or not a positive number of seconds");
    if (duration->get<double>() > MAX_DURATION_SECONDS)
        return fail("\"duration\" " + duration->dump() + " is longer than an hour");
    asset.duration = duration->get<float>();

    auto strokes = doc.find("strokes");
    if (strokes == doc.end() || !strokes->is_array()) return fail("\"strokes\" is missing or not an array");
    if (strokes->empty()) return fail("\"strokes\" is empty");
    // Sizing the list first gives each stroke an empty point list for ReadAxis to fill in place.
    asset.strokes.resize(strokes->size());
    for (size_t s = 0; s < strokes->size(); ++s) {
        const json& stroke = (*strokes)[s];
        if (!stroke.is_array() || stroke.size() != 2)
            return fail("stroke " + std::to_string(s) +
                        " is not a pair of coordinate arrays [[x...], [y...]]");
        for (int axis = 0; axis < 2; ++axis) {
            std::string problem = ReadAxis(stroke[size_t(axis)], s, axis, asset.strokes[s]);
            if (!problem.empty()) return fail(problem);
        }
    }
    return asset;
}

// The label picks the file and is also the word the file must contain, so a drawing saved under
// another drawing's name is refused. Files are read up to 4 MiB, and a read error is passed on as
// it is, without the source prefix that Parse adds.
std::optional<DrawingAsset> DrawingAsset::Load(const std::string& label, std::string* error) {
    const auto file = engine::Resources::FileFor(ResourcePath(label), ".json");
    std::string readError;
    auto text = engine::Resources::ReadFile(file, &readError, 4u << 20);
    if (!text) {
        if (error) *error = readError;
        return std::nullopt;
    }
    return Parse(*text, file.string(), label, error);
}

}  // namespace game
