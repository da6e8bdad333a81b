// localStorage-backed analytics kit.
#include "platform/web/WebAnalyticsKit.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/store/SaveRefusal.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebStorageSlot.h"

namespace platform {

using nlohmann::json;

WebAnalyticsKit::WebAnalyticsKit(std::string storageKey, size_t maxEvents)
    : _storageKey(std::move(storageKey)), _maxEvents(maxEvents), _slot(_storageKey) {}

void WebAnalyticsKit::GameStarted(const std::string& levelNumber) {
    Append(json{{"op", "start"}, {"level", levelNumber}});
}

void WebAnalyticsKit::GameFinished(bool levelComplete, int score, const std::string& levelNumber,
                                   const std::map<std::string, std::string>& properties) {
    json e = {{"op", "finish"}, {"level", levelNumber}, {"complete", levelComplete}, {"score", score}};
    e["properties"] = properties;
    Append(std::move(e));
}

void WebAnalyticsKit::Append(json event) {
    _unsaved.push_back(std::move(event));
    if (!_slot.QueueSave([this] { Save(); })) Save();
}

// Reads the list back each time: events are rare (two per race) and other tabs may have added some.
void WebAnalyticsKit::Save() {
    if (_unsaved.empty()) return;
    json list = json::array();
    if (auto text = web::StorageGet(_storageKey)) {
        auto doc = json::parse(*text, nullptr, false);
        if (doc.is_array()) {
            list = std::move(doc);
        } else {
            // Kept aside as the other entries are, rather than replaced unseen.
            std::string result;
            const std::string head = "Damaged analytics " + _slot.Name() + " (" +
                                     (doc.is_discarded() ? "not JSON" : "not a list of events") + ")";
            if (_slot.MoveAside(result)) {
                Log::Write(head + ": kept as " + result + ", starting a new list");
            } else {
                Log::Write(head + ", and it could not be kept aside (" + result + "): starting a new list");
            }
        }
    }
    for (json& event : _unsaved) list.push_back(std::move(event));
    // A refused write keeps nothing back: the notice says events cannot be saved in this run.
    _unsaved.clear();
    while (list.size() > _maxEvents) list.erase(list.begin());
    if (web::StorageSet(_storageKey, list.dump(-1, ' ', false, json::error_handler_t::replace))) return;
    SaveRefusal::Report(
        WebStorageSlot::PLACE,
        "the browser refused to save localStorage \"" + _storageKey + "\": storage full or disabled",
        SaveRefusal::What::Analytics);
}

}  // namespace platform
